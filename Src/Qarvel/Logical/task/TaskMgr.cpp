/*
 * Turns task platform documents and web service loads into task tables and answers queries about
 * them. TPS documents are parsed by ProcTpsTask and classified by UpdateTpsTask into one table;
 * ECS bodies are parsed by ProcEcsTask and ReadEcsRow and merged per map by UpdateEcsTask, while
 * Init swaps in whole tables from the web service. Records that leave a table are copied to the
 * changed list, which GetChangedTaskList drains. Every outside call goes through Calls(), which
 * supplies the real web functions for any Services member left empty.
 */
#include "task/TaskMgr.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/MsgDispatcher.h"
#include "mq/ZmqMgr.h"

#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "webservice/WebServer.h"
#include "webservice/WsLog.h"

#include <cstdlib>
#include <cstring>

namespace Qarvel {

namespace {

bool IsEcsPlatform(int type)
{
    // Only these types use the per-map ECS tables; Init and every query test it after checking for
    // PlatformType_TamselA.
    return type == PlatformType_ZorB || type == PlatformType_ZorD || type == PlatformType_Seven;
}

int ReadInt(const std::string& text)
{
    // atoi reads a leading number and gives 0 for empty or non-numeric text, so "" reads as 0 and
    // "12a" as 12; a missing number is indistinguishable from 0.
    return std::atoi(text.c_str());
}

// The received text: up to its length, never past its terminator.
std::string TextOf(const char* text, int length)
{
    // A null pointer gives an empty string.
    if (!text)
        return std::string();
    // With a positive length an embedded terminator still ends the copy: "ab\0c" with length 4
    // yields "ab". A zero or negative length falls back to reading up to the terminator.
    return length > 0 ? std::string(text, ::strnlen(text, static_cast<std::size_t>(length))) : std::string(text);
}

PlatTask FromWebRecord(const _SUB_TASK_INFO_DEF& r)
{
    // The web record's display class is not carried over: iTaskState stays at its default, and
    // only the filtered, single-record and counting queries compute one through EcsState.
    PlatTask t;
    t.strMapCode = r.strMapCode;
    t.strTaskIndex = r.strTaskIndex;
    t.strStationIndex = r.strStationIndex;
    t.strPodCode = r.strPodCode;
    t.strSubTaskId = r.strSubTaskId;
    t.strCancelId = r.strCancelId;
    t.strPodWeight = r.strPodWeight;
    t.iTaskStatus = r.iTaskStatus;
    t.iSubTaskType = r.iSubTaskType;
    t.strTypeText = r.strTypeText;
    t.iSubTaskStatus = r.iSubTaskStatus;
    t.strStatusText = r.strStatusText;
    t.iStartX = r.iStartX;
    t.iStartY = r.iStartY;
    t.iStartDir = r.iStartDir;
    t.iStopX = r.iStopX;
    t.iStopY = r.iStopY;
    t.iStopDir = r.iStopDir;
    return t;
}

bool IsLongPodCode(const PlatTask& task)
{
    // Size is in bytes. A code this long selects the long-pod-code rules in UpdateTpsTask ahead of
    // any map type rules.
    return task.strPodCode.size() >= 7;
}

// Reads the fields of one ECS row (the parser stands inside the row); each name is
// searched from the row's first child, so their order in the row does not matter.
void ReadEcsRow(Base::CMarkupSTL& xml, PlatTask& task, bool& cancelSeen)
{
    // cancelSeen is shared by all rows of a body, so one row with cancelType marks the whole body
    // cancelled.
    if (xml.FindElem("cancelType", true))
        cancelSeen = true;
    // In the order the fields are looked up: later names win for the same field.
    auto text = [&](const char* name, std::string PlatTask::*field) {
        if (xml.FindElem(name, true))
            task.*field = xml.GetData();
    };
    auto number = [&](const char* name, std::int32_t PlatTask::*field) {
        if (xml.FindElem(name, true))
            task.*field = ReadInt(xml.GetData());
    };
    // For example, a row with both dstMapCode and mapCode ends with mapCode's value, and taskType
    // and taskTypeStr override subTaskType and subTaskTypeStr.
    text("dstMapCode", &PlatTask::strMapCode);
    number("endX", &PlatTask::iStopX);
    number("endY", &PlatTask::iStopY);
    text("MapCode", &PlatTask::strMapCode);
    text("mapCode", &PlatTask::strMapCode);
    text("podCode", &PlatTask::strPodCode);
    number("startX", &PlatTask::iStartX);
    number("startY", &PlatTask::iStartY);
    text("subTaskId", &PlatTask::strSubTaskId);
    number("subTaskType", &PlatTask::iSubTaskType);
    text("subTaskTypeStr", &PlatTask::strTypeText);
    // One value feeds both statuses, so for ECS rows the task status always equals the sub task
    // status.
    if (xml.FindElem("taskStatus", true)) {
        task.iSubTaskStatus = ReadInt(xml.GetData());
        task.iTaskStatus = task.iSubTaskStatus;
    }
    text("taskStatusStr", &PlatTask::strStatusText);
    number("taskType", &PlatTask::iSubTaskType);
    text("taskTypeStr", &PlatTask::strTypeText);
    text("wbCode", &PlatTask::strStationIndex);
}

} // namespace

CTaskMgr& CTaskMgr::Instance()
{
    // Created once whichever thread comes first; lives for the whole run.
    static CTaskMgr* instance = [] {
        auto* manager = new CTaskMgr;
        // Registration runs inside the static's initializer, so the handlers are in the dispatcher
        // before any caller gets the instance.
        manager->RegisterMsgHandlers(CZmqMgr::Instance().Dispatcher());
        return manager;
    }();
    return *instance;
}

void CTaskMgr::RegisterMsgHandlers(CMsgDispatcher& dispatcher)
{
    using Handler = void (CTaskMgr::*)(std::string);
    const std::pair<EMsgRoute, Handler> routes[] = {
        {EMsgRoute::TpsTask, &CTaskMgr::ProcTpsTask},
        {EMsgRoute::CancelRsp, &CTaskMgr::ProcCancelRsp},
        {EMsgRoute::ReExcludeRsp, &CTaskMgr::ProcReExcludeRsp},
        {EMsgRoute::ImmediatelyIssuedRsp, &CTaskMgr::ProcTpsTaskImmediatelyIssuedRsp},
        {EMsgRoute::TaskPriorityRsp, &CTaskMgr::ProcTpsTaskPriorityRsp},
    };
    for (const auto& route : routes) {
        const Handler handler = route.second;
        // The lambda captures this: the dispatcher must not call it once this manager is
        // destroyed. The third argument is ignored; text and length become a string through
        // TextOf.
        dispatcher.SetHandler(route.first, [this, handler](const char* text, int length, void*) {
            (this->*handler)(TextOf(text, length));
        });
    }
}

void CTaskMgr::SetServices(const Services& services)
{
    std::lock_guard<std::mutex> lock(m_serverLock);
    // Empty members stay meaningful after this copy: Calls replaces them with the real functions
    // at each use.
    m_services = services;
}

CTaskMgr::Services CTaskMgr::Calls() const
{
    Services calls;
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        // Only the copy is taken under the server lock; the calls then run with no lock held, and
        // a SetServices made meanwhile affects only later calls.
        calls = m_services;
    }
    if (!calls.getAllTps)
        calls.getAllTps = [](std::map<std::string, _TPS_INFO_DEF>& tps) { return WS_GetAllTps(tps); };
    if (!calls.getAllSubTasks)
        calls.getAllSubTasks = [](std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>>& tasks) {
            return WS_GetAllSubTasks(tasks);
        };
    if (!calls.cancelTask)
        calls.cancelTask = [](std::string id, std::string& error) { return WS_CancelTask(std::move(id), error); };
    if (!calls.reExcuteTask)
        calls.reExcuteTask = [](_RE_EXCUTE_TASK_DEF task, std::string& error) {
            return WS_ReExcuteTask(std::move(task), error);
        };
    if (!calls.insertOperLog)
        calls.insertOperLog = [](_CLIENT_OPER_LOG_DEF& entry) {
            std::string error;
            const int result = WS_InsertClientOperLog(entry, error);
            if (result != 0)
                QLOG_WS_FAILURE(result, "Qarvel", "Insert Client OperLog Fail:%s.", error.c_str());
            return result;
        };
    return calls;
}

