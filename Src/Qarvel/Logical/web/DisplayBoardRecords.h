#pragma once
// The display board's records as the web-service call thread delivers them.

#include "webservice/WsRecords.h"

#include <QMetaType>

#include <map>
#include <string>

// Order statistics of one map: two texts, a float and an int the board does not read, then
// the total bins, the abnormal orders, the total orders and the task number.
struct SpectacularsInfoDef
{
    std::string strText1;
    std::string strText2;
    float fValue = 0.0f;
    int iValue1 = 0;
    int iTotalBin = 0;
    int iAbnormityOrder = 0;
    int iTotalOrder = 0;
    int iTaskNum = 0;
};

// Storage bins of one map as texts: the web record itself.
using StorageLocationInfo = _EMPTY_BERTH_NUM_DEF;

using FindAgvRepaireMap = std::map<int, FINDAGVREPAIRE>;

Q_DECLARE_METATYPE(SpectacularsInfoDef)
Q_DECLARE_METATYPE(StorageLocationInfo)
Q_DECLARE_METATYPE(FINDAGVREPAIRE)
Q_DECLARE_METATYPE(FindAgvRepaireMap)
