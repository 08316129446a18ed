// Generation B message parsers: the XML dialect with lift height, car, roller and bind
// values, unmapped action types and the Exclude/Full pile attributes.
#include "zor/ZorB.h"

#include "zor/ZorXmlParsers.h"

namespace Qarvel {

namespace {

const CZorDialect kDialectB = {
    "CZorB",
    true,    // LiftHeight, HasCar, RollerStatus, Bind
    false,   // no Box element: the boxes are emptied
    true,    // GroupId
    nullptr, // action types as sent
    "Exclude",
    "Full",
};

} // namespace

void CZorB::ProcRobotStatus(const char* data, int length)
{
    ZorParse::RobotStatus(kDialectB, data, length);
}

void CZorB::ProcRobotStatusMsg(const CReceivedMsg& msg)
{
    ZorParse::RobotStatusMsg(kDialectB, msg);
}

void CZorB::ProcRobotPath(const char* data, int)
{
    ZorParse::RobotPath(kDialectB, data);
}

void CZorB::ProcRobotValidNum(const char* data, int)
{
    ZorParse::RobotValidNum(kDialectB, data);
}

void CZorB::ProcRobotOffLine(const char* data, int)
{
    ZorParse::RobotOffLine(kDialectB, data);
}

void CZorB::ProcZorTask(const char* data, int)
{
    ZorParse::ZorTask(kDialectB, data);
}

void CZorB::ProBlockCell(const char* data, int)
{
    ZorParse::BlockCell(kDialectB, data);
}

void CZorB::ProcChargeInfo(std::string data, ChargePileMap* piles)
{
    ZorParse::ChargeInfo(kDialectB, data, piles);
}

void CZorB::ProcSlamLaserInfo(const char* data, int)
{
    ZorParse::SlamLaserInfo(kDialectB, data);
}

} // namespace Qarvel
