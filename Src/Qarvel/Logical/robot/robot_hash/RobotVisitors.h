#pragma once
// The named visitors of the robot store. Each is a function object bound to its outputs
// or inputs by reference; the store calls it under the robot's stripe:
//     _BOX_DATA box;
//     CRobotHash::Instance().do_something_to_one(id, ReadBox(box));
//     CRobotHash::Instance().do_something_to_all(CollectPath(paths));
// Walk visitors take the current map code once, when they are built, so one walk sees one
// map. Outputs are appended to and added to; nothing is cleared.

#include "robot/robot_hash/RobotHash.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// iAction := the task's action; a waiting robot with an action counts as executing.
void RefreshRobotAction(CXovRobot& robot);
// Box counts differ, or a text at an index below iCount differs (a missing one is empty).
bool RobotBoxChanged(const _BOX_DATA& box, const _BOX_DATA& recorded);

// ---- walks -------------------------------------------------------------------------------

class CurrentMapVisitor
{
protected:
    CurrentMapVisitor();
    bool OnCurrentMap(const _ROBOT_DATA& data) const { return data.strMapCode == m_curMapCode; }
    // On the current map with a robot id: the robots that lists and counts show.
    bool Listed(const _ROBOT_DATA& data) const { return data.iRobotId > 0 && OnCurrentMap(data); }

    std::string m_curMapCode;
};

struct ClearPlatTaskText : CurrentMapVisitor
{
    int operator()(robot_unit& unit) const;
};

// Each robot's platform task label: the one given for it, else an empty one on the current
// map's robots. labels is ordered by robot id, one per robot; applied[i] is set once
// labels[i] found its robot.
struct SetPlatTaskTexts : CurrentMapVisitor
{
    using Labels = std::vector<std::pair<int, const std::string*>>;
    SetPlatTaskTexts(const Labels& labels, std::vector<char>& applied) : m_labels(labels), m_applied(applied) {}
    int operator()(robot_unit& unit) const;
    const Labels& m_labels;
    std::vector<char>& m_applied;
};

