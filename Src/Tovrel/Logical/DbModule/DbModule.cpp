#include "Tovrel/Logical/DbModule/DbModule.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/Public/robot/robot_hash.h"

#include "base/CodePage.h"
#include "base/Log.h"
#include "Recordings/RcdFormat.h"
#include "Recordings/RcdTables.h"
#include "Recordings/sqlite3_db_helper.h"

#include <QFile>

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

const char kLogger[] = "Tovrel";

#define READER_LOG_ERROR(function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().Error(kLogger, __FILE__, function, __LINE__, __VA_ARGS__)

int Atoi(const std::string& text)
{
    return KRT_Atoi32(text.c_str());
}

enum ElementKind
{
    KindMapPoint,
    KindShelf,
    KindLift,
    KindCharging,
    KindHole,
    KindSpace,
};

// What a row of a table held in memory costs the budget: the record and its place in a map.
template <typename Record>
constexpr std::int64_t kRowBytes = static_cast<std::int64_t>(sizeof(Record)) + 64;
// A row of the tables held as a text by tick or robot.
using TextRow = std::pair<const int, std::string>;

// What the heap holds for a request of `bytes`: glibc adds a size word and rounds up to two
// words, four at least.
constexpr std::int64_t HeapBytes(std::size_t bytes)
{
    constexpr std::size_t word = sizeof(std::size_t);
    return static_cast<std::int64_t>(std::max(4 * word, (bytes + word + 2 * word - 1) & ~(2 * word - 1)));
}

// What the box ids of a text take once parsed, counted from the text: an entry of the id map
// each (its value beside the tree's colour and three links), and the id's own text where it
// is too long to be kept inside the string. Pieces as the parse takes them: split at ",",
// none after a closing ",".
std::int64_t BoxIdBytes(std::string_view text)
{
    using Ids = decltype(_BOX_DATA::mapBoxId);
    constexpr std::size_t kEntry = sizeof(Ids::value_type) + 4 * sizeof(void*);
    static const std::size_t inPlace = std::string().capacity();
    std::int64_t bytes = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t comma = text.find(',', start);
        const std::size_t length = (comma == std::string_view::npos ? text.size() : comma) - start;
        bytes += HeapBytes(kEntry) + (length > inPlace ? HeapBytes(length + 1) : 0);
        if (comma == std::string_view::npos || comma + 1 == text.size())
            break;
        start = comma + 1;
    }
    return bytes;
}

// UTF-8 text in the local code page, converted a piece at a time (pieces end between
// characters): the conversion takes little beside the two texts, and `stop` is asked between
// pieces. False when it stopped.
bool ToLocalCodePage(const std::string& utf8, std::string& local, const std::function<bool()>& stop)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    local.clear();
    local.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (stop())
            return false;
        std::size_t end = std::min(at + kPiece, utf8.size());
        for (int back = 0; back < 3 && end < utf8.size() && end > at + 1
             && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80;
             ++back)
            --end;
        local += Base::u82mb(utf8.substr(at, end - at));
        at = end;
    }
    return true;
}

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

CDbModule::~CDbModule()
{
    CloseRcdFile();
    ClearRcdData();
}

int CDbModule::OpenRcdFile(const char* path, int* interval, int* lastSeq, const std::atomic<bool>* cancel)
{
    m_strError = tr("");
    m_strWarning.clear();
    m_budgetLeft = m_loadBudget;
    if (!path)
        return -1;
    CDBHelper db(kLogger);
    db.SetDeadline(CDBHelper::Clock::now() + m_loadDeadline);
    db.SetCancel(cancel);
    const auto fail = [this, &db](const QString& text) {
        if (db.Cancelled())
            m_strError = CancelledText();
        else if (db.TimedOut())
            m_strError = tr("Reading the recording took too long; it may be damaged.");
        else if (db.WriterHolds())
            m_strError = tr("Another program is writing the recording. Open it once the writing has ended.");
        else
            m_strError = text;
        db.Close();
        return -1;
    };
    if (db.OpenForReading(path) != 0)
        return fail(OpenFailureText(db));
    // The parsing after the reading stops with it.
    struct Loading
    {
        CDbModule& reader;
        ~Loading() { reader.m_pLoading = nullptr; }
    } loading{*this};
    m_pLoading = &db;
    const auto stopped = [&db] { return db.Cancelled() || db.TimedOut() || db.WriterHolds(); };
    std::string value;
    db.FreeTable();
    const std::string configValue = Recordings::ConfigValueSql();
    const char* valueColumn = Tables::kConfigTable.Column(1);
    if (!db.IsStoredTable(Tables::kConfigTable.name) || db.Query(configValue.c_str(), {Recordings::kIntervalName}) != 0
        || db.GetValue(valueColumn, value) != 0)
        return fail(tr("Reading interval fail."));
    if (interval)
        *interval = Atoi(value);
    db.FreeTable();
    if (db.Query(configValue.c_str(), {Recordings::kSeqName}) != 0 || db.GetValue(valueColumn, value) != 0)
        return fail(tr("Reading seq fail."));
    m_iLastSeq = Atoi(value);
    if (lastSeq)
        *lastSeq = m_iLastSeq;
    db.FreeTable();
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
    if (stopped())
        return fail(QString());
    db.Close();
    return 0;
}

