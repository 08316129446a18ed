/*
 * Checks the robot store and its visitor functions, with a fresh store in each case and the
 * current map set to M1 around each one. A visitor is handed to do_something_to_one for a single
 * id or to do_something_to_all for every record, and its return value comes back to the caller.
 * The cases cover the default record made on first touch, refused ids, add and delete, and the
 * merge rules for status and task reports. They also cover reads that fill in the action, which
 * records walks skip, path and laser copies, and the recorded copies used to detect changes.
 */
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "ElementManage/MapInfoMgr.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class RobotStoreTest : public ::testing::Test
{
protected:
    // Walks skip robots that are not on this map code, as WalksSkipOtherMapsAndThePseudoRobot
    // shows; TearDown clears the code so no later test sees M1.
    void SetUp() override
    {
        store.Init();
        CMapInfoMgr::Instance().SetCurMapCode("M1");
    }
    void TearDown() override { CMapInfoMgr::Instance().SetCurMapCode(""); }

    // A robot the server reported on a map.
    void Report(int id, const std::string& mapCode, int deviceStatus = DeviceOnline)
    {
        _ROBOT_DATA data;
        data.iRobotId = id;
        data.strMapCode = mapCode;
        data.iDeviceStatus = deviceStatus;
        data.iOnline = 1;
        // Goes through MergeRobotData, so the merge rules tested below apply here too, and the
        // record is made if the id is new.
        store.do_something_to_one(id, MergeRobotData(data));
    }
    _ROBOT_DATA Data(int id)
    {
        _ROBOT_DATA data;
        // Reads through ReadRobotDataWithAction, so iAction in the copy comes from the task rather
        // than from the stored record.
        store.do_something_to_one(id, ReadRobotDataWithAction(data));
        return data;
    }

    CRobotHash store;
};

TEST_F(RobotStoreTest, ReadingUnknownRobotCreatesDefaultRecord)
{
    _BOX_DATA box;
    box.iCount = 9;
    // Touching an unknown id makes its record. ReadBox returns 0 and overwrites the caller's count
    // of 9 with the new record's empty box.
    EXPECT_EQ(0, store.do_something_to_one(5, ReadBox(box)));
    EXPECT_EQ(1, store.IsRobotExist(5));
    EXPECT_EQ(0, box.iCount);

    store.do_something_to_one(5, [](robot_unit& unit) {
        const CXovRobot& r = *unit.robot;
        EXPECT_EQ(5, r.iRobotId);
        // These are the defaults of a record made on first touch; its paths, boxes and laser all
        // start empty.
        EXPECT_EQ(1, r.stData.iDeviceStatus);
        EXPECT_EQ(1, r.stData.iWorkState);
        EXPECT_EQ(199, r.stData.iAction);
        EXPECT_EQ(-1, r.stData.iErrorCode);
        EXPECT_EQ(-1, r.stData.iMapEleId);
        EXPECT_EQ(0, r.stPath.Count() + r.stBlockPath.Count() + r.stBox.iCount + r.stLaser.Get().iPointNum);
        EXPECT_EQ(-1, r.stTrpBlock.iForm);
        EXPECT_EQ(-1, r.stDeviceAlarm.iRobotProcess);
        return 0;
    });
}

TEST_F(RobotStoreTest, IdsBelowOneAreRefused)
{
    _BOX_DATA box;
    // Ids of 0 or below get -1 from every entry point tried here and make no record. DelRobot also
    // returns -1 for an id that was never stored.
    EXPECT_EQ(-1, store.do_something_to_one(0, ReadBox(box)));
    EXPECT_EQ(-1, store.do_something_to_one(-2, ReadBox(box)));
    EXPECT_EQ(0, store.IsRobotExist(0));
    EXPECT_EQ(-1, store.DelRobot(-1));
    EXPECT_EQ(-1, store.DelRobot(77));   // absent
    auto robot = std::make_shared<CXovRobot>();
    robot->iRobotId = -3;
    EXPECT_EQ(-1, store.AddRobot(robot));
}

