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
// that is not there with its MD5. A former file goes only once the program folder is known
// whole and new by the lists' digests; otherwise it goes back over its target.
//
// A journal found half-done is finished (or, when that cannot be done, rolled back) by the
// next program that starts: the updater, or the client at its start. One of them at a time
// works on the program folder (a lock on the folder). The journal moves on, or goes, only once
// the changes it speaks of are on disk and the installed list is true; while it cannot, the
// install is not finished and the next start takes it up again. Every name of a journal passes the
// name rule and every path it leads to is checked at each use to reach its place through
// real folders only, never through a symbolic link. A journal past its hand-over that cannot
// be read or names anything the rule leaves out was not written by these programs: none of
// it is trusted, and the installation is settled from the side files and the installed list
// alone. Every list and journal is replaced whole, and every copy, rename and sync checked
// (Base::ReplaceFile, Base::FileOps): one that fails leaves the former file whole, and the
// install not finished. An update is refused only for what is wrong with it; the machine's
// trouble (no room, a size limit, a failing or read-only disk, a folder that cannot be written)
// leaves it to be tried again, whatever step it stops: what changed goes back and the install
// is not finished, never rolled back. A hand-over the updater tried and did not install stays,
// noting why, and the client's start drops it and tries that update again only at its next
// start, so that the two programs never restart each other for as long as the trouble lasts.

#include <QString>
#include <QStringList>

#include <functional>

namespace Update {

// One program at a time changes the program folder. The lock ends with its holder, also
// when the holder is killed.
class FolderLock
{
public:
    // wait: wait for the holder to let go; else give up at once.
    FolderLock(const QString& folder, bool wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return m_bHeld; }

private:
    int m_fd = -1;
    bool m_bHeld = false;
};

struct InstallOptions
{
    int copyAttempts = 5;        // tries per file
    int retryPauseMs = 1000;     // pause after each failed try
    // The updater installs a handed-over update; the client, which runs from the folder it
    // would change, drops one that was not begun (it is fetched again).
    bool installHanded = true;
    // The updater waits for the folder; the client leaves it to an updater at work.
    bool waitForFolder = true;
    // The caller holds the FolderLock of the program folder already.
    bool folderLocked = false;
    // Tests: the process is killed right after this many changes to the disk (0: never); only
    // in a build with the test hooks (QARVEL_TEST_HOOKS).
    int stopAfterSteps = 0;
};

struct InstallResult
{
    // While the journal stays (it cannot be written or removed, another program holds the
    // folder) none of ok, settled, rolledBack is set: the next start takes the install up again.
    bool ok = false;             // the handed-over update is installed, or there was none
    bool settled = false;        // no half-done install is left (also when the update was refused or dropped)
    // Refused before any change, or former files put back over a folder changed under the
    // install; never for the machine's trouble (that install is not finished, or not installed).
    bool rolledBack = false;
    // Why not ok, or how an install was settled; then what could not be done, each with why.
    QString reason;
    // Names relative to the program folder, in installation order. Settled from the side
    // files alone: the files found in place (a former file dropped beside them, or their
    // fetched copy in "Temp" alike) that the installed list names with their MD5.
    QStringList installed;
    QStringList notListed;       // files in "Temp" that the journal does not name: left where they are
    // Side files that could not be settled once the journal is gone, relative to the program
    // folder: a former file that could not go back stays beside its target and is never removed.
    QStringList kept;
    // An update tried and not put in place, nor refused (a hand-over the client's start dropped,
    // an install rolled back): the digest of its server list, and why, as far as known (an
    // updater's note; empty when no updater ran or it could not write its note).
    QString notInstalledSource;
    QString notInstalledWhy;
};

// Finishes, or rolls back, the install of the journal in programDir; without a journal
// there is nothing to do (ok).
InstallResult CompleteInstall(const QString& programDir, const InstallOptions& options);

// The client's start (it runs from the folder an install changes): an install left half-done
// is finished or rolled back, one handed over but not begun is dropped (either way, an update
// not put in place is named in InstallResult::notInstalledSource: the client fetches that
// list's update again at its next start, not in this run); it never waits for an updater at
// work. folderLocked: the caller holds the FolderLock.
InstallResult SettleLeftInstall(const QString& programDir, bool folderLocked = false);

// A step of the client's update that must not pass over an install left half-done (emptying
// "Temp" before a fetch, handing an update over). Under the folder lock, a journal left is
// settled first, as at the client's start; while one stays it holds what its settling needs
// (which former files go back), and the step is not taken.
struct ClientStep
{
    bool done = false;          // the step was taken and succeeded
    bool installLeft = false;   // not taken: an install is left, or another program holds the folder
    QString why;                // why not done: what stopped the settling, or the step's error
    bool settling = false;      // a journal was there and settled (or tried)
    InstallResult settled;      // what that came to
};
ClientStep AfterLeftInstall(const QString& programDir, const std::function<bool(QString* error)>& step);

// What an install came to, in one line: installed, rolled back, not installed, not finished
// (left to the next start), or partly settled with the side files kept; empty when nothing
// was handed over.
QString InstallReport(const InstallResult& result);

// The client's start: an updater that waits in "Temp" (fetched, but not installed by an
// updater) replaces the program folder's one only when its MD5 is the one that the server
// list the downloads were checked against names for it, and the updater did not refuse
// that list's update. It is staged and checked beside the installed one and renamed over
// it (at most copyAttempts tries, pauseMs(1000) after each failed one); the installed list
// then names it. Nothing is touched while an install is handed over or under way.
struct UpdaterRefresh
{
    bool replaced = false;    // the waiting updater is in place
    bool tempSpent = false;   // "Temp" holds nothing to keep: the caller empties it
    QString reason;           // why it was not put in place; empty when none waited
};
UpdaterRefresh RefreshUpdater(const QString& programDir, const std::function<void(int)>& pauseMs,
                              int copyAttempts = 5);

// The side file of target of the given kind ("new", "old").
QString SideFile(const QString& target, const char* kind);

} // namespace Update
