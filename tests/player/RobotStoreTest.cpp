// The player's robot store: sizing along its own bucket table, visitors, refusals of bad
// ids, and many threads writing, reading, walking and deleting at once.

#include "PlayerTestSupport.h"
#include "LogCapture.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace std::placeholders;

namespace {

// Gives each test its own store, initialised freshly in SetUp.
class PlayerRobotStore : public ::testing::Test
{
protected:
    void SetUp() override { store.Init(); }

    // Builds a robot that carries only its id, for adding straight into the store.
    std::shared_ptr<CXovRobot> Robot(int id)
    {
        auto robot = std::make_shared<CXovRobot>();
        robot->m_iRobotId = id;
        return robot;
    }

    void Add(int id)
    {
        auto robot = Robot(id);
        // AddRobot returns 1 when it accepts a robot; an ASSERT failure here ends only this
        // helper, not the calling test.
        ASSERT_EQ(1, store.AddRobot(robot));
    }

    CRobotHash store;
};

} // namespace

TEST_F(PlayerRobotStore, GrowsAndShrinksAlongItsOwnSizesNeverBelowItsStart)
{
    EXPECT_EQ("all_robot_hash", store.Table().GetName());
    EXPECT_EQ(32, store.Table().GetStripeCount());
    // Starting sizes: 55 buckets, growing past 88 robots, and a shrink threshold of -1, so the
    // starting table never shrinks.
    EXPECT_EQ(55, store.Table().GetBucketCount());
    EXPECT_EQ(88, store.Table().GetGrowThreshold());
    EXPECT_EQ(-1, store.Table().GetShrinkThreshold());
    for (int id = 1; id <= 88; ++id)
        Add(id);
    EXPECT_EQ(55, store.Table().GetBucketCount());
    // The 89th robot passes the threshold: the table grows to 119 buckets, growing next past 190
    // and shrinking below 23.
    Add(89);
    EXPECT_EQ(119, store.Table().GetBucketCount());
    EXPECT_EQ(190, store.Table().GetGrowThreshold());
    EXPECT_EQ(23, store.Table().GetShrinkThreshold());
    // Deletes ids 89 down to 23, which is 67 robots and leaves 22; falling below 23 brings the
    // table back to 55 buckets.
    for (int id = 89; id > 22; --id)
        EXPECT_EQ(1, store.DelRobot(id));
    EXPECT_EQ(55, store.Table().GetBucketCount());
    // Deleting the last 22 keeps 55 buckets, because the starting size has no shrink threshold.
    for (int id = 22; id >= 1; --id)
        EXPECT_EQ(1, store.DelRobot(id));
    EXPECT_EQ(55, store.Table().GetBucketCount());
    EXPECT_EQ(0, store.Table().GetCount());
}

TEST_F(PlayerRobotStore, RobotsSharingABucketOrAStripeStayApart)
{
    // 7 and 62 share bucket 7 of 55; 7 and 39 share stripe 7.
    for (int id : {7, 62, 39}) {
        _ROBOT_DATA data;
        data.iRobotId = id;
        data.iXpos = id * 10;
        // do_something_to_one creates each absent robot and returns 0 after the visitor has run.
        EXPECT_EQ(0, store.do_something_to_one(id, std::bind(set_robot_data, _1, std::cref(data))));
    }
    // Deleting the robot that shares a bucket with 7 must leave 7's data and 39's data untouched.
    EXPECT_EQ(1, store.DelRobot(62));
    for (int id : {7, 39}) {
        _ROBOT_DATA out;
        EXPECT_EQ(0, store.do_something_if_exist(id, std::bind(get_robot_data, _1, std::ref(out))));
        EXPECT_EQ(id * 10, out.iXpos);
    }
    EXPECT_EQ(0, store.IsRobotExist(62));
}

