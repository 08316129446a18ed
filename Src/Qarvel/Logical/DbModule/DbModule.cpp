/*
 * Records the current map's robots into SQLite files through two threads that meet at the letter
 * queue inherited from CQueuePool. On each timer tick, OnTimer calls TakeSnapshot. TakeSnapshot
 * calls BuildLetter and then PostLetter, which counts the letter's bytes before queuing it. The
 * insert thread loops through WaitLetter and InsertLetter, which chooses or creates the file with
 * CreateRcdFile and then writes the letter with WriteTick. Two atomic flags join the threads:
 * m_bFirstSnapshot is set when a file opens, and m_bResync is set when a snapshot is skipped or a
 * tick fails; BuildLetter clears both and then sends full lists. The last-recorded copies kept in
 * CElementManage are what BuildLetter compares against, so each snapshot stores its own data as
 * recorded once it has read what changed.
 */
#include "DbModule/DbModule.h"

#include "Recordings/RcdFormat.h"
#include "Recordings/RcdPath.h"
#include "Recordings/RcdRows.h"
#include "Recordings/RcdTables.h"
#include "Recordings/sqlite3_db_helper.h"

#include "BasicParamManage/MapFileName.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"

#include "base/CodePage.h"
#include "base/Log.h"
#include "krt/krt_entry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace Qarvel {

namespace {

using namespace Recordings;

// Passed to every log call and to each CDBHelper this file creates.
const char* kLogger = "Qarvel";

bool Exists(const std::string& path)
{
    // True for files and folders alike; CreateRobotPlayerPath tests a folder path with it.
    return access(path.c_str(), F_OK) == 0;
}

// The task records of the map's robots that name their robot. A robot no task was ever
// reported for holds a record without a robot id: it has nothing to record, and a row of
// robot 0 is one the player can only leave out.
std::vector<_ROBOT_TASK> RobotTasks(CElementManage& elements)
{
    std::vector<_ROBOT_TASK> tasks;
    elements.GetRobotTaskList(tasks);
    // Ids of zero and below are both removed; the remaining records keep their order.
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const _ROBOT_TASK& task) { return task.iRobotId <= 0; }),
                tasks.end());
    return tasks;
}

} // namespace

CDbModule& CDbModule::Instance()
{
    // A function-local static is built on the first call and destroyed at exit, and its destructor
    // runs Fini.
    static CDbModule recorder;
    return recorder;
}

// All members of the default sources are empty, so the clock, folder and element manager fall back
// to the process-wide ones, and the limits keep their defaults.
CDbModule::CDbModule() : CDbModule(CDbModuleSources()) {}

CDbModule::CDbModule(CDbModuleSources sources) : m_sources(std::move(sources))
{
    // Clears m_bFini so that a later Fini does its work once.
    Init();
}

CDbModule::~CDbModule()
{
    Fini();
}

int CDbModule::Init()
{
    m_bFini = false;
    return CQueuePool<CLetter*>::Init();
}

int CDbModule::Fini()
{
    // The destructor and an explicit Fini both arrive here; only the first call stops recording.
    if (m_bFini)
        return 0;
    m_bFini = true;
    if (m_iTimerId != -1) {
        KRT_KillTimer(m_iTimerId);
        m_iTimerId = -1;
    }
    // Stop joins the insert thread before the base Fini runs, so that thread is no longer waiting
    // on the queue when the queue is torn down.
    Stop();
    return CQueuePool<CLetter*>::Fini();
}

// ---- GUI thread ----------------------------------------------------------------------------

