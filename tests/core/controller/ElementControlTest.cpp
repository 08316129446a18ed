// Element controller: the tick cadence, the text tables, the display records and the
// robots it must not create.

#include "ControllerSupport.h"

#include "ElementControl.h"
#include "SignalControlMrg.h"

#include "ElementManage/ElementManage.h"
#include "alarm/AmsMgr.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using Qarvel::CElementManage;

namespace {

// ---- cadence -------------------------------------------------------------------------------

TEST(ElementControlTick, ListsComeOnEveryFourthTickBeforeThatTicksPositions)
{
    // The controller is never driven by a call here: it emits all three signals on its own timer
    // once constructed, so the spies made right after it see every tick from the first.
    CElementControl control;
    QSignalSpy positions(&control, &CElementControl::SignalRobotInMapInfo);
    QSignalSpy robots(&control, &CElementControl::SignalRobotInfo);
    QSignalSpy piles(&control, &CElementControl::SignalChargingPileInfo);
    std::string order;
    // The spies only count; these three connections append one letter per emission, so the order
    // of the signals within a tick can be compared as one string.
    QObject::connect(&control, &CElementControl::SignalRobotInMapInfo, [&] { order += 'M'; });
    QObject::connect(&control, &CElementControl::SignalRobotInfo, [&] { order += 'R'; });
    QObject::connect(&control, &CElementControl::SignalChargingPileInfo, [&] { order += 'P'; });

    QElapsedTimer clock;
    clock.start();
    // QSignalSpy::wait returns on the next position signal or after one second, so the loop
    // rechecks often and gives up after 20 seconds at most instead of hanging when the timer never
    // fires.
    while (positions.count() < 8 && clock.elapsed() < 20000)
        positions.wait(1000);
    // Read once, right after the loop, so the assertions below add nothing to the measured time.
    const qint64 elapsed = clock.elapsed();

    // ASSERT, so the counts and the order below are only compared when exactly eight ticks were
    // seen.
    ASSERT_EQ(8, positions.count());
    EXPECT_EQ(2, robots.count());
    EXPECT_EQ(2, piles.count());
    // Trace: ticks 1 to 3 give M each; tick 4 gives R and P before its own M; ticks 5 to 7 give M;
    // tick 8 again gives RPM. That makes two robot lists and two pile lists for eight positions.
    EXPECT_EQ("MMMRPMMMMRPM", order);
    // Eight ticks of 200 ms each, none of them early.
    EXPECT_GE(elapsed, 1400);
}

// ---- text tables ---------------------------------------------------------------------------

struct StatusCase
{
    // Passed first to RobotStatusConvert: -1 in the rows that test the status texts alone, and in
    // the last row a code with no alarm sub-type.
    int errorCode;
    int status;
    const char* text;
};

TEST(ElementControlTables, RobotStatusTextsWithTheirFallback)
{
    // Neighbouring statuses such as 81 and 84 share one text, while 86, between 84 and 89, falls
    // back, so the rows probe both sides of each gap. Any status without a text, negatives
    // included, gives "Unkown(n)" with the number itself.
    const StatusCase cases[] = {
        {-1, 0, "not report"},
        {-1, 9, "full charing"},
        {-1, 41, "Abnormal(can move and refuse task)"},
        {-1, 46, "Abnormal"},
        {-1, 47, "Unkown(47)"},
        {-1, 55, "Unkown(55)"},
        {-1, 80, "Obstacle start"},
        {-1, 81, "Obstacle"},
        {-1, 84, "Obstacle"},
        {-1, 86, "Unkown(86)"},
        {-1, 89, "Obstacle end"},
        {-1, 116, "Unkown(116)"},
        {-1, 245, "Power Status Start"},
        {-1, 250, "battery level too low"},
        {-1, 251, "Unkown(251)"},
        {-1, -3, "Unkown(-3)"},
        {10101, 47, "Unkown(47)"},   // no alarm type with that key
    };
    // One controller serves every row, so no conversion may depend on an earlier one.
    CElementControl control;
    for (const StatusCase& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.text), control.RobotStatusConvert(c.errorCode, c.status))
            << c.errorCode << "/" << c.status;
}

