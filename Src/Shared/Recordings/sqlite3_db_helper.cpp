#include "Recordings/sqlite3_db_helper.h"

#include "Recordings/ConfinedFiles.h"
#include "Recordings/RegularFiles.h"

#include "base/CodePage.h"
#include "base/FileUtil.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "krt/krt.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

bool IsLocked(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsSchemaOutcome(const char* message)
{
    return message
        && (std::strstr(message, "already exists") != nullptr || std::strstr(message, "duplicate column name") != nullptr);
}

void BindArg(sqlite3_stmt* stmt, int index, const CSqlArg& arg)
{
    switch (arg.kind) {
    case CSqlArg::Int:
        sqlite3_bind_int64(stmt, index, arg.integer);
        break;
    case CSqlArg::Text:
        sqlite3_bind_text(stmt, index, arg.text.data(), static_cast<int>(arg.text.size()), SQLITE_TRANSIENT);
        break;
    case CSqlArg::Null:
        sqlite3_bind_null(stmt, index);
        break;
    }
}

// Before any connection of the program opens a file.
[[maybe_unused]] const struct RegularFilesOnly
{
    RegularFilesOnly() { Recordings::OpenOnlyRegularFiles(); }
} kRegularFilesOnly;

// What a regular file holds now; 0 for anything else.
std::int64_t FileBytes(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// What a copy of a recording and its journal takes: as much as both hold now.
std::int64_t CopyBytes(const std::string& path)
{
    return FileBytes(path) + FileBytes(path + "-journal");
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
    sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void CDBStatement::BindText(int index, const char* value, int length)
{
    sqlite3_bind_text(m_stmt, index, value, length, SQLITE_TRANSIENT);
}

void CDBStatement::Bind(int index, const CSqlArg& arg)
{
    BindArg(m_stmt, index, arg);
}

int CDBStatement::StepAndReset()
{
    int rc = sqlite3_step(m_stmt);
    for (int retry = 0; IsLocked(rc) && retry < CDBHelper::kLockedRetries; ++retry) {
        sqlite3_reset(m_stmt);
        KRT_Sleep(1);
        rc = sqlite3_step(m_stmt);
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        m_strLastError = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return rc;
}

// ---- CDBValue ----------------------------------------------------------------------------

CDBValue::~CDBValue()
{
    sqlite3_blob_close(m_blob);
}

std::int64_t CDBValue::Bytes() const
{
    return std::max(sqlite3_blob_bytes(m_blob), 0);
}

bool CDBValue::Read(char* out, int count, std::int64_t offset)
{
    return offset >= 0 && offset <= Bytes() && sqlite3_blob_read(m_blob, out, count, static_cast<int>(offset)) == SQLITE_OK;
}

// ---- CDBHelper ---------------------------------------------------------------------------

CDBHelper::CDBHelper(const char* logger) : m_logger(logger), m_strSchemaFile(DefaultSchemaFile()) {}

CDBHelper::~CDBHelper()
{
    Close();
}

std::string CDBHelper::DefaultSchemaFile()
{
    return Base::FileUtil::GetCurExeDir() + "zor_sql.xml";
}

int CDBHelper::CreatDB(const char* path)
{
    if (!path)
        return -1;
    Close();
    m_bReading = false;
    // The recorder never writes a super-journal: one named by a journal left beside an
    // existing file is foreign. The journal rolls back as the journal of one file, and
    // nothing but the recording's own files is opened, looked at or deleted.
    if (Recordings::ClearSuperJournal(std::string(path) + "-journal"))
        QLOG_WARN(m_logger, "the journal of %s names another file; that file is left alone", path);
    m_files = Recordings::CConfinedFiles::ForWriting(path);
    if (!m_files || OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_files->Name()) != 0) {
        m_files.reset();
        return -1;
    }
    m_strPath = path;
    sqlite3_exec(m_pHDb, "PRAGMA synchronous = OFF; ", nullptr, nullptr, nullptr);

    // Every tick commits into the recording file itself (rollback journal): a killed client
    // loses at most the tick it was writing, and the file alone is the whole recording.
    // Reading the journal mode also reads the file header, so a file that is not a database
    // is found here and left untouched.
    char* message = nullptr;
    int probe = sqlite3_exec(m_pHDb, "PRAGMA journal_mode = DELETE", nullptr, nullptr, &message);
    for (int retry = 0; IsLocked(probe) && retry < kLockedRetries; ++retry) {
        sqlite3_free(message);
        message = nullptr;
        KRT_Sleep(1);
        probe = sqlite3_exec(m_pHDb, "PRAGMA journal_mode = DELETE", nullptr, nullptr, &message);
    }
    if (probe != SQLITE_OK) {
        QLOG_ERROR(m_logger, "sqlite3_open fail, reason: %s", message ? message : sqlite3_errstr(probe));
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
    QString reason;
    if (!xml.Load(m_strSchemaFile, nullptr, &reason) || !xml.FindElem("Sql")) {
        QLOG_ERROR(m_logger, "schema file %s cannot be read%s%s", m_strSchemaFile.c_str(), reason.isEmpty() ? "" : ": ",
                   Base::QStringToLocal(reason).c_str());
        return -1;
    }
    // A table that exists already is the normal outcome on an existing file; any other
    // failure (a full disk) leaves a file without its tables, which is no recording.
    if (Run("begin transaction", nullptr) != 0)
        return -1;
    xml.IntoElem();
    while (xml.FindElem("Item")) {
        bool exists = false;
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
        // A connection kept open by a statement or value still in use keeps its file layer.
        if (sqlite3_close(m_pHDb) != SQLITE_OK) {
            QLOG_ERROR(m_logger, "the connection of %s stays open: %s", m_strPath.c_str(), sqlite3_errmsg(m_pHDb));
            static_cast<void>(m_files.release());
        }
        m_pHDb = nullptr;
    }
    m_files.reset();
    m_copy.Remove();
    m_encoding = TextEncoding::Utf8;
    return 0;
}

int CDBHelper::BeginTransaction()
{
    return Exec("begin transaction");
}

int CDBHelper::CommitTransaction()
{
    return Exec("commit transaction");
}

int CDBHelper::RollbackTransaction()
{
    if (!m_pHDb || sqlite3_get_autocommit(m_pHDb))
        return 0;
    return Exec("rollback transaction");
}

int CDBHelper::Exec(const char* sql)
{
    return Run(sql, nullptr);
}

int CDBHelper::Run(const char* sql, bool* schemaOutcome)
{
    if (schemaOutcome)
        *schemaOutcome = false;
    if (!m_pHDb) {
        QLOG_ERROR(m_logger, "m_pHDb == NULL");
        return -1;
    }
    char* message = nullptr;
    int rc = sqlite3_exec(m_pHDb, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return 0;
    for (int retry = 0; IsLocked(rc) && retry < kLockedRetries; ++retry) {
        sqlite3_free(message);
        message = nullptr;
        KRT_Sleep(1);
        rc = sqlite3_exec(m_pHDb, sql, nullptr, nullptr, &message);
        if (rc == SQLITE_OK)
            return 0;
    }
    if (!message)
        return -1;
    if (IsSchemaOutcome(message)) {
        if (schemaOutcome)
            *schemaOutcome = true;
    } else {
        QLOG_ERROR(m_logger, "sqlite_exex sql: %s fail, reason: %s", sql, message);
    }
    sqlite3_free(message);
    return -1;
}

std::unique_ptr<CDBStatement> CDBHelper::Prepare(const char* sql)
{
    if (!m_pHDb) {
        QLOG_ERROR(m_logger, "m_pHDb == NULL");
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr);
    for (int retry = 0; IsLocked(rc) && retry < kLockedRetries; ++retry) {
        KRT_Sleep(1);
        rc = sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr);
    }
    if (rc != SQLITE_OK || !stmt) {
        QLOG_ERROR(m_logger, "sqlite_prepare sql: %s fail, reason: %s", sql, sqlite3_errmsg(m_pHDb));
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::make_unique<CDBStatement>(m_pHDb, stmt);
}

int CDBHelper::Exec(const char* sql, const std::vector<CSqlArg>& args)
{
    std::unique_ptr<CDBStatement> statement = Prepare(sql);
    if (!statement)
        return -1;
    for (std::size_t i = 0; i < args.size(); ++i)
        statement->Bind(static_cast<int>(i) + 1, args[i]);
    const int rc = statement->StepAndReset();
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return 0;
    const std::string& message = statement->LastError();
    if (!IsSchemaOutcome(message.c_str()))
        QLOG_ERROR(m_logger, "sqlite_exex sql: %s fail, reason: %s", sql, message.c_str());
    return -1;
}

int CDBHelper::Query(const char* sql, const std::vector<CSqlArg>& args)
{
    FreeTable();
    if (!m_pHDb) {
        QLOG_ERROR(m_logger, "m_pHDb == NULL");
        return -1;
    }
    LimitValues();
    // SQLite's copies of the row's values last until the statement ends.
    Base::CMemoryHold read;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        for (std::size_t i = 0; i < args.size(); ++i)
            BindArg(stmt, static_cast<int>(i) + 1, args[i]);
        rc = sqlite3_step(stmt);
        for (int retry = 0; IsLocked(rc) && !m_bReading && retry < kLockedRetries; ++retry) {
            sqlite3_reset(stmt);
            KRT_Sleep(1);
            rc = sqlite3_step(stmt);
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            m_iCol = sqlite3_column_count(stmt);
            for (int col = 0; col < m_iCol; ++col) {
                const char* name = sqlite3_column_name(stmt, col);
                m_columns.emplace_back(name ? name : "");
                if (rc != SQLITE_ROW)
                    continue;
                const unsigned char* text = sqlite3_column_text(stmt, col);
                const std::size_t bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, col));
                if (!text) {
                    m_row.emplace_back(std::nullopt);
                } else if (bytes > static_cast<std::size_t>(kMaxValueBytes)) {
                    // Within SQLite's limit in UTF-16, beyond ours in UTF-8.
                    rc = SQLITE_TOOBIG;
                    break;
                } else if (read.Take(Base::StringBytes(bytes)) && m_rowHold.Take(Base::StringBytes(bytes))) {
                    m_row.emplace_back(std::string(reinterpret_cast<const char*>(text), bytes));
                } else {
                    // Refused for the reading's stop, or for want of room.
                    rc = Base::CurrentWorkStopped() ? SQLITE_INTERRUPT : SQLITE_TOOBIG;
                    break;
                }
            }
            if (rc != SQLITE_TOOBIG) {
                m_iRow = rc == SQLITE_ROW ? 1 : 0;
                rc = SQLITE_OK;
            }
        }
    }
    m_bTooBig = (rc & 0xff) == SQLITE_TOOBIG;
    if (rc != SQLITE_OK)
        QLOG_ERROR(m_logger, "sqlite_search sql: %s fail, reason: %s", sql,
                   m_bTooBig                ? "a value would take more memory than the reading has left"
                       : rc == SQLITE_INTERRUPT ? sqlite3_errstr(rc)
                                                : sqlite3_errmsg(m_pHDb));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        FreeTable();
        return -1;
    }
    return m_iRow > 0 ? 0 : -1;
}

int CDBHelper::GetValue(const std::string& column, std::string& value)
{
    if (m_iCurRow > m_iRow) {
        QLOG_ERROR(m_logger, "m_iCurRow(%d) > m_iRow(%d)", m_iCurRow, m_iRow);
        return -1;
    }
    for (int col = 0; col < m_iCol; ++col) {
        if (m_columns[static_cast<std::size_t>(col)] != column)
            continue;
        const std::optional<std::string>& cell = m_row[static_cast<std::size_t>(col)];
        if (cell) {
            value = *cell;
        } else {
            QLOG_ERROR(m_logger, "db %s %s is NULL", m_columns[0].c_str(), column.c_str());
            value.clear();
        }
        return 0;
    }
    return -1;
}

void CDBHelper::FreeTable()
{
    m_columns.clear();
    m_row.clear();
    m_rowHold.Release();
    m_iRow = 0;
    m_iCol = 0;
    m_iCurRow = 1;
}

// ---- reading ----------------------------------------------------------------------------

int CDBHelper::OpenForReading(const char* path)
{
    if (!path)
        return -1;
    Close();
    m_bTimedOut = false;
    m_bCancelled = false;
    m_bWriterHolds = false;
    m_bReading = true;
    m_openFailure = ReadFailure();
    const std::string cause = Recordings::NotRegularCause(path);
    if (!cause.empty()) {
        QLOG_ERROR(m_logger, "%s is not read: %s", path, cause.c_str());
        m_openFailure.kind = ReadFailure::Refused;
        m_openFailure.cause = cause;
        return -1;
    }
    // Read-only: the player never changes a recording, and a path that does not exist
    // must not turn into an empty database. Nothing but the file and its journal is opened.
    m_files = Recordings::CConfinedFiles::ForRecording(path);
    if (!m_files || OpenFile(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, m_files->Name()) != 0) {
        m_files.reset();
        m_openFailure.kind = ReadFailure::Open;
        return -1;
    }
    WatchReading();
    const int probe = Probe();
    if (ShouldStop()) {
        Close();
        m_openFailure.kind = m_bWriterHolds ? ReadFailure::Writer : ReadFailure::Stopped;
        if (m_bWriterHolds)
            QLOG_ERROR(m_logger, "%s is held by a writer", path);
        return -1;
    }
    const bool walMode = probe != SQLITE_OK && m_files->RefusedLog();
    if (probe == SQLITE_READONLY_ROLLBACK) {
        // The writer died while committing: the journal that undoes its last tick can only
        // be played back into a file we may write.
        Close();
        if (OpenPrivateCopy(path, CopyReason::HotJournal) != 0)
            return -1;
    } else if (walMode) {
        // Read where it lies, SQLite would make its log and the log's index beside it.
        Close();
        const std::string log = std::string(path) + "-wal";
        if (FileBytes(log) > 0) {
            m_openFailure.kind = ReadFailure::Refused;
            m_openFailure.cause =
                log + " holds writes that are not in the recording itself (a write-ahead log, which is not read)";
            QLOG_ERROR(m_logger, "%s is not read: %s", path, m_openFailure.cause.c_str());
            return -1;
        }
        if (OpenPrivateCopy(path, CopyReason::WriteAheadLog) != 0)
            return -1;
    }
    ReadEncoding();
    m_strPath = path;
    return 0;
}

int CDBHelper::OpenFile(const char* path, int flags, const char* fileLayer)
{
    const int rc = sqlite3_open_v2(path, &m_pHDb, flags, fileLayer);
    if (rc != SQLITE_OK) {
        QLOG_ERROR(m_logger, "sqlite3_open fail, reason: %s", m_pHDb ? sqlite3_errmsg(m_pHDb) : sqlite3_errstr(rc));
        sqlite3_close(m_pHDb);
        m_pHDb = nullptr;
        return -1;
    }
    sqlite3_extended_result_codes(m_pHDb, 1);
    sqlite3_limit(m_pHDb, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(m_pHDb, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    // The file's schema is not trusted to call functions with side effects.
    sqlite3_db_config(m_pHDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_pHDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return 0;
}

void CDBHelper::WatchReading()
{
    sqlite3_busy_handler(m_pHDb, &CDBHelper::OnBusy, this);
    sqlite3_progress_handler(m_pHDb, 1000, &CDBHelper::OnProgress, this);
}

int CDBHelper::Probe()
{
    sqlite3_stmt* stmt = nullptr;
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

int CDBHelper::OpenPrivateCopy(const char* path, CopyReason reason)
{
    const std::string journal = std::string(path) + "-journal";
    m_openFailure.folder = Recordings::CopyParentFolder();
    // The copy takes what the files hold as it begins, however they grow meanwhile.
    const std::int64_t fileBytes = FileBytes(path);
    const std::int64_t journalBytes = FileBytes(journal);
    m_openFailure.bytes = fileBytes + journalBytes;
    // Checked first, so that a full temporary folder gets no part of a copy.
    const std::int64_t free = Recordings::FreeBytes(m_openFailure.folder);
    if (free >= 0 && free < m_openFailure.bytes)
        return FailCopy(ReadFailure::CopyWrite, ENOSPC, path);
    int error = 0;
    if (!m_copy.Make(m_openFailure.folder, &error)) {
        QLOG_ERROR(m_logger, "no private folder in %s for %s beside its journal: %s", m_openFailure.folder.c_str(),
                   path, std::strerror(error));
        return FailCopy(ReadFailure::CopyFolder, error, path);
    }
    const std::string copy = m_copy.CopyPath();
    const std::string name = Recordings::CPrivateCopyFolder::kCopyName;
    const auto stop = [this] { return ShouldStop(); };
    // A file kept in WAL mode may have no journal.
    const bool withJournal = reason == CopyReason::HotJournal || Exists(journal);
    if (!m_copy.CopyIn(path, name, &error, stop, fileBytes)
        || (withJournal && !m_copy.CopyIn(journal, name + "-journal", &error, stop, journalBytes))) {
        if (error == ECANCELED)
            return FailCopy(ReadFailure::Stopped, 0, path);
        // A file that changed into something else since it was looked at.
        if (error == EINVAL) {
            std::string cause = Recordings::NotRegularCause(path);
            if (cause.empty())
                cause = std::string(path) + " or its journal is no regular file";
            QLOG_ERROR(m_logger, "%s is not read: %s", path, cause.c_str());
            FailCopy(ReadFailure::Refused, 0, path);
            m_openFailure.cause = cause;
            return -1;
        }
        QLOG_ERROR(m_logger, "%s and its journal cannot be copied to %s: %s", path, m_copy.Path().c_str(),
                   std::strerror(error));
        return FailCopy(ReadFailure::CopyWrite, error, path);
    }
    // The recorder never writes a super-journal: one named in a recording is foreign, and the
    // copy rolls back as the journal of one file, whether or not the file named is there.
    if (withJournal && m_copy.ClearSuperJournal(name + "-journal"))
        QLOG_WARN(m_logger, "the journal of %s names another file; that file is left alone", path);
    m_files = Recordings::CConfinedFiles::InFolder(m_copy.Path());
    if (m_files && OpenFile(copy.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, m_files->Name()) == 0)
        WatchReading();
    const int probe = m_pHDb ? Probe() : SQLITE_CANTOPEN;
    if (ShouldStop())
        return FailCopy(ReadFailure::Stopped, 0, path);
    if (probe != SQLITE_OK) {
        QLOG_ERROR(m_logger, "the copy of %s cannot be read: %s", path, sqlite3_errstr(probe));
        // Rolling the journal back writes into the copy.
        if ((probe & 0xff) == SQLITE_FULL)
            return FailCopy(ReadFailure::CopyWrite, ENOSPC, path);
        return FailCopy(ReadFailure::CopyRead, 0, path);
    }
    if (reason == CopyReason::HotJournal)
        QLOG_ERROR(m_logger, "%s was left in the middle of a write; read from a copy without it", path);
    else
        QLOG_WARN(m_logger, "%s is kept in write-ahead-log mode; read from a copy", path);
    return 0;
}

int CDBHelper::FailCopy(ReadFailure::Kind kind, int error, const char* path)
{
    Close();
    m_openFailure.kind = kind;
    m_openFailure.error = error;
    // A recording that grew while it was copied needed as much as it holds now.
    m_openFailure.bytes = std::max(m_openFailure.bytes, CopyBytes(path));
    return -1;
}

bool CDBHelper::ShouldStop()
{
    if (m_bTimedOut || m_bCancelled || m_bWriterHolds)
        return true;
    if (m_cancel && m_cancel->load(std::memory_order_relaxed))
        m_bCancelled = true;
    else if (Clock::now() >= m_deadline)
        m_bTimedOut = true;
    return m_bTimedOut || m_bCancelled;
}

int CDBHelper::OnProgress(void* context)
{
    return static_cast<CDBHelper*>(context)->ShouldStop() ? 1 : 0;
}

// A writer's lock is waited for kWriterWait at most, unless the reading must end.
int CDBHelper::OnBusy(void* context, int count)
{
    auto* self = static_cast<CDBHelper*>(context);
    if (self->ShouldStop())
        return 0;
    const Clock::time_point now = Clock::now();
    if (count == 0)
        self->m_busySince = now;
    else if (now - self->m_busySince >= kWriterWait) {
        self->m_bWriterHolds = true;
        return 0;
    }
    KRT_Sleep(1);
    return 1;
}

void CDBHelper::ReadEncoding()
{
    m_encoding = TextEncoding::Utf8;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_pHDb, "pragma encoding", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string encoding = ColumnText(stmt, 0, 16);
        if (encoding == "UTF-16le")
            m_encoding = TextEncoding::Utf16le;
        else if (encoding == "UTF-16be")
            m_encoding = TextEncoding::Utf16be;
    }
    sqlite3_finalize(stmt);
}

void CDBHelper::LimitValues(std::int64_t maxValueBytes)
{
    if (!m_pHDb || !m_bReading)
        return;
    std::int64_t limit = std::min<std::int64_t>(maxValueBytes, kMaxValueBytes);
    // SQLite's limit counts the bytes the file keeps. A UTF-16 text takes twice its UTF-8
    // bytes at most, and is read into SQLite's copy and then into its UTF-8 form beside it
    // (half as long again): the same texts pass, within what the account has left.
    const bool utf16 = m_encoding != TextEncoding::Utf8;
    if (utf16)
        limit *= 2;
    if (const Base::CMemoryAccount* account = Base::CMemoryAccount::Current()) {
        const std::int64_t left = std::max<std::int64_t>(0, account->Left());
        limit = std::min(limit, utf16 ? left * 2 / 5 : left);
    }
    sqlite3_limit(m_pHDb, SQLITE_LIMIT_LENGTH, static_cast<int>(limit));
}

sqlite3_stmt* CDBHelper::PrepareReading(const char* sql, std::int64_t maxValueBytes)
{
    if (!m_pHDb)
        return nullptr;
    LimitValues(maxValueBytes);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_pHDb, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

int CDBHelper::ForEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row,
                          std::int64_t maxValueBytes)
{
    sqlite3_stmt* stmt = PrepareReading(sql, maxValueBytes);
    if (!stmt)
        return -1;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        row(stmt);
        // What the rows read so far took is no longer there for the next.
        LimitValues(maxValueBytes);
    }
    m_bTooBig = (rc & 0xff) == SQLITE_TOOBIG;
    int result = 0;
    if (rc != SQLITE_DONE) {
        // A value refused for its length is a refusal, not a fault; a reading stopped tells
        // why itself (ShouldStop).
        if (m_bTooBig)
            QLOG_WARN(m_logger, "sqlite step sql: %s refused, reason: %s", sql, sqlite3_errmsg(m_pHDb));
        else if ((rc & 0xff) != SQLITE_INTERRUPT)
            QLOG_ERROR(m_logger, "sqlite step sql: %s fail, reason: %s", sql, sqlite3_errmsg(m_pHDb));
        result = -2;
    }
    sqlite3_finalize(stmt);
    return result;
}

int CDBHelper::ReadWhole(const char* sql, const std::string& columnName, std::string& text, Base::CMemoryHold& hold)
{
    m_bTooBig = false;
    sqlite3_stmt* stmt = PrepareReading(sql);
    if (!stmt)
        return -1;
    int column = -1;
    for (int col = 0; col < sqlite3_column_count(stmt) && column < 0; ++col) {
        const char* name = sqlite3_column_name(stmt, col);
        if (name && columnName == name)
            column = col;
    }
    // SQLite's copy lasts until the statement ends.
    Base::CMemoryHold read;
    int result = -1;
    const int rc = column < 0 ? SQLITE_DONE : sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        const std::size_t bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
        const int error = sqlite3_errcode(m_pHDb) & 0xff;
        if ((!value && (error == SQLITE_TOOBIG || error == SQLITE_NOMEM)) || bytes > static_cast<std::size_t>(kMaxValueBytes)) {
            m_bTooBig = true;
            result = -2;
        } else if (!read.Take(Base::StringBytes(bytes)) || !hold.Take(Base::StringBytes(bytes))) {
            result = Base::CurrentWorkStopped() ? -1 : -2;
        } else {
            text.assign(value ? reinterpret_cast<const char*>(value) : "", value ? bytes : 0);
            result = 0;
        }
    } else if ((rc & 0xff) == SQLITE_TOOBIG) {
        m_bTooBig = true;
        result = -2;
    } else if (rc != SQLITE_DONE) {
        QLOG_ERROR(m_logger, "sqlite step sql: %s fail, reason: %s", sql, sqlite3_errmsg(m_pHDb));
    }
    sqlite3_finalize(stmt);
    return result;
}

std::unique_ptr<CDBValue> CDBHelper::OpenValue(const char* table, const char* column, std::int64_t rowid)
{
    sqlite3_blob* blob = nullptr;
    if (!m_pHDb || sqlite3_blob_open(m_pHDb, "main", table, column, rowid, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return nullptr;
    }
    return std::make_unique<CDBValue>(blob);
}

bool CDBHelper::IsStoredTable(const std::string& table)
{
    if (!m_pHDb)
        return false;
    // The schema's own rows are read whatever the reading has left for values.
    sqlite3_limit(m_pHDb, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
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
