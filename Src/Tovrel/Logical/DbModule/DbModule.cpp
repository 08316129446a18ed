/*
 * Loads a recording kept in an SQLite file into memory under a memory budget, and replays it one
 * tick at a time. OpenRcdFile opens an account for the load, and Load reads the tables in a fixed
 * order: config, map record, play times, robot status, tasks, paths, boxes, map element lists and
 * type list. Each table reader counts or sizes its rows first and charges what it keeps to a
 * CMemoryHold, so a table past its row limit or the budget is left out whole with a warning. The
 * map and its element lists go to the CRcdMapInfo singleton, and the per-tick tables stay here.
 * ReplaySeq pushes one tick's rows to the CRobotDataSetter singleton and makes that tick's boxes
 * current for GetBoxData, which, like GetRobotDataText, reads under its own mutex.
 */
#include "Tovrel/Logical/DbModule/DbModule.h"

#include "Tovrel/Logical/DbModule/MapRecordReader.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/Public/robot/robot_hash.h"

#include "base/CodePage.h"
#include "base/Log.h"
#include "Recordings/RcdFormat.h"
#include "Recordings/RcdTables.h"
#include "Recordings/sqlite3_db_helper.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>

#include <malloc.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

namespace Tovrel {

namespace {

using Recordings::RcdTable;
namespace Tables = Recordings;
namespace RcdFormat = Recordings::RcdFormat;
// A path record keeps what a recording holds of a path.
static_assert(kRecordedPathPoints == RcdFormat::kPathPoints);

// Logger name for the macros below and for the CDBHelper of each load.
const char kLogger[] = "Tovrel";

// The function text is whatever the caller passes, so a message can name a function other than the
// one that logs it, as Warn does with OpenRcdFile; file and line are those of the call site.
#define READER_LOG_ERROR(function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().Error(kLogger, __FILE__, function, __LINE__, __VA_ARGS__)
#define READER_LOG_INFO(function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().Info(kLogger, __FILE__, function, __LINE__, __VA_ARGS__)
#define READER_LOG_WARN(function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().Warn(kLogger, __FILE__, function, __LINE__, __VA_ARGS__)

// Turns the config values, read as text, into the interval and the last seq.
int Atoi(const std::string& text)
{
    return KRT_Atoi32(text.c_str());
}

// Picks, in ReadElements, which parts of an item are read and which CRcdMapInfo setter gets the
// list: a shelf reads five parts, charging and hole keep no name, and the others keep a name and
// x, y.
enum ElementKind
{
    KindMapPoint,
    KindShelf,
    KindLift,
    KindCharging,
    KindHole,
    KindSpace,
};

// What the box ids of a text take once parsed, counted from the text: an entry of the id map
// each, and the id's own text where it is too long to be kept inside the string. Pieces as
// the parse takes them: split at ",", none after a closing ",".
std::int64_t BoxIdBytes(std::string_view text)
{
    using Ids = decltype(_BOX_DATA::mapBoxId);
    // One node of the id map, as Base counts it for the key and value types of mapBoxId.
    const std::int64_t entry = Base::TreeNodeBytes<Ids::key_type, Ids::mapped_type>();
    std::int64_t bytes = 0;
    // Each piece costs one node plus its text. "a,,b" gives three pieces of 1, 0 and 1 bytes;
    // "a,bb," gives two, since the closing comma ends the loop; an empty text costs 0.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t comma = text.find(',', start);
        const std::size_t length = (comma == std::string_view::npos ? text.size() : comma) - start;
        bytes += entry + Base::StringBytes(length);
        if (comma == std::string_view::npos || comma + 1 == text.size())
            break;
        start = comma + 1;
    }
    return bytes;
}

// Rounds up to whole MiB with at least 1, so a message never reads 0 MB: 0 bytes gives 1, 1048577
// gives 2, and 3000000 gives 3.
std::int64_t MiB(std::int64_t bytes)
{
    return std::max<std::int64_t>(1, (bytes + (1 << 20) - 1) >> 20);
}

// Logs once per table how many rows named no robot (an id of 0 or less).
void LogDroppedRows(const char* table, int dropped)
{
    if (dropped > 0)
        READER_LOG_ERROR("Tovrel::CDbModule::OpenRcdFile", "%d rows of %s name no robot and are left out", dropped,
                         table);
}

} // namespace

CDbModule::CDbModule() = default;

// CloseRcdFile only returns 0; ClearRcdData is what drops the loaded tables.
CDbModule::~CDbModule()
{
    CloseRcdFile();
    ClearRcdData();
}

// Returns Load's result of 0 or -1. Load runs inside a scope that makes a fresh account limited to
// m_loadBudget the current one, so the readers' holds and CMemoryAccount::Current() in Load and
// ReadMapConfig charge this account.
int CDbModule::OpenRcdFile(const char* path, int* interval, int* lastSeq, const std::atomic<bool>* cancel,
                           const MapPreparation& prepareMap)
{
    // The current boxes name rows of the tables a load fills: none are left to name them.
    {
        KRT_Guard guard(m_mutexBox);
        std::map<int, CurrentBox>().swap(m_mapCurBox);
    }
    m_chargedBytes = 0;
    m_peakBytes = 0;
    int result = -1;
    {
        Base::CMemoryAccount account(m_loadBudget);
        Base::CMemoryAccountScope scope(account);
        // The map callback is given only for this load and dropped after it, so later map work
        // never calls it.
        m_prepareMap = prepareMap;
        result = Load(path, interval, lastSeq, cancel);
        m_prepareMap = nullptr;
        // Read before the scope ends: what the account still holds once the load is done, and the
        // highest it held during the load.
        m_chargedBytes = account.Held();
        m_peakBytes = account.Peak();
    }
#ifdef __GLIBC__
    // What the load took on the way (the content's document, SQLite's copies) goes back to
    // the system, so that the window's own memory is not stacked on the load's peak.
    malloc_trim(0);
#endif
    return result;
}

