/*
 * Turns a web-service map record and its point lists into one map's data, then answers cell
 * questions on it. Init checks the size and copies the grids; the Set functions append points, and
 * SetTopoPoints rebuilds the topology index. Queries branch on the map type. Grid maps index the
 * value and direction arrays by offset from the left-bottom origin, while point maps take the
 * first topology point within a tolerance through that index. Init should come first, since grid
 * lookups and workbench offsets read the rows, columns and origin it stores.
 */
#include "ElementManage/MapData.h"

#include "base/FloatUtil.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Copies the grid coordinates, the float positions (through Base::ClampToFloat) and the QR code;
// other fields keep their defaults.
_ELEMENT_DATA ToElement(const WsMapPoint& point)
{
    _ELEMENT_DATA element;
    element.iX = point.iX;
    element.iY = point.iY;
    element.fXPos = Base::ClampToFloat(point.fX);
    element.fYPos = Base::ClampToFloat(point.fY);
    element.strQrCode = point.strQrCode;
    return element;
}

} // namespace

// Values behind a record's grid pointer.
static std::int64_t Arrived(const std::int32_t* cells, std::int32_t count, std::int32_t declared)
{
    // Gives 0 for a null pointer. Otherwise it gives the arrived count when that is not negative,
    // else the declared count, and never less than 0. Example: count -1 with declared 50 gives 50;
    // count -1 with declared -3 gives 0.
    if (!cells)
        return 0;
    return std::max<std::int64_t>(count >= 0 ? count : declared, 0);
}

std::int64_t CMapData::GridCellsFor(const WsMapInfo& info)
{
    if (info.iCellCount > kMaxCells)
        return -1;
    std::int64_t cells = 0;
    // The product is formed in 64 bits so it cannot overflow int. For example, 1000 rows by 3000
    // columns is 3,000,000, above kMaxCells, so the result is -1. Without rows and columns, the
    // larger arrived array sizes the grid.
    if (info.iRows > 0 && info.iColumns > 0)
        cells = static_cast<std::int64_t>(info.iRows) * info.iColumns;
    else
        cells = std::max(Arrived(info.pCellValues, info.iCellValueCount, info.iCellCount),
                         Arrived(info.pCellDirections, info.iCellDirectionCount, info.iCellCount));
    return cells > kMaxCells ? -1 : cells;
}

bool CMapData::Init(const WsMapInfo& info)
{
    // The size check comes before any member is written, so a refused record leaves the object
    // unchanged.
    const std::int64_t cells = GridCellsFor(info);
    if (cells < 0)
        return false;

    m_config.mapCode = info.strMapCode;
    m_config.mapName = info.strMapName;
    m_config.zorIP = info.strZorIp;
    m_config.spareText1 = info.strSpareText1;
    m_config.spareText2 = info.strSpareText2;
    m_config.content = info.strContent;
    m_config.tpsMapCode = info.strTpsMapCode;
    m_config.groundTypeCode = info.strGroundTypeCode;
    m_config.pubPort = info.iPubPort;
    m_config.ctrlPort = info.iCtrlPort;
    m_config.rows = info.iRows;
    m_config.columns = info.iColumns;
    m_config.SetMapHandle(info.iMapHandle);
    m_config.unitWidth = info.iUnitWidth;
    m_config.unitHeight = info.iUnitHeight;
    m_config.orgType = info.iOrgType;
    m_config.typeCode = info.iTypeCode;
    m_config.leftBottomX = info.iLeftBottomX;
    m_config.leftBottomY = info.iLeftBottomY;

    // At least one cell, so the pointers handed on are never null.
    const std::size_t size = static_cast<std::size_t>(std::max<std::int64_t>(cells, 1));
    auto grids = std::make_shared<Grids>();
    grids->values.assign(size, 0);
    grids->directions.assign(size, 0);
    const auto copy = [size](const std::int32_t* from, std::int64_t arrived, std::vector<std::int32_t>& to) {
        // Copies no more than the grid holds. For a 100-cell grid, 150 arrived values copy 100,
        // and 60 copy 60 with the rest left 0.
        const std::size_t n = std::min(size, static_cast<std::size_t>(arrived));
        if (from && n > 0)
            std::copy(from, from + n, to.begin());
    };
    copy(info.pCellValues, Arrived(info.pCellValues, info.iCellValueCount, info.iCellCount), grids->values);
    copy(info.pCellDirections, Arrived(info.pCellDirections, info.iCellDirectionCount, info.iCellCount),
         grids->directions);
    m_grids = std::move(grids);
    // cellCount keeps the computed count, possibly 0, even though each vector holds at least one
    // cell.
    m_config.cellCount = static_cast<std::int32_t>(cells);
    m_config.cellValues = m_grids->values.data();
    m_config.cellDirections = m_grids->directions.data();
    // cellValues and cellDirections are raw pointers into m_grids. gridOwner shares ownership, so
    // config copies from GetConfig keep those pointers valid after a later Init replaces m_grids.
    m_config.gridOwner = m_grids;
    return true;
}

void CMapData::SetTopoPoints(const std::vector<WsMapPoint>& points)
{
    for (const WsMapPoint& point : points) {
        MapTopoPoint topo;
        topo.code = point.strCode;
        topo.index = point.iIndex;
        topo.x = point.iX;
        topo.y = point.iY;
        topo.value = point.iValue;
        m_vecTopoPoint.push_back(topo);
    }
    // The index is rebuilt over the whole list, earlier points included. Pointers from
    // FindTopoWithin hold only until the next append.
    m_topoIndex.Build(m_vecTopoPoint.size(), [this](std::size_t i) -> const MapTopoPoint& { return m_vecTopoPoint[i]; });
}

