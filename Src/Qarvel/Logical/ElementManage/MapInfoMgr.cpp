/*
 * Keeps every loaded map under one reader-writer lock. Store fills m_mapData and the code and name
 * lists that run beside it, refusing any map too large for the grids and any map that would push
 * the total grid cells past m_maxLoadCells. The point setters pass per-map point lists into maps
 * already held. Readers take the shared lock, resolve the current map through CurrentMap and copy
 * out what they need, while writers take the exclusive lock. GetMapData returns a raw pointer that
 * stays valid only until a load replaces that map.
 */
#include "ElementManage/MapInfoMgr.h"

#include "LoginManage/LoginManage.h"
#include "base/Log.h"

#include <algorithm>
#include <mutex>

CMapInfoMgr& CMapInfoMgr::Instance()
{
    static CMapInfoMgr* maps = new CMapInfoMgr;   // lives for the whole run
    return *maps;
}

// Maps already held are kept; an incoming map with a held code takes that map's place.
void CMapInfoMgr::AddMaps(const std::vector<WsMapInfo>& maps)
{
    Store(maps, false);
}

void CMapInfoMgr::ReplaceMaps(const std::vector<WsMapInfo>& maps)
{
    Store(maps, true);
}

void CMapInfoMgr::Store(const std::vector<WsMapInfo>& maps, bool replaceAll)
{
    std::vector<std::unique_ptr<CMapData>> retired;   // freed outside the lock
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // On a full replace every held map moves into retired before anything is added, so the cell
    // count below starts from zero and the lists are rebuilt in the order of maps.
    if (replaceAll) {
        for (auto& entry : m_mapData)
            retired.push_back(std::move(entry.second));
        m_mapData.clear();
        m_vecMapCode.clear();
        m_vecMapName.clear();
    }
    // Running total of cells in the maps still held. It is adjusted as each map is accepted, so
    // later maps in the same call are checked against the earlier ones.
    std::int64_t cellsHeld = 0;
    for (const auto& entry : m_mapData)
        cellsHeld += entry.second->GridCells();
    for (const WsMapInfo& info : maps) {
        const std::int64_t cells = CMapData::GridCellsFor(info);
        // A negative count from GridCellsFor marks a map too large for the grids; that map is
        // skipped and the rest still load.
        if (cells < 0) {
            QLOG_ERROR("Qarvel", "map %s refused: %d x %d cells (%d declared) exceed %d",
                       info.strMapCode.c_str(), info.iColumns, info.iRows, info.iCellCount,
                       static_cast<int>(CMapData::kMaxCells));
            continue;
        }
        const auto held = m_mapData.find(info.strMapCode);
        // A map with a held code is checked as a swap, so the old map's cells leave the total.
        // Example: bound 100, 60 cells held of which the old map has 30, new map 50: 60 - 30 + 50
        // = 80, so the map is accepted and the total becomes 80.
        const std::int64_t replaced = held != m_mapData.end() ? held->second->GridCells() : 0;
        if (cellsHeld - replaced + cells > m_maxLoadCells) {
            QLOG_ERROR("Qarvel", "map %s refused: the maps would hold more than %lld grid cells",
                       info.strMapCode.c_str(), static_cast<long long>(m_maxLoadCells));
            continue;
        }
        auto map = std::make_unique<CMapData>();
        // When Init fails the map is skipped, any held map of the same code stays in place and the
        // total is unchanged.
        if (!map->Init(info))
            continue;
        cellsHeld += map->GridCells() - replaced;
        std::unique_ptr<CMapData>& slot = m_mapData[info.strMapCode];
        // The displaced map joins retired rather than being destroyed here.
        if (slot)
            retired.push_back(std::move(slot));
        slot = std::move(map);
        // A map delivered again keeps its one place in the lists.
        const auto listed = std::find(m_vecMapCode.begin(), m_vecMapCode.end(), info.strMapCode);
        // m_vecMapCode and m_vecMapName stay index-aligned: a code already listed keeps its index
        // and only its name is updated.
        if (listed != m_vecMapCode.end()) {
            m_vecMapName[static_cast<std::size_t>(listed - m_vecMapCode.begin())] = info.strMapName;
            continue;
        }
        m_vecMapCode.push_back(info.strMapCode);
        m_vecMapName.push_back(info.strMapName);
    }
    lock.unlock();
}

