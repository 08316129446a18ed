// Elements of one map, the car number of a pod and the picking-orifice switch.
#include "webservice/WebServer.h"

#include "WsCallHelpers.h"

using WsCall::MapCodeArgs;
using WsCall::ReadList;

// All nine element functions share this shape: the map code is sent as "mapCode", and the records
// of "elements" are appended in answer order to a vector that is not cleared. The code is returned
// unchecked.
int WS_GetAllBufferLinkPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetAllBufferLinkPoint", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetAllWlEndCrossPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetAllWlEndCrossPoint", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetAllWlPassagewayPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetAllWlPassagewayPoint", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetAllWlTemporaryStoragePoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetAllWlTemporaryStoragePoint", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetSelShelf(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetSelShelf", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetAllHole(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetAllHole", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetAllSpace(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetAllSpace", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetAllLiftLinkPoint(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetAllLiftLinkPoint", MapCodeArgs(mapCode), "elements", elements);
}

// The same shape as the other element readers, keyed only by the function name.
int WS_GetMapDateInfo(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)
{
    return ReadList("GetMapDateInfo", MapCodeArgs(mapCode), "elements", elements);
}

int WS_GetCarNumUsingPodCode(std::string podCode, std::string& carNum)
{
    Json::Value args(Json::objectValue);
    args["podCode"] = WsJson::Text(podCode);
    // The pod code is sent as "podCode". carNum changes only when data is an object.
    return WsCall::ReadText("GetCarNumUsingPodCode", args, "carNum", carNum);
}

int WS_SwitchSpace(std::string address, std::vector<std::string> names, int switchValue, std::string user,
                   std::vector<ElementPointInfo>* switched, std::string* message)
{
    return WsCall::Guarded("SwitchSpace", [&] {
        Json::Value args(Json::objectValue);
        args["address"] = WsJson::Text(address);
        Json::Value list(Json::arrayValue);
        // Names are sent as a JSON array in the caller's order.
        for (const std::string& name : names)
            list.append(WsJson::Text(name));
        args["names"] = list;
        args["switchValue"] = switchValue;
        args["user"] = WsJson::Text(user);
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call("SwitchSpace", args, data, msg);
        // Unless the server answered, the call returns before touching message or switched, so
        // both keep their values on a network failure.
        if (!WsTransport::Answered(code))
            return code;
        // Both outputs are optional, and a null one is skipped.
        if (message)
            *message = msg;
        if (switched) {
            // Switched spaces are appended to switched, which is not cleared first.
            for (const Json::Value& item : WsJson::GetArray(data, "spaces")) {
                ElementPointInfo e;
                WsCodec::Read(item, e);
                switched->push_back(e);
            }
        }
        return code;
    });
}
