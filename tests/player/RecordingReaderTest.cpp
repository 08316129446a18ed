// The recording reader and tick replay: recordings written by the client's recorder are read
// back tick for tick; hand-made recordings show the spreading of rows, the bounds and every
// refusal with its message.

#include "PlayerTestSupport.h"
#include "RecordingWriter.h"
#include "LogCapture.h"
#include "ThreadWait.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <fstream>
#include <map>

using PlayerTest::HandRecording;
using PlayerTest::RecMap;
using PlayerTest::RecRobot;
using PlayerTest::RecTick;
using PlayerTest::RobotRow;

namespace {

class RecordingReader : public ::testing::Test
{
protected:
    // CRobotHash is a single instance for the whole process. It is reset before and after each
    // test so that robots replayed by one test are not seen by the next.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CRobotHash::Instance().Init();
    }
    void TearDown() override { CRobotHash::Instance().Init(); }

    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // interval and lastSeq start at -1 so that a value left from an earlier open cannot pass.
    // ClearRcdData empties the reader, which a test may open more than once.
    int Open(const std::string& path)
    {
        interval = -1;
        lastSeq = -1;
        reader.ClearRcdData();
        return reader.OpenRcdFile(path.c_str(), &interval, &lastSeq);
    }

    // status, action, battery and direction follow from id and x, so they differ between robots
    // and ticks: robot 2 at x 5 has status 5, action 0, battery 45 and direction 90. points,
    // blocked and boxes are counts, which ExpectRobot turns into the expected path, blocked path
    // and box count.
    static RecRobot Robot(int id, int x, int y, int points, int blocked, int boxes, const std::string& task,
                          const std::string& pod = "")
    {
        RecRobot robot;
        robot.id = id;
        robot.x = x;
        robot.y = y;
        robot.status = id + 3;
        robot.action = id % 2;
        robot.battery = 40 + x;
        robot.direction = 90 * (x % 4);
        robot.points = points;
        robot.blocked = blocked;
        robot.boxes = boxes;
        robot.task = task;
        robot.pod = pod;
        return robot;
    }

    // What the store must show for a robot of a tick after that tick was replayed.
    void ExpectRobot(const RecRobot& rec, int tick)
    {
        SCOPED_TRACE("robot " + std::to_string(rec.id) + " at tick " + std::to_string(tick));
        const _ROBOT_DATA data = PlayerTest::StoredData(rec.id);
        EXPECT_EQ(rec.id, data.iRobotId);
        EXPECT_EQ(rec.x, data.iXpos);
        EXPECT_EQ(rec.y, data.iYpos);
        EXPECT_EQ(rec.status, data.iStatus);
        EXPECT_EQ(rec.action, data.iAction);
        EXPECT_EQ(rec.battery, data.iBattery);
        EXPECT_EQ(rec.direction, data.iDirection);
        EXPECT_EQ(rec.pod, data.strPodId);
        EXPECT_EQ(1, data.iOnline);
        EXPECT_EQ("10.0.0." + std::to_string(rec.id % 250), data.strIp);
        std::string path;
        // The expected path runs along x from the robot's place, (x + i, y), and the blocked path
        // runs along y, (x, y + i). Robot 1 at (2, 1) with 3 points expects "2,1;3,1;4,1;".
        for (int i = 0; i < rec.points; ++i)
            path += std::to_string(rec.x + i) + "," + std::to_string(rec.y) + ";";
        EXPECT_EQ(path, PlayerTest::PointsText(PlayerTest::StoredPath(rec.id)));
        std::string blocked;
        for (int i = 0; i < rec.blocked; ++i)
            blocked += std::to_string(rec.x) + "," + std::to_string(rec.y + i) + ";";
        EXPECT_EQ(blocked, PlayerTest::PointsText(PlayerTest::StoredBlockPath(rec.id)));
        _BOX_DATA box;
        // GetBoxData must answer true exactly when the robot has boxes at that tick.
        EXPECT_EQ(rec.boxes > 0, reader.GetBoxData(rec.id, box));
        if (rec.boxes > 0) {
            EXPECT_EQ(rec.boxes, box.iCount);
        }
        // An empty task is not checked, so a robot without a task passes whatever the store holds
        // for it.
        if (!rec.task.empty()) {
            EXPECT_EQ(rec.task, PlayerTest::StoredTask(rec.id).strTaskId);
        }
    }