TEST(ElementControlTables, AnAlarmSubTypeNameWinsOverTheStatus)
{
    // The alarm name is stored converted by Base::u82mb under this code page, while the
    // expectations are UTF-8. The controller therefore has to convert the stored name back before
    // it is compared.
    ScopedCodePage gbk("GBK");
    const std::string name = Base::u82mb("急停按下");   // kept in the local code page
    CAmsMgr& ams = CAmsMgr::Instance();
    // The first loader is null and the second fills only sub-type [1][2][3]. As the expectations
    // below show, error code 10203 reaches that entry while 10204 does not.
    ams.SetSources({nullptr, [&](AlarmMainTypeList*, AlarmSubTypeList* subTypes) {
                        (*subTypes)[1][2][3].strName = name;
                    }});
    ams.LoadAlarmTypes();

    CElementControl control;
    // The alarm name replaces the status text whether the status has a text of its own, like 4, or
    // would fall back, like 47.
    EXPECT_EQ(QString::fromUtf8("急停按下"), control.RobotStatusConvert(10203, 4));
    EXPECT_EQ(QString::fromUtf8("急停按下"), control.RobotStatusConvert(10203, 47));
    // There is no sub-type under 10204, so the plain text of status 4 is used.
    EXPECT_EQ(QString("task idle"), control.RobotStatusConvert(10204, 4));

    // CAmsMgr is a process-wide instance; emptying the sources and reloading keeps the alarm name
    // from reaching later tests.
    ams.SetSources({});
    ams.LoadAlarmTypes();
}

TEST(ElementControlTables, RobotActionTexts)
{
    // 199 gives an empty text rather than the fallback, 65 and 66 share one text, and 10, 68, 198
    // and -1 fall back to "Unkown(n)".
    const std::pair<int, const char*> cases[] = {
        {199, ""}, {0, "robot move"}, {1, "strat charge"}, {9, "standing wait"}, {10, "Unkown(10)"},
        {32, "lift up"}, {37, "slef check"}, {43, "task unusal"}, {50, "box move"}, {65, "req passport"},
        {66, "req passport"}, {67, "lock area"}, {68, "Unkown(68)"}, {198, "Unkown(198)"}, {-1, "Unkown(-1)"},
    };
    CElementControl control;
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.second), control.RobotActionConvert(c.first)) << c.first;
}

TEST(ElementControlTables, FaultModuleTexts)
{
    // The text joins one name per set bit, each followed by a space, in rising bit order. For
    // example, 6 is 0x2 plus 0x4, giving "main control " then "motion control ". Bit 0x1 gives
    // "nomarl" only when it is set alone.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "nomarl"},
        {3, "main control "},   // bit 0x1 adds nothing beside others
        {6, "main control motion control "},
        {0x8000, "line laser calib err "},
        {0x10040, "sucure senser "},   // bits above the table add nothing
        {0xFFFF,
         "main control motion control energy navagation senser navigation lib sucure senser tray err "
         "maintenance energy maintenance charge no allow cago exist tray board not online cargo sensor err "
         "cargo board not online line laser calib err "},
    };
    CElementControl control;
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.second), control.FaultModuleConvert(c.first)) << c.first;
}

TEST(ElementControlTables, DeviceAndPileStateTexts)
{
    CElementControl control;
    // Unlike the robot tables, states outside the table, here 0 and 6, give an empty string and
    // not "Unkown(n)".
    const char* device[] = {"", "Online", "Offline", "Abnormal", "Exclude", "Maintain", ""};
    for (int state = 0; state <= 6; ++state)
        EXPECT_EQ(QString(device[state]), control.DeviceStatusConvert(state)) << state;
    // The same rule holds for piles: only states 1 to 3 have texts, and 0 and 4 give empty
    // strings.
    const char* pile[] = {"", "Charging", "Leisure", "Abnormal", ""};
    for (int state = 0; state <= 4; ++state)
        EXPECT_EQ(QString(pile[state]), control.ChargingPileStatusConvert(state)) << state;
}

