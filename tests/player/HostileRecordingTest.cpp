// Recordings the player meets after a crash or from a hostile hand: a file left with a hot
// rollback journal, views where tables belong, tables and element lists beyond every bound,
// and map records the map store refuses. Each load ends, within a generous deadline, with the
// ticks it can play or a message that says why it cannot.

#include "HostileRows.h"
#include "LogCapture.h"
#include "ParseGate.h"
#include "PlayerTestSupport.h"
#include "RecordingWriter.h"
#include "WaitUntil.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include "base/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

using PlayerTest::HandRecording;
using PlayerTest::EndlessView;
using PlayerTest::LeaveHotJournal;
using PlayerTest::RecMap;
using PlayerTest::RecRobot;
using PlayerTest::RecTick;
using PlayerTest::RobotRow;

namespace {

QByteArray Bytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

std::string Exec(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = rc == SQLITE_OK ? "" : (error ? error : "error");
    sqlite3_free(error);
    sqlite3_close(db);
    return message;
}

class HostileRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CRobotHash::Instance().Init();
    }
    void TearDown() override
    {
        reader.ClearRcdData();
        CRobotHash::Instance().Init();
    }

    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // The load, on a thread of its own: a load that has not ended within the deadline ends
    // the test program, since nothing can stop it.
    int Load(const std::string& path)
    {
        reader.ClearRcdData();
        interval = -1;
        lastSeq = -1;
        std::packaged_task<int()> task([this, path] { return reader.OpenRcdFile(path.c_str(), &interval, &lastSeq); });
        std::future<int> result = task.get_future();
        std::thread loader(std::move(task));
        if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            std::fprintf(stderr, "FAILED: the load of %s did not end within 120 s\n", path.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        loader.join();
        return result.get();
    }
    std::string Error() const { return reader.GetErrorText().toStdString(); }
    std::string Warning() const { return reader.GetWarningText().toStdString(); }

    QTemporaryDir dir;
    Tovrel::CDbModule reader;
    int interval = -1;
    int lastSeq = -1;
};

// The content of a map of rows x cols cells, each of them stored.
std::string StoredMap(int rows, int cols)
{
    std::string content = "<Map><Row>" + std::to_string(rows) + "</Row><Col>" + std::to_string(cols) + "</Col>";
    for (int row = 0; row < rows; ++row) {
        content += "<RowInfo>";
        for (int col = 0; col < cols; ++col)
            content += "<Mask>1</Mask>";
        content += "</RowInfo>";
    }
    return content + "</Map>";
}

// An element table's one row of `count` items "<prefix>i,i,1;", made by the file itself.
std::string ElementRow(const std::string& table, const std::string& prefix, int count)
{
    return "insert into " + table + " select group_concat('" + prefix
        + "' || i || ',' || i || ',1', ';') from (with recursive n(i) as (select 1 union all select i + 1 from n "
          "where i < "
        + std::to_string(count) + ") select i from n);";
}

std::vector<RecTick> Walk(int ticks)
{
    std::vector<RecTick> list;
    for (int t = 0; t < ticks; ++t) {
        RecRobot robot;
        robot.id = 4;
        robot.x = 1000 * (t + 1);
        robot.y = 2000;
        list.push_back({robot});
    }
    return list;
}

