#pragma once
// The documents the simulator publishes, in the element order the client reads
// (generation B robot control server, alarm server).

#include "SimFleet.h"

#include <string>
#include <vector>

namespace SimMessages {

// Positions on the wire are map units: cell times the unit size (grid maps), the point's
// own coordinates (point maps).
std::string RobotStatus(const SimRobot& robot, const SimMap& map);
// The robot's position as the wire carries it.
void WirePosition(const SimRobot& robot, const SimMap& map, long long& x, long long& y);
// The robot standing on a charging pile of the map, 0 when none.
int RobotAtPile(const SimMap& map, const SimCell& pile, const std::vector<SimRobot>& robots);
std::string RobotPath(const SimRobot& robot);
std::string ChargeInfo(const SimMap& map, const std::vector<SimRobot>& robots);
// A task of the robot as TASK_INFO_REQ: its current action while active, status 1 once ended.
std::string TaskInfo(const SimRobot& robot, const SimRobotTask& task);
// The robot's next cell as its blocked cell.
std::string BlockCell(const SimRobot& robot);
// An alarm raised (status 1) or ended (status 0); times as "yyyy-MM-dd hh:mm:ss", or,
// when not given, counted from a fixed start by the sequence.
std::string AlarmMessage(int robotId, int subType, int status, long long sequence, int level = 2,
                         const std::string& raisedAt = std::string(), const std::string& endedAt = std::string());
// Reply to a request: the request's type with "_REQ" turned into "_RSP", its ReqCode,
// Status 1.
std::string Reply(const std::string& request);

} // namespace SimMessages
