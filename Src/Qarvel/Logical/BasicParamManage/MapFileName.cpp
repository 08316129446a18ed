/*
 * Builds per-map file paths from a folder and a map code, giving an empty path and an ERROR log
 * for codes that could lead out of the folder.
 */
#include "BasicParamManage/MapFileName.h"

#include "base/Log.h"

namespace MapFileName {

bool IsSafeMapCode(const std::string& mapCode)
{
    // Any "..", even inside a code such as "a..b", is refused, as is either kind of slash.
    return mapCode.find('/') == std::string::npos && mapCode.find('\\') == std::string::npos
        && mapCode.find("..") == std::string::npos;
}

namespace {

std::string Checked(const std::string& folder, const std::string& name, const std::string& mapCode)
{
    if (!IsSafeMapCode(mapCode)) {
        QLOG_ERROR("Qarvel", "Map code refused as a file name: %s", mapCode.c_str());
        return std::string();
    }
    // The folder is joined as given: "maps/" and "M1" give "maps/camera_info_M1.xml".
    return folder + name + mapCode + ".xml";
}

} // namespace

std::string CameraFile(const std::string& folder, const std::string& mapCode)
{
    return Checked(folder, "camera_info_", mapCode);
}

std::string BackgroundFile(const std::string& folder, const std::string& mapCode)
{
    return Checked(folder, "MapBK/Background_", mapCode);
}

} // namespace MapFileName
