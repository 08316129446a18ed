// The SQLite helper over real files: the schema file's tables, re-opening, refusals, the
// result table, bound values and the locked-file retry.

#include "RecordingSupport.h"
#include "HostileFiles.h"
#include "HotJournal.h"
#include "LogCapture.h"
#include "ThreadWait.h"

#include "Recordings/RcdRows.h"
#include "Recordings/RcdTables.h"
#include "Recordings/sqlite3_db_helper.h"
#include "robot/robot_hash/XovRobot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

using RecordingTest::RcdReader;

namespace {

// Each test gets its own fresh temporary directory, so no recording file is shared between tests.
// The directory goes away with the fixture.
class DbHelper : public ::testing::Test
{
protected:
    // Turns a bare file name into a path inside this test's temporary directory.
    std::string File(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir dir;
};

// Reads the file in binary mode, so the bytes come back with no newline translation. A file that
// cannot be opened yields an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(DbHelper, NewFileHasEveryTableWithTheColumnNamesTheReaderLooksUp)
{
    const std::string path = File("new.rcd");
    CDBHelper db("Qarvel");
    ASSERT_EQ(0, db.CreatDB(path.c_str()));
    // The helper is closed before the reader opens the file, so the reader sees the finished
    // schema.
    db.Close();

    // These tables are checked column by column, in order. RobotData, Task and robot are checked
    // below only by their column counts.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"config", {"name", "value"}},
        {"mapconfig", {"mapindex", "zorIP", "groundtypecode", "SysType", "unit_height", "unit_width", "typeCode",
                       "orgType", "leftbottomposx", "leftbottomposy", "mapname", "content"}},
        {"MapPoint", {"MapPoint"}},
        {"Shelf", {"shelf"}},
        {"Lift", {"Lift"}},
        {"Signallight", {"signallight"}},
        {"Space", {"Space"}},
        {"Hole", {"Hole"}},
        {"Charging", {"Charging"}},
        {"DisplayBizEleTyp", {"displaybizeletyp"}},
        {"PalyTime", {"seq", "PalyTime"}},
        {"box", {"robotid", "count", "box", "seq"}},
        {"path", {"robotid", "path", "seq"}},
        {"blockpath", {"robotid", "path", "seq"}},
    };
    RcdReader reader(path);
    for (const auto& [table, columns] : expected)
        EXPECT_EQ(columns, reader.Columns(table)) << table;
    EXPECT_EQ(2u, reader.Columns("RobotData").size());
    EXPECT_EQ(4u, reader.Columns("Task").size());
    EXPECT_EQ(17u, reader.Columns("robot").size());
    // A new file holds exactly one 'seq' row in config, and its value starts at "0".
    EXPECT_EQ(1, reader.Count("config", "name='seq'"));
    EXPECT_EQ("0", reader.Value("select value from config where name='seq'"));
    // Every tick commits into the file itself: no write-ahead log beside it.
    EXPECT_EQ("delete", reader.Value("PRAGMA journal_mode"));
}

// The names the writer's and the reader's statements take are the schema file's: every table
// it creates, in its order, with its columns, and a row of each goes in by its insert.
TEST_F(DbHelper, TheTableFileNamesEveryTableTheSchemaFileCreates)
{
    const std::string path = File("tables.rcd");
    CDBHelper db("Qarvel");
    ASSERT_EQ(0, db.CreatDB(path.c_str()));
    std::vector<std::string> names;
    for (const Recordings::RcdTable& table : Recordings::kAllTables) {
        names.push_back(table.name);
        // Every column gets the text "1", so each insert binds exactly as many values as its table
        // has columns.
        const std::vector<CSqlArg> values(table.columnCount, CSqlArg("1"));
        EXPECT_EQ(0, db.Exec(Recordings::InsertSql(table).c_str(), values)) << table.name;
        ASSERT_EQ(0, db.Query(Recordings::CountSql(table).c_str())) << table.name;
    }
    // 'seq' still reads "0": the config insert above added a row named "1" and left the seq row
    // alone.
    ASSERT_EQ(0, db.Query(Recordings::ConfigValueSql().c_str(), {Recordings::kSeqName}));
    std::string seq;
    ASSERT_EQ(0, db.GetValue("value", seq));
    EXPECT_EQ("0", seq);
    db.Close();

    RcdReader reader(path);
    std::vector<std::string> created;
    // Ordering by rowid gives the tables in the order they were created, which must match
    // kAllTables.
    for (const RecordingTest::Row& row : reader.Rows("select name from sqlite_master where type = 'table' order by rowid"))
        created.push_back(row.at(0));
    EXPECT_EQ(names, created);
    for (const Recordings::RcdTable& table : Recordings::kAllTables) {
        EXPECT_EQ(std::vector<std::string>(table.columns, table.columns + table.columnCount), reader.Columns(table.name))
            << table.name;
        // The config table is recognised by comparing its columns pointer with kConfigTable's. It
        // holds the seq row plus the inserted row, so its count is 2; every other table has 1.
        EXPECT_EQ(&table.columns[0] == &Recordings::kConfigTable.columns[0] ? 2LL : 1LL, reader.Count(table.name)) << table.name;
    }
}

TEST_F(DbHelper, ReopeningAFileKeepsItsRowsSilentlyAndOneSequenceRow)
{
    const std::string path = File("again.rcd");
    {
        CDBHelper db("Qarvel");
        ASSERT_EQ(0, db.CreatDB(path.c_str()));
        // Before the first close, seq is raised to 1 and one PalyTime row is written. The
        // reopening must keep both.
        ASSERT_EQ(0, db.Exec("update config set value = value+1 where name='seq' "));
        ASSERT_EQ(0, db.Exec("insert into PalyTime(seq, PalyTime) values (?, ?)", {1, "t"}));
        db.Close();
    }
    LogCapture log;
    CDBHelper db("Qarvel");
    // The second CreatDB runs the schema against tables that already exist. It must still return
    // 0, log no failure, and neither reset seq nor add a second seq row.
    ASSERT_EQ(0, db.CreatDB(path.c_str()));
    EXPECT_FALSE(log.Contains("fail")) << "the schema's 'already exists' failures are silent";
    ASSERT_EQ(0, db.Query("select value from config where name='seq'"));
    EXPECT_EQ(1, db.RowCount());
    std::string value;
    ASSERT_EQ(0, db.GetValue("value", value));
    EXPECT_EQ("1", value);
    db.Close();
    EXPECT_EQ(1, RcdReader(path).Count("PalyTime"));
}

TEST_F(DbHelper, MissingSchemaFileFailsAndLeavesNoHandle)
{
    CDBHelper db("Qarvel");
    // The schema path names no file, so CreatDB returns -1 and leaves no open handle.
    db.SetSchemaFile(File("no_such_schema.xml"));
    EXPECT_EQ(-1, db.CreatDB(File("x.rcd").c_str()));
    EXPECT_FALSE(db.IsOpen());
    // Capture starts after CreatDB, so only the refused Exec's null-handle message is checked.
    LogCapture log;
    EXPECT_EQ(-1, db.Exec("select 1"));
    EXPECT_TRUE(log.Contains("m_pHDb == NULL"));
}

TEST_F(DbHelper, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas)
{
    const std::string path = File("broken.rcd");
    // 3000 'x' bytes cannot be a SQLite header. After the refusal the file must still hold exactly
    // these bytes.
    const std::string text(3000, 'x');
    std::ofstream(path, std::ios::binary) << text;
    CDBHelper db("Qarvel");
    EXPECT_EQ(-1, db.CreatDB(path.c_str()));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(text, ReadAll(path));
}

TEST_F(DbHelper, QueryWithoutRowsAndValuesOfTheResultTable)
{
    CDBHelper db("Qarvel");
    ASSERT_EQ(0, db.CreatDB(File("q.rcd").c_str()));
    {
        LogCapture log;
        // A query that matches no row returns -1. A GetValue after it fails, logs the row position
        // past the row count, and leaves the output string as it was.
        EXPECT_EQ(-1, db.Query("select value from config where name='nothing'"));
        std::string value = "kept";
        EXPECT_EQ(-1, db.GetValue("value", value));
        EXPECT_TRUE(log.Contains("m_iCurRow(1) > m_iRow(0)"));
        EXPECT_EQ("kept", value);
    }
    ASSERT_EQ(0, db.Exec("insert into config(name,value) values ('n', NULL)"));
    ASSERT_EQ(0, db.Query("select name, value from config where name='seq'"));
    std::string value = "kept";
    // Column names are matched case-sensitively, and unknown names fail. Either way the output
    // keeps "kept".
    EXPECT_EQ(-1, db.GetValue("Value", value)) << "names are compared exactly";
    EXPECT_EQ(-1, db.GetValue("other", value));
    EXPECT_EQ("kept", value);
    EXPECT_EQ(0, db.GetValue("value", value));
    EXPECT_EQ("0", value);

    LogCapture log;
    // A NULL column reads back as an empty string with success, but a message is logged.
    ASSERT_EQ(0, db.Query("select name, value from config where name='n'"));
    EXPECT_EQ(0, db.GetValue("value", value));
    EXPECT_EQ("", value);
    EXPECT_TRUE(log.Contains("db name value is NULL"));
    db.Close();
}

TEST_F(DbHelper, ValuesWithApostrophesAreBoundAndReadBack)
{
    const std::string path = File("quote.rcd");
    CDBHelper db("Qarvel");
    ASSERT_EQ(0, db.CreatDB(path.c_str()));
    _ROBOT_DATA robot;
    robot.iRobotId = 7;
    robot.iDeviceStatus = 3;
    // 2 | 8 gives 10, which is the "10" in the third column of the robot row read back below.
    robot.iFlags = 2 | 8;
    robot.iStatus = 41;
    robot.iOnline = 1;
    robot.iXpos = 1200;
    robot.iYpos = -300;
    robot.iDirection = 90;
    robot.iAuxValue1 = 5;
    robot.iAuxValue2 = 6;
    // The text holds quotes and SQL. Because it is bound, it must come back literally, and the
    // robot table must survive.
    robot.strPodId = "P'1'); drop table robot; --";
    robot.iPodDirection = 180;
    robot.iHasCar = 1;
    robot.iBattery = 77;
    robot.strIp = "10.0.0.7";
    robot.iAction = kNoAction;
    _ROBOT_TASK task;
    task.strTaskId = "T'9";
    task.iRobotId = 7;
    task.iActionType = 4;
    // The third argument, 12, comes back as the sixteenth column of the robot row and the last
    // column of the Task row.
    EXPECT_EQ(1, Recordings::InsertRobot(db, {robot}, 12));
    EXPECT_EQ(1, Recordings::InsertTask(db, {task}, 12));
    EXPECT_EQ(2, Recordings::InsertRobotData(db, {{9, "1,2"}, {3, "0,0"}}));
    EXPECT_EQ(0, db.Exec("insert into Shelf(shelf) values(?)", {"P'1,4,5,car,it's;"}));
    db.Close();

    RcdReader reader(path);
    const std::vector<RecordingTest::Row> rows = reader.Rows("select * from robot");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ((RecordingTest::Row{"7", "3", "10", "41", "1", "1200", "-300", "90", "5", "6",
                                  "P'1'); drop table robot; --", "180", "1", "77", "10.0.0.7", "12", "199"}),
              rows[0]);
    EXPECT_EQ((std::vector<RecordingTest::Row>{{"T'9", "7", "4", "12"}}), reader.Rows("select * from Task"));
    // The rows were inserted as 9 then 3, but the expected result lists robot 3 first.
    EXPECT_EQ((std::vector<RecordingTest::Row>{{"3", "0,0"}, {"9", "1,2"}}), reader.Rows("select * from RobotData"));
    EXPECT_EQ("P'1,4,5,car,it's;", reader.Value("select shelf from Shelf"));
}

TEST_F(DbHelper, ABatchEndsAtTheFirstFailingRowAndKeepsTheRowsBefore)
{
    const std::string path = File("batch.rcd");
    CDBHelper db("Qarvel");
    ASSERT_EQ(0, db.CreatDB(path.c_str()));
    // The trigger aborts any Task insert whose robotid is 3.
    ASSERT_EQ(0, db.Exec("create trigger stop_at_3 before insert on Task when new.robotid = 3 "
                         "begin select raise(abort, 'no'); end"));
    std::vector<_ROBOT_TASK> tasks(5);
    for (int i = 0; i < 5; ++i)
        tasks[static_cast<std::size_t>(i)].iRobotId = i + 1;
    // Tasks get robot ids 1 to 5. The batch stops at id 3, returns 2, and ids 1 and 2 stay in the
    // file. Ids 4 and 5 are never stored.
    EXPECT_EQ(2, Recordings::InsertTask(db, tasks, 1));
    db.Close();
    EXPECT_EQ(2, RcdReader(path).Count("Task"));
}

// The recorder reopens a recording of the same ten minutes after a restart. A journal left
// beside it whose super-journal record names a file (never the recorder's own: it writes one
// file at a time) must not make SQLite open, read or delete that file.
TEST(DbHelperSuperJournal, ReopeningARecordingLeavesAFileItsJournalNamesAlone)
{
    // These are the kinds of file a leftover journal may name: a regular file elsewhere, a copy of
    // a recording in the same folder, a FIFO, and a path that does not exist.
    enum class Named { ElsewhereFile, RecordingBeside, Fifo, Missing };
    const struct
    {
        const char* name;
        Named kind;
    } rows[] = {
        {"a file in another folder", Named::ElsewhereFile},
        {"another recording beside it", Named::RecordingBeside},
        {"a FIFO nobody writes", Named::Fifo},
        {"a path that does not exist", Named::Missing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const auto in = [](const QTemporaryDir& dir, const char* name) { return dir.filePath(name).toStdString(); };
        const std::string made = in(folder, "made.rcd");
        {
            CDBHelper db("Qarvel");
            ASSERT_EQ(0, db.CreatDB(made.c_str()));
            ASSERT_EQ(0, db.Exec("update config set value = value+1 where name='seq' "));
            ASSERT_EQ(0, db.Exec("insert into PalyTime(seq, PalyTime) values (?, ?)", {1, "t"}));
        }
        std::string named;
        switch (row.kind) {
        case Named::ElsewhereFile:
            named = in(elsewhere, "notes.txt");
            std::ofstream(named) << "an operator's notes\n";
            break;
        case Named::RecordingBeside:
            named = in(folder, "beside.rcd");
            ASSERT_TRUE(QFile::copy(QString::fromStdString(made), QString::fromStdString(named)));
            break;
        case Named::Fifo:
            named = in(elsewhere, "fifo");
            ASSERT_TRUE(HostileFiles::Make(HostileFiles::Shape::Fifo, QString::fromStdString(named), 0, {}));
            break;
        case Named::Missing:
            named = in(elsewhere, "not-there");
            break;
        }
        const QString namedPath = QString::fromStdString(named);
        // The named file's identity is taken before the reopening and compared after it, so any
        // replacement, deletion or creation of that file is caught.
        const QString identity = HostileFiles::Identity(namedPath);
        // Read only where it cannot hold the test: a FIFO's open waits for a writer.
        const bool regular = row.kind == Named::ElsewhereFile || row.kind == Named::RecordingBeside;
        // Only regular files are hashed. Opening a FIFO would block until a writer appears, and
        // the missing path has nothing to hash.
        const std::string sum = regular ? HostileFiles::Sha256(named) : std::string();
        const std::string path = in(folder, "reopened.rcd");
        // reopened.rcd is built from made.rcd with a journal left beside it, and that journal is
        // then given a record naming the chosen file.
        HotJournal::LeaveHotJournal(made, path);
        HotJournal::AppendSuperJournal(path + "-journal", named);

        LogCapture log;
        CDBHelper db("Qarvel");
        int created = -1;
        // Ends must report that the opening finished. It is given the FIFO's path only in the FIFO
        // case.
        ASSERT_TRUE(HostileFiles::Ends([&] { created = db.CreatDB(path.c_str()); },
                                       row.kind == Named::Fifo ? namedPath : QString()))
            << "the reopening waited on the file its journal names";
        ASSERT_EQ(0, created);
        EXPECT_TRUE(log.Contains("names another file; that file is left alone"));
        ASSERT_EQ(0, db.Query("pragma integrity_check"));
        std::string check;
        ASSERT_EQ(0, db.GetValue("integrity_check", check));
        EXPECT_EQ("ok", check);
        // The interrupted tick is not in the file the recorder goes on with.
        ASSERT_EQ(0, db.Query("select count(*) as n from PalyTime"));
        std::string ticks;
        ASSERT_EQ(0, db.GetValue("n", ticks));
        EXPECT_EQ("1", ticks);
        db.Close();
        // Once the file is closed, no journal may remain beside it.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + "-journal")));

        EXPECT_EQ(identity, HostileFiles::Identity(namedPath));
        if (regular) {
            EXPECT_FALSE(sum.empty());
            EXPECT_EQ(sum, HostileFiles::Sha256(named));
        }
    }
}

TEST(DbHelperThreads, AFileLockedByAnotherConnectionIsWaitedFor)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("locked.rcd").toStdString();
    CDBHelper db("Qarvel");
    ASSERT_EQ(0, db.CreatDB(path.c_str()));

    RcdReader other(path);
    // The other connection holds an exclusive lock, so the helper's write cannot proceed until it
    // commits.
    ASSERT_EQ(SQLITE_OK, other.Exec("begin exclusive"));
    // Released once the write below waits for the lock.
    std::atomic<pid_t> writerId{ThreadWait::Id()};
    std::thread release([&other, &writerId] {
        EXPECT_TRUE(ThreadWait::Until(writerId, ThreadWait::Kind::Sleeping)) << "the write never waited";
        other.Exec("commit");
    });
    // The write must succeed once the lock is freed, and not fail on the busy file. That success
    // is why seq reads "1" afterwards.
    EXPECT_EQ(0, db.Exec("update config set value = value+1 where name='seq' "));
    release.join();
    ASSERT_EQ(0, db.Query("select value from config where name='seq'"));
    std::string value;
    db.GetValue("value", value);
    EXPECT_EQ("1", value);
    db.Close();
}

} // namespace
