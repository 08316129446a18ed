#pragma once
// Every map the user may see, keyed by map code, and the code of the map shown now.
//
// Filled by the base-data loader; the current map code is set on the GUI thread and read
// from message and task threads, so all state sits behind one reader-writer lock. Each
// load replaces every map of the one before (another user may have logged in); a
// replaced map is freed, its grids once the last copy of its MapConfigInfo is gone.

#include "ElementManage/MapData.h"

#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

class CMapInfoMgr
{
public:
    // Grid cells one load may hold in all its maps by default (8 of the largest maps).
    static constexpr std::int64_t kMaxLoadCells = 8 * CMapData::kMaxCells;

    static CMapInfoMgr& Instance();

    // maxLoadCells: grid cells all maps may hold together.
    explicit CMapInfoMgr(std::int64_t maxLoadCells = kMaxLoadCells) : m_maxLoadCells(maxLoadCells) {}
    CMapInfoMgr(const CMapInfoMgr&) = delete;
    CMapInfoMgr& operator=(const CMapInfoMgr&) = delete;

    // Filling. AddMaps adds maps, replacing a map of the same code; ReplaceMaps takes the
    // maps of one base-data load, which replace every map held so far. A map larger than
    // the grids take, or one that would take the grids of all maps past the bound, is
    // refused and logged; a code given twice keeps its last record.
    void AddMaps(const std::vector<WsMapInfo>& maps);
    void ReplaceMaps(const std::vector<WsMapInfo>& maps);
    // Grid cells held by all maps (each map has two grids of that many cells).
    std::int64_t GridCellsHeld() const;
    void SetMapTopoPoints(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetMapCrossInfo(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetMapPointInfo(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetMapWorkbenchPoints(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetDisplayBizEleTyp(const std::string& text);

    // Current map.
    std::string GetCurMapCode() const;
    void SetCurMapCode(const std::string& code);
    MapConfigInfo GetCurMapConfig() const;
    // What a request to the current map's robot control server names and where it goes,
    // without the grids and content a MapConfigInfo copies.
    struct ServerTarget
    {
        std::string mapCode;
        std::string zorIP;
        std::int32_t ctrlPort = 0;
        std::int32_t typeCode = MapTypeGrid;
    };
    ServerTarget GetCurServerTarget() const;
    std::string GetCurMapName() const;
    // 0 with the outputs written when the current map is known, else -1 (outputs untouched).
    int GetCurMapRecordInfo(std::string& zorIP, std::string& groundTypeCode, int& unitHeight,
                            int& unitWidth, int& typeCode, int& orgType, int& sysType,
                            int& leftBottomX, int& leftBottomY, std::string& mapName,
                            std::string& content) const;

    // Lists and lookups.
    std::vector<std::string> GetMapCodeList() const;
    std::vector<std::string> GetMapNameList() const;
    void GetMapCodeNameMap(std::map<std::string, std::string>& codeToName) const;
    // Valid until the next load.
    CMapData* GetMapData(const std::string& code) const;
    std::string GetMapNameByCode(const std::string& code) const;
    std::string GetMapNameByGroundCode(const std::string& groundTypeCode) const;
    std::string GetDisplayBizEleTyp() const;

    // Cell queries on the current map; an unknown current map answers no.
    bool IsKeyPointCell(int x, int y) const;
    bool IsWorkbenchPoint(int x, int y) const;
    int FindWorkbenchPoint(WorkbenchCell& cell, int x, int y) const;
    void GetWorkbenchPoints(std::vector<WorkbenchCell>& cells) const;   // appends
    int CheckTargetCell(int x, int y) const;
    int GetCellIndex(int x, int y, int& index) const;
    int FindTopoPoint(int& x, int& y, int& index, int& value) const;
    // cx = x / unitWidth, cy = y / unitHeight in single precision; outputs untouched when
    // the current map is unknown or a unit size is 0. Always -1.
    int ConvertPosToCell(int x, int y, float& cx, float& cy) const;

private:
    using PointsByMap = std::map<std::string, std::vector<WsMapPoint>>;
    void Store(const std::vector<WsMapInfo>& maps, bool replaceAll);
    void SetPoints(const PointsByMap& points, void (CMapData::*set)(const std::vector<WsMapPoint>&));
    const CMapData* CurrentMap() const;   // caller holds m_lock

    const std::int64_t m_maxLoadCells;
    mutable std::shared_mutex m_lock;
    std::map<std::string, std::unique_ptr<CMapData>> m_mapData;
    std::vector<std::string> m_vecMapCode;
    std::vector<std::string> m_vecMapName;
    std::string m_strCurMapCode;
    std::string m_strDisplayBizEleTyp;
};
