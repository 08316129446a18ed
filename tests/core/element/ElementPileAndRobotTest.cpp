// Charging piles across a map switch and the periodic reset, grid-map shelf edits, and the
// robot queries that write the store back.

#include "zor/ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <gtest/gtest.h>

namespace {

using Qarvel::CElementManage;

class ElementPileAndRobot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("EP1");
        manager.SetWebCalls(CElementWebCalls());
    }

    // Names the pile from map code, x and y, so ("EP1", 3, 4) becomes "EP134". Robot id 4 and
    // charger status 7 are set so that the reset clearing them to 0 shows.
    void Pile(const std::string& mapCode, int x, int y, int state)
    {
        ChargingPileElement pile;
        pile.strMapCode = mapCode;
        pile.strName = mapCode + std::to_string(x) + std::to_string(y);
        pile.iXpos = x;
        pile.iYpos = y;
        pile.iState = state;
        pile.iRobotId = 4;
        pile.iChargerStatus = 7;
        manager.UpdateChargePile(pile);
    }

    // Merges into the store, for robot id on EP1, its work state and a task "T<id>" with the given
    // action and target.
    void Robot(int id, int workState, int action, int targetX, int targetY)
    {
        _ROBOT_DATA data;
        data.iRobotId = id;
        data.strMapCode = "EP1";
        data.iWorkState = workState;
        CRobotHash::Instance().do_something_to_one(id, MergeRobotData(data));
        _ROBOT_TASK task;
        task.strTaskId = "T" + std::to_string(id);
        task.iRobotId = id;
        task.iActionType = action;
        task.iTarget_X = targetX;
        task.iTarget_Y = targetY;
        CRobotHash::Instance().do_something_to_one(id, MergeTask(task));
    }

    CElementManage manager;
};

TEST_F(ElementPileAndRobot, ResetAndMapSwitchClearPilesAndBindings)
{
    Pile("EP1", 3, 4, 1);
    Pile("EP9", 3, 4, 3);
    // EP1 and EP9 both have a pile at (3, 4); the swapped (4, 3) is not a pile position.
    EXPECT_TRUE(manager.IsChargingPilePos(3, 4));
    EXPECT_FALSE(manager.IsChargingPilePos(4, 3));

    // The reset reaches the piles of both maps. Each pile still comes back under filter 2, with
    // robot id and charger status cleared to 0.
    manager.ResetChargePileState();
    CElementManage::ChargePileMap piles;
    for (const char* mapCode : {"EP1", "EP9"}) {
        manager.GetChargePiles(piles, mapCode, 2);
        ASSERT_EQ(piles.size(), 1u) << mapCode;
        EXPECT_EQ(piles.begin()->second.iRobotId, 0);
        EXPECT_EQ(piles.begin()->second.iChargerStatus, 0);
    }

    manager.SetTaskRobot("T1", 5);
    manager.OnChangeMap();   // pile lock, then task lock
    // After the map change the piles are gone, (3, 4) is no longer a pile position, and T1 is
    // unbound.
    manager.GetChargePiles(piles, "EP1", 0);
    EXPECT_TRUE(piles.empty());
    EXPECT_FALSE(manager.IsChargingPilePos(3, 4));
    int robotId = -1;
    manager.GetTaskRobotId("T1", robotId);
    EXPECT_EQ(robotId, 0);
}

TEST_F(ElementPileAndRobot, GridMapShelvesMatchExactPositions)
{
    // On EP1 a shelf matches only its exact cell.
    EXPECT_EQ(manager.SetShelfPos("EP1", "P1", 2, 2), 0);
    EXPECT_EQ(manager.SetShelfPos("EP1", "P2", 2, 3), 0);   // a neighbour is another shelf
    EXPECT_EQ(manager.SetShelfPos("EP1", "P9", 2, 2), 0);   // same cell: the pod changes
    std::vector<_ELEMENT_DATA> shelves;
    ASSERT_EQ(manager.GetShelfList("EP1", shelves), 0);
    ASSERT_EQ(shelves.size(), 2u);
    // The shelf at (2, 2) is listed first and now carries P9.
    EXPECT_EQ(shelves[0].strPodCode, "P9");

    EXPECT_EQ(manager.SetShelfCarNum("EP1", "car7", 2, 3), 0);
    std::string mapCode;
    EXPECT_TRUE(manager.FindShelfMapCode(mapCode, "P2"));
    EXPECT_EQ(mapCode, "EP1");
    EXPECT_FALSE(manager.FindShelfMapCode(mapCode, "P"));   // whole codes only

    // (2, 4) has no shelf and EP9 has none at (2, 2), so both of those deletes give -1. Only (2,
    // 3) removes P2.
    EXPECT_EQ(manager.DeleteShelfPos("EP1", 2, 4), -1);
    EXPECT_EQ(manager.DeleteShelfPos("EP1", 2, 3), 0);
    EXPECT_EQ(manager.DeleteShelfPos("EP9", 2, 2), -1);
    shelves.clear();
    manager.GetShelfPointList("EP1", shelves);
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0].strPodCode, "P9");
}

TEST_F(ElementPileAndRobot, QueriesThatRefreshTheActionWriteTheStore)
{
    Robot(11, 1, 5, 7, 8);     // waiting, but its task has an action
    Robot(12, 1, kNoAction, 1, 1);
    int executing = 0, waiting = 0, charging = 0;
    // Robot 11's work state 1 with an action counts as executing, and robot 12's with kNoAction
    // counts as waiting.
    manager.GetRobotWorkStateCount(executing, waiting, charging);
    EXPECT_EQ(executing, 1);
    EXPECT_EQ(waiting, 1);
    _ROBOT_DATA data;
    CRobotHash::Instance().do_something_to_one(11, ReadRobotDataWithAction(data));
    // The stored work state of robot 11 now reads 2, no longer the 1 merged in.
    EXPECT_EQ(data.iWorkState, 2);

    std::vector<_ROBOT_DATA> atTarget;
    manager.GetRobotDataListAtPos(atTarget, 7, 8);
    ASSERT_EQ(atTarget.size(), 1u);
    EXPECT_EQ(atTarget[0].iRobotId, 11);
    // Only robot 11 has its task target at (7, 8), and the returned data carries its action 5.
    EXPECT_EQ(atTarget[0].iAction, 5);

    EXPECT_EQ(manager.GetRobotTaskId(11), "T11");
    _ROBOT_TASK ended;
    ended.strTaskId = "T11";
    ended.iTaskStatus = 3;
    CRobotHash::Instance().do_something_to_one(11, MergeTask(ended));
    // Once the task is merged with status 3, the robot's task id reads empty.
    EXPECT_EQ(manager.GetRobotTaskId(11), "");

    // Looking up the map element of an unknown robot registers no robot.
    EXPECT_EQ(manager.GetRobotMapEle(77), -1);
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(77), 0);
    manager.SetRobotMapEle(11, 4);
    EXPECT_EQ(manager.GetRobotMapEle(11), 4);
}

} // namespace