void CDbModule::StartOrStopVedio(bool start)
{
    if (m_iTimerId != -1) {
        KRT_KillTimer(m_iTimerId);   // returns after a running snapshot has ended
        m_iTimerId = -1;
    }
    // Stop runs after the timer is gone, so no snapshot can queue a letter while the queue is
    // drained.
    Stop();
    // The last-recorded copies serve one recording: let go when it ends, so a site that
    // does not record holds none, and every recording starts from the defaults.
    Elements().ForgetRecordedCopies();
    if (!start)
        return;
    // Each start resets the interval to 500 ms, so the timer period and the interval written into
    // a new file's config row agree.
    SetInterval(500);
    Start();
    int timerId = -1;
    // If the timer cannot be set, the insert thread started above keeps running without letters,
    // and m_iTimerId stays -1.
    if (KRT_SetTimer(&CDbModule::OnTimer, this, static_cast<unsigned int>(m_iInterval.load()), &timerId) != 0) {
        QLOG_ERROR(kLogger, "save robot msg to db  fail.");
        m_iTimerId = -1;
        return;
    }
    m_iTimerId = timerId;
}

int CDbModule::Start()
{
    m_bStop.store(false);
    // m_bStarting tells the first CreateRcdFile after this start not to reuse a file that already
    // exists for the same ten minutes.
    m_bStarting.store(true);
    m_bRecording.store(true);
    m_bInsertThread.store(true);
    // Without its semaphore the thread could not wait for letters: it is not started.
    m_hThread = HasSemaphore() ? KRT_Thread_Create(&CDbModule::InsertToDb, this) : nullptr;
    if (!m_hThread) {
        m_bInsertThread.store(false);
        QLOG_ERROR(kLogger, "create insert DB thread fail.");
    }
    return 0;
}

int CDbModule::Stop()
{
    // m_bStop is stored before the thread is woken, so the loop test in InsertToDb sees it once
    // the wait returns.
    m_bStop.store(true);
    m_bStarting.store(false);
    m_bRecording.store(false);
    if (m_hThread) {
        Wake();
        KRT_Thread_Wait(m_hThread);
        m_hThread = nullptr;
        m_bInsertThread.store(false);
    }
    // Letters are dropped only after the join, so no other thread pops at the same time; the file
    // is closed last because the insert thread used it.
    DropQueuedLetters();
    CloseFile();
    return 0;
}

void CDbModule::DropQueuedLetters()
{
    CLetter* letter = nullptr;
    // PopLetter subtracts each letter's bytes, so m_queuedBytes is back to zero once the queue is
    // empty.
    while (PopLetter(letter))
        delete letter;
}

// ---- timer thread --------------------------------------------------------------------------

int CDbModule::OnTimer(void* context)
{
    // A static trampoline: the timer was set with this object as its context.
    static_cast<CDbModule*>(context)->TakeSnapshot();
    return 0;
}

void CDbModule::TakeSnapshot()
{
    // Without an insert thread nothing would take letters off the queue.
    if (!m_bInsertThread.load())
        return;
    // Not taking a snapshot loses nothing recorded: the next one compares with the last one
    // taken. It carries full lists all the same, so that the file is whole from there on.
    const int queued = GetQueueSize();
    const std::size_t bytes = m_queuedBytes.load();
    // With the default bounds, a 20th queued letter or 128 MiB of queued bytes stops snapshots.
    // The m_iDropped++ == 0 test logs only the first skip of a run.
    if (queued >= m_sources.maxQueuedLetters || bytes >= m_sources.maxQueuedBytes) {
        if (m_iDropped++ == 0)
            QLOG_WARN(kLogger,
                      "Recording falls behind: %d snapshots (%zu bytes) wait to be written; snapshots are dropped "
                      "until they are.",
                      queued, bytes);
        m_bResync.store(true);
        return;
    }
    if (m_iDropped > 0) {
        QLOG_WARN(kLogger, "%d snapshots were dropped while the recording fell behind; this one carries full lists.",
                  m_iDropped);
        m_iDropped = 0;
    }
    PostLetter(BuildLetter());
}

void CDbModule::PostLetter(CLetter* letter)
{
    // The bytes are added before the letter becomes visible, so the insert thread's subtraction
    // can never come first and wrap the unsigned counter below zero.
    m_queuedBytes.fetch_add(letter->Bytes());
    PostItem(letter);
}

