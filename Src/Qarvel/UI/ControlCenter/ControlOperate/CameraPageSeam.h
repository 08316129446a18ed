#pragma once
// The camera page as the operate panel drives it; the panel decides which map events reach it.

#include "BasicParamManage/CameraItem.h"

namespace Qarvel {

// What the camera page does for the frame.
class CCameraPageSeam
{
public:
    virtual ~CCameraPageSeam() = default;
    // The page was entered: place the current map's camera marks.
    virtual void EnterCameraPage() = 0;
    // A map click on the camera page: the camera at exactly (x, y), or a new one there.
    virtual void ShowCameraAt(int x, int y) = 0;
    // A camera mark was clicked on the camera page.
    virtual void ShowCameraItem(const CameraItem& camera) = 0;
    // Delete mode was confirmed on the camera page.
    virtual void DeleteAllCameras() = 0;
    // A camera mark was double-clicked: its live view.
    virtual void PlayCamera(const CameraItem& camera) = 0;
};

} // namespace Qarvel