TEST_F(HostileRecording, ARecordingLeftWithAHotJournalPlaysItsEarlierTicksAndStaysAsItIs)
{
    const std::string written = PlayerTest::WriteRecording(Path("rec"), RecMap(), Walk(5));
    ASSERT_FALSE(written.empty());
    const std::string hot = Path("hot.rcd");
    LeaveHotJournal(written, hot);
    {
        // As a plain read-only reader meets it.
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(hot.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
        EXPECT_NE(SQLITE_OK, sqlite3_exec(db, "select count(*) from robot", nullptr, nullptr, nullptr));
        EXPECT_EQ(SQLITE_READONLY_ROLLBACK, sqlite3_extended_errcode(db));
        sqlite3_close(db);
    }
    const QByteArray file = Bytes(hot);
    const QByteArray journal = Bytes(hot + "-journal");
    ASSERT_FALSE(journal.isEmpty());

    // The private copies go to the temporary folder: the test's own.
    const std::string tmp = Path("tmp");
    QDir().mkpath(QString::fromStdString(tmp));
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    const int result = Load(hot);
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");

    ASSERT_EQ(0, result) << Error();
    EXPECT_EQ(5, lastSeq);
    EXPECT_EQ(500, interval);
    EXPECT_EQ(5u, reader.TickCount());
    for (int tick = 1; tick <= 5; ++tick) {
        std::string playTime;
        reader.ReplaySeq(tick, playTime);
        EXPECT_EQ(1000 * tick, PlayerTest::StoredData(4).iXpos) << "tick " << tick;
    }
    EXPECT_EQ(file, Bytes(hot)) << "the operator's file is not changed";
    EXPECT_EQ(journal, Bytes(hot + "-journal")) << "nor its journal";
    EXPECT_TRUE(QDir(QString::fromStdString(tmp)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "the private copy is gone";
}

// Views where tables belong: endless ones never end a count or a read; each is taken for a
// missing table.
TEST_F(HostileRecording, OnlyRealTablesAreRead)
{
    struct Case
    {
        const char* name;
        std::string sql;
        int result;
        const char* error;
    };
    const std::string robotColumns = "i, 1, 0, 0, 1, i, i, 0, 0, 0, '', 0, 0, 50, '', 1, 0";
    const std::vector<Case> cases = {
        {"robot", EndlessView("robot", robotColumns), -1, "No robot status data or Reading robot status data Error."},
        {"config", EndlessView("config", "'interval' as name, '500' as value"), -1, "Reading interval fail."},
        {"mapconfig", EndlessView("mapconfig",
                                  "'HM1' as mapindex, '' as zorIP, 'GT' as groundtypecode, 2 as SysType, 1000 as "
                                  "unit_height, 1000 as unit_width, 1 as typeCode, 0 as orgType, 0 as leftbottomposx, "
                                  "0 as leftbottomposy, 'm' as mapname, '' as content"),
         -1, "No Map data or Reading Map data Error."},
        {"PalyTime", EndlessView("PalyTime", "1, 'x' || i"), 0, ""},
        {"Shelf", EndlessView("Shelf", "'P' || i || ',1,1;' as shelf"), 0, ""},
        {"MapPoint", EndlessView("MapPoint", "'P' || i || ',1,1;' as MapPoint"), 0, ""},
        {"Task", EndlessView("Task", "'T', 1, 1, 1"), 0, ""},
        {"path", EndlessView("path", "1, '1,1;', 1"), 0, ""},
        {"box", EndlessView("box", "1, 1, 'B,', 1"), 0, ""},
        {"RobotData", EndlessView("RobotData", "i, '1,1'"), 0, ""},
        {"DisplayBizEleTyp", EndlessView("DisplayBizEleTyp", "'1,2' as displaybizeletyp"), 0, ""},
        // A column the table computes is no stored data either.
        {"computed robot", "drop table robot; create table robot(robotid integer, devicestatus integer, state integer, "
                           "status integer, online integer, x integer, y integer, direction integer, value1 integer, "
                           "value2 integer, podcode text generated always as (printf('%.*c', 50000000, 'x')), "
                           "poddirection integer, hascar integer, battery integer, ip text, seq integer, action "
                           "integer); insert into robot(robotid, devicestatus, state, status, online, x, y, direction, "
                           "value1, value2, poddirection, hascar, battery, ip, seq, action) values(1, 1, 0, 4, 1, 1, 1, "
                           "0, 0, 0, 0, 0, 80, '10.0.0.1', 1, 0);",
         -1, "No robot status data or Reading robot status data Error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".rcd");
        HandRecording make(path, 1,
                           RobotRow(1, 1) + "insert into Shelf values('S,1,1;'); insert into MapPoint values('M,1,1;');"
                                            "insert into DisplayBizEleTyp values('3');");
        ASSERT_EQ("", Exec(path, c.sql));
        EXPECT_EQ(c.result, Load(path));
        EXPECT_EQ(c.error, Error());
        if (c.result != 0)
            continue;
        std::string playTime;
        reader.ReplaySeq(1, playTime);
        EXPECT_EQ("", playTime) << "no play time from a view";
        std::vector<_ELEMENT_DATA> list;
        EXPECT_EQ(std::string(c.name) == "Shelf" ? -1 : 0, CRcdMapInfo::Instance()->GetShelves("HM1", &list));
        EXPECT_EQ(std::string(c.name) == "MapPoint" ? -1 : 0, CRcdMapInfo::Instance()->GetMapPoints("HM1", &list));
        EXPECT_EQ(0u, reader.HeldRowCount());
    }
}

// A load that does not end within its deadline gives up with a message.
TEST_F(HostileRecording, ALoadBeyondItsDeadlineGivesUpWithAMessage)
{
    HandRecording make(Path("slow.rcd"), 200,
                       "insert into robot with recursive n(i) as (select 0 union all select i + 1 from n where i < "
                       "299999) select i % 1500 + 1,1,0,0,1,i,i,0,0,0,'',0,0,50,'',i / 1500 + 1,0 from n;");
    reader.SetLoadDeadline(std::chrono::milliseconds(1));
    EXPECT_EQ(-1, Load(Path("slow.rcd")));
    EXPECT_NE(std::string::npos, Error().find("took too long")) << Error();
    reader.SetLoadDeadline(Tovrel::CDbModule::kLoadDeadline);
    EXPECT_EQ(0, Load(Path("slow.rcd"))) << Error();
}

// Tables beyond their bounds are left out with a message; the rest plays.
TEST_F(HostileRecording, TablesBeyondTheirBoundsAreLeftOutWithAMessage)
{
    const auto rows = [](const std::string& table, const std::string& columns, int count) {
        return "insert into " + table + " with recursive n(i) as (select 1 union all select i + 1 from n where i < "
            + std::to_string(count) + ") select " + columns + " from n;";
    };
    struct Case
    {
        const char* table;
        std::string sql;
    };
    for (const Case& c : {Case{"PalyTime", rows("PalyTime", "i, 'x'", 480001)},
                          Case{"RobotData", rows("RobotData", "i, '1,1'", 480001)},
                          Case{"path", rows("path", "1, '1,1;', 1", 120001)},
                          Case{"box", rows("box", "1, 1, 'B,', 1", 120001)}}) {
        SCOPED_TRACE(c.table);
        const std::string path = Path(std::string(c.table) + ".rcd");
        HandRecording make(path, 1, RobotRow(1, 1) + c.sql);
        ASSERT_EQ(0, Load(path)) << Error();
        EXPECT_NE(std::string::npos, Warning().find(c.table)) << Warning();
        EXPECT_NE(std::string::npos, Warning().find("left out")) << Warning();
        EXPECT_EQ(0u, reader.HeldRowCount());
        std::string playTime;
        reader.ReplaySeq(1, playTime);
        EXPECT_EQ("", playTime);
        std::string size;
        EXPECT_FALSE(reader.GetRobotDataText(1, size));
        EXPECT_EQ(1u, reader.RobotRowCount());
    }
}

// An element list holds at most one entry per cell of its map (and never fewer than the
// smallest map's cells); a longer one is left out with a message.
TEST_F(HostileRecording, ElementListsLongerThanTheMapHasCellsAreLeftOutWithAMessage)
{
    const std::string items = [] {
        std::string text;
        for (int i = 0; i < CRcdMapInfo::kBaseCells + 1; ++i)
            text += "E" + std::to_string(i) + ",1,1;";
        return text;
    }();
    struct Case
    {
        const char* table;
        std::function<int(std::vector<_ELEMENT_DATA>*)> get;
    };
    CRcdMapInfo* store = CRcdMapInfo::Instance();
    const std::vector<Case> cases = {
        {"MapPoint", [store](std::vector<_ELEMENT_DATA>* out) { return store->GetMapPoints("HM1", out); }},
        {"Shelf", [store](std::vector<_ELEMENT_DATA>* out) { return store->GetShelves("HM1", out); }},
        {"Lift", [store](std::vector<_ELEMENT_DATA>* out) { return store->GetLifts("HM1", out); }},
        {"Charging", [store](std::vector<_ELEMENT_DATA>* out) { return store->GetChargings("HM1", out); }},
        {"Hole", [store](std::vector<_ELEMENT_DATA>* out) { return store->GetHoles("HM1", out); }},
        {"Space", [store](std::vector<_ELEMENT_DATA>* out) { return store->GetSpaces("HM1", out); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string path = Path(std::string(c.table) + ".rcd");
        HandRecording make(path, 1, RobotRow(1, 1) + "insert into " + c.table + " values('" + items + "');");
        ASSERT_EQ(0, Load(path)) << Error();
        EXPECT_NE(std::string::npos, Warning().find(c.table)) << Warning();
        std::vector<_ELEMENT_DATA> list;
        EXPECT_EQ(-1, c.get(&list));
    }

    // A map that stores more cells takes as many entries.
    HandRecording big(Path("big.rcd"), 1,
                      RobotRow(1, 1) + "update mapconfig set content = '" + StoredMap(300, 200) + "';"
                                       "insert into Shelf values('" + items + "');");
    ASSERT_EQ(0, Load(Path("big.rcd"))) << Error();
    EXPECT_EQ("", Warning());
    std::vector<_ELEMENT_DATA> list;
    ASSERT_EQ(0, store->GetShelves("HM1", &list));
    EXPECT_EQ(static_cast<std::size_t>(CRcdMapInfo::kBaseCells + 1), list.size());
}

// A map record the map store refuses still plays, and the operator is told why the map is
// blank.
TEST_F(HostileRecording, AMapTheStoreRefusesIsNamedWithItsReason)
{
    struct Case
    {
        std::string content;
        std::string why;
    };
    int made = 0;
    for (const Case& c :
         {Case{"<Map><Row>100000</Row><Col>100000</Col></Map>", "100000 x 100000"},
          Case{"<Map><Row>2</Row><Col>3</Col><LeftBottomPos><Row>900000</Row><Col>0</Col></LeftBottomPos></Map>",
               "(900000, 0)"},
          Case{"<Map><Row>0</Row><Col>3</Col></Map>", "no rows or columns"}}) {
        SCOPED_TRACE(c.content);
        const std::string path = Path("map" + std::to_string(++made) + ".rcd");
        HandRecording make(path, 1, RobotRow(1, 1) + "update mapconfig set content = '" + c.content + "';");
        ASSERT_EQ(0, Load(path)) << Error();
        EXPECT_NE(std::string::npos, Warning().find("The map of the recording cannot be drawn")) << Warning();
        EXPECT_NE(std::string::npos, Warning().find(c.why)) << Warning();
        EXPECT_EQ(1u, reader.RobotRowCount());
    }
    HandRecording good(Path("good.rcd"), 1, RobotRow(1, 1));
    ASSERT_EQ(0, Load(Path("good.rcd")));
    EXPECT_EQ("", Warning()) << "a sound recording loads without a word";
}

// A small map content that declares a huge map lifts no bound: its element lists are bounded
// by the cells it stores, and longer ones are left out with a message, at once.
TEST_F(HostileRecording, AMapThatOnlyDeclaresAHugeSizeLiftsNoBound)
{
    const char* tables[] = {"MapPoint", "Shelf", "Space"};
    std::string rows = RobotRow(1, 1) + "update mapconfig set content = '<Map><Row>2000</Row><Col>2000</Col></Map>';"
                                        "delete from MapPoint; delete from Shelf; delete from Space;";
    for (const char* table : tables)
        rows += ElementRow(table, table, 200000);
    HandRecording make(Path("declared.rcd"), 1, rows);
    ASSERT_EQ(0, Load(Path("declared.rcd"))) << Error();
    EXPECT_EQ(1u, reader.RobotRowCount()) << "the recording plays";
    CRcdMapInfo* store = CRcdMapInfo::Instance();
    std::vector<_ELEMENT_DATA> list;
    EXPECT_EQ(-1, store->GetMapPoints("HM1", &list));
    EXPECT_EQ(-1, store->GetShelves("HM1", &list));
    EXPECT_EQ(-1, store->GetSpaces("HM1", &list));
    for (const char* table : tables) {
        EXPECT_NE(std::string::npos, Warning().find(std::string("The list ") + table)) << Warning();
        EXPECT_NE(std::string::npos, Warning().find(std::to_string(CRcdMapInfo::kBaseCells))) << Warning();
    }
}

// What a whole load holds is bounded too: lists each within their bound that together go
// beyond the budget are left out, from the first that does not fit, with a message.
TEST_F(HostileRecording, ALoadBeyondItsBudgetLeavesOutWhatDoesNotFit)
{
    const int entries = 40000;
    const std::string empty = RobotRow(1, 1) + "delete from MapPoint; delete from Shelf; delete from Space;";
    std::string rows = empty;
    for (const char* table : {"MapPoint", "Shelf", "Space"})
        rows += ElementRow(table, "E", entries);
    HandRecording make(Path("budget.rcd"), 1, rows);
    HandRecording one(Path("one.rcd"), 1, empty + ElementRow("MapPoint", "E", entries));
    // What a list takes, as the load counts it: room for the first list and half the next.
    ASSERT_EQ(0, Load(Path("one.rcd"))) << Error();
    const std::int64_t withOne = reader.ChargedBytes();
    ASSERT_EQ(0, Load(Path("budget.rcd"))) << Error();
    const std::int64_t perList = (reader.ChargedBytes() - withOne) / 2;
    ASSERT_GT(perList, static_cast<std::int64_t>(entries) * static_cast<std::int64_t>(sizeof(_ELEMENT_DATA)));
    reader.SetLoadBudget(withOne + perList / 2);
    const int result = Load(Path("budget.rcd"));
    reader.SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
    ASSERT_EQ(0, result) << Error();
    EXPECT_EQ(1u, reader.RobotRowCount());
    CRcdMapInfo* store = CRcdMapInfo::Instance();
    std::vector<_ELEMENT_DATA> list;
    ASSERT_EQ(0, store->GetMapPoints("HM1", &list));
    EXPECT_EQ(static_cast<std::size_t>(entries), list.size());
    EXPECT_EQ(-1, store->GetShelves("HM1", &list));
    EXPECT_EQ(-1, store->GetSpaces("HM1", &list));
    for (const char* table : {"Shelf", "Space"})
        EXPECT_NE(std::string::npos, Warning().find(std::string("The list ") + table + " is left out: it would take "
                                                                                         "more memory"))
            << Warning();

    // Within the budget every list is there, without a word.
    ASSERT_EQ(0, Load(Path("budget.rcd"))) << Error();
    EXPECT_EQ("", Warning());
    ASSERT_EQ(0, store->GetSpaces("HM1", &list));
    EXPECT_EQ(static_cast<std::size_t>(entries), list.size());
}

// The box ids of a text take far more than its row: 511 commas are 511 empty ids, 40 KB. A box
// table whose ids would go beyond the budget is left out whole, with a message, and the rest
// plays; the same rows with a recorder's texts load whole.
TEST_F(HostileRecording, BoxIdsAreChargedWhatTheyTake)
{
    const int rows = 2000;
    struct Case
    {
        const char* name;
        std::string sql;
        bool leftOut;
    };
    for (const Case& c : {Case{"commas", PlayerTest::CommaBoxRows(rows, rows), true},
                          Case{"ordinary", PlayerTest::OrdinaryBoxRows(rows, rows), false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".rcd");
        HandRecording make(path, 1, RobotRow(1, 1) + c.sql);
        // The commas' ids take 80 MB.
        reader.SetLoadBudget(std::int64_t(32) << 20);
        const int result = Load(path);
        reader.SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
        ASSERT_EQ(0, result) << Error();
        EXPECT_EQ(1u, reader.RobotRowCount()) << "the recording plays";
        std::string playTime;
        reader.ReplaySeq(1, playTime);
        _BOX_DATA box;
        if (c.leftOut) {
            EXPECT_NE(std::string::npos,
                      Warning().find("The table box is left out: it would take more memory than a recording may "
                                     "(32 MB)"))
                << Warning();
            EXPECT_EQ(0u, reader.HeldRowCount());
            EXPECT_FALSE(reader.GetBoxData(rows, box));
        } else {
            EXPECT_EQ("", Warning());
            EXPECT_EQ(static_cast<std::size_t>(rows), reader.HeldRowCount());
            ASSERT_TRUE(reader.GetBoxData(rows, box));
            EXPECT_EQ((std::map<int, std::string>{{1, "BX1999"}, {2, "BY1999"}}), box.mapBoxId);
        }
    }
}

// A content's tree takes many times its text, and the load counts what reading it takes as it
// reads. A content whose reading would go beyond what the load has left is not drawn, nothing
// of it is kept for the map library, and the message says why; within the budget the same
// content draws its map without a word.
TEST_F(HostileRecording, AMapContentIsReadWithinWhatTheLoadHasLeft)
{
    // 7 MB of empty elements: a tree of 64 MB.
    const std::string path = Path("flooded.rcd");
    HandRecording make(path, 1, RobotRow(1, 1));
    ASSERT_TRUE(PlayerTest::SetMapContent(path, PlayerTest::FloodedContent(1000000, "<Junk/>")));
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    struct Case
    {
        std::int64_t budget;
        bool drawn;
    };
    for (const Case& c : {Case{std::int64_t(48) << 20, false}, Case{Tovrel::CDbModule::kLoadBudgetBytes, true}}) {
        SCOPED_TRACE(c.budget);
        reader.SetLoadBudget(c.budget);
        const int result = Load(path);
        reader.SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
        ASSERT_EQ(0, result) << Error();
        EXPECT_EQ(1u, reader.RobotRowCount()) << "the recording plays";
        if (c.drawn) {
            EXPECT_EQ("", Warning());
            EXPECT_EQ(6, map->iCellCount);
            EXPECT_EQ(CRcdMapInfo::ContentRefusal::None, map->GetContentRefusal());
            continue;
        }
        EXPECT_NE(std::string::npos,
                  Warning().find("The map of the recording cannot be drawn: reading its content of 7 MB would take "
                                 "more memory than a recording may (48 MB)."))
            << Warning();
        EXPECT_EQ(CRcdMapInfo::ContentRefusal::TooLarge, map->GetContentRefusal());
        EXPECT_EQ(0, map->iCellCount);
        EXPECT_TRUE(map->strContent.empty()) << "kept for the map library";
    }
}

// the hostile recordings found so far (HostileShapes), at a budget of 48 MB with their
// sizes scaled to a sixteenth: each load ends, the recording plays, and the warning says what
// was left out (nothing, when all of it fits).
TEST_F(HostileRecording, HostileMapRecordsPlayAndSayWhatWasLeftOut)
{
    struct Case
    {
        const char* shape;
        const char* said;
        bool drawn;
    };
    const Case cases[] = {
        {"code_points", "", true},
        {"long_code", "Only the first 4096 bytes of the map's mapindex are kept.", true},
        {"long_texts", "Only the first 4096 bytes of the map's mapindex, zorIP, groundtypecode, mapname are kept.", true},
        {"rowless_texts",
         "Left out of the map record, each longer than 1 MB where it cannot be cut: mapindex, zorIP, groundtypecode, "
         "mapname.",
         true},
        {"utf16_texts", "Only the first 4096 bytes of the map's mapindex, groundtypecode, mapname are kept.", true},
        {"empty_points",
         "The map of the recording cannot be drawn: reading its content of 7 MB would take more memory than a "
         "recording may (48 MB).",
         false},
        {"qr_cells", "The table box is left out: it would take more memory than a recording may (48 MB).", true},
        {"point_map", "", true},
        {"declared_rows", "", true},
        {"declared_boxes", "", true},
        {"declared_boxes_50m", "", true},
        {"comma_boxes", "", true},
        {"comma_boxes_20k", "The table box is left out: it would take more memory than a recording may (48 MB).", true},
        {"comma_boxes_robots", "", true},
        {"point_entries", "", true},
        {"point_entries_50k", "", true},
        {"points_line", "", true},
        {"points_spot", "", true},
        {"points_edge", "", true},
    };
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string path = Path(std::string(c.shape) + ".rcd");
        ASSERT_TRUE(PlayerTest::FindShape(c.shape)->make(path, 1.0 / 16));
        reader.SetLoadBudget(std::int64_t(48) << 20);
        const int result = Load(path);
        reader.SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
        ASSERT_EQ(0, result) << Error();
        EXPECT_EQ(c.said, Warning());
        EXPECT_EQ(3u, reader.TickCount()) << "the recording plays";
        EXPECT_LE(3u, reader.RobotRowCount());
        EXPECT_EQ(c.drawn, map->GetContentRefusal() == CRcdMapInfo::ContentRefusal::None && map->iCellCount > 0);
    }
}

// A map record table without a row id cannot be read a piece at a time by the row's place:
// each value is read by a statement of its own, under a limit that fits what is kept of it,
// so that SQLite refuses a longer one before loading it. A text within it is cut as one read
// by the row's place is; a longer one (a number too) is left out and the warning says so; the
// map plays. The load takes at most twice what the same record takes with row ids.
TEST_F(HostileRecording, AMapRecordTableWithoutARowIdIsReadAValueAtATime)
{
    struct Case
    {
        const char* name;
        std::string content;
        long long textBytes;   // of the server address, ground type code and name; 0 for their own
        std::string number;    // SysType's value, as SQL
        std::int64_t budget;
        const char* said;
        bool drawn;
    };
    const std::int64_t mb48 = std::int64_t(48) << 20;
    const Case cases[] = {
        {"stored", StoredMap(3, 4), 0, "2", mb48, "", true},
        {"flooded", PlayerTest::FloodedContent(1000000, "<Junk/>"), 0, "2", mb48,
         "The map of the recording cannot be drawn: reading its content of 7 MB would take more memory than a "
         "recording may (48 MB).",
         false},
        {"cut texts", StoredMap(3, 4), 10000, "2", mb48,
         "Only the first 4096 bytes of the map's zorIP, groundtypecode, mapname are kept.", true},
        // Read whole, its three texts of 20 MB took 60 MB.
        {"long texts", StoredMap(3, 4), 20 << 20, "2", mb48,
         "Left out of the map record, each longer than 1 MB where it cannot be cut: zorIP, groundtypecode, mapname.",
         true},
        {"long number", StoredMap(3, 4), 0, "printf('%.*c', 2000000, 'x')", mb48,
         "Left out of the map record, each longer than 1 MB where it cannot be cut: SysType.", true},
        // SQLite refuses it before it is loaded: its size is not known.
        {"content beyond the budget", PlayerTest::FloodedContent(3000000, "<Junk/>"), 0, "2", std::int64_t(16) << 20,
         "The map of the recording cannot be drawn: reading its content would take more memory than a recording may "
         "(16 MB).",
         false},
    };
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t peakWithRowIds = 0;
        for (const bool rowIds : {true, false}) {
            SCOPED_TRACE(rowIds ? "with row ids" : "without row ids");
            const std::string path = Path(std::string(c.name) + (rowIds ? "-rowid" : "") + ".rcd");
            HandRecording make(path, 1,
                               RobotRow(1, 1)
                                   + "drop table mapconfig; create table mapconfig(mapindex text primary key, zorIP "
                                     "text, groundtypecode text, SysType integer, unit_height integer, unit_width "
                                     "integer, typeCode integer, orgType integer, leftbottomposx integer, "
                                     "leftbottomposy integer, mapname text, content text)"
                                   + (rowIds ? ";" : " without rowid;")
                                   + "insert into mapconfig values('WR1','10.1.1.1','GT',2,1000,1000,1,0,0,0,'Rowless','');"
                                     "update mapconfig set SysType = " + c.number + ";");
            ASSERT_TRUE(PlayerTest::SetMapContent(path, c.content));
            for (const char* column : {"zorIP", "groundtypecode", "mapname"})
                ASSERT_TRUE(c.textBytes == 0 || PlayerTest::SetMapText(path, column, c.textBytes));
            reader.SetLoadBudget(c.budget);
            const int result = Load(path);
            reader.SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
            ASSERT_EQ(0, result) << Error();
            EXPECT_EQ(1u, reader.RobotRowCount());
            if (rowIds) {
                peakWithRowIds = reader.PeakBytes();
                continue;
            }
            EXPECT_EQ(c.said, Warning());
            EXPECT_EQ("WR1", map->GetMapCode());
            EXPECT_EQ(c.drawn ? 12 : 0, map->iCellCount);
            EXPECT_EQ(c.drawn ? 12 : 0, map->StoredCells());
            if (c.textBytes > 0 && c.textBytes < (1 << 20)) {
                EXPECT_EQ(std::string(CRcdMapInfo::kMaxMapText, 'x'), map->strServerIp);
            }
            EXPECT_LE(reader.PeakBytes(), 2 * peakWithRowIds);
        }
    }
}

// A recording kept in UTF-16 is held to the limits of one in UTF-8, counted in bytes of its
// texts as the reader gets them: texts past them are cut, the map kept and drawn; its texts,
// whatever their characters, read as the same recording's in UTF-8.
TEST_F(HostileRecording, AUtf16RecordingIsHeldToTheLimitsOfAUtf8One)
{
    using PlayerTest::RecordingFile;
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& path, RecordingFile file)> make;
        const char* said;
        int cells;
        std::size_t points;
    };
    // Characters of one to four bytes in UTF-8, a pair of UTF-16 units among them.
    const std::string name = "Hall \xE5\x9C\xB0\xE5\x9B\xBE \xC3\xA9 \xF0\x9D\x84\x9E";
    const std::vector<Case> cases = {
        {"long texts",
         [](const std::string& path, RecordingFile file) { return PlayerTest::LongTexts(path, 12 << 20, file); },
         "Only the first 4096 bytes of the map's mapindex, zorIP, groundtypecode, mapname are kept.", 6, 0},
        {"point map",
         [](const std::string& path, RecordingFile file) {
             return PlayerTest::RunSql(path, PlayerTest::SmallRecordingSql(file)).empty()
                 && PlayerTest::SetMapContent(path, PlayerTest::PointMapContent(3000), 2);
         },
         "", 6, 3000},
        // The code's 4,096th byte falls inside a character of three bytes.
        {"characters",
         [name](const std::string& path, RecordingFile file) {
             return PlayerTest::RunSql(path, PlayerTest::SmallRecordingSql(file) + "update mapconfig set mapname = '"
                                                 + name + "', mapindex = '" + std::string(4095, 'c') + name.substr(5)
                                                 + "';")
                 .empty();
         },
         "Only the first 4096 bytes of the map's mapindex are kept.", 6, 0},
    };
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string code;
        std::string mapName;
        for (const RecordingFile file : {RecordingFile::Ordinary, RecordingFile::Utf16}) {
            SCOPED_TRACE(file == RecordingFile::Utf16 ? "UTF-16" : "UTF-8");
            const std::string path = Path(std::string(c.name) + (file == RecordingFile::Utf16 ? "-16" : "-8") + ".rcd");
            ASSERT_TRUE(c.make(path, file));
            reader.SetLoadBudget(std::int64_t(48) << 20);
            const int result = Load(path);
            reader.SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
            ASSERT_EQ(0, result) << Error();
            EXPECT_EQ(c.said, Warning());
            EXPECT_EQ(3u, reader.RobotRowCount());
            EXPECT_EQ(CRcdMapInfo::ContentRefusal::None, map->GetContentRefusal());
            EXPECT_EQ(c.cells, map->iCellCount);
            const auto points = map->m_mapTopoPoints.find(map->GetMapCode());
            EXPECT_EQ(c.points, points == map->m_mapTopoPoints.end() ? 0u : points->second.size());
            if (file == RecordingFile::Ordinary) {
                code = map->GetMapCode();
                mapName = map->strMapName;
                continue;
            }
            EXPECT_EQ(code, map->GetMapCode());
            EXPECT_EQ(mapName, map->strMapName);
        }
    }
    EXPECT_EQ(std::string(4095, 'c'), map->GetMapCode()) << "no half character at the cut";
    EXPECT_EQ(Base::u82mb(name), map->strMapName);
}

// Esc while the load reads its map content's document: the load ends as cancelled, in its
// message and its log, and says nothing of memory, wherever the document was (one the budget
// would refuse, a point map whose topology the map library reads, a file in UTF-16, a map table
// without row ids); nor of what it would have left out (a text cut).
TEST_F(HostileRecording, ACancelDuringTheContentsParseSaysTheLoadWasCancelled)
{
    using PlayerTest::RecordingFile;
    struct Case
    {
        const char* name;
        RecordingFile file;
        std::string content;
        int typeCode;
        std::int64_t budget;
        std::string sql = std::string();
    };
    const Case cases[] = {
        {"beyond the budget", RecordingFile::Ordinary, PlayerTest::FloodedContent(1000000, "<Junk/>"), 1,
         std::int64_t(48) << 20},
        {"point map", RecordingFile::Ordinary, PlayerTest::PointMapContent(20000), 2, Tovrel::CDbModule::kLoadBudgetBytes},
        {"UTF-16", RecordingFile::Utf16, PlayerTest::PointMapContent(20000), 2, Tovrel::CDbModule::kLoadBudgetBytes},
        {"without row ids", RecordingFile::WithoutRowIds, PlayerTest::FloodedContent(1000000, "<Junk/>"), 1,
         std::int64_t(48) << 20},
        {"after a text was cut", RecordingFile::Ordinary, PlayerTest::PointMapContent(20000), 2,
         Tovrel::CDbModule::kLoadBudgetBytes, "update mapconfig set zorIP = printf('%.*c', 5000, 'y');"},
    };
    const Tovrel::CDbModule::MapPreparation prepare = [](CRcdMapInfo& map, Base::CMarkupSTL* document) {
        if (!document)
            map.HandOverMarkedCells([](std::vector<MapCrossPoint>&, std::vector<MapCrossPoint>&) {});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".rcd");
        ASSERT_TRUE(PlayerTest::RunSql(path, PlayerTest::SmallRecordingSql(c.file) + c.sql).empty());
        ASSERT_TRUE(PlayerTest::SetMapContent(path, c.content, c.typeCode));
        reader.ClearRcdData();
        reader.SetLoadBudget(c.budget);
        LogCapture log;
        int result = 0;
        {
            PlayerTest::CParseGate gate;
            std::atomic<bool> cancel{false};
            std::thread loader([&] { result = reader.OpenRcdFile(path.c_str(), &interval, &lastSeq, &cancel, prepare); });
            const bool held = WaitUntil([&gate] { return gate.Holding(); }, 120000);
            cancel = true;
            gate.Open();
            loader.join();
            ASSERT_TRUE(held) << "the load read no document";
        }
        reader.SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
        EXPECT_EQ(-1, result);
        EXPECT_EQ(Tovrel::CDbModule::CancelledText().toStdString(), Error());
        EXPECT_EQ("", Warning());
        EXPECT_EQ(CRcdMapInfo::ContentRefusal::Stopped, CRcdMapInfo::Instance()->GetContentRefusal());
        EXPECT_TRUE(log.Contains("cancelled"));
        for (const char* budget : {"more memory", "room for"})
            EXPECT_EQ(0, log.Count(budget)) << budget;
    }
}

// A box row holds the ids it lists, whatever count it declares: the count is no bound of its
// own (the map library draws that many). The rows whose count differs are told once per load.
TEST_F(HostileRecording, ABoxRowHoldsTheIdsItListsWhateverItsCount)
{
    struct Case
    {
        int robot;
        std::string count;
        const char* text;
        int held;
    };
    const Case cases[] = {
        {1, "2147483647", "a,b,", 2},
        {2, "50000000", "a,", 1},
        {3, "-3", "a,b,", 0},
        {4, "2", "a,b,c", 2},   // more ids than counted: the ids stay, as written
        {5, "2", "x,y,", 2},
        {6, "9223372036854775807", "a,b,c,", 3},
    };
    std::string rows;
    for (const Case& c : cases)
        rows += RobotRow(c.robot, 1) + "insert into box values(" + std::to_string(c.robot) + "," + c.count + ",'"
            + c.text + "',1);";
    HandRecording make(Path("counts.rcd"), 1, rows);
    LogCapture log;
    ASSERT_EQ(0, Load(Path("counts.rcd"))) << Error();
    std::string playTime;
    reader.ReplaySeq(1, playTime);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.robot);
        _BOX_DATA box;
        ASSERT_TRUE(reader.GetBoxData(c.robot, box));
        EXPECT_EQ(c.held, box.iCount);
    }
    EXPECT_EQ(1, log.Count("Get Box Info abnormal"));
    EXPECT_TRUE(log.Contains("Get Box Info abnormal, 2147483647, 2: 5 rows of box"));
    EXPECT_EQ("WARN", log.LevelOf("Get Box Info abnormal"));
}