bool CDbModule::WaitLetter(CLetter*& letter)
{
    if (!WaitItem(letter))
        return false;
    m_queuedBytes.fetch_sub(letter->Bytes());
    return true;
}

bool CDbModule::PopLetter(CLetter*& letter)
{
    if (!PopItem(letter))
        return false;
    m_queuedBytes.fetch_sub(letter->Bytes());
    return true;
}

CLetter* CDbModule::BuildLetter()
{
    CElementManage& elements = Elements();

    std::vector<_ROBOT_DATA> robots;
    elements.GetRobotDataList(robots);
    std::vector<_ROBOT_TASK> recordedTasks;
    // Read before SetRecordedTask overwrites the recorded tasks further down; the change test
    // needs the previous values.
    elements.GetRecordedTaskList(recordedTasks);

    std::vector<std::pair<int, std::string>> sizes;
    sizes.reserve(robots.size());
    for (const _ROBOT_DATA& robot : robots) {
        float size1 = 0.0f;
        float size2 = 0.0f;
        elements.GetRobotSize(robot.iRobotId, size1, size2);
        sizes.emplace_back(robot.iRobotId, RcdFormat::SizeText(size1, size2));
    }

    std::vector<_ROBOT_PATH> paths;
    std::vector<_ROBOT_PATH> blockPaths;
    std::map<int, _BOX_DATA> boxes;
    // The flags are set by other threads: test and clear as one step.
    const bool firstOfFile = m_bFirstSnapshot.exchange(false);
    const bool resync = m_bResync.exchange(false);
    // Full lists go out in the first snapshot after a file opens and after any skipped or failed
    // one.
    if (firstOfFile || resync) {
        elements.GetPathList(paths);
        elements.GetBlockPathList(blockPaths);
        for (const _ROBOT_DATA& robot : robots) {
            _BOX_DATA box;
            elements.GetRobotBoxData(robot.iRobotId, box);
            // After a lost letter the insert thread writes an empty box where the file
            // still shows one.
            if (box.iCount > 0 || resync)
                boxes[robot.iRobotId] = std::move(box);
            else
                elements.SetRecordedBoxData(robot.iRobotId, box);   // the file starts with none
        }
    } else {
        // The changed lists are read before the SetRecorded calls below, so they reflect what
        // changed since the previous snapshot was recorded.
        elements.GetChangedPathList(paths);
        elements.GetChangedBlockPathList(blockPaths);
        for (const _ROBOT_DATA& robot : robots) {
            // A robot that put its last box down is recorded too, with no boxes.
            _BOX_DATA box;
            if (elements.GetChangedBoxData(robot.iRobotId, box))
                boxes[robot.iRobotId] = std::move(box);
        }
    }

    for (const _ROBOT_DATA& robot : robots)
        elements.SetRecordedRobotData(robot.iRobotId, robot);

    const std::vector<_ROBOT_TASK> tasks = RobotTasks(elements);
    // The first last-recorded task of each robot decides whether its task changed.
    std::unordered_map<int, const std::string*> recordedTaskIds;
    for (const _ROBOT_TASK& task : recordedTasks)
        recordedTaskIds.emplace(task.iRobotId, &task.strTaskId);
    // The opening rows of a file hold every task; after them a robot never recorded (one
    // that came on during the file) has its task recorded as a change.
    // After a lost letter every task goes: the insert thread writes those that differ from
    // what the file holds.
    std::vector<_ROBOT_TASK> changedTasks;
    for (const _ROBOT_TASK& task : tasks) {
        if (resync) {
            changedTasks.push_back(task);
            continue;
        }
        const auto found = recordedTaskIds.find(task.iRobotId);
        // For example, a robot recorded with task T1 that now has T2 counts as changed. An
        // unrecorded robot with task T9 does not count in the first snapshot of a file, because
        // the opening rows already hold it. An unrecorded robot with an empty id never counts.
        const bool changed = found != recordedTaskIds.end() ? *found->second != task.strTaskId
                                                            : !firstOfFile && !task.strTaskId.empty();
        if (changed)
            changedTasks.push_back(task);
    }

    // Stored only after the comparison above; doing it first would make every task compare equal
    // to itself.
    for (const _ROBOT_TASK& task : tasks)
        elements.SetRecordedTask(task.iRobotId, task);
    for (const _ROBOT_PATH& path : paths)
        elements.SetRecordedPath(path.iRobotId, path);
    for (const _ROBOT_PATH& path : blockPaths)
        elements.SetRecordedBlockPath(path.iRobotId, path);
    for (const auto& [robotId, box] : boxes)
        elements.SetRecordedBoxData(robotId, box);
    for (const auto& [robotId, text] : sizes)
        elements.SetRecordedText(robotId, text);

    auto* letter = new CLetter;
    letter->SetResync(resync);
    // Computed before the lists are moved into the letter, while their sizes are still known.
    letter->SetBytes(sizeof(CLetter) + robots.size() * sizeof(_ROBOT_DATA)
                     + (paths.size() + blockPaths.size()) * sizeof(_ROBOT_PATH)
                     + boxes.size() * (sizeof(_BOX_DATA) + 64) + changedTasks.size() * sizeof(_ROBOT_TASK));
    letter->SetRobots(std::move(robots));
    letter->SetPaths(std::move(paths));
    letter->SetBlockPaths(std::move(blockPaths));
    letter->SetBoxes(std::move(boxes));
    letter->SetTasks(std::move(changedTasks));
    return letter;
}

