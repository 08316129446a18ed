#pragma once
// The player's robot store: one robot per id in the shared store template with 32 lock
// stripes (the striped table's locking rules: a chain is guarded by the stripe of its
// bucket, resizes run in an exclusive section, no thread holds two stripes), set up with the
// player's stripe count and bucket sizes.
//
// Records are reached only through visitors, which run under the robot's stripe and copy
// records in or out. A visitor takes the robot_unit and returns int; the free functions
// below take the caller's record as a second argument and are bound to it, e.g.
//   CRobotHash::Instance().do_something_to_one(id, std::bind(get_robot_data, _1, std::ref(data)));
// Visitors must not call back into the store.

#include "Tovrel/Public/robot/robot_records.h"

#include "RobotStore/RobotStore.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

inline namespace TovrelRecords {

using robot_unit = CRobotUnit<CXovRobot>;

class CRobotHash
{
public:
    static constexpr int kStripeCount = 32;
    static constexpr int kSizeHint = 32;
    static const int kSizes[];   // bucket counts, ending with -1

    static CRobotHash& Instance();

    CRobotHash();
    CRobotHash(const CRobotHash&) = delete;
    CRobotHash& operator=(const CRobotHash&) = delete;

    // Creates the table "all_robot_hash" (55 buckets), dropping every robot it held; 0.
    int Init();

    // 1 after storing, also when the id was present (the stored robot stays); -1 for an id
    // of 0 or less.
    int AddRobot(std::shared_ptr<CXovRobot>& robot);
    // 1 when removed; -1 for an id of 0 or less (logged) or an absent id (silent).
    int DelRobot(int id);
    // 1 when the id has a robot, else 0.
    int IsRobotExist(int id);

    // Creates the robot when absent, then visits it; -1 for an id of 0 or less.
    template <class Visitor>
    int do_something_to_one(int id, Visitor&& visitor);
    // The visitor's result, or -1 when the id has no robot.
    template <class Visitor>
    int do_something_if_exist(int id, Visitor&& visitor);
    // Every robot, one stripe at a time.
    template <class Visitor>
    void do_something_to_all(Visitor visitor);
    // 0 after deleting the robot if present; -1 for an id of 0 or less.
    int do_something_to_delete(int id);

    const hash_table& Table() const { return m_store.Table(); }

private:
    static void LogIllegal(const char* function, const char* text);

    CRobotStore<CXovRobot> m_store;
};

template <class Visitor>
int CRobotHash::do_something_to_one(int id, Visitor&& visitor)
{
    if (id <= 0) {
        LogIllegal("CRobotHash::do_something_to_one", "robot index illegal");
        return -1;
    }
    int result = -1;
    if (m_store.Visit(id, visitor, &result))
        return result;
    auto robot = std::make_shared<CXovRobot>();
    robot->m_iRobotId = id;
    AddRobot(robot);
    // Another thread may have stored its own robot first, or removed ours: the visit uses
    // whatever is stored now.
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

template <class Visitor>
void CRobotHash::do_something_to_all(Visitor visitor)
{
    // Walk visitors return nothing (or a result nobody reads).
    auto each = [&visitor](robot_unit& unit) {
        visitor(unit);
        return 0;
    };
    m_store.Walk(each);
}

// Visitors for one robot (with do_something_to_one or do_something_if_exist); all give 0.
int get_robot_data(robot_unit& unit, _ROBOT_DATA& out);
int get_robot_path(robot_unit& unit, _ROBOT_PATH& out);
int get_robot_block_path(robot_unit& unit, _ROBOT_PATH& out);
int get_map_ele_id(robot_unit& unit, int& out);
// Keeps the robot's own map element handle.
int set_robot_data(robot_unit& unit, const _ROBOT_DATA& in);
int set_robot_path(robot_unit& unit, const _ROBOT_PATH& in);
int set_robot_block_path(robot_unit& unit, const _ROBOT_PATH& in);
int set_robot_task(robot_unit& unit, const _ROBOT_TASK& in);
int set_map_ele_id(robot_unit& unit, const int& in);

// Visitors for the walk: each appends what a robot with a filled record (id above 0) has.
void get_all_robot_data(robot_unit& unit, std::vector<_ROBOT_DATA>& out);
void get_all_robot_task(robot_unit& unit, std::vector<_ROBOT_TASK>& out);
void get_all_robot_id(robot_unit& unit, std::vector<int>& out);

// Writes a replayed record into the store. The status record creates its robot when the
// store has none; a task or path only goes to a robot that is there, so rows of robots the
// replay never gave a status record leave no empty robots behind.
class CRobotDataSetter
{
public:
    static CRobotDataSetter& Instance();

    int SetRobotData(const _ROBOT_DATA& data);
    int SetRobotTask(const _ROBOT_TASK& task);
    int SetRobotPath(const _ROBOT_PATH& path);
    int SetRobotBlockPath(const _ROBOT_PATH& path);
};

} // inline namespace TovrelRecords
