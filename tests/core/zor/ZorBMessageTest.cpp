// Generation B path, offline, task, block-cell, charge and laser messages.

#include "ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorB.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Qarvel::CElementManage;
using Qarvel::CZorB;

// Repeat joins count copies of element, replacing only the first '#' in each copy with that copy's
// index from 0; e.g. count 3 gives x="0", x="1", x="2". Without a '#' it makes plain copies, as
// with "1:".
std::string Repeat(const std::string& element, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string one = element;
        const std::size_t at = one.find('#');
        if (at != std::string::npos)
            one.replace(at, 1, std::to_string(i));
        text += one;
    }
    return text;
}

class ZorBMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZM1");
        // Messages other than a status reach only robots the base data lists.
        std::map<int, _ROBOT_INFO_DEF> robots;
        for (int id : {5, 21, 22, 31, 41, 42, 43, 51}) {
            robots[id].iRobotId = id;
            robots[id].strMapCode = "ZM1";
        }
        CElementManage::Instance().SetAllRobots(robots);
        // Task bindings and area blocks live in the singleton element manager, so they are emptied
        // here to keep the task and block tests independent.
        CElementManage::Instance().ClearTaskRobotMap();
        CElementManage::Instance().SetAreaBlocks({});
    }
    void Parse(void (CZorB::*parser)(const char*, int), const std::string& doc)
    {
        (zor.*parser)(doc.c_str(), static_cast<int>(doc.size()));
    }
    // Read copies one robot's record out through the visitor Reader, which is built on the local
    // value it fills.
    template <class Value, class Reader>
    Value Read(int robotId)
    {
        Value value;
        CRobotHash::Instance().do_something_to_one(robotId, Reader(value));
        return value;
    }

    CZorB zor;
};

TEST_F(ZorBMessages, PathKeepsTheFirst500Cells)
{
    // 600 cells are sent, numbered 0 to 599 by Repeat; only the first 500 are kept, so the last
    // stored x is 499.
    Parse(&CZorB::ProcRobotPath, "<Message><Type>ROBOT_PATH</Type><MapCode>ZM1</MapCode><RobotId>5</RobotId><Paths>"
                                     + Repeat("<Path x=\"#\" y=\"7\"/>", 600) + "</Paths></Message>");
    const _ROBOT_PATH path = Read<_ROBOT_PATH, ReadPath>(5);
    EXPECT_EQ(path.iCount, 500);
    EXPECT_EQ(path.aX[499], 499);
    EXPECT_EQ(path.aY[0], 7);

    // Robot id 0, in a message without a map code, must not create a record.
    Parse(&CZorB::ProcRobotPath, "<Message><Type>ROBOT_PATH</Type><RobotId>0</RobotId><Paths><Path x=\"1\" y=\"1\"/></Paths></Message>");
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(0), 0);
}

TEST_F(ZorBMessages, OfflineMarksEveryRobotWithItsReason)
{
    Parse(&CZorB::ProcRobotOffLine,
          "<Message><Type>ROBOT_OFFLINE</Type><MapCode>ZM1</MapCode><Robots Count=\"2\">"
          "<Robot><Id>21</Id><Status>3</Status><Pos x=\"5\" y=\"6\"/><Pod><Id>0</Id></Pod></Robot>"
          "<Robot><Id>22</Id><Status>4</Status><Pod><Id>P9</Id><Direction>180</Direction></Pod></Robot>"
          "</Robots></Message>");
    const _ROBOT_DATA first = Read<_ROBOT_DATA, ReadRobotDataWithAction>(21);
    const _ROBOT_DATA second = Read<_ROBOT_DATA, ReadRobotDataWithAction>(22);
    // The offline reason is stored negated in iOnline (3 becomes -3, 4 becomes -4). A pod id of
    // "0" is stored as empty, while P9 keeps its direction.
    EXPECT_EQ(first.iDeviceStatus, DeviceOffline);
    EXPECT_EQ(first.iOnline, -3);
    EXPECT_EQ(first.iXpos, 5);
    EXPECT_EQ(first.strPodId, "");
    EXPECT_EQ(second.iDeviceStatus, DeviceOffline);
    EXPECT_EQ(second.iOnline, -4);
    EXPECT_EQ(second.strPodId, "P9");
    EXPECT_EQ(second.iPodDirection, 180);
    EXPECT_EQ(second.iFlags, 0);
}

