/*
 * Decides whether a running recording should stop because its disk is short of space. It reads
 * everything through the CDiskCheckSources callbacks, so DiskCheckWantsStop can be driven by other
 * sources. The default sources query the recorder and the settings and stat the filesystem, first
 * resolving a folder that does not exist yet to its nearest existing ancestor.
 */
#include "MainWindow/DiskCheck.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "DbModule/DbModule.h"

#include "base/FileUtil.h"

#include <sys/stat.h>

namespace Qarvel {

namespace {

// The path itself, or its nearest ancestor that exists (a recording folder is made on demand).
std::string ExistingAncestor(std::string path)
{
    struct stat info{};
    // Climbs one component per failed stat: "/data/rec/today" with only "/data" present yields
    // "/data". A path without any slash gives an empty string, and reaching "/" stops without a
    // stat.
    while (!path.empty() && ::stat(path.c_str(), &info) != 0) {
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return std::string();
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
        if (path == "/")
            break;
    }
    return path;
}

} // namespace

CDiskCheckSources DefaultDiskCheckSources()
{
    CDiskCheckSources sources;
    sources.isRecording = [] { return CDbModule::Instance().IsRecording(); };
    sources.recordingFolder = [] { return CXmlParamOperate::Instance().GetVedioSavePath(); };
    sources.systemDrive = [] { return CXmlParamOperate::Instance().GetSystemDrive(); };
    sources.freeSpace = [](const std::string& path, std::uint64_t& freeBytes) {
        const std::string existing = ExistingAncestor(path);
        if (existing.empty())
            return -1;
        std::uint64_t total = 0;
        return Base::DiskDriveUtil::GetLocalDriveSpace(existing.c_str(), total, freeBytes);
    };
    sources.sameFilesystem = [](const std::string& a, const std::string& b) {
        struct stat first{};
        struct stat second{};
        const std::string pathA = ExistingAncestor(a);
        const std::string pathB = ExistingAncestor(b);
        // An equal st_dev means both existing paths lie on one mounted filesystem.
        return !pathA.empty() && !pathB.empty() && ::stat(pathA.c_str(), &first) == 0 &&
               ::stat(pathB.c_str(), &second) == 0 && first.st_dev == second.st_dev;
    };
    return sources;
}

bool DiskCheckWantsStop(const CDiskCheckSources& sources)
{
    if (!sources.isRecording())
        return false;
    const std::string folder = sources.recordingFolder();
    if (folder.find('/') == std::string::npos)
        return false;
    std::uint64_t freeBytes = 0;
    // When free space cannot be queried, the recording is left running.
    if (sources.freeSpace(folder, freeBytes) == -1)
        return false;
    const std::uint64_t threshold =
        sources.sameFilesystem(folder, sources.systemDrive()) ? kSystemDriveMinFree : kOtherDriveMinFree;
    // The boundary itself stops: exactly 20 MiB free on another filesystem stops the recording,
    // while 21 MiB does not.
    return freeBytes <= threshold;
}

} // namespace Qarvel