int CDbModule::Load(const char* path, int* interval, int* lastSeq, const std::atomic<bool>* cancel)
{
    // Error and warning texts start empty for each load, and Warn appends to the warning as tables
    // are left out.
    m_strError = tr("");
    m_strWarning.clear();
    // A null path fails without a message or a log line.
    if (!path)
        return -1;
    CDBHelper db(kLogger);
    // The deadline and the cancel flag travel with the helper, and its Cancelled, TimedOut and
    // WriterHolds tell fail which message to give.
    db.SetDeadline(CDBHelper::Clock::now() + m_loadDeadline);
    db.SetCancel(cancel);
    // Checks its causes in order (cancel, deadline, a writer holding the file) and only then falls
    // back to the given text. It closes the file and returns -1 so that each step can write
    // "return fail(...)".
    const auto fail = [this, &db, path](const QString& text) {
        if (db.Cancelled())
            m_strError = CancelledText();
        else if (db.TimedOut())
            m_strError = tr("Reading the recording took too long; it may be damaged.");
        else if (db.WriterHolds())
            m_strError = tr("Another program is writing the recording. Open it once the writing has ended.");
        else
            m_strError = text;
        // A load that did not end plays nothing: what it would have left out is no news.
        m_strWarning.clear();
        // A cancel is logged as info and any other failure as a warning; an empty error, from a
        // stop with no cause of the three, is not logged.
        if (db.Cancelled())
            READER_LOG_INFO("Tovrel::CDbModule::OpenRcdFile", "%s: %s", path, m_strError.toUtf8().constData());
        else if (!m_strError.isEmpty())
            READER_LOG_WARN("Tovrel::CDbModule::OpenRcdFile", "%s: %s", path, m_strError.toUtf8().constData());
        db.Close();
        return -1;
    };
    // OpenFailureText turns the helper's open failure into a message; fail still puts its own
    // cause first if one holds.
    if (db.OpenForReading(path) != 0)
        return fail(OpenFailureText(db));
    // The parsing after the reading stops with it.
    // A load that is to stop takes no more memory: even the reading of a document ends at its
    // next allocation.
    Base::CMemoryAccount* account = Base::CMemoryAccount::Current();
    // Clears m_pLoading and the account's stop callback on every return: both point at db, a local
    // that ends with Load. Declared after db, it is destroyed before db is.
    struct Loading
    {
        CDbModule& reader;
        Base::CMemoryAccount* account;
        ~Loading()
        {
            reader.m_pLoading = nullptr;
            if (account)
                account->SetStop(nullptr);
        }
    } loading{*this, account};
    // Lets Warn and the map parse in ReadMapConfig check whether this load is to stop.
    m_pLoading = &db;
    if (account)
        account->SetStop([&db] { return db.ShouldStop(); });
    // Catches a stop that came while ReadMapConfig still returned 0.
    const auto stopped = [&db] { return db.Cancelled() || db.TimedOut() || db.WriterHolds(); };
    std::string value;
    // Each query's result is freed before the next query runs.
    db.FreeTable();
    const std::string configValue = Recordings::ConfigValueSql();
    const char* valueColumn = Tables::kConfigTable.Column(1);
    // A missing config table or interval row fails the whole load, as a missing seq row does
    // below.
    if (!db.IsStoredTable(Tables::kConfigTable.name) || db.Query(configValue.c_str(), {Recordings::kIntervalName}) != 0
        || db.GetValue(valueColumn, value) != 0)
        return fail(tr("Reading interval fail."));
    if (interval)
        *interval = Atoi(value);
    db.FreeTable();
    if (db.Query(configValue.c_str(), {Recordings::kSeqName}) != 0 || db.GetValue(valueColumn, value) != 0)
        return fail(tr("Reading seq fail."));
    // Last tick of the recording: task, path and box rows after it are not loaded, and ReplaySeq
    // plays no such rows for later ticks.
    m_iLastSeq = Atoi(value);
    if (lastSeq)
        *lastSeq = m_iLastSeq;
    db.FreeTable();
    // Only the map record and the robot status can fail the load; the results of the later readers
    // are not checked. ReadMapConfig must run before the element lists, since ReadElements takes
    // its entry cap from the map it sets.
    if (ReadMapConfig(db) != 0 || stopped())
        return fail(tr("No Map data or Reading Map data Error."));
    ReadPalyTime(db);
    if (ReadRobot(db) != 0)
        return fail(tr("No robot status data or Reading robot status data Error."));
    ReadTask(db);
    ReadPath(db);
    ReadRobotData(db);
    ReadBlockPath(db);
    ReadBox(db);
    ReadMapPoint(db);
    ReadShelf(db);
    ReadLift(db);
    ReadCharging(db);
    ReadHole(db);
    ReadSpace(db);
    ReadDisplayBizEleTyp(db);
    // A cancel asked before the load ends wins, even one no step of it saw.
    if (db.ShouldStop())
        return fail(QString());
    db.Close();
    return 0;
}