// ---- display records -----------------------------------------------------------------------

class ElementControlRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseControllerMap("EC1");
        CElementManage::Instance().OnChangeMap();   // no piles left from other tests
    }
    // Clears the piles again so the ones made here reach no later test.
    void TearDown() override { CElementManage::Instance().OnChangeMap(); }

    // A set makes the comparisons ignore the order of the records and any duplicates.
    static std::set<int> Ids(const std::vector<RobotInfo>& list)
    {
        std::set<int> ids;
        for (const RobotInfo& info : list)
            ids.insert(info.iRobotId);
        return ids;
    }

    // Every pile is enabled. A robot id of -1 stands for a pile without a robot, which the list
    // test below expects to show as 0.
    static void Pile(const std::string& name, const std::string& mapCode, int x, int y, int state, int robotId)
    {
        ChargingPileElement pile;
        pile.strName = name;
        pile.strMapCode = mapCode;
        pile.iXpos = x;
        pile.iYpos = y;
        pile.iState = state;
        pile.iEnable = 1;
        pile.iRobotId = robotId;
        CElementManage::Instance().UpdateChargePile(pile);
    }
};

TEST_F(ElementControlRecords, ListsHoldTheCurrentMapsRobotsWithTheirTexts)
{
    ScopedCodePage gbk("GBK");
    // The robot attributes hold the name in the local code page; the record is expected to show it
    // in UTF-8.
    std::map<int, _ROBOT_INFO_DEF> attrs;
    attrs[1].iRobotId = 1;
    attrs[1].strMapCode = "EC1";
    attrs[1].strName = Base::u82mb("一号车");
    CElementManage::Instance().SetAllRobots(attrs);

    _ROBOT_DATA first = RobotOn("EC1", 1);
    first.iStatus = 47;
    first.iFaultModule = 6;
    first.iBattery = 80;
    first.fBatteryTemp = 31.5f;
    first.strPodId = "P-7";
    first.strIp = "10.0.0.1";
    first.iXpos = 3;
    first.iYpos = 4;
    PutRobot(first);
    // A robot on another map, which no list of EC1 may contain.
    PutRobot(RobotOn("EC2", 2));
    _ROBOT_DATA excluded = RobotOn("EC1", 3);
    // An excluded robot still belongs to the unfiltered list; only the DeviceExclude filter
    // singles it out.
    excluded.iDeviceStatus = DeviceExclude;
    PutRobot(excluded);

    CElementControl control;
    std::vector<RobotInfo> list(3);   // cleared first
    control.GetRobotInfoList(list, 0);
    // Filter 0 keeps every robot of EC1, the excluded one included, and leaves out robot 2 of EC2.
    EXPECT_EQ((std::set<int>{1, 3}), Ids(list));
    const auto one = std::find_if(list.begin(), list.end(), [](const RobotInfo& r) { return r.iRobotId == 1; });
    ASSERT_NE(list.end(), one);
    EXPECT_EQ(QString::fromUtf8("一号车"), one->strRobotName);
    // Status 47 has no text, and fault module 6 gives the two names traced in FaultModuleTexts.
    EXPECT_EQ(QString("Unkown(47)"), one->strStatus);
    EXPECT_EQ(QString(""), one->strAction);   // no task: no action
    EXPECT_EQ(QString("main control motion control "), one->strFaultModule);
    EXPECT_EQ(QString("EC1"), one->strMapCode);
    EXPECT_EQ(QString("10.0.0.1"), one->strIp);
    EXPECT_EQ("P-7", one->strPodId);
    EXPECT_EQ(80, one->iBattery);
    EXPECT_FLOAT_EQ(31.5f, one->fBatteryTemp);
    EXPECT_EQ(3, one->iXpos);
    EXPECT_EQ(4, one->iYpos);
    EXPECT_TRUE(one->strDeviceTask.isEmpty());
    EXPECT_TRUE(one->strPlatTask.isEmpty());

    // The same output vector is reused, so the call must drop the earlier records.
    control.GetRobotInfoList(list, DeviceExclude);
    EXPECT_EQ((std::set<int>{3}), Ids(list));
    EXPECT_TRUE(control.IsRobotExcluded(3));
    EXPECT_FALSE(control.IsRobotExcluded(1));

    // Empties the attributes so the GBK name reaches no later test.
    CElementManage::Instance().SetAllRobots({});
}

