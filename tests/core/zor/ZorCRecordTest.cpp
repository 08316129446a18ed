// Generation C binary records into the robot store and the element manager, read within
// the bytes received.

#include "ZorCRecordBuilder.h"
#include "ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorC.h"
#include "zor/ZorCRecords.h"
#include "base/CodePage.h"

#include <QTextCodec>

#include <gtest/gtest.h>

#include <climits>

namespace {

using Qarvel::CElementManage;
using Qarvel::CZorC;

CRecordBytes StatusRecord(int robotId, int stateBits, int statusCode, const std::string& mapCode = "ZC1")
{
    // A 120-byte status record: 1 at offset 0, map code in a 32-byte field at 4, robot id 36,
    // state bits 40, x 44, y 48, two aux values 52 and 56, fault module 60, pod id 64, battery 68,
    // battery temperature 72 in hundredths (2555 reads 25.55), and the status code as a signed
    // byte at 109. Offsets 104 and 106 hold direction and pod direction, and 76 the address, all
    // left zero here.
    CRecordBytes r(120);
    r.I32(0, 1).Text(4, mapCode).I32(36, robotId).I32(40, stateBits).I32(44, 3000).I32(48, -4000);
    r.I32(52, 11).I32(56, 22).I32(60, 0x21).I32(64, 100100).I32(68, 87).I32(72, 2555);
    r.I8(109, static_cast<std::int8_t>(statusCode));
    return r;
}

// A Windows socket address at offset 76: family, port, then the address bytes (IPv4 at
// 4, IPv6 at 8).
void PutAddress(CRecordBytes& r, int family, std::initializer_list<int> address)
{
    // No test reads the port; family 23 puts the address bytes at 84, any other family at 80.
    r.I16(76, static_cast<std::int16_t>(family)).I16(78, 0x5000);
    std::size_t at = 76 + (family == 23 ? 8 : 4);
    for (int byte : address)
        r.I8(at++, static_cast<std::int8_t>(byte));
}

CRecordBytes PointRecord(int robotId, int announced, int pointsInData, std::size_t pointSize)
{
    // A path or block record: map code at 4, robot id 36, announced point count 40, points from
    // 48. pointSize 6 writes three 16-bit values (i, -i, 77), pointSize 8 two 32-bit values
    // (100000 + i, -100000 - i); announced and pointsInData may differ, to build records that
    // promise more than they hold.
    CRecordBytes r(48 + pointsInData * pointSize);
    r.Text(4, "ZC1").I32(36, robotId).I32(40, announced);
    for (int i = 0; i < pointsInData; ++i) {
        const std::size_t at = 48 + i * pointSize;
        if (pointSize == 6)
            r.I16(at, static_cast<std::int16_t>(i)).I16(at + 2, static_cast<std::int16_t>(-i)).I16(at + 4, 77);
        else
            r.I32(at, 100000 + i).I32(at + 4, -100000 - i);
    }
    return r;
}

class ZorCRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Robots 8, 9 and 12 are registered on ZC1 with the element manager, whose map state is
        // reset before and after each test so piles from one test never reach the next.
        CRobotHash::Instance().Init();
        UseMap("ZC1");
        std::map<int, _ROBOT_INFO_DEF> robots;
        for (int id : {8, 9, 12}) {
            robots[id].iRobotId = id;
            robots[id].strMapCode = "ZC1";
        }
        CElementManage::Instance().SetAllRobots(robots);
        CElementManage::Instance().OnChangeMap();
    }
    void TearDown() override { CElementManage::Instance().OnChangeMap(); }

    // Fills a default Value for robotId through the visitor Reader, e.g. Read<_ROBOT_PATH,
    // ReadPath>(8).
    template <class Value, class Reader>
    static Value Read(int robotId)
    {
        Value value;
        CRobotHash::Instance().do_something_to_one(robotId, Reader(value));
        return value;
    }
    // Counts every unit in the store, which is how the tests show that a refused record created no
    // robot.
    static int StoredRobots()
    {
        int count = 0;
        CRobotHash::Instance().do_something_to_all([&count](robot_unit&) { ++count; return 0; });
        return count;
    }
    void Status(const std::string& bytes) { zor.ProcRobotStatus(bytes.data(), static_cast<int>(bytes.size())); }

    CZorC zor;
};

