#include "Recordings/RegularFiles.h"

#include "base/FileRead.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Recordings {

namespace {

// What SQLite opens by name for itself: kept off descriptors 0 to 2, and its randomness.
bool IsSqlitesOwnDevice(const char* path)
{
    return std::strcmp(path, "/dev/null") == 0 || std::strcmp(path, "/dev/urandom") == 0;
}

// SQLite's "open": the mode comes as an int.
int OpenWithoutBlocking(const char* path, int flags, int mode)
{
    int fd;
    do {
        fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fd;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    const bool reading = (flags & O_ACCMODE) == O_RDONLY;
    const bool regular = S_ISREG(info.st_mode);
    if (regular || (reading && S_ISDIR(info.st_mode)) || IsSqlitesOwnDevice(path)) {
        // SQLite's reads and writes then wait as on any file.
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0)
            return fd;
    }
    const int error = regular ? errno : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
}

} // namespace

void OpenOnlyRegularFiles()
{
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall)
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenWithoutBlocking));
}

std::string NotRegularCause(const std::string& path)
{
    // Opened as the bounded reader opens a file: never held by a FIFO, a device not opened.
    const auto cause = [](const std::string& file) -> std::string {
        Base::ReadOutcome outcome = Base::ReadOutcome::Missing;
        QString reason;
        const int fd = Base::OpenRegularFile(QFile::decodeName(file.c_str()), &outcome, &reason);
        if (fd >= 0)
            ::close(fd);
        return outcome == Base::ReadOutcome::Refused ? reason.toUtf8().toStdString() : std::string();
    };
    std::string found = cause(path);
    for (const char* suffix : kBesideSuffixes) {
        if (!found.empty())
            break;
        const std::string beside = path + suffix;
        // A link that leads nowhere is no file to SQLite either.
        struct stat info;
        if (::lstat(beside.c_str(), &info) == 0)
            found = cause(beside);
    }
    return found;
}

} // namespace Recordings