// Gives a message only for a failed copy to the temporary folder or a refusal, and the general
// open failure for the other kinds.
QString CDbModule::OpenFailureText(const CDBHelper& db) const
{
    using Failure = CDBHelper::ReadFailure;
    const Failure& failure = db.OpenFailure();
    const QString folder = QFile::decodeName(failure.folder.c_str());
    switch (failure.kind) {
    case Failure::CopyFolder:
    case Failure::CopyWrite:
        // No room, quota reached or file too large: the message gives the copy's size, e.g.
        // 3000000 bytes as 3 MB.
        if (failure.error == ENOSPC || failure.error == EDQUOT || failure.error == EFBIG)
            return tr("Not enough room in the temporary folder %1: the recording needs a copy of %2 MB.")
                .arg(folder)
                .arg(MiB(failure.bytes));
        return tr("A copy of the recording cannot be made in the temporary folder %1: %2.")
            .arg(folder, QString::fromLocal8Bit(std::strerror(failure.error)));
    case Failure::CopyRead:
        return tr("The copy of the recording in the temporary folder %1 cannot be read.")
            .arg(folder);
    case Failure::Refused:
        return tr("The recording is not opened: %1.").arg(QString::fromUtf8(failure.cause.c_str()));
    case Failure::Writer:    // these two the load says itself
    case Failure::Stopped:
    case Failure::Open:
    case Failure::None:
        break;
    }
    return OpenFailedText();
}

// ReadRobotData holds the same mutex for its whole read, so a caller here waits until that table
// is complete and gets a copy of the text.
bool CDbModule::GetRobotDataText(int robotId, std::string& text)
{
    KRT_Guard guard(m_mutexRobotData);
    const auto found = m_mapRobotDataText.find(robotId);
    if (found == m_mapRobotDataText.end())
        return false;
    text = found->second;
    return true;
}

void CDbModule::Warn(const QString& text)
{
    // A load that is to stop ends with its own message: a refusal on its way there is the
    // stop's, not a want of room, and nothing of it is kept anyway.
    if (m_pLoading && m_pLoading->ShouldStop())
        return;
    // Every warning is also logged as an error, under the name of OpenRcdFile.
    READER_LOG_ERROR("Tovrel::CDbModule::OpenRcdFile", "%s", text.toUtf8().constData());
    // Warnings are kept one per line, with no newline before the first.
    if (!m_strWarning.isEmpty())
        m_strWarning += QLatin1Char('\n');
    m_strWarning += text;
}

void CDbModule::WarnTooLarge(const RcdTable& table)
{
    Warn(tr("The table %1 is left out: it would take more memory than a recording may (%2 MB).")
             .arg(QString::fromLatin1(table.name))
             .arg(MiB(m_loadBudget)));
}

// Drops the hold's charge, warns that the table is left out, and returns -1 for the reader to pass
// on.
int CDbModule::LeftOut(const RcdTable& table, Base::CMemoryHold& hold)
{
    hold.Release();
    WarnTooLarge(table);
    return -1;
}

// None for a missing table, a failed count or a count of 0 or less, with no warning. Within up to
// the limit inclusive, so with a limit of 1000, 1000 rows read and 1001 are left out with a
// warning.
CDbModule::Count CDbModule::CountRows(CDBHelper& db, const RcdTable& table, std::int64_t limit)
{
    if (!db.IsStoredTable(table.name))
        return Count::None;
    std::string value;
    const bool ok = db.Query(Recordings::CountSql(table).c_str()) == 0 && db.GetValue("count(*)", value) == 0;
    db.FreeTable();
    if (!ok)
        return Count::None;
    // A value that is not a number parses as 0 and gives None.
    const long long count = std::strtoll(value.c_str(), nullptr, 10);
    if (count <= 0)
        return Count::None;
    if (count <= limit)
        return Count::Within;
    Warn(tr("The table %1 is left out: it holds more than %2 rows.")
             .arg(QString::fromLatin1(table.name))
             .arg(limit));
    return Count::Beyond;
}

void CDbModule::WarnContentTooLarge(std::int64_t contentBytes)
{
    // A content refused before it was read has no size to tell.
    if (contentBytes < 0) {
        Warn(tr("The map of the recording cannot be drawn: reading its content would take more memory than a "
                "recording may (%1 MB).")
                 .arg(MiB(m_loadBudget)));
        return;
    }
    Warn(tr("The map of the recording cannot be drawn: reading its content of %1 MB would take more memory than a "
            "recording may (%2 MB).")
             .arg(MiB(contentBytes))
             .arg(MiB(m_loadBudget)));
}