// ---- insert thread -------------------------------------------------------------------------

unsigned int CDbModule::InsertToDb(void* arg)
{
    auto* self = static_cast<CDbModule*>(arg);
    // The loop ends only through m_bStop; a wait that returns no letter just tests the flag again.
    while (!self->m_bStop.load()) {
        CLetter* letter = nullptr;
        if (!self->WaitLetter(letter))
            continue;
        // A record whose writing throws is lost alone: the thread writes the next.
        KRT_RunEntry("the writing of a record to the database", [self, letter] { self->InsertLetter(letter); });
    }
    return 0;
}

void CDbModule::InsertLetter(CLetter* letter)
{
    // The letter is deleted on every return from this method, and when writing throws.
    std::unique_ptr<CLetter> owned(letter);
    QLOG_DEBUG(kLogger, "ContextList size is %d", GetQueueSize());

    const KRT_TIME_EXP_S stamp = RcdFormat::Stamp(Now());
    const std::string playTime = RcdFormat::PlayTimeText(stamp);

    CreateRobotPlayerPath();
    // Mode 0 names the file by its ten-minute boundary; a full file is replaced by one named with
    // the exact minute. For example, at 14:37 mode 0 uses minute 30, and if that file is full,
    // mode 1 uses minute 37.
    bool ready = CreateRcdFile(stamp, playTime, 0);
    if (ready && IsDbFull())
        ready = CreateRcdFile(stamp, playTime, 1);
    // Any failure here makes the next snapshot carry full lists, so the file can catch up.
    if (!ready || !m_pDb || !WriteTick(*owned, playTime)) {
        QLOG_WARN(kLogger, "The snapshot of %s was not written whole; the next one carries full lists.",
                  playTime.c_str());
        m_bResync.store(true);
    }
}

std::string CDbModule::CurrentFilePath() const
{
    return m_pDb ? m_pDb->Path() : std::string();
}

