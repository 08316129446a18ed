#pragma once
// Program folder and disk space.

#include <cstdint>
#include <string>

namespace Base {

namespace FileUtil {

// Folder of the running program, ending in "/" ("./" when it cannot be found).
std::string GetCurExeDir();

} // namespace FileUtil

namespace DiskDriveUtil {

// Size and free bytes (available to this user) of the filesystem holding `path`.
// 0 on success, -1 on failure (both values then 0).
int GetLocalDriveSpace(const char* path, uint64_t& totalBytes, uint64_t& freeBytes);

} // namespace DiskDriveUtil

} // namespace Base