TEST_F(PlayerRobotStore, AReadThroughToOneCreatesAnUnlistedRobot)
{
    int element = 0;
    // Visiting an absent id through do_something_to_one creates the robot; a fresh robot reports
    // map element -1.
    EXPECT_EQ(0, store.do_something_to_one(12, std::bind(get_map_ele_id, _1, std::ref(element))));
    EXPECT_EQ(-1, element);
    EXPECT_EQ(1, store.IsRobotExist(12));
    std::vector<int> ids;
    // The id walk skips robots whose status record was never set, so the created robot stays
    // invisible to it.
    store.do_something_to_all(std::bind(get_all_robot_id, _1, std::ref(ids)));
    EXPECT_TRUE(ids.empty()) << "its status record was never filled";
    int absent = 0;
    // do_something_if_exist returns -1 for an absent id and, unlike do_something_to_one, creates
    // nothing.
    EXPECT_EQ(-1, store.do_something_if_exist(13, std::bind(get_map_ele_id, _1, std::ref(absent))));
    EXPECT_EQ(0, store.IsRobotExist(13));
}

TEST_F(PlayerRobotStore, AStatusRecordKeepsTheRobotsMapElement)
{
    const int stored = 17;
    // Sets the element id to 17 before any status record exists.
    store.do_something_to_one(3, std::bind(set_map_ele_id, _1, std::cref(stored)));
    _ROBOT_DATA data;
    data.iRobotId = 3;
    data.iMapEleId = 5;
    data.iBattery = 42;
    // The record's iMapEleId of 5 is ignored, while the other fields such as battery are taken
    // over.
    store.do_something_to_one(3, std::bind(set_robot_data, _1, std::cref(data)));
    _ROBOT_DATA out;
    store.do_something_to_one(3, std::bind(get_robot_data, _1, std::ref(out)));
    EXPECT_EQ(17, out.iMapEleId);
    EXPECT_EQ(42, out.iBattery);
}

TEST_F(PlayerRobotStore, ASecondRobotOfAnIdLeavesTheFirst)
{
    auto first = Robot(4);
    first->m_pData->iBattery = 11;
    auto second = Robot(4);
    second->m_pData->iBattery = 22;
    EXPECT_EQ(1, store.AddRobot(first));
    // The second robot with the same id is accepted with 1 yet not stored: the first one's battery
    // of 11 remains and the count stays 1.
    EXPECT_EQ(1, store.AddRobot(second));
    _ROBOT_DATA out;
    store.do_something_if_exist(4, std::bind(get_robot_data, _1, std::ref(out)));
    EXPECT_EQ(11, out.iBattery);
    EXPECT_EQ(1, store.Table().GetCount());
}

TEST_F(PlayerRobotStore, IllegalIdsAreRefusedWithALogAndAbsentOnesSilently)
{
    LogCapture log;
    // Ids of 0 or below are refused with -1 and one log line each.
    EXPECT_EQ(-1, store.DelRobot(0));
    EXPECT_EQ(-1, store.DelRobot(-3));
    EXPECT_EQ(2, log.Count("del robot error : robot index illegal"));
    // A legal but absent id also returns -1, but adds no log line, so the total stays at 2.
    EXPECT_EQ(-1, store.DelRobot(12));
    EXPECT_EQ(2, static_cast<int>(log.Lines().size()));
    auto robot = Robot(0);
    EXPECT_EQ(-1, store.AddRobot(robot));
    EXPECT_TRUE(log.Contains("add robot error : robot index illegal"));
    int element = 0;
    EXPECT_EQ(-1, store.do_something_to_one(-1, std::bind(get_map_ele_id, _1, std::ref(element))));
    EXPECT_EQ(-1, store.do_something_to_delete(0));
    // Each visitor logs a refusal under its own method name.
    EXPECT_EQ(2, log.Count("[CRobotHash::do_something_to_one]robot index illegal")
                     + log.Count("[CRobotHash::do_something_to_delete]robot index illegal"));
    EXPECT_EQ(0, store.Table().GetCount());
}