bool CDbModule::CreateRcdFile(const KRT_TIME_EXP_S& stamp, const std::string& /*playTime*/, int mode)
{
    const std::string mapName = CMapInfoMgr::Instance().GetCurMapName();
    // A map name that fails this test never reaches a file path.
    if (!MapFileName::IsSafeMapCode(mapName)) {
        QLOG_ERROR(kLogger, "Recording refused: map name \"%s\" cannot name a file.", mapName.c_str());
        return false;
    }
    const std::string folder = FolderUtf8() + "/";
    const std::string mapNameUtf8 = Recordings::PathFromLocal(mapName);
    // Integer division rounds down: 37 / 10 * 10 = 30.
    const int minute = mode == 0 ? stamp.tm_min / 10 * 10 : stamp.tm_min;
    std::string path = folder + RcdFormat::FileName(mapNameUtf8, stamp, minute);
    // Only the first file after a start avoids an existing boundary file, by taking the exact
    // minute. The flag is cleared either way, so later files use the boundary names.
    if (m_bStarting.load()) {
        if (Exists(path))
            path = folder + RcdFormat::FileName(mapNameUtf8, stamp, stamp.tm_min);
        m_bStarting.store(false);
    }

    // A file whose creation failed is not kept open: the next snapshot tries again.
    if (Exists(path) && m_pDb)
        return true;

    // Whatever file is open is closed before a new helper takes its place.
    CloseFile();
    // Taken before CreatDB runs, so that a failure removes only a file this call created.
    const bool existed = Exists(path);
    auto db = std::make_unique<CDBHelper>(kLogger);
    if (db->CreatDB(path.c_str()) != 0) {
        QLOG_ERROR(kLogger, "CreatDB fail.");
        if (!existed)
            RemoveFile(path);
        return false;
    }
    QLOG_INFO(kLogger, "CreatDB sucess.");
    m_pDb = std::move(db);
    // The per-file memory of tasks and boxes starts empty; WriteOpeningRows fills the tasks once
    // its transaction commits.
    m_fileTasks.clear();
    m_fileBoxes.clear();
    // Ticks in a file without its settings and map could not be played: such a file is
    // not kept, and the next snapshot tries again (a full disk may have room by then).
    if (!WriteOpeningRows()) {
        QLOG_ERROR(kLogger, "Recording file %s could not take its opening rows; the next snapshot tries again.",
                   path.c_str());
        CloseFile();
        if (!existed)
            RemoveFile(path);
        return false;
    }
    // The row counters are read after the opening rows, so they include whatever an existing file
    // already held.
    CountRows();
    // Makes the next snapshot send full lists into the new file.
    m_bFirstSnapshot.store(true);
    return true;
}

// A file this recorder began and could not complete; an earlier recording is never removed.
void CDbModule::RemoveFile(const std::string& path)
{
    // The SQLite rollback journal is removed together with its database file.
    std::remove((path + "-journal").c_str());
    std::remove(path.c_str());
}

bool CDbModule::IsDbFull() const
{
    if (!m_pDb)
        return false;
    // The tests are strict: with the default limit, 480000 robot rows is not full, and 480001 is.
    return m_robotRows > m_sources.fullRobotRows || m_pathRows > m_sources.fullPathRows
        || m_blockPathRows > m_sources.fullPathRows;
}

// The rows a file already holds, read once when it is opened; each committed tick adds its
// own, so the fullness test needs no table walk per tick.
void CDbModule::CountRows()
{
    // A count that cannot be read yields 0, so that table is treated as empty.
    const auto count = [this](const RcdTable& table) -> std::int64_t {
        std::string value;
        if (m_pDb->Query(CountSql(table).c_str()) != 0 || m_pDb->GetValue("count(*)", value) != 0)
            return 0;
        return std::strtoll(value.c_str(), nullptr, 10);
    };
    m_robotRows = count(kRobotTable);
    m_pathRows = count(kPathTable);
    m_blockPathRows = count(kBlockPathTable);
    m_pDb->FreeTable();
}

bool CDbModule::CreateRobotPlayerPath()
{
    const std::string folder = FolderUtf8() + "/";
    if (!Exists(folder)) {
        QLOG_INFO(kLogger, "指定路径\"%s\"不存在，需创建.", folder.c_str());
        MakeDirs(folder);
    }
    return true;
}