TEST_F(ZorBMessages, EndedTaskOfAnotherIdKeepsTheStoredTaskAndStillUnbinds)
{
    const std::string running = "<Message><Type>TASK_INFO_REQ</Type><MapCode>ZM1</MapCode><Task><Id>T1</Id>"
                                "<TaskType>X</TaskType><RobotId>31</RobotId><SubTask><SubTaskId>2</SubTaskId>"
                                "<Target x=\"4\" y=\"5\"/><ActionType>12</ActionType></SubTask><Status>0</Status></Task></Message>";
    // A running task (Status 0) binds T1 to robot 31 and stores the task, with its action and
    // target, in the robot's record.
    Parse(&CZorB::ProcZorTask, running);
    int bound = 0;
    CElementManage::Instance().GetTaskRobotId("T1", bound);
    EXPECT_EQ(bound, 31);
    _ROBOT_TASK task = Read<_ROBOT_TASK, ReadTask>(31);
    EXPECT_EQ(task.strTaskId, "T1");
    EXPECT_EQ(task.iActionType, 12);
    EXPECT_EQ(task.iTarget_Y, 5);

    CElementManage::Instance().SetTaskRobot("T2", 77);
    // T2 is bound to robot 77 but ends (Status 4) naming robot 31: the stored task stays T1
    // because the ids differ, yet T2's binding is still removed.
    Parse(&CZorB::ProcZorTask, "<Message><Type>TASK_INFO_REQ</Type><Task><Id>T2</Id><RobotId>31</RobotId>"
                               "<Status>4</Status></Task></Message>");
    task = Read<_ROBOT_TASK, ReadTask>(31);
    EXPECT_EQ(task.strTaskId, "T1");
    CElementManage::Instance().GetTaskRobotId("T2", bound);
    // bound still held 31 before this call, so 0 shows the lookup wrote 0 rather than leaving the
    // value untouched.
    EXPECT_EQ(bound, 0);
}

// RunningTask builds a running (Status 0) MOVE_POD task T9 for the given robot, with one sub-task
// at (4, 5).
std::string RunningTask(int robotId)
{
    return "<Message><Type>TASK_INFO_REQ</Type><MapCode>ZM1</MapCode><Task><Id>T9</Id><TaskType>MOVE_POD</TaskType>"
           "<RobotId>" + std::to_string(robotId) + "</RobotId><SubTask><SubTaskId>9</SubTaskId><Target x=\"4\" y=\"5\"/>"
           "<ActionType>0</ActionType></SubTask><Status>0</Status></Task></Message>";
}

// The server resends a running task every few steps: a robot the store does not admit gets
// no record however often a task names it.
TEST_F(ZorBMessages, ATaskSentAgainAdmitsNoRobotTheStoreDoesNotHold)
{
    // Robot 99 is not in the base data: three resends create no record, although the task binding
    // to 99 is still made.
    for (int i = 0; i < 3; ++i)
        Parse(&CZorB::ProcZorTask, RunningTask(99));
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(99), 0);
    int bound = 0;
    CElementManage::Instance().GetTaskRobotId("T9", bound);
    EXPECT_EQ(bound, 99);
}

class ZorBMessagesThreads : public ZorBMessages
{
protected:
    std::string StoredTaskId(int robotId) { return Read<_ROBOT_TASK, ReadTask>(robotId).strTaskId; }
};

// Each resend replaces the robot's task record in one visit: a reader on another thread
// (the lists, the recorder) never finds the robot without the task it keeps.
TEST_F(ZorBMessagesThreads, ARobotKeepsItsTaskWhileTheServerResendsIt)
{
    const std::string running = RunningTask(41);
    Parse(&CZorB::ProcZorTask, running);
    ASSERT_EQ(StoredTaskId(41), "T9");
    std::atomic<bool> done{false};
    std::atomic<int> emptyReads{0};
    // A fresh task is read on each pass, so a missing robot is counted as an empty read too.
    std::thread reader([&] {
        while (!done.load()) {
            _ROBOT_TASK task;
            CRobotHash::Instance().do_something_if_exist(41, ReadTask(task));
            if (task.strTaskId.empty())
                emptyReads.fetch_add(1);
        }
    });
    // 2000 resends give the reader many chances to catch the record between removing and rewriting
    // the task.
    for (int i = 0; i < 2000; ++i)
        Parse(&CZorB::ProcZorTask, running);
    done.store(true);
    reader.join();
    EXPECT_EQ(emptyReads.load(), 0) << "robot 41 read without its task";
    EXPECT_EQ(StoredTaskId(41), "T9");
}

