// Task platform servers and ECS sub tasks.
#include "webservice/WebServer.h"

#include "WsCallHelpers.h"

// Each record of "tps" goes under its "key" text. Existing entries stay unless a key repeats.
int WS_GetAllTps(std::map<std::string, _TPS_INFO_DEF>& tps)
{
    return WsCall::ReadTextKeyed("GetAllTps", Json::Value(Json::objectValue), "tps", tps);
}

int WS_GetAllSubTasks(std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>>& subTasks)
{
    return WsCall::Guarded("GetAllSubTasks", [&] {
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call("GetAllSubTasks", Json::Value(Json::objectValue), data, msg);
        for (const Json::Value& item : WsJson::GetArray(data, "subTasks")) {
            _SUB_TASK_INFO_DEF r;
            WsCodec::Read(item, r);
            // Filed by the decoded map code, then sub task id, so a repeated pair keeps the last
            // record.
            subTasks[r.strMapCode][r.strSubTaskId] = r;
        }
        return code;
    });
}

// The sub task id is sent as "subTaskId". errorText changes only when the server answered.
int WS_CancelTask(std::string subTaskId, std::string& errorText)
{
    Json::Value args(Json::objectValue);
    args["subTaskId"] = WsJson::Text(subTaskId);
    return WsCall::Command("CancelTask", args, errorText);
}

int WS_ReExcuteTask(_RE_EXCUTE_TASK_DEF task, std::string& errorText)
{
    // The task is encoded whole by WsCodec::Write as the request arguments.
    return WsCall::Command("ReExcuteTask", WsCodec::Write(task), errorText);
}
