/*
 * Keeps the player's robots in a striped store keyed by id, and copies their records in and out
 * through visitor functions. CRobotHash builds the store on the first Instance call. AddRobot and
 * DelRobot refuse ids of 0 or less and log an error. Each free function is a visitor that copies
 * one record of the visited CXovRobot to or from the caller's value. CRobotDataSetter writes
 * replayed records: a status record goes through do_something_to_one, which creates its robot,
 * while task and path records go through do_something_if_exist and reach only robots already
 * stored.
 */
#include "Tovrel/Public/robot/robot_hash.h"

#include "base/Log.h"

namespace {

const char kLogger[] = "Tovrel";

} // namespace

inline namespace TovrelRecords {

// Every record is allocated here, so the visitors dereference m_pData, m_pPath, m_pBlockPath and
// m_pTask without a null check.
CXovRobot::CXovRobot()
    : m_pData(new _ROBOT_DATA), m_pPath(new _ROBOT_PATH), m_pBlockPath(new _ROBOT_PATH), m_pTask(new _ROBOT_TASK)
{
}

CXovRobot::~CXovRobot() = default;

const int CRobotHash::kSizes[] = {23, 55, 119, 215, 407, 791, 1207, 1591, 2423, 3223, 4823, 6423, 9623, 12823,
                                  19287, 25719, 51447, 102871, 205751, 411543, 823127, 1646231, 3292503, 6584983,
                                  13169975, 26339991, 52679991, -1};

// The lambda runs once, under the guarded initialisation of the function-local static, so Init has
// finished before any caller receives the store. The object is never deleted, so it is still there
// for code that runs during process exit.
CRobotHash& CRobotHash::Instance()
{
    static CRobotHash* store = [] {
        CRobotHash* created = new CRobotHash;   // lives until the process ends
        created->Init();
        return created;
    }();
    return *store;
}

CRobotHash::CRobotHash() : m_store(kStripeCount, kSizes) {}

int CRobotHash::Init()
{
    m_store.Create("all_robot_hash", kSizeHint);
    return 0;
}

void CRobotHash::LogIllegal(const char* function, const char* text)
{
    Base::CSingleton<Base::CLog>::Instance().Error(kLogger, __FILE__, function, __LINE__, "%s", text);
}

int CRobotHash::AddRobot(std::shared_ptr<CXovRobot>& robot)
{
    if (!robot || robot->m_iRobotId <= 0) {
        LogIllegal("CRobotHash::AddRobot", "add robot error : robot index illegal");
        return -1;
    }
    // The result is 1 whether the id was new or already stored.
    m_store.Insert(robot->m_iRobotId, robot);
    return 1;
}

int CRobotHash::DelRobot(int id)
{
    if (id <= 0) {
        LogIllegal("CRobotHash::DelRobot", "del robot error : robot index illegal");
        return -1;
    }
    // An absent id gives -1 without a log line, unlike an id that is not positive.
    return m_store.Remove(id) ? 1 : -1;
}

int CRobotHash::IsRobotExist(int id)
{
    return m_store.Contains(id) ? 1 : 0;
}

int CRobotHash::do_something_to_delete(int id)
{
    if (id <= 0) {
        LogIllegal("CRobotHash::do_something_to_delete", "robot index illegal");
        return -1;
    }
    // Presence is checked first, so an absent id ends with 0 rather than DelRobot's -1.
    if (IsRobotExist(id) == 1)
        DelRobot(id);
    return 0;
}

int get_robot_data(robot_unit& unit, _ROBOT_DATA& out)
{
    // The get visitors copy the whole record into the caller's value, so the caller keeps a
    // snapshot that later writes to the store do not change.
    out = *unit.robot->m_pData;
    return 0;
}

int get_robot_path(robot_unit& unit, _ROBOT_PATH& out)
{
    out = *unit.robot->m_pPath;
    return 0;
}

int get_robot_block_path(robot_unit& unit, _ROBOT_PATH& out)
{
    out = *unit.robot->m_pBlockPath;
    return 0;
}

int get_map_ele_id(robot_unit& unit, int& out)
{
    out = unit.robot->m_pData->iMapEleId;
    return 0;
}

int set_robot_data(robot_unit& unit, const _ROBOT_DATA& in)
{
    _ROBOT_DATA& stored = *unit.robot->m_pData;
    // iMapEleId is saved before the whole-record copy and written back after it. A replayed record
    // whose own iMapEleId is 0, against a stored 17, leaves the robot on element 17.
    const std::int32_t element = stored.iMapEleId;
    stored = in;
    stored.iMapEleId = element;
    return 0;
}

int set_robot_path(robot_unit& unit, const _ROBOT_PATH& in)
{
    *unit.robot->m_pPath = in;
    return 0;
}

int set_robot_block_path(robot_unit& unit, const _ROBOT_PATH& in)
{
    *unit.robot->m_pBlockPath = in;
    return 0;
}

int set_robot_task(robot_unit& unit, const _ROBOT_TASK& in)
{
    *unit.robot->m_pTask = in;
    return 0;
}

int set_map_ele_id(robot_unit& unit, const int& in)
{
    unit.robot->m_pData->iMapEleId = in;
    return 0;
}

void get_all_robot_data(robot_unit& unit, std::vector<_ROBOT_DATA>& out)
{
    // Robots are filtered by the id inside the record, not by m_iRobotId, so a robot whose record
    // never received a positive id adds nothing.
    if (unit.robot->m_pData->iRobotId > 0)
        out.push_back(*unit.robot->m_pData);
}

void get_all_robot_task(robot_unit& unit, std::vector<_ROBOT_TASK>& out)
{
    if (unit.robot->m_pTask->iRobotId > 0)
        out.push_back(*unit.robot->m_pTask);
}

void get_all_robot_id(robot_unit& unit, std::vector<int>& out)
{
    if (unit.robot->m_pData->iRobotId > 0)
        out.push_back(unit.robot->m_pData->iRobotId);
}

CRobotDataSetter& CRobotDataSetter::Instance()
{
    static CRobotDataSetter* setter = new CRobotDataSetter;   // lives until the process ends
    return *setter;
}

int CRobotDataSetter::SetRobotData(const _ROBOT_DATA& data)
{
    // Returns set_robot_data's 0, or -1 for an id that is not positive; a robot missing from the
    // store is created first.
    return CRobotHash::Instance().do_something_to_one(data.iRobotId, [&data](robot_unit& unit) {
        return set_robot_data(unit, data);
    });
}

int CRobotDataSetter::SetRobotTask(const _ROBOT_TASK& task)
{
    // Gives -1 when the store has no robot for the task's id; nothing is created.
    return CRobotHash::Instance().do_something_if_exist(task.iRobotId, [&task](robot_unit& unit) {
        return set_robot_task(unit, task);
    });
}

int CRobotDataSetter::SetRobotPath(const _ROBOT_PATH& path)
{
    return CRobotHash::Instance().do_something_if_exist(path.iRobotId, [&path](robot_unit& unit) {
        return set_robot_path(unit, path);
    });
}

int CRobotDataSetter::SetRobotBlockPath(const _ROBOT_PATH& path)
{
    return CRobotHash::Instance().do_something_if_exist(path.iRobotId, [&path](robot_unit& unit) {
        return set_robot_block_path(unit, path);
    });
}

} // inline namespace TovrelRecords
