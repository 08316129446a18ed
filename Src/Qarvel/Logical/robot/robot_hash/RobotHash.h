#pragma once
// The process-wide store of robot records, keyed by robot id (the shared store template).
// Records are reached only through visitors that run under the robot's stripe: callables
// taking a robot_unit& and returning int (see RobotVisitors.h). Visitors must not call back
// into the store.

#include "robot/robot_hash/XovRobot.h"

#include "RobotStore/RobotStore.h"

#include <memory>
#include <type_traits>

using robot_unit = CRobotUnit<CXovRobot>;

class CRobotHash
{
public:
    static CRobotHash& Instance();

    CRobotHash() = default;
    CRobotHash(const CRobotHash&) = delete;
    CRobotHash& operator=(const CRobotHash&) = delete;

    // Creates the table "all_robot_hash" (397 buckets); 0.
    int Init();

    // 1 when stored or already present (the stored record stays); -1 for an id below 0.
    int AddRobot(std::shared_ptr<CXovRobot>& robot);
    // 1 when removed; -1 for an id below 0 or an absent id.
    int DelRobot(int id);
    int IsRobotExist(int id);

    // Creates an empty record for an unknown id, then visits it. -1 for ids below 1.
    template <class Visitor>
    int do_something_to_one(int id, Visitor&& visitor);
    // The visitor's result, or -1 when the id has no record.
    template <class Visitor>
    int do_something_if_exist(int id, Visitor&& visitor);
    // Visits the record of id; an id without a record gets one only when admit() answers
    // true. False when the id has no record and none was made (the visitor did not run).
    template <class Admit, class Visitor>
    bool do_something_if_admitted(int id, Admit&& admit, Visitor&& visitor);
    // Visits every record, one stripe at a time.
    template <class Visitor>
    void do_something_to_all(Visitor visitor);

private:
    CRobotStore<CXovRobot> m_store;
};

template <class Visitor>
int CRobotHash::do_something_to_one(int id, Visitor&& visitor)
{
    if (id < 1)
        return -1;
    int result = -1;
    if (m_store.Visit(id, visitor, &result))
        return result;
    auto robot = std::make_shared<CXovRobot>();
    robot->iRobotId = id;
    AddRobot(robot);
    // Another thread may have stored its own record first, or removed ours: the visit
    // uses whatever is stored now.
    result = -1;
    m_store.Visit(id, visitor, &result);
    return result;
}

template <class Visitor>
int CRobotHash::do_something_if_exist(int id, Visitor&& visitor)
{
    int result = -1;
    m_store.Visit(id, visitor, &result);
    return result;
}

template <class Admit, class Visitor>
bool CRobotHash::do_something_if_admitted(int id, Admit&& admit, Visitor&& visitor)
{
    if (id < 1)
        return false;
    int result = -1;
    if (m_store.Visit(id, visitor, &result))
        return true;
    if (!admit())
        return false;
    auto robot = std::make_shared<CXovRobot>();
    robot->iRobotId = id;
    AddRobot(robot);
    return m_store.Visit(id, visitor, &result);
}

template <class Visitor>
void CRobotHash::do_something_to_all(Visitor visitor)
{
    m_store.Walk(visitor);
}
