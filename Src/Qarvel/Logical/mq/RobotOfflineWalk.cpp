/*
 * Marks robots offline: it copies the records the collector selects with argument 0, sets each
 * copy to DeviceOffline with iOnline -1, and writes back copies whose robot id is positive.
 */
#include "mq/MsgWatchdog.h"

#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <vector>

namespace Qarvel {

void MarkCurrentMapRobotsOffline()
{
    std::vector<_ROBOT_DATA> robots;
    CRobotHash::Instance().do_something_to_all(CollectRobotDataByStatus(robots, 0));
    for (_ROBOT_DATA& data : robots) {
        data.iDeviceStatus = DeviceOffline;
        data.iOnline = -1;
        if (data.iRobotId > 0)
            CRobotHash::Instance().do_something_to_one(data.iRobotId, MergeRobotData(data));
    }
}

} // namespace Qarvel
