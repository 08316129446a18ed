// Request forms shared by generations A and C.
#include "zor/ZorTaskRequests.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "base/UuidUtil.h"
#include "zor/ZorObject.h"
#include "zor/ZorRequestDoc.h"

namespace Qarvel {
namespace ZorTaskForm {

// Builds Task with a fresh Uuid Id and a Robot element; for all robots Count is -1 and no child Id
// is written, otherwise the document enters Robot and writes the id there. Text() closes Task and
// Robot before sending.
int SendRobotCommand(CZorObject& zor, const char* type, int robotId, bool allRobots)
{
    CZorRequestDoc doc(type, CZorObject::RequestMapCode());
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("Id", Base::UuidUtil::CreateClsUuid());
    doc.AddElem("Robot", std::string());
    doc.AddAttrib("Count", allRobots ? -1 : 1);
    if (!allRobots) {
        doc.Into();
        doc.AddElem("Id", robotId);
    }
    return zor.SendMsg(doc.Text());
}

std::string MoveDocument(const std::string& mapCode, int robotId, const _CLIENT_POINT& target, bool stopWork)
{
    CZorRequestDoc doc("MOVE_ROBOT_REQ", mapCode);
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("Id", Base::UuidUtil::CreateClsUuid());
    doc.AddElem("RobotId", robotId);
    doc.AddElem("Target", std::string());
    doc.AddAttrib("x", target.x);
    doc.AddAttrib("y", target.y);
    // A heading outside -360..360 is left out, so the server gets no th attribute.
    if (HasHeading(target.th))
        doc.AddAttrib("th", target.th);
    if (stopWork)
        doc.AddElem("StopWork", 1);
    return doc.Text();
}

int MoveAllRobot(CZorObject& zor, const std::vector<_CLIENT_POINT>& targets, const char* function)
{
    const int robots = CElementManage::Instance().GetRobotCountAll();
    const std::string mapCode = CZorObject::RequestMapCode();
    std::vector<std::string> docs;
    // Stops at whichever is smaller, the targets or the robot count; e.g. 5 targets with 3 robots
    // gives 3 documents, and a robot count of 0 or less gives none.
    for (std::size_t i = 0; i < targets.size() && static_cast<long long>(i) < robots; ++i)
        docs.push_back(MoveDocument(mapCode, -1, targets[i], true));
    const CZorObject::OwnLine ownLine{function, "SendControMsg"};
    // The reason passed tells an empty target list apart from a robot count that left no
    // documents.
    return zor.SendEach("MOVE_ROBOT_REQ", docs, CZorObject::OnRefusal::Stop,
                        targets.empty() ? "no target given" : "no robot has reported", &ownLine);
}

std::string ChargeRemoveDocument(const std::string& mapCode, int flag, int x, int y)
{
    CZorRequestDoc doc("CHARGE_REMOVE_REQ", mapCode);
    doc.AddElem("ChargePos", std::string());
    doc.AddAttrib("Count", 1);
    doc.Into();
    doc.AddElem("Charge", std::string());
    doc.AddAttrib("Remove", flag);
    // Entering Charge makes x and y its children rather than its siblings.
    doc.Into();
    doc.AddElem("x", x);
    doc.AddElem("y", y);
    return doc.Text();
}

int SendChargeTask(CZorObject& zor, const char* type, int robotId, int action)
{
    CZorRequestDoc doc(type, CZorObject::RequestMapCode());
    doc.AddElem("Task", std::string());
    doc.Into();
    doc.AddElem("Id", Base::UuidUtil::CreateClsUuid());
    doc.AddElem("RobotId", robotId);
    doc.AddElem("Action", action);
    return zor.SendMsg(doc.Text());
}

int SendRemoveRobot(CZorObject& zor, int robotId, int flag)
{
    CZorRequestDoc doc("ROBOT_REMOVE_REQ", CZorObject::RequestMapCode());
    doc.AddElem("Robots", std::string());
    doc.AddAttrib("Count", 1);
    // Remove is an attribute of the Robot element whose text is the id.
    doc.Into();
    doc.AddElem("Robot", robotId);
    doc.AddAttrib("Remove", flag);
    return zor.SendMsg(doc.Text());
}

std::string BlockPathDocument(const std::string& mapCode, int method, int count, const std::vector<_CLIENT_POINT>& cells,
                              std::size_t first, std::size_t end)
{
    // A negative method omits Method; Count is written as given, independent of how many cells
    // [first, end) actually adds.
    CZorRequestDoc doc("DYNAMICK_BLOCK_PATH", mapCode);
    if (method >= 0)
        doc.AddElem("Method", method);
    doc.AddElem("Path", std::string());
    doc.AddAttrib("Count", count);
    doc.Into();
    doc.AddCells(cells, first, end);
    return doc.Text();
}

} // namespace ZorTaskForm
} // namespace Qarvel
