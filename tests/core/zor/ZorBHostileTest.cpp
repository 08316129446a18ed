// Generation B messages with hostile numbers and ids: no signed overflow, no unbounded
// growth of the robot store, no pile lost to another's key.

#include "ZorTestSupport.h"

#include "LogCapture.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorB.h"
#include "zor/ZorRobotAdmit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using Qarvel::CElementManage;
using Qarvel::CZorB;

// Robots 61 to 64 are listed as base data on ZH1; the tests below depend on exactly this set being
// the robots the store admits.
class ZorBHostile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZH1");
        std::map<int, _ROBOT_INFO_DEF> robots;
        for (int id : {61, 62, 63, 64}) {
            robots[id].iRobotId = id;
            robots[id].strMapCode = "ZH1";
        }
        CElementManage::Instance().SetAllRobots(robots);
    }
    // Parse calls any CZorB parser that takes a buffer and a length through a member pointer,
    // passing the string's size as an int.
    void Parse(void (CZorB::*parser)(const char*, int), const std::string& doc)
    {
        (zor.*parser)(doc.c_str(), static_cast<int>(doc.size()));
    }
    // Status builds a ROBOT_STATUS document for one robot with a fixed IP, a position of (1, 2),
    // battery 50 and status 1; extra is inserted inside the Robot element, after Status.
    static std::string Status(const std::string& mapCode, int id, const std::string& extra = "")
    {
        return "<Message><Type>ROBOT_STATUS</Type><MapCode>" + mapCode + "</MapCode><Robot><Id>" + std::to_string(id)
               + "</Id><IP>10.0.0.1</IP><Pos x=\"1\" y=\"2\"/><Battery>50</Battery><Status>1</Status>" + extra
               + "</Robot></Message>";
    }

    CZorB zor;
};

// Each of these overflowed a signed int before (UndefinedBehaviorSanitizer stops on it);
// the record then shows the sound value.
TEST_F(ZorBHostile, ExtremeNumbersDoNotOverflow)
{
    // AlarmMain of INT_MAX: the code does not fit, so none is stored.
    Parse(&CZorB::ProcRobotStatus, Status("ZH1", 61, "<AlarmMain>2147483647</AlarmMain><AlarmSub>1</AlarmSub>"));
    _ROBOT_DATA data;
    // do_something_if_exist is used, so the read itself creates no record; the id check confirms
    // the record was found.
    CRobotHash::Instance().do_something_if_exist(61, ReadRobotDataWithAction(data));
    EXPECT_EQ(data.iRobotId, 61);
    EXPECT_EQ(data.iErrorCode, -1);

    // The offline reason of INT_MIN is kept as INT_MAX, not wrapped.
    Parse(&CZorB::ProcRobotOffLine, "<Message><Type>ROBOT_OFFLINE</Type><MapCode>ZH1</MapCode><Robots>"
                                    "<Robot><Id>62</Id><Status>-2147483648</Status></Robot></Robots></Message>");
    CRobotHash::Instance().do_something_if_exist(62, ReadRobotDataWithAction(data));
    // Elsewhere status 3 is stored as -3; negating -2147483648 does not fit in an int, so the
    // record must hold INT_MAX instead.
    EXPECT_EQ(data.iOnline, INT_MAX);

    // A laser angle of INT_MIN: the points are worked out with the exact angle.
    for (const char* seq : {"0", "1"}) {
        SCOPED_TRACE(seq);
        Parse(&CZorB::ProcSlamLaserInfo, std::string("<Message><Type>SLAM_LASER_INFO</Type><MapCode>ZH1</MapCode>"
                                                     "<Robot PosX=\"0\" PosY=\"0\" angle=\"-2147483648\">63</Robot>"
                                                     "<SeqType>")
                                             + seq + "</SeqType><PointNum>2</PointNum><PointData>10:10</PointData></Message>");
        _SLAM_LASER_DATA laser;
        CRobotHash::Instance().do_something_if_exist(63, ReadLaser(laser));
        ASSERT_EQ(laser.iPointNum, 2);
        // The expected angle is computed in long long: -(-2147483648) = 2147483648, plus 180 for
        // sequence 1. It is converted to radians in double and to float the same way as the code
        // under test, so the results match exactly. Raw 10 at 100 per unit (3 becomes 300 in the
        // message test) gives the 1000 offset from the origin.
        const long long angle = std::string(seq) == "0" ? 0 + 2147483648LL : 180 + 2147483648LL;
        const float theta = static_cast<float>(static_cast<double>(angle) * 3.1415926 / 180);
        EXPECT_EQ(laser.aX[0], static_cast<int>(1000.0f * static_cast<float>(std::sin(static_cast<double>(theta)))));
        EXPECT_EQ(laser.aY[0], static_cast<int>(1000.0f * static_cast<float>(std::cos(static_cast<double>(theta)))));
    }
}

TEST_F(ZorBHostile, AverageBatteryOfHugeReportsDoesNotOverflow)
{
    // Each battery value is 2000000000, so the two together (4000000000) exceed INT_MAX; the
    // average must still be exactly 2000000000.
    Parse(&CZorB::ProcRobotStatus, "<Message><Type>ROBOT_STATUS</Type><MapCode>ZH1</MapCode><Robot><Id>61</Id>"
                                   "<IP>a</IP><Pos x=\"1\" y=\"1\"/><Battery>2000000000</Battery><Status>1</Status>"
                                   "</Robot></Message>");
    Parse(&CZorB::ProcRobotStatus, "<Message><Type>ROBOT_STATUS</Type><MapCode>ZH1</MapCode><Robot><Id>62</Id>"
                                   "<IP>a</IP><Pos x=\"1\" y=\"1\"/><Battery>2000000000</Battery><Status>1</Status>"
                                   "</Robot></Message>");
    int average = 0;
    CElementManage::Instance().GetAverageBattery(average);
    EXPECT_EQ(average, 2000000000);
}

