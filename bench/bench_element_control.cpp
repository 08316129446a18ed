// One list tick of the element controller as the windows see it: the robot list of 5,000
// robots, the charging piles and the 2,000 platform task rows (with the robots' task labels)
// built on the GUI thread. Aim: at most 5 ms a tick, so the GUI keeps 60 frames a second.
// Baseline: the same data copied out of the store and the task table without conversion.

#include "ElementControl.h"
#include "TaskControl/TaskControl.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "task/TaskMgr.h"
#include "webservice/WsMapRecords.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRobots = 5000;
constexpr int kTasks = 2000;
constexpr int kPiles = 40;
const char kMap[] = "BM1";

// Best per-iteration milliseconds of the controllers' tick and of the raw copies, kept across
// repetitions and printed together in main.
double g_tickMs = 0;
double g_rawMs = 0;

// Statuses a grid map's table knows and the task manager keeps.
const int kStatuses[] = {0, 1, 2, 4, 8, 16};

// The subtask id "S" + n is the key FillSite links to robot n; for n = 7 the task is T7 on pod P7,
// subtask type 0, status kStatuses[1] = 1, stopping at x 7.
std::string TpsTask(int n)
{
    const std::string id = "S" + std::to_string(n);
    return "<Message><Type>TASK_INFO_PUB</Type><MapCode>BM1</MapCode><Task><TaskIndex>T" + std::to_string(n) +
           "</TaskIndex><StationIndex>WB1</StationIndex><PodIndex>P" + std::to_string(n % 900) +
           "</PodIndex><PodWeight>12</PodWeight><TaskStatus>7</TaskStatus><SubTask><SubTaskId>" + id +
           "</SubTaskId><CancelId></CancelId><SubTaskType>" + std::to_string(n % 7) + "</SubTaskType><SubTaskStatus>" +
           std::to_string(kStatuses[n % 6]) + "</SubTaskStatus><Pos><StartPos x=\"1\" y=\"2\" dir=\"0\"/><StopPos x=\"" +
           std::to_string(n % 50) + "\" y=\"4\" dir=\"0\"/></Pos></SubTask></Task></Message>";
}

void FillSite()
{
    // Every benchmark calls this, but the singletons keep what it stores for the whole process, so
    // it fills them once.
    static bool filled = false;
    if (filled)
        return;
    filled = true;

    WsMapInfo map;
    map.strMapCode = kMap;
    map.strMapName = "Bench";
    map.iColumns = 100;
    map.iRows = 100;
    map.iCellCount = 10000;
    // Static so the pointers kept in `map` stay valid after this returns; the same values serve as
    // cells and directions.
    static const std::vector<std::int32_t> cells(10000, 1111);
    map.pCellValues = cells.data();
    map.pCellDirections = cells.data();
    map.iUnitWidth = 1000;
    map.iUnitHeight = 1000;
    CMapInfoMgr::Instance().AddMaps({map});
    CMapInfoMgr::Instance().SetCurMapCode(kMap);
    CLoginManage::Instance().SetPlatformType(1);

    // The store is initialised before any robot is merged into it.
    CRobotHash::Instance().Init();
    std::map<int, _ROBOT_INFO_DEF> attrs;
    for (int id = 1; id <= kRobots; ++id) {
        _ROBOT_DATA data;
        data.iRobotId = id;
        data.strMapCode = kMap;
        data.iOnline = 1;
        // Device status cycles through 1 to 5.
        data.iDeviceStatus = 1 + id % 5;
        data.iStatus = id % 120;              // some codes have no text: the fallback is built
        data.iFaultModule = (id % 3) * 6;
        data.iBattery = id % 100;
        // Robot 300 gets the address 10.0.1.44.
        data.strIp = "10.0." + std::to_string(id / 256) + "." + std::to_string(id % 256);
        data.strVersion = "V3.2.1";
        data.strPodId = "P" + std::to_string(id);
        data.iXpos = id % 100;
        data.iYpos = id / 100;
        CRobotHash::Instance().do_something_to_one(id, MergeRobotData(data));
        _ROBOT_INFO_DEF& attr = attrs[id];
        attr.iRobotId = id;
        attr.strMapCode = kMap;
        attr.strName = "AGV-" + std::to_string(id);
    }
    Qarvel::CElementManage& elements = Qarvel::CElementManage::Instance();
    // The robots' names and map codes are set once, after all robot data is in the store.
    elements.SetAllRobots(attrs);
    for (int n = 0; n < kPiles; ++n) {
        ChargingPileElement pile;
        pile.strMapCode = kMap;
        pile.strName = ChargePileKey(kMap, n, 0);
        pile.iXpos = n;
        pile.iState = 1 + n % 3;
        // Odd piles hold robot n + 1 (pile 3 holds robot 4); even piles hold none.
        pile.iRobotId = n % 2 ? n + 1 : -1;
        elements.UpdateChargePile(pile);
    }
    Qarvel::CTaskMgr& tasks = Qarvel::CTaskMgr::Instance();
    for (int n = 1; n <= kTasks; ++n) {
        tasks.ProcTpsTask(TpsTask(n));
        // Each task's subtask is tied to robot n, which gives robots 1 to 2,000 a task label.
        elements.SetTaskRobot("S" + std::to_string(n), n);
    }
}

