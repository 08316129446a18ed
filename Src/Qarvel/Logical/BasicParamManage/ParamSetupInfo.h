#pragma once
// The operator settings kept in the ParamSetup section of "param_setup.xml".

#include <string>
#include <vector>

// The map shown last and its view (element CurMap).
struct CurMapInfo
{
    std::string strIP;        // server the map was shown from
    int iPort = 0;            // that server's web port
    std::string strMapCode;
    float fMapScale = 1.0f;   // zoom as the map library reports it
    float fMapPosX = 0.0f;    // view centre as the map library reports it
    float fMapPosY = 0.0f;
    int iTab = 0;             // right-hand tab that was open (2: dashboard)
};

struct ParamSetupInfo
{
    int iAutoLockSwitch = 0;     // 1: lock the screen after the wait time
    int iAutoLockWaitTime = 0;   // minutes; -1 when the lock was switched off
    int iAlarmTip = 2;           // 0 none, 1 every alarm, 2 serious alarms only
    int iAlarmSound = 0;         // 0 silent, 1 tone, 2 speech
    int iLanguage = 0;           // 0 zh_cn, 1 zh_tw, 2 en
    bool bCurMapPlatMode = false;   // the current map uses the platform server mode
    std::vector<std::string> vecPlatMapCodes;
    std::string strVedioSavePath;   // folder of the recordings
    CurMapInfo curMap;
};

// The map display switches (section MapOption). The values are fixed; the file's element
// order differs from this order.
enum enumMapOption
{
    MapOption_ShowCamera = 0,
    MapOption_ShowMapGrid = 1,
    MapOption_ShowMapPath = 2,
    MapOption_ShowDeviceInfo = 3,
    MapOption_ShowTaskInfo = 4,
    MapOption_EnableSimpleness = 5,
    MapOption_ShowKeyPointInfo = 6,
};
