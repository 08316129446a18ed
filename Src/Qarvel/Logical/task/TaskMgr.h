#pragma once
// The tasks of the task platform the user logged in to, and the operators' requests to it.
//
// Platform type 1 (task platform server): sub tasks of the shown map arrive as
// TASK_INFO_PUB documents and are kept in one table by sub task id; requests go to the
// map's server over framed TCP. Types 2, 5 and 7 (ECS): the sub tasks of every map are
// loaded from the web service and kept per map code; changes arrive from the broker;
// cancel and re-execute go through the web service. Other types have no platform tasks.
//
// The task lock guards the task tables, the changed list and the long-pod-code flag. It
// is never held across network I/O (connections, sends, web calls), so message threads
// and the GUI never wait on a request. The server table has a lock of its own.

#include "task/ObserverableWrap.h"
#include "task/PlatTask.h"
#include "task/TaskMgrObserver.h"

#include "BasicParamManage/ClientPoint.h"
#include "krt/krt.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct _SUB_TASK_INFO_DEF;
struct _TPS_INFO_DEF;
struct _RE_EXCUTE_TASK_DEF;
struct _CLIENT_OPER_LOG_DEF;

namespace Qarvel {

class CMsgDispatcher;

class CTaskMgr : public CObserverableWrap<CTaskMgr, CTaskMgrObserver>
{
public:
    using TaskTable = std::map<std::string, PlatTask>;

    // The process-wide manager; it takes the task platform's documents from the messaging
    // dispatcher from its creation on.
    static CTaskMgr& Instance();

    // Tests build their own managers; the program uses Instance().
    CTaskMgr() = default;
    virtual ~CTaskMgr() { RevokeNotifications(); }   // before anything of the object goes

    // Plugs ProcTpsTask and the reply handlers into the dispatcher.
    void RegisterMsgHandlers(CMsgDispatcher& dispatcher);

    // Loads the server table (type 1) or reloads the ECS tasks (types 2, 5, 7). A failed
    // web call keeps the table as it was. Always true.
    bool Init();

    // Ingestion.
    void ProcTpsTask(std::string text);
    void ProcEcsTask(std::string text);

    // Queries (any thread).
    int GetTpsAddr(std::string key, std::string& address, int& ctrlPort, int& pubPort, int& tcpPort);
    bool GetTaskMap(TaskTable& out, int state);
    void GetTaskBySubTaskId(PlatTask& out, std::string subTaskId);
    bool GetTaskMapByPos(TaskTable& out, int x, int y);
    void GetTaskCount(int* executing, int* waiting, int* other, int* finished);
    void GetChangedTaskList(std::vector<PlatTask>& out);
    void ClearTpsTasks();

    // Requests (the commands' call thread, after the operator confirmed). A request for the
    // task platform server writes its one line, sent or refused (tools/RequestLog.h); one
    // through the web service is logged as that layer logs its calls.
    int CancelPlatTask(std::string subTaskId, std::string podCode, std::string& errorText);
    bool EndPlatTask(std::string subTaskId);
    bool ImmediatelyIssued(std::string subTaskId);
    int ReExcludeTask(std::string subTaskId, std::string podCode, _CLIENT_POINT start, _CLIENT_POINT stop,
                      std::string& errorText);
    bool SetTpsTaskPriority(std::string taskId, int priority);
    int SendToTps(std::string text);

    // Replies of the task platform server (its unit connection's threads).
    void ProcCancelRsp(std::string text);
    void ProcReExcludeRsp(std::string text);
    void ProcTpsTaskImmediatelyIssuedRsp(std::string text);
    void ProcTpsTaskPriorityRsp(std::string text);

    // The outside calls, replaceable so that tests can watch them; an empty function
    // restores the real one.
    struct Services
    {
        std::function<int(std::map<std::string, _TPS_INFO_DEF>&)> getAllTps;
        std::function<int(std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>>&)> getAllSubTasks;
        std::function<int(std::string, std::string&)> cancelTask;
        std::function<int(_RE_EXCUTE_TASK_DEF, std::string&)> reExcuteTask;
        std::function<int(_CLIENT_OPER_LOG_DEF&)> insertOperLog;
    };
    void SetServices(const Services& services);

private:
    int GetTpsInfo();
    int GetWebEcsTaskInfo();
    void UpdateTpsTask(PlatTask& task, const std::string& curMapCode, int mapTypeCode);
    void UpdateEcsTask(const PlatTask& task);
    bool IsRobotBound(const std::string& subTaskId) const;
    // The ECS display class of a record (caller holds the task lock).
    int EcsState(const PlatTask& task) const;
    // Moves the record under id of a table into the changed list (caller holds the lock).
    bool MoveToChanged(TaskTable& table, const std::string& id);
    void WriteOperLog(const std::string& code, const std::string& podCode);
    Services Calls() const;

    KRT_Mutex m_mutexTask;   // guards what follows
    bool m_bLongPodCode = false;
    TaskTable m_mapTpsTask;
    std::map<std::string, TaskTable> m_mapEcsTask;
    std::vector<PlatTask> m_vecChangedTask;

    mutable std::mutex m_serverLock;   // never held while the task lock is taken
    std::map<std::string, TpsInfo> m_mapTpsServer;
    Services m_services;
};

} // namespace Qarvel
