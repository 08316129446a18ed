#include "BasicParamManage/FileReplace.h"

#include "base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace FileReplace {

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only lasting once the folder's entry is on the disk too.
void SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool MoveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second link, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

} // namespace

bool WriteWhole(const std::string& path, const std::string& bytes, bool ownerOnly)
{
    if (path.empty() || path.back() == '/')
        return false;
    // mkstemp creates the file with O_CREAT | O_EXCL and mode 0600: a name that exists,
    // a link among them, is never opened.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        QLOG_ERROR("Qarvel", "No temporary file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const mode_t mode = ownerOnly ? 0600 : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.data(), path.c_str()) == 0) {
        SyncFolder(path);
        return true;
    }
    std::remove(temp.data());
    return false;
}

bool HoldsBytes(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string KeepAside(const std::string& path, const char* why)
{
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc;
    if (gmtime_r(&now, &utc))
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".unreadable-" + stamp;
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0)
            continue;
        // Never onto a name taken between the check and the move.
        if (MoveNoReplace(path, target)) {
            SyncFolder(path);
            QLOG_ERROR("Qarvel", "%s: %s; kept as %s, a new file is written", path.c_str(), why, target.c_str());
            return target;
        }
        if (errno != EEXIST)
            break;
    }
    QLOG_ERROR("Qarvel", "%s: %s; it could not be set aside (%s) and is left as it is", path.c_str(), why,
               std::strerror(errno));
    return std::string();
}

} // namespace FileReplace
