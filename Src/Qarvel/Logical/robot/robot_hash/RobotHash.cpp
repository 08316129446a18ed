/*
 * Wraps the process-wide robot store in a singleton and checks ids before each add or removal
 * reaches it; ids below 0 get -1 and an error line.
 */
#include "robot/robot_hash/RobotHash.h"

#include "base/Log.h"

CRobotHash& CRobotHash::Instance()
{
    static CRobotHash* store = new CRobotHash;   // lives for the whole run
    return *store;
}

int CRobotHash::Init()
{
    m_store.Create("all_robot_hash", 350);
    return 0;
}

int CRobotHash::AddRobot(std::shared_ptr<CXovRobot>& robot)
{
    const int id = robot->iRobotId;
    if (id < 0) {
        QLOG_ERROR("Qarvel", "add robot error : robot index illegal %d", id);
        return -1;
    }
    m_store.Insert(id, robot);
    return 1;
}

int CRobotHash::DelRobot(int id)
{
    if (id < 0) {
        QLOG_ERROR("Qarvel", "del robot error : robot index illegal");
        return -1;
    }
    // A Remove that finds nothing gives -1, the same code as a bad id.
    return m_store.Remove(id) ? 1 : -1;
}

int CRobotHash::IsRobotExist(int id)
{
    return m_store.Contains(id) ? 1 : 0;
}
