// Generation A request builders.
#include "zor/ZorA.h"

#include "ElementManage/MapInfoMgr.h"
#include "base/UuidUtil.h"
#include "zor/ZorRequestDoc.h"
#include "zor/ZorTaskRequests.h"

namespace Qarvel {

int CZorA::StopRobot(int robotId)
{
    // A robot id of 0 together with the all flag stands for every robot, as in StopAllRobot below.
    return ZorTaskForm::SendRobotCommand(*this, "STOP_ROBOT_REQ", robotId, false);
}

int CZorA::StopAllRobot()
{
    return ZorTaskForm::SendRobotCommand(*this, "STOP_ROBOT_REQ", 0, true);
}

int CZorA::ResumeRobot(int robotId)
{
    return ZorTaskForm::SendRobotCommand(*this, "RESUME_ROBOT_REQ", robotId, false);
}

int CZorA::ResumeAllRobot()
{
    return ZorTaskForm::SendRobotCommand(*this, "RESUME_ROBOT_REQ", 0, true);
}

int CZorA::MoveRobot(int robotId, _CLIENT_POINT target)
{
    return SendMsg(ZorTaskForm::MoveDocument(CZorObject::RequestMapCode(), robotId, target, false));
}

int CZorA::MoveAllRobot(std::vector<_CLIENT_POINT> targets)
{
    return ZorTaskForm::MoveAllRobot(*this, targets, "Qarvel::CZorA::MoveAllRobot");
}

int CZorA::ChargeRemove(int flag, _CLIENT_POINT pile)
{
    return SendMsg(ZorTaskForm::ChargeRemoveDocument(CZorObject::RequestMapCode(), flag, pile.x, pile.y));
}

int CZorA::ChargeRemoveAll(int flag)
{
    // Each document is built from the pile handed to the lambda, with that pile's own map code and
    // position rather than the request map code.
    return SendPerChargePile("CHARGE_REMOVE_REQ", [flag](const ChargingPileElement& pile) {
        return ZorTaskForm::ChargeRemoveDocument(pile.strMapCode, flag, pile.iXpos, pile.iYpos);
    });
}

int CZorA::AddDynamicBlockPath(std::vector<_CLIENT_POINT> cells)
{
    // Adding passes the cell count where DelDynamicBlockPath passes -1; both send the whole list
    // from index 0.
    return SendMsg(ZorTaskForm::BlockPathDocument(CZorObject::RequestMapCode(), -1, static_cast<int>(cells.size()), cells, 0,
                                                  cells.size()));
}

int CZorA::DelDynamicBlockPath(std::vector<_CLIENT_POINT> cells, std::vector<std::string>)
{
    // An empty list becomes one sentinel cell, so the delete request always carries at least one
    // cell.
    if (cells.empty())
        cells.push_back(_CLIENT_POINT{-1, -1, -1000});   // every blocked path
    return SendMsg(ZorTaskForm::BlockPathDocument(CZorObject::RequestMapCode(), -1, -1, cells, 0, cells.size()));
}

int CZorA::StopChargeRobot(int robotId)
{
    // The last argument selects stopping (0) or starting (1) a charge; both requests use
    // CHARGE_TASK_REQ.
    return ZorTaskForm::SendChargeTask(*this, "CHARGE_TASK_REQ", robotId, 0);
}

int CZorA::ChargeRobot(int robotId)
{
    return ZorTaskForm::SendChargeTask(*this, "CHARGE_TASK_REQ", robotId, 1);
}

int CZorA::TakeOffline(int robotId)
{
    return SendTakeOfflineXml(robotId, CZorObject::RequestMapCode());
}

int CZorA::MoveRobotDirect(int robotId, int operation)
{
    // After Into, the Id, RobotId and PodOperate elements go inside the Task element just added.
    CZorRequestDoc doc("MOVE_ROBOT_DIRECT_REQ", CZorObject::RequestMapCode());
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("Id", Base::UuidUtil::CreateClsUuid());
    doc.AddElem("RobotId", robotId);
    doc.AddElem("PodOperate", operation);
    return SendMsg(doc.Text());
}

int CZorA::RemoveRobot(int robotId, int flag)
{
    return ZorTaskForm::SendRemoveRobot(*this, robotId, flag);
}

int CZorA::CancelTask(int robotId, std::string taskId)
{
    const std::string mapCode = CZorObject::RequestMapCode();
    // The robot's path is cleared locally before the cancel is sent, whatever the send returns.
    ClearRobotPath(robotId, mapCode);
    CZorRequestDoc doc("CANCEL_TASK_REQ", mapCode);
    doc.AddElem("Tasks", std::string());
    // Count is 1 because exactly one task Id follows.
    doc.AddAttrib("Count", 1);
    doc.Into();
    doc.AddElem("Id", taskId);
    return SendMsg(doc.Text());
}

} // namespace Qarvel
