#pragma once
// One charging pile as the robot control server reports it, keyed by strName: the map code
// followed by the decimal x and y without separator.

#include <cstdint>
#include <string>

struct ChargingPileElement
{
    int iIndex = 0;   // 1-based among its map's piles in name order
    std::string strName;
    std::string strMapCode;
    std::string strUuid;
    std::string strFull;
    std::uint8_t iEnable = 0;   // 1 in service, 0 excluded
    int iState = 0;             // 1 charging, 2 leisure, 3 abnormal
    int iRobotId = 0;
    int iVoltage = 0;
    int iCurrent = 0;
    int iXpos = 0;
    int iYpos = 0;
    int iRunTime = 0;
    int iChargerStatus = -1;
    int iSuperStatus = 0;
};
