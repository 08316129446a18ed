/*
 * Decodes a move task's 124-byte body into m_task with action type 0 and applies it; a move that
 * has ended gets status 3.
 */
#include "zor/TaskInfo/MoveRobot.h"

#include "zor/ZorBinaryRecord.h"

namespace Qarvel {

void CMoveRobot::ProcTaskMsg(const char* body, int length)
{
    if (!BodyFits("CMoveRobot", length, kBodySize))
        return;
    const CByteView view(body, kBodySize);
    m_task.strMapCode = view.Text(4, 32);
    m_task.strTaskId = view.Text(36, 64);
    m_task.iTaskStatus = view.Int32(100);
    m_task.iTarget_X = view.Int32(104);
    m_task.iTarget_Y = view.Int32(108);
    m_task.iRobotId = view.Int32(112);
    m_task.iRunTime = view.Int32(116);
    m_task.iActionType = 0;
    ApplyTask("Qarvel::CMoveRobot::ProcTaskMsg", 3);
}

} // namespace Qarvel