TEST_F(RobotStoreTest, AddOfKnownIdKeepsFirstRecord)
{
    auto first = std::make_shared<CXovRobot>();
    first->iRobotId = 8;
    first->stData.iBattery = 40;
    auto second = std::make_shared<CXovRobot>();
    second->iRobotId = 8;
    second->stData.iBattery = 90;
    // AddRobot returns 1 for both calls but keeps the first record, so the battery reads 40, not
    // 90.
    EXPECT_EQ(1, store.AddRobot(first));
    EXPECT_EQ(1, store.AddRobot(second));
    EXPECT_EQ(40, Data(8).iBattery);
    EXPECT_EQ(1, store.DelRobot(8));
    _BOX_DATA box;
    // After the delete, do_something_if_exist returns -1 instead of making a new record as
    // do_something_to_one would.
    EXPECT_EQ(-1, store.do_something_if_exist(8, ReadBox(box)));
}

struct StatusMergeCase
{
    int stored;
    int incoming;
    int expected;
};

TEST_F(RobotStoreTest, StatusMergeKeepsMaintainAndMapElement)
{
    const StatusMergeCase cases[] = {
        {DeviceMaintain, DeviceOnline, DeviceMaintain},
        {DeviceMaintain, DeviceAbnormal, DeviceMaintain},
        {DeviceMaintain, DeviceExclude, DeviceMaintain},
        {DeviceMaintain, DeviceOffline, DeviceOffline},
        {DeviceOnline, DeviceAbnormal, DeviceAbnormal},
        {DeviceOffline, DeviceOnline, DeviceOnline},
    };
    // Each case uses its own id from 101 upward, so no stored status carries into the next case.
    int id = 100;
    for (const StatusMergeCase& c : cases) {
        ++id;
        _ROBOT_DATA stored;
        stored.iDeviceStatus = c.stored;
        stored.strVersion = "v1";
        store.do_something_to_one(id, MergeRobotData(stored));
        // The map element id is written separately; the report below carries 7, but the merge
        // keeps 33.
        store.do_something_to_one(id, WriteMapEleId(33));

        _ROBOT_DATA report;
        report.iDeviceStatus = c.incoming;
        report.iMapEleId = 7;
        store.do_something_to_one(id, MergeRobotData(report));

        const _ROBOT_DATA data = Data(id);
        // A stored maintenance status survives online, abnormal and exclude reports but not an
        // offline one; in the other cases the report's status is taken.
        EXPECT_EQ(c.expected, data.iDeviceStatus) << c.stored << " <- " << c.incoming;
        EXPECT_EQ(33, data.iMapEleId);
        EXPECT_EQ("", data.strVersion);   // not carried: back to its default
    }
}

TEST_F(RobotStoreTest, DeviceStatusWriteLeavesOfflineRobot)
{
    Report(3, "M1", DeviceOffline);
    // A status write is ignored while the robot is offline, so robot 3 stays offline while robot 4
    // takes maintenance.
    store.do_something_to_one(3, WriteDeviceStatus(DeviceMaintain));
    EXPECT_EQ(DeviceOffline, Data(3).iDeviceStatus);
    Report(4, "M1", DeviceOnline);
    store.do_something_to_one(4, WriteDeviceStatus(DeviceMaintain));
    EXPECT_EQ(DeviceMaintain, Data(4).iDeviceStatus);
}

struct TaskMergeCase
{
    const char* storedTask;
    const char* incomingTask;
    int incomingStatus;
    bool replaced;
};

TEST_F(RobotStoreTest, TaskMergeDropsEndReportOfAnotherTask)
{
    // With T1 stored, a T2 report with status 1 or 5 is dropped, while status 0 or 6 replaces it.
    // A report of the same task replaces it, and so does a report onto an empty task.
    const TaskMergeCase cases[] = {
        {"T1", "T2", 1, false}, {"T1", "T2", 5, false}, {"T1", "T2", 0, true},
        {"T1", "T2", 6, true},  {"T1", "T1", 3, true},  {"", "T2", 4, true},
    };
    int id = 200;
    for (const TaskMergeCase& c : cases) {
        ++id;
        _ROBOT_TASK stored;
        stored.strTaskId = c.storedTask;
        store.do_something_to_one(id, MergeTask(stored));
        _ROBOT_TASK report;
        report.strTaskId = c.incomingTask;
        report.iTaskStatus = c.incomingStatus;
        store.do_something_to_one(id, MergeTask(report));

        _ROBOT_TASK task;
        store.do_something_to_one(id, ReadTask(task));
        EXPECT_EQ(c.replaced ? c.incomingTask : c.storedTask, task.strTaskId)
            << c.storedTask << " <- " << c.incomingTask << "/" << c.incomingStatus;
    }
}

