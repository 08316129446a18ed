#pragma once
// Where a received server document goes: the element manager's handlers for robot
// control server messages, the task manager's for task platform messages, the alarm
// service client for alarm documents.

#include <vector>

namespace Qarvel {

enum class EMsgRoute {
    RobotStatus,            // CElementManage::ProcRobotStatus
    RobotPath,              // CElementManage::ProcRobotPath
    ZorTask,                // CElementManage::ProcZorTask
    RobotOffLine,           // CElementManage::ProcRobotOffLine
    DynamicBlockPathRsp,    // CElementManage::ProcDynamicBlockPathRsp
    RobotValidNum,          // CElementManage::ProcRobotValidNum
    BlockCell,              // CElementManage::ProBlockCell
    StopCharge,             // CElementManage::ProcStopCharge
    RobotRemoveRsp,         // CElementManage::ProcRobotRemoveRsp
    ChargeInfo,             // CElementManage::ProcChargeInfo
    TakeOfflineRsp,         // CElementManage::ProcTakeOfflineRsp
    SlamLaserInfo,          // CElementManage::ProcSlamLaserInfo
    TrpBlockCell,           // CElementManage::ProcTrpBlockCell
    TpsTask,                // CTaskMgr::ProcTpsTask
    CancelRsp,              // CTaskMgr::ProcCancelRsp
    ReExcludeRsp,           // CTaskMgr::ProcReExcludeRsp
    ImmediatelyIssuedRsp,   // CTaskMgr::ProcTpsTaskImmediatelyIssuedRsp
    TaskPriorityRsp,        // CTaskMgr::ProcTpsTaskPriorityRsp (converted text)
    AlarmMessage,           // CAmsMgr::ProcAlarmMessage
    Count
};

// One row of the `Type` table, compared exactly and in this order.
struct MsgTypeRow
{
    const char* type;
    EMsgRoute route;
    bool stampsStatusTime;   // feeds the offline watchdog before the handler runs
};

const std::vector<MsgTypeRow>& MsgTypeTable();

} // namespace Qarvel
