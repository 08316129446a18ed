#include "robot/robot_hash/RobotHash.h"

#include "base/Log.h"

namespace {

unsigned int RobotKey(const hash_entry* entry)
{
    return static_cast<unsigned int>(static_cast<const robot_unit*>(entry)->iRobotId);
}

int CompareRobotId(const hash_entry* probe, const hash_entry* stored)
{
    return static_cast<const robot_unit*>(probe)->iRobotId == static_cast<const robot_unit*>(stored)->iRobotId ? 0 : 1;
}

void KeepStoredRobot(const hash_entry*, hash_entry*) {}

hash_entry* CreateRobotUnit(const hash_entry* probe)
{
    const auto* source = static_cast<const robot_unit*>(probe);
    auto* unit = new robot_unit;
    unit->iRobotId = source->iRobotId;
    unit->robot = source->robot;
    return unit;
}

void FreeRobotUnit(hash_entry* entry)
{
    delete static_cast<robot_unit*>(entry);
}

} // namespace

CRobotHash& CRobotHash::Instance()
{
    static CRobotHash* store = new CRobotHash;   // lives for the whole run
    return *store;
}

int CRobotHash::Init()
{
    m_table.Create("all_robot_hash", &RobotKey, &CompareRobotId, &CompareRobotId, &KeepStoredRobot,
                   &CreateRobotUnit, &FreeRobotUnit, 350);
    return 0;
}

int CRobotHash::AddRobot(std::shared_ptr<CXovRobot>& robot)
{
    const int id = robot->iRobotId;
    if (id < 0) {
        QLOG_ERROR("Qarvel", "add robot error : robot index illegal %d", id);
        return -1;
    }
    robot_unit probe;
    probe.iRobotId = id;
    probe.robot = robot;
    m_table.Insert(&probe);
    return 1;
}

int CRobotHash::DelRobot(int id)
{
    if (id < 0) {
        QLOG_ERROR("Qarvel", "del robot error : robot index illegal");
        return -1;
    }
    robot_unit probe;
    probe.iRobotId = id;
    return m_table.Remove(&probe) ? 1 : -1;
}

int CRobotHash::IsRobotExist(int id)
{
    robot_unit probe;
    probe.iRobotId = id;
    return m_table.Find(&probe) ? 1 : 0;
}

bool CRobotHash::VisitExisting(int id, hash_visit_fn call, void* visitor, int* result)
{
    robot_unit probe;
    probe.iRobotId = id;
    return m_table.Visit(&probe, call, visitor, result);
}