TEST_F(ZorBMessages, MapWideBlockCellFillsTheBlockRobotAndTheAreas)
{
    // RobotId -2 marks map-wide blocks: the 600 cells are capped at 500 and stored under
    // kMapBlockRobotId, and areas A and B are kept with that robot id and two corner points each.
    Parse(&CZorB::ProBlockCell, "<Message><Type>BLOCK_CELL</Type><MapCode>ZM1</MapCode><RobotId>-2</RobotId><Blocks>"
                                    + Repeat("<Block x=\"#\" y=\"1\"/>", 600)
                                    + "<AreaBlock area=\"A\" ax=\"1\" ay=\"2\" bx=\"3\" by=\"4\"/>"
                                      "<AreaBlock area=\"B\" ax=\"5\" ay=\"6\" bx=\"7\" by=\"8\"/></Blocks></Message>");
    const _ROBOT_PATH cells = Read<_ROBOT_PATH, ReadBlockPath>(kMapBlockRobotId);
    EXPECT_EQ(cells.iRobotId, kMapBlockRobotId);
    EXPECT_EQ(cells.iCount, 500);
    std::map<std::string, _AREA_BLOCK> areas;
    CElementManage::Instance().GetAreaBlocks(areas);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas["B"].iBy, 8);
    EXPECT_EQ(areas["B"].iRobotId, kMapBlockRobotId);
    EXPECT_EQ(areas["B"].iPointCount, 2);

    // A single robot's areas are dropped; -2 without areas clears them.
    Parse(&CZorB::ProBlockCell, "<Message><Type>BLOCK_CELL</Type><MapCode>ZM1</MapCode><RobotId>999999</RobotId>"
                                "<Blocks><Block x=\"1\" y=\"1\"/><AreaBlock area=\"C\"/></Blocks></Message>");
    CElementManage::Instance().GetAreaBlocks(areas);
    EXPECT_EQ(areas.size(), 2u);
    Parse(&CZorB::ProBlockCell, "<Message><Type>BLOCK_CELL</Type><MapCode>ZM1</MapCode><RobotId>-2</RobotId>"
                                "<Blocks></Blocks></Message>");
    CElementManage::Instance().GetAreaBlocks(areas);
    EXPECT_TRUE(areas.empty());
}

TEST_F(ZorBMessages, BlockCellOfAnotherMapIsDropped)
{
    // OTHER is not the map in use (ZM1), so robot 8 must not be created.
    Parse(&CZorB::ProBlockCell, "<Message><Type>BLOCK_CELL</Type><MapCode>OTHER</MapCode><RobotId>8</RobotId>"
                                "<Blocks><Block x=\"1\" y=\"1\"/></Blocks></Message>");
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(8), 0);
}

TEST_F(ZorBMessages, ChargeInfoThroughTheElementManager)
{
    ScopedPlatform platform(2);
    const std::string doc = "<Message><Type>CHARGE_INFO</Type><MapCode>ZM1</MapCode><Charges>"
                            "<Charge Exclude=\"0\" X=\"12\" Y=\"5\" Robot=\"3\" Vol=\"26.9\" Amp=\"-4.7\" Status=\"1\" Uuid=\"U\" Full=\"F\"/>"
                            "<Charge Exclude=\"1\" X=\"30\" Y=\"5\" Robot=\"3\" Status=\"0\"/>"
                            "<Charge Exclude=\"0\" X=\"30\" Y=\"5\" Robot=\"0\" Status=\"2\"/>"
                            "</Charges></Message>";
    // OnChangeMap empties the manager's piles before parsing, so only this document's piles are
    // counted.
    CElementManage::Instance().OnChangeMap();
    CElementManage::Instance().ProcChargeInfo(doc.c_str(), static_cast<int>(doc.size()));
    CElementManage::ChargePileMap piles;
    CElementManage::Instance().GetChargePiles(piles, "ZM1", 0);
    // Three reports cover two positions, because (30, 5) appears twice. The first pile truncates
    // 26.9 to 26 and -4.7 to -4, and Exclude 0 gives iEnable 1.
    ASSERT_EQ(piles.size(), 2u);
    const ChargingPileElement& first = piles[ChargePileKey("ZM1", 12, 5)];
    EXPECT_EQ(first.iVoltage, 26);
    EXPECT_EQ(first.iCurrent, -4);
    EXPECT_EQ(first.iState, 1);
    EXPECT_EQ(first.iEnable, 1);
    EXPECT_EQ(first.strUuid, "U");
    EXPECT_EQ(first.iIndex, 1);
    // The second report of one position wins.
    EXPECT_EQ(piles[ChargePileKey("ZM1", 30, 5)].iState, 2);
    EXPECT_EQ(piles[ChargePileKey("ZM1", 30, 5)].iEnable, 1);

    const std::string abnormal = "<Message><Type>CHARGE_INFO</Type><MapCode>ZM1</MapCode><Charges>"
                                 "<Charge X=\"12\" Y=\"5\" Robot=\"3\" Status=\"0\"/></Charges></Message>";
    CElementManage::Instance().ProcChargeInfo(abnormal.c_str(), static_cast<int>(abnormal.size()));
    // With 0 both piles came back; with 3 only the pile just reported with Status 0 (stored as
    // state 3) is returned, and it keeps index 1.
    CElementManage::Instance().GetChargePiles(piles, "ZM1", 3);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles.begin()->second.iIndex, 1);
}

