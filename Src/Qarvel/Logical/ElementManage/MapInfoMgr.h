#pragma once
// Every map the user may see, keyed by map code, and the code of the map shown now.
//
// Filled by the base-data loader; the current map code is set on the GUI thread and read
// from message and task threads, so all state sits behind one reader-writer lock. Map
// records are never freed: a map replaced by a later load stays alive, because its grid
// pointers may already have been handed to the map library.

#include "ElementManage/MapData.h"

#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

class CMapInfoMgr
{
public:
    static CMapInfoMgr& Instance();

    CMapInfoMgr() = default;
    CMapInfoMgr(const CMapInfoMgr&) = delete;
    CMapInfoMgr& operator=(const CMapInfoMgr&) = delete;

    // Filling (base-data loader). A map larger than the grids take is refused and logged.
    void AddMaps(const std::vector<WsMapInfo>& maps);
    void SetMapTopoPoints(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetMapCrossInfo(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetMapPointInfo(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetMapWorkbenchPoints(const std::map<std::string, std::vector<WsMapPoint>>& points);
    void SetDisplayBizEleTyp(const std::string& text);

    // Current map.
    std::string GetCurMapCode() const;
    void SetCurMapCode(const std::string& code);
    MapConfigInfo GetCurMapConfig() const;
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
    void SetPoints(const PointsByMap& points, void (CMapData::*set)(const std::vector<WsMapPoint>&));
    const CMapData* CurrentMap() const;   // caller holds m_lock

    mutable std::shared_mutex m_lock;
    std::map<std::string, std::unique_ptr<CMapData>> m_mapData;
    std::vector<std::unique_ptr<CMapData>> m_retiredMaps;
    std::vector<std::string> m_vecMapCode;
    std::vector<std::string> m_vecMapName;
    std::string m_strCurMapCode;
    std::string m_strDisplayBizEleTyp;
};
