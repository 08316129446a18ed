// The XML message parsers of generations A and B.
#include "zor/ZorXmlParsers.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "krt/krt.h"
#include "mq/MsgDispatcher.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorLog.h"
#include "zor/ZorRobotAdmit.h"
#include "zor/ZorXmlRead.h"

#include <log4cxx/logger.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Qarvel {

using namespace ZorXml;

namespace {

// Bits of _ROBOT_DATA::iFlags set by the readers below; SetFlag sets or clears one without
// touching the others.
constexpr int kPodFlag = 0x01;
constexpr int kChargingFlag = 0x02;
constexpr int kRemovedFlag = 0x04;
constexpr int kStoppedFlag = 0x08;
constexpr int kStayingFlag = 0x10;

// Servers send the map-wide blocks for this robot id.
constexpr int kMapBlockWireId = -2;

void SetFlag(_ROBOT_DATA& data, int flag, bool on)
{
    // E.g. iFlags 0x0A with flag 0x08 turned off becomes 0x02.
    data.iFlags = on ? (data.iFlags | flag) : (data.iFlags & ~flag);
}

// The Robot element's children, in the order the server writes them.
template <class Reader>
bool ReadRobotElement(const CZorDialect& dialect, Reader& xml, _ROBOT_DATA& data)
{
    // Id, IP and Pos are required; if any is missing the reader returns false and StoreRobotStatus
    // stores nothing. LiftHeight, HasCar and RollerStatus are read only for dialects with
    // robotExtras.
    if (!FindInt(xml, "Id", data.iRobotId) || !FindText(xml, "IP", data.strIp) || !xml.FindElem("Pos"))
        return false;
    data.iXpos = AttribInt(xml, "x");
    data.iYpos = AttribInt(xml, "y");
    if (dialect.robotExtras)
        FindInt(xml, "LiftHeight", data.iLiftHeight);
    FindInt(xml, "Direction", data.iDirection);
    FindInt(xml, "Weight", data.iWeight);
    FindInt(xml, "Battery", data.iBattery);
    FindInt(xml, "Status", data.iStatus);
    int alarmMain = 0;
    FindInt(xml, "AlarmMain", alarmMain);
    int alarmSub = 0;
    if (FindInt(xml, "AlarmSub", alarmSub)) {
        // A code that does not fit the record (hostile or garbled numbers) is not stored.
        const long long code = 10000LL + 100LL * alarmMain + alarmSub;
        if (code >= INT_MIN && code <= INT_MAX)
            data.iErrorCode = static_cast<int>(code);
    }
    int value = 0;
    // Stop and Stay set their flag only when the value is 1 and clear it for any other value; an
    // absent element leaves the flag as it was, which is 0 coming from StoreRobotStatus.
    if (FindInt(xml, "Stop", value))
        SetFlag(data, kStoppedFlag, value == 1);
    if (FindInt(xml, "Stay", value))
        SetFlag(data, kStayingFlag, value == 1);
    if (dialect.robotExtras)
        FindInt(xml, "HasCar", data.iHasCar);
    // Remove 1 also marks the device excluded, which keeps StoreRobotStatus from turning it
    // abnormal.
    if (FindInt(xml, "Remove", value)) {
        SetFlag(data, kRemovedFlag, value == 1);
        if (value == 1)
            data.iDeviceStatus = DeviceExclude;
    }
    FindInt(xml, "Change", data.iChange);
    FindText(xml, "Version", data.strVersion);
    if (dialect.robotExtras)
        FindInt(xml, "RollerStatus", data.iRollerStatus);
    return true;
}

template <class Reader>
void ReadStatusPod(const CZorDialect& dialect, Reader& xml, _ROBOT_DATA& data)
{
    std::string text;
    if (FindText(xml, "Id", text)) {
        // Id "0" means no pod and clears the code; any other text is kept as the code.
        if (text == "0") {
            data.strPodId.clear();
            SetFlag(data, kPodFlag, false);
        } else {
            data.strPodId = text;
            // A code that reads as the number 0 ("00", "A7") carries no pod.
            SetFlag(data, kPodFlag, text.empty() || ToInt(text) != 0);
        }
    }
    // strId, when present, overrides what Id set: "0" and empty both mean no pod, so here the flag
    // follows only whether the code is empty.
    if (FindText(xml, "strId", text)) {
        data.strPodId = text == "0" ? std::string() : text;
        SetFlag(data, kPodFlag, !data.strPodId.empty());
    }
    FindInt(xml, "Direction", data.iPodDirection);
    if (dialect.robotExtras)
        FindInt(xml, "Bind", data.iBind);
}

template <class Reader>
void ReadBox(Reader& xml, _BOX_DATA& box)
{
    // num is stored as given, independent of how many BoxId children follow; each BoxId is keyed
    // by its id attribute, so a repeated id keeps the last text.
    box.iCount = AttribInt(xml, "num");
    xml.IntoElem();
    while (xml.FindElem("BoxId"))
        box.mapBoxId[AttribInt(xml, "id")] = xml.GetData();
    xml.OutOfElem();
}

// Every status is logged whole at Debug. Looking the logger up by name for each of them
// costs as much as reading the status, so the level is checked on a logger kept here; the
// record itself is written as every other record is.
bool StatusLoggedAtDebug()
{
    // The static is initialised once, on the first call, and reused by every later status.
    static const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("Qarvel");
    return logger->isDebugEnabled();
}

// Reads the status from the reader standing on Message/Type and stores it.
template <class Reader>
void StoreRobotStatus(const CZorDialect& dialect, Reader& xml)
{
    _ROBOT_DATA robot;
    // Starts online with all flags clear; the readers then set flags and may change the device
    // status.
    robot.iDeviceStatus = DeviceOnline;
    robot.iOnline = 1;
    robot.iFlags = 0;

    FindText(xml, "MapCode", robot.strMapCode);
    if (!xml.FindElem("Robot"))
        return;
    xml.IntoElem();
    if (!ReadRobotElement(dialect, xml, robot))
        return;
    xml.OutOfElem();
    if (xml.FindElem("Pod")) {
        xml.IntoElem();
        ReadStatusPod(dialect, xml, robot);
        xml.OutOfElem();
    }
    _BOX_DATA box;
    const bool hasBox = xml.FindElem("Box");
    if (hasBox)
        ReadBox(xml, box);
    // The id is checked only after Pod and Box are read; an id of 0 or below stores nothing.
    if (robot.iRobotId <= 0)
        return;

    // Status 7 or 9 counts as charging, giving work state 3 and the charging flag; any other
    // status gives work state 1 and clears it.
    const bool charging = robot.iStatus == 7 || robot.iStatus == 9;
    robot.iWorkState = charging ? 3 : 1;
    SetFlag(robot, kChargingFlag, charging);
    // Only an online device becomes abnormal, so a robot marked removed stays excluded.
    if (CZorObject::IsAbnormalStatus(robot.iStatus) && robot.iDeviceStatus == DeviceOnline)
        robot.iDeviceStatus = DeviceAbnormal;

    // A status introduces a robot only on the map shown (or one the base data lists).
    const int id = robot.iRobotId;
    // When the dialect keeps boxes without a Box element, a status without one leaves the stored
    // boxes as they are; otherwise the empty box replaces them.
    const bool storeBox = hasBox || !dialect.boxKeptWithoutElement;
    auto admit = [&robot] { return IsCurrentMap(robot.strMapCode) || IsBaseDataRobot(robot.iRobotId); };
    // Boxes and status are written in one visit: a reader sees both or neither, never a
    // status that claims boxes not yet stored.
    auto store = [&robot, &box, storeBox](robot_unit& unit) {
        if (storeBox)
            unit.robot->stBox = std::move(box);
        MergeRobotStatus(unit.robot->stData, robot);
        return 0;
    };
    // Unlike VisitKnownRobot, admission also accepts any id reported on the map shown; a refusal
    // is logged at once through a one-drop counter.
    if (!CRobotHash::Instance().do_something_if_admitted(id, admit, store)) {
        CRobotDrops drops("ROBOT_STATUS");
        drops.Note(id);
    }
}

int TruncateToInt(double value)
{
    // The negated comparisons also send NaN to INT_MIN; bounds are compared as doubles, so e.g.
    // 3e9 gives INT_MAX and -7.9 truncates to -7.
    if (!(value > static_cast<double>(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(value < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Fills raw[0..capacity) from "d0:d1:..."; returns how many were read.
int SplitPointData(const std::string& text, int* raw, int capacity)
{
    int count = 0;
    std::size_t start = 0;
    // E.g. "12:-3:7" with capacity 2 gives 12 and -3; an empty field between colons reads 0, and a
    // trailing colon or empty text ends the list without an extra value.
    while (count < capacity && start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        if (end == start && end == text.size())
            break;
        raw[count++] = std::atoi(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return count;
}

// The scan's points in map coordinates; angles count over all the points the robot
// reported, so a scan cut to the record's capacity keeps its geometry.
void ComputeLaserPoints(_SLAM_LASER_DATA& laser, int reportedPoints)
{
    for (int j = 0; j < laser.iPointNum; ++j) {
        // In 64 bits: the reported angle may be any int.
        long long angle = 0;
        // Integer division: with 360 reported points j = 10 gives step 5 and j = 3 gives 1.
        // reportedPoints is at least iPointNum here, so it is never zero.
        const long long step = (static_cast<long long>(j) * 180) / reportedPoints;
        // SeqType 0 counts up from -iAngle, 1 counts down from 180 - iAngle; any other type
        // returns at the first point and leaves aX and aY as they were.
        if (laser.iSeqType == 0)
            angle = step - laser.iAngle;
        else if (laser.iSeqType == 1)
            angle = 180 - static_cast<long long>(laser.iAngle) - step;
        else
            return;
        const float theta = static_cast<float>(static_cast<double>(angle) * 3.1415926 / 180);
        const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
        const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
        // Each raw reading is scaled by 100, x from the sine and y from the cosine; e.g. raw 5 at
        // 90 degrees from (1000, 2000) gives about (1500, 2000).
        const float distance = static_cast<float>(static_cast<long long>(laser.aRaw[j]) * 100);
        laser.aX[j] = TruncateToInt(static_cast<float>(laser.iPosX) + distance * s);
        laser.aY[j] = TruncateToInt(static_cast<float>(laser.iPosY) + distance * c);
    }
}

} // namespace

namespace ZorParse {

void RobotStatus(const CZorDialect& dialect, const char* data, int length)
{
    if (!data) {
        ZOR_LOG_ERROR(dialect.adapter, "ProcRobotStatus", "ProcRobotStatus chMsg is null!");
        return;
    }
    pugi::xml_document doc;
    // Parses into a local document and finds the first Message and its first Type child, so
    // RobotStatusMsg does the rest as for a routed message.
    if (!CMsgDispatcher::ParseDocument(doc, data, std::strlen(data))) {
        ZOR_LOG_DEBUG(dialect.adapter, "ProcRobotStatus", "%s", data);
        return;
    }
    CReceivedMsg msg;
    msg.text = data;
    msg.length = length;
    msg.doc = &doc;
    for (pugi::xml_node n = doc.first_child(); n && !msg.message; n = n.next_sibling())
        if (n.type() == pugi::node_element && std::strcmp(n.name(), "Message") == 0)
            msg.message = n;
    for (pugi::xml_node n = msg.message.first_child(); n && !msg.type; n = n.next_sibling())
        if (n.type() == pugi::node_element && std::strcmp(n.name(), "Type") == 0)
            msg.type = n;
    RobotStatusMsg(dialect, msg);
}

void RobotStatusMsg(const CZorDialect& dialect, const CReceivedMsg& msg)
{
    if (!msg.text) {
        ZOR_LOG_ERROR(dialect.adapter, "ProcRobotStatus", "ProcRobotStatus chMsg is null!");
        return;
    }
    // RobotStatus always passes a message whose doc is set, so the two functions call each other
    // at most once.
    if (!msg.doc) {
        // Not parsed for us (its routing copy differed and the received text is not XML).
        RobotStatus(dialect, msg.text, msg.length);
        return;
    }
    if (StatusLoggedAtDebug())
        ZOR_LOG_DEBUG(dialect.adapter, "ProcRobotStatus", "%s", msg.text);
    // A document without Message or Type is logged but not stored.
    if (!msg.message || !msg.type)
        return;
    CDocReader xml(*msg.doc, msg.message, msg.type);
    StoreRobotStatus(dialect, xml);
}

void RobotPath(const CZorDialect&, const char* data)
{
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data))
        return;
    _ROBOT_PATH path;
    FindText(xml, "MapCode", path.strMapCode);
    if (!FindInt(xml, "RobotId", path.iRobotId) || !xml.FindElem("Paths"))
        return;
    xml.IntoElem();
    // At most kRobotPathPoints Path elements are kept; any beyond are ignored.
    while (path.iCount < kRobotPathPoints && xml.FindElem("Path")) {
        path.aX[path.iCount] = AttribInt(xml, "x");
        path.aY[path.iCount] = AttribInt(xml, "y");
        ++path.iCount;
    }
    CRobotDrops drops("ROBOT_PATH");
    VisitKnownRobot(path.iRobotId, WritePath(path), drops);
}

void RobotValidNum(const CZorDialect&, const char* data)
{
    // Read and dropped: the count changes nothing here.
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data) || !xml.FindElem("MapCode") || !xml.FindElem("ValidRobots"))
        return;
    (void)KRT_Atoi32(xml.GetAttrib("Count").c_str());
}

void RobotOffLine(const CZorDialect& dialect, const char* data)
{
    if (!data) {
        ZOR_LOG_ERROR(dialect.adapter, "ProcRobotOffLine", "ProcRobotOffLine chMsg is null!");
        return;
    }
    ZOR_LOG_DEBUG(dialect.adapter, "ProcRobotOffLine", "%s", data);
    Base::CMarkupSTL xml;
    std::string mapCode;
    if (!OpenMessage(xml, data) || !FindText(xml, "MapCode", mapCode) || !xml.FindElem("Robots"))
        return;
    xml.IntoElem();
    CRobotDrops drops("ROBOT_OFFLINE");
    while (xml.FindElem("Robot")) {
        // A fresh record per Robot element, so fields an element lacks keep the record's defaults
        // rather than the previous robot's.
        _ROBOT_DATA robot;
        robot.strMapCode = mapCode;
        xml.IntoElem();
        FindInt(xml, "Id", robot.iRobotId);
        int status = 0;
        if (FindInt(xml, "Status", status))
            robot.iOnline = status == INT_MIN ? INT_MAX : -status;   // the offline reason, kept negative
        if (xml.FindElem("Pos")) {
            robot.iXpos = AttribInt(xml, "x");
            robot.iYpos = AttribInt(xml, "y");
        }
        FindInt(xml, "Direction", robot.iDirection);
        if (xml.FindElem("Pod")) {
            xml.IntoElem();
            std::string podId;
            if (FindText(xml, "Id", podId) && podId != "0")
                robot.strPodId = podId;
            FindInt(xml, "Direction", robot.iPodDirection);
            xml.OutOfElem();
        }
        xml.OutOfElem();
        robot.iDeviceStatus = DeviceOffline;
        // Each robot goes through VisitKnownRobot on its own, so an unknown id is dropped without
        // stopping the rest, and one log line covers the message.
        VisitKnownRobot(robot.iRobotId, MergeRobotData(robot), drops);
    }
}

void ZorTask(const CZorDialect& dialect, const char* data)
{
    if (!data) {
        ZOR_LOG_ERROR(dialect.adapter, "ProcZorTask", "ProcZorTask chMsg is null!");
        return;
    }
    ZOR_LOG_DEBUG(dialect.adapter, "ProcZorTask", "%s", data);
    Base::CMarkupSTL xml;
    _ROBOT_TASK task;
    if (!OpenMessage(xml, data))
        return;
    FindText(xml, "MapCode", task.strMapCode);
    if (!xml.FindElem("Task"))
        return;
    xml.IntoElem();
    FindText(xml, "Id", task.strTaskId);
    if (dialect.taskGroupId)
        FindText(xml, "GroupId", task.strGroupId);
    xml.FindElem("TaskType");   // passed over, not read
    FindInt(xml, "RobotId", task.iRobotId);
    if (xml.FindElem("SubTask")) {
        xml.IntoElem();
        FindInt(xml, "SubTaskId", task.iSubTaskId);
        if (xml.FindElem("Target")) {
            task.iTarget_X = AttribInt(xml, "x");
            task.iTarget_Y = AttribInt(xml, "y");
        }
        // The dialect's actionType, when set, maps the server's action code.
        if (FindInt(xml, "ActionType", task.iActionType) && dialect.actionType)
            task.iActionType = dialect.actionType(task.iActionType);
        xml.OutOfElem();
    }
    if (xml.FindElem("Pod")) {
        xml.IntoElem();
        std::string podId;
        if (FindText(xml, "Id", podId) && podId != "0")
            task.strPodId = podId;
        FindInt(xml, "Direction", task.iPodDirection);
        xml.OutOfElem();
    }
    FindInt(xml, "Status", task.iTaskStatus);

    // Statuses 1 to 5 all count as ended: the task is stored as status 1 with no action, and
    // SetTaskRobot gets robot 0 instead of the task's robot.
    const bool ended = task.iTaskStatus >= 1 && task.iTaskStatus <= 5;
    if (ended) {
        task.iActionType = kNoAction;
        task.iTaskStatus = 1;
    }
    CElementManage::Instance().SetTaskRobot(task.strTaskId, ended ? 0 : task.iRobotId);
    CRobotDrops drops("TASK_INFO_REQ");
    VisitKnownRobot(task.iRobotId, MergeTask(task), drops);
}

void BlockCell(const CZorDialect& dialect, const char* data)
{
    if (!data) {
        ZOR_LOG_ERROR(dialect.adapter, "ProBlockCell", "ProBlockCell chMsg is null!");
        return;
    }
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data))
        return;
    _ROBOT_PATH cells;
    FindText(xml, "MapCode", cells.strMapCode);
    // Blocked cells are kept for the map shown only.
    if (cells.strMapCode != CMapInfoMgr::Instance().GetCurMapCode())
        return;
    if (!FindInt(xml, "RobotId", cells.iRobotId))
        return;
    // The wire id -2 for map-wide blocks is replaced by kMapBlockRobotId before anything is
    // stored.
    const bool mapWide = cells.iRobotId == kMapBlockWireId;
    if (mapWide)
        cells.iRobotId = kMapBlockRobotId;
    if (!xml.FindElem("Blocks "))
        return;
    xml.IntoElem();
    // Block cells are capped at kRobotPathPoints; AreaBlock elements are not capped and go into a
    // map keyed by area name, so a repeated name keeps the last.
    while (cells.iCount < kRobotPathPoints && xml.FindElem("Block")) {
        cells.aX[cells.iCount] = AttribInt(xml, "x");
        cells.aY[cells.iCount] = AttribInt(xml, "y");
        ++cells.iCount;
    }
    std::map<std::string, _AREA_BLOCK> areas;
    while (xml.FindElem("AreaBlock")) {
        _AREA_BLOCK area;
        area.strArea = xml.GetAttrib("area");
        area.iAx = AttribInt(xml, "ax");
        area.iAy = AttribInt(xml, "ay");
        area.iBx = AttribInt(xml, "bx");
        area.iBy = AttribInt(xml, "by");
        area.iRobotId = mapWide ? kMapBlockRobotId : 0;
        area.iPointCount = 2;
        areas[area.strArea] = area;
    }
    // Only a map-wide message replaces the area blocks; per-robot AreaBlock elements are read but
    // not stored.
    if (mapWide)
        CElementManage::Instance().SetAreaBlocks(areas);
    xml.OutOfElem();
    // Inside, the map-wide id is written straight to the store, while a robot id goes through the
    // admission check.
    if (cells.iRobotId > 0) {
        ZOR_LOG_DEBUG(dialect.adapter, "ProBlockCell", "%s", data);
        CRobotDrops drops("BLOCK_CELL");
        if (cells.iRobotId == kMapBlockRobotId)
            CRobotHash::Instance().do_something_to_one(cells.iRobotId, WriteBlockPath(cells));
        else
            VisitKnownRobot(cells.iRobotId, WriteBlockPath(cells), drops);
    }
}

void ChargeInfo(const CZorDialect& dialect, const std::string& data, CZorObject::ChargePileMap* piles)
{
    Base::CMarkupSTL xml;
    if (!piles || !OpenMessage(xml, data.c_str()))
        return;
    ChargingPileElement pile;
    FindText(xml, "MapCode", pile.strMapCode);
    if (!xml.FindElem("Charges"))
        return;
    xml.IntoElem();
    while (xml.FindElem("Charge")) {
        // The out-of-service attribute name comes from the dialect; 0 there means enabled.
        pile.iEnable = AttribInt(xml, dialect.chargeOutOfServiceAttr) == 0 ? 1 : 0;
        pile.iXpos = AttribInt(xml, "X");
        pile.iYpos = AttribInt(xml, "Y");
        pile.iRobotId = AttribInt(xml, "Robot");
        pile.iVoltage = TruncateToInt(std::atof(xml.GetAttrib("Vol").c_str()));
        pile.iCurrent = TruncateToInt(std::atof(xml.GetAttrib("Amp").c_str()));
        const int status = AttribInt(xml, "Status");
        pile.strUuid = xml.GetAttrib("Uuid");
        pile.strFull = xml.GetAttrib(dialect.chargeTextAttr);
        // Status 0 gives state 3; otherwise 1 when a robot above 0 is on the pile and 2 when not.
        pile.iState = status == 0 ? 3 : (pile.iRobotId > 0 ? 1 : 2);
        // Piles are keyed by map and position, so a repeated position in one message overwrites
        // the earlier entry; pile is reused, but each field but the map code is reassigned per
        // element.
        pile.strName = ChargePileKey(pile.strMapCode, pile.iXpos, pile.iYpos);
        (*piles)[pile.strName] = pile;
    }
}

void SlamLaserInfo(const CZorDialect&, const char* data)
{
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data))
        return;
    _SLAM_LASER_DATA laser;
    FindText(xml, "MapCode", laser.strMapCode);
    // Position and angle are attributes of the Robot element, read only when it is found.
    if (FindInt(xml, "Robot", laser.iRobotId)) {
        laser.iPosX = AttribInt(xml, "PosX");
        laser.iPosY = AttribInt(xml, "PosY");
        laser.iAngle = AttribInt(xml, "angle");
    }
    FindInt(xml, "SeqType", laser.iSeqType);
    int reportedPoints = 0;
    FindInt(xml, "PointNum", reportedPoints);
    // The record holds kLaserPoints; a larger scan keeps its first kLaserPoints points.
    laser.iPointNum = reportedPoints < 0 ? 0 : std::min(reportedPoints, kLaserPoints);
    if (xml.FindElem("PointData"))
        SplitPointData(xml.GetData(), laser.aRaw, laser.iPointNum);
    if (laser.iPointNum > 0)
        ComputeLaserPoints(laser, reportedPoints);
    CRobotDrops drops("SLAM_LASER_INFO");
    // A robot id below 1 returns from VisitKnownRobot without noting a drop.
    VisitKnownRobot(laser.iRobotId, WriteLaser(laser), drops);
}

} // namespace ZorParse
} // namespace Qarvel
