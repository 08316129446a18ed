#pragma once
// One point-like element of a map. Each user fills only its own fields; texts are in the
// local code page.

#include <string>

struct _ELEMENT_DATA
{
    int iX = 0;
    int iY = 0;
    float fXPos = 0.0f;   // cross and point-info entries only
    float fYPos = 0.0f;
    std::string strQrCode;
    std::string strName;
    std::string strMapCode;
    std::string strCarNum;
    std::string strAlias;
    std::string strPodCode;   // empty: no pod
    int iParam1 = -1;
    int iParam2 = 0;
};
