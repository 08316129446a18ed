#pragma once
// A full disk without root: a SQLite file layer over the default one that answers "disk full"
// to every write that would grow a file beyond a size the test sets. While it lives it is the
// default layer, so every connection the code under test opens goes through it. Writes within
// a file's present size still succeed, as on a real full disk. One at a time.

#include <sqlite3.h>

#include <atomic>

namespace RecordingTest {

class FullDiskVfs
{
public:
    static constexpr sqlite3_int64 kUnlimited = -1;

    FullDiskVfs()
    {
        s_base = sqlite3_vfs_find(nullptr);
        s_self = this;
        m_vfs = *s_base;
        m_vfs.pNext = nullptr;
        m_vfs.zName = "qarvel-full-disk";
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_base->szOsFile;
        m_vfs.xOpen = &Open;
        // The rest is the default layer's, called with the default layer.
        m_vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return s_base->xDelete(s_base, name, sync); };
        m_vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return s_base->xAccess(s_base, name, flags, out);
        };
        m_vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
            return s_base->xFullPathname(s_base, name, size, out);
        };
        m_vfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return s_base->xDlOpen(s_base, name); };
        m_vfs.xDlError = [](sqlite3_vfs*, int size, char* out) { s_base->xDlError(s_base, size, out); };
        m_vfs.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) {
            return s_base->xDlSym(s_base, handle, symbol);
        };
        m_vfs.xDlClose = [](sqlite3_vfs*, void* handle) { s_base->xDlClose(s_base, handle); };
        m_vfs.xRandomness = [](sqlite3_vfs*, int size, char* out) { return s_base->xRandomness(s_base, size, out); };
        m_vfs.xSleep = [](sqlite3_vfs*, int us) { return s_base->xSleep(s_base, us); };
        m_vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return s_base->xCurrentTime(s_base, out); };
        m_vfs.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return s_base->xGetLastError(s_base, size, out); };
        m_vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
            return s_base->xCurrentTimeInt64(s_base, out);
        };
        m_vfs.xSetSystemCall = nullptr;
        m_vfs.xGetSystemCall = nullptr;
        m_vfs.xNextSystemCall = nullptr;
        if (m_vfs.iVersion > 2)
            m_vfs.iVersion = 2;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDiskVfs()
    {
        sqlite3_vfs_register(s_base, 1);
        sqlite3_vfs_unregister(&m_vfs);
        s_self = nullptr;
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Files may grow to `bytes`; kUnlimited frees the disk.
    void SetLimit(sqlite3_int64 bytes) { m_limit = bytes; }
    // Writes refused so far.
    int Refused() const { return m_refused; }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file* real;   // the default layer's file, right behind this record
    };

    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        File* wrapped = reinterpret_cast<File*>(file);
        wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        const int rc = s_base->xOpen(s_base, name, wrapped->real, flags, outFlags);
        wrapped->base.pMethods = wrapped->real->pMethods ? &s_methods : nullptr;
        return rc;
    }

    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        sqlite3_file* real = Real(file);
        const sqlite3_int64 limit = s_self->m_limit.load();
        if (limit != kUnlimited && offset + amount > limit) {
            sqlite3_int64 size = 0;
            real->pMethods->xFileSize(real, &size);
            if (offset + amount > size) {
                ++s_self->m_refused;
                return SQLITE_FULL;
            }
        }
        return real->pMethods->xWrite(real, data, amount, offset);
    }

    static inline const sqlite3_io_methods s_methods = {
        1,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
            return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
        },
        &Write,
        [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
        [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        nullptr, nullptr, nullptr, nullptr,   // version 1: no shared memory
        nullptr, nullptr,                     // nor memory mapping
    };

    static inline sqlite3_vfs* s_base = nullptr;
    static inline FullDiskVfs* s_self = nullptr;
    sqlite3_vfs m_vfs{};
    std::atomic<sqlite3_int64> m_limit{kUnlimited};
    std::atomic<int> m_refused{0};
};

} // namespace RecordingTest
