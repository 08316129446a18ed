#pragma once
// What a hostile hand puts into a recording at the reader's bounds, for the tests and the
// benchmark: box texts of nothing but commas (statements: the file makes the rows itself),
// and a map content flooded with elements.

#include <sqlite3.h>

#include <string>

namespace PlayerTest {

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

} // namespace PlayerTest
