/*
 * Decodes a charging-pile record from its packed body into m_pile. A pile with a robot is marked
 * as charging, and the charge task is merged into that robot. PostProcTaskMsg then stores the
 * pile, but only when decoding succeeded.
 */
#include "zor/TaskInfo/ChargeMsg.h"

#include "ElementManage/ElementManage.h"
#include "base/Log.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorBinaryRecord.h"
#include "zor/ZorRobotAdmit.h"

namespace Qarvel {

void CChargeMsg::ProcTaskMsg(const char* body, int length)
{
    if (!BodyFits("CChargeMsg", length, kBodySize))
        return;
    // The last field read ends at byte 122, inside the 128 bytes BodyFits has checked.
    const CByteView view(body, kBodySize);
    m_pile.strMapCode = view.Text(4, 32);
    m_pile.strUuid = view.Text(36, 64);
    m_pile.iChargerStatus = view.Int32(100);
    m_pile.iRobotId = view.Int32(104);
    m_pile.iXpos = view.Int32(108);
    m_pile.iYpos = view.Int32(112);
    m_pile.iRunTime = view.Int32(116);
    m_pile.iCurrent = view.Int16(120);
    m_pile.iSuperStatus = view.Int8(122);
    m_decoded = true;
    QLOG_DEBUG("Qarvel",
              "reveive zor msg is [CHARGING_INFO] strMapCode:%s  strUuid:%s  iXpos:%d  iYpos:%d  iRobotId:%d"
              "  iEnable:%d  iRunTime:%d  iChargerStatus:%d  iCurrent:%d  iSuperStatus:%d",
              m_pile.strMapCode.c_str(), m_pile.strUuid.c_str(), m_pile.iXpos, m_pile.iYpos, m_pile.iRobotId,
              static_cast<int>(m_pile.iEnable), m_pile.iRunTime, m_pile.iChargerStatus, m_pile.iCurrent,
              m_pile.iSuperStatus);
    // The key is built from the map code and the position, so one place on a map always gives one
    // pile name.
    m_pile.strName = ChargePileKey(m_pile.strMapCode, m_pile.iXpos, m_pile.iYpos);
    // A robot id of 0 or below leaves iState as it was and touches no robot.
    if (m_pile.iRobotId > 0) {
        m_pile.iState = 1;   // charging
        _ROBOT_TASK task;
        task.strTaskId = m_pile.strUuid;
        task.iActionType = 2;
        CRobotDrops drops("CHARGING_INFO");
        VisitKnownRobot(m_pile.iRobotId, MergeTask(task), drops);
    }
}

void CChargeMsg::PostProcTaskMsg()
{
    if (m_decoded)
        CElementManage::Instance().UpdateChargePile(m_pile);
}

} // namespace Qarvel