int CDbModule::MakeDirs(const std::string& path)
{
    if (path.size() >= 260)
        return -1;
    // Starts at 1 and creates each prefix that ends in '/'. For example, "/a/b/" creates "/a/" and
    // then "/a/b/"; the caller's trailing slash makes the last folder one of the prefixes.
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        const std::string prefix = path.substr(0, i + 1);
        if (!Exists(prefix) && mkdir(prefix.c_str(), 0777) != 0)
            return -1;
    }
    return 0;
}

bool CDbModule::WriteOpeningRows()
{
    CDBHelper& db = *m_pDb;
    CElementManage& elements = Elements();
    CMapInfoMgr& maps = CMapInfoMgr::Instance();
    const std::string mapCode = maps.GetCurMapCode();

    // One transaction for the opening rows: a new file holds all of them or none, and a
    // large fleet does not pay one journal per row. The first failure ends it.
    if (db.BeginTransaction() != 0)
        return false;
    // Rolls back and yields false, for use as return fail(); after any failed row.
    const auto fail = [&db] {
        db.RollbackTransaction();
        return false;
    };
    // The interval is stored in the file alongside the ticks.
    if (db.Exec(InsertSql(kConfigTable).c_str(), {kIntervalName, std::to_string(m_iInterval.load())}) != 0)
        return fail();

    std::string zorIP, groundTypeCode, mapName, content;
    int unitHeight = 0, unitWidth = 0, typeCode = 0, orgType = 0, sysType = 0, leftBottomX = 0, leftBottomY = 0;
    maps.GetCurMapRecordInfo(zorIP, groundTypeCode, unitHeight, unitWidth, typeCode, orgType, sysType, leftBottomX,
                             leftBottomY, mapName, content);
    // Wraps an int as a text argument for the insert statements.
    const auto text = [](int value) { return CSqlArg(std::to_string(value)); };
    if (db.Exec(InsertSql(kMapConfigTable).c_str(),
                {mapCode, zorIP, groundTypeCode, text(CLoginManage::Instance().GetPlatformType()), text(unitHeight),
                 text(unitWidth), text(typeCode), text(orgType), text(leftBottomX), text(leftBottomY),
                 Base::mb2u8(mapName), Base::mb2u8(content)})
        != 0)
        return fail();

    // The element rows are gathered first and inserted in one loop; the lift and charging rows
    // appear only when the current map has entries for them.
    std::vector<std::pair<const RcdTable*, std::string>> elementRows;
    std::vector<_ELEMENT_DATA> list;
    elements.GetMapPointList(mapCode, list);
    elementRows.emplace_back(&kMapPointTable, RcdFormat::PointItems(list));
    list.clear();
    elements.GetShelfList(mapCode, list);
    elementRows.emplace_back(&kShelfTable, RcdFormat::ShelfItems(list));
    CElementManage::ElementLists byMap;
    elements.GetLiftLinkPointMap(byMap);
    if (auto found = byMap.find(mapCode); found != byMap.end())
        elementRows.emplace_back(&kLiftTable, RcdFormat::PointItems(found->second));
    std::map<std::string, _ELEMENT_DATA> lights;
    elements.GetSignalLightMap(lights);
    elementRows.emplace_back(&kSignalLightTable, RcdFormat::SignalLightItems(lights));
    list.clear();
    elements.GetSpaceList(mapCode, list);
    elementRows.emplace_back(&kSpaceTable, RcdFormat::PointItems(list));
    list.clear();
    elements.GetHoleList(mapCode, list);
    elementRows.emplace_back(&kHoleTable, RcdFormat::PointItems(list));
    byMap.clear();
    elements.GetChargingPointMap(byMap);
    if (auto found = byMap.find(mapCode); found != byMap.end())
        elementRows.emplace_back(&kChargingTable, RcdFormat::PointItems(found->second));
    elementRows.emplace_back(&kDisplayBizEleTypTable, maps.GetDisplayBizEleTyp());
    for (const auto& [table, items] : elementRows)
        if (db.Exec(InsertSql(*table).c_str(), {items}) != 0)
            return fail();

    std::vector<int> ids;
    elements.GetCurMapRobotIds(ids);
    std::map<int, std::string> sizes;
    for (int robotId : ids) {
        float size1 = 0.0f;
        float size2 = 0.0f;
        elements.GetRobotSize(robotId, size1, size2);
        sizes[robotId] = RcdFormat::SizeText(size1, size2);
    }
    // Each row count is compared with the number expected, so any shortfall rolls back the whole
    // opening.
    if (InsertRobotData(db, sizes) != static_cast<int>(sizes.size()))
        return fail();

    const std::vector<_ROBOT_TASK> tasks = RobotTasks(elements);
    if (InsertTask(db, tasks, 1) != static_cast<int>(tasks.size()))
        return fail();
    if (db.CommitTransaction() != 0)
        return fail();
    // Filled only after the commit; a rollback leaves the map empty, as CreateRcdFile cleared it.
    for (const _ROBOT_TASK& task : tasks)
        m_fileTasks[task.iRobotId] = task.strTaskId;
    return true;
}

