/*
 * Builds the generation B XML documents the simulator publishes (robot status, path, pile report,
 * task, blocked cell, alarm) and a generic reply to requests. Each builder creates a fresh pugixml
 * document, adds elements in a fixed order through the SimXml helpers and returns the serialized
 * text, and none keeps state between calls. WirePosition and RobotAtPile are also used by the
 * generation A and C builders.
 */
#include "SimMessages.h"
#include "SimXml.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

using SimXml::Add;
using SimXml::Begin;
using SimXml::Text;

} // namespace

namespace SimMessages {

// Grid maps multiply the cell by the unit size in long long, so cell (3, 4) with 1000 by 1000
// units gives (3000, 4000) without int overflow. Point maps pass their coordinates through
// unchanged.
void WirePosition(const SimRobot& robot, const SimMap& map, long long& x, long long& y)
{
    x = map.IsGrid() ? static_cast<long long>(robot.cell.x) * map.iUnitWidth : robot.cell.x;
    y = map.IsGrid() ? static_cast<long long>(robot.cell.y) * map.iUnitHeight : robot.cell.y;
}

std::string RobotStatus(const SimRobot& robot, const SimMap& map)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc, "Message");
    Add(m, "Type", "ROBOT_STATUS");
    Add(m, "MapCode", robot.strMapCode);
    pugi::xml_node r = m.append_child("Robot");
    Add(r, "Id", robot.iId);
    Add(r, "IP", "127.0.0.1");
    pugi::xml_node pos = r.append_child("Pos");
    long long x = 0;
    long long y = 0;
    WirePosition(robot, map, x, y);
    pos.append_attribute("x") = x;
    pos.append_attribute("y") = y;
    Add(r, "LiftHeight", 0);
    Add(r, "Direction", robot.iDirection);
    Add(r, "Weight", 0);
    Add(r, "Battery", robot.iBattery);
    // A positive iStatus is reported as it is; only 0 falls back to the plan.
    Add(r, "Status", robot.iStatus > 0 ? robot.iStatus : robot.plan.empty() ? 1 : 2);   // waiting, moving
    Add(r, "Stop", robot.bPaused ? 1 : 0);
    Add(r, "Stay", 0);
    Add(r, "HasCar", robot.bHasCar ? 1 : 0);
    Add(r, "Remove", 0);
    Add(r, "Change", 0);
    Add(r, "Version", "SIM-1.0");
    Add(r, "RollerStatus", 0);
    pugi::xml_node pod = m.append_child("Pod");
    // "0" on the wire stands for no pod.
    Add(pod, "Id", robot.strPod.empty() ? std::string("0") : robot.strPod);
    Add(pod, "Direction", 0);
    Add(pod, "Bind", 0);
    return Text(doc);
}

// Adds one Path per plan cell, front first; an empty plan gives an empty Paths element.
std::string RobotPath(const SimRobot& robot)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc, "Message");
    Add(m, "Type", "ROBOT_PATH");
    Add(m, "MapCode", robot.strMapCode);
    Add(m, "RobotId", robot.iId);
    pugi::xml_node paths = m.append_child("Paths");
    for (const SimCell& c : robot.plan) {
        pugi::xml_node p = paths.append_child("Path");
        p.append_attribute("x") = c.x;
        p.append_attribute("y") = c.y;
    }
    return Text(doc);
}

std::string ChargeInfo(const SimMap& map, const std::vector<SimRobot>& robots)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc, "Message");
    Add(m, "Type", "CHARGE_INFO");
    Add(m, "MapCode", map.strCode);
    pugi::xml_node charges = m.append_child("Charges");
    int index = 0;
    // Uuids count from 1 per map in vecChargers order. Amp is 20 only when RobotAtPile finds a
    // robot of this map on the pile.
    for (const SimCell& pile : map.vecChargers) {
        const int robotAt = RobotAtPile(map, pile, robots);
        pugi::xml_node c = charges.append_child("Charge");
        c.append_attribute("Exclude") = 0;
        c.append_attribute("X") = pile.x;
        c.append_attribute("Y") = pile.y;
        c.append_attribute("Robot") = robotAt;
        c.append_attribute("Vol") = "48.0";
        c.append_attribute("Amp") = robotAt ? "20.0" : "0.0";
        c.append_attribute("Status") = 1;
        c.append_attribute("Uuid") = (map.strCode + "-pile-" + std::to_string(++index)).c_str();
        c.append_attribute("Full") = "0";
    }
    return Text(doc);
}