// The texts a list keeps from one call to the next follow every change of their sources,
// and a reused output holds no field of its earlier records.
TEST_F(ElementControlRecords, ListsFollowChangedNamesStatesAndTheStoreBetweenCalls)
{
    std::map<int, _ROBOT_INFO_DEF> attrs;
    // Both robots start with the same status 1 and fault module 2, so the later expectations can
    // tell whether a text changes for one robot without the other.
    for (int id : {11, 12}) {
        attrs[id].iRobotId = id;
        attrs[id].strMapCode = "EC1";
        attrs[id].strName = "R" + std::to_string(id);
        _ROBOT_DATA data = RobotOn("EC1", id);
        data.iStatus = 1;
        data.iFaultModule = 2;
        data.strIp = "10.0.0." + std::to_string(id);
        data.strVersion = "V1";
        PutRobot(data);
    }
    CElementManage::Instance().SetAllRobots(attrs);

    // The robot store, the current map and the element manager are shared by every test, so each
    // test starts again from CRobotHash::Init and map EC1.
    CElementControl control;
    std::vector<RobotInfo> list;
    control.GetRobotInfoList(list, 0);
    ASSERT_EQ(2u, list.size());
    for (RobotInfo& info : list) {   // what a window writes into its copies
        info.strPlatTask = "label";
        info.strDeviceTask = "task";
    }

    // Robot 12 changes only its name and robot 11 only its store data, so each kind of source is
    // checked on its own.
    attrs[12].strName = "renamed";
    CElementManage::Instance().SetAllRobots(attrs);
    _ROBOT_DATA changed = RobotOn("EC1", 11);
    changed.iStatus = 47;
    changed.iFaultModule = 1;
    changed.strIp = "10.0.1.11";
    changed.strVersion = "V2";
    PutRobot(changed);
    control.GetRobotInfoList(list, 0);
    ASSERT_EQ(2u, list.size());
    std::map<int, RobotInfo> byId;
    for (const RobotInfo& info : list) {
        byId[info.iRobotId] = info;
        // isNull, not isEmpty: the fields have to be fresh default strings, not the earlier
        // "label" and "task" merely emptied.
        EXPECT_TRUE(info.strPlatTask.isNull());
        EXPECT_TRUE(info.strDeviceTask.isNull());
    }
    EXPECT_EQ(QString("R11"), byId[11].strRobotName);
    EXPECT_EQ(QString("renamed"), byId[12].strRobotName);
    EXPECT_EQ(QString("Unkown(47)"), byId[11].strStatus);
    // Robot 12 keeps status 1 and fault module 2, so its texts stay those of the first call.
    EXPECT_EQ(QString("task finished"), byId[12].strStatus);
    EXPECT_EQ(QString("nomarl"), byId[11].strFaultModule);
    EXPECT_EQ(QString("main control "), byId[12].strFaultModule);
    EXPECT_EQ(QString("10.0.1.11"), byId[11].strIp);
    EXPECT_EQ(QString("V2"), byId[11].strVersion);
    EXPECT_EQ(QString("V1"), byId[12].strVersion);

    // A robot gone from the store leaves the list; one record read alone shares the texts.
    CRobotHash::Instance().DelRobot(12);
    control.GetRobotInfoList(list, 0);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(11, list[0].iRobotId);
    RobotInfo one;
    control.GetRobotInfo(one, 11);
    EXPECT_EQ(QString("R11"), one.strRobotName);
    EXPECT_EQ(QString("Unkown(47)"), one.strStatus);

    CElementManage::Instance().SetAllRobots({});
}

