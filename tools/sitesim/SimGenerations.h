#pragma once
// The robot control server's older dialects, for scenarios that name them
// ("zorGeneration"): generation A speaks generation B's XML less a few values, with
// Remove/Type on piles and Task-wrapped requests; generation C publishes binary records
// (little-endian, packed) and only its pile report as XML.

#include "SimFleet.h"

#include <string>
#include <vector>

namespace SimGenA {

std::string RobotStatus(const SimRobot& robot, const SimMap& map);
std::string ChargeInfo(const SimMap& map, const std::vector<SimRobot>& robots);

} // namespace SimGenA

namespace SimGenC {

// The message kind in the first four bytes of each record, by which a receiver tells them
// apart (the client's adapter does not read it).
enum RecordKind : int { KindStatus = 1, KindPath = 2, KindBlockCell = 3, KindValidRobots = 4, KindTask = 5 };

std::string StatusRecord(const SimRobot& robot, const SimMap& map);
std::string PathRecord(const SimRobot& robot);
std::string BlockCellRecord(const SimRobot& robot);
std::string ValidRobotsRecord(const SimMap& map, int robots);
// A robot-moving task record for a robot on its way to a target.
std::string MoveTaskRecord(const SimRobot& robot);
std::string ChargeInfo(const SimMap& map, const std::vector<SimRobot>& robots);

} // namespace SimGenC

namespace SimGenerations {

// The robot and target cell of a MOVE_ROBOT_REQ of generation A or C (Task/RobotId,
// Task/Target); false for any other document.
bool MoveTarget(const std::string& document, int& robotId, int& x, int& y);

} // namespace SimGenerations
