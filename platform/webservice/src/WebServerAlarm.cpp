// Alarm servers and alarm type names.
#include "webservice/WebServer.h"
#include "webservice/WsAlarmRecords.h"

#include "WsCallHelpers.h"

using WsJson::GetInt;
using WsJson::GetText;

// A null map returns kBadAnswer without contacting the server. Otherwise each record of the
// answer's "servers" list is stored under its "key" text. The map is not cleared first, so entries
// missing from the answer stay, and a repeated key keeps the last record.
int WS_GetAllAlarmInfo(std::map<std::string, AmsServerInfo>* servers)
{
    if (!servers)
        return WsTransport::kBadAnswer;
    return WsCall::ReadTextKeyed("GetAllAlarmInfo", Json::Value(Json::objectValue), "servers", *servers);
}

// One call fills both tables. Either pointer may be null, and then that list is skipped.
int WS_FindAlarmTypList(std::map<int, std::map<int, std::string>>* mainTypes,
                        std::map<int, std::map<int, std::map<int, AlarmSubTypeRecord>>>* subTypes)
{
    return WsCall::Guarded("FindAlarmTypList", [&] {
        Json::Value data;
        std::string msg;
        // The code is not checked before the lists are read: whatever arrays data holds are filed,
        // and the code is returned unchanged.
        const int code = WsTransport::Call("FindAlarmTypList", Json::Value(Json::objectValue), data, msg);
        if (mainTypes) {
            for (const Json::Value& item : WsJson::GetArray(data, "mainTypes"))
                (*mainTypes)[GetInt(item, "module")][GetInt(item, "mainType")] = GetText(item, "name");
        }
        if (subTypes) {
            for (const Json::Value& item : WsJson::GetArray(data, "subTypes")) {
                AlarmSubTypeRecord r;
                r.i1 = GetInt(item, "value1");
                r.i2 = GetInt(item, "value2");
                r.strName = GetText(item, "name");
                (*subTypes)[GetInt(item, "module")][GetInt(item, "mainType")][GetInt(item, "subType")] = r;
            }
        }
        return code;
    });
}
