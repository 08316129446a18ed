#pragma once
// The player's thin SQLite reader of a recording: opens it read-only, reads the first row of
// a query by column name, and steps prepared statements.
//
// A recording is outside input. A file left with a hot rollback journal (its writer died
// while committing a tick) is read from a private copy in the temporary folder, where the
// journal rolls back, so the operator's file stays as it is. Only stored tables count as
// tables, no value is longer than kMaxValueBytes, and a deadline interrupts any statement.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline namespace TovrelRecords {

class CDBHelper
{
public:
    // A locked recording (the client's recorder writing a tick) is waited for this long.
    static constexpr int kBusyTimeoutMs = 3000;
    // Longest text or blob a recording may hold (a map content of the largest map fits).
    static constexpr int kMaxValueBytes = 256 << 20;

    using Clock = std::chrono::steady_clock;

    explicit CDBHelper(sqlite3* handle = nullptr);
    ~CDBHelper();
    CDBHelper(const CDBHelper&) = delete;
    CDBHelper& operator=(const CDBHelper&) = delete;

    // Opens an existing recording for reading; 0 or -1. A missing path is refused, never
    // created.
    int CreatDB(const char* path);
    int Close();
    int FreeTable();
    // Reads the first row the statement gives (never more); 0 when there is one.
    int Query(const char* sql);
    // The first row's value of the named column; 0, or -1 when the column is missing.
    int GetValue(const std::string& column, std::string& value);

    // Steps every row of the statement; 0 when all rows were read, -1 when the statement
    // did not prepare (a missing table), -2 when stepping failed part-way (a damaged file, or
    // the deadline passed).
    int ForEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row);

    // True when `table` is a table whose rows are stored in the file: not a view, not a
    // virtual table, no column computed when it is read.
    bool IsStoredTable(const std::string& table);

    // Statements still running at `deadline` are interrupted; TimedOut tells it happened.
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }
    bool TimedOut() const { return m_bTimedOut; }

    sqlite3* Handle() const { return m_pHDb; }
    const std::string& Path() const { return m_strDbPath; }

    // The text of a column with its real length, cut to at most maxBytes bytes (never in the
    // middle of a UTF-8 character).
    static std::string ColumnText(sqlite3_stmt* stmt, int column, std::size_t maxBytes);

private:
    int OpenFile(const char* path, int flags);
    // 0, or the extended result of the first read of the file.
    int Probe();
    // Copies the file and its journal into a private folder and opens the copy there.
    int OpenPrivateCopy(const char* path);
    void RemovePrivateCopy();
    static int OnProgress(void* context);

    sqlite3* m_pHDb = nullptr;
    std::vector<std::string> m_columns;                  // the last query's column names
    std::vector<std::optional<std::string>> m_row;       // and its first row (NULL cells empty)
    std::int32_t m_iCurRow = 1;
    std::int32_t m_iCol = 0;
    std::int32_t m_iRow = 0;
    std::string m_strDbPath;
    std::string m_strCopyFolder;   // the private copy's folder, empty when none
    Clock::time_point m_deadline = Clock::time_point::max();
    bool m_bTimedOut = false;
};

} // inline namespace TovrelRecords
