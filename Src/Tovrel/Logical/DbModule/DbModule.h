#pragma once
// The recording reader and tick replay: loads one .rcd recording whole into memory (its two
// settings, its map into the map store, per tick the play time and the robot status rows,
// and the task, path, blocked-path and box rows), then applies any tick to the robot store.
//
// Task, path, blocked-path and box rows hold for their robot from their own tick up to the
// last tick. They are kept once, as each robot's history in tick order; a replay of tick t
// applies, per robot, the latest row at or before t. So memory grows with the rows of the
// file, not with rows times the ticks after them.
//
// A recording is outside input: only stored tables are read, every table and element list
// is bounded (what goes beyond its bound is left out, and the warning text says so). What a
// load may cost is bounded by what the recording really holds: an element list by the cells
// its map stores (not by the size the map declares), and the whole load by a budget of
// bytes, a memory account (base/MemoryAccount.h) that is the load thread's for the load's
// duration. What the load takes is counted, not estimated: every value is charged before it
// is copied (and no row read is longer than what is left), every record, list, grid and text
// before it is built, with what it takes on the heap, and the XML library's memory as the
// map content is read into its document. Whatever would pass the budget is left out, and the
// rest plays. The map library's own reading of the map (its preparation, handed in by the
// window) runs here too, under the same account. A load that does not end within its
// deadline, or that is cancelled, gives up with a message; both reach every part of it, the
// reading of the file (the map content a piece at a time) and the parsing after.
//
// Threads: the load runs on a pool thread while the window waits and the replay timer is
// stopped; ReplaySeq runs on the timer thread or the GUI thread, never during a load or a
// ClearRcdData. The current box table is guarded for GetBoxData on the GUI thread.

#include "Tovrel/Public/robot/robot_records.h"

#include "base/MemoryAccount.h"
#include "krt/krt.h"
#include "toolkit/Singleton/UiSingleton.h"

#include <QString>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CDBHelper;
namespace Recordings {
struct RcdTable;
}
namespace Base {
class CMarkupSTL;
}
inline namespace TovrelRecords {
class CRcdMapInfo;
}

namespace Tovrel {

// Per robot, its rows in tick order; a tick's row holds until the robot's next row.
template <typename T>
class CRowHistory
{
public:
    // Rows come in table order. A row takes effect from its tick on: it replaces whatever
    // the robot had from that tick, also rows of later ticks that came before it. What adding
    // takes (a robot's entry, the room its rows grow into, `rowBytes` the row holds on the
    // heap) is charged to `hold` first; false, nothing added, when it has no room.
    bool Add(int robotId, int tick, T row, Base::CMemoryHold& hold, std::int64_t rowBytes = 0)
    {
        using Rows = std::vector<std::pair<int, T>>;
        auto found = m_rows.find(robotId);
        if (found == m_rows.end()) {
            if (!hold.Take(Base::TreeNodeBytes<int, Rows>()))
                return false;
            found = m_rows.emplace(robotId, Rows()).first;
        }
        Rows& rows = found->second;
        while (!rows.empty() && rows.back().first >= tick)
            rows.pop_back();
        if (!hold.Take(rowBytes))
            return false;
        if (rows.size() == rows.capacity()) {
            const std::size_t grown = std::max<std::size_t>(4, rows.capacity() * 2);
            if (!hold.Take(Base::HeapBytes(grown * sizeof(typename Rows::value_type)))) {
                hold.Return(rowBytes);
                return false;
            }
            if (rows.capacity() > 0)
                hold.Return(Base::HeapBytes(rows.capacity() * sizeof(typename Rows::value_type)));
            rows.reserve(grown);
        }
        rows.emplace_back(tick, std::move(row));
        return true;
    }
    // Calls visit(robot id, row) in ascending robot id for every robot with a row at or
    // before tick; the number of rows visited.
    template <typename Visit>
    int ForTick(int tick, Visit&& visit) const
    {
        int visited = 0;
        for (const auto& [robotId, rows] : m_rows) {
            if (rows.empty() || rows.front().first > tick)
                continue;
            auto after = std::upper_bound(rows.begin(), rows.end(), tick,
                                          [](int t, const std::pair<int, T>& row) { return t < row.first; });
            visit(robotId, std::prev(after)->second);
            ++visited;
        }
        return visited;
    }
    bool Empty() const { return m_rows.empty(); }
    void Clear() { std::map<int, std::vector<std::pair<int, T>>>().swap(m_rows); }
    std::size_t RowCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : m_rows)
            count += entry.second.size();
        return count;
    }

