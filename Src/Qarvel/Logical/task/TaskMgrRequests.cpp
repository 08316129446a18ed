// The operators' task requests to the task platform and the platform's replies.

#include "task/TaskMgr.h"

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"

#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "base/NetUtil.h"
#include "tools/RequestLog.h"
#include "webservice/WebServer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <cstdlib>

namespace Qarvel {

namespace {

// Marks the three platform types whose cancel and re-execute go through Calls() instead of an XML
// document sent to the task platform server.
bool IsEcsPlatform(int type)
{
    return type == PlatformType_ZorB || type == PlatformType_ZorD || type == PlatformType_Seven;
}

// <Message><Type>type</Type><Task><Id>id</Id>...</Task></Message> after the declaration.
class CTpsRequestDoc
{
public:
    // Leaves the cursor inside Task after Id, so callers can add siblings of Id through Xml(); for
    // example, ReExecuteDoc adds ReMove and Pos. Text gives the whole document, declaration
    // included.
    CTpsRequestDoc(const char* type, const std::string& subTaskId)
    {
        m_xml.SetDoc("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
        m_xml.AddElem("Message");
        m_xml.IntoElem();
        m_xml.AddElem("Type", type);
        m_xml.AddElem("Task");
        m_xml.IntoElem();
        m_xml.AddElem("Id", subTaskId);
    }

    Base::CMarkupSTL& Xml() { return m_xml; }
    std::string Text() const { return m_xml.GetDoc(); }

private:
    Base::CMarkupSTL m_xml;
};

// The task manager's refusal of a request the platform in use has no form of.
int RefuseOnPlatform(const char* request, int type)
{
    // Always returns -1, so the callers' "== 0" tests yield false, or a failure code, and no
    // operation log is written.
    QLOG_REQUEST_REFUSED("%s: a platform of type %d takes no such request", request, type);
    return -1;
}

// StartPos and StopPos are siblings inside Pos, each with x and y attributes; dir is always 0,
// since the points carry no direction here.
std::string ReExecuteDoc(const std::string& subTaskId, const _CLIENT_POINT& start, const _CLIENT_POINT& stop)
{
    CTpsRequestDoc doc("TASK_RE_EXCUTE_REQ", subTaskId);
    Base::CMarkupSTL& xml = doc.Xml();
    xml.AddElem("ReMove", 1);
    xml.AddElem("Pos");
    xml.IntoElem();
    xml.AddElem("StartPos");
    xml.AddAttrib("x", start.x);
    xml.AddAttrib("y", start.y);
    xml.AddAttrib("dir", 0);
    xml.AddElem("StopPos");
    xml.AddAttrib("x", stop.x);
    xml.AddAttrib("y", stop.y);
    xml.AddAttrib("dir", 0);
    return doc.Text();
}

} // namespace

int CTaskMgr::SendToTps(std::string text)
{
    // The server is looked up by the current map's task platform name. The ports start at 80
    // before the lookup, and only tcpPort is used. The result is -1 when no server is found,
    // otherwise the transport's result.
    const MapConfigInfo config = CMapInfoMgr::Instance().GetCurMapConfig();
    std::string address;
    int ctrlPort = 80, pubPort = 80, tcpPort = 80;
    if (GetTpsAddr(config.tpsMapCode, address, ctrlPort, pubPort, tcpPort) != 0) {
        QLOG_REQUEST_REFUSED("no task platform server for the map %s (task platform name \"%s\")",
                             config.mapCode.c_str(), config.tpsMapCode.c_str());
        return -1;
    }
    // Sent or refused, the transport writes the request's line.
    return CZmqMgr::Instance().SendControlMsgWithTcp(text, address, tcpPort);
}

// Records the local host IP, the logged-in user, the operation code and the pod code as the
// object. Callers write it only after a request has succeeded.
void CTaskMgr::WriteOperLog(const std::string& code, const std::string& podCode)
{
    _CLIENT_OPER_LOG_DEF entry;
    entry.strHostIp = Base::g_GetLocalHostIP();
    entry.strUserName = CLoginManage::Instance().GetUserName();
    entry.strOperCode = code;
    entry.strObject = podCode;
    Calls().insertOperLog(entry);   // a failed entry is not the operator's concern
}

int CTaskMgr::CancelPlatTask(std::string subTaskId, std::string podCode, std::string& errorText)
{
    // On TamselA the request is an XML document, and errorText stays untouched. The other types
    // named by IsEcsPlatform use cancelTask, which may fill errorText. A result of 0 writes
    // operation code "901".
    const int type = CLoginManage::Instance().GetPlatformType();
    int result = -1;
    if (type == PlatformType_TamselA) {
        const std::string doc = CTpsRequestDoc("TASK_CANCLE_REQ", subTaskId).Text();
        QLOG_INFO("Qarvel", "cancel task msg is %s.", doc.c_str());
        result = SendToTps(doc);
    } else if (IsEcsPlatform(type))
        result = Calls().cancelTask(subTaskId, errorText);
    else
        result = RefuseOnPlatform("task cancel", type);
    if (result == 0)
        WriteOperLog("901", podCode);
    return result;
}

bool CTaskMgr::EndPlatTask(std::string subTaskId)
{
    const int type = CLoginManage::Instance().GetPlatformType();
    // Only TamselA takes this request. True means the document was sent, not that the task ended.
    if (type != PlatformType_TamselA)
        return RefuseOnPlatform("task end", type) == 0;
    const std::string doc = CTpsRequestDoc("TASK_CANCEL_CROSS_MAP_REQ", subTaskId).Text();
    QLOG_INFO("Qarvel", "start send end task to tps,msg is %s", doc.c_str());
    return SendToTps(doc) == 0;
}

bool CTaskMgr::ImmediatelyIssued(std::string subTaskId)
{
    const int type = CLoginManage::Instance().GetPlatformType();
    // TamselA only. A true result only means the request went out.
    if (type != PlatformType_TamselA)
        return RefuseOnPlatform("immediate issue", type) == 0;
    const std::string doc = CTpsRequestDoc("INSTANT_EXC_REQ", subTaskId).Text();
    QLOG_INFO("Qarvel", "ImmediatelyIssued task to tps,msg is %s", doc.c_str());
    return SendToTps(doc) == 0;
}

int CTaskMgr::ReExcludeTask(std::string subTaskId, std::string podCode, _CLIENT_POINT start, _CLIENT_POINT stop,
                            std::string& errorText)
{
    // On success the sub task is passed to MoveToChanged with the platform's own table:
    // m_mapTpsTask for TamselA, or the current map's table in m_mapEcsTask, which is skipped when
    // that map has none. The Calls() form carries only the start x and y; the stop point is not
    // sent.
    const int type = CLoginManage::Instance().GetPlatformType();
    int result = -1;
    if (type == PlatformType_TamselA) {
        const std::string doc = ReExecuteDoc(subTaskId, start, stop);
        QLOG_INFO("Qarvel", "start send reset task to tps,msg is %s", doc.c_str());
        result = SendToTps(doc);
        if (result == 0) {
            KRT_Guard guard(m_mutexTask);
            MoveToChanged(m_mapTpsTask, subTaskId);
        }
    } else if (IsEcsPlatform(type)) {
        _RE_EXCUTE_TASK_DEF task;
        task.strSubTaskId = subTaskId;
        task.strStartX = std::to_string(start.x);
        task.strStartY = std::to_string(start.y);
        result = Calls().reExcuteTask(task, errorText);
        if (result == 0) {
            // The current map code is read before m_mutexTask is taken, so the lock covers only
            // the table work.
            const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
            KRT_Guard guard(m_mutexTask);
            auto map = m_mapEcsTask.find(mapCode);
            if (map != m_mapEcsTask.end())
                MoveToChanged(map->second, subTaskId);
        }
    } else {
        result = RefuseOnPlatform("task re-execution", type);
    }
    if (result == 0)
        WriteOperLog("902", podCode);
    return result;
}

bool CTaskMgr::SetTpsTaskPriority(std::string taskId, int priority)
{
    // An empty id is refused before anything is built or sent. The priority goes out unchecked,
    // and as JSON rather than XML.
    if (taskId.empty()) {
        QLOG_REQUEST_REFUSED_ERROR("SetPlatTaskPriority to tps,strTaskId is null!");
        return false;
    }
    Json::Value request(Json::objectValue);
    request["function"] = "SET_TASK_PRIORITY_REQ";
    request["Uuid"] = taskId;
    request["priority"] = priority;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    const std::string text = writer.write(request);
#pragma GCC diagnostic pop
    QLOG_INFO("Qarvel", "SetPlatTaskPriority to tps,msg is %s", text.c_str());
    return SendToTps(text) == 0;
}

void CTaskMgr::ProcCancelRsp(std::string text)
{
    // The reply is only logged, and no observer hears of it.
    QLOG_INFO("Qarvel", "%s", text.c_str());
}

void CTaskMgr::ProcReExcludeRsp(std::string text)
{
    // Logged only, like the cancel reply.
    QLOG_INFO("Qarvel", "%s", text.c_str());
}

void CTaskMgr::ProcTpsTaskImmediatelyIssuedRsp(std::string text)
{
    QLOG_INFO("Qarvel", "%s", text.c_str());
    Base::CMarkupSTL xml;
    // A missing or non-numeric Status reads as 0, which is not success. Observers hear of it only
    // when MsgInfo holds text; for example, Status 0 with MsgInfo "busy" sends iCode 2 and "busy".
    if (!xml.SetDoc(text) || !xml.FindElem("Message"))
        return;
    xml.IntoElem();
    if (!xml.FindElem("Task"))
        return;
    xml.IntoElem();
    int status = 0;
    if (xml.FindElem("Status"))
        status = std::atoi(xml.GetData().c_str());
    std::string error;
    if (status != 1 && xml.FindElem("MsgInfo"))
        error = xml.GetData();
    if (error.empty())
        return;
    CTaskMgrObserver::Param param;
    param.iCode = 2;
    param.strText = error;
    NotifyObservers(param);
    QLOG_ERROR("Qarvel", "ProcTpsTaskImmediatelyIssuedRsp faild!(%s)", error.c_str());
}

void CTaskMgr::ProcTpsTaskPriorityRsp(std::string text)
{
    QLOG_INFO("Qarvel", "%s", text.c_str());
    int code = 0;
    std::string message;
    Json::Value reply;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    bool parsed = false;
    try {
        // The third argument keeps comments while parsing.
        parsed = reader.parse(text, reply, true);
    } catch (const Json::Exception&) {
        // nested deeper than the reader goes
    }
#pragma GCC diagnostic pop
    if (!parsed) {
        QLOG_ERROR("Qarvel", "reader.parse fail");
        return;
    }
    // If asInt or asString throws, the values read before the throw are kept. For example, code 5
    // followed by a message that is not a string leaves message empty, so nothing is notified.
    try {
        if (reply.isObject()) {
            if (reply.isMember("code"))
                code = reply["code"].asInt();
            if (reply.isMember("message"))
                message = reply["message"].asString();
        }
    } catch (const std::exception&) {
        QLOG_ERROR("Qarvel", "exception!!");
    }
    // A notification needs both a non-zero code and a message: {"code":3,"message":"x"} notifies
    // observers with iCode 1.
    if (code == 0 || message.empty())
        return;
    CTaskMgrObserver::Param param;
    param.iCode = 1;
    param.strText = message;
    NotifyObservers(param);
    QLOG_ERROR("Qarvel", "ProcTpsTaskPriorityRsp faild!(%s)", message.c_str());
}

} // namespace Qarvel
