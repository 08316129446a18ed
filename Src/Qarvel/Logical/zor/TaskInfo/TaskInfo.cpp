/*
 * Holds the two steps every task body shares: refusing a body too short for its class, and logging
 * the decoded task and then merging it into its robot.
 */
#include "zor/TaskInfo/TaskInfo.h"

#include "base/Log.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorRobotAdmit.h"

namespace Qarvel {

bool CTaskInfo::BodyFits(const char* className, int length, std::size_t size)
{
    // A negative length fails the first test before the cast, so it cannot wrap to a huge size_t
    // and pass.
    if (length >= 0 && static_cast<std::size_t>(length) >= size)
        return true;
    QLOG_ERROR("Qarvel", "%s: task body of %d bytes, %zu needed: dropped", className, length, size);
    return false;
}

void CTaskInfo::ApplyTask(const char* logFunction, int endedStatus)
{
    ::Base::CSingleton<::Base::CLog>::Instance().Debug(
        "Qarvel", __FILE__, logFunction, __LINE__,
        "reveive zor msg is [ROBOT_TASK] strMapCode:%s  strTaskId:%s  strWayBillNo:%s  strReqCode:%s  iRobotId:%d"
        "  iTarget_X:%d  iTarget_Y:%d  strTargetId:%s  strTargetName:%s  iStation_X:%d  iStation_Y:%d"
        "  strStationId:%s  strStationName:%s  iRunTime:%d  iWeight:%d",
        m_task.strMapCode.c_str(), m_task.strTaskId.c_str(), m_task.strWayBillNo.c_str(), m_task.strReqCode.c_str(),
        m_task.iRobotId, m_task.iTarget_X, m_task.iTarget_Y, m_task.strTargetId.c_str(), m_task.strTargetName.c_str(),
        m_task.iStation_X, m_task.iStation_Y, m_task.strStationId.c_str(), m_task.strStationName.c_str(),
        m_task.iRunTime, m_task.iWeight);
    const int status = m_task.iTaskStatus;
    // Example: a waybill record with status 4 becomes kNoAction with status 1; a record with
    // status 2 is merged as received.
    if (status == 1 || status == 3 || status == 4 || status == 5) {
        m_task.iActionType = kNoAction;
        m_task.iTaskStatus = endedStatus;
    }
    CRobotDrops drops("ROBOT_TASK");
    VisitKnownRobot(m_task.iRobotId, MergeTask(m_task), drops);
}

} // namespace Qarvel
