#pragma once
// One SQLite connection of one recording file, for the recorder that writes it and for the
// player that reads it.
//
// Writing (CreatDB): creates or opens the file and runs the schema file "zor_sql.xml" on it,
// every statement checked; executes statements with a retry while another connection holds
// the file locked (the rows themselves: "Recordings/RcdRows.h").
//
// Reading (OpenForReading): opens an existing file read-only. A recording is outside input:
// it is read only when it and the files beside it are regular files, never opened in a way
// that can block (Recordings/RegularFiles.h), and SQLite opens nothing for it but the file and
// its journal, makes nothing beside it and deletes nothing (Recordings/ConfinedFiles.h). A
// file left with a hot rollback journal (its writer died while committing a tick), or kept in
// WAL mode without a log beside it that holds writes, is read from a private copy in the
// temporary folder (Recordings/PrivateCopy.h), where the journal rolls back (as the journal
// of one file: a super-journal it names is foreign) and the log is kept, so the operator's
// file stays as it is; the copy's connection touches nothing outside the copy's folder, the
// copy goes piece by piece, takes no more than the file and its journal held when it began,
// and stops with the reading. Only stored tables count as tables, no value is longer than
// kMaxValueBytes, and a deadline or a cancel (from any thread) interrupts any statement, any
// wait for a writer's lock and the copy. A writer's lock that stays (another program is
// writing the file) ends the reading instead of being waited out. While the reading thread
// has a memory account (base/MemoryAccount.h), no row is longer than what the account has
// left, and a value is charged to it before it is copied: SQLite's copy while it is read,
// the reader's while it is kept. Value limits are in bytes of the text as the reader gets it
// (UTF-8), whatever the file's own encoding: a file kept in UTF-16 is held to the same ones.
//
// Every value a statement carries is bound, never written into the statement text: names,
// pod codes and map texts come from the servers.
//
// One CDBHelper is used by one thread at a time. Messages go to the logger it is given.

#include "Recordings/ConfinedFiles.h"
#include "Recordings/PrivateCopy.h"

#include "base/MemoryAccount.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // Steps once, retrying while the file is locked, then resets the statement and its
    // bindings. The SQLite result code (SQLITE_DONE on success).
    int StepAndReset();
    // SQLite's message of the last failed step.
    const std::string& LastError() const { return m_strLastError; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    std::string m_strLastError;
};

// One text or blob value of a stored row, read a piece at a time by the row's place (only a
// table with row ids has one): what a piece needs, never the whole value. Made by
// CDBHelper::OpenValue; closed when destroyed.
class CDBValue
{
public:
    explicit CDBValue(sqlite3_blob* blob) : m_blob(blob) {}
    ~CDBValue();
    CDBValue(const CDBValue&) = delete;
    CDBValue& operator=(const CDBValue&) = delete;

    // The value's bytes as the file keeps them (UTF-16 in a file kept in UTF-16).
    std::int64_t Bytes() const;
    // `count` bytes from `offset` into `out`; false when they cannot be read.
    bool Read(char* out, int count, std::int64_t offset);

private:
    sqlite3_blob* m_blob;
};

class CDBHelper
{
public:
    // Retries of a locked database per statement, 1 ms apart, by a writer.
    static constexpr int kLockedRetries = 3000;
    // A reader waits for a writer's lock to go as long as a writer retries (the recorder's
    // commit of a tick may take a second or two on a busy disk); a lock held longer is another
    // program writing the file.
    static constexpr std::chrono::milliseconds kWriterWait{kLockedRetries};
    // Longest text or blob a recording may hold (a map content of the largest map fits).
    static constexpr int kMaxValueBytes = 256 << 20;

    using Clock = std::chrono::steady_clock;

    // `logger`: the name the messages are logged under (a literal, kept by pointer).
    explicit CDBHelper(const char* logger);
    ~CDBHelper();
    CDBHelper(const CDBHelper&) = delete;
    CDBHelper& operator=(const CDBHelper&) = delete;

    // Writing: opens or creates the file at `path` (UTF-8) and runs the schema file on it in
    // one transaction. 0 on success; -1 (no open handle left) when the file cannot be opened,
    // is not a database, the schema file cannot be loaded, or a table cannot be made. A file
    // that is not a database is left as it is.
    int CreatDB(const char* path);
    // Reading: opens an existing recording read-only; 0 or -1 (OpenFailure says why). A
    // missing path is refused, never created.
    int OpenForReading(const char* path);
    struct ReadFailure
    {
        enum Kind
        {
            None,
            Open,        // the file cannot be opened
            Refused,     // the file, or one beside it, is no regular file: `cause` says which
            CopyFolder,  // no private folder for the copy in `folder`
            CopyWrite,   // the copy of `bytes` bytes cannot be written into `folder`
            CopyRead,    // the copy cannot be read
            Writer,      // another program holds the file to write it
            Stopped,     // cancelled, or past the deadline
        };
        Kind kind = None;
        int error = 0;   // errno of a copy that failed
        std::string folder;
        // What the copy needs: the file and its journal, grown as far as they had when it failed.
        std::int64_t bytes = 0;
        std::string cause;   // of a refusal, UTF-8 (Recordings/RegularFiles.h)
    };
    const ReadFailure& OpenFailure() const { return m_openFailure; }
    int Close();
    bool IsOpen() const { return m_pHDb != nullptr; }
    // How the file keeps its texts (read when it is opened for reading).
    enum class TextEncoding { Utf8, Utf16le, Utf16be };
    TextEncoding Encoding() const { return m_encoding; }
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
    // The statement with its "?" bound to `args` in order; the same retry and logging.
    int Exec(const char* sql, const std::vector<CSqlArg>& args);

