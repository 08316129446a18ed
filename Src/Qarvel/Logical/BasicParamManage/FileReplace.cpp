#include "BasicParamManage/FileReplace.h"

#include "base/CodePage.h"
#include "base/FileReplacement.h"
#include "base/Log.h"

#include <QFile>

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
    Base::CFileReplacement file(QFile::decodeName(path.c_str()));
    file.SetMode(ownerOnly ? 0600 : 0644);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
                    file.Commit();
    if (!ok)
        QLOG_ERROR("Qarvel", "%s", Base::QStringToLocal(file.ErrorText()).c_str());
    return ok;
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
