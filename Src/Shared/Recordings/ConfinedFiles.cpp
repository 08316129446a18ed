/*
 * Wraps a base SQLite file layer in a registered sqlite3_vfs whose Open, Delete and Access check
 * each name against the confined place and refuse or hide the rest, while every other entry point
 * goes straight to the base. The factories pick the base layer and a Scope, and resolve the place
 * through the base's xFullPathname so that it compares byte for byte with the names SQLite passes
 * in later. The constructor registers the layer and the destructor unregisters it.
 * ClearSuperJournal zeroes a journal's trailing super-journal magic.
 */
#include "Recordings/ConfinedFiles.h"

#include <atomic>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Recordings {

namespace {

// Gives each layer a distinct registration name: the first object registers
// "recordings-confined-1", the next "-2". It is atomic so that objects built on different threads
// never share a number.
std::atomic<unsigned> g_layers{0};

// The path as SQLite names a file it is given: the layer's full path, links resolved.
std::string FullPath(sqlite3_vfs* layer, const std::string& path)
{
    std::vector<char> full(static_cast<std::size_t>(layer->mxPathname) + 1);
    const int rc = layer->xFullPathname(layer, path.c_str(), layer->mxPathname + 1, full.data());
    // Masked to the low byte because the call may return an extended OK code, such as the one for
    // a followed link. On failure the path is kept as given.
    return (rc & 0xff) == SQLITE_OK ? std::string(full.data()) : path;
}

// With path "/r/a.rcd", the name "/r/a.rcd-wal" matches the suffix "-wal", and with the empty
// default suffix only "/r/a.rcd" itself matches.
bool Is(const char* name, const std::string& path, const char* suffix = "")
{
    const std::size_t length = path.size();
    return std::strncmp(name, path.c_str(), length) == 0 && std::strcmp(name + length, suffix) == 0;
}

} // namespace

std::unique_ptr<CConfinedFiles> CConfinedFiles::ForRecording(const std::string& path)
{
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix)
        return nullptr;
    return std::unique_ptr<CConfinedFiles>(new CConfinedFiles(Scope::Recording, unix, FullPath(unix, path)));
}

std::unique_ptr<CConfinedFiles> CConfinedFiles::ForWriting(const std::string& path)
{
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base)
        return nullptr;
    return std::unique_ptr<CConfinedFiles>(new CConfinedFiles(Scope::Writing, base, FullPath(base, path)));
}

std::unique_ptr<CConfinedFiles> CConfinedFiles::InFolder(const std::string& folder)
{
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix)
        return nullptr;
    return std::unique_ptr<CConfinedFiles>(new CConfinedFiles(Scope::Folder, unix, FullPath(unix, folder)));
}

// zName points into m_name, so the string must stay unchanged while the layer is registered.
CConfinedFiles::CConfinedFiles(Scope scope, sqlite3_vfs* base, const std::string& place)
    : m_scope(scope), m_base(base), m_name("recordings-confined-" + std::to_string(++g_layers)), m_place(place)
{
    m_vfs.iVersion = 2;
    // The same sqlite3_file buffer is handed on to the base layer's xOpen, so the file size and
    // path limit must be the base's.
    m_vfs.szOsFile = base->szOsFile;
    m_vfs.mxPathname = base->mxPathname;
    m_vfs.zName = m_name.c_str();
    m_vfs.pAppData = this;
    m_vfs.xOpen = &CConfinedFiles::Open;
    m_vfs.xDelete = &CConfinedFiles::Delete;
    m_vfs.xAccess = &CConfinedFiles::Access;
    // Every other call goes to the layer beneath as itself (its calls read their own layer).
    m_vfs.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->xFullPathname(u, name, size, out);
    };
    m_vfs.xDlOpen = [](sqlite3_vfs* vfs, const char* name) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->xDlOpen(u, name);
    };
    m_vfs.xDlError = [](sqlite3_vfs* vfs, int size, char* out) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        u->xDlError(u, size, out);
    };
    m_vfs.xDlSym = [](sqlite3_vfs* vfs, void* handle, const char* symbol) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->xDlSym(u, handle, symbol);
    };
    m_vfs.xDlClose = [](sqlite3_vfs* vfs, void* handle) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        u->xDlClose(u, handle);
    };
    m_vfs.xRandomness = [](sqlite3_vfs* vfs, int size, char* out) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->xRandomness(u, size, out);
    };
    m_vfs.xSleep = [](sqlite3_vfs* vfs, int microseconds) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->xSleep(u, microseconds);
    };
    m_vfs.xCurrentTime = [](sqlite3_vfs* vfs, double* now) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->xCurrentTime(u, now);
    };
    m_vfs.xGetLastError = [](sqlite3_vfs* vfs, int size, char* out) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->xGetLastError(u, size, out);
    };
    m_vfs.xCurrentTimeInt64 = [](sqlite3_vfs* vfs, sqlite3_int64* now) {
        sqlite3_vfs* u = Of(vfs)->m_base;
        return u->iVersion >= 2 && u->xCurrentTimeInt64 ? u->xCurrentTimeInt64(u, now) : SQLITE_ERROR;
    };
    // Registered as non-default (0), so only connections given Name() use it.
    sqlite3_vfs_register(&m_vfs, 0);
}