    // Reads the first row the query (its "?" bound to `args` in order) gives, never more; 0
    // when there is one, -1 when the query fails or yields no row.
    int Query(const char* sql, const std::vector<CSqlArg>& args = {});
    // The first row's value of `column` (exact, case-sensitive); -1 when there is no row or
    // no such column (value unchanged), 0 otherwise (a NULL cell gives "").
    int GetValue(const std::string& column, std::string& value);
    void FreeTable();
    int RowCount() const { return m_iRow; }
    int ColumnCount() const { return m_iCol; }

    // Steps every row of the statement; 0 when all rows were read, -1 when the statement
    // did not prepare (a missing table), -2 when stepping failed part-way (a damaged file, or
    // the deadline passed). No value read is longer than maxValueBytes (TooBig tells).
    int ForEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row,
                   std::int64_t maxValueBytes = kMaxValueBytes);
    // The first row's value of `column` (exact, case-sensitive) whole, charged to the thread's
    // account: SQLite's copy while it is read, `text` in `hold` for as long as the caller
    // keeps it. 0 (a NULL cell gives ""); -1 when there is no row or no such column, or the
    // query fails; -2 when the value (or its row) would take more than the account has left.
    // A reading that is to stop fails (-1): its refusal says nothing of the value.
    int ReadWhole(const char* sql, const std::string& column, std::string& text, Base::CMemoryHold& hold);
    // The value of `column` in the stored row `rowid` of `table`, to be read a piece at a
    // time; null when the row has no text or blob there (a number, NULL) or the table has no
    // row ids.
    std::unique_ptr<CDBValue> OpenValue(const char* table, const char* column, std::int64_t rowid);
    // True when the last statement failed for a row longer than the value limit.
    bool TooBig() const { return m_bTooBig; }

    // True when `table` is a table whose rows are stored in the file: not a view, not a
    // virtual table, no column computed when it is read.
    bool IsStoredTable(const std::string& table);

    // Statements still running at `deadline`, or once *cancel is set, are interrupted;
    // TimedOut and Cancelled tell it happened. *cancel must outlive the reading.
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    bool TimedOut() const { return m_bTimedOut; }
    bool Cancelled() const { return m_bCancelled; }
    // A writer held the file beyond kWriterWait: what was not read yet cannot be.
    bool WriterHolds() const { return m_bWriterHolds; }
    // True once the reading must end (the deadline passed, it was cancelled or a writer
    // holds the file): for the work a reader does with what it read.
    bool ShouldStop();

    // The text of a column with its real length, cut to at most maxBytes bytes (never in the
    // middle of a UTF-8 character).
    static std::string ColumnText(sqlite3_stmt* stmt, int column, std::size_t maxBytes);

    // A prepared statement over this connection; null (logged) when it cannot be prepared.
    std::unique_ptr<CDBStatement> Prepare(const char* sql);

private:
    // `fileLayer`: SQLite's file layer by name, null for the default.
    int OpenFile(const char* path, int flags, const char* fileLayer = nullptr);
    // Lowers the value limit of a reading to maxValueBytes, and to what the thread's account
    // has left.
    void LimitValues(std::int64_t maxValueBytes = kMaxValueBytes);
    void ReadEncoding();
    // A statement of a reading under that limit; null when it cannot be prepared.
    sqlite3_stmt* PrepareReading(const char* sql, std::int64_t maxValueBytes = kMaxValueBytes);
    // A reader waits out a writer's lock and stops at its deadline.
    void WatchReading();
    // 0, or the extended result of the first read of the file.
    int Probe();
    enum class CopyReason { HotJournal, WriteAheadLog };
    // Copies the file and its journal into a private folder and opens the copy there.
    int OpenPrivateCopy(const char* path, CopyReason reason);
    // Ends the copy of the recording at `path` with a failure of the kind given.
    int FailCopy(ReadFailure::Kind kind, int error, const char* path);
    static int OnProgress(void* context);
    static int OnBusy(void* context, int count);
    int RunSchema();
    // Runs sql; schemaOutcome (when given) tells a failure because the table or column
    // exists already.
    int Run(const char* sql, bool* schemaOutcome);

    const char* m_logger;
    sqlite3* m_pHDb = nullptr;
    std::vector<std::string> m_columns;                  // the last query's column names
    std::vector<std::optional<std::string>> m_row;       // and its first row (NULL cells empty)
    Base::CMemoryHold m_rowHold;                          // what the row's copies take
    int m_iCurRow = 1;
    int m_iRow = 0;
    int m_iCol = 0;
    std::string m_strPath;
    std::string m_strSchemaFile;
    Recordings::CPrivateCopyFolder m_copy;
    // A reading's file layer: the recording and its journal, or the private copy's folder.
    std::unique_ptr<Recordings::CConfinedFiles> m_files;
    ReadFailure m_openFailure;
    Clock::time_point m_deadline = Clock::time_point::max();
    const std::atomic<bool>* m_cancel = nullptr;
    bool m_bTimedOut = false;
    bool m_bCancelled = false;
    bool m_bWriterHolds = false;
    bool m_bTooBig = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
    Clock::time_point m_busySince;   // the start of the wait for a writer's lock
    bool m_bReading = false;   // readers wait through the busy timeout, writers retry
};
