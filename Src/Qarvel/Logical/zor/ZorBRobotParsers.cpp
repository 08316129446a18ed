// Generation B robot status, path, valid-count, offline and task messages.
#include "zor/ZorB.h"

#include "ElementManage/ElementManage.h"
#include "base/Log.h"
#include "krt/krt.h"
#include "mq/MsgDispatcher.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorRobotAdmit.h"
#include "zor/ZorXmlRead.h"

#include <log4cxx/logger.h>

#include <climits>

namespace Qarvel {

using namespace ZorXml;

namespace {

// Bits of _ROBOT_DATA::iFlags. StoreRobotStatus starts iFlags at 0, and SetFlag sets or clears one
// bit without touching the others.
constexpr int kPodFlag = 0x01;
constexpr int kChargingFlag = 0x02;
constexpr int kRemovedFlag = 0x04;
constexpr int kStoppedFlag = 0x08;
constexpr int kStayingFlag = 0x10;

// Example: iFlags 0x09 (pod and stopped) with SetFlag(kStoppedFlag, false) gives 0x01.
void SetFlag(_ROBOT_DATA& data, int flag, bool on)
{
    data.iFlags = on ? (data.iFlags | flag) : (data.iFlags & ~flag);
}

// The Robot element's children, in the order the server writes them.
template <class Reader>
bool ReadRobotElement(Reader& xml, _ROBOT_DATA& data)
{
    // Id, IP and Pos are required, and a false return makes StoreRobotStatus drop the whole
    // status. The remaining children are optional.
    if (!FindInt(xml, "Id", data.iRobotId) || !FindText(xml, "IP", data.strIp) || !xml.FindElem("Pos"))
        return false;
    data.iXpos = AttribInt(xml, "x");
    data.iYpos = AttribInt(xml, "y");
    FindInt(xml, "LiftHeight", data.iLiftHeight);
    FindInt(xml, "Direction", data.iDirection);
    FindInt(xml, "Weight", data.iWeight);
    FindInt(xml, "Battery", data.iBattery);
    FindInt(xml, "Status", data.iStatus);
    int alarmMain = 0;
    FindInt(xml, "AlarmMain", alarmMain);
    int alarmSub = 0;
    // The code is built only when AlarmSub is present, in 64 bits so that large inputs cannot
    // overflow before the range check. Example: AlarmMain 3 and AlarmSub 12 give 10000 + 300 + 12
    // = 10312.
    if (FindInt(xml, "AlarmSub", alarmSub)) {
        // A code that does not fit the record (hostile or garbled numbers) is not stored.
        const long long code = 10000LL + 100LL * alarmMain + alarmSub;
        if (code >= INT_MIN && code <= INT_MAX)
            data.iErrorCode = static_cast<int>(code);
    }
    int value = 0;
    // value is reused for each flag: 1 sets the bit, any other number clears it, and an absent
    // element leaves the bit as it was.
    if (FindInt(xml, "Stop", value))
        SetFlag(data, kStoppedFlag, value == 1);
    if (FindInt(xml, "Stay", value))
        SetFlag(data, kStayingFlag, value == 1);
    FindInt(xml, "HasCar", data.iHasCar);
    // Remove 1 also marks the device excluded. StoreRobotStatus's later abnormal check replaces
    // only DeviceOnline, so an excluded robot stays excluded.
    if (FindInt(xml, "Remove", value)) {
        SetFlag(data, kRemovedFlag, value == 1);
        if (value == 1)
            data.iDeviceStatus = DeviceExclude;
    }
    FindInt(xml, "Change", data.iChange);
    FindText(xml, "Version", data.strVersion);
    FindInt(xml, "RollerStatus", data.iRollerStatus);
    return true;
}

template <class Reader>
void ReadStatusPod(Reader& xml, _ROBOT_DATA& data)
{
    std::string text;
    // Both Id and strId may be present. strId is read second, so when given it decides both the
    // pod id and the pod bit. Id "0" means no pod.
    if (FindText(xml, "Id", text)) {
        if (text == "0") {
            data.strPodId.clear();
            SetFlag(data, kPodFlag, false);
        } else {
            data.strPodId = text;
            // A code that reads as the number 0 ("00", "A7") carries no pod.
            SetFlag(data, kPodFlag, text.empty() || ToInt(text) != 0);
        }
    }
    if (FindText(xml, "strId", text)) {
        data.strPodId = text == "0" ? std::string() : text;
        SetFlag(data, kPodFlag, !data.strPodId.empty());
    }
    FindInt(xml, "Direction", data.iPodDirection);
    FindInt(xml, "Bind", data.iBind);
}

template <class Reader>
void ReadBox(Reader& xml, _BOX_DATA& box)
{
    // num gives the count. Each BoxId child is stored under its id attribute with its text as the
    // value, so a repeated id keeps the last text.
    box.iCount = AttribInt(xml, "num");
    xml.IntoElem();
    while (xml.FindElem("BoxId"))
        box.mapBoxId[AttribInt(xml, "id")] = xml.GetData();
    xml.OutOfElem();
}

// Every status is logged whole at Info. Looking the logger up by name for each of them
// costs as much as reading the status, so the level is checked on a logger kept here; the
// record itself is written as every other record is.
bool StatusLoggedAtInfo()
{
    // The function-local static is initialised once, on first use, so each later check needs no
    // lookup by name.
    static const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("Qarvel");
    return logger->isInfoEnabled();
}

// Reads the status from the reader standing on Message/Type and stores it.
template <class Reader>
void StoreRobotStatus(Reader& xml)
{
    // A status always describes an online robot. The flags start cleared, so only the bits this
    // status reports end up set.
    _ROBOT_DATA robot;
    robot.iDeviceStatus = DeviceOnline;
    robot.iOnline = 1;
    robot.iFlags = 0;

    FindText(xml, "MapCode", robot.strMapCode);
    if (!xml.FindElem("Robot"))
        return;
    xml.IntoElem();
    if (!ReadRobotElement(xml, robot))
        return;
    xml.OutOfElem();
    if (xml.FindElem("Pod")) {
        xml.IntoElem();
        ReadStatusPod(xml, robot);
        xml.OutOfElem();
    }
    _BOX_DATA box;
    // An absent Box leaves box empty, and store moves it in regardless, so a status without boxes
    // empties the boxes held for that robot.
    if (xml.FindElem("Box"))
        ReadBox(xml, box);
    // A status with a non-positive id is dropped after it has been read.
    if (robot.iRobotId <= 0)
        return;

    // Status 7 or 9 counts as charging, giving work state 3 and the charging bit. Any other status
    // gives work state 1 and clears the bit.
    const bool charging = robot.iStatus == 7 || robot.iStatus == 9;
    robot.iWorkState = charging ? 3 : 1;
    SetFlag(robot, kChargingFlag, charging);
    if (CZorObject::IsAbnormalStatus(robot.iStatus) && robot.iDeviceStatus == DeviceOnline)
        robot.iDeviceStatus = DeviceAbnormal;

    // A status introduces a robot only on the map shown (or one the base data lists).
    const int id = robot.iRobotId;
    auto admit = [&robot] { return IsCurrentMap(robot.strMapCode) || IsBaseDataRobot(robot.iRobotId); };
    // Boxes and status are written in one visit: a reader sees both or neither, never a
    // status that claims boxes not yet stored.
    auto store = [&robot, &box](robot_unit& unit) {
        unit.robot->stBox = std::move(box);
        MergeRobotStatus(unit.robot->stData, robot);
        return 0;
    };
    if (!CRobotHash::Instance().do_something_if_admitted(id, admit, store)) {
        CRobotDrops drops("ROBOT_STATUS");
        drops.Note(id);
    }
}

} // namespace

// length is only stored in msg; parsing uses strlen, so the text must be NUL-terminated and ends
// at its first NUL. Text that does not parse is logged at Info and dropped.
void CZorB::ProcRobotStatus(const char* data, int length)
{
    if (!data) {
        QLOG_ERROR("Qarvel", "ProcRobotStatus chMsg is null!");
        return;
    }
    pugi::xml_document doc;
    if (!CMsgDispatcher::ParseDocument(doc, data, std::strlen(data))) {
        QLOG_INFO("Qarvel", "%s", data);
        return;
    }
    CReceivedMsg msg;
    msg.text = data;
    msg.length = length;
    msg.doc = &doc;
    // Finds the first Message element at the top, then the first Type element inside it. If either
    // is missing, its node stays null and ProcRobotStatusMsg stops after logging.
    for (pugi::xml_node n = doc.first_child(); n && !msg.message; n = n.next_sibling())
        if (n.type() == pugi::node_element && std::strcmp(n.name(), "Message") == 0)
            msg.message = n;
    for (pugi::xml_node n = msg.message.first_child(); n && !msg.type; n = n.next_sibling())
        if (n.type() == pugi::node_element && std::strcmp(n.name(), "Type") == 0)
            msg.type = n;
    ProcRobotStatusMsg(msg);
}

void CZorB::ProcRobotStatusMsg(const CReceivedMsg& msg)
{
    if (!msg.text) {
        QLOG_ERROR("Qarvel", "ProcRobotStatus chMsg is null!");
        return;
    }
    // ProcRobotStatus parses the text and calls back here with doc set, so this recursion goes at
    // most one level deep.
    if (!msg.doc) {
        // Not parsed for us (its routing copy differed and the received text is not XML).
        ProcRobotStatus(msg.text, msg.length);
        return;
    }
    // Only this path checks the level first; the parse-failure path in ProcRobotStatus logs
    // without checking it.
    if (StatusLoggedAtInfo())
        QLOG_INFO("Qarvel", "%s", msg.text);
    if (!msg.message || !msg.type)
        return;
    CDocReader xml(*msg.doc, msg.message, msg.type);
    StoreRobotStatus(xml);
}

void CZorB::ProcRobotPath(const char* data, int)
{
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data))
        return;
    _ROBOT_PATH path;
    FindText(xml, "MapCode", path.strMapCode);
    // RobotId and Paths are required; MapCode is optional.
    if (!FindInt(xml, "RobotId", path.iRobotId) || !xml.FindElem("Paths"))
        return;
    xml.IntoElem();
    // Points beyond kRobotPathPoints are ignored, which keeps the writes inside aX and aY however
    // many Path elements arrive.
    while (path.iCount < kRobotPathPoints && xml.FindElem("Path")) {
        path.aX[path.iCount] = AttribInt(xml, "x");
        path.aY[path.iCount] = AttribInt(xml, "y");
        ++path.iCount;
    }
    CRobotDrops drops("ROBOT_PATH");
    // Unlike a status, a path goes through VisitKnownRobot and never through the admit check.
    VisitKnownRobot(path.iRobotId, WritePath(path), drops);
}