TEST_F(RobotStoreTest, ReadTaskOfEndedTaskFailsButCopies)
{
    _ROBOT_TASK ended;
    ended.strTaskId = "T9";
    ended.iTaskStatus = 3;
    store.do_something_to_one(9, MergeTask(ended));
    _ROBOT_TASK task;
    // ReadTask returns -1 for a task with status 3 but has already copied it, so the caller still
    // sees T9.
    EXPECT_EQ(-1, store.do_something_to_one(9, ReadTask(task)));
    EXPECT_EQ("T9", task.strTaskId);
}

TEST_F(RobotStoreTest, ReadersRefreshActionOnlyWhereSaid)
{
    Report(6, "M1");
    _ROBOT_TASK task;
    task.iActionType = 4;
    // Only the task carries action type 4; the stored record keeps its default action of 199.
    store.do_something_to_one(6, MergeTask(task));

    _ROBOT_DATA data;
    // ReadRobotDataWithAction fills iAction from the task in the copy it returns.
    store.do_something_to_one(6, ReadRobotDataWithAction(data));
    EXPECT_EQ(4, data.iAction);
    store.do_something_to_one(6, [](robot_unit& unit) {
        EXPECT_EQ(199, unit.robot->stData.iAction);   // stored record untouched
        return 0;
    });
    // ReadRobotData gives the same action and, with it, work state 2.
    store.do_something_to_one(6, ReadRobotData(data));
    EXPECT_EQ(4, data.iAction);
    EXPECT_EQ(2, data.iWorkState);   // waiting with an action counts as executing
}

TEST_F(RobotStoreTest, WalksSkipOtherMapsAndThePseudoRobot)
{
    Report(1, "M1");
    Report(2, "M2");
    _ROBOT_PATH blocks;
    // kMapBlockRobotId names a record that holds map block paths; writing its block path creates
    // the record.
    blocks.iRobotId = kMapBlockRobotId;
    blocks.iCount = 1;
    store.do_something_to_one(kMapBlockRobotId, WriteBlockPath(blocks));
    _ROBOT_DATA recorded;
    recorded.iRobotId = 2;
    recorded.strMapCode = "M1";
    store.do_something_to_one(2, WriteRecData(recorded));   // recorded while on M1

    std::vector<_ROBOT_DATA> data;
    // Only robot 1 is both on the current map M1 and a real robot. Robot 2 is on M2, and the block
    // record is left out.
    store.do_something_to_all(CollectRobotData(data));
    ASSERT_EQ(1u, data.size());
    EXPECT_EQ(1, data[0].iRobotId);

    int count = 0;
    // Among the walked records, one robot is counted for status 0.
    store.do_something_to_all(CountByDeviceStatus(count, 0));
    EXPECT_EQ(1, count);

    std::vector<int> reported;
    // Reported ids cover both maps but still leave out the block record.
    store.do_something_to_all(CollectReportedRobotIds(reported));
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ((std::vector<int>{1, 2}), reported);
    int reportedCount = 0;
    store.do_something_to_all(CountReportedRobots(reportedCount));
    EXPECT_EQ(2, reportedCount);

    std::vector<_ROBOT_TASK> recordedTasks;
    store.do_something_to_all(CollectRecordedTask(recordedTasks));
    EXPECT_EQ(1u, recordedTasks.size());

    _ROBOT_PATH read;
    // Walks skip the block record, but it can still be read directly.
    store.do_something_to_one(kMapBlockRobotId, ReadBlockPath(read));
    EXPECT_EQ(1, read.iCount);
}