struct StateCase
{
    int bits;
    int statusCode;
    int online;
    int deviceStatus;
    int flags;
    int workState;
};

TEST_F(ZorCRecords, StateBitsFirstMatchWins)
{
    // The first set bit in the order 0x08, 0x02, 0x04, 0x01 decides: 0x08 gives offline with
    // online -1, 0x02 offline with online 0, 0x04 online with flag 0x08, 0x01 excluded with flag
    // 0x04. The status code then adds to that: 3 and -10 are abnormal, and 7 and 9 are charging
    // with flag 0x02 and work state 3.
    const StateCase cases[] = {
        {0x08 | 0x04, 1, -1, DeviceOffline, 0, 1},       // offline before stopped
        {0x08 | 0x02 | 0x01, 1, -1, DeviceOffline, 0, 1},
        {0x02 | 0x04, 1, 0, DeviceOffline, 0, 1},        // disconnected before stopped
        {0x04 | 0x01, 1, 1, DeviceOnline, 0x08, 1},      // stopped before removed
        {0x01, 3, 1, DeviceExclude, 0x04, 1},            // removed stays removed with an abnormal code
        {0x00, 3, 1, DeviceAbnormal, 0, 1},
        {0x00, 1, 1, DeviceOnline, 0, 1},
        {0x00, 7, 1, DeviceOnline, 0x02, 3},             // charging
        {0x04, 9, 1, DeviceOnline, 0x08 | 0x02, 3},
        {0x00, -10, 1, DeviceAbnormal, 0, 1},            // status code is a signed byte
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.bits << " status " << c.statusCode);
        // Each case starts from an empty store, so no field carries over from the case before.
        CRobotHash::Instance().Init();
        Status(StatusRecord(8, c.bits, c.statusCode).Bytes());
        const _ROBOT_DATA robot = Read<_ROBOT_DATA, ReadRobotData>(8);
        EXPECT_EQ(robot.iOnline, c.online);
        EXPECT_EQ(robot.iDeviceStatus, c.deviceStatus);
        EXPECT_EQ(robot.iFlags, c.flags);
        EXPECT_EQ(robot.iWorkState, c.workState);
        EXPECT_EQ(robot.iStatus, c.statusCode);
    }
}

TEST_F(ZorCRecords, StatusFieldsSignsTemperatureAndPod)
{
    CRecordBytes r = StatusRecord(8, 0, 1);
    // Direction -90 and pod direction 0x8000 are signed 16-bit values (0x8000 reads -32768),
    // temperature -1234 reads -12.34, and pod id -5 becomes the text "-5".
    r.I16(104, -90).I16(106, static_cast<std::int16_t>(0x8000)).I32(72, -1234).I32(64, -5);
    Status(r.Bytes());
    const _ROBOT_DATA robot = Read<_ROBOT_DATA, ReadRobotData>(8);
    EXPECT_EQ(robot.strMapCode, "ZC1");
    EXPECT_EQ(robot.iXpos, 3000);
    EXPECT_EQ(robot.iYpos, -4000);
    EXPECT_EQ(robot.iAuxValue1, 11);
    EXPECT_EQ(robot.iAuxValue2, 22);
    EXPECT_EQ(robot.iFaultModule, 0x21);
    EXPECT_EQ(robot.iBattery, 87);
    EXPECT_FLOAT_EQ(robot.fBatteryTemp, -12.34f);
    EXPECT_EQ(robot.iDirection, -90);
    EXPECT_EQ(robot.iPodDirection, -32768);
    EXPECT_EQ(robot.strPodId, "-5");

    // A second record with the defaults overwrites them: 2555 reads 25.55 and the pod is 100100
    // again.
    Status(StatusRecord(8, 0, 1).Bytes());
    const _ROBOT_DATA again = Read<_ROBOT_DATA, ReadRobotData>(8);
    EXPECT_FLOAT_EQ(again.fBatteryTemp, 25.55f);
    EXPECT_EQ(again.strPodId, "100100");
}

