/*
 * Decodes the 328-byte waybill body into m_task as a goods-moving task with action type 1 and
 * applies it; ended statuses become 1.
 */
#include "zor/TaskInfo/WayBillTask.h"

#include "base/CodePage.h"
#include "zor/ZorBinaryRecord.h"

namespace Qarvel {

void CWayBillTask::ProcTaskMsg(const char* body, int length)
{
    if (!BodyFits("CWayBillTask", length, kBodySize))
        return;
    const CByteView view(body, kBodySize);
    m_task.strMapCode = view.Text(4, 32);
    m_task.strWayBillNo = view.Text(36, 32);
    m_task.strTaskId = view.Text(68, 64);
    m_task.strReqCode = view.Text(132, 32);
    // Only the two display names pass through Base::u82mb; the codes and ids are stored as they
    // were read.
    m_task.strStationName = Base::u82mb(view.Text(164, 32));
    m_task.strTargetName = Base::u82mb(view.Text(196, 32));
    m_task.strStationId = view.Text(228, 32);
    m_task.strTargetId = view.Text(260, 32);
    m_task.iTaskStatus = view.Int32(292);
    m_task.iStation_X = view.Int32(296);
    m_task.iStation_Y = view.Int32(300);
    m_task.iTarget_X = view.Int32(304);
    m_task.iTarget_Y = view.Int32(308);
    m_task.iRobotId = view.Int32(312);
    m_task.iRunTime = view.Int32(316);
    // The weight field ends at byte 323, inside the 328 bytes that were checked.
    m_task.iWeight = view.Int32(320);
    m_task.iActionType = 1;
    ApplyTask("Qarvel::CWayBillTask::ProcTaskMsg", 1);
}

} // namespace Qarvel
