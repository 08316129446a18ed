#pragma once
// The free-space check of the recording folder: while a recording runs, it asks to stop
// when the filesystem holding the folder has 100 MiB or less free if that is the system
// filesystem, 20 MiB or less otherwise. A folder written without any "/" is never checked.

#include <cstdint>
#include <functional>
#include <string>

namespace Qarvel {

constexpr std::uint64_t kSystemDriveMinFree = 104857600;   // 100 MiB
constexpr std::uint64_t kOtherDriveMinFree = 20971520;     // 20 MiB

struct CDiskCheckSources
{
    std::function<bool()> isRecording;
    std::function<std::string()> recordingFolder;
    std::function<std::string()> systemDrive;
    // Free bytes of the filesystem holding the path; -1 when it cannot be asked.
    std::function<int(const std::string& path, std::uint64_t& freeBytes)> freeSpace;
    // Whether two paths lie on one filesystem.
    std::function<bool(const std::string& a, const std::string& b)> sameFilesystem;
};

// The recorder, the settings and the filesystem of this machine.
CDiskCheckSources DefaultDiskCheckSources();

// True when the recording should stop now.
bool DiskCheckWantsStop(const CDiskCheckSources& sources);

} // namespace Qarvel
