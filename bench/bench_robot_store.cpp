// The robot store's hot paths: parser threads updating random robots, and a full walk as
// the element controller and recorder do it.

#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "ElementManage/MapInfoMgr.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Robots 1 to 5000 are merged at start, and the random ids below are drawn from the same range, so
// every lookup names a robot that was merged.
constexpr int kRobots = 5000;

// Built on the first call and shared by every benchmark and thread. A function-local static is
// initialised once even when eight threads call at the same moment. The store is never deleted, so
// it lives until the process exits.
CRobotHash& FilledStore()
{
    static CRobotHash* store = [] {
        // The current map code is set to M1, the same code every merged robot carries, before any
        // robot is merged.
        CMapInfoMgr::Instance().SetCurMapCode("M1");
        auto* s = new CRobotHash;
        s->Init();
        for (int id = 1; id <= kRobots; ++id) {
            _ROBOT_DATA data;
            data.iRobotId = id;
            data.strMapCode = "M1";
            data.iOnline = 1;
            s->do_something_to_one(id, MergeRobotData(data));
        }
        return s;
    }();
    return *store;
}

// A 32-bit xorshift step keeps its state per caller, so threads draw ids without sharing anything.
// A zero state would stay zero forever, so seeds must be nonzero.
std::uint32_t NextRandom(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// One status report per iteration, as the status parsers write it.
void BM_FindAndUpdate(benchmark::State& state)
{
    CRobotHash& store = FilledStore();
    std::uint32_t seed = 2463534242u + static_cast<std::uint32_t>(state.thread_index()) * 7919u;
    _ROBOT_DATA report;
    report.strMapCode = "M1";
    report.iOnline = 1;
    for (auto _ : state) {
        // Maps the draw onto 1..kRobots. For example, a draw of 12345 gives 12345 % 5000 = 2345,
        // which is id 2346.
        const int id = static_cast<int>(NextRandom(seed) % kRobots) + 1;
        report.iRobotId = id;
        // The position follows the id, so reports for different robots carry different values.
        report.iXpos = id;
        benchmark::DoNotOptimize(store.do_something_to_one(id, MergeRobotData(report)));
    }
    state.SetItemsProcessed(state.iterations());
}
// Uses real time rather than CPU time, so the eight-thread run counts time spent waiting on the
// other threads.
BENCHMARK(BM_FindAndUpdate)->Threads(1)->Threads(8)->UseRealTime();

// A small read under the stripe, as the map bar reads element handles.
void BM_FindAndRead(benchmark::State& state)
{
    CRobotHash& store = FilledStore();
    std::uint32_t seed = 88675123u + static_cast<std::uint32_t>(state.thread_index()) * 104729u;
    int eleId = 0;
    for (auto _ : state) {
        const int id = static_cast<int>(NextRandom(seed) % kRobots) + 1;
        benchmark::DoNotOptimize(store.do_something_to_one(id, ReadMapEleId(eleId)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindAndRead)->Threads(8)->UseRealTime();

void BM_WalkCount(benchmark::State& state)
{
    CRobotHash& store = FilledStore();
    for (auto _ : state) {
        int count = 0;
        store.do_something_to_all(CountByDeviceStatus(count, 0));
        benchmark::DoNotOptimize(count);
    }
    // Counted in robots visited, so the rate reads as robots walked per second.
    state.SetItemsProcessed(state.iterations() * kRobots);
}
BENCHMARK(BM_WalkCount)->Unit(benchmark::kMicrosecond);

void BM_WalkCollectRobotData(benchmark::State& state)
{
    CRobotHash& store = FilledStore();
    for (auto _ : state) {
        std::vector<_ROBOT_DATA> robots;
        // Reserved up front, so growth of the vector up to kRobots entries stays out of the timed
        // walk.
        robots.reserve(kRobots);
        store.do_something_to_all(CollectRobotData(robots));
        benchmark::DoNotOptimize(robots.data());
    }
    state.SetItemsProcessed(state.iterations() * kRobots);
}
BENCHMARK(BM_WalkCollectRobotData)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