QString CDbModule::OpenFailureText(const CDBHelper& db) const
{
    using Failure = CDBHelper::ReadFailure;
    const Failure& failure = db.OpenFailure();
    const QString folder = QFile::decodeName(failure.folder.c_str());
    switch (failure.kind) {
    case Failure::CopyFolder:
    case Failure::CopyWrite:
        if (failure.error == ENOSPC || failure.error == EDQUOT || failure.error == EFBIG)
            return tr("Not enough room in the temporary folder %1: the recording needs a copy of %2 MB.")
                .arg(folder)
                .arg(MiB(failure.bytes));
        return tr("A copy of the recording cannot be made in the temporary folder %1: %2.")
            .arg(folder, QString::fromLocal8Bit(std::strerror(failure.error)));
    case Failure::CopyRead:
        return tr("The copy of the recording in the temporary folder %1 cannot be read.")
            .arg(folder);
    case Failure::Writer:    // these two the load says itself
    case Failure::Stopped:
    case Failure::Open:
    case Failure::None:
        break;
    }
    return OpenFailedText();
}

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
    READER_LOG_ERROR("Tovrel::CDbModule::OpenRcdFile", "%s", text.toUtf8().constData());
    if (!m_strWarning.isEmpty())
        m_strWarning += QLatin1Char('\n');
    m_strWarning += text;
}

bool CDbModule::Charge(std::int64_t bytes)
{
    if (bytes > m_budgetLeft)
        return false;
    m_budgetLeft -= bytes;
    return true;
}

void CDbModule::WarnTooLarge(const RcdTable& table)
{
    Warn(tr("The table %1 is left out: it would take more memory than a recording may (%2 MB).")
             .arg(QString::fromLatin1(table.name))
             .arg(MiB(m_loadBudget)));
}

CDbModule::Count CDbModule::CountRows(CDBHelper& db, const RcdTable& table, std::int64_t limit,
                                      std::int64_t rowBytes, std::int64_t* charged)
{
    if (!db.IsStoredTable(table.name))
        return Count::None;
    std::string value;
    const bool ok = db.Query(Recordings::CountSql(table).c_str()) == 0 && db.GetValue("count(*)", value) == 0;
    db.FreeTable();
    if (!ok)
        return Count::None;
    const long long count = std::strtoll(value.c_str(), nullptr, 10);
    if (count <= 0)
        return Count::None;
    if (count <= limit) {
        if (Charge(count * rowBytes)) {
            if (charged)
                *charged = count * rowBytes;
            return Count::Within;
        }
        WarnTooLarge(table);
        return Count::Beyond;
    }
    Warn(tr("The table %1 is left out: it holds more than %2 rows.")
             .arg(QString::fromLatin1(table.name))
             .arg(limit));
    return Count::Beyond;
}