bool CTaskMgr::Init()
{
    const int type = CLoginManage::Instance().GetPlatformType();
    if (type == PlatformType_TamselA) {
        // A failed load is only logged; Init still goes on and returns true.
        const int servers = GetTpsInfo();
        if (servers != 0)
            QLOG_WS_FAILURE(servers, "Qarvel", "GetTpsInfo Error");
    }
    if (!IsEcsPlatform(type))
        return true;
    const int tasks = GetWebEcsTaskInfo();
    if (tasks != 0)
        QLOG_WS_FAILURE(tasks, "Qarvel", "GetWebEcsTaskInfo Error");
    // The robot map is cleared whether or not the ECS reload succeeded.
    CElementManage::Instance().ClearTaskRobotMap();
    return true;
}

int CTaskMgr::GetTpsInfo()
{
    std::map<std::string, _TPS_INFO_DEF> servers;
    const int result = Calls().getAllTps(servers);
    if (result != 0)
        return result;   // the table the last good call gave stays
    // The new table is built unlocked and swapped in under the server lock, so readers see either
    // the old table or the new one whole.
    std::map<std::string, TpsInfo> table;
    for (const auto& entry : servers) {
        TpsInfo info;
        info.strTpsMapCode = entry.second.strTpsMapCode;
        info.strIP = entry.second.strIP;
        info.iTcpPort = entry.second.iTcpPort;
        info.iCtrlPort = entry.second.iCtrlPort;
        info.iPubPort = entry.second.iPubPort;
        // Entries are keyed by the web service's key, but GetTpsAddr matches on strTpsMapCode
        // instead.
        table[entry.first] = info;
    }
    std::lock_guard<std::mutex> lock(m_serverLock);
    m_mapTpsServer.swap(table);
    return result;
}

