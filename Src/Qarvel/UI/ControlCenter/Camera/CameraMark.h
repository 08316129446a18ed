#pragma once
// A camera's mark on the map: an element at the camera's place showing its style picture.
// The mark's element index lives in the record's handle field (in memory only).

#include "BasicParamManage/CameraItem.h"

#include <functional>
#include <string>
#include <vector>

namespace Qarvel {

// Lays the mark of camera on the current map with picture. The record's place is in cells on
// a grid map and in millimetres on any other map (metres on the map).
void PlaceCameraMark(CameraItem& camera, const std::string& picture);

// Lays the marks of cameras afresh: a mark still on the map is taken off and laid again, and
// so is a camera without one. picture gives the picture of each camera's mark.
void RelayCameraMarks(std::vector<CameraItem>& cameras, const std::function<std::string(const CameraItem&)>& picture);

} // namespace Qarvel
