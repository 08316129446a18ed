/*
 * Fills each record from its JSON object and builds the objects sent for the records that go to
 * the server, one field at a time. Every field is read through the WsJson readers, so a Read never
 * throws. A missing field, or one of the wrong JSON type, lands as empty text or 0. Each Write
 * starts from an empty object, converts every text to UTF-8 and puts integers in as JSON numbers.
 */
#include "WsRecordCodec.h"

#include "WsJson.h"
#include "base/FloatUtil.h"
#include "webservice/WsAlarmRecords.h"
#include "webservice/WsMapRecords.h"

using WsJson::GetDouble;
using WsJson::GetInt;
using WsJson::GetText;
using WsJson::Text;

namespace WsCodec {

// Port and status must be JSON numbers; a port sent as a string reads 0.
void Read(const Json::Value& o, _ECS_INFO_DEF& r)
{
    r.strName = GetText(o, "name");
    r.strCode = GetText(o, "code");
    r.strIp = GetText(o, "ip");
    r.iPort = GetInt(o, "port");
    r.iStatus = GetInt(o, "status");
}

void Read(const Json::Value& o, _ZOR_INFO_DEF& r)
{
    r.strName = GetText(o, "name");
    r.strMapCode = GetText(o, "mapCode");
    r.strIp = GetText(o, "ip");
    r.iPubPort = GetInt(o, "pubPort");
    r.iCtrlPort = GetInt(o, "ctrlPort");
}

void Read(const Json::Value& o, _ROBOT_INFO_DEF& r)
{
    r.iRobotId = GetInt(o, "id");
    r.strMapCode = GetText(o, "mapCode");
    r.strName = GetText(o, "name");
    r.iParam1 = GetInt(o, "param1");
    r.iRobotKind = GetInt(o, "kind");
    r.strText1 = GetText(o, "text1");
    r.strText2 = GetText(o, "text2");
    // A missing size reads 0.0. The double is then narrowed through Base::ClampToFloat before it
    // lands in the float field.
    r.fSize1 = Base::ClampToFloat(GetDouble(o, "size1"));
    r.fSize2 = Base::ClampToFloat(GetDouble(o, "size2"));
}

void Read(const Json::Value& o, _ELEMENT_INFO_DEF& r)
{
    r.iX = GetInt(o, "x");
    r.iY = GetInt(o, "y");
    r.strName = GetText(o, "name");
    r.strMapCode = GetText(o, "mapCode");
    r.strText3 = GetText(o, "text3");
    r.strText4 = GetText(o, "text4");
    r.iParam = GetInt(o, "param");
    r.strPodCode = GetText(o, "podCode");
    r.iParam1 = GetInt(o, "param1");
    r.iParam2 = GetInt(o, "param2");
}

void Read(const Json::Value& o, _TPS_INFO_DEF& r)
{
    r.strText1 = GetText(o, "text1");
    r.strTpsMapCode = GetText(o, "tpsMapCode");
    r.strIP = GetText(o, "ip");
    r.strText4 = GetText(o, "text4");
    r.iTcpPort = GetInt(o, "tcpPort");
    r.iCtrlPort = GetInt(o, "ctrlPort");
    r.iPubPort = GetInt(o, "pubPort");
}

void Read(const Json::Value& o, _SUB_TASK_INFO_DEF& r)
{
    // Every field is assigned, so a reused record keeps nothing from an earlier answer.
    r.strMapCode = GetText(o, "mapCode");
    r.strTaskIndex = GetText(o, "taskIndex");
    r.strStationIndex = GetText(o, "stationIndex");
    r.strPodCode = GetText(o, "podCode");
    r.strSubTaskId = GetText(o, "subTaskId");
    r.strCancelId = GetText(o, "cancelId");
    r.strText7 = GetText(o, "text7");
    // The pod weight is read as text, so a weight sent as a JSON number reads empty.
    r.strPodWeight = GetText(o, "podWeight");
    r.iTaskStatus = GetInt(o, "taskStatus");
    r.iSubTaskType = GetInt(o, "subTaskType");
    r.strTypeText = GetText(o, "typeText");
    r.iSubTaskStatus = GetInt(o, "subTaskStatus");
    r.strStatusText = GetText(o, "statusText");
    r.iStartX = GetInt(o, "startX");
    r.iStartY = GetInt(o, "startY");
    r.iStartDir = GetInt(o, "startDir");
    r.iStopX = GetInt(o, "stopX");
    r.iStopY = GetInt(o, "stopY");
    r.iStopDir = GetInt(o, "stopDir");
}

void Read(const Json::Value& o, _SPECTACULARS_INFO_DEF& r)
{
    r.strText1 = GetText(o, "text1");
    r.strText2 = GetText(o, "text2");
    // The value is narrowed through Base::ClampToFloat like the robot sizes, while the other
    // counts stay int.
    r.fValue = Base::ClampToFloat(GetDouble(o, "value"));
    r.iValue1 = GetInt(o, "value1");
    r.iTotalBin = GetInt(o, "totalBin");
    r.iValue3 = GetInt(o, "value3");
    r.iAbnormityOrder = GetInt(o, "abnormityOrder");
    r.iTotalOrder = GetInt(o, "totalOrder");
    r.iValue6 = GetInt(o, "value6");
}

void Read(const Json::Value& o, _EMPTY_BERTH_NUM_DEF& r)
{
    // These counts are read as text here, while the board record reads totalBin as a number. A
    // number sent to this record reads empty.
    r.strTotalBin = GetText(o, "totalBin");
    r.strUsableBin = GetText(o, "usableBin");
}

void Read(const Json::Value& o, _FIND_AGV_REPAIRE_DEF& r)
{
    r.strText1 = GetText(o, "text1");
    r.strDevice = GetText(o, "device");
    r.strDescription = GetText(o, "description");
    r.iRobotId = GetInt(o, "robotId");
    r.iState = GetInt(o, "state");
}

void Read(const Json::Value& o, WsRabbitMqInfo& r)
{
    r.strUser = GetText(o, "user");
    r.strExchange = GetText(o, "exchange");
    r.strHost = GetText(o, "host");
    // The port is text in this record, unlike the int ports elsewhere, so a numeric port reads
    // empty.
    r.strPort = GetText(o, "port");
    r.strPassword = GetText(o, "password");
}

void Read(const Json::Value& o, WsMapPoint& r)
{
    r.iIndex = GetInt(o, "index");
    r.iX = GetInt(o, "x");
    r.iY = GetInt(o, "y");
    r.iValue = GetInt(o, "value");
    // fx and fy keep the full double, with no float narrowing.
    r.fX = GetDouble(o, "fx");
    r.fY = GetDouble(o, "fy");
    r.strQrCode = GetText(o, "qrcode");
    r.strCode = GetText(o, "code");
}

void Read(const Json::Value& o, AmsServerInfo& r)
{
    r.str1 = GetText(o, "text1");
    r.strAddress = GetText(o, "address");
    r.str3 = GetText(o, "text3");
    r.str4 = GetText(o, "text4");
    r.str5 = GetText(o, "text5");
    r.str6 = GetText(o, "text6");
    r.i1 = GetInt(o, "value1");
    r.i2 = GetInt(o, "value2");
    r.i3 = GetInt(o, "value3");
    r.iCtrlPort = GetInt(o, "ctrlPort");
    r.iPubPort = GetInt(o, "pubPort");
}

// Uses the same five field names as the matching Read. Read and then Write therefore carry those
// fields through the code page both ways.
Json::Value Write(const _FIND_AGV_REPAIRE_DEF& r)
{
    Json::Value o(Json::objectValue);
    o["text1"] = Text(r.strText1);
    o["device"] = Text(r.strDevice);
    o["description"] = Text(r.strDescription);
    o["robotId"] = r.iRobotId;
    o["state"] = r.iState;
    return o;
}

Json::Value Write(const _RE_EXCUTE_TASK_DEF& r)
{
    Json::Value o(Json::objectValue);
    o["subTaskId"] = Text(r.strSubTaskId);
    // The start coordinates go out as JSON strings because the record holds them as text.
    o["startX"] = Text(r.strStartX);
    o["startY"] = Text(r.strStartY);
    o["text4"] = Text(r.strText4);
    return o;
}

Json::Value Write(const _CREATE_RE_ORDER_DEF& r)
{
    Json::Value o(Json::objectValue);
    // The robot id goes out as a JSON number, while the texts go through Text.
    o["robotId"] = r.iRobotId;
    o["description"] = Text(r.strDescription);
    o["device"] = Text(r.strDevice);
    return o;
}

Json::Value Write(const _CLIENT_OPER_LOG_DEF& r)
{
    Json::Value o(Json::objectValue);
    // All six fields are text and are converted to UTF-8.
    o["hostIp"] = Text(r.strHostIp);
    o["userName"] = Text(r.strUserName);
    o["operCode"] = Text(r.strOperCode);
    o["object"] = Text(r.strObject);
    o["text5"] = Text(r.strText5);
    o["text6"] = Text(r.strText6);
    return o;
}

} // namespace WsCodec
