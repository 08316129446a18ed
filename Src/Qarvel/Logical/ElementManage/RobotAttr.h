#pragma once
// A robot's static attributes from the web service's robot list.

#include <string>

struct _ROBOT_ATTR
{
    int iRobotId = -1;
    int iParam1 = 0;
    int iRobotKind = 0;   // the detail dialog tells 1 and 2 apart
    std::string strMapCode;
    std::string strName;   // local code page
    float fSize1 = 1.0f;
    float fSize2 = 1.0f;
};
