#pragma once
// Small maps built the way the base-data loader builds them.

#include "ElementManage/MapInfoMgr.h"

#include <numeric>
#include <string>
#include <vector>

// A grid map whose cell i holds the value i and the direction mask `direction`.
struct GridMapSource
{
    WsMapInfo info;
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> directions;

    GridMapSource(const std::string& code, int columns, int rows, int leftBottomX, int leftBottomY)
    {
        info.strMapCode = code;
        info.strMapName = "Map " + code;
        info.iTypeCode = MapTypeGrid;
        info.iColumns = columns;
        info.iRows = rows;
        info.iCellCount = columns * rows;
        info.iLeftBottomX = leftBottomX;
        info.iLeftBottomY = leftBottomY;
        info.iUnitWidth = 1000;
        info.iUnitHeight = 500;
        values.resize(static_cast<std::size_t>(info.iCellCount));
        std::iota(values.begin(), values.end(), 0);
        directions.assign(values.size(), 1111);
        info.pCellValues = values.data();
        info.pCellDirections = directions.data();
    }
};

inline WsMapPoint TopoPoint(int index, int x, int y, int value, const std::string& code = "P")
{
    WsMapPoint point;
    point.iIndex = index;
    point.iX = x;
    point.iY = y;
    point.iValue = value;
    point.strCode = code;
    return point;
}