// Returns -1 only for a missing table, a failed record read or a stop. A map that cannot be drawn
// still returns 0 with a warning, so the recording plays.
int CDbModule::ReadMapConfig(CDBHelper& db)
{
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    // An earlier recording's map goes before this one is read.
    map->ClearContent();
    if (!db.IsStoredTable(Tables::kMapConfigTable.name))
        return -1;
    RcdMapRecord record;
    // Columns longer than kMaxMapText are cut or left out by the reader and listed in record.cut
    // and record.leftOut.
    const CMapRecordReader::Result read = CMapRecordReader::Read(db, CRcdMapInfo::kMaxMapText, record);
    if (read == CMapRecordReader::Result::Failed || db.ShouldStop())
        return -1;
    if (read == CMapRecordReader::Result::TooLarge) {
        // Nothing of it can be read: the recording plays without a map.
        map->SetMapConfig(std::string(), std::string(), std::string(), 0, 0, 1, 0, 0, 0, 0, std::string(),
                          std::string());
        map->DropContent(CRcdMapInfo::ContentRefusal::TooLarge);
        Warn(tr("The map of the recording cannot be drawn: its map record would take more memory than a recording "
                "may (%1 MB).")
                 .arg(MiB(m_loadBudget)));
        return 0;
    }
    // Taken before the record's fields are moved away; it stays the size that the messages report.
    const std::int64_t contentBytes = record.contentBytes;
    // A content too large has its text and its charge dropped before the map gets the record, so
    // the map never holds it.
    if (record.contentTooLarge) {
        std::string().swap(record.content);
        record.contentHold.Release();
    }
    map->SetMapConfig(std::move(record.mapCode), std::move(record.serverIp), std::move(record.groundType),
                      record.unitWidth, record.unitHeight, record.typeCode, record.orgType, record.sysType,
                      record.leftX, record.leftY, Base::u82mb(record.mapName), std::move(record.content),
                      std::move(record.contentHold));
    // Each cut column is noted on the map, and NamesCut lists them for a single warning below.
    for (const char* column : record.cut)
        map->NoteCut(column);
    const Base::CMemoryAccount* account = Base::CMemoryAccount::Current();
    // Refusals counted before the parse. A different count after it means the account refused an
    // allocation during the parse, and the content is dropped as too large even if ParseMapContent
    // did not say so.
    const int refusals = account ? account->Refusals() : 0;
    if (record.contentTooLarge) {
        map->DropContent(CRcdMapInfo::ContentRefusal::TooLarge);
    } else if (contentBytes > 0) {
        // The map library reads a point map from the content's document, a grid map's marked
        // cells from the lists: here, under the load's account.
        const bool pointMap = map->iTypeCode == 2;
        // For a point map the callback gets the document during the parse; for any other map it is
        // called after a parse that returned 0, with no document.
        std::function<void(Base::CMarkupSTL&)> withDocument;
        if (pointMap && m_prepareMap)
            withDocument = [this, map](Base::CMarkupSTL& doc) { m_prepareMap(*map, &doc); };
        // The parse checks the same stop as the load, through m_pLoading.
        if (map->ParseMapContent([this] { return m_pLoading && m_pLoading->ShouldStop(); }, withDocument) == 0
            && !pointMap && m_prepareMap)
            m_prepareMap(*map, nullptr);
        if (account && account->Refusals() != refusals)
            map->DropContent(CRcdMapInfo::ContentRefusal::TooLarge);
    }
    if (!map->NamesCut().empty())
        Warn(tr("Only the first %1 bytes of the map's %2 are kept.")
                 .arg(CRcdMapInfo::kMaxMapText)
                 .arg(QString::fromStdString(map->NamesCut())));
    if (!record.leftOut.empty()) {
        QStringList columns;
        for (const char* column : record.leftOut)
            columns << QString::fromLatin1(column);
        Warn(tr("Left out of the map record, each longer than %1 MB where it cannot be cut: %2.")
                 .arg(MiB(CMapRecordReader::kMaxPieceless))
                 .arg(columns.join(QStringLiteral(", "))));
    }
    // The recording still plays on a map that cannot be drawn; the operator learns why. A
    // map record without content is how maps without one are recorded: nothing to say.
    const bool noContent = contentBytes == 0 && !record.contentTooLarge;
    // Each refusal the map reports becomes one warning with its numbers.
    switch (noContent ? CRcdMapInfo::ContentRefusal::None : map->GetContentRefusal()) {
    case CRcdMapInfo::ContentRefusal::None:
    case CRcdMapInfo::ContentRefusal::Stopped:   // the load ends with its own message
        break;
    case CRcdMapInfo::ContentRefusal::TooLarge:
        WarnContentTooLarge(contentBytes);
        break;
    case CRcdMapInfo::ContentRefusal::NoRowsOrColumns:
        Warn(tr("The map of the recording cannot be drawn: it has no rows or columns."));
        break;
    case CRcdMapInfo::ContentRefusal::LeftBottomOutside:
        Warn(tr("The map of the recording cannot be drawn: its left-bottom cell (%1, %2) lies outside -500..500.")
                 .arg(map->iLeftBottomX)
                 .arg(map->iLeftBottomY));
        break;
    case CRcdMapInfo::ContentRefusal::TooManyCells:
        Warn(tr("The map of the recording cannot be drawn: its %1 x %2 cells are more than %3.")
                 .arg(map->iRows)
                 .arg(map->iCols)
                 .arg(CRcdMapInfo::kMaxCells));
        break;
    }
    return 0;
}

// Play time texts keyed by tick; ReplaySeq shows them.
int CDbModule::ReadPalyTime(CDBHelper& db)
{
    return ReadTexts(db, Tables::kPlayTimeTable, kMaxPlayTimeRows, m_mapPlayTime);
}

// Counts the rows first, then keys column 0 to the text of column 1, cut to kMaxShortText. A key
// seen again costs no new node, and the later row's text replaces the earlier one.
int CDbModule::ReadTexts(CDBHelper& db, const RcdTable& table, std::int64_t maxRows, std::map<int, std::string>& texts)
{
    if (CountRows(db, table, maxRows) != Count::Within)
        return -1;
    Base::CMemoryHold hold;
    bool beyond = false;
    db.ForEachRow(Recordings::SelectAllSql(table).c_str(), [&texts, &hold, &beyond](sqlite3_stmt* stmt) {
        std::string text = CDBHelper::ColumnText(stmt, 1, kMaxShortText);
        const auto [entry, added] = texts.try_emplace(sqlite3_column_int(stmt, 0));
        const std::int64_t bytes = (added ? Base::TreeNodeBytes<int, std::string>() : 0) + Base::StringBytes(text.size());
        // After the first refusal every later row is skipped, and below the whole map is emptied,
        // so no part of the table is kept.
        if (beyond || !hold.Take(bytes)) {
            beyond = true;
            return;
        }
        entry->second = std::move(text);
    });
    if (beyond) {
        std::map<int, std::string>().swap(texts);
        return LeftOut(table, hold);
    }
    // On success the charge stays with the kept texts; on failure LeftOut releases it.
    hold.Keep();
    return 0;
}