struct CollectChangedBlockPath : CurrentMapVisitor
{
    explicit CollectChangedBlockPath(std::vector<_ROBOT_PATH>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_PATH>& m_out;
};

struct CollectChangedPath : CurrentMapVisitor
{
    explicit CollectChangedPath(std::vector<_ROBOT_PATH>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_PATH>& m_out;
};

struct CollectBlockPath : CurrentMapVisitor
{
    explicit CollectBlockPath(std::vector<_ROBOT_PATH>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_PATH>& m_out;
};

struct CollectPath : CurrentMapVisitor
{
    explicit CollectPath(std::vector<_ROBOT_PATH>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_PATH>& m_out;
};

struct CollectRobotData : CurrentMapVisitor
{
    explicit CollectRobotData(std::vector<_ROBOT_DATA>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_DATA>& m_out;
};

struct CollectDeviceAlarm : CurrentMapVisitor
{
    explicit CollectDeviceAlarm(std::map<int, _ALARM_DATA>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::map<int, _ALARM_DATA>& m_out;
};

struct CollectServerAlarm : CurrentMapVisitor
{
    explicit CollectServerAlarm(std::map<int, _ALARM_DATA>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::map<int, _ALARM_DATA>& m_out;
};

// The sum is 64-bit: robots may report any int as their battery.
struct SumBattery : CurrentMapVisitor
{
    SumBattery(long long& sum, int& count) : m_sum(sum), m_count(count) {}
    int operator()(robot_unit& unit) const;
    long long& m_sum;
    int& m_count;
};

// state 0 counts every listed robot.
struct CountByDeviceStatus : CurrentMapVisitor
{
    CountByDeviceStatus(int& count, int state) : m_count(count), m_state(state) {}
    int operator()(robot_unit& unit) const;
    int& m_count;
    int m_state;
};

struct CountByWorkState : CurrentMapVisitor
{
    CountByWorkState(int& count, int state) : m_count(count), m_state(state) {}
    int operator()(robot_unit& unit) const;
    int& m_count;
    int m_state;
};

struct CollectRobotIds : CurrentMapVisitor
{
    CollectRobotIds(std::vector<int>& out, int state) : m_out(out), m_state(state) {}
    int operator()(robot_unit& unit) const;
    std::vector<int>& m_out;
    int m_state;
};

struct CollectRobotDataByStatus : CurrentMapVisitor
{
    CollectRobotDataByStatus(std::vector<_ROBOT_DATA>& out, int state) : m_out(out), m_state(state) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_DATA>& m_out;
    int m_state;
};

struct CollectTask : CurrentMapVisitor
{
    explicit CollectTask(std::vector<_ROBOT_TASK>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_TASK>& m_out;
};

// Robots whose recorded status is on the current map.
struct CollectRecordedTask : CurrentMapVisitor
{
    explicit CollectRecordedTask(std::vector<_ROBOT_TASK>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<_ROBOT_TASK>& m_out;
};

// Every map: robots the server reported (iOnline > 0).
struct CollectReportedRobotIds
{
    explicit CollectReportedRobotIds(std::vector<int>& out) : m_out(out) {}
    int operator()(robot_unit& unit) const;
    std::vector<int>& m_out;
};

struct CountReportedRobots
{
    explicit CountReportedRobots(int& count) : m_count(count) {}
    int operator()(robot_unit& unit) const;
    int& m_count;
};

// ---- single-robot readers (the output receives a copy) ------------------------------------

template <class Value>
struct RobotReadVisitor
{
    explicit RobotReadVisitor(Value& out) : m_out(out) {}
    Value& m_out;
};

// Refreshes the stored action first.
struct ReadRobotData : RobotReadVisitor<_ROBOT_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
// The copy carries the task's action; the stored record stays as it is.
struct ReadRobotDataWithAction : RobotReadVisitor<_ROBOT_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
// -1 when the task has ended (status 1 to 5), the copy is made either way.
struct ReadTask : RobotReadVisitor<_ROBOT_TASK> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadPath : RobotReadVisitor<_ROBOT_PATH> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadBlockPath : RobotReadVisitor<_ROBOT_PATH> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadTrpBlock : RobotReadVisitor<_TRP_BLOCK_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadLaser : RobotReadVisitor<_SLAM_LASER_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadBox : RobotReadVisitor<_BOX_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
// Copies only when the boxes differ from the recorded ones.
struct ReadChangedBox : RobotReadVisitor<_BOX_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadMapEleId : RobotReadVisitor<int> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadDeviceAlarm : RobotReadVisitor<_ALARM_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadServerAlarm : RobotReadVisitor<_ALARM_DATA> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };
struct ReadPlatTaskText : RobotReadVisitor<std::string> { using RobotReadVisitor::RobotReadVisitor; int operator()(robot_unit& unit) const; };

// ---- setters (the argument is the new value) -----------------------------------------------

template <class Value>
struct RobotWriteVisitor
{
    explicit RobotWriteVisitor(const Value& value) : m_value(value) {}
    const Value& m_value;
};

struct MergeRobotData : RobotWriteVisitor<_ROBOT_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct MergeTask : RobotWriteVisitor<_ROBOT_TASK> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
// Offline stays offline.
struct WriteDeviceStatus
{
    explicit WriteDeviceStatus(int status) : m_status(status) {}
    int operator()(robot_unit& unit) const;
    int m_status;
};
struct WriteMapEleId
{
    explicit WriteMapEleId(int id) : m_id(id) {}
    int operator()(robot_unit& unit) const;
    int m_id;
};
struct WritePath : RobotWriteVisitor<_ROBOT_PATH> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteBlockPath : RobotWriteVisitor<_ROBOT_PATH> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteTrpBlock : RobotWriteVisitor<_TRP_BLOCK_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteLaser : RobotWriteVisitor<_SLAM_LASER_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteBox : RobotWriteVisitor<_BOX_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteDeviceAlarm : RobotWriteVisitor<_ALARM_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteServerAlarm : RobotWriteVisitor<_ALARM_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteRecData : RobotWriteVisitor<_ROBOT_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteRecTask : RobotWriteVisitor<_ROBOT_TASK> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteRecPath : RobotWriteVisitor<_ROBOT_PATH> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteRecBlockPath : RobotWriteVisitor<_ROBOT_PATH> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteRecBox : RobotWriteVisitor<_BOX_DATA> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WriteRecText : RobotWriteVisitor<std::string> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
struct WritePlatTaskText : RobotWriteVisitor<std::string> { using RobotWriteVisitor::RobotWriteVisitor; int operator()(robot_unit& unit) const; };
// Lets the recorder's last-recorded copies go: they read as the record defaults again.
struct ForgetRecorded
{
    int operator()(robot_unit& unit) const;
};