TEST_F(ZorCRecords, AddressTextForTheWiresFamilies2And23Only)
{
    struct AddressCase
    {
        int family;
        std::initializer_list<int> bytes;
        const char* text;
    };
    // Only families 2 and 23 give text, IPv6 in its compressed form with the run of zeros written
    // as "::"; families 10 and 0 leave the IP empty.
    const AddressCase cases[] = {
        {2, {192, 168, 5, 17}, "192.168.5.17"},
        {23, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "fe80::1"},
        {23, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0x0a, 0x0b, 0x0c, 0x0d}, "2001:db8::a0b:c0d"},
        {10, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, ""},   // the local API's IPv6 number
        {0, {10, 0, 0, 1}, ""},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.family);
        CRecordBytes r = StatusRecord(8, 0, 1);
        PutAddress(r, c.family, c.bytes);
        Status(r.Bytes());
        EXPECT_EQ((Read<_ROBOT_DATA, ReadRobotData>(8).strIp), c.text);
    }
}

TEST_F(ZorCRecords, MapCodeFillingItsFieldIsReadWithinIt)
{
    // A 32-character code fills its field with no terminator and the robot id follows right behind
    // it at 36; the stored code must still stop at 32 characters.
    const std::string code(32, 'M');
    UseMap(code);
    CRecordBytes r = StatusRecord(8, 0, 1, code);
    r.I32(36, 8);   // right after the field, no terminator between
    Status(r.Bytes());
    EXPECT_EQ((Read<_ROBOT_DATA, ReadRobotData>(8).strMapCode), code);
}

TEST_F(ZorCRecords, ShortRecordsAreRefused)
{
    // Each call gets fewer bytes than its record needs or no data: 119 of 120 status bytes, length
    // 0, a null pointer, 47 bytes against the 48-byte point head, a negative length, and 11
    // against the 12-byte task head. None may create a robot.
    const std::string status = StatusRecord(8, 0, 1).Bytes();
    zor.ProcRobotStatus(status.data(), 119);
    zor.ProcRobotStatus(status.data(), 0);
    zor.ProcRobotStatus(nullptr, 120);
    const std::string path = PointRecord(8, 1, 1, 6).Bytes();
    zor.ProcRobotPath(path.data(), 47);
    zor.ProBlockCell(path.data(), -1);
    zor.ProcRobotValidNum(path.data(), 43);
    zor.ProcZorTask(path.data(), 11);
    EXPECT_EQ(StoredRobots(), 0);
}

