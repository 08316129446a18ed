/*
 * Pairs each web-service function's wire name with a lambda that calls it once and returns only
 * its int result. Each lambda declares its outputs as locals, so anything the call fills in is
 * dropped when it returns. A caller can loop over the list and check each return code by name. The
 * arguments match the test scenario: map A1, subtask ST1, pod P1 and space SP1. Both login entries
 * send the bare "x" instead of the MD5 digest that SimFixture::Login sends.
 */
#pragma once
// Every web-service function once, by its wire name, with throw-away outputs.

#include "webservice/WebServer.h"
#include "webservice/WsAlarmRecords.h"
#include "webservice/WsMapRecords.h"

#include <functional>
#include <string>
#include <vector>

struct WsCallEntry
{
    // A string literal with static storage, so the pointer stays valid for the life of the vector.
    const char* name;
    std::function<int()> call;
};

// Only the two login entries capture address, and they capture it by value, so the table can
// outlive the argument. All other entries rely on whatever process-wide state an earlier WS_Init
// or login has set up.
inline std::vector<WsCallEntry> AllWsCalls(const std::string& address)
{
    using Elements = std::vector<_ELEMENT_INFO_DEF>;
    return {
        {"Login_Wms", [=] { std::string e; return WS_Login_Wms("op", "x", address, &e); }},
        {"Login_Ecs", [=] { std::string e, k, n; WsRabbitMqInfo b; return WS_Login_Ecs("op", "x", address, &e, &b, &k, &n); }},
        {"GetRabbitMqInfo", [] { WsRabbitMqInfo b; return WS_GetRabbitMqInfo(b); }},
        {"GetAuthCodesInfo", [] { std::string s; return WS_GetAuthCodesInfo(s); }},
        {"GetElcMapAuthCodesInfo", [] { std::string s; return WS_GetElcMapAuthCodesInfo(s); }},
        {"GetPlatformInfo", [] { std::string a, b; return WS_GetPlatformInfo(a, b); }},
        {"GetAllEcs", [] { std::map<std::string, _ECS_INFO_DEF> m; return WS_GetAllEcs(m); }},
        {"GetAllZor", [] { std::map<std::string, _ZOR_INFO_DEF> m; return WS_GetAllZor(m); }},
        {"GetAllMap", [] { std::vector<WsMapInfo> v; WsMapPointTable a, b, c, d; return WS_GetAllMap(v, a, b, c, d); }},
        {"GetAllRobots", [] { std::map<int, _ROBOT_INFO_DEF> m; return WS_GetAllRobots(m); }},
        {"FindDisplayBizEleTyp", [] { std::string s; return WS_FindDisplayBizEleTyp(s); }},
        {"GetAllBufferLinkPoint", [] { Elements v; return WS_GetAllBufferLinkPoint("A1", v); }},
        {"GetAllWlEndCrossPoint", [] { Elements v; return WS_GetAllWlEndCrossPoint("A1", v); }},
        {"GetAllWlPassagewayPoint", [] { Elements v; return WS_GetAllWlPassagewayPoint("A1", v); }},
        {"GetAllWlTemporaryStoragePoint", [] { Elements v; return WS_GetAllWlTemporaryStoragePoint("A1", v); }},
        {"GetSelShelf", [] { Elements v; return WS_GetSelShelf("A1", v); }},
        {"GetAllHole", [] { Elements v; return WS_GetAllHole("A1", v); }},
        {"GetAllSpace", [] { Elements v; return WS_GetAllSpace("A1", v); }},
        {"GetAllLiftLinkPoint", [] { Elements v; return WS_GetAllLiftLinkPoint("A1", v); }},
        {"GetMapDateInfo", [] { Elements v; return WS_GetMapDateInfo("A1", v); }},
        {"GetAllTps", [] { std::map<std::string, _TPS_INFO_DEF> m; return WS_GetAllTps(m); }},
        {"GetAllSubTasks", [] { std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>> m; return WS_GetAllSubTasks(m); }},
        {"CancelTask", [] { std::string e; return WS_CancelTask("ST1", e); }},
        {"ReExcuteTask", [] { std::string e; return WS_ReExcuteTask(_RE_EXCUTE_TASK_DEF{"ST1", "1", "2", ""}, e); }},
        {"GetSpectacularsInfo", [] { _SPECTACULARS_INFO_DEF r; return WS_GetSpectacularsInfo("A1", r); }},
        {"GetEmptyBerthNum", [] { _EMPTY_BERTH_NUM_DEF r; return WS_GetEmptyBerthNum("A1", r); }},
        {"FindAgvInRepairing", [] { std::string c = "A1"; std::map<int, _FIND_AGV_REPAIRE_DEF> m; return WS_FindAgvInRepairing(&c, m); }},
        {"FindRemoveAgv", [] { std::string c = "A1"; std::map<int, _FIND_AGV_REPAIRE_DEF> m; return WS_FindRemoveAgv(&c, m); }},
        {"CreateReOrder", [] { std::string e; return WS_CreateReOrder(_CREATE_RE_ORDER_DEF{3, "wheel", "AGV-3"}, e); }},
        {"UpdateDeviceState", [] { std::string e; return WS_UpdateDeviceState(_FIND_AGV_REPAIRE_DEF{}, e); }},
        {"InsertClientOperLog", [] { std::string e; return WS_InsertClientOperLog(_CLIENT_OPER_LOG_DEF{}, e); }},
        {"GetAllAlarmInfo", [] { std::map<std::string, AmsServerInfo> m; return WS_GetAllAlarmInfo(&m); }},
        {"FindAlarmTypList", [] {
             std::map<int, std::map<int, std::string>> a;
             std::map<int, std::map<int, std::map<int, AlarmSubTypeRecord>>> b;
             return WS_FindAlarmTypList(&a, &b); }},
        {"GetCarNumUsingPodCode", [] { std::string s; return WS_GetCarNumUsingPodCode("P1", s); }},
        {"SwitchSpace", [] { std::vector<ElementPointInfo> v; std::string m; return WS_SwitchSpace("127.0.0.1", {"SP1"}, 1, "op", &v, &m); }},
    };
}