void CZorB::ProcRobotValidNum(const char* data, int)
{
    // Read and dropped: the count changes nothing here.
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data) || !xml.FindElem("MapCode") || !xml.FindElem("ValidRobots"))
        return;
    (void)KRT_Atoi32(xml.GetAttrib("Count").c_str());
}

void CZorB::ProcRobotOffLine(const char* data, int)
{
    if (!data) {
        QLOG_ERROR("Qarvel", "ProcRobotOffLine chMsg is null!");
        return;
    }
    QLOG_INFO("Qarvel", "%s", data);
    Base::CMarkupSTL xml;
    std::string mapCode;
    if (!OpenMessage(xml, data) || !FindText(xml, "MapCode", mapCode) || !xml.FindElem("Robots"))
        return;
    xml.IntoElem();
    CRobotDrops drops("ROBOT_OFFLINE");
    while (xml.FindElem("Robot")) {
        _ROBOT_DATA robot;
        robot.strMapCode = mapCode;
        xml.IntoElem();
        FindInt(xml, "Id", robot.iRobotId);
        int status = 0;
        // Status is stored negated in iOnline, so 3 becomes -3. INT_MIN has no int negation, so it
        // is stored as INT_MAX instead.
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
            // A pod Id of "0" means no pod and leaves strPodId as it was.
            if (FindText(xml, "Id", podId) && podId != "0")
                robot.strPodId = podId;
            FindInt(xml, "Direction", robot.iPodDirection);
            xml.OutOfElem();
        }
        xml.OutOfElem();
        // The device status is set once the element has been read. Each Robot is merged on its
        // own, and one drops recorder serves the whole list.
        robot.iDeviceStatus = DeviceOffline;
        VisitKnownRobot(robot.iRobotId, MergeRobotData(robot), drops);
    }
}