TEST_F(RobotStoreTest, PathChangeAtLastPointIsSeen)
{
    Report(11, "M1");
    _ROBOT_PATH path;
    path.iRobotId = 11;
    path.iCount = 300;
    for (int i = 0; i < 300; ++i)
        path.aX[i] = path.aY[i] = i;
    store.do_something_to_one(11, WritePath(path));
    // With the recorded copy equal to the current path, the walk reports no change.
    store.do_something_to_one(11, WriteRecPath(path));

    std::vector<_ROBOT_PATH> changed;
    store.do_something_to_all(CollectChangedPath(changed));
    EXPECT_TRUE(changed.empty());

    // Only the Y of the last of the 300 points differs, and the path is still reported as changed.
    // changed was empty before this walk, so its size equals the new count.
    path.aY[299] += 1;
    store.do_something_to_one(11, WritePath(path));
    store.do_something_to_all(CollectChangedPath(changed));
    EXPECT_EQ(1u, changed.size());
}

// The record keeps a path as the points it uses: every point in use reads back, the count as
// written, and what lay behind the count reads 0.
TEST_F(RobotStoreTest, PathsReadBackAsWrittenUpToTheirCount)
{
    struct Case
    {
        int count;
        int kept;
    } const cases[] = {{0, 0}, {1, 1}, {37, 37}, {kRobotPathPoints, kRobotPathPoints},
                       {kRobotPathPoints + 1, kRobotPathPoints}, {-3, 0}};
    for (const Case& c : cases) {
        _ROBOT_PATH path;
        path.strMapCode = "M1";
        path.iRobotId = 12;
        path.iCount = c.count;
        // Every slot is filled, including those past the count, so the zero checks below show
        // which points the store did not keep.
        for (int i = 0; i < kRobotPathPoints; ++i) {
            path.aX[i] = 1000 + i;
            path.aY[i] = -2000 - i;
        }
        store.do_something_to_one(12, WritePath(path));
        store.do_something_to_one(12, WriteBlockPath(path));
        // The plain path and the block path are held to the same expectation.
        for (bool blocked : {false, true}) {
            _ROBOT_PATH read;
            read.aX[kRobotPathPoints - 1] = 77;   // a reused output is replaced whole
            if (blocked)
                store.do_something_to_one(12, ReadBlockPath(read));
            else
                store.do_something_to_one(12, ReadPath(read));
            SCOPED_TRACE(std::to_string(c.count) + (blocked ? " blocked" : " path"));
            EXPECT_EQ("M1", read.strMapCode);
            EXPECT_EQ(12, read.iRobotId);
            EXPECT_EQ(c.count, read.iCount);
            EXPECT_TRUE(std::equal(path.aX, path.aX + c.kept, read.aX));
            EXPECT_TRUE(std::equal(path.aY, path.aY + c.kept, read.aY));
            EXPECT_TRUE(std::all_of(read.aX + c.kept, read.aX + kRobotPathPoints, [](int v) { return v == 0; }));
            EXPECT_TRUE(std::all_of(read.aY + c.kept, read.aY + kRobotPathPoints, [](int v) { return v == 0; }));
        }
    }
}

TEST_F(RobotStoreTest, ALaserScanIsHeldOnlyOnceSent)
{
    Report(13, "M1");
    _SLAM_LASER_DATA read;
    read.iPointNum = 5;
    // Before any scan is written, ReadLaser clears the caller's point count, and the record holds
    // no scan.
    store.do_something_to_one(13, ReadLaser(read));
    EXPECT_EQ(0, read.iPointNum);
    store.do_something_to_one(13, [](robot_unit& unit) {
        EXPECT_FALSE(unit.robot->stLaser.Held());
        return 0;
    });

    _SLAM_LASER_DATA scan;
    scan.iRobotId = 13;
    scan.iPointNum = 2;
    scan.aRaw[1] = 5;
    scan.aX[1] = 1500;
    scan.aY[1] = 2000;
    // Once a scan is written, ReadLaser copies its points out.
    store.do_something_to_one(13, WriteLaser(scan));
    store.do_something_to_one(13, ReadLaser(read));
    EXPECT_EQ(2, read.iPointNum);
    EXPECT_EQ(5, read.aRaw[1]);
    EXPECT_EQ(1500, read.aX[1]);
    EXPECT_EQ(2000, read.aY[1]);
}

