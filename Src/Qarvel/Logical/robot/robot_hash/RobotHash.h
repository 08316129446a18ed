#pragma once
// The process-wide store of robot records, keyed by robot id. Records are reached only
// through visitors that run under the robot's stripe: callables taking a robot_unit& and
// returning int (see RobotVisitors.h). Visitors must not call back into the store.

#include "robot/robot_hash/XovRobot.h"
#include "RobotStore/hash_table.h"

#include <memory>
#include <type_traits>

struct robot_unit : hash_entry
{
    int iRobotId = 0;
    std::shared_ptr<CXovRobot> robot;
};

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
    template <class Visitor>
    static int CallVisitor(hash_entry* entry, void* visitor)
    {
        return (*static_cast<Visitor*>(visitor))(*static_cast<robot_unit*>(entry));
    }
    template <class Visitor>
    static void* AsContext(Visitor& visitor)
    {
        return const_cast<void*>(static_cast<const void*>(&visitor));
    }
    bool VisitExisting(int id, hash_visit_fn call, void* visitor, int* result);

    hash_table m_table;
};

template <class Visitor>
int CRobotHash::do_something_to_one(int id, Visitor&& visitor)
{
    if (id < 1)
        return -1;
    using V = std::remove_reference_t<Visitor>;
    int result = -1;
    if (VisitExisting(id, &CallVisitor<V>, AsContext(visitor), &result))
        return result;
    auto robot = std::make_shared<CXovRobot>();
    robot->iRobotId = id;
    AddRobot(robot);
    // Another thread may have stored its own record first, or removed ours: the visit
    // uses whatever is stored now.
    result = -1;
    VisitExisting(id, &CallVisitor<V>, AsContext(visitor), &result);
    return result;
}

template <class Visitor>
int CRobotHash::do_something_if_exist(int id, Visitor&& visitor)
{
    using V = std::remove_reference_t<Visitor>;
    int result = -1;
    VisitExisting(id, &CallVisitor<V>, AsContext(visitor), &result);
    return result;
}

template <class Admit, class Visitor>
bool CRobotHash::do_something_if_admitted(int id, Admit&& admit, Visitor&& visitor)
{
    if (id < 1)
        return false;
    using V = std::remove_reference_t<Visitor>;
    int result = -1;
    if (VisitExisting(id, &CallVisitor<V>, AsContext(visitor), &result))
        return true;
    if (!admit())
        return false;
    auto robot = std::make_shared<CXovRobot>();
    robot->iRobotId = id;
    AddRobot(robot);
    return VisitExisting(id, &CallVisitor<V>, AsContext(visitor), &result);
}

template <class Visitor>
void CRobotHash::do_something_to_all(Visitor visitor)
{
    m_table.Walk(&CallVisitor<Visitor>, &visitor);
}