int CDbModule::ReadMapConfig(CDBHelper& db)
{
    const RcdTable& table = Tables::kMapConfigTable;
    if (!db.IsStoredTable(table.name))
        return -1;
    // In the order of the table's columns; older recordings have no server address.
    std::string mapCode, serverIp, groundType, sysType, unitHeight, unitWidth, typeCode, orgType, leftX, leftY,
        mapName, content;
    std::string* const values[] = {&mapCode, &serverIp, &groundType, &sysType, &unitHeight, &unitWidth,
                                   &typeCode, &orgType, &leftX, &leftY, &mapName, &content};
    static_assert(std::size(values) == std::size(Recordings::Columns::kMapConfig));
    // The content is read a piece at a time and judged before it is converted or parsed;
    // the other columns come with the row's place.
    const MapRow row = ReadMapRowApart(db);
    if (row.read == PieceRead::Failed)
        return -1;
    if (row.read == PieceRead::Whole && db.Query(Recordings::SelectAllSql(table).c_str()) != 0) {
        db.FreeTable();
        return -1;
    }
    bool ok = true;
    for (std::size_t column = 0; column < table.columnCount; ++column) {
        if (values[column] == &content && row.read == PieceRead::Apart)
            continue;
        if (db.GetValue(table.Column(column), *values[column]) != 0 && values[column] != &serverIp)
            ok = false;
    }
    db.FreeTable();
    if (!ok)
        return -1;
    if (row.read == PieceRead::Apart && ReadContent(db, row, content) != 0)
        return -1;
    // A tree takes many times its text: the content is never read into one beyond the budget.
    const std::int64_t contentBytes = static_cast<std::int64_t>(content.size());
    const std::int64_t reading = CRcdMapInfo::ReadingBytes(content, [&db] { return db.ShouldStop(); });
    if (reading < 0)
        return -1;
    const bool tooLarge = contentBytes + reading > m_budgetLeft;
    std::string local;
    if (!tooLarge && !ToLocalCodePage(content, local, [&db] { return db.ShouldStop(); }))
        return -1;
    std::string().swap(content);
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    map->SetMapConfig(mapCode, serverIp, groundType, Atoi(unitWidth), Atoi(unitHeight), Atoi(typeCode),
                      Atoi(orgType), Atoi(sysType), Atoi(leftX), Atoi(leftY), Base::u82mb(mapName),
                      std::move(local));
    // The recording still plays on a map that cannot be drawn; the operator learns why. A
    // map record without content is how maps without one are recorded: nothing to say.
    if (tooLarge)
        map->DropContent(CRcdMapInfo::ContentRefusal::TooLarge);
    else
        map->ParseMapContent([this] { return m_pLoading && m_pLoading->ShouldStop(); });
    // What the map holds in memory: its content, its grids and the cells listed from them.
    const std::int64_t mapBytes = static_cast<std::int64_t>(map->strContent.size())
        + std::int64_t(2) * static_cast<std::int64_t>(sizeof(std::int32_t)) * std::max(map->iCellCount, 0)
        + kRowBytes<_ELEMENT_DATA> * static_cast<std::int64_t>(map->ParsedEntries());
    if (!Charge(mapBytes)) {
        map->DropContent(CRcdMapInfo::ContentRefusal::Dropped);
        Warn(tr("The map cannot be drawn: it would take more memory than a recording may (%1 MB).")
                 .arg(MiB(m_loadBudget)));
    }
    switch (contentBytes == 0 ? CRcdMapInfo::ContentRefusal::None : map->GetContentRefusal()) {
    case CRcdMapInfo::ContentRefusal::None:
    case CRcdMapInfo::ContentRefusal::Stopped:   // the load ends with its own message
    case CRcdMapInfo::ContentRefusal::Dropped:   // said above
        break;
    case CRcdMapInfo::ContentRefusal::TooLarge:
        Warn(tr("The map of the recording cannot be drawn: reading its content of %1 MB would take more memory "
                "than a recording may (%2 MB).")
                 .arg(MiB(contentBytes))
                 .arg(MiB(m_loadBudget)));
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

CDbModule::MapRow CDbModule::ReadMapRowApart(CDBHelper& db)
{
    const RcdTable& table = Tables::kMapConfigTable;
    MapRow row;
    std::vector<std::string> columns;
    db.ForEachRow("select name from pragma_table_info('mapconfig')", [&row, &columns](sqlite3_stmt* stmt) {
        row.handle = sqlite3_db_handle(stmt);
        columns.push_back(CDBHelper::ColumnText(stmt, 0, kMaxShortText));
    });
    bool utf8 = false;
    db.ForEachRow("pragma encoding", [&utf8](sqlite3_stmt* stmt) {
        utf8 = CDBHelper::ColumnText(stmt, 0, kMaxShortText) == "UTF-8";
    });
    const auto has = [&columns](const char* name) {
        return std::find(columns.begin(), columns.end(), name) != columns.end();
    };
    // A column of that name would stand for the row's place (names match without case).
    const bool placeShadowed = std::any_of(columns.begin(), columns.end(), [](const std::string& name) {
        return QString::fromStdString(name).compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0;
    });
    const char* const contentColumn = table.Column(table.columnCount - 1);
    // Pieces come in the file's own encoding, and by the row's place in the table.
    if (!row.handle || !utf8 || !has(contentColumn) || placeShadowed)
        return row;
    std::string select = "select ";
    for (std::size_t column = 0; column + 1 < table.columnCount; ++column)
        if (has(table.Column(column)))
            select += std::string("\"") + table.Column(column) + "\", ";
    select += std::string("_rowid_ as \"rcd row\" from ") + table.name;
    std::string place;
    if (db.Query(select.c_str()) != 0 || db.GetValue("rcd row", place) != 0) {
        db.FreeTable();
        row.read = PieceRead::Failed;
        return row;
    }
    row.rowid = std::strtoll(place.c_str(), nullptr, 10);
    row.read = PieceRead::Apart;
    return row;
}

int CDbModule::ReadContent(CDBHelper& db, const MapRow& row, std::string& content)
{
    const RcdTable& table = Tables::kMapConfigTable;
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(row.handle, "main", table.name, table.Column(table.columnCount - 1), row.rowid, 0, &blob)
        != SQLITE_OK) {
        // No text (an empty or missing value, a number): read whole, as small as it is.
        sqlite3_blob_close(blob);
        const bool read = db.Query(Recordings::SelectAllSql(table).c_str()) == 0
            && db.GetValue(table.Column(table.columnCount - 1), content) == 0;
        db.FreeTable();
        return read ? 0 : -1;
    }
    constexpr int kPiece = 1 << 20;
    const int size = sqlite3_blob_bytes(blob);
    int result = size <= CDBHelper::kMaxValueBytes ? 0 : -1;
    // Its memory is touched a piece at a time too.
    if (result == 0)
        content.reserve(static_cast<std::size_t>(size));
    std::vector<char> piece(static_cast<std::size_t>(std::min(kPiece, std::max(size, 0))));
    for (int at = 0; result == 0 && at < size; at += kPiece) {
        const int bytes = std::min(kPiece, size - at);
        if (db.ShouldStop() || sqlite3_blob_read(blob, piece.data(), bytes, at) != SQLITE_OK)
            result = -1;
        else
            content.append(piece.data(), static_cast<std::size_t>(bytes));
    }
    sqlite3_blob_close(blob);
    return result;
}

int CDbModule::ReadPalyTime(CDBHelper& db)
{
    if (CountRows(db, Tables::kPlayTimeTable, kMaxPlayTimeRows, kRowBytes<TextRow>) != Count::Within)
        return -1;
    db.ForEachRow(Recordings::SelectAllSql(Tables::kPlayTimeTable).c_str(), [this](sqlite3_stmt* stmt) {
        m_mapPlayTime[sqlite3_column_int(stmt, 0)] = CDBHelper::ColumnText(stmt, 1, kMaxShortText);
    });
    return 0;
}

int CDbModule::ReadRobot(CDBHelper& db)
{
    if (CountRows(db, Tables::kRobotTable, kMaxRobotRows, kRowBytes<_ROBOT_DATA>) != Count::Within)
        return -1;
    int dropped = 0;
    const int rc = db.ForEachRow(Recordings::SelectAllSql(Tables::kRobotTable).c_str(), [this, &dropped](sqlite3_stmt* stmt) {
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
        // The first row of a robot in a tick stays.
        m_mapRobot[tick].emplace(data.iRobotId, std::move(data));
    });
    LogDroppedRows(Tables::kRobotTable.name, dropped);
    // A status table that cannot be read to its end is no recording to replay.
    return rc == 0 ? 0 : -1;
}

int CDbModule::ReadTask(CDBHelper& db)
{
    if (CountRows(db, Tables::kTaskTable, kMaxTaskRows, kRowBytes<_ROBOT_TASK>) != Count::Within)
        return -1;
    int dropped = 0;
    db.ForEachRow(Recordings::SelectAllSql(Tables::kTaskTable).c_str(), [this, &dropped](sqlite3_stmt* stmt) {
        _ROBOT_TASK task;
        task.strTaskId = CDBHelper::ColumnText(stmt, 0, kMaxShortText);
        task.iRobotId = sqlite3_column_int(stmt, 1);
        task.iActionType = sqlite3_column_int(stmt, 2);
        const int tick = sqlite3_column_int(stmt, 3);
        if (task.iRobotId <= 0) {
            ++dropped;
            return;
        }
        if (tick <= m_iLastSeq)
            m_mapTask.Add(task.iRobotId, tick, std::move(task));
    });
    LogDroppedRows(Tables::kTaskTable.name, dropped);
    return 0;
}

int CDbModule::ReadPaths(CDBHelper& db, const RcdTable& table, CRowHistory<_ROBOT_PATH>& paths)
{
    if (CountRows(db, table, kMaxPathRows, kRowBytes<_ROBOT_PATH>) != Count::Within)
        return -1;
    int dropped = 0;
    const std::string select = Recordings::SelectAllSql(table);
    db.ForEachRow(select.c_str(), [this, &paths, &dropped](sqlite3_stmt* stmt) {
        _ROBOT_PATH path;
        path.iRobotId = sqlite3_column_int(stmt, 0);
        path.iPointCount = RcdFormat::ParsePathText(CDBHelper::ColumnText(stmt, 1, kMaxLongText), path.aiPointX,
                                                    path.aiPointY, kRecordedPathPoints);
        const int tick = sqlite3_column_int(stmt, 2);
        if (path.iRobotId <= 0) {
            ++dropped;
            return;
        }
        if (tick <= m_iLastSeq)
            paths.Add(path.iRobotId, tick, std::move(path));
    });
    LogDroppedRows(table.name, dropped);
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
    if (CountRows(db, Tables::kRobotDataTable, kMaxRobotDataRows, kRowBytes<TextRow>) != Count::Within)
        return -1;
    KRT_Guard guard(m_mutexRobotData);
    db.ForEachRow(Recordings::SelectAllSql(Tables::kRobotDataTable).c_str(), [this](sqlite3_stmt* stmt) {
        m_mapRobotDataText[sqlite3_column_int(stmt, 0)] = CDBHelper::ColumnText(stmt, 1, kMaxShortText);
    });
    return 0;
}

int CDbModule::ReadBox(CDBHelper& db)
{
    const RcdTable& table = Tables::kBoxTable;
    std::int64_t charged = 0;
    if (CountRows(db, table, kMaxPathRows, kRowBytes<_BOX_DATA>, &charged) != Count::Within)
        return -1;
    const std::string select = Recordings::SelectAllSql(table);
    // The ids of a text take far more than its row: what they take is charged before any is
    // parsed, and a table they would take beyond the budget is left out whole.
    const auto kept = [this](sqlite3_stmt* stmt) {
        return sqlite3_column_int(stmt, 0) > 0 && sqlite3_column_int(stmt, 3) <= m_iLastSeq;
    };
    std::int64_t idBytes = 0;
    db.ForEachRow(select.c_str(), [&db, &kept, &idBytes](sqlite3_stmt* stmt) {
        if (!db.ShouldStop() && kept(stmt))
            idBytes += BoxIdBytes(CDBHelper::ColumnText(stmt, 2, kMaxLongText));
    });
    const auto leaveOut = [this, &table, &charged] {
        m_mapBox.Clear();
        m_budgetLeft += charged;
        WarnTooLarge(table);
        return -1;
    };
    if (db.ShouldStop())
        return -1;
    if (!Charge(idBytes))
        return leaveOut();
    charged += idBytes;
    // Rows a writer added since they were counted are charged as they come.
    std::int64_t unpaid = -idBytes;
    bool beyond = false;
    int dropped = 0;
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
        box.iCount = sqlite3_column_int(stmt, 1);
        const std::string text = CDBHelper::ColumnText(stmt, 2, kMaxLongText);
        const int tick = sqlite3_column_int(stmt, 3);
        unpaid += BoxIdBytes(text);
        if (unpaid > 0) {
            if (!Charge(unpaid)) {
                beyond = true;
                return;
            }
            charged += unpaid;
            unpaid = 0;
        }
        box.mapBoxId = RcdFormat::ParseBoxText(text);
        if (static_cast<int>(box.mapBoxId.size()) != box.iCount)
            READER_LOG_ERROR("CDBHelper::Sqlite3PrepareSelectBox", "Get Box Info abnormal, %d, %d", box.iCount,
                             static_cast<int>(box.mapBoxId.size()));
        m_mapBox.Add(robotId, tick, std::move(box));
    });
    if (beyond)
        return leaveOut();
    LogDroppedRows(table.name, dropped);
    return 0;
}

