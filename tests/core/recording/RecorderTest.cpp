// The run recorder driven tick by tick on the test thread with a set clock: the opening
// rows, the 10-minute slots, the start and full-file rules, full lists after a new file,
// retries, refusals and the sequence row.

#include "RecorderFixture.h"
#include "LogCapture.h"

#include <QFile>

#include <algorithm>
#include <fstream>

using RecordingTest::RcdFiles;
using RecordingTest::RcdReader;
using RecordingTest::Row;

namespace {

using Recorder = RecorderFixture;

// Gathers one column from each row, in row order; at() throws for a row shorter than the column.
std::vector<std::string> Column(const std::vector<Row>& rows, std::size_t column)
{
    std::vector<std::string> values;
    for (const Row& row : rows)
        values.push_back(row.at(column));
    return values;
}

} // namespace

// Robot 5 is on another map, so only robots 1 and 2 get robot, task and RobotData rows. A tick at
// 12:03 opens the slot's file, ...1200.
TEST_F(Recorder, ANewFileOpensWithTheMapItsElementsRobotsAndTasks)
{
    RecordingTest::PutRobot(2, kMap, 10, 20, 3, 2, "", "T2");
    RecordingTest::PutRobot(1, kMap, 11, 21, 0, 0, "POD'7", "T1");
    RecordingTest::PutRobot(5, "ELSEWHERE", 0, 0);
    auto recorder = NewRecorder();
    // 250000 microseconds show as .2500 in the play time.
    Tick(*recorder, 12, 3, 0, 250000);
    ASSERT_EQ(FilePath("1200"), recorder->CurrentFilePath());
    recorder->Stop();

    RcdReader rcd(FilePath("1200"));
    // A new file starts its sequence row at 1, beside the interval of 500.
    EXPECT_EQ((std::vector<Row>{{"seq", "1"}, {"interval", "500"}}), rcd.Rows("select name, value from config"));
    EXPECT_EQ((std::vector<Row>{{"RC1", "127.0.0.1", "", "2", "1000", "1000", "1", "0", "0", "0", "Map RC1", ""}}),
              rcd.Rows("select * from mapconfig"));
    EXPECT_EQ("P'1,1,2;M2,3,4;H1,7,7;L1,9,9;", rcd.Value("select MapPoint from MapPoint"));
    EXPECT_EQ("POD'7,1,2,,;", rcd.Value("select shelf from Shelf"));
    EXPECT_EQ("L1,9,9;", rcd.Value("select Lift from Lift"));
    EXPECT_EQ((std::vector<Row>{{""}}), rcd.Rows("select signallight from Signallight"));
    EXPECT_EQ((std::vector<Row>{{""}}), rcd.Rows("select Space from Space"));
    EXPECT_EQ("H1,7,7;", rcd.Value("select Hole from Hole"));
    EXPECT_EQ(0, rcd.Count("Charging")) << "no charging points known for the map";
    EXPECT_EQ("1,2", rcd.Value("select displaybizeletyp from DisplayBizEleTyp"));
    EXPECT_EQ((std::vector<Row>{{"1", "1.5,2"}, {"2", "0,0"}}), rcd.Rows("select * from RobotData"));
    EXPECT_EQ((std::vector<Row>{{"T1", "1", "3", "1"}, {"T2", "2", "3", "1"}}),
              rcd.Rows("select * from Task order by robotid"));
    EXPECT_EQ((std::vector<Row>{{"1", "2026-03-01 12:03:00.2500"}}), rcd.Rows("select * from PalyTime"));
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), Column(rcd.Rows("select robotid from robot order by robotid"), 0));
    EXPECT_EQ("POD'7", rcd.Value("select podcode from robot where robotid = 1"));
    // The very first snapshot carries full lists.
    EXPECT_EQ((std::vector<Row>{{"2", "10,20;11,20;12,20;", "1"}}), rcd.Rows("select * from path"));
    EXPECT_EQ((std::vector<Row>{{"2", "2", "B2-1,B2-2,", "1"}}), rcd.Rows("select * from box"));
}

