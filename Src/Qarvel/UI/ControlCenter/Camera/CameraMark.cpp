/*
 * Lays camera marks on the current map, keeping each element's index in the record's handle.
 */
#include "ControlCenter/Camera/CameraMark.h"

#include "MapView/MapLibCalls.h"

#include "ElementManage/MapInfoMgr.h"

namespace Qarvel {

void PlaceCameraMark(CameraItem& camera, const std::string& picture)
{
    const bool grid = CMapInfoMgr::Instance().GetCurMapConfig().typeCode == MapTypeGrid;
    // On other than grid maps millimetres become metres: iX 2500 lays the mark at 2.5.
    const float x = grid ? static_cast<float>(camera.iX) : static_cast<float>(camera.iX / 1000.0);
    const float y = grid ? static_cast<float>(camera.iY) : static_cast<float>(camera.iY / 1000.0);
    camera.iPlayHandle = MapLib().AddMapEle(0, x, y, 360, 0, 1.0f, 1.0f, picture.c_str(), nullptr, nullptr);
}

void RelayCameraMarks(std::vector<CameraItem>& cameras, const std::function<std::string(const CameraItem&)>& picture)
{
    for (CameraItem& camera : cameras) {
        // Only a zero delete result clears the handle; after any other result, a camera that still
        // has a handle is not laid again.
        if (MapLib().DelMapEle(camera.iPlayHandle) == 0)
            camera.iPlayHandle = -1;
        if (camera.iPlayHandle < 0)
            PlaceCameraMark(camera, picture(camera));
    }
}

} // namespace Qarvel
