#pragma once
// One map: its configuration, its cell-value and direction grids, topology points,
// workbench cells, cross points and point-info entries, and the cell rules on them.
//
// Filled once by CMapInfoMgr while base data load; read-only afterwards apart from the
// map handle and the VIR mode.

#include "MapView/ElementData.h"
#include "MapView/MapConfigInfo.h"
#include "MapView/PointIndex.h"
#include "webservice/WsMapRecords.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMapData
{
public:
    // Largest map the grids take; a larger one is refused.
    static constexpr std::int64_t kMaxCells = 2048000;

    // The grids: one value and one direction per cell.
    struct Grids
    {
        std::vector<std::int32_t> values;
        std::vector<std::int32_t> directions;
    };

    CMapData() = default;
    CMapData(const CMapData&) = delete;
    CMapData& operator=(const CMapData&) = delete;

    // Cells the grids hold for this record, or -1 when it exceeds kMaxCells. The map's own
    // rows x columns when it has them, else the cells that arrived; a declared cell count
    // never sizes a grid (it is only refused beyond kMaxCells).
    static std::int64_t GridCellsFor(const WsMapInfo& info);
    // Copies the record and its grids (cells beyond the grid are dropped, cells that did
    // not arrive read as 0). False, and nothing changed, for a map larger than kMaxCells.
    bool Init(const WsMapInfo& info);
    // Cells each grid holds.
    std::int64_t GridCells() const { return m_config.cellCount; }

    MapConfigInfo GetConfig() const { return m_config; }
    // The stored record itself (for MapConfigInfo::SetMapHandle).
    MapConfigInfo& Config() { return m_config; }
    const MapConfigInfo& Config() const { return m_config; }

    int GetVirMode() const { return m_virMode.load(std::memory_order_relaxed); }
    void SetVirMode(int mode) { m_virMode.store(mode, std::memory_order_relaxed); }

    // Each appends.
    void SetTopoPoints(const std::vector<WsMapPoint>& points);
    void SetCrossInfo(const std::vector<WsMapPoint>& points);
    void SetPointInfo(const std::vector<WsMapPoint>& points);
    void SetWorkbenchPoints(const std::vector<WsMapPoint>& points);

    const std::vector<MapTopoPoint>& GetTopoPoints() const { return m_vecTopoPoint; }
    const std::vector<WorkbenchCell>& GetWorkbenchList() const { return m_vecWorkbench; }
    const std::vector<_ELEMENT_DATA>& GetCrossList() const { return m_vecCross; }
    const std::vector<_ELEMENT_DATA>& GetPointInfoList() const { return m_vecPointInfo; }

    // 0 and the index, or -1 (index untouched) when no cell holds the position.
    int GetCellIndex(int x, int y, int& index) const;
    // 0 and the value, or -1 (value untouched).
    int GetCellValue(int x, int y, int& value) const;
    static bool IsDirectionMask(int value);
    // 0 when the position is a valid move target, else -1.
    int CheckTargetCell(int x, int y) const;
    bool IsKeyPointCell(int x, int y, int platformType) const;
    // Snaps (x, y) to the topology point within 10 units: 0, or -1 with nothing written.
    int FindTopoPoint(int& x, int& y, int& index, int& value) const;

    // The map library's inputs. BuildCrossXml and BuildPointInfoXml leave the output as it
    // was when their list is empty (-1); 0 otherwise.
    int BuildQrCodesXml(std::string& xml) const;
    int BuildCrossXml(std::string& xml) const;
    int BuildPointInfoXml(std::string& xml) const;

private:
    // Index of a grid cell, or -1 for a position outside the grid.
    std::int64_t GridIndex(int x, int y) const;
    // The first topology point in list order within the tolerance on both axes (through the
    // index of the points, built whenever they change).
    const MapTopoPoint* FindTopoWithin(int x, int y, std::int64_t tolerance, bool inclusive) const;

    MapConfigInfo m_config;
    std::atomic<int> m_virMode{0};
    std::shared_ptr<Grids> m_grids;   // shared with every copy of m_config
    std::vector<WorkbenchCell> m_vecWorkbench;
    std::vector<MapTopoPoint> m_vecTopoPoint;
    MapView::CPointIndex m_topoIndex;
    std::vector<_ELEMENT_DATA> m_vecCross;
    std::vector<_ELEMENT_DATA> m_vecPointInfo;
};