// The controllers, made on first use as the program makes them.
void BM_ElementControlListTick(benchmark::State& state)
{
    FillSite();
    CElementControl& control = CElementControl::Instance();
    CTaskControl& taskControl = CTaskControl::Instance();
    std::vector<RobotInfo> robots;
    std::vector<ChargingPileInfo> piles;
    std::vector<TaskInfo> rows;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        control.GetRobotInfoList(robots, 0);
        control.GetChargingPileList(piles, 0);
        // Reset each iteration so one call's result does not carry into the next.
        bool longPod = false;
        taskControl.GetTaskInfoList(rows, 0, longPod);
        // Only the three list calls are timed.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        benchmark::DoNotOptimize(robots.data());
    }
    // Checks the lists of the last iteration only.
    if (robots.size() != static_cast<size_t>(kRobots) || rows.size() != static_cast<size_t>(kTasks))
        state.SkipWithError("the lists are not complete");
    const double ms = total * 1000.0 / static_cast<double>(state.iterations());
    // The first run's figure is taken as it stands; later ones only lower it (4.2 then 3.9 keeps
    // 3.9).
    g_tickMs = g_tickMs > 0 ? std::min(g_tickMs, ms) : ms;   // best of the repetitions
    state.counters["robots"] = static_cast<double>(robots.size());
    state.counters["tasks"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_ElementControlListTick)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RobotInfoList(benchmark::State& state)
{
    FillSite();
    CElementControl& control = CElementControl::Instance();
    std::vector<RobotInfo> robots;
    for (auto _ : state) {
        control.GetRobotInfoList(robots, 0);
        benchmark::DoNotOptimize(robots.data());
    }
    // Each iteration counts as 5,000 robots.
    state.SetItemsProcessed(state.iterations() * kRobots);
}
BENCHMARK(BM_RobotInfoList)->Unit(benchmark::kMillisecond);

void BM_TaskInfoList(benchmark::State& state)
{
    FillSite();
    CTaskControl& control = CTaskControl::Instance();
    std::vector<TaskInfo> rows;
    for (auto _ : state) {
        bool longPod = false;
        control.GetTaskInfoList(rows, 0, longPod);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TaskInfoList)->Unit(benchmark::kMillisecond);

// The same records copied out of the store and the task table, unconverted.
void BM_RawStoreAndTaskCopy(benchmark::State& state)
{
    FillSite();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<_ROBOT_DATA> robots;
        robots.reserve(kRobots);
        // Copies the raw robot records of every status, without conversion to rows.
        CRobotHash::Instance().do_something_to_all(CollectRobotDataByStatus(robots, 0));
        Qarvel::CElementManage::ChargePileMap piles;
        Qarvel::CElementManage::Instance().GetChargePiles(piles, kMap, 0);
        Qarvel::CTaskMgr::TaskTable tasks;
        // Status filter 0, as the controllers' calls use.
        Qarvel::CTaskMgr::Instance().GetTaskMap(tasks, 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        benchmark::DoNotOptimize(robots.data());
        benchmark::DoNotOptimize(tasks.size());
    }
    const double ms = total * 1000.0 / static_cast<double>(state.iterations());
    g_rawMs = g_rawMs > 0 ? std::min(g_rawMs, ms) : ms;
}
BENCHMARK(BM_RawStoreAndTaskCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);   // the controllers arm Qt timers
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Prints only when both were measured, since a filter may leave either one out; a 4.0 ms tick
    // against 0.8 ms of copies shows a ratio of 5.0.
    if (g_tickMs > 0 && g_rawMs > 0)
        std::printf("list tick (best run): controllers %.2f ms, raw copies %.2f ms, ratio %.1f (aim: tick <= 5 ms)\n", g_tickMs,
                    g_rawMs, g_tickMs / g_rawMs);
    benchmark::Shutdown();
    return 0;
}
