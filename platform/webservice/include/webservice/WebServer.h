#pragma once
// The web-service functions: each is one HTTP/1.1 POST of JSON to
// http://<server>:<port>/ws/<name without WS_> (docs/webservice.md).
//
// Results: 0 success; -1000 the request failed on the network (no server, refused,
// time-out); -1 the answer was not ours (HTTP error, not JSON); 2 the layer is not
// initialised (WS_Init, or ended by WS_Fini); WS_CUT (-1001) the call was under way when
// WS_Fini ended the layer; any other value is the server's code. Texts given and returned
// are in the local code page; the wire carries UTF-8. Outputs are filled from any answer
// of the server (also one with a nonzero code); after -1000, -1, 2 or WS_CUT they hold
// what the caller put in.
//
// The server is the one named at the last login; a successful login's session token is
// sent with every later call. All functions may be called from any thread.

#include "webservice/WsAlarmRecords.h"
#include "webservice/WsMapRecords.h"
#include "webservice/WsRecords.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

using WsMapPointTable = std::map<std::string, std::vector<WsMapPoint>>;

constexpr int WS_CUT = -1001;

// The largest web-service document a side takes, the client's answers and the site
// simulator's requests: the map list with the most grid cells the client holds in one load
// (eight maps of 2,048,000 cells, two grids each, 175 MB of base64) with room for their
// content and point lists; as large as a downloaded file or a recorded value may be. A
// longer answer is never held whole: the call gives -1, the connection is closed.
constexpr std::size_t WS_MAX_DOCUMENT_BYTES = std::size_t(256) << 20;

// Whether a call failed only because the program ended the layer (or had not started it):
// cut under way (WS_CUT) or made while the layer does not run (2). Neither server nor network
// failed, so it is no fault: callers log it below WARN (QLOG_WS_FAILURE, "webservice/WsLog.h").
constexpr bool WS_EndedByProgram(int result)
{
    return result == WS_CUT || result == 2;
}

// Start and end. WS_Init gives -1000 when libcurl refuses an option the layer's bounds rest
// on (every call then gives -1000). WS_Fini cuts the calls under way before it returns (they
// answer WS_CUT at once); later calls answer 2 until the next WS_Init.
int WS_Init(int mode);
int WS_Fini();

// Login. These two only set what later calls send; they reach no server.
int WS_SetLoginModeType(int platformType, int isTypeOne);
int WS_SetUserName(std::string user);
// address is "host:port". The password is the digest the login window made.
int WS_Login_Wms(std::string user, std::string password, std::string address, std::string* errorText);
int WS_Login_Ecs(std::string user, std::string password, std::string address, std::string* errorText,
                 WsRabbitMqInfo* broker, std::string* brokerKey, std::string* note);
int WS_GetRabbitMqInfo(WsRabbitMqInfo& broker);
int WS_GetAuthCodesInfo(std::string& authCodes);
int WS_GetElcMapAuthCodesInfo(std::string& mapAuthCodes);
int WS_GetPlatformInfo(std::string& platformName, std::string& platformVersion);

// Base data.
int WS_GetAllEcs(std::map<std::string, _ECS_INFO_DEF>& ecs);
int WS_GetAllZor(std::map<std::string, _ZOR_INFO_DEF>& zor);
int WS_GetAllMap(std::vector<WsMapInfo>& maps, WsMapPointTable& topology, WsMapPointTable& cross,
                 WsMapPointTable& pointInfo, WsMapPointTable& workbench);
int WS_GetAllRobots(std::map<int, _ROBOT_INFO_DEF>& robots);
int WS_FindDisplayBizEleTyp(std::string& types);

// Elements of one map; records are appended to the list.
int WS_GetAllBufferLinkPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetAllWlEndCrossPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetAllWlPassagewayPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetAllWlTemporaryStoragePoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetSelShelf(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetAllHole(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetAllSpace(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetAllLiftLinkPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);
int WS_GetMapDateInfo(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements);

// Tasks.
int WS_GetAllTps(std::map<std::string, _TPS_INFO_DEF>& tps);
int WS_GetAllSubTasks(std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>>& subTasks);
int WS_CancelTask(std::string subTaskId, std::string& errorText);
int WS_ReExcuteTask(_RE_EXCUTE_TASK_DEF task, std::string& errorText);

// Dashboard and maintenance.
int WS_GetSpectacularsInfo(std::string mapCode, _SPECTACULARS_INFO_DEF& info);
int WS_GetEmptyBerthNum(std::string mapCode, _EMPTY_BERTH_NUM_DEF& info);
int WS_FindAgvInRepairing(std::string* mapCode, std::map<int, _FIND_AGV_REPAIRE_DEF>& robots);
int WS_FindRemoveAgv(std::string* mapCode, std::map<int, _FIND_AGV_REPAIRE_DEF>& robots);
int WS_CreateReOrder(_CREATE_RE_ORDER_DEF order, std::string& errorText);
int WS_UpdateDeviceState(_FIND_AGV_REPAIRE_DEF state, std::string& errorText);
int WS_InsertClientOperLog(_CLIENT_OPER_LOG_DEF entry, std::string& errorText);

// Alarms: servers by key; type names by module, main type (and sub type).
int WS_GetAllAlarmInfo(std::map<std::string, AmsServerInfo>* servers);
int WS_FindAlarmTypList(std::map<int, std::map<int, std::string>>* mainTypes,
                        std::map<int, std::map<int, std::map<int, AlarmSubTypeRecord>>>* subTypes);

// Map panel and operate pages.
int WS_GetCarNumUsingPodCode(std::string podCode, std::string& carNum);
// address is taken for the record only: the request goes to the logged-in server.
int WS_SwitchSpace(std::string address, std::vector<std::string> names, int switchValue, std::string user,
                   std::vector<ElementPointInfo>* switched, std::string* message);
