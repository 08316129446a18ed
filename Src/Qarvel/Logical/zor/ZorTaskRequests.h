#pragma once
// The request forms that generations A and C share: commands wrapped in a Task element
// with its own Id, moves with a Target element, the Remove attribute of piles and robots.
// Each builder writes the body after the envelope's Type and MapCode.

#include "BasicParamManage/ClientPoint.h"

#include <string>
#include <vector>

namespace Qarvel {

class CZorObject;

namespace ZorTaskForm {

// Task { Id; Robot (Count = 1) { Id = robotId } }, or Robot (Count = -1) for all robots.
int SendRobotCommand(CZorObject& zor, const char* type, int robotId, bool allRobots);
// Task { Id; RobotId; Target (x, y, th) [; StopWork = 1] }; th only within -360..360.
std::string MoveDocument(const std::string& mapCode, int robotId, const _CLIENT_POINT& target, bool stopWork);
// One MOVE_ROBOT_REQ with robot -1 per target, at most as many as robots have reported;
// stops at the first refused one, whose line is "[function]SendControMsg: why" at ERROR.
int MoveAllRobot(CZorObject& zor, const std::vector<_CLIENT_POINT>& targets, const char* function);
// ChargePos (Count = 1) { Charge (Remove = flag) { x; y } }
std::string ChargeRemoveDocument(const std::string& mapCode, int flag, int x, int y);
// Task { Id; RobotId; Action }
int SendChargeTask(CZorObject& zor, const char* type, int robotId, int action);
// Robots (Count = 1) { Robot = robotId (Remove = flag) }
int SendRemoveRobot(CZorObject& zor, int robotId, int flag);
// [Method = method;] Path (Count = count) { Element (x, y) for cells [first, end) }; no
// Method element when method is below 0.
std::string BlockPathDocument(const std::string& mapCode, int method, int count, const std::vector<_CLIENT_POINT>& cells,
                              std::size_t first, std::size_t end);

} // namespace ZorTaskForm
} // namespace Qarvel