std::int64_t CMapInfoMgr::GridCellsHeld() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    std::int64_t cells = 0;
    for (const auto& entry : m_mapData)
        cells += entry.second->GridCells();
    return cells;
}

// Applies the given CMapData setter to each map whose code appears in points, and ignores codes
// that are not held. It takes the exclusive lock because the setters change the maps.
void CMapInfoMgr::SetPoints(const PointsByMap& points, void (CMapData::*set)(const std::vector<WsMapPoint>&))
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    for (const auto& entry : points) {
        auto found = m_mapData.find(entry.first);
        if (found != m_mapData.end())
            (found->second.get()->*set)(entry.second);
    }
}

void CMapInfoMgr::SetMapTopoPoints(const PointsByMap& points)
{
    SetPoints(points, &CMapData::SetTopoPoints);
}

void CMapInfoMgr::SetMapCrossInfo(const PointsByMap& points)
{
    SetPoints(points, &CMapData::SetCrossInfo);
}

void CMapInfoMgr::SetMapPointInfo(const PointsByMap& points)
{
    SetPoints(points, &CMapData::SetPointInfo);
}

void CMapInfoMgr::SetMapWorkbenchPoints(const PointsByMap& points)
{
    SetPoints(points, &CMapData::SetWorkbenchPoints);
}

void CMapInfoMgr::SetDisplayBizEleTyp(const std::string& text)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_strDisplayBizEleTyp = text;
}

const CMapData* CMapInfoMgr::CurrentMap() const
{
    // Null when no held map has the current code, for example after a load that dropped it.
    auto found = m_mapData.find(m_strCurMapCode);
    return found == m_mapData.end() ? nullptr : found->second.get();
}

std::string CMapInfoMgr::GetCurMapCode() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_strCurMapCode;
}

void CMapInfoMgr::SetCurMapCode(const std::string& code)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_strCurMapCode = code;
}

MapConfigInfo CMapInfoMgr::GetCurMapConfig() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    // A default MapConfigInfo when there is no current map.
    return map ? map->GetConfig() : MapConfigInfo();
}

CMapInfoMgr::ServerTarget CMapInfoMgr::GetCurServerTarget() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    ServerTarget target;
    if (const CMapData* map = CurrentMap()) {
        const MapConfigInfo& config = map->Config();
        // Only these four fields are copied. With no current map the default target is returned,
        // with port 0 and type MapTypeGrid.
        target = ServerTarget{config.mapCode, config.zorIP, config.ctrlPort, config.typeCode};
    }
    return target;
}

std::string CMapInfoMgr::GetCurMapName() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    return map ? map->Config().mapName : std::string();
}

int CMapInfoMgr::GetCurMapRecordInfo(std::string& zorIP, std::string& groundTypeCode, int& unitHeight,
                                     int& unitWidth, int& typeCode, int& orgType, int& sysType,
                                     int& leftBottomX, int& leftBottomY, std::string& mapName,
                                     std::string& content) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    if (!map)
        return -1;
    const MapConfigInfo& config = map->Config();
    zorIP = config.zorIP;
    groundTypeCode = config.groundTypeCode;
    unitHeight = config.unitHeight;
    unitWidth = config.unitWidth;
    typeCode = config.typeCode;
    orgType = config.orgType;
    sysType = config.sysType;
    leftBottomX = config.leftBottomX;
    leftBottomY = config.leftBottomY;
    mapName = config.mapName;
    content = config.content;
    return 0;
}

std::vector<std::string> CMapInfoMgr::GetMapCodeList() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_vecMapCode;
}

