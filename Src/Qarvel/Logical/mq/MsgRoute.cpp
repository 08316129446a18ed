/*
 * Maps each Message/Type text to the route whose handler receives it, with a flag for the rows
 * that call the status hook before that handler; the dispatcher compares the Type text with the
 * rows in order and uses the first exact match.
 */
#include "mq/MsgRoute.h"

namespace Qarvel {

const std::vector<MsgTypeRow>& MsgTypeTable()
{
    // Built once on first call; the two cancel replies share one route, so a single handler serves
    // both.
    static const std::vector<MsgTypeRow> table = {
        {"ROBOT_STATUS", EMsgRoute::RobotStatus, true},
        {"ROBOT_PATH", EMsgRoute::RobotPath, false},
        {"TASK_INFO_REQ", EMsgRoute::ZorTask, false},
        {"ROBOT_OFFLINE", EMsgRoute::RobotOffLine, true},
        {"DYNAMICK_BLOCK_PATH_RSP", EMsgRoute::DynamicBlockPathRsp, false},
        {"VALID_ROBOT_NUM", EMsgRoute::RobotValidNum, false},
        {"BLOCK_CELL", EMsgRoute::BlockCell, false},
        {"CHARGE_TASK_RSP", EMsgRoute::StopCharge, false},
        {"ROBOT_REMOVE_RSP", EMsgRoute::RobotRemoveRsp, false},
        {"CHARGE_INFO", EMsgRoute::ChargeInfo, false},
        {"TAKE_OFFLINE_RSP", EMsgRoute::TakeOfflineRsp, false},
        {"SLAM_LASER_INFO", EMsgRoute::SlamLaserInfo, false},
        {"TRP_BLOCK_CELL", EMsgRoute::TrpBlockCell, false},
        {"TASK_INFO_PUB", EMsgRoute::TpsTask, false},
        {"TASK_CANCLE_RSP", EMsgRoute::CancelRsp, false},
        {"TASK_CANCEL_CROSS_MAP_RSP", EMsgRoute::CancelRsp, false},
        {"TASK_RE_EXCUTE", EMsgRoute::ReExcludeRsp, false},
        {"INSTANT_EXC_RSP", EMsgRoute::ImmediatelyIssuedRsp, false},
    };
    return table;
}

} // namespace Qarvel
