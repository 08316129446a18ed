#pragma once
// One charging pile as the robot control server reports it, keyed by strName (see
// ChargePileKey).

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

// The key of the pile at (x, y) on a map: the map code, then x and y in decimal, each after
// a comma, so that no two positions share a key ((1, 23) and (12, 3) stay apart). The comma
// sorts before every digit and the minus sign, so a map's piles keep their order by x.
inline std::string ChargePileKey(const std::string& mapCode, int x, int y)
{
    return mapCode + "," + std::to_string(x) + "," + std::to_string(y);
}
