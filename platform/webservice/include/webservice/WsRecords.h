#pragma once
// Records of the web-service layer. Texts are in the local code page; every number
// starts at 0 and every text empty, so a failed call leaves a harmless record.

#include <string>

// One ECS server: the address is the third text, the port the first integer.
struct _ECS_INFO_DEF
{
    std::string strName;
    std::string strCode;
    std::string strIp;
    int iPort = 0;
    int iStatus = 0;
};

// One robot control server.
struct _ZOR_INFO_DEF
{
    std::string strName;
    std::string strMapCode;
    std::string strIp;
    int iPubPort = 0;
    int iCtrlPort = 0;
};

// Static attributes of one robot.
struct _ROBOT_INFO_DEF
{
    int iRobotId = 0;
    std::string strMapCode;
    std::string strName;
    int iParam1 = 0;
    int iRobotKind = 0;
    std::string strText1;
    std::string strText2;
    float fSize1 = 0.0f;
    float fSize2 = 0.0f;
};

// One map element (points, shelves, spaces, holes, lift links). For a space the last
// integer is its switch state: 1 closed, 0 open.
struct _ELEMENT_INFO_DEF
{
    int iX = 0;
    int iY = 0;
    std::string strName;
    std::string strMapCode;
    std::string strText3;   // shelves: car number
    std::string strText4;   // shelves: alias
    int iParam = 0;
    std::string strPodCode;
    int iParam1 = 0;
    int iParam2 = 0;
};
typedef _ELEMENT_INFO_DEF ElementPointInfo;

// One task platform server; the first and fourth texts are carried, not used.
struct _TPS_INFO_DEF
{
    std::string strText1;
    std::string strTpsMapCode;
    std::string strIP;
    std::string strText4;
    int iTcpPort = 0;
    int iCtrlPort = 0;
    int iPubPort = 0;
};

// One ECS sub task.
struct _SUB_TASK_INFO_DEF
{
    std::string strMapCode;
    std::string strTaskIndex;
    std::string strStationIndex;
    std::string strPodCode;
    std::string strSubTaskId;
    std::string strCancelId;
    std::string strText7;
    std::string strPodWeight;
    int iTaskStatus = 0;
    int iSubTaskType = 0;
    std::string strTypeText;
    int iSubTaskStatus = 0;
    std::string strStatusText;
    int iStartX = 0;
    int iStartY = 0;
    int iStartDir = 0;
    int iStopX = 0;
    int iStopY = 0;
    int iStopDir = 0;
};

// Re-execute request of an ECS sub task: start x and y as decimal text, the last text empty.
struct _RE_EXCUTE_TASK_DEF
{
    std::string strSubTaskId;
    std::string strStartX;
    std::string strStartY;
    std::string strText4;
};

// Dashboard figures of one map.
struct _SPECTACULARS_INFO_DEF
{
    std::string strText1;
    std::string strText2;
    float fValue = 0.0f;
    int iValue1 = 0;
    int iTotalBin = 0;
    int iValue3 = 0;
    int iAbnormityOrder = 0;
    int iTotalOrder = 0;
    int iValue6 = 0;
};

// Storage bins of one map, as texts.
struct _EMPTY_BERTH_NUM_DEF
{
    std::string strTotalBin;
    std::string strUsableBin;
};

// One robot in repair or removed from service.
struct _FIND_AGV_REPAIRE_DEF
{
    std::string strText1;
    std::string strDevice;
    std::string strDescription;
    int iRobotId = 0;
    int iState = 0;
};
typedef _FIND_AGV_REPAIRE_DEF FINDAGVREPAIRE;

// A repair order for one robot.
struct _CREATE_RE_ORDER_DEF
{
    int iRobotId = 0;
    std::string strDescription;
    std::string strDevice;
};

// One entry of the client operation log.
struct _CLIENT_OPER_LOG_DEF
{
    std::string strHostIp;
    std::string strUserName;
    std::string strOperCode;
    std::string strObject;
    std::string strText5;
    std::string strText6;
};

// The message broker account; the port is decimal text. The password is a secret:
// never logged.
struct WsRabbitMqInfo
{
    std::string strUser;
    std::string strExchange;
    std::string strHost;
    std::string strPort;
    std::string strPassword;
};