// The old file holds path rows at seq 1 and 2 for both robots and at seq 3 only for robot 2, which
// moved. In ...1210, only the tick after the opening one repeats both paths and boxes, at seq 2.
TEST_F(Recorder, TheSlotChangesAtTenPastAndTheNextSnapshotCarriesFullLists)
{
    RecordingTest::PutRobot(1, kMap, 1, 1, 2, 1);
    RecordingTest::PutRobot(2, kMap, 5, 5, 4, 3);
    auto recorder = NewRecorder();
    Tick(*recorder, 12, 9, 58, 0);        // opens ...1200, full lists (first snapshot ever)
    Tick(*recorder, 12, 9, 59, 0);        // full lists again: taken after the file was opened
    RecordingTest::PutRobot(2, kMap, 6, 5, 4, 3);
    // 999999 microseconds still fall in 12:09:59 and show as .9999, so this tick stays in ...1200.
    Tick(*recorder, 12, 9, 59, 999999);   // changes only: robot 2's path
    Tick(*recorder, 12, 10, 0, 0);        // the snapshot that opens ...1210: changes only (none)
    Tick(*recorder, 12, 10, 0, 500000);   // first snapshot after the new file: full lists
    Tick(*recorder, 12, 10, 1, 0);        // changes only (none)
    recorder->Stop();

    EXPECT_EQ((std::vector<std::string>{"Map RC1--202603011200.rcd", "Map RC1--202603011210.rcd"}), RcdFiles(folder));
    {
        RcdReader old(FilePath("1200"));
        EXPECT_EQ("3", old.Value("select value from config where name='seq'"));
        EXPECT_EQ((std::vector<std::string>{"2026-03-01 12:09:58.0000", "2026-03-01 12:09:59.0000",
                                            "2026-03-01 12:09:59.9999"}),
                  Column(old.Rows("select * from PalyTime order by seq"), 1));
        EXPECT_EQ((std::vector<Row>{{"1", "1"}, {"2", "1"}, {"1", "2"}, {"2", "2"}, {"2", "3"}}),
                  old.Rows("select robotid, seq from path order by seq, robotid"));
        // Robot 2 now stands at 6,5, and its four path points step along x.
        EXPECT_EQ("6,5;7,5;8,5;9,5;", old.Value("select path from path where seq = 3"));
        // Two robots in each of three ticks make 6 robot rows.
        EXPECT_EQ(6, old.Count("robot"));
    }
    RcdReader next(FilePath("1210"));
    EXPECT_EQ((std::vector<std::string>{"2026-03-01 12:10:00.0000", "2026-03-01 12:10:00.5000",
                                        "2026-03-01 12:10:01.0000"}),
              Column(next.Rows("select * from PalyTime order by seq"), 1));
    EXPECT_EQ((std::vector<Row>{{"1", "2"}, {"2", "2"}}), next.Rows("select robotid, seq from path order by seq, robotid"));
    EXPECT_EQ((std::vector<Row>{{"1", "1", "B1-1,", "2"}, {"2", "3", "B2-1,B2-2,B2-3,", "2"}}),
              next.Rows("select * from box"));
    EXPECT_EQ(6, next.Count("robot")) << "robot rows are complete in every tick";
}

// The second start finds the slot file ...1210 and so names its file by the exact minute, 1214.
// The third start reopens ...1214 and writes its opening rows again, which gives two mapconfig,
// interval, MapPoint and RobotData rows but a single seq row that counts on to 3.
TEST_F(Recorder, AStartFindingTheSlotFileTakesTheExactMinuteAndASecondStartReopensIt)
{
    RecordingTest::PutRobot(1, kMap, 1, 1);
    {
        auto first = NewRecorder();
        Tick(*first, 12, 11, 0);
    }
    ASSERT_TRUE(QFile::exists(QString::fromStdString(FilePath("1210"))));
    {
        auto second = NewRecorder();   // a start at 12:14 while ...1210 exists
        Tick(*second, 12, 14, 10);
        EXPECT_EQ(FilePath("1214"), second->CurrentFilePath());
        // 12:15 lies in slot 1210, whose file exists, and a file is already open, so the recorder
        // keeps ...1214.
        Tick(*second, 12, 15, 0);      // ...1210 exists and a file is open: stays
        EXPECT_EQ(FilePath("1214"), second->CurrentFilePath());
    }
    {
        auto third = NewRecorder();    // started again within 12:14: re-opens ...1214
        Tick(*third, 12, 14, 50);
        EXPECT_EQ(FilePath("1214"), third->CurrentFilePath());
    }
    EXPECT_EQ(2u, RcdFiles(folder).size()) << "no file beside ...1210 and ...1214";
    RcdReader rcd(FilePath("1214"));
    EXPECT_EQ("3", rcd.Value("select value from config where name='seq'")) << "sequence numbers continue";
    EXPECT_EQ(2, rcd.Count("mapconfig"));
    EXPECT_EQ(2, rcd.Count("config", "name='interval'"));
    EXPECT_EQ(1, rcd.Count("config", "name='seq'"));
    EXPECT_EQ(2, rcd.Count("MapPoint"));
    EXPECT_EQ(2, rcd.Count("RobotData"));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Column(rcd.Rows("select seq from PalyTime"), 0));
}