TEST_F(PlayerRobotStore, DeletingTheSpareRobotSucceedsWhetherOrNotItIsThere)
{
    // do_something_to_delete returns 0 for this id whether the robot is absent or present, and
    // removes it when present.
    EXPECT_EQ(0, store.do_something_to_delete(999999));
    Add(999999);
    EXPECT_EQ(0, store.do_something_to_delete(999999));
    EXPECT_EQ(0, store.IsRobotExist(999999));
}

TEST_F(PlayerRobotStore, WalksCollectOnlyFilledRecords)
{
    _ROBOT_DATA data;
    data.iRobotId = 2;
    // Robot 2 gets only a status record and robot 5 only a task, so each walk must return exactly
    // one record.
    store.do_something_to_one(2, std::bind(set_robot_data, _1, std::cref(data)));
    _ROBOT_TASK task;
    task.iRobotId = 5;
    task.strTaskId = "T5";
    store.do_something_to_one(5, std::bind(set_robot_task, _1, std::cref(task)));
    std::vector<_ROBOT_DATA> records;
    std::vector<_ROBOT_TASK> tasks;
    store.do_something_to_all(std::bind(get_all_robot_data, _1, std::ref(records)));
    store.do_something_to_all(std::bind(get_all_robot_task, _1, std::ref(tasks)));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(2, records[0].iRobotId);
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ("T5", tasks[0].strTaskId);
}

// Writers, readers, walkers and deleters on many robots at once, while the table grows and
// shrinks under them: nothing waits forever and no robot is lost or doubled.
TEST(PlayerRobotStoreThreads, ConcurrentWritesReadsWalksAndDeletes)
{
    CRobotHash store;
    store.Init();
    constexpr int kRobots = 2000;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // Writer t owns the ids 1+t, 4+t, 7+t and so on. Each round writes all of them and then
    // deletes every second one, stepping by 6, so the next round has to recreate the deleted
    // robots.
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&store, t] {
            for (int round = 0; round < 3; ++round) {
                for (int id = 1 + t; id <= kRobots; id += 3) {
                    _ROBOT_DATA data;
                    data.iRobotId = id;
                    data.iXpos = round;
                    store.do_something_to_one(id, std::bind(set_robot_data, _1, std::cref(data)));
                }
                for (int id = 1 + t; id <= kRobots; id += 6)
                    store.DelRobot(id);
            }
        });
    }
    // Walker: a robot listed twice would show up as equal ids next to each other in one walk.
    threads.emplace_back([&store, &stop] {
        while (!stop.load()) {
            std::vector<int> ids;
            store.do_something_to_all(std::bind(get_all_robot_id, _1, std::ref(ids)));
            for (std::size_t i = 1; i < ids.size(); ++i)
                ASSERT_NE(ids[i - 1], ids[i]);
        }
    });
    // Reader: looks up every 17th id and ignores the result; it only adds contention.
    threads.emplace_back([&store, &stop] {
        while (!stop.load()) {
            for (int id = 1; id <= kRobots; id += 17) {
                _ROBOT_DATA out;
                store.do_something_if_exist(id, std::bind(get_robot_data, _1, std::ref(out)));
            }
        }
    });
    // Writers are joined first, and only then is stop set, so the walker and reader run for the
    // whole time the writers work.
    for (int t = 0; t < 3; ++t)
        threads[static_cast<std::size_t>(t)].join();
    stop.store(true);
    threads[3].join();
    threads[4].join();

    // The last round left every robot but each sixth (from each writer's start).
    std::vector<int> ids;
    store.do_something_to_all(std::bind(get_all_robot_id, _1, std::ref(ids)));
    int expected = 0;
    for (int t = 0; t < 3; ++t)
        for (int id = 1 + t; id <= kRobots; id += 3)
            expected += ((id - 1 - t) / 3) % 2 == 0 ? 0 : 1;
    EXPECT_EQ(expected, static_cast<int>(ids.size()));
    EXPECT_EQ(expected, store.Table().GetCount());
}
