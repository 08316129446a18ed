// The element manager's caches against fake web-service calls, its piles, shelves and
// task binding.

#include "zor/ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Qarvel::CElementManage;

// Builds one element record at (x, y). Text3 is always "car" and the params always 4 and 5, so
// tests can see them arrive as strCarNum, iParam1 and iParam2 in the loaded element data.
_ELEMENT_INFO_DEF Record(int x, int y, const std::string& name, const std::string& mapCode,
                         const std::string& podCode = "", const std::string& text4 = "")
{
    _ELEMENT_INFO_DEF record;
    record.iX = x;
    record.iY = y;
    record.strName = name;
    record.strMapCode = mapCode;
    record.strPodCode = podCode;
    record.strText3 = "car";
    record.strText4 = text4;
    record.iParam1 = 4;
    record.iParam2 = 5;
    return record;
}

// A topology point whose index equals its x; ShelfTolerancesOnAPointMap snaps shelves to two of
// these.
WsMapPoint TopoPointFor(int x, int y)
{
    WsMapPoint point;
    point.iIndex = x;
    point.iX = x;
    point.iY = y;
    point.iValue = 1;
    point.strCode = "T";
    return point;
}

// Every call answers with the records given for its map code, and the result given.
CElementWebCalls::ElementCall Answer(std::map<std::string, std::vector<_ELEMENT_INFO_DEF>> records, int result = 0)
{
    // Captures the map and result by value, so the call keeps working after Answer returns. Found
    // records are appended to out, and an unknown map code adds nothing but still returns result.
    return [records, result](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
        auto found = records.find(mapCode);
        if (found != records.end())
            out.insert(out.end(), found->second.begin(), found->second.end());
        return result;
    };
}

class ElementManage : public ::testing::Test
{
protected:
    // Each test starts from a re-initialised shared robot store, EM1 as the current map and a
    // default-constructed set of web calls, so a test installs only the calls it exercises.
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("EM1");
        manager.SetWebCalls(CElementWebCalls());
    }
    CElementManage manager;
};

TEST_F(ElementManage, HolesLoadedTwiceAreOneListAndTwoPoints)
{
    CElementWebCalls calls;
    calls.getAllHole = Answer({{"EM1", {Record(1, 2, "H1", "EM1")}}});
    manager.SetWebCalls(calls);
    // Both loads return 0. The same hole loaded twice stays one hole but gives two map points.
    EXPECT_EQ(manager.LoadHoles("EM1"), 0);
    EXPECT_EQ(manager.LoadHoles("EM1"), 0);
    std::vector<_ELEMENT_DATA> holes;
    std::vector<_ELEMENT_DATA> points;
    ASSERT_EQ(manager.GetHoleList("EM1", holes), 0);
    ASSERT_EQ(manager.GetMapPointList("EM1", points), 0);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0].iParam1, 4);
    EXPECT_EQ(holes[0].iParam2, 5);
    EXPECT_EQ(points.size(), 2u);
    EXPECT_TRUE(manager.IsHolePos(1, 2));
    // Only getAllHole was set and no space list was loaded for EM1, so GetSpaceList answers -1.
    EXPECT_EQ(manager.GetSpaceList("EM1", holes), -1);
}

TEST_F(ElementManage, FailedMapDateLoadEmptiesTheListsAndPassesTheResult)
{
    CElementWebCalls calls;
    calls.getMapDateInfo = Answer({{"EM1", {Record(1, 1, "A", "EM1", "P1"), Record(2, 2, "B", "EM1")}}});
    manager.SetWebCalls(calls);
    EXPECT_EQ(manager.LoadMapDateInfo("EM1"), 0);
    std::vector<_ELEMENT_DATA> shelves;
    manager.GetShelfList("EM1", shelves);
    // Only record A carries a pod code, and only it reaches the shelf list.
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0].strPodCode, "P1");

    // With no records and result -1000, the load hands back -1000 unchanged and leaves EM1's point
    // list empty, though reading that list still returns 0.
    calls.getMapDateInfo = Answer({}, -1000);
    manager.SetWebCalls(calls);
    EXPECT_EQ(manager.LoadMapDateInfo("EM1"), -1000);
    std::vector<_ELEMENT_DATA> points;
    EXPECT_EQ(manager.GetMapPointList("EM1", points), 0);
    EXPECT_TRUE(points.empty());
}