// With fullPathRows at 3, a file counts as full once it holds that many path rows. Two robots give
// 2 rows at the first tick and 4 at the second.
TEST_F(Recorder, AFullFileHandsOverToAFileOfTheExactMinuteUntilTheSlotChanges)
{
    sources.fullPathRows = 3;
    for (int id = 1; id <= 2; ++id)
        RecordingTest::PutRobot(id, kMap, id, id, 2);
    auto recorder = NewRecorder();
    Tick(*recorder, 12, 1, 0);   // 2 path rows
    Tick(*recorder, 12, 1, 1);   // 4 path rows: full from now on
    EXPECT_EQ(FilePath("1200"), recorder->CurrentFilePath());
    // At 12:03 the slot file ...1200 exists and is full, so a file of the exact minute opens. Its
    // opening tick writes no path rows, and the full lists of the 12:04 tick add 2, under the
    // limit of 3.
    Tick(*recorder, 12, 3, 0);
    EXPECT_EQ(FilePath("1203"), recorder->CurrentFilePath());
    Tick(*recorder, 12, 4, 0);   // the slot's file exists, the open one is not full: stays
    EXPECT_EQ(FilePath("1203"), recorder->CurrentFilePath());
    // At 12:10 the slot changes, and the new file takes the slot's name.
    Tick(*recorder, 12, 10, 0);
    EXPECT_EQ(FilePath("1210"), recorder->CurrentFilePath());
    recorder->Stop();
    EXPECT_EQ(2, RcdReader(FilePath("1200")).Count("PalyTime"));
    EXPECT_EQ(2, RcdReader(FilePath("1203")).Count("PalyTime"));
    EXPECT_EQ(2, RcdReader(FilePath("1203")).Count("path")) << "full paths after the new file";
}

// A plain file where the folder's parent should be makes creating the folder fail. The tick is
// then written nowhere, no file path is kept, and the next tick tries again.
TEST_F(Recorder, AFileThatCouldNotBeCreatedIsTriedAgainAtTheNextSnapshot)
{
    RecordingTest::PutRobot(1, kMap, 1, 1, 2, 1);
    const std::string blocker = dir.path().toStdString() + "/blocked";
    std::ofstream(blocker) << "a file where the folder should be";
    folder = blocker + "/rec";
    auto recorder = NewRecorder();
    {
        LogCapture log;
        Tick(*recorder, 12, 0, 1);
        EXPECT_TRUE(log.Contains("CreatDB fail."));
        EXPECT_EQ("", recorder->CurrentFilePath());
    }
    QFile::remove(QString::fromStdString(blocker));
    Tick(*recorder, 12, 0, 2);   // the folder is made and the file created now
    Tick(*recorder, 12, 0, 3);
    recorder->Stop();
    // The first tick written is 12:00:02 with seq 1, so the full lists of the following tick sit
    // at seq 2.
    RcdReader rcd(folder + "/Map RC1--202603011200.rcd");
    EXPECT_EQ((std::vector<std::string>{"2026-03-01 12:00:02.0000", "2026-03-01 12:00:03.0000"}),
              Column(rcd.Rows("select * from PalyTime order by seq"), 1));
    EXPECT_EQ(1, rcd.Count("path", "seq = 2")) << "full lists follow the new file";
}

