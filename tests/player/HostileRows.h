#pragma once
// What a hostile hand puts into a recording at the reader's bounds, for the tests and the
// benchmark: box texts of nothing but commas or declaring counts they do not hold
// (statements: the file makes the rows itself), a map content flooded with elements, and the
// hostile recordings whose memory and work the load and play bound (HostileShapes), sized
// for a load's budget.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace PlayerTest {

// The tables of a recording, as the client's recorder creates them.
inline const char* RecordingSchema()
{
    return "create table config(name text, value text);"
           "create table mapconfig(mapindex text, zorIP text, groundtypecode text, SysType integer, unit_height "
           "integer, unit_width integer, typeCode integer, orgType integer, leftbottomposx integer, leftbottomposy "
           "integer, mapname text, content text);"
           "create table MapPoint(MapPoint text);"
           "create table Shelf(shelf text);"
           "create table Lift(Lift text);"
           "create table Signallight(signallight text);"
           "create table Space(Space text);"
           "create table Hole(Hole text);"
           "create table Charging(Charging text);"
           "create table DisplayBizEleTyp(displaybizeletyp text);"
           "create table RobotData(robotid integer, size text);"
           "create table Task(taskid text, robotid integer, actiontype integer, seq integer);"
           "create table PalyTime(seq integer, PalyTime text);"
           "create table robot(robotid integer, devicestatus integer, state integer, status integer, online integer, "
           "x integer, y integer, direction integer, value1 integer, value2 integer, podcode text, poddirection "
           "integer, hascar integer, battery integer, ip text, seq integer, action integer);"
           "create table box(robotid integer, count integer, box text, seq integer);"
           "create table path(robotid integer, path text, seq integer);"
           "create table blockpath(robotid integer, path text, seq integer);";
}

// `rows` rows of the box table at tick 1, robots 1 to `robots` in turn, each a text of 511
// commas: 511 empty box ids, the most a text the reader takes can hold.
inline std::string CommaBoxRows(int rows, int robots)
{
    return "insert into box with recursive n(i) as (select 0 union all select i + 1 from n where i < "
        + std::to_string(rows - 1) + ") select 1 + i % " + std::to_string(robots)
        + ", 511, replace(printf('%.511c', 'x'), 'x', ','), 1 from n;";
}

// The same shape with the texts a recorder writes: two box ids a row.
inline std::string OrdinaryBoxRows(int rows, int robots)
{
    return "insert into box with recursive n(i) as (select 0 union all select i + 1 from n where i < "
        + std::to_string(rows - 1) + ") select 1 + i % " + std::to_string(robots)
        + ", 2, 'BX' || i || ',BY' || i || ',', 1 from n;";
}

// A topology point as the map content lists it: 81 characters.
inline constexpr char kFloodPoint[] = "<PointInfo><id>1</id><xpos>1.5</xpos><ypos>2.5</ypos><value>3</value></PointInfo>";

// A map content of 2 x 3 cells followed by `count` copies of `element`.
inline std::string FloodedContent(long long count, const std::string& element)
{
    std::string content = "<Map><MapName>Flooded</MapName><Row>2</Row><Col>3</Col>"
                          "<RowInfo><Mask>1</Mask><Mask>1</Mask><Mask>1</Mask></RowInfo>"
                          "<RowInfo><Mask>1</Mask><Mask>1</Mask><Mask>1</Mask></RowInfo>";
    content.reserve(content.size() + static_cast<std::size_t>(count) * element.size() + 6);
    for (long long i = 0; i < count; ++i)
        content += element;
    return content + "</Map>";
}

// 3.3 million extra topology points: a content of 255 MiB, under the reader's value limit.
inline std::string HugeContent()
{
    return FloodedContent(3300000, kFloodPoint);
}

// The recording's map gets `content`, of the kind `typeCode` (1 grid map, 2 point map). True
// when written.
inline bool SetMapContent(const std::string& path, const std::string& content, int typeCode = 1)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    bool written = sqlite3_open(path.c_str(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, "update mapconfig set content = ?, typeCode = ?", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_bind_text(stmt, 1, content.data(), static_cast<int>(content.size()), SQLITE_STATIC) == SQLITE_OK
        && sqlite3_bind_int(stmt, 2, typeCode) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return written;
}

// Runs `sql` on the recording at `path`, made when missing; "" or SQLite's message.
inline std::string RunSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string message;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        message = db ? sqlite3_errmsg(db) : "cannot open";
    } else {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            message = error ? error : "error";
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return message;
}