TEST_F(ElementManage, FindPointByNamePrefersTheWholeName)
{
    CElementWebCalls calls;
    calls.getMapDateInfo = Answer({{"EM1", {Record(1, 1, "XA12", "EM1"), Record(2, 2, "A1", "EM1")}}});
    manager.SetWebCalls(calls);
    manager.LoadMapDateInfo("EM1");
    int x = 0;
    int y = 0;
    // XA12 also contains A1, yet the whole-name match at x 2 wins.
    ASSERT_EQ(manager.FindPointByName("EM1", "A1", x, y), 0);
    EXPECT_EQ(x, 2);
    // No name equals "A", so the first loaded record containing it answers: XA12 at x 1. "Z" is in
    // no name and gives -1.
    ASSERT_EQ(manager.FindPointByName("EM1", "A", x, y), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(manager.FindPointByName("EM1", "Z", x, y), -1);
}

TEST_F(ElementManage, SelectedShelvesOnPlatformFiveAlsoFeedThePoints)
{
    // Platform 5 holds only for this scope, and under it the selected shelf lands in both the
    // shelf point list and the map point list.
    ScopedPlatform platform(5);
    CElementWebCalls calls;
    calls.getSelShelf = Answer({{"EM1", {Record(3, 4, "S1", "EM1", "POD", "alias")}}});
    manager.SetWebCalls(calls);
    manager.LoadSelShelf("EM1");
    std::vector<_ELEMENT_DATA> shelves;
    std::vector<_ELEMENT_DATA> points;
    manager.GetShelfPointList("EM1", shelves);
    manager.GetMapPointList("EM1", points);
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0].strName, "S1");
    EXPECT_EQ(shelves[0].strCarNum, "car");
    ASSERT_EQ(points.size(), 1u);
    // The map point takes its name from text4, "alias", while the shelf point keeps the name S1
    // and uses text3 as its car number.
    EXPECT_EQ(points[0].strName, "alias");
}

TEST_F(ElementManage, LiftLinksOfEveryMap)
{
    UseMap("EM2");
    CElementWebCalls calls;
    calls.getAllLiftLinkPoint = Answer({{"EM2", {Record(9, 9, "L", "EM2")}}});
    manager.SetWebCalls(calls);
    manager.LoadLiftLinkPoints();
    CElementManage::ElementLists links;
    manager.GetLiftLinkPointMap(links);
    // The load covers every map without a map code argument. EM1 got no records and has no key in
    // the result, while EM2's single record keeps x 9.
    EXPECT_EQ(links.count("EM1"), 0u);
    ASSERT_EQ(links.count("EM2"), 1u);
    EXPECT_EQ(links["EM2"][0].iX, 9);
}

TEST_F(ElementManage, RobotAttributes)
{
    _ROBOT_INFO_DEF robot;
    robot.iRobotId = 5;
    robot.strMapCode = "EM1";
    robot.strName = "R5";
    robot.fSize1 = 2.0f;
    robot.fSize2 = 3.0f;
    manager.SetAllRobots({{5, robot}});
    float size1 = 0;
    float size2 = 0;
    // GetRobotSize hands the sizes back crossed: size1 gets fSize2 (3) and size2 gets fSize1 (2).
    ASSERT_TRUE(manager.GetRobotSize(5, size1, size2));
    EXPECT_EQ(size1, 3.0f);
    EXPECT_EQ(size2, 2.0f);
    std::map<int, _ROBOT_ATTR> attrs;
    manager.GetRobotAttrMap("EM1", attrs);
    ASSERT_EQ(attrs.size(), 1u);
    EXPECT_EQ(attrs[5].fSize1, 1.0f);

    _ROBOT_ATTR unknown;
    manager.GetRobotAttr(unknown, 42);
    EXPECT_EQ(unknown.iRobotId, -1);
    EXPECT_TRUE(manager.FindRobotMapCode(unknown.strMapCode, 42));
    EXPECT_FALSE(manager.GetRobotSize(43, size1, size2));
}

