#pragma once
// A file layer of SQLite's (sqlite3_vfs) for one connection to a recording: the unix one (the
// default one for writing), held to the files that connection is for. A recording names other files on its own say-so (a
// journal's super-journal record is a path a rollback opens, reads whole and deletes); here
// no such path is opened, looked at or deleted: an open fails as if the file could not be
// opened, a look finds nothing there, a delete fails. Files SQLite makes for itself without a
// name (a sort's spill) go where the layer beneath puts them.
//
// Registered under a name of its own, never as the default, for as long as the object
// lives: give Name() to sqlite3_open_v2, and close the connection before the object goes.
// One connection, used by one thread at a time.

#include <sqlite3.h>

#include <fcntl.h>

#include <memory>
#include <string>

namespace Recordings {

class CConfinedFiles
{
public:
    // The recording at `path` read where it lies: only it and its journal are opened, only to
    // read; its journal, write-ahead log and that log's index are looked for; nothing is made
    // or deleted. Null when SQLite has no unix layer.
    static std::unique_ptr<CConfinedFiles> ForRecording(const std::string& path);
    // A private copy's folder: only the files right in `folder`.
    static std::unique_ptr<CConfinedFiles> InFolder(const std::string& folder);
    // The recording at `path` written, through the default layer: it and its journal,
    // write-ahead log and that log's index, made, written and deleted as SQLite needs; nothing
    // else.
    static std::unique_ptr<CConfinedFiles> ForWriting(const std::string& path);
    ~CConfinedFiles();
    CConfinedFiles(const CConfinedFiles&) = delete;
    CConfinedFiles& operator=(const CConfinedFiles&) = delete;

    const char* Name() const { return m_name.c_str(); }
    // True once a write-ahead log was refused: the file is kept in WAL mode, or a log lies
    // beside it, and SQLite could not read it where it lies.
    bool RefusedLog() const { return m_refusedLog; }

private:
    enum class Scope { Recording, Folder, Writing };
    CConfinedFiles(Scope scope, sqlite3_vfs* base, const std::string& place);

    bool MayOpen(const char* name, int flags) const;
    bool MayLookAt(const char* name) const;
    bool MayDelete(const char* name) const;
    bool InPlace(const char* name) const;

    static CConfinedFiles* Of(sqlite3_vfs* vfs) { return static_cast<CConfinedFiles*>(vfs->pAppData); }
    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder);
    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result);

    Scope m_scope;
    sqlite3_vfs* m_base;
    sqlite3_vfs m_vfs = {};
    std::string m_name;
    // The recording's full path (Recording), or the folder's (Folder), as SQLite names it.
    std::string m_place;
    bool m_refusedLog = false;
};

// Clears the super-journal record the rollback journal `journal` (in the folder `folder`, or
// as a path) ends with, so that it rolls back as the journal of one file; true when there was
// one. The file it names is not looked at; a journal that is no regular file is left alone.
bool ClearSuperJournal(const std::string& journal, int folder = AT_FDCWD);

} // namespace Recordings