    QTemporaryDir dir;
    Tovrel::CDbModule reader;
    int interval = -1;
    int lastSeq = -1;
};

// Four ticks: paths that change, a blocked path that appears, boxes, a task that changes, a
// robot that leaves and one that comes.
std::vector<RecTick> FleetTicks()
{
    // Robot is a protected member of the fixture and out of reach of this free function, so the
    // same derivation is repeated here.
    const auto robot = [](int id, int x, int y, int points, int blocked, int boxes, const std::string& task,
                          const std::string& pod = "") {
        RecRobot r;
        r.id = id;
        r.x = x;
        r.y = y;
        r.status = id + 3;
        r.action = id % 2;
        r.battery = 40 + x;
        r.direction = 90 * (x % 4);
        r.points = points;
        r.blocked = blocked;
        r.boxes = boxes;
        r.task = task;
        r.pod = pod;
        return r;
    };
    // Robot 2 leaves after tick 2 and robot 3 arrives at tick 3. Robot 1's pod contains an
    // apostrophe, which must come through the recording's SQL text unchanged, and the pod is gone
    // at tick 4.
    return {
        {robot(1, 1, 1, 3, 0, 2, "T1", "POD'7"), robot(2, 5, 5, 2, 1, 0, "T2")},
        {robot(1, 2, 1, 3, 0, 2, "T1", "POD'7"), robot(2, 5, 6, 4, 1, 0, "T2")},
        {robot(1, 3, 1, 3, 2, 2, "T9", "POD'7"), robot(3, 9, 9, 1, 0, 1, "")},
        {robot(1, 3, 2, 3, 3, 2, "T9", ""), robot(3, 9, 8, 1, 0, 1, "")},
    };
}

TEST_F(RecordingReader, ReadsBackTickForTickWhatTheRecorderWrote)
{
    const std::vector<RecTick> ticks = FleetTicks();
    const std::string file = PlayerTest::WriteRecording(Path("rec"), RecMap(), ticks);
    ASSERT_FALSE(file.empty());
    Tovrel::CDbModule& module = reader;
    ASSERT_EQ(0, Open(file)) << module.GetErrorText().toStdString();
    EXPECT_EQ("", module.GetErrorText().toStdString());
    EXPECT_EQ(500, interval);
    EXPECT_EQ(4, lastSeq);
    for (int tick = 1; tick <= 4; ++tick) {
        std::string playTime = "unchanged";
        module.ReplaySeq(tick, playTime);
        // Play times step by the 500 interval. Tick 3 gives second (3 - 1) / 2 = 1 and, being odd,
        // .000; tick 4 gives second 1 and .500.
        EXPECT_EQ("2026-03-01 12:00:0" + std::to_string((tick - 1) / 2) + (tick % 2 ? ".000" : ".500"), playTime);
        for (const RecRobot& robot : ticks[static_cast<std::size_t>(tick - 1)])
            ExpectRobot(robot, tick);
    }
    _BOX_DATA box;
    ASSERT_TRUE(module.GetBoxData(1, box));
    EXPECT_EQ(2, box.iCount);
    EXPECT_EQ((std::map<int, std::string>{{1, "B1-1"}, {2, "B1-2"}}), box.mapBoxId);
    std::string size;
    ASSERT_TRUE(module.GetRobotDataText(1, size));
    EXPECT_EQ("1.5,2", size);
    module.ClearRcdData();
}