TEST_F(ElementManage, ChargePilesAreNumberedWhateverTheFilter)
{
    ChargingPileElement pile;
    pile.strMapCode = "EM1";
    for (const char* name : {"A", "B", "C"}) {
        pile.strName = name;
        // A and C get state 2 and B gets state 1. D, on EM9, reuses pile and so also carries state
        // 2.
        pile.iState = std::string(name) == "B" ? 1 : 2;
        manager.UpdateChargePile(pile);
    }
    pile.strName = "D";
    pile.strMapCode = "EM9";
    manager.UpdateChargePile(pile);
    CElementManage::ChargePileMap piles;
    // Filter 2 keeps A and C, yet their indices are 1 and 3. Piles are numbered by their place
    // among all of EM1's piles, with B still holding 2.
    manager.GetChargePiles(piles, "EM1", 2);
    ASSERT_EQ(piles.size(), 2u);
    EXPECT_EQ(piles["A"].iIndex, 1);
    EXPECT_EQ(piles["C"].iIndex, 3);

    // A charge message keeps the state and enable flag of a known pile.
    pile.strName = "A";
    pile.strMapCode = "EM1";
    pile.iState = 3;
    pile.iVoltage = 48;
    manager.UpdateChargePile(pile);
    manager.GetChargePiles(piles, "EM1", 0);
    EXPECT_EQ(piles["A"].iState, 2);
    EXPECT_EQ(piles["A"].iVoltage, 48);
    int charging = 0, leisure = 0, abnormal = 0;
    // B's state 1 counts as charging, and A's and C's state 2 as leisure. D on EM9, also state 2,
    // does not raise the leisure count to 3.
    manager.GetChargePileStateCount(charging, leisure, abnormal);
    EXPECT_EQ(charging, 1);
    EXPECT_EQ(leisure, 2);
}

// Many tasks' robots at once, whatever the order of the ids asked for: the same answers as
// one look-up each.
TEST_F(ElementManage, RobotsOfManyTasksInAnyOrder)
{
    // Task K(100 + 3n) is bound to robot n: K103 to 1, K106 to 2, up to K190 to 30. Ids such as
    // K100 or K104 stay unbound.
    for (int n = 1; n <= 30; ++n)
        manager.SetTaskRobot("K" + std::to_string(100 + n * 3), n);
    std::vector<std::string> ids;
    for (int n = 0; n <= 100; ++n)
        ids.push_back("K" + std::to_string(100 + n));
    ids.push_back("A");
    ids.push_back("K103");   // out of order, and asked again
    ids.push_back("Z");
    ids.push_back("K190");
    // ids is complete before its addresses are taken. A later push_back could reallocate it and
    // leave these pointers dangling.
    std::vector<const std::string*> asked;
    for (const std::string& id : ids)
        asked.push_back(&id);
    // The vector starts with two stale 7s. The call must resize robots to one entry per asked id
    // and overwrite them, which the size check and the comparisons below would catch.
    std::vector<int> robots{7, 7};
    manager.GetTaskRobotIds(asked, robots);
    ASSERT_EQ(robots.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        int one = -1;
        manager.GetTaskRobotId(ids[i], one);
        EXPECT_EQ(robots[i], one) << ids[i];
    }
    EXPECT_EQ(robots.back(), 30);
    manager.ClearTaskRobotMap();
}

// The binding never writes the robot's task record: the task parser's merge replaces it in
// one visit. A record cleared here would read as "no task" until that merge, though the
// server resends the same task all along.
TEST_F(ElementManage, BindingATaskUnbindsTheRobotsOldTaskAndLeavesItsRecord)
{
    _ROBOT_TASK task;
    task.strTaskId = "T1";
    task.iActionType = 5;
    CRobotHash::Instance().do_something_to_one(5, MergeTask(task));
    const auto stored = [] {
        _ROBOT_TASK read;
        CRobotHash::Instance().do_something_to_one(5, ReadTask(read));
        return read;
    };
    manager.SetTaskRobot("T1", 5);
    manager.SetTaskRobot("T1", 5);   // the same task again
    EXPECT_EQ(stored().strTaskId, "T1");
    EXPECT_EQ(stored().iActionType, 5);
    // Binding T2 to the same robot unbinds T1, which now reads robot 0, yet the stored task id
    // stays T1.
    manager.SetTaskRobot("T2", 5);
    int robotId = -1;
    manager.GetTaskRobotId("T1", robotId);
    EXPECT_EQ(robotId, 0);
    manager.GetTaskRobotId("T2", robotId);
    EXPECT_EQ(robotId, 5);
    EXPECT_EQ(stored().strTaskId, "T1");
    manager.SetTaskRobot("T2", 0);
    manager.GetTaskRobotId("T2", robotId);
    EXPECT_EQ(robotId, 0);
    // A robot the store never held gets no record from its bindings.
    manager.SetTaskRobot("T3", 66);
    manager.SetTaskRobot("T3", 66);
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(66), 0);
}