CConfinedFiles::~CConfinedFiles()
{
    sqlite3_vfs_unregister(&m_vfs);
}

bool CConfinedFiles::InPlace(const char* name) const
{
    if (m_scope != Scope::Folder || std::strncmp(name, m_place.c_str(), m_place.size()) != 0
        || name[m_place.size()] != '/')
        return false;
    const char* leaf = name + m_place.size() + 1;
    // With place "/tmp/tovrel-abc123", ".../recording.rcd" passes, while ".../sub/x", ".../.." and
    // a bare trailing "/" fail.
    return *leaf != '\0' && std::strchr(leaf, '/') == nullptr && std::strcmp(leaf, ".") != 0
        && std::strcmp(leaf, "..") != 0;
}

bool CConfinedFiles::MayOpen(const char* name, int flags) const
{
    if (m_scope == Scope::Folder)
        return InPlace(name);
    if (m_scope == Scope::Writing)
        return ((flags & SQLITE_OPEN_MAIN_DB) != 0 && Is(name, m_place))
            || ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && Is(name, m_place, "-journal"))
            || ((flags & SQLITE_OPEN_WAL) != 0 && Is(name, m_place, "-wal"));
    // Recording scope opens nothing that writes, creates or is deleted on close, and never a
    // write-ahead log.
    if ((flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_DELETEONCLOSE)) != 0)
        return false;
    return ((flags & SQLITE_OPEN_MAIN_DB) != 0 && Is(name, m_place))
        || ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && Is(name, m_place, "-journal"));
}

bool CConfinedFiles::MayLookAt(const char* name) const
{
    if (m_scope == Scope::Folder)
        return InPlace(name);
    return Is(name, m_place) || Is(name, m_place, "-journal") || Is(name, m_place, "-wal")
        || Is(name, m_place, "-shm");
}

bool CConfinedFiles::MayDelete(const char* name) const
{
    // Writing may delete only the journal and the log, never the main file. Recording scope
    // deletes nothing.
    if (m_scope == Scope::Writing)
        return Is(name, m_place, "-journal") || Is(name, m_place, "-wal");
    return m_scope == Scope::Folder && InPlace(name);
}

int CConfinedFiles::Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    CConfinedFiles* self = Of(vfs);
    // A file SQLite makes for itself has no name.
    if (!name || self->MayOpen(name, flags))
        return self->m_base->xOpen(self->m_base, name, file, flags, outFlags);
    // Remembered so that RefusedLog() can report that the recording needs a log this layer would
    // not open.
    if ((flags & SQLITE_OPEN_WAL) != 0)
        self->m_refusedLog = true;
    // SQLite still calls xClose after a failed open when pMethods is non-null, so clearing it
    // keeps a close away from a file that was never opened.
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
}

int CConfinedFiles::Delete(sqlite3_vfs* vfs, const char* name, int syncFolder)
{
    CConfinedFiles* self = Of(vfs);
    if (!self->MayDelete(name))
        return SQLITE_IOERR_DELETE;
    return self->m_base->xDelete(self->m_base, name, syncFolder);
}

int CConfinedFiles::Access(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    CConfinedFiles* self = Of(vfs);
    // A refused name reads as absent with SQLITE_OK, so SQLite sees no journal or log rather than
    // an error.
    if (!self->MayLookAt(name)) {
        *result = 0;
        return SQLITE_OK;
    }
    return self->m_base->xAccess(self->m_base, name, flags, result);
}

bool ClearSuperJournal(const std::string& journal, int folder)
{
    // A rollback journal may end in a super-journal record: a page number (4 bytes), the
    // name, its length and checksum (4 bytes each, big-endian) and the journal's 8 magic
    // bytes. SQLite takes one only where those 8 bytes end the file.
    static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    // O_NOFOLLOW refuses a link as the last component, and O_NONBLOCK keeps a FIFO from holding
    // the open.
    const int fd = openat(folder, journal.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    unsigned char tail[16];
    bool cleared = false;
    // After reading the final 16 bytes, tail[8..15] holds the file's last 8 bytes, and the record
    // is taken only when they equal the magic.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 16
        && pread(fd, tail, sizeof tail, info.st_size - 16) == static_cast<ssize_t>(sizeof tail)
        && std::memcmp(tail + 8, kMagic, sizeof kMagic) == 0) {
        const unsigned char none[8] = {};
        // Only the trailing magic is zeroed, which stops SQLite from taking the record. Cleared is
        // true only when all 8 bytes were written.
        cleared = pwrite(fd, none, sizeof none, info.st_size - 8) == static_cast<ssize_t>(sizeof none);
    }
    close(fd);
    return cleared;
}

} // namespace Recordings