// How a recording keeps its tables: as the recorder does, its texts in UTF-16 (as a file made
// by another program may), or its map table without row ids.
enum class RecordingFile { Ordinary, Utf16, WithoutRowIds };

// Robot 7 walking for 3 ticks on a small grid map, in the recorder's tables.
inline std::string SmallRecordingSql(RecordingFile file = RecordingFile::Ordinary)
{
    std::string schema = RecordingSchema();
    if (file == RecordingFile::WithoutRowIds) {
        const std::string mapTableEnd = "content text);";
        schema.replace(schema.find(mapTableEnd), mapTableEnd.size(), "content text, primary key(SysType)) without rowid;");
    }
    std::string sql = std::string(file == RecordingFile::Utf16 ? "PRAGMA encoding = 'UTF-16le';" : "") + schema
        + "insert into config values('interval','500'); insert into config values('seq','3');"
          "insert into mapconfig values('HM1','10.1.1.1','GT',2,1000,1000,1,0,0,0,'Hand map',"
          "'<Map><Row>2</Row><Col>3</Col></Map>');";
    for (int tick = 1; tick <= 3; ++tick)
        sql += "insert into robot values(7,1,0,4,1," + std::to_string(1000 * tick) + ",1000,0,0,0,'',0,0,80,'10.0.0.1',"
            + std::to_string(tick) + ",0);";
    return sql;
}

// The recording's map record gets `text` in `column` (a text the file makes itself when it
// is `count` copies of one character). True when written.
inline bool SetMapText(const std::string& path, const std::string& column, long long count)
{
    return RunSql(path, "update mapconfig set " + column + " = printf('%.*c', " + std::to_string(count) + ", 'x');")
        .empty();
}

// the hostile recordings found so far, sized for a load's budget (`scale` 1 for the
// shipped 1 GiB; the sizes below are those at 1), each made into a recording of robot 7
// (SmallRecordingSql):
//  - code_points: a map code of 4,000 characters and 500,000 empty <PointInfo/>;
//  - long_code: a map code of 25 MiB, a point map of 150 points;
//  - long_texts: the map code, server address, ground type code and name, 200 MiB each;
//  - rowless_texts: those texts in a map table without row ids;
//  - utf16_texts: a recording kept in UTF-16 whose map code, ground type code and name have
//    140 Mi characters each, 280 MiB as the file keeps them (a row takes 1e9 bytes at most);
//  - empty_points: 108 MB of empty <PointInfo/>;
//  - qr_cells: 25,000 crossings with QR codes of 10 KB, and 18,000 box rows of 511 commas;
//  - point_map: a point map of a million points;
//  - declared_rows: 80 KB declaring 4,000,000 rows without a <RowInfo>, 20,000 other elements;
//  - declared_boxes: 500 box rows (robot 7's among them) each declaring 2,147,483,647 boxes
//    and listing two;
//  - declared_boxes_50m: the same rows declaring 50,000,000;
//  - comma_boxes: 12,000 box rows of 511 commas at tick 1, one per robot;
//  - comma_boxes_20k: 20,000 such rows;
//  - comma_boxes_robots: the 12,000 rows, their 12,000 robots in the status table;
//  - point_entries: a point map of 150,000 points, and 150,000 map points, shelves, spaces
//    and holes placed where no point is (26 MB);
//  - point_entries_50k: the same with 50,000 (8.6 MB);
//  - points_line: a point map of 500,000 points on one line (y = 0, a millimetre apart), and
//    500,000 map points, shelves, spaces and holes on it;
//  - points_spot: 500,000 points at one spot, and as many entries of each list at it;
//  - points_edge: 500,000 points at the origin, and as many entries of each list just out of
//    their reach (50 mm along x).
struct HostileShape
{
    const char* name;
    bool (*make)(const std::string& path, double scale);
};

inline long long Scaled(double count, double scale)
{
    return std::max<long long>(1, static_cast<long long>(count * scale));
}

// A length of millimetres (0 or more) as the map content gives it, in metres.
inline std::string Metres(long long millimetres)
{
    std::string thousandths = std::to_string(millimetres % 1000);
    thousandths.insert(0, 3 - thousandths.size(), '0');
    return std::to_string(millimetres / 1000) + "." + thousandths;
}

