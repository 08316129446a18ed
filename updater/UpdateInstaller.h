#pragma once
// Installing an update that the client handed over in the install journal (UpdateLists.h):
// the listed files of "Temp" go over the program folder.
//
// Only names the name rule lets in are installed, only with the listed MD5, only inside the
// program folder and never through a symbolic link. Every file is first copied beside its
// target and checked there (the hidden side file ".<name>.update-new"); only when all are
// ready does the journal say so, and each is then renamed over its target, the former file
// kept as ".<name>.update-old" until the end. The installed list leaves out the changing
// files while they change and names them once all are in place, so it never names a file
// that is not there with its MD5.
//
// A journal found half-done is finished (or, when that cannot be done, rolled back) by the
// next program that starts: the updater, or the client at its start. One of them at a time
// works on the program folder (a lock on the folder).

#include <QString>
#include <QStringList>

namespace Update {

struct InstallOptions
{
    int copyAttempts = 5;        // tries per file
    int retryPauseMs = 1000;     // pause after each failed try
    // The updater installs a handed-over update; the client, which runs from the folder it
    // would change, drops one that was not begun (it is fetched again).
    bool installHanded = true;
    // The updater waits for the folder; the client leaves it to an updater at work.
    bool waitForFolder = true;
    // Tests: the process is killed right after this many changes to the disk (0: never).
    int stopAfterSteps = 0;
};

struct InstallResult
{
    bool ok = false;             // the handed-over update is installed, or there was none
    bool settled = false;        // no half-done install is left (also when the update was refused or dropped)
    bool rolledBack = false;     // refused or undone: the installed files are the former ones
    QString reason;              // why not ok
    QStringList installed;       // names relative to the program folder, in installation order
    QStringList notListed;       // files in "Temp" that the journal does not name: left where they are
};

// Finishes, or rolls back, the install of the journal in programDir; without a journal
// there is nothing to do (ok).
InstallResult CompleteInstall(const QString& programDir, const InstallOptions& options);

// The side file of target of the given kind ("new", "old").
QString SideFile(const QString& target, const char* kind);

} // namespace Update
