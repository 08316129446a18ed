// Robot queries: thin compositions of the robot store's visitors.
#include "ElementManage/ElementManage.h"

#include "robot/robot_hash/RobotVisitors.h"

namespace Qarvel {

namespace {

// Shorthand for the robot store singleton that every query here goes through.
CRobotHash& Store()
{
    return CRobotHash::Instance();
}

} // namespace

void CElementManage::GetRobotIdList(std::vector<int>& ids, int deviceState)
{
    // Each getter hands a visitor to the store. Any selection by deviceState is made inside
    // CollectRobotIds, not here.
    Store().do_something_to_all(CollectRobotIds(ids, deviceState));
}

void CElementManage::GetCurMapRobotIds(std::vector<int>& ids)
{
    // Same visitor as GetRobotIdList, with a deviceState of 0.
    Store().do_something_to_all(CollectRobotIds(ids, 0));
}

void CElementManage::GetRobotDataList(std::vector<_ROBOT_DATA>& out)
{
    Store().do_something_to_all(CollectRobotData(out));
}

void CElementManage::GetRobotDataListByStatus(std::vector<_ROBOT_DATA>& out, int deviceState)
{
    Store().do_something_to_all(CollectRobotDataByStatus(out, deviceState));
}

void CElementManage::GetRobotTaskList(std::vector<_ROBOT_TASK>& out)
{
    Store().do_something_to_all(CollectTask(out));
}

void CElementManage::GetPathList(std::vector<_ROBOT_PATH>& out)
{
    Store().do_something_to_all(CollectPath(out));
}

void CElementManage::GetBlockPathList(std::vector<_ROBOT_PATH>& out)
{
    Store().do_something_to_all(CollectBlockPath(out));
}

void CElementManage::GetRobotStatusCount(int& online, int& exclude, int& offline, int& abnormal, int& maintain)
{
    // Five separate passes over the store, one per device status, each writing its own argument.
    // The counts therefore come from five walks, not one snapshot.
    Store().do_something_to_all(CountByDeviceStatus(online, DeviceOnline));
    Store().do_something_to_all(CountByDeviceStatus(exclude, DeviceExclude));
    Store().do_something_to_all(CountByDeviceStatus(offline, DeviceOffline));
    Store().do_something_to_all(CountByDeviceStatus(abnormal, DeviceAbnormal));
    Store().do_something_to_all(CountByDeviceStatus(maintain, DeviceMaintain));
}

void CElementManage::GetRobotWorkStateCount(int& executing, int& waiting, int& charging)
{
    // Work states 2, 1 and 3 go to executing, waiting and charging respectively, one pass each.
    Store().do_something_to_all(CountByWorkState(executing, 2));
    Store().do_something_to_all(CountByWorkState(waiting, 1));
    Store().do_something_to_all(CountByWorkState(charging, 3));
}

int CElementManage::GetRobotCountAll()
{
    int count = 0;
    Store().do_something_to_all(CountReportedRobots(count));
    return count;
}

void CElementManage::GetRobotIdListAll(std::vector<int>& ids)
{
    Store().do_something_to_all(CollectReportedRobotIds(ids));
}

void CElementManage::GetAverageBattery(int& average)
{
    // The sum is a long long so many batteries cannot overflow it.
    long long sum = 0;
    int count = 0;
    Store().do_something_to_all(SumBattery(sum, count));
    // The division truncates, so 250 over 3 robots gives 83. With no robot counted, average is
    // left as the caller passed it.
    if (count > 0)
        average = static_cast<int>(sum / count);   // an average of ints fits an int
}

void CElementManage::GetRecordedTaskList(std::vector<_ROBOT_TASK>& out)
{
    Store().do_something_to_all(CollectRecordedTask(out));
}

void CElementManage::GetChangedPathList(std::vector<_ROBOT_PATH>& out)
{
    Store().do_something_to_all(CollectChangedPath(out));
}

void CElementManage::GetChangedBlockPathList(std::vector<_ROBOT_PATH>& out)
{
    Store().do_something_to_all(CollectChangedBlockPath(out));
}

int CElementManage::GetRobotData(_ROBOT_DATA& data, int robotId)
{
    return Store().do_something_to_one(robotId, ReadRobotData(data));
}

bool CElementManage::IsRobotExclude(int robotId)
{
    _ROBOT_DATA data;
    Store().do_something_to_one(robotId, ReadRobotDataWithAction(data));
    return data.iDeviceStatus == DeviceExclude;
}

int CElementManage::GetRobotBattery(int robotId)
{
    _ROBOT_DATA data;
    Store().do_something_to_one(robotId, ReadRobotDataWithAction(data));
    return data.iBattery;
}

void CElementManage::GetRobotBoxData(int robotId, _BOX_DATA& box)
{
    Store().do_something_to_one(robotId, ReadBox(box));
}

bool CElementManage::GetChangedBoxData(int robotId, _BOX_DATA& box)
{
    // True only when the store call returns exactly 1; any other result gives false.
    return Store().do_something_to_one(robotId, ReadChangedBox(box)) == 1;
}

int CElementManage::GetRobotMapEle(int robotId)
{
    // A lookup of an id the store does not hold (a search, a click) leaves no record behind.
    int elementId = -1;
    Store().do_something_if_exist(robotId, ReadMapEleId(elementId));
    return elementId;
}

int CElementManage::GetRobotTask(int robotId, _ROBOT_TASK& task)
{
    return Store().do_something_to_one(robotId, ReadTask(task));
}

std::string CElementManage::GetRobotTaskId(int robotId)
{
    _ROBOT_TASK task;
    // An empty id when GetRobotTask returns -1; otherwise the task's id, which may itself be
    // empty.
    return GetRobotTask(robotId, task) == -1 ? std::string() : task.strTaskId;
}

void CElementManage::SetRecordedRobotData(int robotId, const _ROBOT_DATA& data)
{
    Store().do_something_to_one(robotId, WriteRecData(data));
}

void CElementManage::SetRecordedTask(int robotId, const _ROBOT_TASK& task)
{
    Store().do_something_to_one(robotId, WriteRecTask(task));
}

void CElementManage::SetRecordedPath(int robotId, const _ROBOT_PATH& path)
{
    Store().do_something_to_one(robotId, WriteRecPath(path));
}

void CElementManage::SetRecordedBlockPath(int robotId, const _ROBOT_PATH& path)
{
    Store().do_something_to_one(robotId, WriteRecBlockPath(path));
}

void CElementManage::SetRecordedBoxData(int robotId, const _BOX_DATA& box)
{
    Store().do_something_to_one(robotId, WriteRecBox(box));
}

void CElementManage::SetRecordedText(int robotId, const std::string& text)
{
    Store().do_something_to_one(robotId, WriteRecText(text));
}

void CElementManage::ForgetRecordedCopies()
{
    Store().do_something_to_all(ForgetRecorded());
}

void CElementManage::GetRobotDataListAtPos(std::vector<_ROBOT_DATA>& out, int x, int y)
{
    // A snapshot of every task is taken first, then each matching robot is read in a separate
    // store call. Every task whose target or station equals (x, y) adds one entry, so a robot with
    // two such tasks appears twice. out is appended to, not cleared.
    std::vector<_ROBOT_TASK> tasks;
    Store().do_something_to_all(CollectTask(tasks));
    for (const _ROBOT_TASK& task : tasks) {
        const bool atTarget = task.iTarget_X == x && task.iTarget_Y == y;
        const bool atStation = task.iStation_X == x && task.iStation_Y == y;
        if (!atTarget && !atStation)
            continue;
        _ROBOT_DATA data;
        Store().do_something_to_one(task.iRobotId, ReadRobotDataWithAction(data));
        out.push_back(data);
    }
}

int CElementManage::FindRobotByPod(const std::string& text, int& robotId)
{
    // Refused because an empty text would match the first robot's pod id.
    if (text.empty())
        return -1;
    std::vector<_ROBOT_DATA> robots;
    // Only robots the status-0 query returns are searched, and the first whose pod id contains
    // text wins.
    GetRobotDataListByStatus(robots, 0);
    for (const _ROBOT_DATA& data : robots)
        if (data.strPodId.find(text) != std::string::npos) {
            robotId = data.iRobotId;
            return 0;
        }
    return -1;
}

} // namespace Qarvel
