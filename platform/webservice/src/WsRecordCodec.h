/*
 * Declares one Read for each record kind that arrives from the server and one Write for each kind
 * sent to it. The overload is chosen by the record's type.
 */
#pragma once
// Records from and to their JSON objects (field names in docs/webservice.md).

#include "webservice/WsRecords.h"

#include <json/json.h>

// These forward declarations let the header name these records by reference only. A caller must
// include the record's own header before it can pass one.
struct WsMapInfo;
struct WsMapPoint;
struct AmsServerInfo;

namespace WsCodec {

void Read(const Json::Value& o, _ECS_INFO_DEF& r);
void Read(const Json::Value& o, _ZOR_INFO_DEF& r);
void Read(const Json::Value& o, _ROBOT_INFO_DEF& r);
void Read(const Json::Value& o, _ELEMENT_INFO_DEF& r);
void Read(const Json::Value& o, _TPS_INFO_DEF& r);
void Read(const Json::Value& o, _SUB_TASK_INFO_DEF& r);
void Read(const Json::Value& o, _SPECTACULARS_INFO_DEF& r);
void Read(const Json::Value& o, _EMPTY_BERTH_NUM_DEF& r);
void Read(const Json::Value& o, _FIND_AGV_REPAIRE_DEF& r);
void Read(const Json::Value& o, WsRabbitMqInfo& r);
void Read(const Json::Value& o, WsMapPoint& r);
void Read(const Json::Value& o, AmsServerInfo& r);

// Only four record kinds are written; _FIND_AGV_REPAIRE_DEF is both read and written.
Json::Value Write(const _FIND_AGV_REPAIRE_DEF& r);
Json::Value Write(const _RE_EXCUTE_TASK_DEF& r);
Json::Value Write(const _CREATE_RE_ORDER_DEF& r);
Json::Value Write(const _CLIENT_OPER_LOG_DEF& r);

} // namespace WsCodec
