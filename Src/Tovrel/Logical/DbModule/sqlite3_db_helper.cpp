/*
 * Wraps one SQLite connection for reading a recording. CreatDB opens the file read-only with
 * limits, a busy timeout and a progress handler, then probes it; if the probe finds a hot rollback
 * journal, it reopens a writable private copy of the file and journal in a temporary folder. Query
 * keeps the column names and only the first row's texts, which GetValue finds by name; ForEachRow
 * and IsStoredTable prepare their own statements. Close drops the cached row, the connection and
 * any private copy, and the destructor calls it. SetDeadline arms OnProgress, which interrupts
 * statements once the deadline passes.
 */
#include "Tovrel/Logical/DbModule/sqlite3_db_helper.h"

#include "base/Log.h"
#include "krt/krt.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

const char kLogger[] = "Tovrel";

// Copies `from` over any file at `to`; the error_code overload reports failure as false instead of
// throwing.
bool CopyFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

} // namespace

// Records name the helper's functions without the namespace that keeps its symbols apart.
#define HELPER_LOG_ERROR(function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().Error(kLogger, "sqlite3_db_helper", function, __LINE__, __VA_ARGS__)

inline namespace TovrelRecords {

CDBHelper::CDBHelper(sqlite3* handle) : m_pHDb(handle) {}

CDBHelper::~CDBHelper()
{
    Close();
}

int CDBHelper::CreatDB(const char* path)
{
    if (!path)
        return -1;
    // Closing first lets a second call drop the earlier connection, cached row and copy;
    // m_bTimedOut is cleared so an earlier load's interrupt does not carry over.
    Close();
    m_bTimedOut = false;
    // Read-only: the player never changes a recording, and a path that does not exist
    // must not turn into an empty database.
    if (OpenFile(path, SQLITE_OPEN_READONLY) != 0)
        return -1;
    // The probe forces a first read of the file. SQLITE_READONLY_ROLLBACK means a hot journal
    // exists that a read-only connection cannot roll back. Any other probe result still keeps the
    // path and returns 0.
    const int probe = Probe();
    if (probe == SQLITE_READONLY_ROLLBACK) {
        // The writer died while committing: the journal that undoes its last tick can only
        // be played back into a file we may write.
        Close();
        if (OpenPrivateCopy(path) != 0)
            return -1;
    }
    // The caller's path is kept, even when the reading is of the private copy.
    m_strDbPath = path;
    return 0;
}

int CDBHelper::OpenFile(const char* path, int flags)
{
    // sqlite3_open_v2 may leave a handle even when it fails, so the handle is used for the
    // message, then closed and reset.
    const int rc = sqlite3_open_v2(path, &m_pHDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        HELPER_LOG_ERROR("CDBHelper::CreatDB", "sqlite3_open fail, reason: %s", m_pHDb ? sqlite3_errmsg(m_pHDb) : sqlite3_errstr(rc));
        sqlite3_close(m_pHDb);
        m_pHDb = nullptr;
        return -1;
    }
    // Extended codes are needed so that Probe sees SQLITE_READONLY_ROLLBACK instead of plain
    // SQLITE_READONLY.
    sqlite3_extended_result_codes(m_pHDb, 1);
    sqlite3_busy_timeout(m_pHDb, kBusyTimeoutMs);
    // A string or blob longer than kMaxValueBytes (256 MiB) makes the statement fail instead of
    // being loaded; SQL text is held to 1 MiB.
    sqlite3_limit(m_pHDb, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(m_pHDb, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    // The file's schema is not trusted to call functions with side effects.
    sqlite3_db_config(m_pHDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_pHDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Called every 1000 virtual machine steps; a nonzero return ends the running statement with
    // SQLITE_INTERRUPT.
    sqlite3_progress_handler(m_pHDb, 1000, &CDBHelper::OnProgress, this);
    return 0;
}

int CDBHelper::Probe()
{
    sqlite3_stmt* stmt = nullptr;
    // Counting sqlite_master makes SQLite read the schema, which takes the first lock where a hot
    // journal shows. The returned code is the connection's extended error.
    int rc = sqlite3_prepare_v2(m_pHDb, "select count(*) from sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(m_pHDb);
    } else {
        rc = sqlite3_extended_errcode(m_pHDb);
    }
    sqlite3_finalize(stmt);
    return rc;
}

int CDBHelper::OpenPrivateCopy(const char* path)
{
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    // mkdtemp rewrites the six X's in place, so the string's own buffer is passed; /tmp is used
    // when no temporary directory is known.
    std::string folder = (error ? std::filesystem::path("/tmp") : temp) / "tovrel-XXXXXX";
    if (!mkdtemp(folder.data())) {
        HELPER_LOG_ERROR("CDBHelper::CreatDB", "no private folder for %s beside its journal", path);
        return -1;
    }
    // Set before copying, so RemovePrivateCopy (also run by Close) deletes the folder after any
    // later failure.
    m_strCopyFolder = folder;
    const std::string copy = folder + "/recording.rcd";
    // The journal is copied beside the copy under the "-journal" name SQLite looks for. Opening
    // the copy read-write lets the probe's read roll the journal back there, and the caller's file
    // is left as it is.
    if (!CopyFile(path, copy) || !CopyFile(std::string(path) + "-journal", copy + "-journal")) {
        HELPER_LOG_ERROR("CDBHelper::CreatDB", "%s and its journal cannot be copied to %s", path, folder.c_str());
        RemovePrivateCopy();
        return -1;
    }
    if (OpenFile(copy.c_str(), SQLITE_OPEN_READWRITE) != 0 || Probe() != SQLITE_OK) {
        HELPER_LOG_ERROR("CDBHelper::CreatDB", "the copy of %s cannot be read", path);
        Close();
        return -1;
    }
    // Logged even though the open succeeds, so the log shows the recording was read from a
    // rolled-back copy.
    HELPER_LOG_ERROR("CDBHelper::CreatDB", "%s was left in the middle of a write; read from a copy without it", path);
    return 0;
}

void CDBHelper::RemovePrivateCopy()
{
    if (m_strCopyFolder.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_strCopyFolder, error);
    m_strCopyFolder.clear();
}

int CDBHelper::OnProgress(void* context)
{
    auto* self = static_cast<CDBHelper*>(context);
    // m_deadline starts at time_point::max, so nothing is interrupted until SetDeadline is called.
    if (Clock::now() < self->m_deadline)
        return 0;
    self->m_bTimedOut = true;
    return 1;
}

int CDBHelper::Close()
{
    FreeTable();
    if (m_pHDb) {
        sqlite3_close(m_pHDb);
        m_pHDb = nullptr;
    }
    RemovePrivateCopy();
    return 0;
}

int CDBHelper::FreeTable()
{
    m_columns.clear();
    m_row.clear();
    m_iRow = 0;
    m_iCol = 0;
    // One row at most is kept, so the current row is 1. With m_iRow at 0, GetValue refuses every
    // read until a Query yields a row.
    m_iCurRow = 1;
    return 0;
}

int CDBHelper::Query(const char* sql)
{
    FreeTable();
    if (!m_pHDb) {
        HELPER_LOG_ERROR("CDBHelper::sqlite_search", "m_pHDb == NULL");
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        // Stepped only once: only the first row is read. A statement with no row still records its
        // column names, but the call returns -1.
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            m_iCol = sqlite3_column_count(stmt);
            for (int col = 0; col < m_iCol; ++col) {
                const char* name = sqlite3_column_name(stmt, col);
                m_columns.emplace_back(name ? name : "");
                if (rc != SQLITE_ROW)
                    continue;
                // Every cell is read as text, which also converts numbers. The byte count is asked
                // after the text, so it measures the converted form.
                const unsigned char* text = sqlite3_column_text(stmt, col);
                if (text)
                    m_row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))));
                else
                    m_row.emplace_back(std::nullopt);
            }
            m_iRow = rc == SQLITE_ROW ? 1 : 0;
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK)
        HELPER_LOG_ERROR("CDBHelper::sqlite_search", "sqlite_search sql: %s fail, reason: %s", sql, sqlite3_errmsg(m_pHDb));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        // A failed prepare or step leaves nothing cached.
        FreeTable();
        return -1;
    }
    return m_iRow > 0 ? 0 : -1;
}