void CMapData::SetCrossInfo(const std::vector<WsMapPoint>& points)
{
    for (const WsMapPoint& point : points)
        m_vecCross.push_back(ToElement(point));
}

void CMapData::SetPointInfo(const std::vector<WsMapPoint>& points)
{
    for (const WsMapPoint& point : points)
        m_vecPointInfo.push_back(ToElement(point));
}

void CMapData::SetWorkbenchPoints(const std::vector<WsMapPoint>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        WorkbenchCell cell;
        // Shifted by the left-bottom origin, so Init must have run first. The index counts within
        // this call's list and starts again at 0 on a later call.
        cell.x = points[i].iX + m_config.leftBottomX;
        cell.y = points[i].iY + m_config.leftBottomY;
        cell.index = static_cast<std::int32_t>(i);
        m_vecWorkbench.push_back(cell);
    }
}

std::int64_t CMapData::GridIndex(int x, int y) const
{
    const std::int64_t dx = static_cast<std::int64_t>(x) - m_config.leftBottomX;
    const std::int64_t dy = static_cast<std::int64_t>(y) - m_config.leftBottomY;
    // Left of, below, right of or above the grid: no cell, rather than a cell of another row.
    if (dx < 0 || dy < 0 || dx >= m_config.columns || dy >= m_config.rows)
        return -1;
    // Example: with origin (10, 20), 5 columns and 4 rows, (13, 22) gives 2 * 5 + 3 = 13, while
    // (15, 22) is refused.
    return dy * m_config.columns + dx;
}

const MapTopoPoint* CMapData::FindTopoWithin(int x, int y, std::int64_t tolerance, bool inclusive) const
{
    const std::int64_t first = m_topoIndex.First(x, y, tolerance, inclusive);
    return first < 0 ? nullptr : &m_vecTopoPoint[static_cast<std::size_t>(first)];
}

int CMapData::GetCellIndex(int x, int y, int& index) const
{
    if (m_config.typeCode == MapTypeGrid) {
        const std::int64_t cell = GridIndex(x, y);
        if (cell < 0)
            return -1;
        index = static_cast<int>(cell);
        return 0;
    }
    if (m_config.typeCode == MapTypePoint) {
        // Point maps match a topology point strictly within 20 units on both axes.
        const MapTopoPoint* point = FindTopoWithin(x, y, 20, false);
        if (!point)
            return -1;
        index = point->index;
        return point->index >= 0 ? 0 : -1;
    }
    return -1;
}

int CMapData::GetCellValue(int x, int y, int& value) const
{
    if (m_config.typeCode == MapTypeGrid) {
        const std::int64_t cell = GridIndex(x, y);
        if (cell < 0)
            return -1;
        value = m_config.cellValues[static_cast<std::size_t>(cell)];
        return 0;
    }
    if (m_config.typeCode == MapTypePoint) {
        // Here the strict tolerance is 10, not the 20 that GetCellIndex uses.
        const MapTopoPoint* point = FindTopoWithin(x, y, 10, false);
        if (!point)
            return -1;
        value = point->value;
        return 0;
    }
    return -1;
}

bool CMapData::IsDirectionMask(int value)
{
    // Accepts 1 to 1111 with every decimal digit 0 or 1: 1010 passes, while 1021 and 0 fail.
    if (value < 1 || value > 1111)
        return false;
    for (; value > 0; value /= 10) {
        if (value % 10 > 1)
            return false;
    }
    return true;
}

int CMapData::CheckTargetCell(int x, int y) const
{
    int value = -1;
    if (GetCellValue(x, y, value) != 0)
        return -1;
    // Values -1 and 11 are refused on every map type; grid maps also need a direction mask in the
    // cell.
    if (value == -1 || value == 11)
        return -1;
    if (m_config.typeCode == MapTypeGrid) {
        const std::int64_t cell = GridIndex(x, y);
        if (cell < 0)
            return -1;
        return IsDirectionMask(m_config.cellDirections[static_cast<std::size_t>(cell)]) ? 0 : -1;
    }
    return 0;
}

bool CMapData::IsKeyPointCell(int x, int y, int platformType) const
{
    if (x == -999 || y == -999)
        return false;
    // A failed lookup, or a position outside the grid, leaves value at 0, which both checks below
    // treat as not a key point.
    int value = 0;
    if (m_config.typeCode == MapTypePoint) {
        GetCellValue(x, y, value);
    } else {
        const std::int64_t dx = static_cast<std::int64_t>(x) - m_config.leftBottomX;
        const std::int64_t dy = static_cast<std::int64_t>(y) - m_config.leftBottomY;
        if (dx < 0 || dy < 0)
            return false;
        const std::int64_t cell = GridIndex(x, y);
        if (cell >= 0)
            value = m_config.cellValues[static_cast<std::size_t>(cell)];
    }
    if (platformType == 3)
        return value == 13 || value == 14 || value == 29 || value == 10 || value == 21;
    switch (value) {
    case -1: case 0: case 16: case 17: case 19: case 13: case 28: case 12: case 11: case 1011: case 2011:
        return false;
    default:
        return true;
    }
}

int CMapData::FindTopoPoint(int& x, int& y, int& index, int& value) const
{
    // The tolerance of 10 is inclusive. A point at (100, 100) matches a query at (110, 95), which
    // GetCellValue's strict test misses, and x and y are then snapped to (100, 100).
    const MapTopoPoint* point = FindTopoWithin(x, y, 10, true);
    if (!point)
        return -1;
    x = point->x;
    y = point->y;
    index = point->index;
    value = point->value;
    return 0;
}