// Deleting the seq row makes the next tick write nothing. Once the row is put back as 7, the
// following tick is numbered 8, one past the stored value.
TEST_F(Recorder, WithoutTheSequenceRowATickWritesNothingAndLeavesNoTransactionOpen)
{
    RecordingTest::PutRobot(1, kMap, 1, 1);
    auto recorder = NewRecorder();
    Tick(*recorder, 12, 0, 1);
    RcdReader other(FilePath("1200"));
    ASSERT_EQ(SQLITE_OK, other.Exec("delete from config where name='seq'"));
    Tick(*recorder, 12, 0, 2);
    // Another connection can still write: the recorder holds no open transaction.
    EXPECT_EQ(SQLITE_OK, other.Exec("insert into config(name,value) values ('seq', '7')"));
    Tick(*recorder, 12, 0, 3);
    recorder->Stop();
    EXPECT_EQ((std::vector<Row>{{"1", "2026-03-01 12:00:01.0000"}, {"8", "2026-03-01 12:00:03.0000"}}),
              other.Rows("select * from PalyTime order by seq"));
    // Only the ticks at seconds 1 and 3 wrote robot rows.
    EXPECT_EQ(2, other.Count("robot"));
}

TEST_F(Recorder, MapNamesThatCouldLeaveTheFolderAreRefused)
{
    RecordingTest::PutRobot(1, kMap, 1, 1);
    // Each name holds a parent step or a path separator. Each gets a fresh recorder on a one-cell
    // map, and no .rcd file may appear in the temporary folder or in the recording folder.
    for (const char* name : {"../up", "a/b", "..", "x\\y"}) {
        SCOPED_TRACE(name);
        WsMapInfo info;
        info.strMapCode = "RCBAD";
        info.strMapName = name;
        info.iColumns = info.iRows = 1;
        info.iCellCount = 1;
        // Static, so the cells that the map info points to outlive the loop body.
        static const std::vector<std::int32_t> cells(1, 1);
        info.pCellValues = info.pCellDirections = cells.data();
        CMapInfoMgr::Instance().AddMaps({info});
        CMapInfoMgr::Instance().SetCurMapCode("RCBAD");
        auto recorder = NewRecorder();
        LogCapture log;
        Tick(*recorder, 12, 0, 1);
        EXPECT_EQ("", recorder->CurrentFilePath());
        EXPECT_TRUE(log.Contains("cannot name a file"));
    }
    EXPECT_TRUE(RcdFiles(dir.path().toStdString()).empty());
    EXPECT_TRUE(RcdFiles(folder).empty());
}

TEST_F(Recorder, AnUnknownMapGivesAFileNameThatBeginsWithDashes)
{
    // A map code that was never added has no name, so the file name keeps only the dashes. 23:59
    // falls in slot 2350.
    CMapInfoMgr::Instance().SetCurMapCode("RC-NOT-LOADED");
    auto recorder = NewRecorder();
    Tick(*recorder, 23, 59, 59);
    EXPECT_EQ(folder + "/--202603012350.rcd", recorder->CurrentFilePath());
}

// Without Start there is no insert thread, and TakeSnapshot leaves the queue at 0.
TEST_F(Recorder, WithoutAnInsertThreadNoSnapshotIsQueued)
{
    RecordingTest::PutRobot(1, kMap, 1, 1);
    auto recorder = NewRecorder();
    for (int i = 0; i < 5; ++i)
        recorder->TakeSnapshot();
    EXPECT_EQ(0, recorder->GetQueueSize());
}