int CTaskMgr::GetWebEcsTaskInfo()
{
    std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>> tasks;
    const int result = Calls().getAllSubTasks(tasks);
    if (result != 0)
        return result;   // the tasks of the last good load stay
    std::map<std::string, TaskTable> table;
    for (const auto& map : tasks)
        for (const auto& task : map.second)
            table[map.first][task.first] = FromWebRecord(task.second);
    // The swap discards every ECS record not in the new load, including updates ProcEcsTask
    // applied since the previous load.
    KRT_Guard guard(m_mutexTask);
    m_mapEcsTask.swap(table);
    return result;
}

int CTaskMgr::GetTpsAddr(std::string key, std::string& address, int& ctrlPort, int& pubPort, int& tcpPort)
{
    std::lock_guard<std::mutex> lock(m_serverLock);
    // A linear search: if several servers share a map code, the one with the smallest key wins. On
    // -1 the outputs are left untouched.
    for (const auto& entry : m_mapTpsServer) {
        if (entry.second.strTpsMapCode != key)
            continue;
        address = entry.second.strIP;
        ctrlPort = entry.second.iCtrlPort;
        pubPort = entry.second.iPubPort;
        tcpPort = entry.second.iTcpPort;
        return 0;
    }
    return -1;
}

bool CTaskMgr::IsRobotBound(const std::string& subTaskId) const
{
    // robotId starts at 0, so unless the lookup writes a positive id the sub task counts as
    // unbound.
    int robotId = 0;
    CElementManage::Instance().GetTaskRobotId(subTaskId, robotId);
    return robotId > 0;
}

bool CTaskMgr::MoveToChanged(TaskTable& table, const std::string& id)
{
    // An absent id changes nothing and returns false; otherwise the list gets a copy and the table
    // loses the entry.
    auto found = table.find(id);
    if (found == table.end())
        return false;
    m_vecChangedTask.push_back(found->second);
    table.erase(found);
    return true;
}

