// Generation A message parsers: the XML dialect without lift height, car, roller and bind
// values, with mapped action types, kept boxes and the Remove/Type pile attributes.
#include "zor/ZorA.h"

#include "zor/ZorXmlParsers.h"

namespace Qarvel {

namespace {

const CZorDialect kDialectA = {
    "CZorA",
    false,   // no LiftHeight, HasCar, RollerStatus, Bind
    true,    // no Box element: the robot keeps its boxes
    false,   // no GroupId
    &CZorA::ConvertActionType,
    "Remove",
    "Type",
};

} // namespace

int CZorA::ConvertActionType(int actionType)
{
    switch (actionType) {
    case 0: case 2:
        return 0;
    case 1:
        return 32;
    case 3: case 8: case 11:
        return 4;
    case 4: case 5:
        return 6;
    case 6:
        return 1;
    case 7:
        return 2;
    case 10:
        return 5;
    case 12:
        return 7;
    default:
        return actionType;
    }
}

void CZorA::ProcRobotStatus(const char* data, int length)
{
    ZorParse::RobotStatus(kDialectA, data, length);
}

void CZorA::ProcRobotStatusMsg(const CReceivedMsg& msg)
{
    ZorParse::RobotStatusMsg(kDialectA, msg);
}

void CZorA::ProcRobotPath(const char* data, int)
{
    ZorParse::RobotPath(kDialectA, data);
}

void CZorA::ProcRobotValidNum(const char* data, int)
{
    ZorParse::RobotValidNum(kDialectA, data);
}

void CZorA::ProcRobotOffLine(const char* data, int)
{
    ZorParse::RobotOffLine(kDialectA, data);
}

void CZorA::ProcZorTask(const char* data, int)
{
    ZorParse::ZorTask(kDialectA, data);
}

void CZorA::ProBlockCell(const char* data, int)
{
    ZorParse::BlockCell(kDialectA, data);
}

void CZorA::ProcChargeInfo(std::string data, ChargePileMap* piles)
{
    ZorParse::ChargeInfo(kDialectA, data, piles);
}

void CZorA::ProcSlamLaserInfo(const char* data, int)
{
    ZorParse::SlamLaserInfo(kDialectA, data);
}

} // namespace Qarvel