TEST_F(ElementControlRecords, ListAtPointTakesTaskTargetsAndStations)
{
    PutRobot(RobotOn("EC1", 5));
    PutRobot(RobotOn("EC1", 6));
    // One task struct is filled and then reused, so the second task keeps iTarget_Y 3 from the
    // first and only its X target moves to 9.
    _ROBOT_TASK task;
    task.strTaskId = "T5";
    task.iRobotId = 5;
    task.iTarget_X = 2;
    task.iTarget_Y = 3;
    CRobotHash::Instance().do_something_to_one(5, MergeTask(task));
    task.strTaskId = "T6";
    task.iRobotId = 6;
    task.iTarget_X = 9;
    task.iStation_X = 2;
    task.iStation_Y = 3;
    // Robot 6 therefore has target (9, 3) but station (2, 3).
    CRobotHash::Instance().do_something_to_one(6, MergeTask(task));

    CElementControl control;
    std::vector<RobotInfo> list;
    // Robot 5 matches (2, 3) by its target and robot 6 by its station, so both kinds of point
    // count.
    control.GetRobotInfoListAtPoint(list, 2, 3);
    EXPECT_EQ((std::set<int>{5, 6}), Ids(list));
    control.GetRobotInfoListAtPoint(list, 1, 1);
    // No robot has a target or station at (1, 1), and the earlier results are cleared from the
    // vector.
    EXPECT_TRUE(list.empty());
}

TEST_F(ElementControlRecords, ReadingAnotherMapsOrAnUnknownRobotLeavesOutputAndStore)
{
    PutRobot(RobotOn("EC2", 2));
    _ROBOT_DATA here = RobotOn("EC1", 8);
    here.iBattery = 40;
    PutRobot(here);

    CElementControl control;
    RobotInfo out;
    // Sentinel values that survive only when GetRobotInfo leaves the output untouched.
    out.iRobotId = 77;
    out.strStatus = "kept";
    // Robot 2 exists but lies on EC2, which counts the same as an unknown robot.
    control.GetRobotInfo(out, 2);
    EXPECT_EQ(77, out.iRobotId);
    control.GetRobotInfo(out, 4242);
    EXPECT_EQ(77, out.iRobotId);
    EXPECT_EQ(QString("kept"), out.strStatus);
    EXPECT_FALSE(control.IsRobotExcluded(4243));
    // Lookups of unknown ids read the store without adding robots to it.
    EXPECT_FALSE(RobotStored(4242));
    EXPECT_FALSE(RobotStored(4243));

    // A robot of the current map overwrites the sentinel fields.
    control.GetRobotInfo(out, 8);
    EXPECT_EQ(8, out.iRobotId);
    EXPECT_EQ(40, out.iBattery);
}

TEST_F(ElementControlRecords, AverageBatteryCountsOnlyBatteriesAboveZero)
{
    CElementControl control;
    // An empty store gives 0 rather than a division by zero.
    EXPECT_EQ(0, control.GetAverageBattery());
    const int batteries[] = {50, 75, 0};
    for (int i = 0; i < 3; ++i) {
        _ROBOT_DATA data = RobotOn("EC1", 20 + i);
        data.iBattery = batteries[i];
        PutRobot(data);
    }
    _ROBOT_DATA away = RobotOn("EC2", 30);
    away.iBattery = 100;
    PutRobot(away);
    // Only 50 and 75 count: (50 + 75) / 2 is 62.5, cut to 62. Counting the empty battery would
    // give 125 / 3 = 41; counting the EC2 robot instead would give 225 / 3 = 75.
    EXPECT_EQ(62, control.GetAverageBattery());
}