void CTaskMgr::ProcTpsTask(std::string text)
{
    QLOG_DEBUG("Qarvel", "ProcTpsTask: %s", text.c_str());
    Base::CMarkupSTL xml;
    // Each nesting level is entered only if its parent element is found: a document lacking
    // Message, Task, SubTask or Pos is dropped without any update, while a missing leaf leaves
    // that field at its default.
    if (!xml.SetDoc(text) || !xml.FindElem("Message"))
        return;
    PlatTask task;
    xml.IntoElem();
    if (xml.FindElem("MapCode"))
        task.strMapCode = xml.GetData();
    if (!xml.FindElem("Task"))
        return;
    xml.IntoElem();
    if (xml.FindElem("TaskIndex"))
        task.strTaskIndex = xml.GetData();
    if (xml.FindElem("StationIndex"))
        task.strStationIndex = xml.GetData();
    if (xml.FindElem("PodIndex"))
        task.strPodCode = xml.GetData();
    if (xml.FindElem("PodWeight"))
        task.strPodWeight = xml.GetData();
    if (xml.FindElem("TaskStatus"))
        task.iTaskStatus = ReadInt(xml.GetData());
    if (!xml.FindElem("SubTask"))
        return;
    xml.IntoElem();
    if (xml.FindElem("SubTaskId"))
        task.strSubTaskId = xml.GetData();
    if (xml.FindElem("CancelId"))
        task.strCancelId = xml.GetData();
    if (xml.FindElem("SubTaskType"))
        task.iSubTaskType = ReadInt(xml.GetData());
    if (xml.FindElem("SubTaskStatus"))
        task.iSubTaskStatus = ReadInt(xml.GetData());
    if (!xml.FindElem("Pos"))
        return;
    xml.IntoElem();
    if (xml.FindElem("StartPos")) {
        task.iStartX = ReadInt(xml.GetAttrib("x"));
        task.iStartY = ReadInt(xml.GetAttrib("y"));
        task.iStartDir = ReadInt(xml.GetAttrib("dir"));
    }
    if (xml.FindElem("StopPos")) {
        task.iStopX = ReadInt(xml.GetAttrib("x"));
        task.iStopY = ReadInt(xml.GetAttrib("y"));
        task.iStopDir = ReadInt(xml.GetAttrib("dir"));
    }
    // The current map is read per document; UpdateTpsTask drops documents for any other map code.
    const MapConfigInfo map = CMapInfoMgr::Instance().GetCurMapConfig();
    UpdateTpsTask(task, CMapInfoMgr::Instance().GetCurMapCode(), map.typeCode);
}

void CTaskMgr::UpdateTpsTask(PlatTask& r, const std::string& curMapCode, int mapTypeCode)
{
    if (r.strMapCode != curMapCode)
        return;
    // Three rule sets are tried in order: long pod code, grid map, point map; records of any other
    // map type are not stored. In each set, an existing record with an end status moves to the
    // changed list, an existing one otherwise gets a recomputed class, a new one with an end
    // status is dropped, and any other new one is stored.
    const int s = r.iSubTaskStatus;
    KRT_Guard guard(m_mutexTask);
    auto stored = m_mapTpsTask.find(r.strSubTaskId);
    const bool exists = stored != m_mapTpsTask.end();

    if (IsLongPodCode(r)) {
        // The flag follows the rule set of the last stored document, and the queries return it.
        m_bLongPodCode = true;
        if (exists) {
            if (s == 17) {
                MoveToChanged(m_mapTpsTask, r.strSubTaskId);
                return;
            }
            // For example s == 21 gives Finished, s == 1 gives Other, and any other status gives
            // Executing when a robot is bound, else Waiting.
            r.iTaskState = (s == 21 || s == 25) ? TaskStateFinished
                         : s == 1 ? TaskStateOther
                         : IsRobotBound(r.strSubTaskId) ? TaskStateExecuting : TaskStateWaiting;
            stored->second = r;
            return;
        }
        if (s == 17)
            return;
        if (s == 21 || s == 25) {
            // A finished sub task is not stored again when its task index matches a record already
            // in the changed list.
            for (const PlatTask& changed : m_vecChangedTask)
                if (changed.strTaskIndex == r.strTaskIndex)
                    return;
            r.iTaskState = TaskStateFinished;
        } else if (s == 1) {
            r.iTaskState = TaskStateOther;
        }
        // A new record outside these two statuses keeps its default class, TaskStateExecuting,
        // with no robot check.
        m_mapTpsTask[r.strSubTaskId] = r;
        return;
    }

    if (mapTypeCode == MapTypeGrid) {
        m_bLongPodCode = false;
        if (exists) {
            if (s == 3 || s == 24 || s == 19) {
                MoveToChanged(m_mapTpsTask, r.strSubTaskId);
                return;
            }
            r.iTaskState = s == 8 ? TaskStateFinished
                         : s == 1 ? TaskStateOther
                         : r.iSubTaskType == 1 ? TaskStateExecuting
                         : IsRobotBound(r.strSubTaskId) ? TaskStateExecuting : TaskStateWaiting;
            // An update naming a cancelled sub task takes that one away.
            if (!r.strCancelId.empty())
                MoveToChanged(m_mapTpsTask, r.strCancelId);
            m_mapTpsTask[r.strSubTaskId] = r;
            return;
        }
        if (s == 3 || s == 24 || s == 19)
            return;
        // As in the other sets, a new record gets no robot check: anything but 8 or 1 stays
        // TaskStateExecuting.
        if (s == 8)
            r.iTaskState = TaskStateFinished;
        else if (s == 1)
            r.iTaskState = TaskStateOther;
        m_mapTpsTask[r.strSubTaskId] = r;
        return;
    }

    if (mapTypeCode == MapTypePoint) {
        m_bLongPodCode = false;
        if (exists) {
            if (s == 3 || s == 5) {
                MoveToChanged(m_mapTpsTask, r.strSubTaskId);
                return;
            }
            // Same shape as the long-pod-code rules, but a new finished record is stored without
            // checking the changed list.
            r.iTaskState = s == 9 ? TaskStateFinished
                         : s == 1 ? TaskStateOther
                         : IsRobotBound(r.strSubTaskId) ? TaskStateExecuting : TaskStateWaiting;
            stored->second = r;
            return;
        }
        if (s == 3 || s == 5)
            return;
        if (s == 9)
            r.iTaskState = TaskStateFinished;
        else if (s == 1)
            r.iTaskState = TaskStateOther;
        m_mapTpsTask[r.strSubTaskId] = r;
    }
}

