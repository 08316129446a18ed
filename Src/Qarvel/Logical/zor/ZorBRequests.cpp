// Generation B request builders.
#include "zor/ZorB.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "base/UuidUtil.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorRequestDoc.h"

namespace Qarvel {

// Builds one request whose Robots element names either one robot or all of them, and returns what
// SendMsg returns. For one robot, Count is 1 and an Id child goes inside Robots (Into moves into
// the element just added). For all robots, Count is -1 and no child follows, so robotId goes
// unused. Example: StopRobot(5) sends Robots Count=1 holding Id 5, and StopAllRobot sends Robots
// Count=-1.
int CZorB::SendRobotsRequest(const char* type, int robotId, bool allRobots)
{
    CZorRequestDoc doc(type, CZorObject::RequestMapCode(), Base::UuidUtil::CreateClsUuid());
    doc.AddElem("Robots", std::string());
    doc.AddAttrib("Count", allRobots ? -1 : 1);
    if (!allRobots) {
        doc.Into();
        doc.AddElem("Id", robotId);
    }
    return SendMsg(doc.Text());
}

int CZorB::StopRobot(int robotId)
{
    return SendRobotsRequest("STOP_ROBOT_REQ", robotId, false);
}

int CZorB::StopAllRobot()
{
    return SendRobotsRequest("STOP_ROBOT_REQ", 0, true);
}

int CZorB::ResumeRobot(int robotId)
{
    return SendRobotsRequest("RESUME_ROBOT_REQ", robotId, false);
}

int CZorB::ResumeAllRobot()
{
    return SendRobotsRequest("RESUME_ROBOT_REQ", 0, true);
}

// Returns the EXECUTE_REQ text without sending it, so MoveRobot can send one and MoveAllRobot can
// collect several. The header and the task Id get two separate UUIDs. Each Into descends one
// level, giving Task > SubTask > Target. Direction and StopWork follow Target at the SubTask
// level: Direction only when HasHeading accepts target.th, StopWork only when stopWork is set.
std::string CZorB::MoveDocument(const std::string& mapCode, int robotId, const _CLIENT_POINT& target, bool stopWork)
{
    CZorRequestDoc doc("EXECUTE_REQ", mapCode, Base::UuidUtil::CreateClsUuid());
    doc.AddElem("Id", Base::UuidUtil::CreateClsUuid());
    doc.AddElem("RobotId", robotId);
    doc.AddElem("Priority", "1");
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("TaskType", "MOVE_ROBOT");
    doc.AddElem("SubTaskNum", "1");
    doc.AddElem("SubTask", std::string());
    doc.Into();
    doc.AddElem("SubTaskType", "MOVE_ROBOT");
    doc.AddElem("Seq", "1");
    doc.AddElem("Target", std::string());
    doc.AddAttrib("x", target.x);
    doc.AddAttrib("y", target.y);
    if (HasHeading(target.th))
        doc.AddElem("Direction", target.th);
    if (stopWork)
        doc.AddElem("StopWork", 1);
    return doc.Text();
}

int CZorB::MoveRobot(int robotId, _CLIENT_POINT target)
{
    return SendMsg(MoveDocument(CZorObject::RequestMapCode(), robotId, target, false));
}

// Pairs targets and robots by position in the list GetRobotIdListAll fills: targets[i] goes to
// robotIds[i], and the surplus on the longer side is dropped, so 3 targets and 2 robots give 2
// documents. The map code is read once, so every document carries the same one, and each sets
// StopWork.
int CZorB::MoveAllRobot(std::vector<_CLIENT_POINT> targets)
{
    std::vector<int> robotIds;
    CElementManage::Instance().GetRobotIdListAll(robotIds);
    const std::string mapCode = CZorObject::RequestMapCode();
    std::vector<std::string> docs;
    for (std::size_t i = 0; i < targets.size() && i < robotIds.size(); ++i)
        docs.push_back(MoveDocument(mapCode, robotIds[i], targets[i], true));
    static const OwnLine kOwnLine{"Qarvel::CZorB::MoveAllRobot", "SendControMsg(MoveAllRobot)"};
    // When no document was built, the reason text tells the two causes apart: no targets, or
    // otherwise no robots. This call passes OnRefusal::Stop, where DelDynamicBlockPath passes
    // GoOn.
    return SendEach("EXECUTE_REQ", docs, OnRefusal::Stop, targets.empty() ? "no target given" : "no robot has reported",
                    &kOwnLine);
}

// No UUID is given for the header. The flag becomes the Exclude attribute of the single Charge
// element, with the pile position as x and y children.
std::string CZorB::ChargeExcludeDocument(const std::string& mapCode, int exclude, int x, int y)
{
    CZorRequestDoc doc("CHARGE_EXCLUDE_REQ", mapCode);
    doc.AddElem("ChargePos", std::string());
    doc.AddAttrib("Count", 1);
    doc.Into();
    doc.AddElem("Charge", std::string());
    doc.AddAttrib("Exclude", exclude);
    doc.Into();
    doc.AddElem("x", x);
    doc.AddElem("y", y);
    return doc.Text();
}

int CZorB::ChargeRemove(int flag, _CLIENT_POINT pile)
{
    return SendMsg(ChargeExcludeDocument(CZorObject::RequestMapCode(), flag, pile.x, pile.y));
}

int CZorB::ChargeRemoveAll(int flag)
{
    // Builds one document per pile, each with that pile's own map code and position rather than
    // the request map code. flag is captured by value.
    return SendPerChargePile("CHARGE_EXCLUDE_REQ", [this, flag](const ChargingPileElement& pile) {
        return ChargeExcludeDocument(pile.strMapCode, flag, pile.iXpos, pile.iYpos);
    });
}

int CZorB::AddDynamicBlockPath(std::vector<_CLIENT_POINT> cells)
{
    const RequestTarget config = RequestMap();
    // Only grid and point maps have a block-path form; nothing goes out for another map.
    if (config.typeCode != MapTypeGrid && config.typeCode != MapTypePoint)
        return Refuse("DYNAMICK_BLOCK_PATH", "a map of type " + std::to_string(config.typeCode) +
                                                 " (neither grid nor point) has no block-path form");
    CZorRequestDoc doc("DYNAMICK_BLOCK_PATH", config.mapCode);
    doc.AddElem("Path", std::string());
    // A grid path counts its cells. A point-map path is sent as a single path tagged with a fresh
    // Index UUID, and DelDynamicBlockPath removes point-map paths by such indexes.
    if (config.typeCode == MapTypeGrid) {
        doc.AddAttrib("Count", static_cast<int>(cells.size()));
    } else {
        doc.AddAttrib("Count", 1);
        doc.AddAttrib("Index", Base::UuidUtil::CreateUuid());
    }
    doc.Into();
    doc.AddCells(cells, 0, cells.size());
    return SendMsg(doc.Text());
}

int CZorB::DelDynamicBlockPath(std::vector<_CLIENT_POINT> cells, std::vector<std::string> indexes)
{
    const RequestTarget config = RequestMap();
    if (config.typeCode == MapTypeGrid) {
        CZorRequestDoc doc("DYNAMICK_BLOCK_PATH", config.mapCode);
        doc.AddElem("Path", std::string());
        doc.AddAttrib("Count", -1);
        doc.Into();
        // An empty list is sent as one sentinel cell (-1, -1, -1000), so the grid request always
        // carries a cell under Count -1.
        if (cells.empty())
            cells.push_back(_CLIENT_POINT{-1, -1, -1000});
        doc.AddCells(cells, 0, cells.size());
        return SendMsg(doc.Text());
    }
    // Every non-grid map gets one cell-less request per index, each with Count -1; unlike
    // AddDynamicBlockPath, no type check is made here. An empty index list builds no document.
    std::vector<std::string> docs;
    for (const std::string& index : indexes) {
        CZorRequestDoc doc("DYNAMICK_BLOCK_PATH", config.mapCode);
        doc.AddElem("Path", std::string());
        doc.AddAttrib("Count", -1);
        doc.AddAttrib("Index", index);
        docs.push_back(doc.Text());
    }
    return SendEach("DYNAMICK_BLOCK_PATH", docs, OnRefusal::GoOn, "no blocked path index given");
}

int CZorB::StopChargeRobot(int robotId)
{
    // Stopping sends Action 0, with the task Id inside Task and no header UUID. ChargeRobot sends
    // Action 1, with a header UUID and no task Id.
    CZorRequestDoc doc("CHARGE_TASK_REQ", CZorObject::RequestMapCode());
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("Id", Base::UuidUtil::CreateClsUuid());
    doc.AddElem("RobotId", robotId);
    doc.AddElem("Action", 0);
    return SendMsg(doc.Text());
}

int CZorB::ChargeRobot(int robotId)
{
    CZorRequestDoc doc("CHARGE_TASK_REQ", CZorObject::RequestMapCode(), Base::UuidUtil::CreateClsUuid());
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("RobotId", robotId);
    doc.AddElem("Action", 1);
    return SendMsg(doc.Text());
}

int CZorB::TakeOffline(int robotId)
{
    return SendTakeOfflineXml(robotId, CZorObject::RequestMapCode());
}

int CZorB::MoveRobotDirect(int robotId, int operation)
{
    // The same UUID serves as the header id and the task Id.
    const std::string id = Base::UuidUtil::CreateClsUuid();
    CZorRequestDoc doc("MOVE_ROBOT_DIRECT_REQ", CZorObject::RequestMapCode(), id);
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("Id", id);
    doc.AddElem("RobotId", robotId);
    doc.AddElem("PodOperate", operation);
    return SendMsg(doc.Text());
}

int CZorB::RemoveRobot(int robotId, int flag)
{
    CZorRequestDoc doc("ROBOT_EXCLUDE_REQ", CZorObject::RequestMapCode(), Base::UuidUtil::CreateClsUuid());
    doc.AddElem("Robots", std::string());
    doc.AddAttrib("Count", 1);
    doc.Into();
    doc.AddElem("Robot", robotId);
    doc.AddAttrib("Exclude", flag);
    return SendMsg(doc.Text());
}

int CZorB::CancelTask(int robotId, std::string taskId)
{
    const std::string mapCode = CZorObject::RequestMapCode();
    // The locally held path is cleared before the request goes out, whatever SendMsg then returns.
    // The map code is read once, so both steps use the same map.
    ClearRobotPath(robotId, mapCode);
    CZorRequestDoc doc("CANCEL_TASK_REQ", mapCode);
    doc.AddElem("Tasks", std::string());
    doc.AddAttrib("Count", 1);
    doc.Into();
    doc.AddElem("Id", taskId);
    doc.AddAttrib("RobotId", robotId);
    return SendMsg(doc.Text());
}

} // namespace Qarvel