TEST_F(ZorCRecords, PathTakesAtMost500PointsAndNoneBeyondTheData)
{
    // 600 announced with 500 delivered is accepted and capped at 500; the last point holds (499,
    // -499).
    std::string bytes = PointRecord(8, 600, 500, 6).Bytes();
    zor.ProcRobotPath(bytes.data(), static_cast<int>(bytes.size()));
    _ROBOT_PATH path = Read<_ROBOT_PATH, ReadPath>(8);
    EXPECT_EQ(path.iCount, 500);
    EXPECT_EQ(path.aX[499], 499);
    EXPECT_EQ(path.aY[499], -499);
    EXPECT_EQ(path.strMapCode, "ZC1");

    // Three points announced, two delivered: refused whole, the stored path stays.
    bytes = PointRecord(8, 3, 2, 6).Bytes();
    zor.ProcRobotPath(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ((Read<_ROBOT_PATH, ReadPath>(8).iCount), 500);
    // A length beyond the bytes given is not trusted either: the view stops at length.
    bytes = PointRecord(8, 2, 2, 6).Bytes();
    zor.ProcRobotPath(bytes.data(), static_cast<int>(bytes.size()) - 1);
    EXPECT_EQ((Read<_ROBOT_PATH, ReadPath>(8).iCount), 500);

    // A negative announced count stores an empty path rather than refusing the record.
    bytes = PointRecord(8, -7, 0, 6).Bytes();
    zor.ProcRobotPath(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ((Read<_ROBOT_PATH, ReadPath>(8).iCount), 0);

    // Robot id 0 stores nothing, so the store still holds robot 8 only.
    bytes = PointRecord(0, 2, 2, 6).Bytes();
    zor.ProcRobotPath(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(StoredRobots(), 1);
}

TEST_F(ZorCRecords, BlockCellsAreEightBytesEach)
{
    // Block cells are two 32-bit values each, so the second cell reads (100001, -100001).
    std::string bytes = PointRecord(9, 2, 2, 8).Bytes();
    zor.ProBlockCell(bytes.data(), static_cast<int>(bytes.size()));
    const _ROBOT_PATH cells = Read<_ROBOT_PATH, ReadBlockPath>(9);
    ASSERT_EQ(cells.iCount, 2);
    EXPECT_EQ(cells.aX[1], 100001);
    EXPECT_EQ(cells.aY[1], -100001);

    bytes = PointRecord(9, 2, 1, 8).Bytes();   // one cell short
    zor.ProBlockCell(bytes.data(), static_cast<int>(bytes.size()));
    // The short record is refused whole and the two stored cells stay.
    EXPECT_EQ((Read<_ROBOT_PATH, ReadBlockPath>(9).iCount), 2);
}

// ---- task records ------------------------------------------------------------------------

std::string TaskRecord(int taskType, const CRecordBytes& body, int bodyLength = INT_MIN)
{
    CRecordBytes head(12);
    // Task header: 9 at offset 0, body length at 4, task type at 8. INT_MIN means the body's real
    // size; any other value lets a case announce a wrong length.
    head.I32(0, 9).I32(4, bodyLength == INT_MIN ? static_cast<int>(body.Bytes().size()) : bodyLength).I32(8, taskType);
    return head.Append(body.Bytes()).Bytes();
}

CRecordBytes WayBillBody(int robotId, int status)
{
    // Goods-moving body (task type 2), 328 bytes: map code 4, waybill 36, task id 68 in 64 bytes,
    // request code 132, station and target names 164 and 196, their ids 228 and 260, then from 292
    // status, station x and y, target x and y, robot id, run time and weight; offsets 0 and 324
    // hold -1.
    CRecordBytes b(328);
    b.I32(0, -1).Text(4, "ZC1").Text(36, "WB-0001").Text(68, std::string(64, 'T')).Text(132, "RQ-9");
    b.Text(164, "Station 1").Text(196, "Target 2").Text(228, "S1").Text(260, "G2");
    b.I32(292, status).I32(296, 1).I32(300, 2).I32(304, 3).I32(308, -4).I32(312, robotId).I32(316, 500).I32(320, 70);
    b.I32(324, -1);
    return b;
}

CRecordBytes MoveBody(int robotId, int status)
{
    // Robot-moving body (task type 3), 124 bytes: task id 36, status 100, target x and y 104 and
    // 108, robot id 112, run time 116; offsets 0 and 120 hold -1.
    CRecordBytes b(124);
    b.I32(0, -1).Text(4, "ZC1").Text(36, "MOVE-7").I32(100, status).I32(104, 13).I32(108, 14).I32(112, robotId);
    b.I32(116, 250).I32(120, -1);
    return b;
}

CRecordBytes ChargeBody(int robotId)
{
    // Charging body (task type 4), 128 bytes on map M1: uuid 36, charger status 100, robot id 104,
    // pile x and y 108 and 112, run time 116, current as 16 bits at 120 and super status as a
    // signed byte at 122.
    CRecordBytes b(128);
    b.I32(0, -1).Text(4, "M1").Text(36, "CH-UUID-1").I32(100, 6).I32(104, robotId).I32(108, 12).I32(112, 7);
    b.I32(116, 99).I16(120, -5).I8(122, -3);
    return b;
}

void Task(CZorC& zor, const std::string& record)
{
    zor.ProcZorTask(record.data(), static_cast<int>(record.size()));
}

TEST_F(ZorCRecords, GoodsMovingBodyByteForByte)
{
    // A goods-moving task with status 2 gets action type 1.
    Task(zor, TaskRecord(2, WayBillBody(8, 2)));
    const _ROBOT_TASK task = Read<_ROBOT_TASK, ReadTask>(8);
    EXPECT_EQ(task.strMapCode, "ZC1");
    EXPECT_EQ(task.strWayBillNo, "WB-0001");
    EXPECT_EQ(task.strTaskId, std::string(64, 'T'));   // fills its field, read within it
    EXPECT_EQ(task.strReqCode, "RQ-9");
    EXPECT_EQ(task.strStationName, "Station 1");
    EXPECT_EQ(task.strTargetName, "Target 2");
    EXPECT_EQ(task.strStationId, "S1");
    EXPECT_EQ(task.strTargetId, "G2");
    EXPECT_EQ(task.iTaskStatus, 2);
    EXPECT_EQ(task.iStation_X, 1);
    EXPECT_EQ(task.iStation_Y, 2);
    EXPECT_EQ(task.iTarget_X, 3);
    EXPECT_EQ(task.iTarget_Y, -4);
    EXPECT_EQ(task.iRobotId, 8);
    EXPECT_EQ(task.iRunTime, 500);
    EXPECT_EQ(task.iWeight, 70);
    EXPECT_EQ(task.iActionType, 1);
}

// The two names come in UTF-8 and are kept in the local code page; ids stay as received.
TEST_F(ZorCRecords, GoodsMovingNamesInTheLocalCodePage)
{
    CRecordBytes body = WayBillBody(8, 2);
    // A zero byte right after each name's six bytes ends it inside its 32-byte field.
    body.Text(164, "\xE7\xAB\x99\xE7\x82\xB9").I8(170, 0).Text(196, "\xE7\x9B\xAE\xE6\xA0\x87").I8(202, 0);   // 站点, 目标
    body.Text(68, "\xE7\xAB\x99-1").I8(73, 0);
    // The local codec is set only around the call and reset to null after it, so other tests keep
    // the default.
    Base::SetLocalCodec(QTextCodec::codecForName("GBK"));
    Task(zor, TaskRecord(2, body));
    Base::SetLocalCodec(nullptr);
    const _ROBOT_TASK task = Read<_ROBOT_TASK, ReadTask>(8);
    EXPECT_EQ(task.strStationName, "\xD5\xBE\xB5\xE3");
    EXPECT_EQ(task.strTargetName, "\xC4\xBF\xB1\xEA");
    // The task id's bytes come through unconverted.
    EXPECT_EQ(task.strTaskId, "\xE7\xAB\x99-1");
}

TEST_F(ZorCRecords, RobotMovingBodyByteForByte)
{
    Task(zor, TaskRecord(3, MoveBody(9, 2)));
    const _ROBOT_TASK task = Read<_ROBOT_TASK, ReadTask>(9);
    EXPECT_EQ(task.strMapCode, "ZC1");
    EXPECT_EQ(task.strTaskId, "MOVE-7");
    EXPECT_EQ(task.iTaskStatus, 2);
    EXPECT_EQ(task.iTarget_X, 13);
    EXPECT_EQ(task.iTarget_Y, 14);
    EXPECT_EQ(task.iRobotId, 9);
    EXPECT_EQ(task.iRunTime, 250);
    EXPECT_EQ(task.iActionType, 0);
    EXPECT_TRUE(task.strWayBillNo.empty());
}

TEST_F(ZorCRecords, EndedTasksHaveNoAction)
{
    // Status 3 ends a task: goods-moving stores status 1, robot-moving keeps 3, and both get
    // kNoAction. A record with robot 0 stores nothing, leaving robots 8 and 9.
    Task(zor, TaskRecord(2, WayBillBody(8, 3)));
    EXPECT_EQ((Read<_ROBOT_TASK, ReadTask>(8).iActionType), kNoAction);
    EXPECT_EQ((Read<_ROBOT_TASK, ReadTask>(8).iTaskStatus), 1);
    Task(zor, TaskRecord(3, MoveBody(9, 3)));
    EXPECT_EQ((Read<_ROBOT_TASK, ReadTask>(9).iActionType), kNoAction);
    EXPECT_EQ((Read<_ROBOT_TASK, ReadTask>(9).iTaskStatus), 3);
    Task(zor, TaskRecord(2, WayBillBody(0, 2)));   // no robot
    EXPECT_EQ(StoredRobots(), 2);
}

TEST_F(ZorCRecords, ChargingBodyByteForByte)
{
    // The charging body names map M1, so M1 is registered and robot 8 is placed on it.
    UseMap("M1");
    std::map<int, _ROBOT_INFO_DEF> robots;
    robots[8].iRobotId = 8;
    robots[8].strMapCode = "M1";
    CElementManage::Instance().SetAllRobots(robots);
    Task(zor, TaskRecord(4, ChargeBody(8)));
    const _ROBOT_TASK task = Read<_ROBOT_TASK, ReadTask>(8);
    EXPECT_EQ(task.strTaskId, "CH-UUID-1");
    EXPECT_EQ(task.iActionType, 2);
    CElementManage::ChargePileMap piles;
    CElementManage::Instance().GetChargePiles(piles, "M1", 0);
    ASSERT_EQ(piles.size(), 1u);
    const ChargingPileElement& pile = piles.begin()->second;
    // The pile key and name come from the map code and the body's x 12 and y 7; a charging task
    // sets pile state 1 and task action type 2.
    EXPECT_EQ(piles.begin()->first, ChargePileKey("M1", 12, 7));
    EXPECT_EQ(pile.strName, ChargePileKey("M1", 12, 7));
    EXPECT_EQ(pile.iState, 1);
    EXPECT_EQ(pile.strUuid, "CH-UUID-1");
    EXPECT_EQ(pile.iChargerStatus, 6);
    EXPECT_EQ(pile.iRobotId, 8);
    EXPECT_EQ(pile.iRunTime, 99);
    EXPECT_EQ(pile.iCurrent, -5);
    EXPECT_EQ(pile.iSuperStatus, -3);

    // Without a robot the pile is stored all the same and keeps its state.
    Task(zor, TaskRecord(4, ChargeBody(0)));
    CElementManage::Instance().GetChargePiles(piles, "M1", 0);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles.begin()->second.iState, 1);
    EXPECT_EQ(piles.begin()->second.iRobotId, 0);
}

TEST_F(ZorCRecords, TaskBodiesAreBoundedByTheMessage)
{
    struct BadTask
    {
        const char* name;
        std::string record;
    };
    // Each record is refused whole: length 329 against 328 bytes present, 428 above the largest
    // accepted body though the bytes are there, a negative length, a 124-byte body for type 2, a
    // 127-byte charging body, and type 5. No robot and no pile may result.
    const BadTask cases[] = {
        {"body length past the message", TaskRecord(2, WayBillBody(8, 2), 329)},
        {"body length above the largest body", TaskRecord(2, WayBillBody(8, 2).Append(std::string(100, 'x')), 428)},
        {"negative body length", TaskRecord(3, MoveBody(8, 2), -4)},
        {"body shorter than its type's", TaskRecord(2, MoveBody(8, 2))},
        {"charging body cut", TaskRecord(4, CRecordBytes(127))},
        {"unknown task type", TaskRecord(5, WayBillBody(8, 2))},
    };
    for (const BadTask& c : cases) {
        SCOPED_TRACE(c.name);
        Task(zor, c.record);
        EXPECT_EQ(StoredRobots(), 0);
    }
    CElementManage::ChargePileMap piles;
    CElementManage::Instance().GetChargePiles(piles, "M1", 0);
    EXPECT_TRUE(piles.empty());

    // A body longer than its type's (up to the largest) is read as the type's body.
    Task(zor, TaskRecord(3, MoveBody(8, 2).Append(std::string(20, 'z'))));
    EXPECT_EQ((Read<_ROBOT_TASK, ReadTask>(8).strTaskId), "MOVE-7");
}

// ---- the charging-pile report (XML) ------------------------------------------------------

struct ChargeStatusCase
{
    int status;
    // -1 builds no pile beforehand; 0 or more seeds a pile holding that robot and the uuid "kept".
    int robotAtPile;   // -1: a new pile
    int state;
    int enable;
};

TEST_F(ZorCRecords, ChargeInfoStatusToStateAndEnable)
{
    // With no pile or robot 0 at it: Status 1 and unknown codes such as 0 or 9 give state 2
    // enabled, 2 state 2 disabled, 3 state 3 enabled, 4 state 3 disabled.
    const ChargeStatusCase cases[] = {
        {1, -1, 2, 1}, {2, -1, 2, 0}, {3, -1, 3, 1}, {4, -1, 3, 0}, {0, -1, 2, 1}, {9, -1, 2, 1},
        {1, 0, 2, 1},  {4, 0, 3, 0},
        // A pile with a robot charges unless the server reports it abnormal; Status 4 is
        // abnormal and out of service.
        {1, 5, 1, 1},  {2, 5, 1, 0}, {3, 5, 3, 1}, {4, 5, 3, 0},
    };
    for (const ChargeStatusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " robot " << c.robotAtPile);
        CZorC::ChargePileMap piles;
        const std::string key = ChargePileKey("ZC1", 12, 3);
        if (c.robotAtPile >= 0) {
            piles[key].strName = key;
            piles[key].iRobotId = c.robotAtPile;
            piles[key].strUuid = "kept";
        }
        // The pile is keyed by map code and position, so a seeded pile under the same key is
        // updated in place rather than added.
        zor.ProcChargeInfo("<Message><Type>CHARGE_INFO</Type><MapCode>ZC1</MapCode><Charges><Charge Status=\""
                               + std::to_string(c.status) + "\" PosX=\"12\" PosY=\"3\" Robot=\"8\"/></Charges></Message>",
                           &piles);
        ASSERT_EQ(piles.size(), 1u);
        const ChargingPileElement& pile = piles.at(key);
        EXPECT_EQ(pile.iState, c.state);
        EXPECT_EQ(pile.iEnable, c.enable);
        EXPECT_EQ(pile.iXpos, 12);
        EXPECT_EQ(pile.strMapCode, "ZC1");
        EXPECT_EQ(pile.iRobotId, c.robotAtPile < 0 ? 0 : c.robotAtPile);   // the Robot attribute is not read
        if (c.robotAtPile >= 0) {
            EXPECT_EQ(pile.strUuid, "kept");
        }
    }
    CZorC::ChargePileMap piles;
    // A report with no Charges element leaves the map empty.
    zor.ProcChargeInfo("<Message><Type>CHARGE_INFO</Type><MapCode>ZC1</MapCode></Message>", &piles);
    EXPECT_TRUE(piles.empty());
}

} // namespace