// The first two ticks carry full lists, and the third finds nothing changed and writes no path.
// The fourth writes only T1b and robot 2's box list at seq 4. Slot 1 keeps B2-1 from PutRobot, so
// the box text becomes B2-1,other,.
TEST_F(Recorder, OnlyChangedTasksPathsAndBoxesFollowTheFirstSnapshots)
{
    RecordingTest::PutRobot(1, kMap, 1, 1, 2, 1, "", "T1");
    RecordingTest::PutRobot(2, kMap, 2, 2, 2, 1, "", "T2");
    auto recorder = NewRecorder();
    Tick(*recorder, 8, 0, 0);
    Tick(*recorder, 8, 0, 1);
    Tick(*recorder, 8, 0, 2);   // nothing changed
    RecordingTest::PutRobot(1, kMap, 1, 1, 2, 1, "", "T1b");   // new task
    CRobotHash::Instance().do_something_to_one(2, [](robot_unit& unit) {
        unit.robot->stBox.iCount = 2;   // a second box loaded
        unit.robot->stBox.mapBoxId[2] = "other";
        return 0;
    });
    Tick(*recorder, 8, 0, 3);
    recorder->Stop();
    RcdReader rcd(FilePath("0800"));
    EXPECT_EQ((std::vector<Row>{{"T1", "1", "3", "1"}, {"T2", "2", "3", "1"}, {"T1b", "1", "3", "4"}}),
              rcd.Rows("select * from Task order by seq, robotid"));
    EXPECT_EQ(0, rcd.Count("path", "seq = 3"));
    EXPECT_EQ(0, rcd.Count("path", "seq = 4"));
    EXPECT_EQ((std::vector<Row>{{"2", "2", "B2-1,other,", "4"}}), rcd.Rows("select * from box where seq > 2"));
}

// A robot that comes on during a file has its task recorded at once, and a robot that puts
// its last box down is recorded with no boxes, so that a replay does not go on showing them.
TEST_F(Recorder, ARobotComingOnMidFileAndAnEmptiedBoxAreRecorded)
{
    RecordingTest::PutRobot(2, kMap, 2, 2, 2, 1, "", "T2");
    auto recorder = NewRecorder();
    Tick(*recorder, 9, 0, 0);
    Tick(*recorder, 9, 0, 1);
    RecordingTest::PutRobot(3, kMap, 3, 3, 2, 1, "", "T3");
    CRobotHash::Instance().do_something_to_one(2, [](robot_unit& unit) {
        unit.robot->stBox.iCount = 0;
        unit.robot->stBox.mapBoxId.clear();
        return 0;
    });
    Tick(*recorder, 9, 0, 2);
    Tick(*recorder, 9, 0, 3);   // nothing changed since
    recorder->Stop();
    RcdReader rcd(FilePath("0900"));
    EXPECT_EQ((std::vector<Row>{{"T2", "2", "3", "1"}, {"T3", "3", "3", "3"}}),
              rcd.Rows("select * from Task order by seq, robotid"));
    // Robot 2's emptied box is written as count 0 with an empty text, and robot 3 gets its box and
    // task at seq 3. The tick at second 3 adds neither.
    EXPECT_EQ((std::vector<Row>{{"2", "0", "", "3"}, {"3", "1", "B3-1,", "3"}}),
              rcd.Rows("select * from box where seq > 2 order by robotid"));
}

// Six-digit coordinates, 35 path points, a 300-character pod code and 40 long box ids make texts
// longer than a fixed statement buffer. Only 20 of the path points are kept.
TEST_F(Recorder, TextsLongerThanAStatementBufferAreStored)
{
    RecordingTest::PutRobot(1, kMap, 123456, 654321, 35, 0, std::string(300, 'p'));
    CRobotHash::Instance().do_something_to_one(1, [](robot_unit& unit) {
        unit.robot->stBox.iCount = 40;
        for (int slot = 1; slot <= 40; ++slot)
            unit.robot->stBox.mapBoxId[slot] = "BOX-" + std::to_string(10000000 + slot);   // 12 characters
        return 0;
    });
    auto recorder = NewRecorder();
    Tick(*recorder, 12, 0, 0);
    recorder->Stop();
    RcdReader rcd(FilePath("1200"));
    const std::string box = rcd.Value("select box from box");
    // Each slot takes 13 characters with its comma, so 40 slots would make 520. The text stops
    // after 39 whole slots at 507 characters, while count stays 40.
    EXPECT_EQ(39u * 13u, box.size()) << "whole slots up to what the player reads";
    EXPECT_EQ("40", rcd.Value("select count from box"));
    const std::string path = rcd.Value("select path from path");
    EXPECT_EQ(20, std::count(path.begin(), path.end(), ';'));
    // x steps by one from 123456, so the first two points take 28 characters.
    EXPECT_EQ("123456,654321;123457,654321;", path.substr(0, 28));
    EXPECT_EQ(std::string(300, 'p'), rcd.Value("select podcode from robot"));
}