private:
    std::map<int, std::vector<std::pair<int, T>>> m_rows;
};

class CDbModule : public QThread, public QarvelGUIToolKit::CUiSingleton<CDbModule>
{
    Q_OBJECT
public:
    static constexpr std::int64_t kMaxRobotRows = 480000;
    static constexpr std::int64_t kMaxTaskRows = 480000;
    static constexpr std::int64_t kMaxPathRows = 120000;
    // One play time per tick, one size per robot: a recording has fewer than robot rows.
    static constexpr std::int64_t kMaxPlayTimeRows = 480000;
    static constexpr std::int64_t kMaxRobotDataRows = 480000;
    static constexpr std::size_t kMaxShortText = 63;
    static constexpr std::size_t kMaxLongText = 511;
    static constexpr std::chrono::milliseconds kLoadDeadline{60000};
    // What a load may hold in memory at most (a recording at every table's bound and an
    // ordinary map take less than half of it).
    static constexpr std::int64_t kLoadBudgetBytes = std::int64_t(1) << 30;
    // The longest type list kept (it is a handful of entries, which the map library reads
    // where it shows them), and the longest text of an element (names, pod codes, car
    // numbers, as the tick tables' texts): the map library keeps copies of them per cell.
    static constexpr std::size_t kMaxTypeListBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxElementText = kMaxShortText;

    // The map library's preparation of the loaded map, run at the end of the map's reading on
    // the load's thread and under its account: handed the store, and for a point map the
    // content's document while it is read (null otherwise).
    using MapPreparation = std::function<void(CRcdMapInfo& map, Base::CMarkupSTL* document)>;

    CDbModule();
    ~CDbModule() override;

    // Loads the recording at path (UTF-8). 0, or -1 with the error text set. interval and
    // lastSeq are written once their values have been read. Setting *cancel (from any thread)
    // ends the load soon with -1; it must outlive the call.
    int OpenRcdFile(const char* path, int* interval, int* lastSeq, const std::atomic<bool>* cancel = nullptr,
                    const MapPreparation& prepareMap = {});
    QString GetErrorText() const { return m_strError; }
    // The texts of a cancelled load and of a file that cannot be opened.
    static QString CancelledText() { return tr("Opening the recording was cancelled."); }
    static QString OpenFailedText() { return tr("Open failed!"); }
    // What a successful load left out or could not show, and why; "" when nothing.
    QString GetWarningText() const { return m_strWarning; }
    void SetLoadDeadline(std::chrono::milliseconds deadline) { m_loadDeadline = deadline; }
    void SetLoadBudget(std::int64_t bytes) { m_loadBudget = bytes; }
    std::chrono::milliseconds LoadDeadline() const { return m_loadDeadline; }
    std::int64_t LoadBudget() const { return m_loadBudget; }
    // The text of a load that did not end within its deadline.
    static QString TimedOutText() { return tr("Reading the recording took too long; it may be damaged."); }
    bool GetRobotDataText(int robotId, std::string& text);

    bool IsOpened() const { return m_bOpened; }
    void SetOpened(bool opened) { m_bOpened = opened; }
    int GetLastSeq() const { return m_iLastSeq; }

    // Applies tick seq to the robot store and the current box table; playTime is written
    // only when the tick has a play time. The current box table names each robot's row of the
    // loaded boxes, and marks a robot whose row changed: a tick copies no boxes.
    void ReplaySeq(int seq, std::string& playTime);
    // A copy of the robot's current boxes; false (out untouched) when it has none.
    bool GetBoxData(int robotId, _BOX_DATA& out);
    // Runs `take` with the robot's current boxes, under the box table's lock, only when they
    // changed since the mark `seen` (0: none seen), which it then advances. True when it ran.
    template <typename Take>
    bool TakeBoxIfChanged(int robotId, std::uint64_t& seen, Take&& take)
    {
        KRT_Guard guard(m_mutexBox);
        const auto found = m_mapCurBox.find(robotId);
        if (found == m_mapCurBox.end() || found->second.mark == seen)
            return false;
        seen = found->second.mark;
        take(*found->second.row);
        return true;
    }
    // Empties the loaded tables and the current box table (not the last tick or the map store).
    void ClearRcdData();
    int CloseRcdFile();