TEST_F(RecordingReader, SeeksToAnyTickInAnyOrder)
{
    const std::vector<RecTick> ticks = FleetTicks();
    const std::string file = PlayerTest::WriteRecording(Path("rec"), RecMap(), ticks);
    Tovrel::CDbModule& module = reader;
    ASSERT_EQ(0, Open(file));
    // Ticks come backwards, skipped and repeated, so each tick's state must come from the
    // recording alone and not from the tick replayed before it.
    for (int tick : {4, 1, 3, 2, 4, 1}) {
        // A seek starts from an empty store, as after the controller removed every robot.
        CRobotHash::Instance().Init();
        std::string playTime;
        module.ReplaySeq(tick, playTime);
        for (const RecRobot& robot : ticks[static_cast<std::size_t>(tick - 1)])
            ExpectRobot(robot, tick);
    }
    module.ClearRcdData();
}

TEST_F(RecordingReader, TheRecordedMapGoesToTheMapStore)
{
    RecMap map;
    map.content = "<MapContent><MapName>Hall 7</MapName><Row>2</Row><Col>2</Col><RowInfo><Mask>26</Mask>"
                  "<Mask>1</Mask></RowInfo><RowInfo><Mask>1</Mask><Mask>1</Mask></RowInfo></MapContent>";
    map.displayBizEleTyp = "7,8";
    const std::string file = PlayerTest::WriteRecording(Path("rec"), map, {{Robot(1, 1, 1, 0, 0, 0, "")}});
    ASSERT_EQ(0, Open(file));
    // Opening the recording fills the process's map store. Only content and displayBizEleTyp are
    // set above, so the map code, server address, ground type, types and unit size checked here
    // are the values RecMap or the writer supply.
    CRcdMapInfo* store = CRcdMapInfo::Instance();
    EXPECT_EQ("PM1", store->GetMapCode());
    EXPECT_EQ("Hall 7", store->strMapName);
    EXPECT_EQ("127.0.0.1", store->strServerIp);
    EXPECT_EQ("GT", store->strGroundTypeCode);
    EXPECT_EQ(2, store->GetSysType());
    EXPECT_EQ(1, store->GetTypeCode());
    int width = 0;
    int height = 0;
    store->GetUnitSize(&width, &height);
    EXPECT_EQ(1000, width);
    EXPECT_EQ(1000, height);
    EXPECT_EQ(4, store->iCellCount);
    EXPECT_EQ(26, store->piCellValue[0]);
    EXPECT_EQ("7,8", store->GetDisplayBizEleTyp());
}

TEST_F(RecordingReader, ElementTablesBecomeElementLists)
{
    // Each element table holds one text, with entries split by ';' and their fields split by ','.
    HandRecording make(Path("e.rcd"), 1,
                       RobotRow(1, 1)
                           + "insert into MapPoint values('P1,1,2;P2,3,4;bad;');"
                             "insert into Shelf values('POD1,5,6,car,al;POD2,7,8;');"
                             "insert into Hole values('H,9,9;');"
                             "insert into Space values('');");
    ASSERT_EQ(0, Open(Path("e.rcd")));
    CRcdMapInfo* store = CRcdMapInfo::Instance();
    std::vector<_ELEMENT_DATA> list;
    ASSERT_EQ(0, store->GetMapPoints("HM1", &list));
    // "bad" has a single field and is dropped, which leaves P1 and P2.
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("P2", list[1].strName);
    EXPECT_EQ(4, list[1].iY);
    ASSERT_EQ(0, store->GetShelves("HM1", &list));
    ASSERT_EQ(2u, list.size()) << "the empty item after the last \";\" is no shelf";
    EXPECT_EQ("POD1", list[0].strName);
    // A shelf entry gives the name, x, y, car number and alias; no pod code comes from it.
    EXPECT_EQ("", list[0].strPodCode);
    EXPECT_EQ("car", list[0].strCarNum);
    EXPECT_EQ("al", list[0].strAlias);
    ASSERT_EQ(0, store->GetHoles("HM1", &list));
    EXPECT_EQ("", list[0].strName) << "a hole's first part is not used";
    // An empty Space text gives no list, so GetSpaces returns -1.
    EXPECT_EQ(-1, store->GetSpaces("HM1", &list));
}

