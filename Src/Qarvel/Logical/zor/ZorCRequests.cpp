// Generation C request builders: generation A's forms but for piles, block paths, charge
// requests, take-offline, pod operations and task cancels.
#include "zor/ZorC.h"

#include "ElementManage/MapInfoMgr.h"
#include "base/UuidUtil.h"
#include "zor/ZorRequestDoc.h"
#include "zor/ZorTaskRequests.h"

#include <algorithm>

namespace Qarvel {

namespace {

constexpr std::size_t kBlockCellsPerDocument = 10;

// Documents of at most ten cells each, every one sent whatever the earlier results; no cell
// is a refusal.
int SendBlockPath(CZorObject& zor, int method, const std::vector<_CLIENT_POINT>& cells)
{
    const std::string mapCode = CZorObject::RequestMapCode();
    std::vector<std::string> docs;
    for (std::size_t first = 0; first < cells.size(); first += kBlockCellsPerDocument) {
        const std::size_t end = std::min(first + kBlockCellsPerDocument, cells.size());
        docs.push_back(
            ZorTaskForm::BlockPathDocument(mapCode, method, static_cast<int>(end - first), cells, first, end));
    }
    return zor.SendEach("DYNAMICK_BLOCK_PATH", docs, CZorObject::OnRefusal::GoOn, "no cell given");
}

} // namespace

int CZorC::StopRobot(int robotId)
{
    return ZorTaskForm::SendRobotCommand(*this, "STOP_ROBOT_REQ", robotId, false);
}

int CZorC::StopAllRobot()
{
    return ZorTaskForm::SendRobotCommand(*this, "STOP_ROBOT_REQ", 0, true);
}

int CZorC::ResumeRobot(int robotId)
{
    return ZorTaskForm::SendRobotCommand(*this, "RESUME_ROBOT_REQ", robotId, false);
}

int CZorC::ResumeAllRobot()
{
    return ZorTaskForm::SendRobotCommand(*this, "RESUME_ROBOT_REQ", 0, true);
}

int CZorC::MoveRobot(int robotId, _CLIENT_POINT target)
{
    return SendMsg(ZorTaskForm::MoveDocument(CZorObject::RequestMapCode(), robotId, target, false));
}

int CZorC::MoveAllRobot(std::vector<_CLIENT_POINT> targets)
{
    return ZorTaskForm::MoveAllRobot(*this, targets, "Qarvel::CZorC::MoveAllRobot");
}

int CZorC::ChargeRemove(int flag, _CLIENT_POINT pile)
{
    return SendMsg(ZorTaskForm::ChargeRemoveDocument(CZorObject::RequestMapCode(), flag, pile.x, pile.y));
}

int CZorC::ChargeRemoveAll(int flag)
{
    // One document for all piles at once.
    return SendMsg(ZorTaskForm::ChargeRemoveDocument(CZorObject::RequestMapCode(), flag, -1, -1));
}

int CZorC::AddDynamicBlockPath(std::vector<_CLIENT_POINT> cells)
{
    return SendBlockPath(*this, 0, cells);
}

int CZorC::DelDynamicBlockPath(std::vector<_CLIENT_POINT> cells, std::vector<std::string>)
{
    return SendBlockPath(*this, 1, cells);
}

int CZorC::StopChargeRobot(int robotId)
{
    return ZorTaskForm::SendChargeTask(*this, "CHARGE_TASK_REQ", robotId, 0);
}

int CZorC::ChargeRobot(int robotId)
{
    return ZorTaskForm::SendChargeTask(*this, "CHARGE_REQ", robotId, 1);
}

int CZorC::TakeOffline(int robotId)
{
    // This generation's reply is not matched to pending requests: nothing is recorded.
    CZorRequestDoc doc("TAKE_OFFLINE", CZorObject::RequestMapCode());
    doc.AddElem("Uuid", Base::UuidUtil::CreateClsUuid());
    doc.AddElem("Robot", std::string());
    doc.AddAttrib("Count", 1);
    doc.Into();
    doc.AddElem("Id", robotId);
    return SendMsg(doc.Text());
}

int CZorC::MoveRobotDirect(int robotId, int operation)
{
    const char* type = operation == 1 ? "UP_DOWN_TRAY" : operation == 2 ? "RESET_PACK_DETECT" : nullptr;
    if (!type) {
        // No request of this generation carries another operation.
        return Refuse("MOVE_ROBOT_DIRECT_REQ", "no request of this server carries the pod operation " +
                                                   std::to_string(operation) + " (robot " + std::to_string(robotId) +
                                                   ")");
    }
    CZorRequestDoc doc(type, CZorObject::RequestMapCode());
    doc.AddElem("RobotId", robotId);
    return SendMsg(doc.Text());
}

int CZorC::RemoveRobot(int robotId, int flag)
{
    return ZorTaskForm::SendRemoveRobot(*this, robotId, flag);
}

int CZorC::CancelTask(int robotId, std::string taskId)
{
    // The robot's path is left alone: the server reports the new one.
    CZorRequestDoc doc("CANCEL_TASK_REQ", CZorObject::RequestMapCode());
    doc.AddElem("taskUUID", taskId);
    doc.AddElem("RobotId", robotId);
    return SendMsg(doc.Text());
}

} // namespace Qarvel
