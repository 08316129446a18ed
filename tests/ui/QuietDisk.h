#pragma once
// Disk-check sources for window tests that are not about the disk: not recording, never a
// warning about space.
#include "MainWindow/DiskCheck.h"

#include <cstdint>
#include <string>

inline Qarvel::CDiskCheckSources QuietDisk()
{
    Qarvel::CDiskCheckSources sources;
    sources.isRecording = [] { return false; };
    sources.recordingFolder = [] { return std::string("/x"); };
    sources.systemDrive = [] { return std::string("/"); };
    sources.freeSpace = [](const std::string&, std::uint64_t& out) {
        out = 0;
        return 0;
    };
    sources.sameFilesystem = [](const std::string&, const std::string&) { return true; };
    return sources;
}
