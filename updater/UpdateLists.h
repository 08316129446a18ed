#pragma once
// The files an update passes between the client and the updater, and the one rule on the
// names they may carry. Both programs use this code, so they agree on every name.
//
// Files in the program folder:
//  - "filelist.update": the installed version's list. It only ever names files that are in
//    place with the listed MD5: the updater writes it, and only once the files are there.
//  - "filelistTemp.update": the server's list, downloaded by the client at each check.
//  - "filelistInstall.update": the install journal. The client hands an update over with it
//    (the new list, once every file lies checked in "Temp"); the updater records in it how
//    far the install got, so that a killed install is finished or rolled back at the next
//    start of either program, or, on a hand-over it tried and did not install, why.
//  - "filelistRefused.update": the updater refused the update made from the server list with
//    this digest, for what is wrong with the update itself; the client does not fetch that
//    list's files again. The machine's trouble (a full disk, say) refuses nothing.
//  - "Temp/": the fetched files under their listed names.
// A list is an XML document whose element FileList holds one FileName element per file:
// its text the name relative to the program folder, its attribute md5 the file's MD5.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Update {

extern const char* const kInstalledListName;   // "filelist.update"
extern const char* const kServerListName;      // "filelistTemp.update"
extern const char* const kJournalName;         // "filelistInstall.update"
extern const char* const kRefusedListName;     // "filelistRefused.update"
extern const char* const kTempFolderName;      // "Temp"
extern const char* const kUpdaterName;         // "Update", the updater in the program folder

// A list, the journal or the refusal is read whole into memory: a longer one is refused.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

using FileList = QMap<QString, QString>;   // name -> MD5 text

// The name rule of both programs. A listed name is part of an update only when it stays
// inside the program folder (relative, "/"-separated, no empty, "." or ".." part, no
// backslash, colon or control character), names no hidden file or folder (a part starting
// with "."; the side files of an install are hidden), is no settings file
// ("param_setup.xml", "tovrel_param_setup.xml" in any folder): the operator's settings
// survive updates, and is none of the update's own files (the lists above and
// "filelistdown.update" in the program folder, anything in "Temp"). Other names are left
// out by both programs: never fetched, installed or listed as installed.
bool IsSafeRelativeName(const QString& name);

// Reads a list into name -> md5, every entry as it is written. False when the file cannot
// be read (Base::ReadBounded: a regular file of at most kMaxListBytes) or is no list.
bool ReadUpdateList(const QString& path, FileList& list, QString* error = nullptr);
// Writes a list in place of path at once (a reader sees the old or the new one, whole).
bool WriteUpdateList(const QString& path, const FileList& list, QString* error = nullptr);

// MD5 of a regular file's bytes as lower-case hex; empty when it cannot be read or is no
// regular file (Base::OpenRegularFile).
QString FileMd5(const QString& path);
bool SameDigest(const QString& a, const QString& b);

// The install journal.
struct Journal
{
    enum Phase {
        Handed,      // written by the client: nothing done yet
        Committing,  // every file is staged and checked beside its target; files are being put in place
        Done         // every file is in place and listed; side files and sources are being removed
    };
    struct Entry
    {
        QString name;
        QString md5;
        bool install = false;   // a file of "Temp" replaces the installed one
        bool had = false;       // the program folder held the file before
        QString was;            // its MD5 in the installed list before, when listed
    };
    QString source;             // MD5 of the server list the update was made from
    Phase phase = Handed;
    // Handed: why the last updater that tried the update did not install it (the machine's
    // trouble, say); empty while none has tried. The client's start that drops the hand-over
    // tells it.
    QString notInstalled;
    QList<Entry> entries;       // in name order
    QStringList createdFolders; // made by the install, relative, parents first

    // The names, entries and folders, that the name rule leaves out.
    QStringList NamesOutsideTheRule() const;
};

// False with the reason when the journal cannot be read or is not one; `systemError` is the
// system's errno when a call refused the read (the machine's trouble), else 0.
bool ReadJournal(const QString& path, Journal& journal, QString* error = nullptr, int* systemError = nullptr);
bool WriteJournal(const QString& path, const Journal& journal, QString* error = nullptr);

// The client's hand-over: every file of `list` that the name rule lets in and that was
// fetched lies checked in "Temp"; the installed list stays as it is until they are in place.
// Refused while a journal is there (an install left half-done, see AfterLeftInstall).
bool HandOverInstall(const QString& programDir, const FileList& list, const QString& serverListDigest,
                     QString* error = nullptr);

// True when the updater refused the update made from the server list with this digest;
// reason then says why.
bool IsRefusedUpdate(const QString& programDir, const QString& serverListDigest, QString* reason = nullptr);
// Records that the update of this journal was refused; false, with the error, when it cannot.
bool RecordRefusal(const QString& programDir, const QString& serverListDigest, const QString& reason,
                   QString* error = nullptr);

} // namespace Update