void CTaskMgr::ProcEcsTask(std::string text)
{
    QLOG_DEBUG("Qarvel", "%s", text.c_str());
    Base::CMarkupSTL xml;
    if (!xml.SetDoc(text)) {
        QLOG_ERROR("Qarvel", "ECS task body is not a document, dropped (%zu bytes)", text.size());
        return;
    }
    PlatTask task;
    bool cancelSeen = false;
    // Rows are either the body's top-level elements or the children of its top-level
    // element; both are read.
    while (xml.FindElem()) {
        // The tag is taken before entering, since IntoElem moves the parser inside the element.
        const bool isRow = xml.GetTagName() == "row";
        xml.IntoElem();
        if (isRow) {
            ReadEcsRow(xml, task, cancelSeen);
        } else {
            while (xml.FindElem("row")) {
                xml.IntoElem();
                ReadEcsRow(xml, task, cancelSeen);
                xml.OutOfElem();
            }
        }
        // OutOfElem pairs with the IntoElem above so the outer FindElem continues among the
        // siblings.
        xml.OutOfElem();
    }
    if (cancelSeen) {
        // A cancel overrides whatever status the rows gave, so UpdateEcsTask treats the body as
        // finished.
        task.iSubTaskStatus = 9;
        task.iTaskStatus = 9;
    }
    // A body without a sub task id is dropped.
    if (!task.strSubTaskId.empty())
        UpdateEcsTask(task);
}

void CTaskMgr::UpdateEcsTask(const PlatTask& task)
{
    // These statuses end a record here, yet EcsState shows status 5 as finished: such a record
    // stays in the table and is counted as finished.
    const bool finished = task.iSubTaskStatus == 9 || task.iSubTaskStatus == 10;
    KRT_Guard guard(m_mutexTask);
    auto map = m_mapEcsTask.find(task.strMapCode);
    if (map != m_mapEcsTask.end() && map->second.count(task.strSubTaskId)) {
        if (finished)
            MoveToChanged(map->second, task.strSubTaskId);
        else
            map->second[task.strSubTaskId] = task;
        return;
    }
    // An unknown record that is already finished is not added; a new one is filed under the body's
    // map code, which is empty if no row named one.
    if (!finished)
        m_mapEcsTask[task.strMapCode][task.strSubTaskId] = task;
}

int CTaskMgr::EcsState(const PlatTask& task) const
{
    // ECS records never get the Other class; every status but 5 depends on robot binding alone.
    if (task.iSubTaskStatus == 5)
        return TaskStateFinished;
    return IsRobotBound(task.strSubTaskId) ? TaskStateExecuting : TaskStateWaiting;
}

