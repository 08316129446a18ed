#include "Tovrel/Logical/DbModule/sqlite3_db_helper.h"

#include "base/Log.h"
#include "krt/krt.h"

namespace {

const char kLogger[] = "Tovrel";

} // namespace

// Records name the helper's functions without the namespace that keeps its symbols apart.
#define HELPER_LOG_ERROR(function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().Error(kLogger, "sqlite3_db_helper", function, __LINE__, __VA_ARGS__)

inline namespace TovrelRecords {

CDBHelper::CDBHelper(sqlite3* handle) : m_pHDb(handle) {}

CDBHelper::~CDBHelper()
{
    if (m_pResult)
        sqlite3_free_table(m_pResult);
}

int CDBHelper::CreatDB(const char* path)
{
    if (!path)
        return -1;
    Close();
    // Read-only: the player never changes a recording, and a path that does not exist
    // must not turn into an empty database.
    const int rc = sqlite3_open_v2(path, &m_pHDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        HELPER_LOG_ERROR("CDBHelper::CreatDB", "sqlite3_open fail, reason: %s", m_pHDb ? sqlite3_errmsg(m_pHDb) : sqlite3_errstr(rc));
        sqlite3_close(m_pHDb);
        m_pHDb = nullptr;
        return -1;
    }
    sqlite3_busy_timeout(m_pHDb, kBusyTimeoutMs);
    m_strDbPath = path;
    return 0;
}

int CDBHelper::Close()
{
    if (m_pResult) {
        sqlite3_free_table(m_pResult);
        m_pResult = nullptr;
    }
    if (m_pHDb) {
        sqlite3_close(m_pHDb);
        m_pHDb = nullptr;
    }
    return 0;
}

int CDBHelper::FreeTable()
{
    if (m_pResult) {
        sqlite3_free_table(m_pResult);
        m_pResult = nullptr;
    }
    m_iRow = 0;
    m_iCol = 0;
    m_iCurRow = 1;
    return 0;
}

int CDBHelper::Query(const char* sql)
{
    FreeTable();
    if (sqlite_search(sql, &m_pResult, m_iRow, m_iCol) != 0)
        return -1;
    return m_iRow > 0 ? 0 : -1;
}

int CDBHelper::sqlite_search(const char* sql, char*** result, int& rows, int& cols)
{
    if (!m_pHDb) {
        HELPER_LOG_ERROR("CDBHelper::sqlite_search", "m_pHDb == NULL");
        return -1;
    }
    char* error = nullptr;
    // The busy time-out waits out a writer's lock before the call gives up.
    const int rc = sqlite3_get_table(m_pHDb, sql, result, &rows, &cols, &error);
    if (rc == SQLITE_OK) {
        sqlite3_free(error);
        return 0;
    }
    HELPER_LOG_ERROR("CDBHelper::sqlite_search", "sqlite_search sql: %s fail, reason: %s", sql, error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    if (result && *result) {
        sqlite3_free_table(*result);
        *result = nullptr;
    }
    rows = 0;
    cols = 0;
    return -1;
}

int CDBHelper::GetValue(const std::string& column, std::string& value)
{
    if (!m_pResult || m_iCurRow > m_iRow) {
        HELPER_LOG_ERROR("CDBHelper::GetValue", "m_iCurRow(%d) > m_iRow(%d)", m_iCurRow, m_iRow);
        return -1;
    }
    for (int col = 0; col < m_iCol; ++col) {
        const char* header = m_pResult[col];
        if (!header || KRT_Strcmp(header, column.c_str()) != 0)
            continue;
        const char* cell = m_pResult[m_iCurRow * m_iCol + col];
        if (cell) {
            value = cell;
        } else {
            HELPER_LOG_ERROR("CDBHelper::GetValue", "db %s %s is NULL", m_pResult[0] ? m_pResult[0] : "", column.c_str());
            value.clear();
        }
        return 0;
    }
    return -1;
}

int CDBHelper::ForEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row)
{
    if (!m_pHDb)
        return -1;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return -1;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    int result = 0;
    if (rc != SQLITE_DONE) {
        HELPER_LOG_ERROR("CDBHelper::ForEachRow", "sqlite step sql: %s fail, reason: %s", sql, sqlite3_errmsg(m_pHDb));
        result = -2;
    }
    sqlite3_finalize(stmt);
    return result;
}

std::string CDBHelper::ColumnText(sqlite3_stmt* stmt, int column, std::size_t maxBytes)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    if (!text || bytes <= 0)
        return std::string();
    std::size_t length = static_cast<std::size_t>(bytes);
    if (length > maxBytes) {
        length = maxBytes;
        // Step back over continuation bytes so that no character is cut in half.
        while (length > 0 && (text[length] & 0xC0) == 0x80)
            --length;
    }
    return std::string(reinterpret_cast<const char*>(text), length);
}

} // inline namespace TovrelRecords
