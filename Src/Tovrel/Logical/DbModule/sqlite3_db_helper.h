#pragma once
// The player's thin SQLite reader of a recording: opens it read-only, runs a query into a
// result table whose first row is read by column name, and steps prepared statements.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

inline namespace TovrelRecords {

class CDBHelper
{
public:
    // A locked recording (the client's recorder writing a tick) is waited for this long.
    static constexpr int kBusyTimeoutMs = 3000;

    explicit CDBHelper(sqlite3* handle = nullptr);
    ~CDBHelper();
    CDBHelper(const CDBHelper&) = delete;
    CDBHelper& operator=(const CDBHelper&) = delete;

    // Opens an existing recording for reading; 0 or -1. A missing path is refused, never
    // created.
    int CreatDB(const char* path);
    int Close();
    int FreeTable();
    // 0 when the statement ran and gave at least one row; the result table replaces the
    // previous one.
    int Query(const char* sql);
    int sqlite_search(const char* sql, char*** result, int& rows, int& cols);
    // The first row's value of the named column; 0, or -1 when the column is missing.
    int GetValue(const std::string& column, std::string& value);

    // Steps every row of the statement; 0 when all rows were read, -1 when the statement
    // did not prepare (a missing table), -2 when stepping failed part-way (a damaged file).
    int ForEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row);

    sqlite3* Handle() const { return m_pHDb; }
    const std::string& Path() const { return m_strDbPath; }

    // The text of a column with its real length, cut to at most maxBytes bytes (never in the
    // middle of a UTF-8 character).
    static std::string ColumnText(sqlite3_stmt* stmt, int column, std::size_t maxBytes);

private:
    sqlite3* m_pHDb = nullptr;
    char** m_pResult = nullptr;
    std::int32_t m_iCurRow = 1;
    std::int32_t m_iCol = 0;
    std::int32_t m_iRow = 0;
    std::string m_strDbPath;
};

} // inline namespace TovrelRecords