TEST_F(RecordingReader, RowsHoldFromTheirTickToTheLast)
{
    std::string rows;
    // Robot 5 has one status row per tick with x equal to the tick, so iXpos shows which row
    // applied.
    for (int tick = 1; tick <= 31; ++tick)
        rows += RobotRow(5, tick, tick);
    // The path rows for ticks 10, 20, 31 and 30 are inserted out of order, so the reader must
    // order them by tick. The Task row takes effect from tick 10.
    rows += "insert into path values(5,'1,1;',10);"
            "insert into path values(5,'2,2;2,3;',20);"
            "insert into path values(5,'9,9;',31);"
            "insert into path values(5,'7,7;',30);"
            "insert into Task values('TA',5,2,10);";
    // The recording's last tick is 30, one before the last status row and the last path row.
    HandRecording make(Path("s.rcd"), 30, rows);
    ASSERT_EQ(0, Open(Path("s.rcd")));
    struct Case
    {
        int tick;
        std::string path;
    };
    // Tick 19 still shows the row of tick 10, and tick 29 the row of tick 20: a row holds until
    // the robot's next row.
    for (const Case& c : {Case{5, ""}, Case{10, "1,1;"}, Case{19, "1,1;"}, Case{20, "2,2;2,3;"}, Case{29, "2,2;2,3;"},
                          Case{30, "7,7;"}}) {
        CRobotHash::Instance().Init();
        std::string playTime;
        reader.ReplaySeq(c.tick, playTime);
        EXPECT_EQ(c.tick, PlayerTest::StoredData(5).iXpos);
        EXPECT_EQ(c.path, PlayerTest::PointsText(PlayerTest::StoredPath(5))) << "tick " << c.tick;
        EXPECT_EQ(c.tick >= 10 ? "TA" : "", PlayerTest::StoredTask(5).strTaskId) << "tick " << c.tick;
    }
    // Tick 31 lies after the last tick: its status row applies, no path row does.
    CRobotHash::Instance().Init();
    std::string playTime;
    reader.ReplaySeq(31, playTime);
    EXPECT_EQ(31, PlayerTest::StoredData(5).iXpos);
    EXPECT_EQ("", PlayerTest::PointsText(PlayerTest::StoredPath(5)));
}

// A row holds until its robot's next row without being copied into every tick after it.
TEST_F(RecordingReader, RowsAreHeldOnceWhateverTheTicksAfterThem)
{
    // The recursive SQL writes 20000 status rows for robot 1, one for each tick i.
    std::string rows = "insert into robot with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                       "20000) select 1,1,0,0,1,i,i,0,0,0,'',0,0,50,'',i,0 from n;";
    for (int id = 1; id <= 50; ++id)
        rows += "insert into path values(" + std::to_string(id) + ",'1,1;2,2;',1);insert into box values("
            + std::to_string(id) + ",1,'b,',1);insert into Task values('T'," + std::to_string(id) + ",1,1);";
    rows += "insert into path values(1,'3,3;',15000);";
    HandRecording make(Path("held.rcd"), 20000, rows);
    ASSERT_EQ(0, Open(Path("held.rcd")));
    EXPECT_EQ(151u, reader.HeldRowCount());
    std::string playTime;
    // Tick 14999 still holds robot 1's tick-1 path; from tick 15000 on, its later row applies.
    reader.ReplaySeq(14999, playTime);
    EXPECT_EQ("1,1;2,2;", PlayerTest::PointsText(PlayerTest::StoredPath(1)));
    reader.ReplaySeq(20000, playTime);
    EXPECT_EQ("3,3;", PlayerTest::PointsText(PlayerTest::StoredPath(1)));
}

