/*
 * Finds the running program's folder through the /proc/self/exe link, and measures the filesystem
 * holding a path with statvfs.
 */
#include "base/FileUtil.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>

namespace Base {

namespace FileUtil {

std::string GetCurExeDir()
{
    char path[PATH_MAX + 1];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0)
        return "./";
    const std::string program(path, static_cast<size_t>(length));
    // Keeps the last slash: "/opt/app/bin" gives "/opt/app/".
    return program.substr(0, program.rfind('/') + 1);
}

} // namespace FileUtil

namespace DiskDriveUtil {

int GetLocalDriveSpace(const char* path, uint64_t& totalBytes, uint64_t& freeBytes)
{
    totalBytes = freeBytes = 0;
    struct statvfs info {};
    if (!path || statvfs(path, &info) != 0)
        return -1;
    totalBytes = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
    // f_bavail leaves out blocks reserved for the superuser; both counts are in f_frsize units.
    freeBytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    return 0;
}

} // namespace DiskDriveUtil

} // namespace Base