bool CDbModule::WriteTick(CLetter& letter, const std::string& playTime)
{
    CDBHelper& db = *m_pDb;
    const std::vector<_ROBOT_DATA> robots = letter.TakeRobots();
    const std::vector<_ROBOT_PATH> paths = letter.TakePaths();
    const std::vector<_ROBOT_PATH> blockPaths = letter.TakeBlockPaths();
    std::map<int, _BOX_DATA> boxes = letter.TakeBoxes();
    std::vector<_ROBOT_TASK> tasks = letter.TakeTasks();
    // For example, if the file holds T1 for robot 4, a resync task of T1 for robot 4 is dropped; a
    // robot the file has no task for is dropped when its id is empty.
    if (letter.IsResync()) {
        // Only what the file does not show yet.
        tasks.erase(std::remove_if(tasks.begin(), tasks.end(),
                                   [this](const _ROBOT_TASK& task) {
                                       const auto found = m_fileTasks.find(task.iRobotId);
                                       return found != m_fileTasks.end() ? found->second == task.strTaskId
                                                                         : task.strTaskId.empty();
                                   }),
                    tasks.end());
        // Among empty boxes, only those of robots the file shows carrying boxes are written; a
        // robot the file shows without boxes needs no empty row.
        for (auto it = boxes.begin(); it != boxes.end();)
            it = it->second.iCount <= 0 && m_fileBoxes.count(it->first) == 0 ? boxes.erase(it) : std::next(it);
    }

    if (db.BeginTransaction() != 0)
        return false;
    std::string seqText;
    // The statements are built once per process. The sequence is incremented inside the
    // transaction, so a rollback also undoes the increment.
    static const std::string nextSeq = std::string("update ") + kConfigTable.name + " set value = value+1 where name = ?";
    static const std::string readSeq = ConfigValueSql();
    if (db.Exec(nextSeq.c_str(), {kSeqName}) != 0 || db.Query(readSeq.c_str(), {kSeqName}) != 0
        || db.GetValue(kConfigTable.Column(1), seqText) != 0) {
        // Without a sequence number nothing of this tick is written, and no transaction
        // stays open for a later stop to lose.
        db.FreeTable();
        db.RollbackTransaction();
        return false;
    }
    db.FreeTable();
    const int seq = std::atoi(seqText.c_str());

    bool whole = true;
    int result = db.Exec(InsertSql(kPlayTimeTable).c_str(), {seq, playTime});
    if (result != 0) {
        QLOG_ERROR(kLogger, "Sqlite Insert Err: %d", result);
        whole = false;
    }

    const int robotRows = InsertRobot(db, robots, seq);
    const int taskRows = InsertTask(db, tasks, seq);
    whole = whole && robotRows == static_cast<int>(robots.size()) && taskRows == static_cast<int>(tasks.size());

    // Lists only the box rows that stepped successfully, so that m_fileBoxes can be updated from
    // them after the commit.
    std::vector<std::pair<int, bool>> boxRows;   // robot, carries boxes
    if (!boxes.empty()) {
        std::unique_ptr<CDBStatement> insert = db.Prepare(InsertSql(kBoxTable).c_str());
        for (const auto& [robotId, box] : boxes) {
            // If the statement could not be prepared, no box row is written and the tick is not
            // whole.
            if (!insert) {
                whole = false;
                break;
            }
            insert->BindInt(1, robotId);
            insert->BindInt(2, box.iCount);
            insert->BindText(3, RcdFormat::BoxText(box));
            insert->BindInt(4, seq);
            result = insert->StepAndReset();
            if (result != SQLITE_DONE) {
                QLOG_ERROR(kLogger, "Sqlite Insert Err: %d", result);
                whole = false;
            } else {
                boxRows.emplace_back(robotId, box.iCount > 0);
            }
        }
    }

    // Returns how many rows stepped successfully; an empty list or a failed prepare yields 0.
    const auto insertPaths = [&db, seq](const RcdTable& table, const std::vector<_ROBOT_PATH>& list) {
        int inserted = 0;
        if (list.empty())
            return inserted;
        std::unique_ptr<CDBStatement> insert = db.Prepare(InsertSql(table).c_str());
        if (!insert)
            return inserted;
        for (const _ROBOT_PATH& path : list) {
            insert->BindInt(1, path.iRobotId);
            insert->BindText(2, RcdFormat::PathText(path.aX, path.aY, path.iCount));
            insert->BindInt(3, seq);
            const int rc = insert->StepAndReset();
            if (rc != SQLITE_DONE)
                QLOG_ERROR(kLogger, "Sqlite Insert Err: %d", rc);
            else
                ++inserted;
        }
        return inserted;
    };
    const int pathRows = insertPaths(kPathTable, paths);
    const int blockPathRows = insertPaths(kBlockPathTable, blockPaths);
    whole = whole && pathRows == static_cast<int>(paths.size()) && blockPathRows == static_cast<int>(blockPaths.size());

    // A failed commit rolls back, and the counters and per-file state stay as they were.
    if (db.CommitTransaction() != 0) {
        db.RollbackTransaction();
        return false;
    }
    // The counters grow by the rows just committed; IsDbFull reads them before the next tick.
    m_robotRows += robotRows;
    m_pathRows += pathRows;
    m_blockPathRows += blockPathRows;
    for (int i = 0; i < taskRows; ++i)
        m_fileTasks[tasks[static_cast<std::size_t>(i)].iRobotId] = tasks[static_cast<std::size_t>(i)].strTaskId;
    // A box row with boxes marks the robot as carrying them; an empty box row clears the mark.
    for (const auto& [robotId, carries] : boxRows) {
        if (carries)
            m_fileBoxes.insert(robotId);
        else
            m_fileBoxes.erase(robotId);
    }
    // A tick that committed with rows missing still returns false, so InsertLetter asks for full
    // lists.
    return whole;
}

void CDbModule::CloseFile()
{
    // Does nothing when no file is open.
    if (!m_pDb)
        return;
    m_pDb->Close();
    m_pDb.reset();
}

KRT_TIME CDbModule::Now() const
{
    // The clock from the sources, when one is set, replaces the system time.
    return m_sources.clock ? m_sources.clock() : KRT_TimeNow();
}

std::string CDbModule::FolderUtf8() const
{
    // The folder comes from the sources when one is set, otherwise from the XML parameters, and is
    // converted from the local code page to UTF-8.
    const std::string folder =
        m_sources.recordingFolder ? m_sources.recordingFolder() : CXmlParamOperate::Instance().GetVedioSavePath();
    return Recordings::PathFromLocal(folder);
}

CElementManage& CDbModule::Elements() const
{
    // The element manager from the sources, when one is set, replaces the process-wide instance.
    return m_sources.elements ? *m_sources.elements : CElementManage::Instance();
}

} // namespace Qarvel
