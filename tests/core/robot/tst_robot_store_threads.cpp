// The store under parser, walker and map-bar threads at once. Run under ThreadSanitizer in CI.

#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "ElementManage/MapInfoMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(RobotStoreThreads, UpdatesWalksAndDeletesStayConsistent)
{
    // The store is shared by reference with all eight threads (five updaters, the walker, the map
    // bar and the map panel) and outlives them, because every thread is joined before the checks.
    CRobotHash store;
    store.Init();
    CMapInfoMgr::Instance().SetCurMapCode("M1");

    constexpr int kUpdaters = 5;
    constexpr int kRobots = 1500;   // crosses the grow threshold while others walk
    constexpr int kRounds = 4;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kUpdaters; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Updater t owns the ids t+1, t+1+5 and so on; with t = 2 that is 3, 8, 13, so
                // each robot has exactly one writer and a fixed final value.
                for (int id = 1 + t; id <= kRobots; id += kUpdaters) {
                    _ROBOT_DATA data;
                    data.iRobotId = id;
                    data.strMapCode = "M1";
                    // Both coordinates get id*10 + round, e.g. id 7 in round 3 gives 73; round
                    // stays below 10, so x / 10 gives back the id, which the walker checks.
                    data.iXpos = data.iYpos = id * 10 + round;
                    data.iOnline = 1;
                    store.do_something_to_one(id, MergeRobotData(data));
                }
                // All five updaters write the block pseudo-robot every round, so that one key is
                // contended while the map bar reads it.
                _ROBOT_PATH blocks;
                blocks.iRobotId = kMapBlockRobotId;
                blocks.iCount = round;
                store.do_something_to_one(kMapBlockRobotId, WriteBlockPath(blocks));
            }
        });
    }
    // A walker checks that every record it sees was written whole.
    threads.emplace_back([&] {
        while (!done.load()) {
            std::vector<_ROBOT_DATA> data;
            store.do_something_to_all(CollectRobotData(data));
            for (const _ROBOT_DATA& d : data) {
                if (d.iXpos != d.iYpos || d.iXpos / 10 != d.iRobotId)
                    ++torn;
            }
        }
    });
    // The map bar deletes robots above kRobots and re-reads the pseudo-robot.
    threads.emplace_back([&] {
        // Cycles through kRobots+1 to kRobots+700 and then wraps; done is checked only at the loop
        // top, so every WriteMapEleId is followed by its DelRobot, which the final existence check
        // relies on.
        int next = kRobots + 1;
        while (!done.load()) {
            _ROBOT_PATH blocks;
            store.do_something_to_one(kMapBlockRobotId, ReadBlockPath(blocks));
            store.do_something_to_one(next, WriteMapEleId(1));
            store.DelRobot(next);
            next = next >= kRobots + 700 ? kRobots + 1 : next + 1;
        }
    });
    // The map panel switches maps meanwhile.
    threads.emplace_back([&] {
        while (!done.load()) {
            CMapInfoMgr::Instance().SetCurMapCode("M1");
            CMapInfoMgr::Instance().SetCurMapCode("M1");
        }
    });

    // The first kUpdaters threads are the updaters; done is raised only after they finish, so the
    // readers overlap the whole update phase.
    for (int t = 0; t < kUpdaters; ++t)
        threads[t].join();
    done = true;
    for (std::size_t t = kUpdaters; t < threads.size(); ++t)
        threads[t].join();

    EXPECT_EQ(0, torn.load());
    int reported = 0;
    store.do_something_to_all(CountReportedRobots(reported));
    EXPECT_EQ(kRobots, reported);
    for (int id = 1; id <= kRobots; ++id) {
        _ROBOT_DATA data;
        store.do_something_if_exist(id, ReadRobotDataWithAction(data));
        // The last round is kRounds - 1, so robot 7 must hold 73.
        ASSERT_EQ(id * 10 + kRounds - 1, data.iXpos) << id;
    }
    for (int id = kRobots + 1; id <= kRobots + 700; ++id)
        EXPECT_EQ(0, store.IsRobotExist(id)) << id;
    // Resets the map code on the shared singleton so that later tests in the same process do not
    // start on M1.
    CMapInfoMgr::Instance().SetCurMapCode("");
}