TEST_F(ZorBMessages, LaserPointsAlongTheRobotsAxes)
{
    // The robot is at (1000, 2000) with angle 0 and sequence 0; raw values 3 and 5 at 100 per unit
    // give offsets of 300 and 500.
    Parse(&CZorB::ProcSlamLaserInfo, "<Message><Type>SLAM_LASER_INFO</Type><MapCode>ZM1</MapCode>"
                                     "<Robot PosX=\"1000\" PosY=\"2000\" angle=\"0\">41</Robot><SeqType>0</SeqType>"
                                     "<PointNum>2</PointNum><PointData>3:5</PointData></Message>");
    const _SLAM_LASER_DATA laser = Read<_SLAM_LASER_DATA, ReadLaser>(41);
    EXPECT_EQ(laser.iPointNum, 2);
    EXPECT_EQ(laser.aRaw[1], 5);
    // j 0: angle 0, straight along +y.
    EXPECT_EQ(laser.aX[0], 1000);
    EXPECT_EQ(laser.aY[0], 2300);
    // j 1: angle 90, along +x.
    EXPECT_EQ(laser.aX[1], 1500);
    EXPECT_EQ(laser.aY[1], 2000);
}

TEST_F(ZorBMessages, LaserPointCountIsBoundedByTheRecord)
{
    // PointNum claims 100000 but only 1000 values are sent; the stored count is capped at the
    // record's size, kLaserPoints.
    Parse(&CZorB::ProcSlamLaserInfo, "<Message><Type>SLAM_LASER_INFO</Type><Robot PosX=\"0\" PosY=\"0\" angle=\"0\">42</Robot>"
                                     "<SeqType>1</SeqType><PointNum>100000</PointNum><PointData>"
                                     + Repeat("1:", 1000) + "</PointData></Message>");
    const _SLAM_LASER_DATA laser = Read<_SLAM_LASER_DATA, ReadLaser>(42);
    EXPECT_EQ(laser.iPointNum, kLaserPoints);
    EXPECT_EQ(laser.aRaw[kLaserPoints - 1], 1);

    // Sequence 2, with no pose attributes, keeps the raw values but leaves the computed points at
    // 0.
    Parse(&CZorB::ProcSlamLaserInfo, "<Message><Type>SLAM_LASER_INFO</Type><Robot>43</Robot><SeqType>2</SeqType>"
                                     "<PointNum>2</PointNum><PointData>3:5</PointData></Message>");
    const _SLAM_LASER_DATA unaligned = Read<_SLAM_LASER_DATA, ReadLaser>(43);
    EXPECT_EQ(unaligned.aRaw[1], 5);
    EXPECT_EQ(unaligned.aX[0], 0);
    EXPECT_EQ(unaligned.aY[0], 0);
}

TEST_F(ZorBMessages, TrpBlockCellStoresTheArea)
{
    // The stored map code is the one in the message, ZM9, not the fixture's map ZM1.
    zor.ProcTrpBlockCell("<Message><Type>TRP_BLOCK_CELL</Type><MapCode>ZM9</MapCode><RobotId>51</RobotId>"
                         "<Blocks form=\"2\" width=\"30\" length=\"40\" x=\"1\" y=\"2\"/></Message>", 0);
    const _TRP_BLOCK_DATA block = Read<_TRP_BLOCK_DATA, ReadTrpBlock>(51);
    EXPECT_EQ(block.strMapCode, "ZM9");
    EXPECT_EQ(block.iForm, 2);
    EXPECT_EQ(block.iLength, 40);
    // No th attribute is sent, so the stored heading is 0.
    EXPECT_EQ(block.iTh, 0);
}

} // namespace