TEST_F(ElementManage, ShelfTolerancesOnAPointMap)
{
    // EM3 is a point map, so shelf positions snap to the topology points given next.
    UseMap("EM3", MapTypePoint);
    CMapInfoMgr::Instance().SetMapTopoPoints({{"EM3", {TopoPointFor(100, 100), TopoPointFor(200, 200)}}});
    EXPECT_EQ(manager.SetShelfPos("EM3", "P1", 105, 95), 0);   // snapped to (100, 100)
    std::vector<_ELEMENT_DATA> shelves;
    manager.GetShelfPointList("EM3", shelves);
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0].iX, 100);
    // 15 away: no update, a new point.
    EXPECT_EQ(manager.SetShelfPos("EM3", "P2", 195, 200), 0);
    shelves.clear();
    manager.GetShelfPointList("EM3", shelves);
    EXPECT_EQ(shelves.size(), 2u);
    EXPECT_EQ(manager.SetShelfPos("EM3", "P3", 500, 500), -1);
    EXPECT_EQ(manager.DeleteShelfPos("EM3", 115, 100), 0);   // 15 away still deletes
    shelves.clear();
    manager.GetShelfPointList("EM3", shelves);
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0].strPodCode, "P2");
    int x = 0, y = 0;
    // An empty pod code gives -1, while "2", only part of "P2", is found.
    EXPECT_EQ(manager.GetShelfPos("EM3", "", x, y), -1);
    EXPECT_EQ(manager.GetShelfPos("EM3", "2", x, y), 0);
}

TEST_F(ElementManage, RobotQueries)
{
    for (int id : {1, 2, 3}) {
        _ROBOT_DATA data;
        data.iRobotId = id;
        data.strMapCode = "EM1";
        data.iBattery = id == 1 ? 50 : id == 2 ? 75 : 0;
        data.iOnline = 1;
        data.strPodId = id == 2 ? "AP12" : "";
        CRobotHash::Instance().do_something_to_one(id, MergeRobotData(data));
    }
    int average = -1;
    manager.GetAverageBattery(average);
    // Batteries 50, 75 and 0 average to 62: (50 + 75) / 2 = 62.5, cut to 62. The robot at 0 is
    // left out; counting all three would give 41.
    EXPECT_EQ(average, 62);
    int robotId = 0;
    // P1 is found inside robot 2's pod id AP12, so the match is not on the whole id.
    EXPECT_EQ(manager.FindRobotByPod("P1", robotId), 0);
    EXPECT_EQ(robotId, 2);
    EXPECT_EQ(manager.GetRobotMapEle(0), -1);
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(0), 0);
    EXPECT_EQ(manager.GetRobotCountAll(), 3);
    int online = 3, exclude = 0, offline = 0, abnormal = 0, maintain = 0;
    manager.GetRobotStatusCount(online, exclude, offline, abnormal, maintain);
    // online went in as 3 and comes out as 6. The count adds the three online robots to the
    // caller's value instead of starting from 0.
    EXPECT_EQ(online, 6);
}

// The concurrency cases of the same fixture, under the threads label.
class ElementManageThreads : public ElementManage
{
};

// The recorder's thread copies the lists while the GUI thread reloads them.
TEST_F(ElementManageThreads, RecorderReadsWhileLoadersWrite)
{
    CElementWebCalls calls;
    calls.getAllHole = Answer({{"EM1", {Record(1, 2, "H1", "EM1"), Record(3, 4, "H2", "EM1")}}});
    calls.getSelShelf = Answer({{"EM1", {Record(5, 6, "S", "EM1", "POD")}}});
    manager.SetWebCalls(calls);
    std::atomic<bool> stop{false};
    std::thread recorder([&] {
        while (!stop.load()) {
            CElementManage::ElementLists links;
            std::vector<_ELEMENT_DATA> points;
            manager.GetLiftLinkPointMap(links);
            manager.GetMapPointList("EM1", points);
            manager.GetShelfPointList("EM1", points);
        }
    });
    for (int i = 0; i < 300; ++i) {
        manager.LoadHoles("EM1");
        manager.ClearShelfList("EM1");
        manager.LoadSelShelf("EM1");
    }
    // The reader captures manager and stop by reference, so it is stopped and joined before the
    // test reads the result and they are torn down.
    stop.store(true);
    recorder.join();
    std::vector<_ELEMENT_DATA> holes;
    manager.GetHoleList("EM1", holes);
    // After 300 loads the hole list still holds only H1 and H2, not 600 entries.
    EXPECT_EQ(holes.size(), 2u);
}

} // namespace
