// Generation C parsers: binary status, path, valid-robot, task and blocked-cell records,
// and the XML charging-pile report. A record that does not fit the bytes received is
// dropped with one warning.
#include "zor/ZorC.h"

#include "robot/robot_hash/RobotVisitors.h"
#include "zor/TaskInfo/ChargeMsg.h"
#include "zor/TaskInfo/MoveRobot.h"
#include "zor/TaskInfo/WayBillTask.h"
#include "zor/ZorCRecords.h"
#include "zor/ZorLog.h"
#include "zor/ZorRobotAdmit.h"
#include "zor/ZorXmlRead.h"

namespace Qarvel {

using namespace ZorCRecord;

namespace {

// Logs one warning per dropped record, giving its byte count and the reason the record reader
// returned.
void LogRefused(const char* operation, EResult result, int length)
{
    ZOR_LOG_WARN("CZorC", operation, "record of %d bytes dropped: %s", length, ResultText(result));
}

// State and enable flag of a CHARGE_INFO Status.
void MapChargeStatus(int status, int& state, std::uint8_t& enable)
{
    // Example: Status 4 gives state 3 with enable 0, and Status 3 gives state 3 with enable 1.
    switch (status) {
    case 2: state = 2; enable = 0; break;
    case 3: state = 3; enable = 1; break;
    case 4: state = 3; enable = 0; break;
    default: state = 2; enable = 1; break;   // 1 and anything unknown: leisure, in service
    }
}

} // namespace

void CZorC::ProcRobotStatus(const char* data, int length)
{
    _ROBOT_DATA robot;
    // The record is read whole first; any failure drops it with one warning and stores nothing. A
    // non-positive id is dropped without a warning.
    const EResult result = ReadStatus(data, length, robot);
    if (result != EResult::Ok) {
        LogRefused("ProcRobotStatus", result, length);
        return;
    }
    if (robot.iRobotId <= 0)
        return;
    // A status introduces a robot only on the map shown (or one the base data lists).
    auto admit = [&robot] { return IsCurrentMap(robot.strMapCode) || IsBaseDataRobot(robot.iRobotId); };
    // Uses the same admit rule as generation B, but merges with MergeRobotData and has no boxes to
    // store.
    if (!CRobotHash::Instance().do_something_if_admitted(robot.iRobotId, admit, MergeRobotData(robot))) {
        CRobotDrops drops("RobotStatusMsg");
        drops.Note(robot.iRobotId);
    }
}

void CZorC::ProcRobotPath(const char* data, int length)
{
    _ROBOT_PATH path;
    int announced = 0;
    // announced is the count the record states; it is used only in the debug line.
    const EResult result = ReadPath(data, length, path, announced);
    if (result != EResult::Ok) {
        LogRefused("ProcRobotPath", result, length);
        return;
    }
    ZOR_LOG_DEBUG("CZorC", "ProcRobotPath", "reveive zor msg is [RobotPathMsg] mapcode:%s  nRobotId:%d  nPathCount:%d",
                 path.strMapCode.c_str(), path.iRobotId, announced);
    CRobotDrops drops("RobotPathMsg");
    VisitKnownRobot(path.iRobotId, WritePath(path), drops);
}

void CZorC::ProcRobotValidNum(const char* data, int length)
{
    std::string mapCode;
    int value = 0;
    // The valid-robot count is only logged.
    const EResult result = ReadValidRobots(data, length, mapCode, value);
    if (result != EResult::Ok) {
        LogRefused("ProcRobotValidNum", result, length);
        return;
    }
    ZOR_LOG_DEBUG("CZorC", "ProcRobotValidNum", "reveive zor msg is [ValidRobotsMsg] mapcode:%s  nValue:%d",
                 mapCode.c_str(), value);
}

void CZorC::ProcRobotOffLine(const char*, int) {}

void CZorC::ProcZorTask(const char* data, int length)
{
    TaskHead head;
    const EResult result = ReadTaskHead(data, length, head);
    // Task types the reader does not know are dropped without a warning, while other read failures
    // are logged.
    if (result == EResult::UnknownTaskType)
        return;   // no task of ours
    if (result != EResult::Ok) {
        LogRefused("ProcZorTask", result, length);
        return;
    }
    std::shared_ptr<CTaskInfo> task;
    // Types 2, 3 and 4 each get their own handler, and any other type is dropped silently.
    switch (head.taskType) {
    case 2:
        ZOR_LOG_DEBUG("CZorC", "ProcZorTask", "Recv Msg: TASK_MOVE_GOOD");
        task = std::make_shared<CWayBillTask>();
        break;
    case 3:
        ZOR_LOG_DEBUG("CZorC", "ProcZorTask", "Recv Msg: TASK_MOVE_ROBOT");
        task = std::make_shared<CMoveRobot>();
        break;
    case 4:
        ZOR_LOG_DEBUG("CZorC", "ProcZorTask", "Recv Msg: TASK_CHARGE");
        task = std::make_shared<CChargeMsg>();
        break;
    default:
        return;
    }
    // The handler gets the body that follows the fixed head, with the length the head gives.
    // PostProcTaskMsg runs only after ProcTaskMsg has read that body.
    task->ProcTaskMsg(data + kTaskHeadSize, head.bodyLength);
    task->PostProcTaskMsg();
}

void CZorC::ProBlockCell(const char* data, int length)
{
    _ROBOT_PATH cells;
    int announced = 0;
    const EResult result = ReadBlockCells(data, length, cells, announced);
    if (result != EResult::Ok) {
        LogRefused("ProBlockCell", result, length);
        return;
    }
    CRobotDrops drops("BlockCellMsg");
    // Blocked cells arrive as a path record and are written to the named robot as its block path.
    VisitKnownRobot(cells.iRobotId, WriteBlockPath(cells), drops);
}

void CZorC::ProcChargeInfo(std::string data, ChargePileMap* piles)
{
    Base::CMarkupSTL xml;
    // A null pile map, or text that does not open as a message, changes nothing.
    if (!piles || !ZorXml::OpenMessage(xml, data.c_str()))
        return;
    std::string mapCode;
    ZorXml::FindText(xml, "MapCode", mapCode);
    if (!xml.FindElem("Charges"))
        return;
    xml.IntoElem();
    while (xml.FindElem("Charge")) {
        int state = 2;
        std::uint8_t enable = 1;
        MapChargeStatus(ZorXml::AttribInt(xml, "Status"), state, enable);
        const int x = ZorXml::AttribInt(xml, "PosX");
        const int y = ZorXml::AttribInt(xml, "PosY");
        // Piles are keyed by map code and position, so a report updates a pile already held at
        // that place and otherwise inserts one under that key.
        const std::string name = ChargePileKey(mapCode, x, y);
        auto found = piles->find(name);
        if (found != piles->end()) {
            ChargingPileElement& pile = found->second;
            pile.strMapCode = mapCode;
            pile.iXpos = x;
            pile.iYpos = y;
            // A pile with a robot shows charging unless the server reports it abnormal.
            pile.iState = pile.iRobotId < 1 ? state : (state == 3 ? 3 : 1);
            pile.iEnable = enable;
        } else {
            ChargingPileElement pile;
            pile.strMapCode = mapCode;
            pile.iState = state;
            pile.iXpos = x;
            pile.iYpos = y;
            pile.iEnable = enable;
            pile.strName = name;
            (*piles)[name] = pile;
        }
    }
}

void CZorC::ProcSlamLaserInfo(const char*, int) {}

} // namespace Qarvel