TEST_F(RecordingReader, AMapRecordWithoutAServerAddressLoads)
{
    HandRecording make(Path("a.rcd"), 1, RobotRow(1, 1));
    sqlite3* db = nullptr;
    sqlite3_open(Path("a.rcd").c_str(), &db);
    // mapconfig is rebuilt without the zorIP column, so the map record has no server address.
    sqlite3_exec(db, "drop table mapconfig; create table mapconfig(mapindex text, groundtypecode text, SysType integer, "
                     "unit_height integer, unit_width integer, typeCode integer, orgType integer, leftbottomposx "
                     "integer, leftbottomposy integer, mapname text, content text); insert into mapconfig values("
                     "'NZ','',2,1000,1000,1,0,0,0,'No server','<M><Row>1</Row><Col>1</Col></M>')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(0, Open(Path("a.rcd"))) << reader.GetErrorText().toStdString();
    EXPECT_EQ("NZ", CRcdMapInfo::Instance()->GetMapCode());
    // The missing address reads as empty, and the map is not refused.
    EXPECT_EQ("", CRcdMapInfo::Instance()->strServerIp);
}

TEST_F(RecordingReader, PathsKeepTwentyPointsAndCountThemAll)
{
    std::string points;
    for (int i = 0; i < 25; ++i)
        points += std::to_string(i) + "," + std::to_string(100 + i) + ";";
    // The 25 points go into one blocked path row, five more than a path stores.
    HandRecording make(Path("p.rcd"), 1, RobotRow(3, 1) + "insert into blockpath values(3,'" + points + "',1);");
    ASSERT_EQ(0, Open(Path("p.rcd")));
    std::string playTime;
    reader.ReplaySeq(1, playTime);
    const _ROBOT_PATH path = PlayerTest::StoredBlockPath(3);
    // The count keeps all 25 points while only the first 20 are stored; point 19 is (19, 119).
    EXPECT_EQ(25, path.iPointCount);
    EXPECT_EQ(20, path.StoredPoints());
    EXPECT_EQ(19, path.aiPointX[19]);
    EXPECT_EQ(119, path.aiPointY[19]);
}

TEST_F(RecordingReader, BoxIdsAreKeptAsWrittenAndAMismatchIsLogged)
{
    // Box rows give robot, count, ids and tick. Robot 1 declares 2 but lists 3 ids, and robot 2
    // declares 2 with a trailing comma.
    HandRecording make(Path("b.rcd"), 2,
                       RobotRow(1, 1) + RobotRow(2, 1) + RobotRow(1, 2)
                           + "insert into box values(1,2,'a,b,c',1);"
                             "insert into box values(2,2,'x,y,',1);");
    LogCapture log;
    ASSERT_EQ(0, Open(Path("b.rcd")));
    // Only robot 1's mismatch is logged, with its declared count 2 and listed count 3.
    EXPECT_TRUE(log.Contains("Get Box Info abnormal, 2, 3"));
    EXPECT_EQ(1, log.Count("Get Box Info abnormal")) << "\"x,y,\" holds two boxes";
    std::string playTime;
    reader.ReplaySeq(1, playTime);
    _BOX_DATA box;
    ASSERT_TRUE(reader.GetBoxData(1, box));
    // All three ids are kept, although only two were declared.
    EXPECT_EQ((std::map<int, std::string>{{1, "a"}, {2, "b"}, {3, "c"}}), box.mapBoxId);
    ASSERT_TRUE(reader.GetBoxData(2, box));
    EXPECT_EQ((std::map<int, std::string>{{1, "x"}, {2, "y"}}), box.mapBoxId);
    // A robot without boxes leaves out as it was; a clear takes the current boxes with the
    // recording, so that no later recording shows them.
    _BOX_DATA untouched;
    untouched.iCount = 77;
    EXPECT_FALSE(reader.GetBoxData(9, untouched));
    EXPECT_EQ(77, untouched.iCount);
    reader.ClearRcdData();
    EXPECT_FALSE(reader.GetBoxData(1, box));
}

TEST_F(RecordingReader, PlayTimesAndTicksWithoutRobots)
{
    // RobotRow(1, 1, 4) gives robot 1 a status row at tick 1 only. Tick 2 has a play time and a
    // path row but no status row.
    HandRecording make(Path("t.rcd"), 3,
                       RobotRow(1, 1, 4) + "insert into PalyTime values(1,'2026-03-01 12:00:00.1234');"
                           "insert into PalyTime values(2,'2026-03-01 12:00:00.123456789_123');"
                           "insert into path values(1,'5,5;',2);");
    ASSERT_EQ(0, Open(Path("t.rcd")));
    std::string playTime = "caller";
    reader.ReplaySeq(1, playTime);
    // A fraction longer than milliseconds is cut to three digits.
    EXPECT_EQ("2026-03-01 12:00:00.123", playTime);
    reader.ReplaySeq(2, playTime);
    // The second time, with its longer tail, is cut to the same three digits.
    EXPECT_EQ("2026-03-01 12:00:00.123", playTime);
    EXPECT_EQ("", PlayerTest::PointsText(PlayerTest::StoredPath(1))) << "a tick without robot rows applies no path";
    playTime = "caller";
    // Tick 9 has no play time, so the caller's text is left as it was.
    reader.ReplaySeq(9, playTime);
    EXPECT_EQ("caller", playTime);
}

TEST_F(RecordingReader, TextsAreReadWithTheirLengthAndCutToTheirBound)
{
    const std::string longPod(100, 'P');
    // Robot 4's pod is 100 characters, and its address has a NUL in the middle. Robot 6's pod is
    // 62 ASCII characters followed by é, which is two bytes in UTF-8, so 64 bytes in all.
    HandRecording make(Path("x.rcd"), 1,
                       "insert into robot values(4,1,0,4,1,1,1,0,0,0,'" + longPod
                           + "',0,0,80,'a' || char(0) || 'b',1,0);"
                             "insert into robot values(6,1,0,4,1,1,1,0,0,0,'" + std::string(62, 'x')
                           + "é',0,0,80,'',1,0);");
    ASSERT_EQ(0, Open(Path("x.rcd")));
    std::string playTime;
    reader.ReplaySeq(1, playTime);
    // Texts are cut to 63 bytes. Cutting robot 6's pod at 63 would split é, so it ends at 62.
    EXPECT_EQ(std::string(63, 'P'), PlayerTest::StoredData(4).strPodId);
    // The NUL is kept along with the byte after it, so texts are read by their stored length and
    // not up to the first NUL.
    EXPECT_EQ(std::string("a\0b", 3), PlayerTest::StoredData(4).strIp);
    EXPECT_EQ(std::string(62, 'x'), PlayerTest::StoredData(6).strPodId) << "no half character at the cut";
}

// Rows that name no robot are left out with one log line per table, and rows of robots the
// replay has no status record of make no robots.
TEST_F(RecordingReader, RowsOfNoRobotOrAnUnknownRobotLeaveNoRecords)
{
    // Robot ids 0 and -4 name no robot. Ids 77 and 78 have path, task and blocked path rows but no
    // status row.
    HandRecording make(Path("u.rcd"), 2,
                       RobotRow(1, 1) + RobotRow(0, 1) + RobotRow(-4, 2) + RobotRow(1, 2)
                           + "insert into path values(0,'1,1;',1);insert into path values(77,'1,1;',1);"
                             "insert into Task values('T',77,1,1);insert into blockpath values(78,'1,1;',1);");
    LogCapture log;
    ASSERT_EQ(0, Open(Path("u.rcd")));
    // There is one line per table with the count of its rows, so the two robot rows give one line
    // naming 2.
    EXPECT_EQ(1, log.Count("rows of robot name no robot"));
    EXPECT_TRUE(log.Contains("2 rows of robot name no robot"));
    EXPECT_EQ(1, log.Count("rows of path name no robot"));
    const int before = static_cast<int>(log.Lines().size());
    std::string playTime;
    for (int round = 0; round < 5; ++round) {
        reader.ReplaySeq(1, playTime);
        reader.ReplaySeq(2, playTime);
    }
    // Ten replays of ticks 1 and 2 add no log lines, so skipped rows are not logged again on each
    // replay.
    EXPECT_EQ(before, static_cast<int>(log.Lines().size())) << "replays log nothing";
    EXPECT_EQ(1, CRobotHash::Instance().IsRobotExist(1));
    EXPECT_EQ(0, CRobotHash::Instance().IsRobotExist(77));
    EXPECT_EQ(0, CRobotHash::Instance().IsRobotExist(78));
    // Only robot 1 is in the store.
    EXPECT_EQ(1, CRobotHash::Instance().Table().GetCount());
}

TEST_F(RecordingReader, StatusRowsAreBoundedByTheRecordersLimit)
{
    // i starts at 0, and each row is robot i % 1000 + 1 at tick i / 1000 + 1. So 480000 rows fill
    // 1000 robots over 480 ticks, and the 480001st row, i = 480000, is robot 1 at tick 481. One
    // row over the limit refuses the whole file.
    for (const int rows : {480000, 480001}) {
        const std::string name = "big" + std::to_string(rows) + ".rcd";
        HandRecording make(Path(name), 480,
                           "insert into robot with recursive n(i) as (select 0 union all select i + 1 from n where i < "
                               + std::to_string(rows - 1)
                               + ") select i % 1000 + 1,1,0,0,1,i,i,0,0,0,'',0,0,50,'',i / 1000 + 1,0 from n;");
        const int result = Open(Path(name));
        if (rows == 480000) {
            EXPECT_EQ(0, result) << reader.GetErrorText().toStdString();
            EXPECT_EQ(480000u, reader.RobotRowCount());
        } else {
            EXPECT_EQ(-1, result);
            EXPECT_EQ("No robot status data or Reading robot status data Error.", reader.GetErrorText().toStdString());
        }
    }
    reader.ClearRcdData();
}

TEST_F(RecordingReader, EveryRefusalHasItsMessage)
{
    HandRecording good(Path("good.rcd"), 1, RobotRow(1, 1));
    // edit copies the good recording and changes the copy with one SQL statement, failing the test
    // if the statement fails.
    const auto edit = [this](const std::string& name, const std::string& sql) {
        QFile::copy(QString::fromStdString(Path("good.rcd")), QString::fromStdString(Path(name)));
        sqlite3* db = nullptr;
        sqlite3_open(Path(name).c_str(), &db);
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) << sql;
        sqlite3_close(db);
    };
    edit("nointerval.rcd", "delete from config where name = 'interval'");
    edit("noseq.rcd", "delete from config where name = 'seq'");
    edit("nomap.rcd", "delete from mapconfig");
    // The copies rebuild mapconfig without content or without zorIP: the first copy is refused and
    // the second loads.
    edit("nocontent.rcd", "alter table mapconfig rename to old; create table mapconfig as select mapindex, zorIP, "
                          "groundtypecode, SysType, unit_height, unit_width, typeCode, orgType, leftbottomposx, "
                          "leftbottomposy, mapname from old");
    edit("nozorip.rcd", "alter table mapconfig rename to old; create table mapconfig as select mapindex, "
                        "groundtypecode, SysType, unit_height, unit_width, typeCode, orgType, leftbottomposx, "
                        "leftbottomposy, mapname, content from old");
    edit("norobots.rcd", "delete from robot");
    edit("noconfig.rcd", "drop table config");
    {
        std::ofstream text(Path("notes.rcd"));
        text << "This is a text file, not a recording.\n";
    }
    {
        // The recording's first pages overwritten: its header and the tables' roots.
        QFile::copy(QString::fromStdString(Path("good.rcd")), QString::fromStdString(Path("damaged.rcd")));
        std::fstream damaged(Path("damaged.rcd"), std::ios::in | std::ios::out | std::ios::binary);
        // The first 20 bytes, which hold the SQLite header string, stay intact. The file still
        // opens and is refused only when the interval is read.
        damaged.seekp(20);
        const std::string junk(4000, '\x5a');
        damaged.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    struct Case
    {
        std::string name;
        int result;
        std::string message;
    };
    // A text file, a damaged file and a file without config all fail at the first read, the
    // interval, and not at the open.
    for (const Case& c : {Case{"good.rcd", 0, ""}, Case{"nozorip.rcd", 0, ""},
                          Case{"missing.rcd", -1, "Open failed!"},
                          Case{"nointerval.rcd", -1, "Reading interval fail."},
                          Case{"noconfig.rcd", -1, "Reading interval fail."},
                          Case{"notes.rcd", -1, "Reading interval fail."},
                          Case{"damaged.rcd", -1, "Reading interval fail."},
                          Case{"noseq.rcd", -1, "Reading seq fail."},
                          Case{"nomap.rcd", -1, "No Map data or Reading Map data Error."},
                          Case{"nocontent.rcd", -1, "No Map data or Reading Map data Error."},
                          Case{"norobots.rcd", -1, "No robot status data or Reading robot status data Error."}}) {
        EXPECT_EQ(c.result, Open(Path(c.name))) << c.name;
        EXPECT_EQ(c.message, reader.GetErrorText().toStdString()) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("missing.rcd")))) << "a missing file is not created";
    // A null path returns -1 with no message, and the message left by the previous case is gone.
    EXPECT_EQ(-1, reader.OpenRcdFile(nullptr, &interval, &lastSeq));
    EXPECT_EQ("", reader.GetErrorText().toStdString());
}