// Fills m_mapRobot as tick, then robot id, then row, from columns 0 to 16. Unlike tasks, paths and
// boxes, rows after the last seq are kept here.
int CDbModule::ReadRobot(CDBHelper& db)
{
    const RcdTable& table = Tables::kRobotTable;
    if (CountRows(db, table, kMaxRobotRows) != Count::Within)
        return -1;
    int dropped = 0;
    Base::CMemoryHold hold;
    bool beyond = false;
    const int rc = db.ForEachRow(Recordings::SelectAllSql(table).c_str(), [&](sqlite3_stmt* stmt) {
        if (beyond)
            return;
        _ROBOT_DATA data;
        data.iRobotId = sqlite3_column_int(stmt, 0);
        if (data.iRobotId <= 0) {
            ++dropped;
            return;
        }
        data.iDeviceStatus = sqlite3_column_int(stmt, 1);
        data.iFlags = sqlite3_column_int(stmt, 2);
        data.iStatus = sqlite3_column_int(stmt, 3);
        data.iOnline = sqlite3_column_int(stmt, 4);
        data.iXpos = sqlite3_column_int(stmt, 5);
        data.iYpos = sqlite3_column_int(stmt, 6);
        data.iDirection = sqlite3_column_int(stmt, 7);
        data.iAuxValue1 = sqlite3_column_int(stmt, 8);
        data.iAuxValue2 = sqlite3_column_int(stmt, 9);
        data.strPodId = CDBHelper::ColumnText(stmt, 10, kMaxShortText);
        data.iPodDirection = sqlite3_column_int(stmt, 11);
        data.iHasCar = sqlite3_column_int(stmt, 12);
        data.iBattery = sqlite3_column_int(stmt, 13);
        data.strIp = CDBHelper::ColumnText(stmt, 14, kMaxShortText);
        const int tick = sqlite3_column_int(stmt, 15);
        data.iAction = sqlite3_column_int(stmt, 16);
        using Tick = std::map<int, _ROBOT_DATA>;
        auto robots = m_mapRobot.find(tick);
        if (robots == m_mapRobot.end()) {
            // A tick costs one outer node the first time it is seen.
            if (!hold.Take(Base::TreeNodeBytes<int, Tick>())) {
                beyond = true;
                return;
            }
            robots = m_mapRobot.emplace(tick, Tick()).first;
        }
        // The first row of a robot in a tick stays.
        if (robots->second.count(data.iRobotId) != 0)
            return;
        // Each row kept costs its node and both of its strings.
        if (!hold.Take(Base::TreeNodeBytes<int, _ROBOT_DATA>() + Base::StringBytes(data.strPodId.size())
                       + Base::StringBytes(data.strIp.size()))) {
            beyond = true;
            return;
        }
        robots->second.emplace(data.iRobotId, std::move(data));
    });
    LogDroppedRows(table.name, dropped);
    if (beyond) {
        // Over budget, the whole table goes, and the load then fails in Load because this returns
        // -1.
        std::map<int, std::map<int, _ROBOT_DATA>>().swap(m_mapRobot);
        return LeftOut(table, hold);
    }
    hold.Keep();
    // A status table that cannot be read to its end is no recording to replay.
    return rc == 0 ? 0 : -1;
}

// Rows after the last seq are skipped without a charge. Add is given the hold and the bytes of the
// task id string, and false means the hold refused.
int CDbModule::ReadTask(CDBHelper& db)
{
    const RcdTable& table = Tables::kTaskTable;
    if (CountRows(db, table, kMaxTaskRows) != Count::Within)
        return -1;
    int dropped = 0;
    Base::CMemoryHold hold;
    bool beyond = false;
    db.ForEachRow(Recordings::SelectAllSql(table).c_str(), [&](sqlite3_stmt* stmt) {
        if (beyond)
            return;
        _ROBOT_TASK task;
        task.strTaskId = CDBHelper::ColumnText(stmt, 0, kMaxShortText);
        task.iRobotId = sqlite3_column_int(stmt, 1);
        task.iActionType = sqlite3_column_int(stmt, 2);
        const int tick = sqlite3_column_int(stmt, 3);
        // The id is checked after all columns are read; a dropped row costs nothing.
        if (task.iRobotId <= 0) {
            ++dropped;
            return;
        }
        const std::int64_t bytes = Base::StringBytes(task.strTaskId.size());
        if (tick <= m_iLastSeq && !m_mapTask.Add(task.iRobotId, tick, std::move(task), hold, bytes))
            beyond = true;
    });
    LogDroppedRows(table.name, dropped);
    if (beyond) {
        m_mapTask.Clear();
        return LeftOut(table, hold);
    }
    hold.Keep();
    return 0;
}

