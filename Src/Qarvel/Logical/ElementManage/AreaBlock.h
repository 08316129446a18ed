#pragma once
// One blocked rectangle of a map, keyed by strArea; the map-wide ones carry robot 999999.

#include <string>

struct _AREA_BLOCK
{
    std::string strReserved;
    int iRobotId = 0;
    int iPointCount = 0;   // corner points handed to the map library
    std::string strArea;
    int iAx = 0;
    int iAy = 0;
    int iBx = 0;
    int iBy = 0;
};