TEST_F(ElementControlRecords, PilesInNameOrderWithTheirRobotsBattery)
{
    _ROBOT_DATA robot = RobotOn("EC1", 11);
    robot.iBattery = 55;
    PutRobot(robot);
    // Piles are made out of name order, so the list below has to sort them.
    Pile("EC1,2,1", "EC1", 2, 1, 1, 11);
    Pile("EC1,1,1", "EC1", 1, 1, 2, -1);
    Pile("EC2,1,1", "EC2", 1, 1, 2, 0);
    Pile("EC1,3,1", "EC1", 3, 1, 2, 4545);   // a robot the store does not hold

    CElementControl control;
    // Five stale entries that the call must drop.
    std::vector<ChargingPileInfo> piles(5);
    control.GetChargingPileList(piles, 0);
    // The EC2 pile is left out; the three EC1 piles come sorted by name, with iIndex counting from
    // 1.
    ASSERT_EQ(3u, piles.size());
    EXPECT_EQ(QString("EC1,1,1"), piles[0].strName);
    EXPECT_EQ(1, piles[0].iIndex);
    EXPECT_EQ(0, piles[0].iRobotId);   // -1: no robot
    EXPECT_EQ(0, piles[0].iRobotBattery);
    EXPECT_EQ(QString("EC1,2,1"), piles[1].strName);
    EXPECT_EQ(2, piles[1].iIndex);
    EXPECT_EQ(11, piles[1].iRobotId);
    EXPECT_EQ(55, piles[1].iRobotBattery);
    EXPECT_EQ(1, piles[1].iState);
    EXPECT_EQ(1, piles[1].iEnable);
    EXPECT_EQ(4545, piles[2].iRobotId);
    // A robot id the store does not hold gives battery 0, and the lookup adds no robot.
    EXPECT_EQ(0, piles[2].iRobotBattery);
    EXPECT_FALSE(RobotStored(4545));

    // Filter 2 keeps the piles in state 2, EC1,1,1 and EC1,3,1, and leaves out EC1,2,1, which is
    // in state 1.
    control.GetChargingPileList(piles, 2);
    ASSERT_EQ(2u, piles.size());
    EXPECT_EQ(QString("EC1,1,1"), piles[0].strName);
    EXPECT_EQ(1, piles[0].iIndex);   // indexes count every pile of the map
    EXPECT_EQ(3, piles[1].iIndex);

    ChargingPileInfo found;
    EXPECT_TRUE(control.FindChargingPileByName(found, "EC1,2,1"));
    EXPECT_EQ(2, found.iXpos);
    found.iXpos = -9;
    // A pile on another map is not found, and the output keeps the value written just before.
    EXPECT_FALSE(control.FindChargingPileByName(found, "EC2,1,1"));   // another map
    EXPECT_EQ(-9, found.iXpos);
    EXPECT_TRUE(control.FindChargingPileByPos(found, 3, 1));
    EXPECT_EQ(QString("EC1,3,1"), found.strName);
    EXPECT_FALSE(control.FindChargingPileByPos(found, 7, 7));
}

TEST_F(ElementControlRecords, PeriodicClearAndMapChangeResetThePiles)
{
    Pile("EC1,2,1", "EC1", 2, 1, 1, 11);
    CElementControl control;
    // Called directly instead of waiting for its timer; the pile is expected back in state 2 with
    // no robot.
    control.OnClearInfoTimer();
    std::vector<ChargingPileInfo> piles;
    control.GetChargingPileList(piles, 0);
    ASSERT_EQ(1u, piles.size());
    EXPECT_EQ(2, piles[0].iState);
    EXPECT_EQ(0, piles[0].iRobotId);

    // The relay's current map announcement reaches the controller made after the relay.
    CSignalControlMrg* relay = CSignalControlMrg::CreateInstance();
    CElementControl listening;
    // Announcing the map already in use, EC1, still drops every pile.
    emit relay->SignalCurrentSelected("EC1");
    listening.GetChargingPileList(piles, 0);
    EXPECT_TRUE(piles.empty());
    // Deleting the relay instance keeps later tests from reaching it.
    CSignalControlMrg::DeleteInstance();
}

} // namespace
