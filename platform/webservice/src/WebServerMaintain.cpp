// Dashboard figures, robots in repair or removed, and the maintenance requests.
#include "webservice/WebServer.h"

#include "WsCallHelpers.h"

using WsCall::MapCodeArgs;

namespace {

// The whole data object is decoded into one record, and only when it is an object. The code is
// returned unchecked.
template <typename Record>
int ReadRecord(const char* function, const Json::Value& args, Record& out)
{
    return WsCall::Guarded(function, [&] {
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call(function, args, data, msg);
        if (data.isObject())
            WsCodec::Read(data, out);
        return code;
    });
}

// A null map code is sent as empty text. The std::string form from WsCall serves the functions
// that take the code by value.
Json::Value MapCodeArgs(const std::string* mapCode)
{
    return WsCall::MapCodeArgs(mapCode ? *mapCode : std::string());
}

} // namespace

int WS_GetSpectacularsInfo(std::string mapCode, _SPECTACULARS_INFO_DEF& info)
{
    return ReadRecord("GetSpectacularsInfo", MapCodeArgs(mapCode), info);
}

int WS_GetEmptyBerthNum(std::string mapCode, _EMPTY_BERTH_NUM_DEF& info)
{
    return ReadRecord("GetEmptyBerthNum", MapCodeArgs(mapCode), info);
}

// Robots are keyed by the integer "robotId"; a repeated id keeps the last record.
int WS_FindAgvInRepairing(std::string* mapCode, std::map<int, _FIND_AGV_REPAIRE_DEF>& robots)
{
    return WsCall::ReadIntKeyed("FindAgvInRepairing", MapCodeArgs(mapCode), "robots", "robotId", robots);
}

int WS_FindRemoveAgv(std::string* mapCode, std::map<int, _FIND_AGV_REPAIRE_DEF>& robots)
{
    return WsCall::ReadIntKeyed("FindRemoveAgv", MapCodeArgs(mapCode), "robots", "robotId", robots);
}

// The order is encoded by WsCodec::Write as the request arguments. errorText is set only when the
// server answered.
int WS_CreateReOrder(_CREATE_RE_ORDER_DEF order, std::string& errorText)
{
    return WsCall::Command("CreateReOrder", WsCodec::Write(order), errorText);
}

int WS_UpdateDeviceState(_FIND_AGV_REPAIRE_DEF state, std::string& errorText)
{
    return WsCall::Command("UpdateDeviceState", WsCodec::Write(state), errorText);
}

int WS_InsertClientOperLog(_CLIENT_OPER_LOG_DEF entry, std::string& errorText)
{
    // Same as the other commands: the result is only the code and, when answered, the server's
    // message.
    return WsCall::Command("InsertClientOperLog", WsCodec::Write(entry), errorText);
}
