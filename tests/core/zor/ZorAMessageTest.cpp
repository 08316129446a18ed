// Generation A messages into the robot store and the element manager: where the dialect
// differs from generation B (action types, kept boxes, pile attributes).

#include "ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorA.h"

#include <gtest/gtest.h>

namespace {

using Qarvel::CElementManage;
using Qarvel::CZorA;

// SetUp resets the robot store, makes ZAM current, registers robots 5, 6 and 7 on it, and clears
// the task-to-robot map.
class ZorAMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZAM");
        std::map<int, _ROBOT_INFO_DEF> robots;
        for (int id : {5, 6, 7}) {
            robots[id].iRobotId = id;
            robots[id].strMapCode = "ZAM";
        }
        CElementManage::Instance().SetAllRobots(robots);
        CElementManage::Instance().ClearTaskRobotMap();
    }
    template <class Value, class Reader>
    static Value Read(int robotId)
    {
        Value value;
        // The reader is built around a reference to value and applied to the stored robot with
        // that id.
        CRobotHash::Instance().do_something_to_one(robotId, Reader(value));
        return value;
    }
    void Status(int robotId, const std::string& afterRobot, const std::string& robotExtra = "")
    {
        // robotExtra goes inside the Robot element before its Status; afterRobot follows the Robot
        // element.
        const std::string doc = "<Message><Type>ROBOT_STATUS</Type><MapCode>ZAM</MapCode><Robot><Id>"
                                + std::to_string(robotId) + "</Id><IP>10.0.0.5</IP><Pos x=\"10\" y=\"20\"/>"
                                + robotExtra + "<Status>1</Status></Robot>" + afterRobot + "</Message>";
        zor.ProcRobotStatus(doc.c_str(), static_cast<int>(doc.size()));
    }
    void Task(int actionType, int status)
    {
        // Task T9 for robot 6 with sub-task 3; only the action type and status vary.
        const std::string doc = "<Message><Type>TASK_INFO_REQ</Type><MapCode>ZAM</MapCode><Task><Id>T9</Id>"
                                "<TaskType>MOVE</TaskType><RobotId>6</RobotId><SubTask><SubTaskId>3</SubTaskId>"
                                "<Target x=\"4\" y=\"5\"/><ActionType>"
                                + std::to_string(actionType) + "</ActionType></SubTask><Status>"
                                + std::to_string(status) + "</Status></Task></Message>";
        zor.ProcZorTask(doc.c_str(), static_cast<int>(doc.size()));
    }

    CZorA zor;
};