void CZorB::ProcZorTask(const char* data, int)
{
    if (!data) {
        QLOG_ERROR("Qarvel", "ProcZorTask chMsg is null!");
        return;
    }
    QLOG_INFO("Qarvel", "%s", data);
    Base::CMarkupSTL xml;
    _ROBOT_TASK task;
    if (!OpenMessage(xml, data))
        return;
    FindText(xml, "MapCode", task.strMapCode);
    if (!xml.FindElem("Task"))
        return;
    xml.IntoElem();
    FindText(xml, "Id", task.strTaskId);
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
        FindInt(xml, "ActionType", task.iActionType);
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

    // Status 1 to 5 ends the task: the action is cleared, the status is normalised to 1 and the
    // task is unbound from its robot. Example: Status 4 gives iTaskStatus 1 and SetTaskRobot(id,
    // 0), while Status 0 or 6 keeps the robot bound.
    const bool ended = task.iTaskStatus >= 1 && task.iTaskStatus <= 5;
    if (ended) {
        task.iActionType = kNoAction;
        task.iTaskStatus = 1;
    }
    // The task binding is updated before the robot visit, whether or not the robot is known.
    CElementManage::Instance().SetTaskRobot(task.strTaskId, ended ? 0 : task.iRobotId);
    CRobotDrops drops("TASK_INFO_REQ");
    VisitKnownRobot(task.iRobotId, MergeTask(task), drops);
}

} // namespace Qarvel
