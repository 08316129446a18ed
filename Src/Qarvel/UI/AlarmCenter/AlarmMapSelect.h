#pragma once
// How the alarm windows select a robot on the map. The main window installs the map event
// relay's selection (select the robot's element, then announce the selection); until then
// selecting does nothing and reports false.

#include <functional>

namespace Qarvel {

using AlarmSelectRobot = std::function<bool(int iRobotId, bool bFirst, bool bSecond)>;

void SetAlarmSelectRobot(AlarmSelectRobot select);
bool AlarmSelectRobotOnMap(int iRobotId, bool bFirst, bool bSecond);

} // namespace Qarvel