std::vector<std::string> CMapInfoMgr::GetMapNameList() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_vecMapName;
}

void CMapInfoMgr::GetMapCodeNameMap(std::map<std::string, std::string>& codeToName) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    // Adds entries to the caller's map or overwrites them; entries already there for other codes
    // are kept.
    for (const auto& entry : m_mapData)
        codeToName[entry.first] = entry.second->Config().mapName;
}

CMapData* CMapInfoMgr::GetMapData(const std::string& code) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    auto found = m_mapData.find(code);
    return found == m_mapData.end() ? nullptr : found->second.get();
}

std::string CMapInfoMgr::GetMapNameByCode(const std::string& code) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    auto found = m_mapData.find(code);
    return found == m_mapData.end() ? std::string() : found->second->Config().mapName;
}

std::string CMapInfoMgr::GetMapNameByGroundCode(const std::string& groundTypeCode) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    std::string name;
    // m_mapData iterates in code order and each later match overwrites name. So when several maps
    // share a ground type code, the one with the greatest map code is returned; the result is
    // empty when none matches.
    for (const auto& entry : m_mapData) {
        const MapConfigInfo& config = entry.second->Config();
        if (config.groundTypeCode == groundTypeCode)
            name = config.mapName;
    }
    return name;
}

std::string CMapInfoMgr::GetDisplayBizEleTyp() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_strDisplayBizEleTyp;
}

bool CMapInfoMgr::IsKeyPointCell(int x, int y) const
{
    // The platform type is read before m_lock is taken, so the login manager is never called while
    // this lock is held.
    const int platformType = CLoginManage::Instance().GetPlatformType();
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    return map && map->IsKeyPointCell(x, y, platformType);
}

bool CMapInfoMgr::IsWorkbenchPoint(int x, int y) const
{
    // Workbenches count only on platform type 1; other types answer false without looking at the
    // map.
    if (CLoginManage::Instance().GetPlatformType() != 1)
        return false;
    WorkbenchCell cell;
    return FindWorkbenchPoint(cell, x, y) == 0;
}

int CMapInfoMgr::FindWorkbenchPoint(WorkbenchCell& cell, int x, int y) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    if (!map)
        return -1;
    // Linear scan: the first workbench at (x, y) is copied out, and cell is left untouched when
    // the result is -1.
    for (const WorkbenchCell& workbench : map->GetWorkbenchList()) {
        if (workbench.x == x && workbench.y == y) {
            cell = workbench;
            return 0;
        }
    }
    return -1;
}

void CMapInfoMgr::GetWorkbenchPoints(std::vector<WorkbenchCell>& cells) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    // Nothing is added when there is no current map.
    if (map)
        cells.insert(cells.end(), map->GetWorkbenchList().begin(), map->GetWorkbenchList().end());
}

int CMapInfoMgr::CheckTargetCell(int x, int y) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    // This method and the two below forward to the current map under the shared lock and answer -1
    // when there is none.
    return map ? map->CheckTargetCell(x, y) : -1;
}

int CMapInfoMgr::GetCellIndex(int x, int y, int& index) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    return map ? map->GetCellIndex(x, y, index) : -1;
}

int CMapInfoMgr::FindTopoPoint(int& x, int& y, int& index, int& value) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    return map ? map->FindTopoPoint(x, y, index, value) : -1;
}

int CMapInfoMgr::ConvertPosToCell(int x, int y, float& cx, float& cy) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const CMapData* map = CurrentMap();
    if (!map)
        return -1;
    const MapConfigInfo& config = map->Config();
    if (config.unitWidth == 0 || config.unitHeight == 0)
        return -1;
    // Example: x 250 with unitWidth 100 gives cx 2.5, and y 75 with unitHeight 50 gives cy 1.5.
    cx = static_cast<float>(x) / static_cast<float>(config.unitWidth);
    cy = static_cast<float>(y) / static_cast<float>(config.unitHeight);
    return -1;
}