int CDBHelper::GetValue(const std::string& column, std::string& value)
{
    if (m_iCurRow > m_iRow) {
        HELPER_LOG_ERROR("CDBHelper::GetValue", "m_iCurRow(%d) > m_iRow(%d)", m_iCurRow, m_iRow);
        return -1;
    }
    // The first column with a matching name wins. A NULL cell gives an empty value and still
    // returns 0.
    for (int col = 0; col < m_iCol; ++col) {
        if (KRT_Strcmp(m_columns[static_cast<std::size_t>(col)].c_str(), column.c_str()) != 0)
            continue;
        const std::optional<std::string>& cell = m_row[static_cast<std::size_t>(col)];
        if (cell) {
            value = *cell;
        } else {
            HELPER_LOG_ERROR("CDBHelper::GetValue", "db %s %s is NULL", m_columns[0].c_str(), column.c_str());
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
    // The callback gets the stepped statement, whose column values last only until the next step.
    // A step that ends other than SQLITE_DONE, such as an interrupt at the deadline, gives -2.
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

bool CDBHelper::IsStoredTable(const std::string& table)
{
    if (!m_pHDb)
        return false;
    // Table names match without regard to case, as SQLite looks them up.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_pHDb,
                           "select sql from sqlite_master where type = 'table' and name = ?1 collate nocase and "
                           "sql not like 'create virtual%' and not exists (select 1 from pragma_table_xinfo(?1) "
                           "where hidden <> 0)",
                           -1, &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool stored = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return stored;
}

std::string CDBHelper::ColumnText(sqlite3_stmt* stmt, int column, std::size_t maxBytes)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    // NULL and empty cells give an empty string.
    if (!text || bytes <= 0)
        return std::string();
    std::size_t length = static_cast<std::size_t>(bytes);
    // Example: bytes 61 C3 A9 ("aé") with maxBytes 2: text[2] is the continuation byte A9, so
    // length steps back to 1 and "a" is returned. text[length] stays inside the value because
    // length < bytes.
    if (length > maxBytes) {
        length = maxBytes;
        // Step back over continuation bytes so that no character is cut in half.
        while (length > 0 && (text[length] & 0xC0) == 0x80)
            --length;
    }
    return std::string(reinterpret_cast<const char*>(text), length);
}

} // inline namespace TovrelRecords
