/*
 * Builds the messages of the two older dialects from simulated robots and maps, and reads their
 * move requests. Generation A documents are XML made with the SimXml helpers, shaped like the
 * SimMessages documents but with fewer elements. Generation C messages other than the pile report
 * are fixed-size byte records filled through Record, whose setters chain and write little-endian
 * integers and texts at fixed offsets into a zero-filled buffer. Positions come from
 * SimMessages::WirePosition, so every dialect reports robots in the same map units. MoveTarget
 * parses an incoming XML request and hands back its robot and target cell.
 */
#include "SimGenerations.h"

#include "SimMessages.h"
#include "SimXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

using SimXml::Add;
using SimXml::Begin;
using SimXml::Text;

// A packed little-endian record.
class Record
{
public:
    // The buffer starts zero-filled, so any byte no setter writes reads as 0, and so does the
    // unused tail of each text field.
    explicit Record(std::size_t size) : m_bytes(size, '\0') {}
    // Writes the low 32 bits of value at byte offset `at`, least significant byte first, so
    // 0x01020304 becomes 04 03 02 01. Negative values keep two's complement (-1 becomes ff ff ff
    // ff), and larger values wrap. Each setter returns *this so that writes chain.
    Record& I32(std::size_t at, long long value)
    {
        const auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xff);
        return *this;
    }
    // Writes the low 16 bits, low byte first; larger values wrap, so 70000 is stored as 4464.
    Record& I16(std::size_t at, int value)
    {
        const auto u = static_cast<std::uint16_t>(value);
        m_bytes[at] = static_cast<char>(u & 0xff);
        m_bytes[at + 1] = static_cast<char>(u >> 8);
        return *this;
    }
    // The value is cast to int8 first, so -1 is stored as the byte 0xff.
    Record& I8(std::size_t at, int value)
    {
        m_bytes[at] = static_cast<char>(static_cast<std::int8_t>(value));
        return *this;
    }
    // Cut to fieldSize - 1 bytes, so the field keeps its terminator.
    Record& Text(std::size_t at, const std::string& text, std::size_t fieldSize)
    {
        // No terminator is copied; the zero fill supplies it. With fieldSize 32, a 40-character
        // code copies 31 bytes and leaves byte 31 at zero. Callers keep at + fieldSize inside the
        // record.
        std::memcpy(&m_bytes[at], text.data(), std::min(text.size(), fieldSize - 1));
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The map code field takes bytes 4 to 35, so the robot id that follows lands at offset 36.
constexpr std::size_t kMapCodeSize = 32;

// The header holds the kind at 0, the map code at 4, the robot id at 36 and the point count at 40;
// bytes 44 to 47 stay zero and points start at 48. A pointSize of 6 writes int16 x and y and
// leaves the slot's last two bytes zero, and any other size writes int32 x and y. For example, 3
// cells of size 6 make a 66-byte record whose third point starts at offset 60.
std::string PointRecord(int kind, const SimRobot& robot, const std::vector<SimCell>& cells, std::size_t pointSize)
{
    Record r(48 + cells.size() * pointSize);
    r.I32(0, kind).Text(4, robot.strMapCode, kMapCodeSize).I32(36, robot.iId).I32(40, static_cast<long long>(cells.size()));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t at = 48 + i * pointSize;
        if (pointSize == 6)
            r.I16(at, cells[i].x).I16(at + 2, cells[i].y);
        else
            r.I32(at, cells[i].x).I32(at + 4, cells[i].y);
    }
    return r.Bytes();
}

} // namespace

namespace SimGenA {

// Unlike the generation B status, this one has no LiftHeight, HasCar, RollerStatus or Bind,
// ignores iStatus and the carried pod, and always reports pod "0".
std::string RobotStatus(const SimRobot& robot, const SimMap& map)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc);
    Add(m, "Type", "ROBOT_STATUS");
    Add(m, "MapCode", robot.strMapCode);
    pugi::xml_node r = m.append_child("Robot");
    Add(r, "Id", robot.iId);
    Add(r, "IP", "127.0.0.1");
    long long x = 0;
    long long y = 0;
    SimMessages::WirePosition(robot, map, x, y);
    pugi::xml_node pos = r.append_child("Pos");
    pos.append_attribute("x") = x;
    pos.append_attribute("y") = y;
    Add(r, "Direction", robot.iDirection);
    Add(r, "Weight", 0);
    Add(r, "Battery", robot.iBattery);
    Add(r, "Status", robot.plan.empty() ? 1 : 2);   // waiting, moving
    Add(r, "Stop", robot.bPaused ? 1 : 0);
    Add(r, "Stay", 0);
    Add(r, "Remove", 0);
    Add(r, "Change", 0);
    Add(r, "Version", "SIM-A-1.0");
    pugi::xml_node pod = m.append_child("Pod");
    Add(pod, "Id", "0");
    Add(pod, "Direction", 0);
    return Text(doc);
}

