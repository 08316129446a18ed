#include "Recordings/PrivateCopy.h"

#include "Recordings/ConfinedFiles.h"

#include "base/FileRead.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Recordings {

namespace {

const char kPrefix[] = "tovrel-";
constexpr std::size_t kPrefixLength = sizeof(kPrefix) - 1;
// mkdtemp's "XXXXXX".
constexpr std::size_t kUniqueLength = 6;
// Folders made in vain because a clean-up took them before they were locked.
constexpr int kMakeAttempts = 100;
// What a copy's folder may hold: the copy and the files SQLite keeps beside it.
const char* const kCopyFiles[] = {"recording.rcd", "recording.rcd-journal", "recording.rcd-wal",
                                  "recording.rcd-shm"};

bool IsCopyFolderName(const char* name)
{
    return std::strlen(name) == kPrefixLength + kUniqueLength && std::strncmp(name, kPrefix, kPrefixLength) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void RemoveCopyFiles(int folder)
{
    for (const char* name : kCopyFiles)
        unlinkat(folder, name, 0);
}

// The mark a reader leaves: a plain file of this user.
bool IsMarked(int folder)
{
    struct stat mark;
    return fstatat(folder, CPrivateCopyFolder::kMarkName, &mark, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(mark.st_mode)
        && mark.st_uid == geteuid();
}

bool HoldsOnlyTheMark(int folder)
{
    const int listed = dup(folder);
    if (listed < 0)
        return false;
    DIR* dir = fdopendir(listed);
    if (!dir) {
        close(listed);
        return false;
    }
    // The duplicate shares the folder's reading position.
    rewinddir(dir);
    bool only = true;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0
            && std::strcmp(name, CPrivateCopyFolder::kMarkName) != 0)
            only = false;
    }
    closedir(dir);
    return only;
}

} // namespace

bool CPrivateCopyFolder::Make(const std::string& parent, int* error)
{
    Remove();
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        std::string path = parent + "/" + kPrefix + "XXXXXX";
        if (!mkdtemp(path.data())) {
            *error = errno;
            return false;
        }
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A clean-up that ran meanwhile (another player's start) may have taken it.
            if (errno == ENOENT)
                continue;
            *error = errno;
            rmdir(path.c_str());
            return false;
        }
        // It is ours only when its path still names it once the lock is held, and it can
        // be marked there (a folder removed meanwhile takes no file).
        int locked;
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            *error = errno;
            rmdir(path.c_str());
            close(fd);
            return false;
        }
        struct stat held;
        struct stat named;
        if (fstat(fd, &held) != 0 || lstat(path.c_str(), &named) != 0 || !SameFile(held, named)) {
            close(fd);
            continue;
        }
        const int mark = openat(fd, kMarkName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (mark < 0) {
            const int failed = errno;
            if (failed == ENOENT) {
                close(fd);
                continue;
            }
            rmdir(path.c_str());
            close(fd);
            *error = failed;
            return false;
        }
        close(mark);
        m_path = std::move(path);
        m_fd = fd;
        return true;
    }
    *error = EAGAIN;
    return false;
}

bool CPrivateCopyFolder::CopyIn(const std::string& from, const std::string& name, int* error,
                                const std::function<bool()>& stop, std::int64_t maxBytes) const
{
    // Opened as every side file is: a FIFO never holds the open, a device is not opened.
    Base::ReadOutcome outcome = Base::ReadOutcome::Missing;
    int openError = 0;
    const int in = Base::OpenRegularFile(QFile::decodeName(from.c_str()), &outcome, nullptr, &openError);
    if (in < 0) {
        *error = outcome == Base::ReadOutcome::Missing ? ENOENT : (openError != 0 ? openError : EINVAL);
        return false;
    }
    struct stat source = {};
    if (fstat(in, &source) != 0) {
        *error = errno;
        close(in);
        return false;
    }
    std::int64_t left = static_cast<std::int64_t>(source.st_size);
    if (maxBytes >= 0)
        left = std::min(left, maxBytes);
    const int out = openat(m_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        *error = errno;
        close(in);
        return false;
    }
    std::vector<char> piece(kPieceBytes);
    int failed = 0;
    for (;;) {
        if (stop && stop()) {
            failed = ECANCELED;
            break;
        }
        if (left == 0)
            break;
        const ssize_t got = read(in, piece.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, piece.size())));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failed = errno;
            break;
        }
        left -= got;
        for (ssize_t done = 0; failed == 0 && done < got;) {
            const ssize_t put = write(out, piece.data() + done, static_cast<std::size_t>(got - done));
            if (put > 0)
                done += put;
            else if (put < 0 && errno != EINTR)
                failed = errno;
        }
        if (failed != 0)
            break;
    }
    if (close(out) != 0 && failed == 0)
        failed = errno;
    close(in);
    if (failed != 0)
        *error = failed;
    return failed == 0;
}

bool CPrivateCopyFolder::ClearSuperJournal(const std::string& name) const
{
    return Recordings::ClearSuperJournal(name, m_fd);
}

void CPrivateCopyFolder::Remove()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: no other program can take the folder meanwhile.
    RemoveCopyFiles(m_fd);
    unlinkat(m_fd, kMarkName, 0);
    rmdir(m_path.c_str());
    close(m_fd);
    m_fd = -1;
    m_path.clear();
}

std::string CopyParentFolder()
{
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : temp.string();
}

std::int64_t FreeBytes(const std::string& folder)
{
    struct statvfs info;
    if (statvfs(folder.c_str(), &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

int RemoveAbandonedCopies(const std::string& parent)
{
    DIR* dir = opendir(parent.c_str());
    if (!dir)
        return 0;
    const int parentFd = dirfd(dir);
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!IsCopyFolderName(entry->d_name))
            continue;
        struct stat named;
        if (fstatat(parentFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(named.st_mode)
            || named.st_uid != geteuid())
            continue;
        const int fd = openat(parentFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A reader that still runs holds its lock; a folder without the mark is no reader's.
        struct stat held;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && SameFile(held, named)
            && IsMarked(fd)) {
            RemoveCopyFiles(fd);
            // Anything else in it keeps the folder, and its mark.
            if (HoldsOnlyTheMark(fd) && unlinkat(fd, CPrivateCopyFolder::kMarkName, 0) == 0
                && unlinkat(parentFd, entry->d_name, AT_REMOVEDIR) == 0)
                ++removed;
        }
        close(fd);
    }
    closedir(dir);
    return removed;
}

} // namespace Recordings
