/*
 * Keeps one SQLite connection for a recording file. CreatDB opens or creates the file, sets its
 * journal mode and runs the schema statements from an XML file inside one transaction. Plain SQL
 * text goes through Exec and Run, parameterised statements through Prepare and CDBStatement, and
 * the Insert methods write one row per record. Query loads a whole result table that GetValue
 * reads by column name for the current row; the table is held until the next Query, Close or
 * destruction. Each step that meets a busy or locked database is retried up to kLockedRetries
 * times, one millisecond apart.
 */
#include "Sqlite3/sqlite3_db_helper.h"

#include "robot/robot_hash/XovRobot.h"

#include "base/FileUtil.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "krt/krt.h"

#include <sqlite3.h>

#include <cstring>

namespace {

const char* kLogger = "Qarvel";

bool IsLocked(int rc)
{
    // The low byte of an extended result code is its primary code, so busy and locked variants
    // count as locked too.
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsSchemaOutcome(const char* message)
{
    // These are SQLite's texts for creating a table or index that exists and for adding a column
    // that exists, which a schema run on an existing file produces.
    return message
        && (std::strstr(message, "already exists") != nullptr || std::strstr(message, "duplicate column name") != nullptr);
}

} // namespace

// ---- CDBStatement ------------------------------------------------------------------------

CDBStatement::~CDBStatement()
{
    sqlite3_finalize(m_stmt);
}

void CDBStatement::BindInt(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void CDBStatement::BindText(int index, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be gone before the step
    // runs.
    sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void CDBStatement::BindText(int index, const char* value, int length)
{
    sqlite3_bind_text(m_stmt, index, value, length, SQLITE_TRANSIENT);
}

void CDBStatement::Bind(int index, const CSqlArg& arg)
{
    switch (arg.kind) {
    case CSqlArg::Int:
        sqlite3_bind_int64(m_stmt, index, arg.integer);
        break;
    case CSqlArg::Text:
        BindText(index, arg.text);
        break;
    case CSqlArg::Null:
        sqlite3_bind_null(m_stmt, index);
        break;
    }
}

int CDBStatement::StepAndReset()
{
    int rc = sqlite3_step(m_stmt);
    // A statement whose step failed is reset before it is stepped again.
    for (int retry = 0; IsLocked(rc) && retry < CDBHelper::kLockedRetries; ++retry) {
        sqlite3_reset(m_stmt);
        KRT_Sleep(1);
        rc = sqlite3_step(m_stmt);
    }
    // The text is taken before the reset so that it describes this step.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        m_strLastError = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    // Every parameter goes back to NULL, so a row never inherits a value from the row before.
    sqlite3_clear_bindings(m_stmt);
    return rc;
}

// ---- CDBHelper ---------------------------------------------------------------------------

CDBHelper::CDBHelper() : m_strSchemaFile(DefaultSchemaFile()) {}

CDBHelper::~CDBHelper()
{
    FreeTable();
}

std::string CDBHelper::DefaultSchemaFile()
{
    return Base::FileUtil::GetCurExeDir() + "zor_sql.xml";
}

int CDBHelper::CreatDB(const char* path)
{
    sqlite3* db = nullptr;
    // A failed open may still hand back a connection, which carries the reason and must be closed.
    const int rc = sqlite3_open_v2(path ? path : "", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (db) {
            QLOG_ERROR(kLogger, "sqlite3_open fail, reason: %s", sqlite3_errmsg(db));
            sqlite3_close(db);
        }
        return -1;
    }
    m_pHDb = db;
    m_strPath = path;
    sqlite3_exec(m_pHDb, "PRAGMA synchronous = OFF; ", nullptr, nullptr, nullptr);

    // Every tick commits into the recording file itself (rollback journal): a killed client
    // loses at most the tick it was writing, and the file alone is the whole recording.
    // Reading the journal mode also reads the file header, so a file that is not a database
    // is found here and left untouched.
    char* message = nullptr;
    int probe = sqlite3_exec(m_pHDb, "PRAGMA journal_mode = DELETE", nullptr, nullptr, &message);
    // Each try's message is freed before the next try replaces it.
    for (int retry = 0; IsLocked(probe) && retry < kLockedRetries; ++retry) {
        sqlite3_free(message);
        message = nullptr;
        KRT_Sleep(1);
        probe = sqlite3_exec(m_pHDb, "PRAGMA journal_mode = DELETE", nullptr, nullptr, &message);
    }
    if (probe != SQLITE_OK) {
        QLOG_ERROR(kLogger, "sqlite3_open fail, reason: %s", message ? message : sqlite3_errstr(probe));
        sqlite3_free(message);
        Close();
        return -1;
    }

    if (RunSchema() != 0) {
        Close();   // the schema's open transaction ends with the connection
        return -1;
    }
    return 0;
}

int CDBHelper::RunSchema()
{
    Base::CMarkupSTL xml;
    // The root element is Sql; each Item's sql attribute is one statement, run in document order.
    if (!xml.Load(m_strSchemaFile) || !xml.FindElem("Sql")) {
        QLOG_ERROR(kLogger, "schema file %s cannot be read", m_strSchemaFile.c_str());
        return -1;
    }
    // A table that exists already is the normal outcome on an existing file; any other
    // failure (a full disk) leaves a file without its tables, which is no recording.
    if (Run("begin transaction", nullptr) != 0)
        return -1;
    xml.IntoElem();
    while (xml.FindElem("Item")) {
        bool exists = false;
        // Run sets exists only for the schema outcomes above, so those failures continue with the
        // next Item.
        if (Run(xml.GetAttrib("sql").c_str(), &exists) != 0 && !exists)
            return -1;
    }
    xml.OutOfElem();
    return Run("commit transaction", nullptr) == 0 ? 0 : -1;
}

int CDBHelper::Close()
{
    FreeTable();
    if (m_pHDb) {
        sqlite3_close(m_pHDb);
        m_pHDb = nullptr;
    }
    return 0;
}

int CDBHelper::BeginTransaction()
{
    return sqlite_exec("begin transaction");
}

int CDBHelper::CommitTransaction()
{
    return sqlite_exec("commit transaction");
}

int CDBHelper::RollbackTransaction()
{
    // A nonzero autocommit means no transaction is open, so a rollback with nothing to undo
    // reports success.
    if (!m_pHDb || sqlite3_get_autocommit(m_pHDb))
        return 0;
    return sqlite_exec("rollback transaction");
}

int CDBHelper::Exec(const char* sql)
{
    return sqlite_exec(sql);
}

int CDBHelper::sqlite_exec(const char* sql)
{
    return Run(sql, nullptr);
}

int CDBHelper::Run(const char* sql, bool* schemaOutcome)
{
    if (schemaOutcome)
        *schemaOutcome = false;
    if (!m_pHDb) {
        QLOG_ERROR(kLogger, "m_pHDb == NULL");
        return -1;
    }
    char* message = nullptr;
    int rc = sqlite3_exec(m_pHDb, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return 0;
    // Only busy or locked failures are retried; any other error goes straight to the message
    // handling.
    for (int retry = 0; IsLocked(rc) && retry < kLockedRetries; ++retry) {
        sqlite3_free(message);
        message = nullptr;
        KRT_Sleep(1);
        rc = sqlite3_exec(m_pHDb, sql, nullptr, nullptr, &message);
        if (rc == SQLITE_OK)
            return 0;
    }
    // A failure without a message text returns -1 and logs nothing.
    if (!message)
        return -1;
    if (IsSchemaOutcome(message)) {
        if (schemaOutcome)
            *schemaOutcome = true;
    } else {
        // Schema outcomes are reported through schemaOutcome only; all other failures are logged.
        QLOG_ERROR(kLogger, "sqlite_exex sql: %s fail, reason: %s", sql, message);
    }
    sqlite3_free(message);
    return -1;
}

std::unique_ptr<CDBStatement> CDBHelper::Prepare(const char* sql)
{
    if (!m_pHDb) {
        QLOG_ERROR(kLogger, "m_pHDb == NULL");
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr);
    for (int retry = 0; IsLocked(rc) && retry < kLockedRetries; ++retry) {
        KRT_Sleep(1);
        rc = sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr);
    }
    if (rc != SQLITE_OK || !stmt) {
        QLOG_ERROR(kLogger, "sqlite_prepare sql: %s fail, reason: %s", sql, sqlite3_errmsg(m_pHDb));
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // The statement owns stmt and finalizes it when destroyed.
    return std::make_unique<CDBStatement>(m_pHDb, stmt);
}

int CDBHelper::Exec(const char* sql, const std::vector<CSqlArg>& args)
{
    std::unique_ptr<CDBStatement> statement = Prepare(sql);
    if (!statement)
        return -1;
    // SQL parameters count from 1: args {Int 5, Text "a"} bind ?1 = 5 and ?2 = 'a'.
    for (std::size_t i = 0; i < args.size(); ++i)
        statement->Bind(static_cast<int>(i) + 1, args[i]);
    const int rc = statement->StepAndReset();
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return 0;
    const std::string& message = statement->LastError();
    // A rerun of schema SQL through this path fails without a log line, as in Run.
    if (!IsSchemaOutcome(message.c_str()))
        QLOG_ERROR(kLogger, "sqlite_exex sql: %s fail, reason: %s", sql, message.c_str());
    return -1;
}

int CDBHelper::Query(const char* sql)
{
    FreeTable();
    // Row 0 of the table holds the column names, so the first data row is 1.
    m_iCurRow = 1;
    m_iRow = 0;
    m_iCol = 0;
    // An empty result also returns -1, although the query itself succeeded.
    if (sqlite_search(sql, &m_pResult, &m_iRow, &m_iCol) != 0 || m_iRow <= 0)
        return -1;
    return 0;
}

int CDBHelper::sqlite_search(const char* sql, char*** result, int* rows, int* columns)
{
    if (!m_pHDb) {
        QLOG_ERROR(kLogger, "m_pHDb == NULL");
        return -1;
    }
    char* message = nullptr;
    int rc = sqlite3_get_table(m_pHDb, sql, result, rows, columns, &message);
    for (int retry = 0; IsLocked(rc) && retry < kLockedRetries; ++retry) {
        sqlite3_free(message);
        message = nullptr;
        KRT_Sleep(1);
        rc = sqlite3_get_table(m_pHDb, sql, result, rows, columns, &message);
    }
    if (rc == SQLITE_OK)
        return 0;
    QLOG_ERROR(kLogger, "sqlite_search sql: %s fail, reason: %s", sql, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return -1;
}

int CDBHelper::GetValue(const char* column, std::string& value)
{
    // Valid rows run from 1 to m_iRow.
    if (m_iCurRow > m_iRow) {
        QLOG_ERROR(kLogger, "m_iCurRow(%d) > m_iRow(%d)", m_iCurRow, m_iRow);
        return -1;
    }
    if (!m_pResult || !column)
        return -1;
    // The column is found by name in the header row; the first matching column wins.
    for (int col = 0; col < m_iCol; ++col) {
        const char* name = GetTableCell(m_pResult, m_iCol, 0, col);
        if (!name || std::strcmp(name, column) != 0)
            continue;
        const char* cell = GetTableCell(m_pResult, m_iCol, m_iCurRow, col);
        if (cell) {
            value = cell;
        } else {
            const char* first = GetTableCell(m_pResult, m_iCol, 0, 0);
            if (first)
                QLOG_ERROR(kLogger, "db %s %s is NULL", first, column);
            else
                QLOG_ERROR(kLogger, "db %s is NULL", column);
            value.clear();
        }
        return 0;
    }
    return -1;
}

const char* CDBHelper::GetTableCell(char** table, int columns, int row, int column)
{
    if (!table)
        return nullptr;
    // Cells are stored row by row: with 3 columns, row 2 column 1 is index 7.
    return table[row * columns + column];
}

void CDBHelper::FreeTable()
{
    if (m_pResult) {
        sqlite3_free_table(m_pResult);
        m_pResult = nullptr;
    }
}

int CDBHelper::InsertRobotData(const std::map<int, std::string>& sizes)
{
    // Returns the number of rows written; the first failing row stops the loop, and rows before it
    // stay. The map gives ascending robot ids.
    std::unique_ptr<CDBStatement> insert = Prepare("insert into RobotData values (?,?)");
    if (!insert)
        return 0;
    int inserted = 0;
    for (const auto& [robotId, text] : sizes) {
        insert->BindInt(1, robotId);
        insert->BindText(2, text);
        if (insert->StepAndReset() != SQLITE_DONE)
            break;
        ++inserted;
    }
    return inserted;
}

int CDBHelper::InsertRobot(const std::vector<_ROBOT_DATA>& robots, int seq)
{
    // The 17 placeholders take the values bound below in order, which must match the column order
    // the schema declares for robot.
    std::unique_ptr<CDBStatement> insert = Prepare("insert into robot values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!insert)
        return 0;
    int inserted = 0;
    for (const _ROBOT_DATA& robot : robots) {
        insert->BindInt(1, robot.iRobotId);
        insert->BindInt(2, robot.iDeviceStatus);
        insert->BindInt(3, robot.iFlags);
        insert->BindInt(4, robot.iStatus);
        insert->BindInt(5, robot.iOnline);
        insert->BindInt(6, robot.iXpos);
        insert->BindInt(7, robot.iYpos);
        insert->BindInt(8, robot.iDirection);
        insert->BindInt(9, robot.iAuxValue1);
        insert->BindInt(10, robot.iAuxValue2);
        insert->BindText(11, robot.strPodId);
        insert->BindInt(12, robot.iPodDirection);
        insert->BindInt(13, robot.iHasCar);
        insert->BindInt(14, robot.iBattery);
        insert->BindText(15, robot.strIp);
        // One seq is shared by every row of this call.
        insert->BindInt(16, seq);
        insert->BindInt(17, robot.iAction);
        if (insert->StepAndReset() != SQLITE_DONE)
            break;
        ++inserted;
    }
    return inserted;
}

int CDBHelper::InsertTask(const std::vector<_ROBOT_TASK>& tasks, int seq)
{
    // Same pattern as InsertRobot: one statement reused per task, stopping at the first failure.
    std::unique_ptr<CDBStatement> insert = Prepare("insert into Task values (?,?,?,?)");
    if (!insert)
        return 0;
    int inserted = 0;
    for (const _ROBOT_TASK& task : tasks) {
        insert->BindText(1, task.strTaskId);
        insert->BindInt(2, task.iRobotId);
        insert->BindInt(3, task.iActionType);
        insert->BindInt(4, seq);
        if (insert->StepAndReset() != SQLITE_DONE)
            break;
        ++inserted;
    }
    return inserted;
}