// Shared by the path and block path tables. Each row's text is parsed into at most
// kRecordedPathPoints points, and the count parsed goes into iPointCount.
int CDbModule::ReadPaths(CDBHelper& db, const RcdTable& table, CRowHistory<_ROBOT_PATH>& paths)
{
    if (CountRows(db, table, kMaxPathRows) != Count::Within)
        return -1;
    int dropped = 0;
    Base::CMemoryHold hold;
    bool beyond = false;
    const std::string select = Recordings::SelectAllSql(table);
    db.ForEachRow(select.c_str(), [&](sqlite3_stmt* stmt) {
        if (beyond)
            return;
        _ROBOT_PATH path;
        path.iRobotId = sqlite3_column_int(stmt, 0);
        path.iPointCount = RcdFormat::ParsePathText(CDBHelper::ColumnText(stmt, 1, kMaxLongText), path.aiPointX,
                                                    path.aiPointY, kRecordedPathPoints);
        const int tick = sqlite3_column_int(stmt, 2);
        if (path.iRobotId <= 0) {
            ++dropped;
            return;
        }
        if (tick <= m_iLastSeq && !paths.Add(path.iRobotId, tick, std::move(path), hold))
            beyond = true;
    });
    LogDroppedRows(table.name, dropped);
    if (beyond) {
        paths.Clear();
        return LeftOut(table, hold);
    }
    hold.Keep();
    return 0;
}

int CDbModule::ReadPath(CDBHelper& db)
{
    return ReadPaths(db, Tables::kPathTable, m_mapPath);
}

int CDbModule::ReadBlockPath(CDBHelper& db)
{
    return ReadPaths(db, Tables::kBlockPathTable, m_mapBlockPath);
}

int CDbModule::ReadRobotData(CDBHelper& db)
{
    // Held over the whole read so that GetRobotDataText never sees a table half read.
    KRT_Guard guard(m_mutexRobotData);
    return ReadTexts(db, Tables::kRobotDataTable, kMaxRobotDataRows, m_mapRobotDataText);
}

// Two passes. The first sums what the kept rows' ids will take and charges it at once, so a table
// too large is refused before any id is parsed. The second parses the rows and charges only what
// goes past the first sum.
int CDbModule::ReadBox(CDBHelper& db)
{
    const RcdTable& table = Tables::kBoxTable;
    // Boxes use the same row limit as paths.
    if (CountRows(db, table, kMaxPathRows) != Count::Within)
        return -1;
    const std::string select = Recordings::SelectAllSql(table);
    // The ids of a text take far more than its row: what they take is charged before any is
    // parsed, and a table they would take beyond the budget is left out whole.
    const auto kept = [this](sqlite3_stmt* stmt) {
        // Column 0 is the robot id and column 3 the tick.
        return sqlite3_column_int(stmt, 0) > 0 && sqlite3_column_int(stmt, 3) <= m_iLastSeq;
    };
    std::int64_t idBytes = 0;
    db.ForEachRow(select.c_str(), [&db, &kept, &idBytes](sqlite3_stmt* stmt) {
        if (!db.ShouldStop() && kept(stmt))
            idBytes += BoxIdBytes(CDBHelper::ColumnText(stmt, 2, kMaxLongText));
    });
    Base::CMemoryHold hold;
    // A stop during the first pass leaves the table out with no warning.
    if (db.ShouldStop())
        return -1;
    if (!hold.Take(idBytes))
        return LeftOut(table, hold);
    // Rows a writer added since they were counted are charged as they come.
    std::int64_t unpaid = -idBytes;
    bool beyond = false;
    int dropped = 0;
    // Rows whose count is not the number of ids they list, and the first of them.
    int miscounted = 0;
    long long firstDeclared = 0;
    int firstListed = 0;
    db.ForEachRow(select.c_str(), [&](sqlite3_stmt* stmt) {
        if (beyond || db.ShouldStop())
            return;
        const int robotId = sqlite3_column_int(stmt, 0);
        if (robotId <= 0) {
            ++dropped;
            return;
        }
        // Rows after the last tick hold nowhere.
        if (!kept(stmt))
            return;
        _BOX_DATA box;
        const long long declared = sqlite3_column_int64(stmt, 1);
        const std::string text = CDBHelper::ColumnText(stmt, 2, kMaxLongText);
        const int tick = sqlite3_column_int(stmt, 3);
        unpaid += BoxIdBytes(text);
        if (unpaid > 0) {
            if (!hold.Take(unpaid)) {
                beyond = true;
                return;
            }
            unpaid = 0;
        }
        box.mapBoxId = RcdFormat::ParseBoxText(text);
        // A count is no bound of its own: a row holds the ids it lists, and no more.
        const int listed = static_cast<int>(box.mapBoxId.size());
        // Declared 5 with 3 listed gives 3; declared -2 gives 0; declared 2 with 3 listed gives 2,
        // while mapBoxId still holds all 3.
        box.iCount = static_cast<int>(std::clamp<long long>(declared, 0, listed));
        // The post-increment keeps only the first mismatch's numbers for the log line.
        if (declared != listed && miscounted++ == 0) {
            firstDeclared = declared;
            firstListed = listed;
        }
        if (!m_mapBox.Add(robotId, tick, std::move(box), hold))
            beyond = true;
    });
    if (miscounted > 0)
        READER_LOG_WARN("CDBHelper::Sqlite3PrepareSelectBox",
                        "Get Box Info abnormal, %lld, %d: %d rows of %s count other than the box ids they list; each "
                        "holds the ids it lists",
                        firstDeclared, firstListed, miscounted, table.name);
    if (beyond) {
        m_mapBox.Clear();
        return LeftOut(table, hold);
    }
    hold.Keep();
    // Dropped rows are logged only for a table that is kept.
    LogDroppedRows(table.name, dropped);
    return 0;
}

