#pragma once
// The XML message parsers of the server generations that report in XML (A and B). The two
// dialects differ in a few elements and attributes only; a CZorDialect names them, and each
// adapter's parser slots call these with its own.

#include "zor/ZorObject.h"

#include <string>

namespace Qarvel {

struct CReceivedMsg;

struct CZorDialect
{
    // The adapter's class name, for the function names of its log lines ("CZorA").
    const char* adapter;
    // ROBOT_STATUS: LiftHeight (after Pos), HasCar (after Stay), RollerStatus (after
    // Version) and Pod/Bind (after Direction).
    bool robotExtras;
    // ROBOT_STATUS without a Box element: true keeps the robot's boxes, false stores an
    // empty box record.
    bool boxKeptWithoutElement;
    // TASK_INFO_REQ: Task/GroupId after Id.
    bool taskGroupId;
    // TASK_INFO_REQ: maps the server's ActionType to the client's action code; null keeps it.
    int (*actionType)(int serverAction);
    // CHARGE_INFO: the attribute whose value 0 means in service, and the attribute read into
    // the pile's second text.
    const char* chargeOutOfServiceAttr;
    const char* chargeTextAttr;
};

namespace ZorParse {

void RobotStatus(const CZorDialect& dialect, const char* data, int length);
void RobotStatusMsg(const CZorDialect& dialect, const CReceivedMsg& msg);
void RobotPath(const CZorDialect& dialect, const char* data);
void RobotValidNum(const CZorDialect& dialect, const char* data);
void RobotOffLine(const CZorDialect& dialect, const char* data);
void ZorTask(const CZorDialect& dialect, const char* data);
void BlockCell(const CZorDialect& dialect, const char* data);
void ChargeInfo(const CZorDialect& dialect, const std::string& data, CZorObject::ChargePileMap* piles);
void SlamLaserInfo(const CZorDialect& dialect, const char* data);

} // namespace ZorParse
} // namespace Qarvel