// The recorder lets its copies go when a recording ends: everything reads as never recorded.
TEST_F(RobotStoreTest, ForgettingTheRecordedCopiesMakesEverythingNewAgain)
{
    Report(14, "M1");
    _ROBOT_PATH path;
    path.iRobotId = 14;
    path.iCount = 2;
    path.aX[1] = 3;
    _BOX_DATA box;
    box.iCount = 1;
    box.mapBoxId[0] = "B1";
    _ROBOT_TASK task;
    task.iRobotId = 14;
    task.strTaskId = "T14";
    store.do_something_to_one(14, WritePath(path));
    store.do_something_to_one(14, WriteBlockPath(path));
    store.do_something_to_one(14, WriteBox(box));
    // The recorded copies are set equal to the current path, block path, box and data, and a
    // recorded task is added.
    store.do_something_to_one(14, WriteRecPath(path));
    store.do_something_to_one(14, WriteRecBlockPath(path));
    store.do_something_to_one(14, WriteRecBox(box));
    store.do_something_to_one(14, WriteRecData(Data(14)));
    store.do_something_to_one(14, WriteRecTask(task));

    // Returns how many paths and block paths differ from their recorded copies, how many recorded
    // tasks exist, and ReadChangedBox's result for robot 14.
    auto changes = [this] {
        std::vector<_ROBOT_PATH> paths, blocked;
        std::vector<_ROBOT_TASK> tasks;
        _BOX_DATA changedBox;
        store.do_something_to_all(CollectChangedPath(paths));
        store.do_something_to_all(CollectChangedBlockPath(blocked));
        store.do_something_to_all(CollectRecordedTask(tasks));
        const int boxChanged = store.do_something_to_one(14, ReadChangedBox(changedBox));
        return std::vector<std::size_t>{paths.size(), blocked.size(), tasks.size(), static_cast<std::size_t>(boxChanged)};
    };
    // Right after the recorded copies are written, nothing differs and one recorded task is
    // listed.
    EXPECT_EQ((std::vector<std::size_t>{0, 0, 1, 0}), changes());

    store.do_something_to_all(ForgetRecorded());
    // Forgetting drops every recorded copy. The path, block path and box now differ, the recorded
    // task is gone, and no record holds recorded data.
    EXPECT_EQ((std::vector<std::size_t>{1, 1, 0, 1}), changes());
    store.do_something_to_all([](robot_unit& unit) {
        EXPECT_FALSE(unit.robot->stRecorded.Held()) << unit.iRobotId;
        return 0;
    });
}

struct BoxCase
{
    int count;
    std::map<int, std::string> ids;
    int recCount;
    std::map<int, std::string> recIds;
    bool changed;
};

TEST(RobotBoxChange, ComparesIndexesBelowCount)
{
    // Differing counts mark a change even when the ids below the smaller count match. An id
    // missing from one map equals an empty string in the other, and ids at or above the count are
    // not compared.
    const BoxCase cases[] = {
        {2, {{0, "A"}, {1, "B"}}, 2, {{0, "A"}, {1, "B"}}, false},
        {2, {{0, "A"}, {1, "B"}}, 1, {{0, "A"}}, true},
        {2, {{0, "A"}, {1, "B"}}, 2, {{0, "A"}, {1, "C"}}, true},
        {2, {{0, "A"}}, 2, {{0, "A"}, {1, ""}}, false},           // missing counts as empty
        {2, {{0, "A"}}, 2, {{0, "A"}, {1, "X"}}, true},
        {1, {{0, "A"}, {5, "Z"}}, 1, {{0, "A"}}, false},         // index beyond count ignored
        {2000000000, {{0, "A"}}, 2000000000, {{0, "A"}}, false},  // huge count stays cheap
    };
    for (const BoxCase& c : cases) {
        _BOX_DATA box;
        box.iCount = c.count;
        box.mapBoxId = c.ids;
        _BOX_DATA recorded;
        recorded.iCount = c.recCount;
        recorded.mapBoxId = c.recIds;
        EXPECT_EQ(c.changed, RobotBoxChanged(box, recorded)) << c.count << "/" << c.recCount;
    }
}

} // namespace
