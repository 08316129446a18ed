// The offline watchdog with an injected clock.

#include "mq/MsgWatchdog.h"

#include "ElementManage/MapInfoMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <gtest/gtest.h>

using Qarvel::CMsgWatchdog;

// Time moves only through the injected clock, which the test steps by hand. Before the first
// NoteStatus, ten checks spaced kCheckPeriodMs apart all return false and the action never runs.
// After a status, each Check past the threshold returns true and runs the offline action again,
// not just once. With the status at time s, s+10000 is still quiet and s+10001 is silent.
TEST(Watchdog, NothingBeforeTheFirstStatusThenEveryCheckWhileSilent)
{
    std::uint64_t now = 5;
    int runs = 0;
    CMsgWatchdog watchdog;
    watchdog.SetClock([&] { return now; });
    watchdog.SetOfflineAction([&] { ++runs; });

    for (int i = 0; i < 10; ++i, now += CMsgWatchdog::kCheckPeriodMs)
        EXPECT_FALSE(watchdog.Check());
    EXPECT_EQ(runs, 0);

    watchdog.NoteStatus();
    const std::uint64_t status = now;
    now = status + 10000;
    EXPECT_FALSE(watchdog.Check());   // exactly 10,000 ms is not yet silence
    now = status + 10001;
    EXPECT_TRUE(watchdog.Check());
    now += CMsgWatchdog::kCheckPeriodMs;
    EXPECT_TRUE(watchdog.Check());
    now += CMsgWatchdog::kCheckPeriodMs;
    EXPECT_TRUE(watchdog.Check());
    // The three true checks above ran the action three times, so the count reads 3.
    EXPECT_EQ(runs, 3);

    // After a fresh status, the next check, one period later, is well inside 10,000 ms and returns
    // false. The count stays at 3.
    watchdog.NoteStatus();   // a status ends it
    now += CMsgWatchdog::kCheckPeriodMs;
    EXPECT_FALSE(watchdog.Check());
    EXPECT_EQ(runs, 3);
}

// The store and map manager are process-wide singletons, so the test saves the current map code
// and puts it back, and deletes its three robots at the end. Offline means DeviceOffline with
// iOnline -1, while iMapEleId keeps its value of 77. The robot on OTHER_MAP is left online.
TEST(Watchdog, WalkMarksOnlyTheCurrentMapsRobotsOffline)
{
    CRobotHash& store = CRobotHash::Instance();
    store.Init();
    const std::string savedMap = CMapInfoMgr::Instance().GetCurMapCode();
    CMapInfoMgr::Instance().SetCurMapCode("WDOG_MAP");
    auto put = [&](int id, const char* map) {
        _ROBOT_DATA data;
        data.iRobotId = id;
        data.strMapCode = map;
        data.iDeviceStatus = DeviceOnline;
        data.iOnline = 1;
        data.iMapEleId = 77;
        store.do_something_to_one(id, [&](robot_unit& unit) {
            unit.robot->stData = data;
            return 0;
        });
    };
    put(90001, "WDOG_MAP");
    put(90002, "WDOG_MAP");
    put(90003, "OTHER_MAP");

    Qarvel::MarkCurrentMapRobotsOffline();

    auto read = [&](int id) {
        _ROBOT_DATA data;
        store.do_something_if_exist(id, ReadRobotData(data));
        return data;
    };
    EXPECT_EQ(read(90001).iDeviceStatus, DeviceOffline);
    EXPECT_EQ(read(90001).iOnline, -1);
    EXPECT_EQ(read(90001).iMapEleId, 77);
    EXPECT_EQ(read(90002).iDeviceStatus, DeviceOffline);
    EXPECT_EQ(read(90003).iDeviceStatus, DeviceOnline);
    EXPECT_EQ(read(90003).iOnline, 1);

    for (int id : {90001, 90002, 90003})
        store.DelRobot(id);
    CMapInfoMgr::Instance().SetCurMapCode(savedMap);
}