TEST_F(RecordingReader, AFileIsNeverChanged)
{
    HandRecording make(Path("ro.rcd"), 1, RobotRow(1, 1));
    // The bytes are read before and after the open to show that the open writes nothing, and no
    // journal file is left beside the recording.
    const QByteArray before = [this] {
        QFile file(QString::fromStdString(Path("ro.rcd")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ASSERT_EQ(0, Open(Path("ro.rcd")));
    QFile file(QString::fromStdString(Path("ro.rcd")));
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(before, file.readAll());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("ro.rcd-journal"))));
}

// The client's recorder may hold the file while it writes a tick: the load waits it out.
TEST(RecordingReaderThreads, ALoadWaitsForTheRecordersWriteLock)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/lock.rcd";
    HandRecording make(path, 1, RobotRow(1, 1));
    sqlite3* writer = nullptr;
    // A second connection begins an exclusive transaction and writes tick 1's play time, so the
    // reader cannot read until that connection commits.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &writer));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(writer, "begin exclusive; insert into PalyTime values(1,'x');", nullptr, nullptr,
                                      nullptr));
    // Commits once the load waits for the lock.
    std::atomic<pid_t> loader{ThreadWait::Id()};
    std::thread recorder([writer, &loader] {
        // The recorder commits only once ThreadWait::Until finds the loader in the Sleeping state,
        // which is taken as the load waiting on the lock.
        EXPECT_TRUE(ThreadWait::Until(loader, ThreadWait::Kind::Sleeping)) << "the load never waited";
        sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr);
    });
    Tovrel::CDbModule reader;
    int interval = 0;
    int lastSeq = 0;
    EXPECT_EQ(0, reader.OpenRcdFile(path.c_str(), &interval, &lastSeq)) << reader.GetErrorText().toStdString();
    recorder.join();
    sqlite3_close(writer);
    std::string playTime;
    reader.ReplaySeq(1, playTime);
    // x is the play time written inside the transaction, so the load read the committed data.
    EXPECT_EQ("x", playTime) << "the load saw the committed tick";
    // This test has no fixture, so the robot store is reset by hand.
    CRobotHash::Instance().Init();
}

} // namespace
