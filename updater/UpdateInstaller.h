#pragma once
// Installing a downloaded update: the files in "Temp" go over the program folder.
//
// Only files that the update list ("filelist.update": a FileList element holding one FileName
// element per file, its text the name relative to the program folder, its md5 attribute the
// digest) names with a matching MD5 are installed, only inside the program folder, and never
// through a symbolic link. Every file is first copied next to its target and checked there;
// only when all are ready are they renamed into place, so a refused or failed update leaves
// the installation as it was.

#include <QMap>
#include <QString>
#include <QStringList>

namespace Update {

struct InstallOptions
{
    int copyAttempts = 5;        // tries per file
    int retryPauseMs = 1000;     // pause after each failed try
    QStringList keepNames;       // file or folder names never copied (settings, the updater itself)
};

struct InstallResult
{
    bool ok = false;             // everything listed in "Temp" is installed (also when there was nothing)
    QString reason;              // why not, when ok is false
    QStringList installed;       // names relative to the program folder, in installation order
    QStringList notListed;       // files in "Temp" that the list does not name: left where they are
};

// Reads an update list into name -> md5. False when the file cannot be read or is no list.
bool ReadUpdateList(const QString& path, QMap<QString, QString>& list, QString* error = nullptr);

// True when a listed name stays inside the program folder: relative, "/"-separated, no empty,
// "." or ".." component and no backslash.
bool IsSafeRelativeName(const QString& name);

InstallResult InstallUpdate(const QString& programDir, const QString& tempDir, const QString& listPath,
                            const InstallOptions& options);

} // namespace Update