// Produces one Charge per pile in the map's order, with Remove and Type where generation B has
// Exclude and Full. Uuids count from 1 in that order, so the second pile of map "M1" gets
// "M1-pile-2". Amp is 20 only while a robot of this map stands on the pile.
std::string ChargeInfo(const SimMap& map, const std::vector<SimRobot>& robots)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc);
    Add(m, "Type", "CHARGE_INFO");
    Add(m, "MapCode", map.strCode);
    pugi::xml_node charges = m.append_child("Charges");
    int index = 0;
    for (const SimCell& pile : map.vecChargers) {
        const int robotAt = SimMessages::RobotAtPile(map, pile, robots);
        pugi::xml_node c = charges.append_child("Charge");
        c.append_attribute("Remove") = 0;
        c.append_attribute("X") = pile.x;
        c.append_attribute("Y") = pile.y;
        c.append_attribute("Robot") = robotAt;
        c.append_attribute("Vol") = "48.0";
        c.append_attribute("Amp") = robotAt ? "20.0" : "0.0";
        c.append_attribute("Status") = 1;
        c.append_attribute("Uuid") = (map.strCode + "-pile-" + std::to_string(++index)).c_str();
        c.append_attribute("Type") = "standard";
    }
    return Text(doc);
}

} // namespace SimGenA

namespace SimGenC {

// The record is 120 bytes: kind, map code, robot id, state bits at 40, position at 44 and 48,
// battery at 68, address at 76 to 83, direction as int16 at 104, and at byte 109 the value 1 when
// the plan is empty and 2 otherwise. Positions go through I32, so map units beyond the int32 range
// wrap.
std::string StatusRecord(const SimRobot& robot, const SimMap& map)
{
    long long x = 0;
    long long y = 0;
    SimMessages::WirePosition(robot, map, x, y);
    Record r(120);
    // State bits: 0x04 stopped.
    r.I32(0, KindStatus).Text(4, robot.strMapCode, kMapCodeSize).I32(36, robot.iId).I32(40, robot.bPaused ? 0x04 : 0);
    r.I32(44, x).I32(48, y).I32(64, 0).I32(68, robot.iBattery).I32(72, 2500);
    // The robot's address as a Windows socket address: family 2, port, 127.0.0.1.
    r.I16(76, 2).I16(78, 0x5000).I8(80, 127).I8(81, 0).I8(82, 0).I8(83, 1);
    r.I16(104, robot.iDirection).I16(106, 0).I8(109, robot.plan.empty() ? 1 : 2);
    return r.Bytes();
}

// Plan cells are written front first as 6-byte int16 points; an empty plan gives a 48-byte record
// with count 0.
std::string PathRecord(const SimRobot& robot)
{
    return PointRecord(KindPath, robot, std::vector<SimCell>(robot.plan.begin(), robot.plan.end()), 6);
}

// Holds at most one point, the plan's front, in an 8-byte int32 slot; an empty plan gives count 0.
std::string BlockCellRecord(const SimRobot& robot)
{
    std::vector<SimCell> cells;
    if (!robot.plan.empty())
        cells.push_back(robot.plan.front());
    return PointRecord(KindBlockCell, robot, cells, 8);
}

// A 44-byte record: kind, map code, and the robot count at 36.
std::string ValidRobotsRecord(const SimMap& map, int robots)
{
    Record r(44);
    r.I32(0, KindValidRobots).Text(4, map.strCode, kMapCodeSize).I32(36, robots);
    return r.Bytes();
}

// A 12-byte header (kind, the body length 124, a constant) is followed by a 124-byte body. The
// body holds the map code at 4, the task id "SIM-MOVE-<id>" in a 64-byte field at 36, a constant
// at 100, the target x and y at 104 and 108, and the robot id at 112. The body's first four bytes
// and its bytes from 116 on stay zero.
std::string MoveTaskRecord(const SimRobot& robot)
{
    Record r(12 + 124);
    r.I32(0, KindTask).I32(4, 124).I32(8, 3);
    const std::size_t body = 12;
    r.Text(body + 4, robot.strMapCode, kMapCodeSize).Text(body + 36, "SIM-MOVE-" + std::to_string(robot.iId), 64);
    r.I32(body + 100, 2).I32(body + 104, robot.target.x).I32(body + 108, robot.target.y).I32(body + 112, robot.iId);
    return r.Bytes();
}

// Gives only the status and position of each pile; robots are not consulted, so no occupant is
// reported.
std::string ChargeInfo(const SimMap& map, const std::vector<SimRobot>&)
{
    pugi::xml_document doc;
    pugi::xml_node m = Begin(doc);
    Add(m, "Type", "CHARGE_INFO");
    Add(m, "MapCode", map.strCode);
    pugi::xml_node charges = m.append_child("Charges");
    for (const SimCell& pile : map.vecChargers) {
        pugi::xml_node c = charges.append_child("Charge");
        c.append_attribute("Status") = 1;   // leisure, in service
        c.append_attribute("PosX") = pile.x;
        c.append_attribute("PosY") = pile.y;
    }
    return Text(doc);
}

} // namespace SimGenC

namespace SimGenerations {

// Fails on text that is not XML, on a Type other than MOVE_ROBOT_REQ, or when there is no
// Task/Target, and then leaves the outputs untouched. On success a missing or non-numeric RobotId
// becomes 0 through atoi, and missing x or y attributes become 0.
bool MoveTarget(const std::string& document, int& robotId, int& x, int& y)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(document.data(), document.size()))
        return false;
    const pugi::xml_node m = doc.child("Message");
    // child_value gives "" for a missing node, so a document with no Message or no Type fails this
    // comparison.
    if (std::string(m.child_value("Type")) != "MOVE_ROBOT_REQ")
        return false;
    const pugi::xml_node task = m.child("Task");
    const pugi::xml_node target = task.child("Target");
    if (!target)
        return false;
    robotId = std::atoi(task.child_value("RobotId"));
    x = target.attribute("x").as_int();
    y = target.attribute("y").as_int();
    return true;
}

} // namespace SimGenerations