// Every id in a message used to add a record that was never freed. Only the base data and
// a status of the map shown introduce robots now; other ids are dropped and counted.
TEST_F(ZorBHostile, UnknownRobotIdsDoNotGrowTheStore)
{
    // LogCapture collects log output so that the drop summary line can be checked below.
    LogCapture log;
    std::string many = "<Message><Type>ROBOT_OFFLINE</Type><MapCode>ZH1</MapCode><Robots>";
    for (int id = 700000; id < 700300; ++id)
        many += "<Robot><Id>" + std::to_string(id) + "</Id><Status>1</Status></Robot>";
    // 300 ids that are not in the base data, followed by robot 64, which is.
    many += "<Robot><Id>64</Id><Status>1</Status></Robot></Robots></Message>";
    // DroppedRobotIds is a running total across tests, so only its increase is checked.
    const unsigned long long droppedBefore = Qarvel::DroppedRobotIds();
    Parse(&CZorB::ProcRobotOffLine, many);

    int count = 0;
    std::vector<int> ids;
    // The visitor counts every record in the store; the base data alone does not create records,
    // so only robot 64, named in the message, is expected.
    CRobotHash::Instance().do_something_to_all([&](robot_unit& unit) {
        ++count;
        ids.push_back(unit.iRobotId);
        return 0;
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids, std::vector<int>{64});   // the base data's robot is kept
    EXPECT_EQ(Qarvel::DroppedRobotIds() - droppedBefore, 300u);
    EXPECT_TRUE(log.Contains("ROBOT_OFFLINE: 300 robot id(s)"));

    // Each row pairs a message with the parser that handles it and says whether its robot should
    // exist afterwards: only a status of the map shown, or a robot from the base data (63, even on
    // another map), creates a record.
    const struct
    {
        const char* what;
        std::string doc;
        void (CZorB::*parser)(const char*, int);
        int id;
        bool created;
    } rows[] = {
        {"status of the map shown", Status("ZH1", 700500), &CZorB::ProcRobotStatus, 700500, true},
        {"status of another map", Status("ZH2", 700501), &CZorB::ProcRobotStatus, 700501, false},
        {"status of another map, base data robot", Status("ZH2", 63), &CZorB::ProcRobotStatus, 63, true},
        {"path", "<Message><Type>ROBOT_PATH</Type><MapCode>ZH1</MapCode><RobotId>700502</RobotId><Paths>"
                 "<Path x=\"1\" y=\"1\"/></Paths></Message>", &CZorB::ProcRobotPath, 700502, false},
        {"task", "<Message><Type>TASK_INFO_REQ</Type><MapCode>ZH1</MapCode><Task><Id>T</Id><RobotId>700503</RobotId>"
                 "<Status>0</Status></Task></Message>", &CZorB::ProcZorTask, 700503, false},
        {"laser", "<Message><Type>SLAM_LASER_INFO</Type><MapCode>ZH1</MapCode><Robot>700504</Robot></Message>",
         &CZorB::ProcSlamLaserInfo, 700504, false},
        {"block cells", "<Message><Type>BLOCK_CELL</Type><MapCode>ZH1</MapCode><RobotId>700505</RobotId><Blocks>"
                        "<Block x=\"1\" y=\"1\"/></Blocks></Message>", &CZorB::ProBlockCell, 700505, false},
        {"trp block", "<Message><Type>TRP_BLOCK_CELL</Type><MapCode>ZH1</MapCode><RobotId>700506</RobotId>"
                      "<Blocks form=\"1\"/></Message>", &CZorB::ProcTrpBlockCell, 700506, false},
        {"path of a status-introduced robot", "<Message><Type>ROBOT_PATH</Type><MapCode>ZH1</MapCode>"
                 "<RobotId>700500</RobotId><Paths><Path x=\"1\" y=\"1\"/></Paths></Message>", &CZorB::ProcRobotPath,
         700500, true},
    };
    // The rows run in order, and the last one depends on the first having created robot 700500
    // through its status.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Parse(row.parser, row.doc);
        EXPECT_EQ(CRobotHash::Instance().IsRobotExist(row.id), row.created ? 1 : 0);
    }
}

// Piles were keyed by the map code, x and y joined without separator: (1, 23) and (12, 3)
// shared a key and one was lost.
TEST_F(ZorBHostile, PilesWhosePositionsJoinAlikeAreKeptApart)
{
    CElementManage::ChargePileMap piles;
    // The piles go into the caller's map instead of the manager's. (1, 23) and (12, 3) would
    // collide if their coordinates were joined without a separator, and the negative x checks the
    // key keeps the sign.
    zor.ProcChargeInfo("<Message><Type>CHARGE_INFO</Type><MapCode>ZH1</MapCode><Charges>"
                       "<Charge X=\"1\" Y=\"23\" Robot=\"0\" Status=\"1\"/>"
                       "<Charge X=\"12\" Y=\"3\" Robot=\"7\" Status=\"1\"/>"
                       "<Charge X=\"-1\" Y=\"23\" Robot=\"0\" Status=\"0\"/></Charges></Message>",
                       &piles);
    ASSERT_EQ(piles.size(), 3u);
    EXPECT_EQ(piles[ChargePileKey("ZH1", 1, 23)].iXpos, 1);
    EXPECT_EQ(piles[ChargePileKey("ZH1", 12, 3)].iRobotId, 7);
    // A report with Status 0 is stored as state 3.
    EXPECT_EQ(piles[ChargePileKey("ZH1", -1, 23)].iState, 3);
}

} // namespace
