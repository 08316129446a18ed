// Queries over the element lists, and the shelf-point edits of the map panel.
#include "ElementManage/ElementManage.h"

#include "ElementManage/MapInfoMgr.h"
#include "base/Log.h"

#include <cstdlib>

namespace Qarvel {

namespace {

// The pointer addresses the stored list, so it is valid only while the caller holds m_elementMutex
// and no map entry is added or removed. It is nullptr when mapCode has no list.
const std::vector<_ELEMENT_DATA>* ListOf(const CElementManage::ElementLists& lists, const std::string& mapCode)
{
    auto found = lists.find(mapCode);
    return found == lists.end() ? nullptr : &found->second;
}

// Linear scan for the first element at exactly (x, y), with no tolerance: a point stored at (100,
// 100) is not found for (100, 101).
const _ELEMENT_DATA* ElementAt(const CElementManage::ElementLists& lists, const std::string& mapCode, int x, int y)
{
    const std::vector<_ELEMENT_DATA>* list = ListOf(lists, mapCode);
    if (!list)
        return nullptr;
    for (const _ELEMENT_DATA& element : *list)
        if (element.iX == x && element.iY == y)
            return &element;
    return nullptr;
}

// Appends to out rather than replacing it, so entries already there stay, and a null keep copies
// every element. Returns -1 with out untouched when mapCode has no list; otherwise 0, even when
// nothing was appended.
int AppendIf(const CElementManage::ElementLists& lists, const std::string& mapCode, std::vector<_ELEMENT_DATA>& out,
             bool (*keep)(const _ELEMENT_DATA&))
{
    const std::vector<_ELEMENT_DATA>* list = ListOf(lists, mapCode);
    if (!list)
        return -1;
    for (const _ELEMENT_DATA& element : *list)
        if (!keep || keep(element))
            out.push_back(element);
    return 0;
}

} // namespace

int CElementManage::GetMapPointList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& points)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    const std::vector<_ELEMENT_DATA>* list = ListOf(m_mapPoints, mapCode);
    if (!list)
        return -1;
    // Unlike the AppendIf-based getters, this replaces whatever points held.
    points = *list;
    return 0;
}

int CElementManage::GetNamedPointList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& points)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    // The captureless lambda converts to the function pointer AppendIf takes. Only points with a
    // non-empty name are appended.
    return AppendIf(m_mapPoints, mapCode, points, [](const _ELEMENT_DATA& e) { return !e.strName.empty(); });
}

int CElementManage::GetPointName(int x, int y, std::string& name)
{
    // Position lookups here use the map currently shown, and its code is read before
    // m_elementMutex is taken.
    const std::string curMap = CMapInfoMgr::Instance().GetCurMapCode();
    std::lock_guard<std::mutex> lock(m_elementMutex);
    const _ELEMENT_DATA* point = ElementAt(m_mapPoints, curMap, x, y);
    if (!point)
        return -1;
    name = point->strName;
    return 0;
}

int CElementManage::FindPointByName(const std::string& mapCode, const std::string& text, int& x, int& y)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    const std::vector<_ELEMENT_DATA>* list = ListOf(m_mapPoints, mapCode);
    if (!list)
        return -1;
    // An exact name match wins over an earlier substring match: with names "A12" then "A1", text
    // "A1" gives the second point. An empty text matches an empty name exactly, or else the first
    // point, since every name contains the empty string.
    const _ELEMENT_DATA* match = nullptr;
    for (const _ELEMENT_DATA& point : *list)
        if (point.strName == text) {
            match = &point;
            break;
        }
    if (!match)
        for (const _ELEMENT_DATA& point : *list)
            if (point.strName.find(text) != std::string::npos) {
                match = &point;
                break;
            }
    if (!match)
        return -1;
    x = match->iX;
    y = match->iY;
    return 0;
}

int CElementManage::GetHoleList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& holes)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    return AppendIf(m_mapHoles, mapCode, holes, nullptr);
}

int CElementManage::GetSpaceList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& spaces)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    return AppendIf(m_mapSpaces, mapCode, spaces, nullptr);
}

bool CElementManage::IsHolePos(int x, int y)
{
    const std::string curMap = CMapInfoMgr::Instance().GetCurMapCode();
    std::lock_guard<std::mutex> lock(m_elementMutex);
    return ElementAt(m_mapHoles, curMap, x, y) != nullptr;
}

bool CElementManage::IsSpacePos(int x, int y)
{
    const std::string curMap = CMapInfoMgr::Instance().GetCurMapCode();
    std::lock_guard<std::mutex> lock(m_elementMutex);
    return ElementAt(m_mapSpaces, curMap, x, y) != nullptr;
}

std::string CElementManage::GetSpaceName(int x, int y)
{
    const std::string curMap = CMapInfoMgr::Instance().GetCurMapCode();
    std::lock_guard<std::mutex> lock(m_elementMutex);
    const _ELEMENT_DATA* space = ElementAt(m_mapSpaces, curMap, x, y);
    // The same empty string results when no space is at the position, so a nameless space and no
    // space look alike.
    return space ? space->strName : std::string();
}

void CElementManage::GetChargingPointMap(ElementLists& out)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    out = m_mapChargingPoints;
}

void CElementManage::GetLiftLinkPointMap(ElementLists& out)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    out = m_mapLiftLinks;
}

void CElementManage::GetSignalLightMap(std::map<std::string, _ELEMENT_DATA>& out)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    out = m_mapSignalLights;
}

// ---- shelf points --------------------------------------------------------------------