// Reads one row's column 0 whole as a single text, then walks its items twice: once to count what
// the kind keeps, and once to build the elements. Only a list read to its end without refusal
// reaches the map; a stop leaves it out silently.
int CDbModule::ReadElements(CDBHelper& db, const RcdTable& table, int kind)
{
    if (!db.IsStoredTable(table.name))
        return -1;
    std::string text;
    Base::CMemoryHold textHold;
    const std::string select = Recordings::SelectAllSql(table) + " limit 1";
    const int read = db.ReadWhole(select.c_str(), table.Column(0), text, textHold);
    const auto tooLarge = [this, &table] {
        Warn(tr("The list %1 is left out: it would take more memory than a recording may (%2 MB).")
                 .arg(QString::fromLatin1(table.name))
                 .arg(MiB(m_loadBudget)));
        return -1;
    };
    // -2 from ReadWhole means the text itself would pass the budget; any other non-zero result
    // fails with no warning.
    if (read == -2)
        return tooLarge();
    if (read != 0)
        return -1;
    // One entry per cell the map stores at most: a longer list is no list of this map.
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    const std::size_t cap = map->ElementCap();
    std::vector<_ELEMENT_DATA> elements;
    Base::CMemoryHold hold;
    enum class End { Whole, Beyond, OverBudget, Stopped } end = End::Whole;
    // The list takes its room once, for the items it may keep, counted first.
    std::size_t listed = 0;
    RcdFormat::ForEachItem(text, [&](const std::string_view*, int count) {
        // Short-circuit: only items the kind keeps are counted, shelves all of them and the others
        // those with 3 parts or more. The stop is checked every 4096 counted items.
        if ((kind == KindShelf || count >= 3) && ++listed % 4096 == 0 && db.ShouldStop())
            end = End::Stopped;
        // Returning false ends the walk, so the count stops at cap + 1 once the cap is passed.
        return end == End::Whole && listed <= cap;
    });
    if (end == End::Whole && listed > cap)
        end = End::Beyond;
    // The vector takes its room in one charge for the counted items.
    if (end == End::Whole && !hold.Take(Base::HeapBytes(listed * sizeof(_ELEMENT_DATA))))
        end = End::OverBudget;
    if (end == End::Whole)
        elements.reserve(listed);
    std::size_t items = 0;
    bool cut = false;
    RcdFormat::ForEachItem(text, [&](const std::string_view* parts, int count) {
        if (end != End::Whole)
            return false;
        if (++items % 4096 == 0 && db.ShouldStop()) {
            end = End::Stopped;
            return false;
        }
        // A part the item lacks, or one past kItemParts, reads as empty.
        const auto part = [parts, count](int index) {
            return index < count && index < RcdFormat::kItemParts ? parts[index] : std::string_view();
        };
        const auto textOf = [&part, &cut](int index) {
            const std::string_view whole = part(index);
            // Each text is cut to at most kMaxElementText bytes, and any cut raises one warning
            // for the whole list.
            const std::string_view kept = CutUtf8(whole, kMaxElementText);
            cut = cut || kept.size() < whole.size();
            return std::string(kept);
        };
        _ELEMENT_DATA element;
        if (kind == KindShelf) {
            element.strName = textOf(0);
            element.iX = LeadingNumber(part(1));
            element.iY = LeadingNumber(part(2));
            element.strCarNum = textOf(3);
            element.strAlias = textOf(4);
        } else {
            // Skipped here as in the counting pass, so the elements never outnumber the reserved
            // count.
            if (count < 3)
                return true;
            if (kind != KindCharging && kind != KindHole)
                element.strName = textOf(0);
            element.iX = LeadingNumber(part(1));
            element.iY = LeadingNumber(part(2));
        }
        if (!hold.Take(Base::StringBytes(element.strName.size()) + Base::StringBytes(element.strCarNum.size())
                       + Base::StringBytes(element.strAlias.size()))) {
            end = End::OverBudget;
            return false;
        }
        elements.push_back(std::move(element));
        return true;
    });
    if (end != End::Whole) {
        // A list left out keeps nothing.
        hold.Release();
        if (end == End::Beyond)
            Warn(tr("The list %1 is left out: it holds more than %2 entries, more than its map has cells.")
                     .arg(QString::fromLatin1(table.name))
                     .arg(cap));
        else if (end == End::OverBudget)
            return tooLarge();
        return -1;
    }
    hold.Keep();
    if (cut)
        Warn(tr("The list %1 keeps only the first %2 bytes of each of its texts.")
                 .arg(QString::fromLatin1(table.name))
                 .arg(kMaxElementText));
    // Only a whole list replaces what the map held for that kind.
    switch (kind) {
    case KindMapPoint: map->SetMapPoints(std::move(elements)); break;
    case KindShelf: map->SetShelves(std::move(elements)); break;
    case KindLift: map->SetLifts(std::move(elements)); break;
    case KindCharging: map->SetChargings(std::move(elements)); break;
    case KindHole: map->SetHoles(std::move(elements)); break;
    case KindSpace: map->SetSpaces(std::move(elements)); break;
    default: break;
    }
    return 0;
}

int CDbModule::ReadMapPoint(CDBHelper& db)
{
    return ReadElements(db, Tables::kMapPointTable, KindMapPoint);
}

int CDbModule::ReadShelf(CDBHelper& db)
{
    return ReadElements(db, Tables::kShelfTable, KindShelf);
}

int CDbModule::ReadLift(CDBHelper& db)
{
    return ReadElements(db, Tables::kLiftTable, KindLift);
}

int CDbModule::ReadCharging(CDBHelper& db)
{
    return ReadElements(db, Tables::kChargingTable, KindCharging);
}

