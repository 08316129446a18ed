#pragma once
// One SQLite connection of one recording file: creates or opens the file and runs the
// schema file "zor_sql.xml" on it, executes statements with a retry while another
// connection holds the file locked, runs queries into a result table, and inserts the
// robot, robot-size and task rows through prepared statements.
//
// Every value a statement carries is bound, never written into the statement text: names,
// pod codes and map texts come from the servers.
//
// One CDBHelper is used by one thread at a time. The owner calls Close before deleting it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct _ROBOT_DATA;
struct _ROBOT_TASK;

// One value bound to a statement's "?" in order.
struct CSqlArg
{
    enum Kind { Int, Text, Null };

    CSqlArg() : kind(Null) {}
    CSqlArg(int value) : kind(Int), integer(value) {}              // NOLINT: implicit on purpose
    CSqlArg(std::int64_t value) : kind(Int), integer(value) {}     // NOLINT
    CSqlArg(const std::string& value) : kind(Text), text(value) {} // NOLINT
    CSqlArg(const char* value) : kind(Text), text(value ? value : "") {}   // NOLINT

    Kind kind;
    std::int64_t integer = 0;
    std::string text;
};

// A prepared statement that is bound, stepped and reset row after row. Made by
// CDBHelper::Prepare; finalised when destroyed. Texts are copied by SQLite when bound.
class CDBStatement
{
public:
    CDBStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    ~CDBStatement();
    CDBStatement(const CDBStatement&) = delete;
    CDBStatement& operator=(const CDBStatement&) = delete;

    // Binds by position, starting at 1.
    void BindInt(int index, std::int64_t value);
    void BindText(int index, const std::string& value);
    void BindText(int index, const char* value, int length);
    void Bind(int index, const CSqlArg& arg);
    // Steps once, retrying while the file is locked (as CDBHelper::sqlite_exec does), then
    // resets the statement and its bindings. The SQLite result code (SQLITE_DONE on success).
    int StepAndReset();
    // SQLite's message of the last failed step.
    const std::string& LastError() const { return m_strLastError; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    std::string m_strLastError;
};

class CDBHelper
{
public:
    CDBHelper();
    ~CDBHelper();
    CDBHelper(const CDBHelper&) = delete;
    CDBHelper& operator=(const CDBHelper&) = delete;

    // Opens or creates the file at `path` (UTF-8) and runs the schema file on it in one
    // transaction. 0 on success; -1 (no open handle left) when the file cannot be opened,
    // is not a database, the schema file cannot be loaded, or a table cannot be made. A
    // file that is not a database is left as it is.
    int CreatDB(const char* path);
    int Close();
    bool IsOpen() const { return m_pHDb != nullptr; }
    const std::string& Path() const { return m_strPath; }

    // The schema file; by default "zor_sql.xml" in the program's folder.
    void SetSchemaFile(const std::string& path) { m_strSchemaFile = path; }
    static std::string DefaultSchemaFile();

    int BeginTransaction();
    int CommitTransaction();
    // Ends an open transaction without keeping its changes.
    int RollbackTransaction();

    // 0 on success, -1 on failure (logged unless the failure is the normal outcome of
    // running the schema on an existing file).
    int Exec(const char* sql);
    int sqlite_exec(const char* sql);
    // The statement with its "?" bound to `args` in order; the same retry and logging.
    int Exec(const char* sql, const std::vector<CSqlArg>& args);

    // Runs a query into the result table; the current row becomes the first data row.
    // -1 when the query fails or yields no row, else 0.
    int Query(const char* sql);
    int sqlite_search(const char* sql, char*** result, int* rows, int* columns);
    // The value of `column` (exact, case-sensitive) in the current row; -1 when the row or
    // the column does not exist (value unchanged), 0 otherwise (a NULL cell gives "").
    int GetValue(const char* column, std::string& value);
    static const char* GetTableCell(char** table, int columns, int row, int column);
    void FreeTable();
    int RowCount() const { return m_iRow; }
    int ColumnCount() const { return m_iCol; }

    // A prepared statement over this connection; null (logged) when it cannot be prepared.
    std::unique_ptr<CDBStatement> Prepare(const char* sql);

    // Batch inserts by position. They open no transaction of their own. A row whose step
    // fails ends the batch; the rows already inserted stay. The number of rows inserted.
    int InsertRobotData(const std::map<int, std::string>& sizes);
    int InsertRobot(const std::vector<_ROBOT_DATA>& robots, int seq);
    int InsertTask(const std::vector<_ROBOT_TASK>& tasks, int seq);

    // Retries of a locked database per statement, 1 ms apart.
    static constexpr int kLockedRetries = 3000;

private:
    int RunSchema();
    // sqlite_exec; schemaOutcome (when given) tells a failure because the table or column
    // exists already.
    int Run(const char* sql, bool* schemaOutcome);

    sqlite3* m_pHDb = nullptr;
    char** m_pResult = nullptr;
    int m_iCurRow = 0;
    int m_iRow = 0;
    int m_iCol = 0;
    std::string m_strPath;
    std::string m_strSchemaFile;
};