// The topology of a point map: `points` points of ids 1, 2, ..., all at (1500, 2500), all at
// the origin, or the i-th at (i, 0) along a line (millimetres).
enum class PointsLie { AtOneSpot, AtTheOrigin, OnALine };
inline std::string PointMapContent(long long points, PointsLie lie = PointsLie::AtOneSpot)
{
    std::string content = "<MapCfg><MapName>Points</MapName><MapType>2</MapType><Row>2</Row><Col>3</Col>";
    const std::string tail = "</ypos><value>3</value></PointInfo>";
    content.reserve(content.size() + static_cast<std::size_t>(points) * (tail.size() + 48));
    for (long long i = 1; i <= points; ++i) {
        const char* x = lie == PointsLie::AtOneSpot ? "1.5" : "0";
        const char* y = lie == PointsLie::AtOneSpot ? "2.5" : "0";
        content += "<PointInfo><id>" + std::to_string(i) + "</id><xpos>" + (lie == PointsLie::OnALine ? Metres(i) : x)
            + "</xpos><ypos>" + y + tail;
    }
    return content + "</MapCfg>";
}

// The map record's texts in `columns` (by default all four), `characters` each, in a
// recording kept as `file` says.
inline bool LongTexts(const std::string& path, long long characters, RecordingFile file,
                      const std::vector<const char*>& columns = {"mapindex", "zorIP", "groundtypecode", "mapname"})
{
    bool made = RunSql(path, SmallRecordingSql(file)).empty();
    for (const char* column : columns)
        made = made && SetMapText(path, column, characters);
    return made;
}

// `rows` box rows at tick 1 over robots 1 to `robots`, each declaring `count` boxes and
// listing two.
inline std::string DeclaredBoxRows(int rows, int robots, long long count)
{
    return "insert into box with recursive n(i) as (select 0 union all select i + 1 from n where i < "
        + std::to_string(rows - 1) + ") select 1 + i % " + std::to_string(robots) + ", " + std::to_string(count)
        + ", 'B' || i || ',C' || i || ',', 1 from n;";
}

// Robots 1 to `robots` but 7 (SmallRecordingSql's) in the status table at ticks 1 to 3, on a
// grid of 1000 mm cells.
inline std::string StatusRows(int robots)
{
    const std::string id = "1 + i % " + std::to_string(robots);
    return "insert into robot with recursive n(i) as (select 0 union all select i + 1 from n where i < "
        + std::to_string(3 * robots - 1) + ") select " + id
        + ", 1, 0, 4, 1, 1000 * (i % 50), 1000 * (i / 50 % 50), 0, 0, 0, '', 0, 0, 80, '10.0.0.1', 1 + i / "
        + std::to_string(robots) + ", 0 from n where " + id + " <> 7;";
}

// A point map of `count` points lying as `lie` says, and as many map points, shelves, spaces
// and holes, the i-th (1 to count) at x = `entryX`, y = `entryY` (SQL of i, millimetres); by
// default where no point is.
inline bool PointEntries(const std::string& path, long long count, PointsLie lie = PointsLie::AtOneSpot,
                         const std::string& entryX = "1000000 + 100 * i", const std::string& entryY = "7")
{
    const std::string numbers = "from (with recursive n(i) as (select 1 union all select i + 1 from n where i < "
        + std::to_string(count) + ") select i from n)";
    const std::string place = " || ',' || (" + entryX + ") || ',' || (" + entryY + ")";
    std::string lists;
    for (const char* table : {"MapPoint", "Space", "Hole"})
        lists += std::string("insert into ") + table + " select group_concat('E' || i" + place + ", ';') " + numbers
            + ";";
    lists += "insert into Shelf select group_concat('S' || i" + place + " || ',CAR' || i || ',A', ';') " + numbers + ";";
    return RunSql(path, SmallRecordingSql() + lists).empty() && SetMapContent(path, PointMapContent(count, lie), 2);
}

