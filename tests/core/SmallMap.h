#pragma once
// A small grid map (4 x 4 cells of 1000 mm) added to the map information, or replacing a
// map of the same code, and made the current map.

#include "ElementManage/MapInfoMgr.h"
#include "webservice/WsMapRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// The other fields of info are kept; its code, name, type and cells are set here.
inline void UseSmallMap(WsMapInfo info, const std::string& code, int typeCode)
{
    info.strMapCode = code;
    info.strMapName = "Map " + code;
    info.iTypeCode = typeCode;
    info.iColumns = 4;
    info.iRows = 4;
    info.iCellCount = 16;
    static const std::vector<std::int32_t> cells(16, 1111);
    info.pCellValues = cells.data();
    info.pCellDirections = cells.data();
    info.iUnitWidth = 1000;
    info.iUnitHeight = 1000;
    CMapInfoMgr::Instance().AddMaps({info});
    CMapInfoMgr::Instance().SetCurMapCode(code);
}