// The task is passed separately from the robot, so either robot.task or robot.endedTask can be
// reported. TaskType is MOVE_POD whenever the task names a pod.
std::string TaskInfo(const SimRobot& robot, const SimRobotTask& task)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc, "Message");
    Add(m, "Type", "TASK_INFO_REQ");
    Add(m, "MapCode", robot.strMapCode);
    pugi::xml_node t = m.append_child("Task");
    Add(t, "Id", task.strId);
    Add(t, "TaskType", task.strPod.empty() ? "MOVE_ROBOT" : "MOVE_POD");
    Add(t, "RobotId", robot.iId);
    pugi::xml_node sub = t.append_child("SubTask");
    Add(sub, "SubTaskId", task.iSubTaskId);
    pugi::xml_node target = sub.append_child("Target");
    target.append_attribute("x") = task.target.x;
    target.append_attribute("y") = task.target.y;
    Add(sub, "ActionType", task.iAction);
    pugi::xml_node pod = t.append_child("Pod");
    Add(pod, "Id", task.strPod.empty() ? std::string("0") : task.strPod);
    Add(pod, "Direction", 0);
    Add(t, "Status", task.bActive ? 0 : 1);   // 1: ended
    return Text(doc);
}

// Blocks holds at most one cell, the plan's front, and stays empty when the plan is empty.
std::string BlockCell(const SimRobot& robot)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc, "Message");
    Add(m, "Type", "BLOCK_CELL");
    Add(m, "MapCode", robot.strMapCode);
    Add(m, "RobotId", robot.iId);
    pugi::xml_node blocks = m.append_child("Blocks");
    if (!robot.plan.empty()) {
        pugi::xml_node b = blocks.append_child("Block");
        b.append_attribute("x") = robot.plan.front().x;
        b.append_attribute("y") = robot.plan.front().y;
    }
    return Text(doc);
}

std::string AlarmMessage(int robotId, int subType, int status, long long sequence, int level,
                         const std::string& raisedAt, const std::string& endedAt)
{
    pugi::xml_document doc;
    pugi::xml_node a = Begin(doc, "AlarmMessage");
    Add(a, "AlarmModule", 1);
    Add(a, "MainType", 1);
    Add(a, "SubType", subType);
    Add(a, "AlarmSource", std::to_string(robotId));
    Add(a, "AlarmStatus", status);
    Add(a, "AlarmGuid", "SIM-ALARM-" + std::to_string(sequence));
    Add(a, "AlarmLevel", level);
    Add(a, "RobotProcess", 0);
    // Without times given, they count from a fixed start, so a run repeats exactly.
    const long long s = sequence * 10;
    char when[32];
    std::snprintf(when, sizeof when, "2024-01-01 %02lld:%02lld:%02lld", (s / 3600) % 24, (s / 60) % 60, s % 60);
    Add(a, "AlarmTime", raisedAt.empty() ? std::string(when) : raisedAt);
    // EndTime stays empty while the alarm is raised (status non-zero); an ended alarm uses
    // endedAt, or the counted time when endedAt is empty.
    Add(a, "EndTime", status ? std::string() : endedAt.empty() ? std::string(when) : endedAt);
    Add(a, "AlarmParam1", "");
    Add(a, "AlarmParam2", "");
    Add(a, "AlarmX", 0);
    Add(a, "AlarmY", 0);
    return Text(doc);
}

// Returns an empty string for text that is not XML or has no Type. Only a trailing "_REQ" is
// replaced, so "MOVE_ROBOT_REQ" becomes "MOVE_ROBOT_RSP" while "PING" becomes "PING_RSP". ReqCode
// is copied only when it is non-empty, and MapCode is echoed, empty when absent.
std::string Reply(const std::string& request)
{
    pugi::xml_document in;
    if (!in.load_buffer(request.data(), request.size()))
        return std::string();
    const pugi::xml_node req = in.child("Message");
    std::string type = req.child_value("Type");
    if (type.empty())
        return std::string();
    const std::string::size_type suffix = type.rfind("_REQ");
    if (suffix != std::string::npos && suffix + 4 == type.size())
        type.replace(suffix, 4, "_RSP");
    else
        type += "_RSP";
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc, "Message");
    const char* reqCode = req.attribute("ReqCode").value();
    if (*reqCode)
        m.append_attribute("ReqCode") = reqCode;
    Add(m, "Type", type);
    Add(m, "MapCode", req.child_value("MapCode"));
    Add(m, "Status", 1);
    return Text(doc);
}

// Only robots of this map count. When several stand on the same pile, the last one in the list
// wins.
int RobotAtPile(const SimMap& map, const SimCell& pile, const std::vector<SimRobot>& robots)
{
    int robotAt = 0;
    for (const SimRobot& r : robots)
        if (r.strMapCode == map.strCode && r.cell.x == pile.x && r.cell.y == pile.y)
            robotAt = r.iId;
    return robotAt;
}

} // namespace SimMessages