int CDbModule::ReadHole(CDBHelper& db)
{
    return ReadElements(db, Tables::kHoleTable, KindHole);
}

int CDbModule::ReadSpace(CDBHelper& db)
{
    return ReadElements(db, Tables::kSpaceTable, KindSpace);
}

// Reads one text of the type list and hands it to the map whole.
int CDbModule::ReadDisplayBizEleTyp(CDBHelper& db)
{
    const RcdTable& table = Tables::kDisplayBizEleTypTable;
    if (!db.IsStoredTable(table.name))
        return -1;
    std::string text;
    Base::CMemoryHold hold;
    const std::string select = Recordings::SelectAllSql(table) + " limit 1";
    const int read = db.ReadWhole(select.c_str(), table.Column(0), text, hold);
    // The map library reads the list where it shows it: only a list of a list's size goes.
    if (read == -2 || text.size() > kMaxTypeListBytes) {
        Warn(tr("The list %1 is left out: it is longer than %2 MB.")
                 .arg(QString::fromLatin1(table.name))
                 .arg(MiB(kMaxTypeListBytes)));
        CRcdMapInfo::Instance()->SetDisplayBizEleTyp(std::string());
        return -1;
    }
    if (read != 0)
        return -1;
    hold.Keep();
    CRcdMapInfo::Instance()->SetDisplayBizEleTyp(std::move(text));
    return 0;
}

// Sets playTime to at most the first 23 characters of the tick's time text and leaves it unchanged
// if the tick has none. A tick with no robot rows plays nothing else either.
void CDbModule::ReplaySeq(int seq, std::string& playTime)
{
    const auto time = m_mapPlayTime.find(seq);
    if (time != m_mapPlayTime.end())
        playTime = time->second.substr(0, 23);
    if (m_mapRobot.empty())
        return;
    const auto robots = m_mapRobot.find(seq);
    if (robots == m_mapRobot.end())
        return;
    CRobotDataSetter& setter = CRobotDataSetter::Instance();
    for (const auto& entry : robots->second)
        setter.SetRobotData(entry.second);
    // Rows after the last tick were never loaded; past it nothing holds.
    if (seq > m_iLastSeq)
        return;
    m_mapTask.ForTick(seq, [&setter](int, const _ROBOT_TASK& task) { setter.SetRobotTask(task); });
    {
        // The tick's boxes become the current ones: a robot whose row changed gets a new mark,
        // one the tick has none for leaves the table; a tick without boxes changes nothing.
        KRT_Guard guard(m_mutexBox);
        // Stamps this call. next walks m_mapCurBox beside the tick's robots so that each is found
        // or inserted at a hint.
        const std::uint64_t replay = ++m_boxReplays;
        auto next = m_mapCurBox.begin();
        const int found = m_mapBox.ForTick(seq, [this, replay, &next](int robotId, const _BOX_DATA& box) {
            while (next != m_mapCurBox.end() && next->first < robotId)
                ++next;
            if (next == m_mapCurBox.end() || next->first != robotId)
                next = m_mapCurBox.emplace_hint(next, robotId, CurrentBox());
            CurrentBox& current = next->second;
            // The mark rises only when a robot's box row is a different object than before, so a
            // reader comparing marks can tell that a box changed.
            if (current.row != &box) {
                current.row = &box;
                current.mark = ++m_boxMarks;
            }
            current.tick = replay;
            ++next;
        });
        // E.g. current boxes for robots 1, 2 and 3 and a tick with boxes for 2 and 4: 2 is stamped
        // again, 4 is added, and 1 and 3 are erased, leaving 2 and 4.
        if (found > 0) {
            for (auto it = m_mapCurBox.begin(); it != m_mapCurBox.end();)
                it = it->second.tick == replay ? std::next(it) : m_mapCurBox.erase(it);
        }
    }
    m_mapPath.ForTick(seq, [&setter](int, const _ROBOT_PATH& path) { setter.SetRobotPath(path); });
    m_mapBlockPath.ForTick(seq, [&setter](int, const _ROBOT_PATH& path) { setter.SetRobotBlockPath(path); });
}

bool CDbModule::GetBoxData(int robotId, _BOX_DATA& out)
{
    KRT_Guard guard(m_mutexBox);
    const auto found = m_mapCurBox.find(robotId);
    if (found == m_mapCurBox.end())
        return false;
    // The current entry points into m_mapBox, and the row is copied out while the mutex is held.
    out = *found->second.row;
    return true;
}

void CDbModule::ClearRcdData()
{
    {
        // The current boxes point into m_mapBox, so they go before it is cleared.
        KRT_Guard guard(m_mutexBox);
        std::map<int, CurrentBox>().swap(m_mapCurBox);
    }
    std::map<int, std::string>().swap(m_mapPlayTime);
    std::map<int, std::map<int, _ROBOT_DATA>>().swap(m_mapRobot);
    m_mapTask.Clear();
    m_mapBox.Clear();
    {
        KRT_Guard guard(m_mutexRobotData);
        std::map<int, std::string>().swap(m_mapRobotDataText);
    }
    m_mapPath.Clear();
    m_mapBlockPath.Clear();
}

// Load closes the database itself before it returns, on success and on failure.
int CDbModule::CloseRcdFile()
{
    return 0;
}

// Robots summed over all ticks: 2 ticks of 3 robots give 6.
std::size_t CDbModule::RobotRowCount() const
{
    std::size_t count = 0;
    for (const auto& tick : m_mapRobot)
        count += tick.second.size();
    return count;
}

} // namespace Tovrel