void CElementManage::ClearShelfList(const std::string& mapCode)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    auto found = m_mapShelfPoints.find(mapCode);
    // An unknown map code is ignored. A known one keeps its now empty entry, so a later
    // SetShelfPos merges into that entry instead of creating it.
    if (found != m_mapShelfPoints.end())
        found->second.clear();
}

int CElementManage::GetShelfPointList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& out)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    return AppendIf(m_mapShelfPoints, mapCode, out, nullptr);
}

int CElementManage::GetShelfList(const std::string& mapCode, std::vector<_ELEMENT_DATA>& out)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    // Only shelf points that carry a pod code are appended; GetShelfPointList appends them all.
    return AppendIf(m_mapShelfPoints, mapCode, out, [](const _ELEMENT_DATA& e) { return !e.strPodCode.empty(); });
}

int CElementManage::GetShelfPos(const std::string& mapCode, const std::string& text, int& x, int& y)
{
    // Refused up front because every pod code contains the empty string, so an empty text would
    // return the first shelf point.
    if (text.empty())
        return -1;
    std::lock_guard<std::mutex> lock(m_elementMutex);
    const std::vector<_ELEMENT_DATA>* list = ListOf(m_mapShelfPoints, mapCode);
    if (!list)
        return -1;
    for (const _ELEMENT_DATA& shelf : *list)
        if (shelf.strPodCode.find(text) != std::string::npos) {
            x = shelf.iX;
            y = shelf.iY;
            return 0;
        }
    return -1;
}

bool CElementManage::FindShelfMapCode(std::string& mapCode, const std::string& podCode)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    // Scans every map's list and counts only an exact pod-code match. The result is the matching
    // shelf's own strMapCode field, not the key of the list it sits in.
    for (const auto& entry : m_mapShelfPoints)
        for (const _ELEMENT_DATA& shelf : entry.second)
            if (shelf.strPodCode == podCode) {
                mapCode = shelf.strMapCode;
                return true;
            }
    return false;
}

int CElementManage::SetShelfCarNum(const std::string& mapCode, const std::string& text, int x, int y)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    auto found = m_mapShelfPoints.find(mapCode);
    if (found == m_mapShelfPoints.end())
        return -1;
    // Tolerance 0 means the exact position on any map type, unlike DeleteShelfPos and SetShelfPos.
    int index = FindPointAt(found->second, x, y, 0);
    if (index < 0)
        return -1;
    found->second[static_cast<std::size_t>(index)].strCarNum = text;
    return 0;
}

// tolerance 0: exactly (x, y); otherwise strictly closer than tolerance on both axes.
int CElementManage::FindPointAt(const std::vector<_ELEMENT_DATA>& points, int x, int y, int tolerance) const
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The differences are taken in long long, so coordinates near the int limits cannot
        // overflow. With tolerance 20, a point at (100, 100) matches (119, 85) (dx 19, dy 15) but
        // not (120, 100) (dx 20). A negative tolerance never matches, and the first match in list
        // order is returned.
        const long long dx = std::llabs(static_cast<long long>(points[i].iX) - x);
        const long long dy = std::llabs(static_cast<long long>(points[i].iY) - y);
        const bool match = tolerance == 0 ? dx == 0 && dy == 0 : dx < tolerance && dy < tolerance;
        if (match)
            return static_cast<int>(i);
    }
    return -1;
}

int CElementManage::DeleteShelfPos(const std::string& mapCode, int x, int y)
{
    // The map shown decides the rule, not the map code given.
    const int typeCode = CMapInfoMgr::Instance().GetCurMapConfig().typeCode;
    std::lock_guard<std::mutex> lock(m_elementMutex);
    auto found = m_mapShelfPoints.find(mapCode);
    if (found == m_mapShelfPoints.end())
        return -1;
    // Grid maps need the exact cell. Other maps accept a shelf strictly within 20 units on both
    // axes, and only the first such shelf is erased.
    const int index = FindPointAt(found->second, x, y, typeCode == MapTypeGrid ? 0 : 20);
    if (index < 0)
        return -1;
    found->second.erase(found->second.begin() + index);
    return 0;
}

int CElementManage::SetShelfPos(const std::string& mapCode, const std::string& podCode, int x, int y)
{
    _ELEMENT_DATA shelf;
    shelf.strPodCode = podCode;
    shelf.iX = x;
    shelf.iY = y;
    shelf.strMapCode = mapCode;
    const int typeCode = CMapInfoMgr::Instance().GetCurMapConfig().typeCode;
    // On a point map the position must lie near a topology point. The check runs before the lock,
    // and a failure logs and changes nothing.
    if (typeCode == MapTypePoint) {
        int index = 0;
        int value = 0;
        if (CMapInfoMgr::Instance().FindTopoPoint(shelf.iX, shelf.iY, index, value) != 0) {
            QLOG_ERROR("Qarvel", "Down %s Pod Position is not a topo point!", podCode.c_str());
            return -1;
        }
    }
    std::lock_guard<std::mutex> lock(m_elementMutex);
    auto found = m_mapShelfPoints.find(mapCode);
    // A map without a list gets one that holds just this shelf, with no position matching.
    if (found == m_mapShelfPoints.end()) {
        m_mapShelfPoints[mapCode].push_back(shelf);
        return 0;
    }
    // A shelf within 10 units on both axes (exact on grid maps) takes the new pod code and keeps
    // its own coordinates; otherwise the new shelf is appended. Example: with a shelf at (100,
    // 100) on a point map, a set at (105, 98) renames that shelf rather than adding one.
    const int index = FindPointAt(found->second, x, y, typeCode == MapTypeGrid ? 0 : 10);
    if (index >= 0)
        found->second[static_cast<std::size_t>(index)].strPodCode = podCode;
    else
        found->second.push_back(shelf);
    return 0;
}

} // namespace Qarvel