// An element's texts (a name, a car number, a shelf's text) are kept to their first 63 bytes:
// the map library keeps copies of them per cell. The list plays, and the warning says so.
TEST_F(HostileRecording, ElementTextsAreKeptToTheirFirstBytes)
{
    const std::string longName(1000, 'N');
    HandRecording make(Path("names.rcd"), 1,
                       RobotRow(1, 1) + "delete from Shelf; insert into Shelf values('P1,1,1,CAR,alias;" + longName
                           + ",2,1," + longName + "," + longName + ";');");
    ASSERT_EQ(0, Load(Path("names.rcd"))) << Error();
    EXPECT_EQ("The list Shelf keeps only the first 63 bytes of each of its texts.", Warning());
    std::vector<_ELEMENT_DATA> shelves;
    ASSERT_EQ(0, CRcdMapInfo::Instance()->GetShelves("HM1", &shelves));
    ASSERT_EQ(2u, shelves.size());
    EXPECT_EQ("P1", shelves[0].strName);
    EXPECT_EQ("alias", shelves[0].strAlias);
    EXPECT_EQ(std::string(63, 'N'), shelves[1].strName);
    EXPECT_EQ(std::string(63, 'N'), shelves[1].strCarNum);
    EXPECT_EQ(2, shelves[1].iX);
}

} // namespace
