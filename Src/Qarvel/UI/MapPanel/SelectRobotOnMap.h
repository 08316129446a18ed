#pragma once
// Selects a robot on the map from a list or an alarm: its element comes from the element
// manager, the selection goes through the map event relay. GUI thread only.

namespace Qarvel {

// Selects the robot's element (centring the view on it when bCenter is set). False when
// there is no relay, the robot has no element, or the map library refused.
bool SelectRobotOnMap(int iRobotId, bool bSelect = true, bool bCenter = true);

} // namespace Qarvel
