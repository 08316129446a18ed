#pragma once
// The robot records a recording is made of, for both programs: the client fills them from
// the servers' messages and writes them tick by tick, the player reads them back. Plain
// values: copying copies everything. Texts are in the local code page.

#include <map>
#include <string>

constexpr int kNoAction = 199;

enum RobotDeviceStatus
{
    DeviceOnline = 1,
    DeviceOffline = 2,
    DeviceAbnormal = 3,
    DeviceExclude = 4,
    DeviceMaintain = 5,
};

struct _ROBOT_DATA
{
    int iDeviceStatus = DeviceOnline;
    int iWorkState = 1;      // 1 waiting, 2 executing, 3 charging
    int iFlags = 0;          // 0x01 pod, 0x02 charging, 0x04 removed, 0x08 stopped, 0x10 staying
    int iOnline = 0;
    int iMapEleId = -1;
    int iRobotId = 0;
    int iLiftHeight = 0;
    std::string strMapCode;
    std::string strVersion;
    int iXpos = 0;
    int iYpos = 0;
    int iDirection = 0;
    int iPodDirection = 0;
    std::string strPodId;
    int iBind = 0;
    int iWeight = 0;
    int iBattery = 0;
    int iChange = 0;
    int iStatus = 0;
    int iAction = kNoAction;
    int iErrorCode = -1;
    int iRollerStatus = 0;
    std::string strIp;
    int iAuxValue1 = 0;
    int iAuxValue2 = 0;
    int iFaultModule = 0;
    float fBatteryTemp = 0.0f;
    int iHasCar = 0;
};

struct _ROBOT_TASK
{
    std::string strMapCode;
    std::string strTaskId;
    std::string strGroupId;
    int iPodDirection = 0;
    int iRobotId = 0;
    std::string strPodId;
    int iSubTaskId = 0;
    int iActionType = kNoAction;
    int iTaskStatus = 0;
    std::string strStationName;
    std::string strStationId;
    int iTarget_X = 0;
    int iTarget_Y = 0;
    std::string strWayBillNo;
    std::string strReqCode;
    int iStation_X = 0;
    int iStation_Y = 0;
    std::string strTargetName;
    std::string strTargetId;
    int iRunTime = 0;
    int iWeight = 0;
};

struct _BOX_DATA
{
    int iCount = 0;
    std::map<int, std::string> mapBoxId;
};