TEST_F(ZorAMessages, ActionTypesMapToTheClientsActionCodes)
{
    // For example, 1 maps to 32, 4 and 5 both map to 6, and codes outside the table, such as 99
    // and -1, pass through unchanged.
    const std::pair<int, int> table[] = {
        {0, 0}, {1, 32}, {2, 0}, {3, 4}, {4, 6}, {5, 6}, {6, 1}, {7, 2}, {8, 4},
        {9, 9}, {10, 5}, {11, 4}, {12, 7}, {13, 13}, {99, 99}, {-1, -1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(CZorA::ConvertActionType(row.first), row.second);
        // Status 0 keeps the task active, so its converted action is stored on robot 6.
        Task(row.first, 0);
        const _ROBOT_TASK task = Read<_ROBOT_TASK, ReadTask>(6);
        EXPECT_EQ(task.iActionType, row.second);
        EXPECT_EQ(task.iTaskStatus, 0);
    }
}

TEST_F(ZorAMessages, AnEndedTaskHasNoActionAndLeavesItsRobot)
{
    Task(1, 0);
    // Presetting -1 shows whether the lookup wrote a value.
    int robotId = -1;
    CElementManage::Instance().GetTaskRobotId("T9", robotId);
    EXPECT_EQ(robotId, 6);
    // Status 3 ends the task: no action, a stored status of 1, and T9 no longer maps to robot 6.
    Task(1, 3);
    const _ROBOT_TASK task = Read<_ROBOT_TASK, ReadTask>(6);
    EXPECT_EQ(task.iActionType, kNoAction);
    EXPECT_EQ(task.iTaskStatus, 1);
    robotId = -1;
    CElementManage::Instance().GetTaskRobotId("T9", robotId);
    EXPECT_EQ(robotId, 0);
}

TEST_F(ZorAMessages, BoxesStayWithoutABoxElementAndAnEmptyOneClearsThem)
{
    Status(5, "<Box num=\"2\"><BoxId id=\"0\">B0</BoxId><BoxId id=\"1\">B1</BoxId></Box>");
    EXPECT_EQ((Read<_BOX_DATA, ReadBox>(5).iCount), 2);

    // A status without a Box element keeps the earlier boxes, although the rest of the status is
    // stored.
    Status(5, "<Pod><Id>0</Id></Pod>");
    const _BOX_DATA kept = Read<_BOX_DATA, ReadBox>(5);
    EXPECT_EQ(kept.iCount, 2);
    EXPECT_EQ(kept.mapBoxId, (std::map<int, std::string>{{0, "B0"}, {1, "B1"}}));
    EXPECT_EQ((Read<_ROBOT_DATA, ReadRobotData>(5).iXpos), 10);   // the status itself was stored

    // An explicit empty Box element clears the boxes.
    Status(5, "<Box num=\"0\"></Box>");
    const _BOX_DATA cleared = Read<_BOX_DATA, ReadBox>(5);
    EXPECT_EQ(cleared.iCount, 0);
    EXPECT_TRUE(cleared.mapBoxId.empty());
}

TEST_F(ZorAMessages, StatusReadsNoneOfGenerationBsExtraValues)
{
    // LiftHeight, HasCar and Bind belong to generation B and stay 0; pod direction and id are
    // still read.
    Status(7, "<Pod><Id>P1</Id><Direction>90</Direction><Bind>1</Bind></Pod>",
           "<LiftHeight>30</LiftHeight><HasCar>1</HasCar>");
    const _ROBOT_DATA robot = Read<_ROBOT_DATA, ReadRobotData>(7);
    EXPECT_EQ(robot.iRobotId, 7);
    EXPECT_EQ(robot.iLiftHeight, 0);
    EXPECT_EQ(robot.iHasCar, 0);
    EXPECT_EQ(robot.iBind, 0);
    EXPECT_EQ(robot.iPodDirection, 90);
    EXPECT_EQ(robot.strPodId, "P1");
}

struct ChargeCase
{
    const char* attributes;
    int state;
    int enable;
    std::string type;
};

TEST_F(ZorAMessages, ChargeInfoReadsRemoveAndType)
{
    // Traced state per case: Status 0 with Robot 5 gives 3, Status 1 with Robot 0 gives 2, Status
    // 1 with Robot 6 gives 1. Remove 1 gives enable 0. Without Type the type is empty, and Exclude
    // and Full are not read.
    const ChargeCase cases[] = {
        {"Remove=\"0\" Status=\"0\" Robot=\"5\" Type=\"fast\"", 3, 1, "fast"},
        {"Remove=\"1\" Status=\"1\" Robot=\"0\" Type=\"slow\"", 2, 0, "slow"},
        {"Remove=\"0\" Status=\"1\" Robot=\"6\" Exclude=\"1\" Full=\"9\"", 1, 1, ""},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        CZorA::ChargePileMap piles;
        zor.ProcChargeInfo(std::string("<Message><Type>CHARGE_INFO</Type><MapCode>ZAM</MapCode><Charges>"
                                       "<Charge X=\"12\" Y=\"3\" Vol=\"48.9\" Amp=\"-2.7\" Uuid=\"U-1\" ")
                               + c.attributes + "/></Charges></Message>",
                           &piles);
        ASSERT_EQ(piles.size(), 1u);
        const ChargingPileElement& pile = piles.begin()->second;
        // Piles are keyed by map code and cell, and the name repeats the key.
        EXPECT_EQ(piles.begin()->first, ChargePileKey("ZAM", 12, 3));
        EXPECT_EQ(pile.strName, piles.begin()->first);
        EXPECT_EQ(pile.iState, c.state);
        EXPECT_EQ(pile.iEnable, c.enable);
        EXPECT_EQ(pile.strFull, c.type);
        // Vol 48.9 and Amp -2.7 are truncated toward zero, to 48 and -2.
        EXPECT_EQ(pile.iVoltage, 48);
        EXPECT_EQ(pile.iCurrent, -2);
        EXPECT_EQ(pile.strUuid, "U-1");
    }
}

TEST_F(ZorAMessages, NoTextIsLoggedAndIgnored)
{
    // Every handler receives a null text of length 0.
    zor.ProcRobotStatus(nullptr, 0);
    zor.ProcRobotOffLine(nullptr, 0);
    zor.ProcZorTask(nullptr, 0);
    zor.ProBlockCell(nullptr, 0);
    int count = 0;
    CRobotHash::Instance().do_something_to_all([&count](robot_unit&) { ++count; return 0; });
    // No robot was added to the store by any of those calls.
    EXPECT_EQ(count, 0);
}

} // namespace