inline const std::vector<HostileShape>& HostileShapes()
{
    static const std::vector<HostileShape> shapes = {
        {"code_points",
         [](const std::string& path, double scale) {
             return RunSql(path, SmallRecordingSql() + "update mapconfig set mapindex = printf('%.*c', 4000, 'C');")
                        .empty()
                 && SetMapContent(path, FloodedContent(Scaled(500000, scale), "<PointInfo/>"));
         }},
        {"long_code",
         [](const std::string& path, double scale) {
             return RunSql(path, SmallRecordingSql()).empty() && SetMapText(path, "mapindex", Scaled(25 << 20, scale))
                 && SetMapContent(path, PointMapContent(150), 2);
         }},
        {"long_texts",
         [](const std::string& path, double scale) {
             return LongTexts(path, Scaled(200 << 20, scale), RecordingFile::Ordinary);
         }},
        {"rowless_texts",
         [](const std::string& path, double scale) {
             return LongTexts(path, Scaled(200 << 20, scale), RecordingFile::WithoutRowIds);
         }},
        {"utf16_texts",
         [](const std::string& path, double scale) {
             return LongTexts(path, Scaled(140 << 20, scale), RecordingFile::Utf16,
                              {"mapindex", "groundtypecode", "mapname"});
         }},
        {"empty_points",
         [](const std::string& path, double scale) {
             return RunSql(path, SmallRecordingSql()).empty()
                 && SetMapContent(path, FloodedContent(Scaled(108e6 / 12, scale), "<PointInfo/>"));
         }},
        {"qr_cells",
         [](const std::string& path, double scale) {
             const long long cells = Scaled(25000, scale);
             const long long cols = std::min<long long>(cells, 250);
             const long long rows = (cells + cols - 1) / cols;
             const std::string cell = "<Mask QRCode=\"" + std::string(10000, 'Q') + "\" fXpos=\"0.5\">26</Mask>";
             std::string content = "<Map><Row>" + std::to_string(rows) + "</Row><Col>" + std::to_string(cols) + "</Col>";
             content.reserve(static_cast<std::size_t>(cells) * (cell.size() + 20));
             for (long long row = 0, made = 0; row < rows; ++row) {
                 content += "<RowInfo>";
                 for (long long col = 0; col < cols && made < cells; ++col, ++made)
                     content += cell;
                 content += "</RowInfo>";
             }
             return RunSql(path, SmallRecordingSql() + CommaBoxRows(static_cast<int>(Scaled(18000, scale)), 500)).empty()
                 && SetMapContent(path, content + "</Map>");
         }},
        {"point_map",
         [](const std::string& path, double scale) {
             return RunSql(path, SmallRecordingSql()).empty()
                 && SetMapContent(path, PointMapContent(Scaled(1000000, scale)), 2);
         }},
        {"declared_rows",
         [](const std::string& path, double) {
             std::string content = "<Map><Row>4000000</Row><Col>1</Col>";
             for (int i = 0; i < 20000; ++i)
                 content += "<Junk/>";
             return RunSql(path, SmallRecordingSql()).empty() && SetMapContent(path, content + "</Map>");
         }},
        {"declared_boxes",
         [](const std::string& path, double) {
             return RunSql(path, SmallRecordingSql() + DeclaredBoxRows(500, 500, 2147483647)).empty();
         }},
        {"declared_boxes_50m",
         [](const std::string& path, double) {
             return RunSql(path, SmallRecordingSql() + DeclaredBoxRows(500, 500, 50000000)).empty();
         }},
        {"comma_boxes",
         [](const std::string& path, double scale) {
             const int rows = static_cast<int>(Scaled(12000, scale));
             return RunSql(path, SmallRecordingSql() + CommaBoxRows(rows, rows)).empty();
         }},
        {"comma_boxes_20k",
         [](const std::string& path, double scale) {
             const int rows = static_cast<int>(Scaled(20000, scale));
             return RunSql(path, SmallRecordingSql() + CommaBoxRows(rows, rows)).empty();
         }},
        {"comma_boxes_robots",
         [](const std::string& path, double scale) {
             const int rows = static_cast<int>(Scaled(12000, scale));
             return RunSql(path, SmallRecordingSql() + CommaBoxRows(rows, rows) + StatusRows(rows)).empty();
         }},
        {"point_entries", [](const std::string& path, double scale) { return PointEntries(path, Scaled(150000, scale)); }},
        {"point_entries_50k",
         [](const std::string& path, double scale) { return PointEntries(path, Scaled(50000, scale)); }},
        {"points_line",
         [](const std::string& path, double scale) {
             return PointEntries(path, Scaled(500000, scale), PointsLie::OnALine, "i", "0");
         }},
        {"points_spot",
         [](const std::string& path, double scale) {
             return PointEntries(path, Scaled(500000, scale), PointsLie::AtOneSpot, "1500", "2500");
         }},
        {"points_edge",
         [](const std::string& path, double scale) {
             return PointEntries(path, Scaled(500000, scale), PointsLie::AtTheOrigin, "50", "0");
         }},
    };
    return shapes;
}

inline const HostileShape* FindShape(const std::string& name)
{
    for (const HostileShape& shape : HostileShapes())
        if (name == shape.name)
            return &shape;
    return nullptr;
}

} // namespace PlayerTest