    // What a load holds (tests and benchmarks).
    std::size_t RobotRowCount() const;
    // Task, path, blocked-path and box rows held: each once, whatever the ticks after it.
    std::size_t HeldRowCount() const
    {
        return m_mapTask.RowCount() + m_mapPath.RowCount() + m_mapBlockPath.RowCount() + m_mapBox.RowCount();
    }
    std::size_t TickCount() const { return m_mapRobot.size(); }
    // What the last load held at its end, and at most while it ran, by its account.
    std::int64_t ChargedBytes() const { return m_chargedBytes; }
    std::int64_t PeakBytes() const { return m_peakBytes; }

    int ReadMapConfig(CDBHelper& db);
    int ReadPalyTime(CDBHelper& db);
    int ReadRobot(CDBHelper& db);
    int ReadTask(CDBHelper& db);
    int ReadPath(CDBHelper& db);
    int ReadRobotData(CDBHelper& db);
    int ReadBlockPath(CDBHelper& db);
    int ReadBox(CDBHelper& db);
    int ReadMapPoint(CDBHelper& db);
    int ReadShelf(CDBHelper& db);
    int ReadLift(CDBHelper& db);
    int ReadCharging(CDBHelper& db);
    int ReadHole(CDBHelper& db);
    int ReadSpace(CDBHelper& db);
    int ReadDisplayBizEleTyp(CDBHelper& db);

private:
    int Load(const char* path, int* interval, int* lastSeq, const std::atomic<bool>* cancel);
    enum class Count { Within, None, Beyond };
    // The rows of a stored table against its bound; a table beyond it is noted in the warning.
    Count CountRows(CDBHelper& db, const Recordings::RcdTable& table, std::int64_t limit);
    // A table whose rows would pass the budget (the caller has emptied what it held): its
    // charges go back, the warning says so; -1.
    int LeftOut(const Recordings::RcdTable& table, Base::CMemoryHold& hold);
    void WarnTooLarge(const Recordings::RcdTable& table);
    // A content the load had no room for; `contentBytes` -1 when its size is not known.
    void WarnContentTooLarge(std::int64_t contentBytes);
    // Logs the text and adds it to the warning; a load that is to stop warns of nothing.
    void Warn(const QString& text);
    QString OpenFailureText(const CDBHelper& db) const;
    int ReadPaths(CDBHelper& db, const Recordings::RcdTable& table, CRowHistory<_ROBOT_PATH>& paths);
    // A table of texts by number (column 0 the number, column 1 the text).
    int ReadTexts(CDBHelper& db, const Recordings::RcdTable& table, std::int64_t maxRows,
                  std::map<int, std::string>& texts);
    int ReadElements(CDBHelper& db, const Recordings::RcdTable& table, int kind);

    KRT_Mutex m_mutexBox;
    KRT_Mutex m_mutexRobotData;
    std::map<int, std::string> m_mapPlayTime;
    std::map<int, std::map<int, _ROBOT_DATA>> m_mapRobot;
    CRowHistory<_ROBOT_TASK> m_mapTask;
    CRowHistory<_ROBOT_PATH> m_mapPath;
    CRowHistory<_ROBOT_PATH> m_mapBlockPath;
    CRowHistory<_BOX_DATA> m_mapBox;
    // A robot's current boxes: its row of m_mapBox, and a mark that changes with the row.
    struct CurrentBox
    {
        const _BOX_DATA* row = nullptr;
        std::uint64_t mark = 0;
        std::uint64_t tick = 0;   // the replay that last found the row
    };
    std::map<int, CurrentBox> m_mapCurBox;
    std::uint64_t m_boxMarks = 0;
    std::uint64_t m_boxReplays = 0;
    std::map<int, std::string> m_mapRobotDataText;
    std::int32_t m_iLastSeq = 0;
    bool m_bOpened = false;
    QString m_strError;
    QString m_strWarning;
    std::chrono::milliseconds m_loadDeadline = kLoadDeadline;
    std::int64_t m_loadBudget = kLoadBudgetBytes;
    std::int64_t m_chargedBytes = 0;
    std::int64_t m_peakBytes = 0;
    // The load under way, for the parsing after the reading; null otherwise.
    CDBHelper* m_pLoading = nullptr;
    MapPreparation m_prepareMap;
};

} // namespace Tovrel