bool CTaskMgr::GetTaskMap(TaskTable& out, int state)
{
    const int type = CLoginManage::Instance().GetPlatformType();
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    KRT_Guard guard(m_mutexTask);
    if (type == PlatformType_TamselA) {
        // out is not cleared: state 0 replaces it wholesale, other states add to or overwrite its
        // entries. For ECS, state 0 returns the stored classes without recomputing them.
        if (state == 0) {
            out = m_mapTpsTask;
        } else {
            for (const auto& entry : m_mapTpsTask)
                if (entry.second.iTaskState == state)
                    out[entry.second.strSubTaskId] = entry.second;
        }
    } else if (IsEcsPlatform(type)) {
        auto map = m_mapEcsTask.find(mapCode);
        if (map != m_mapEcsTask.end()) {
            if (state == 0) {
                out = map->second;
            } else {
                for (const auto& entry : map->second) {
                    PlatTask task = entry.second;
                    task.iTaskState = EcsState(task);
                    if (task.iTaskState == state)
                        out[task.strSubTaskId] = task;
                }
            }
        }
    }
    // The flag is returned on every platform, including ones with no platform tasks.
    return m_bLongPodCode;
}

void CTaskMgr::GetTaskBySubTaskId(PlatTask& out, std::string subTaskId)
{
    const int type = CLoginManage::Instance().GetPlatformType();
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    KRT_Guard guard(m_mutexTask);
    if (type == PlatformType_TamselA) {
        auto found = m_mapTpsTask.find(subTaskId);
        if (found != m_mapTpsTask.end())
            out = found->second;
    } else if (IsEcsPlatform(type)) {
        auto map = m_mapEcsTask.find(mapCode);
        if (map == m_mapEcsTask.end())
            return;
        auto found = map->second.find(subTaskId);
        if (found == map->second.end())
            return;
        // The computed class is written back into the stored record as well as into out.
        found->second.iTaskState = EcsState(found->second);
        out = found->second;
    }
}

bool CTaskMgr::GetTaskMapByPos(TaskTable& out, int x, int y)
{
    const int type = CLoginManage::Instance().GetPlatformType();
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    KRT_Guard guard(m_mutexTask);
    const TaskTable* table = nullptr;
    if (type == PlatformType_TamselA) {
        table = &m_mapTpsTask;
    } else if (IsEcsPlatform(type)) {
        auto map = m_mapEcsTask.find(mapCode);
        if (map != m_mapEcsTask.end())
            table = &map->second;
    }
    if (table) {
        for (const auto& entry : *table) {
            const PlatTask& t = entry.second;
            // A task matches if either end lies on the point; out is merged into, not cleared.
            if ((t.iStopX == x && t.iStopY == y) || (t.iStartX == x && t.iStartY == y))
                out[t.strSubTaskId] = t;
        }
    }
    return m_bLongPodCode;
}

void CTaskMgr::GetTaskCount(int* executing, int* waiting, int* other, int* finished)
{
    const int type = CLoginManage::Instance().GetPlatformType();
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    // Indexes follow the order of the output parameters.
    int counts[4] = {0, 0, 0, 0};   // executing, waiting, other, finished
    {
        KRT_Guard guard(m_mutexTask);
        if (type == PlatformType_TamselA) {
            for (const auto& entry : m_mapTpsTask) {
                switch (entry.second.iTaskState) {
                case TaskStateExecuting: ++counts[0]; break;
                case TaskStateWaiting: ++counts[1]; break;
                case TaskStateFinished: ++counts[3]; break;
                default: ++counts[2]; break;
                }
            }
        } else if (IsEcsPlatform(type)) {
            auto map = m_mapEcsTask.find(mapCode);
            if (map != m_mapEcsTask.end()) {
                for (const auto& entry : map->second) {
                    const int state = EcsState(entry.second);
                    // Since EcsState never returns Other, ECS tasks never count there.
                    ++counts[state == TaskStateFinished ? 3 : state == TaskStateExecuting ? 0 : 1];
                }
            }
        }
    }
    int* outputs[4] = {executing, waiting, other, finished};
    // Counts are added to the caller's values, so callers must start them at zero; null outputs
    // are skipped.
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] += counts[i];
}

void CTaskMgr::GetChangedTaskList(std::vector<PlatTask>& out)
{
    KRT_Guard guard(m_mutexTask);
    out = std::move(m_vecChangedTask);
    // A moved-from vector is in an unspecified state, so it is cleared to leave the list empty.
    m_vecChangedTask.clear();
}

void CTaskMgr::ClearTpsTasks()
{
    KRT_Guard guard(m_mutexTask);
    // Only the TPS table goes; the changed list and the long-pod-code flag are kept.
    m_mapTpsTask.clear();
}

} // namespace Qarvel
