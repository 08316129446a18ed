#pragma once
// Map records as the web-service layer delivers them. The grid pointers point into
// storage of the calling thread that stays valid until that thread's next WS_GetAllMap.
// A grid holds the values that arrived (iCellValueCount, iCellDirectionCount), which may
// be fewer than the map's declared iCellCount; nothing is padded.

#include <cstdint>
#include <string>

struct WsMapInfo
{
    std::string strMapCode;
    std::string strMapName;
    std::string strZorIp;
    std::string strSpareText1;
    std::string strSpareText2;
    std::string strContent;
    std::string strTpsMapCode;
    std::string strGroundTypeCode;
    std::int32_t iPubPort = 0;
    std::int32_t iCtrlPort = 0;
    std::int32_t iRows = 0;
    std::int32_t iColumns = 0;
    std::int32_t iMapHandle = -1;
    std::int32_t iUnitWidth = 0;
    std::int32_t iUnitHeight = 0;
    std::int32_t iOrgType = 0;
    std::int32_t iTypeCode = 1;
    std::int32_t iCellCount = 0;
    const std::int32_t* pCellValues = nullptr;
    const std::int32_t* pCellDirections = nullptr;
    // Values behind each pointer; -1 (records made by hand) means iCellCount when the
    // pointer is set.
    std::int32_t iCellValueCount = -1;
    std::int32_t iCellDirectionCount = -1;
    std::int32_t iLeftBottomX = 0;
    std::int32_t iLeftBottomY = 0;
};

struct WsMapPoint
{
    std::int32_t iIndex = 0;
    std::int32_t iX = 0;
    std::int32_t iY = 0;
    std::int32_t iValue = 0;
    double fX = 0.0;
    double fY = 0.0;
    std::string strQrCode;
    std::string strCode;
};
