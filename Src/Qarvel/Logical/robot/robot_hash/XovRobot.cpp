#include "robot/robot_hash/XovRobot.h"

void MergeRobotStatus(_ROBOT_DATA& stored, const _ROBOT_DATA& incoming)
{
    const int mapEleId = stored.iMapEleId;
    const bool keepMaintain = stored.iDeviceStatus == DeviceMaintain
                              && incoming.iDeviceStatus != DeviceOffline
                              && incoming.iDeviceStatus != DeviceMaintain;
    stored = incoming;
    stored.iMapEleId = mapEleId;
    if (keepMaintain)
        stored.iDeviceStatus = DeviceMaintain;
}

bool MergeRobotTask(_ROBOT_TASK& stored, const _ROBOT_TASK& incoming)
{
    const bool endReport = incoming.iTaskStatus >= 1 && incoming.iTaskStatus <= 5;
    if (endReport && !stored.strTaskId.empty() && incoming.strTaskId != stored.strTaskId)
        return false;
    stored = incoming;
    return true;
}