int CDbModule::ReadElements(CDBHelper& db, const RcdTable& table, int kind)
{
    std::string text;
    const bool ok = db.IsStoredTable(table.name) && db.Query(Recordings::SelectAllSql(table).c_str()) == 0
        && db.GetValue(table.Column(0), text) == 0;
    db.FreeTable();
    if (!ok)
        return -1;
    // One entry per cell the map stores at most: a longer list is no list of this map.
    CRcdMapInfo* map = CRcdMapInfo::Instance();
    const std::size_t cap = map->ElementCap();
    std::vector<_ELEMENT_DATA> elements;
    enum class End { Whole, Beyond, OverBudget, Stopped } end = End::Whole;
    std::int64_t charged = 0;
    std::size_t items = 0;
    RcdFormat::ForEachItem(text, [&](const std::string_view* parts, int count) {
        if (++items % 4096 == 0 && db.ShouldStop()) {
            end = End::Stopped;
            return false;
        }
        const auto part = [parts, count](int index) {
            return index < count && index < RcdFormat::kItemParts ? std::string(parts[index]) : std::string();
        };
        _ELEMENT_DATA element;
        if (kind == KindShelf) {
            element.strName = part(0);
            element.iX = Atoi(part(1));
            element.iY = Atoi(part(2));
            element.strCarNum = part(3);
            element.strAlias = part(4);
        } else {
            if (count < 3)
                return true;
            if (kind != KindCharging && kind != KindHole)
                element.strName = part(0);
            element.iX = Atoi(part(1));
            element.iY = Atoi(part(2));
        }
        if (elements.size() == cap) {
            end = End::Beyond;
            return false;
        }
        const std::int64_t bytes = kRowBytes<_ELEMENT_DATA>
            + static_cast<std::int64_t>(element.strName.size() + element.strCarNum.size() + element.strAlias.size());
        if (!Charge(bytes)) {
            end = End::OverBudget;
            return false;
        }
        charged += bytes;
        elements.push_back(std::move(element));
        return true;
    });
    if (end != End::Whole) {
        // A list left out keeps nothing.
        m_budgetLeft += charged;
        if (end == End::Beyond)
            Warn(tr("The list %1 is left out: it holds more than %2 entries, more than its map has cells.")
                     .arg(QString::fromLatin1(table.name))
                     .arg(cap));
        else if (end == End::OverBudget)
            Warn(tr("The list %1 is left out: it would take more memory than a recording may (%2 MB).")
                     .arg(QString::fromLatin1(table.name))
                     .arg(MiB(m_loadBudget)));
        return -1;
    }
    switch (kind) {
    case KindMapPoint: map->SetMapPoints(elements); break;
    case KindShelf: map->SetShelves(elements); break;
    case KindLift: map->SetLifts(elements); break;
    case KindCharging: map->SetChargings(elements); break;
    case KindHole: map->SetHoles(elements); break;
    case KindSpace: map->SetSpaces(elements); break;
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

int CDbModule::ReadDisplayBizEleTyp(CDBHelper& db)
{
    std::string text;
    const RcdTable& table = Tables::kDisplayBizEleTypTable;
    const bool ok = db.IsStoredTable(table.name) && db.Query(Recordings::SelectAllSql(table).c_str()) == 0
        && db.GetValue(table.Column(0), text) == 0;
    db.FreeTable();
    if (!ok)
        return -1;
    CRcdMapInfo::Instance()->SetDisplayBizEleTyp(text);
    return 0;
}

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
    std::map<int, _BOX_DATA> boxes;
    if (m_mapBox.ForTick(seq, [&boxes](int robotId, const _BOX_DATA& box) { boxes.emplace(robotId, box); }) > 0) {
        KRT_Guard guard(m_mutexBox);
        m_mapCurBox.swap(boxes);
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
    out = found->second;
    return true;
}

void CDbModule::ClearRcdData()
{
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

int CDbModule::CloseRcdFile()
{
    return 0;
}

std::size_t CDbModule::RobotRowCount() const
{
    std::size_t count = 0;
    for (const auto& tick : m_mapRobot)
        count += tick.second.size();
    return count;
}

} // namespace Tovrel
