// Creation, start-up, the element loaders and the robot attributes.
#include "ElementManage/ElementManage.h"

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"

#include <algorithm>

namespace Qarvel {

namespace {

// Copies position, name and map code only; every other field keeps its default.
_ELEMENT_DATA PointOf(const _ELEMENT_INFO_DEF& record)
{
    _ELEMENT_DATA point;
    point.iX = record.iX;
    point.iY = record.iY;
    point.strName = record.strName;
    point.strMapCode = record.strMapCode;
    return point;
}

// Like PointOf, but carries the pod code instead of the name.
_ELEMENT_DATA ShelfPointOf(const _ELEMENT_INFO_DEF& record)
{
    _ELEMENT_DATA point;
    point.iX = record.iX;
    point.iY = record.iY;
    point.strPodCode = record.strPodCode;
    point.strMapCode = record.strMapCode;
    return point;
}

} // namespace

CElementManage& CElementManage::Instance()
{
    // Message threads may be the first users, so creation is the thread-safe static form.
    static CElementManage* instance = new CElementManage();
    // The object is never deleted, so handlers registered on it stay valid until the process ends.
    return *instance;
}

// Starts with the web service calls; SetWebCalls can replace them later.
CElementManage::CElementManage() : m_webCalls(CElementWebCalls::WebService()) {}

bool CElementManage::Init()
{
    // The lift links are loaded before any handler is registered. The function always returns
    // true.
    LoadLiftLinkPoints();
    RegisterMsgHandlers(CZmqMgr::Instance().Dispatcher());
    return true;
}

void CElementManage::SetWebCalls(const CElementWebCalls& calls)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    m_webCalls = calls;
}

CElementManage::ElementCall CElementManage::WebCall(ElementCall CElementWebCalls::*which)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    // The chosen call is copied out under the lock, so the web request later runs with no lock
    // held and a concurrent SetWebCalls cannot change it mid-call.
    return m_webCalls.*which;
}

int CElementManage::Fetch(const ElementCall& call, const std::string& mapCode, std::vector<_ELEMENT_INFO_DEF>& records)
{
    // An empty call gives -1 and leaves records untouched. Otherwise the call's own result is
    // returned unchanged.
    return call ? call(mapCode, records) : -1;
}

int CElementManage::LoadShelfPoints(ElementCall CElementWebCalls::*which, const std::string& mapCode)
{
    std::vector<_ELEMENT_INFO_DEF> records;
    const int result = Fetch(WebCall(which), mapCode, records);
    // Records are filed whatever the result. They are appended, because several loaders add to the
    // same m_mapShelfPoints entry and this function never clears it.
    std::lock_guard<std::mutex> lock(m_elementMutex);
    std::vector<_ELEMENT_DATA>& shelves = m_mapShelfPoints[mapCode];
    for (const _ELEMENT_INFO_DEF& record : records)
        shelves.push_back(ShelfPointOf(record));
    return result;
}

int CElementManage::LoadBufferLinkPoints(std::string mapCode)
{
    // This is one of four loaders that differ only in which web call fills the shelf list.
    return LoadShelfPoints(&CElementWebCalls::getAllBufferLinkPoint, mapCode);
}

int CElementManage::LoadWlEndCrossPoints(std::string mapCode)
{
    return LoadShelfPoints(&CElementWebCalls::getAllWlEndCrossPoint, mapCode);
}

int CElementManage::LoadWlPassagewayPoints(std::string mapCode)
{
    return LoadShelfPoints(&CElementWebCalls::getAllWlPassagewayPoint, mapCode);
}

int CElementManage::LoadWlTemporaryStoragePoints(std::string mapCode)
{
    return LoadShelfPoints(&CElementWebCalls::getAllWlTemporaryStoragePoint, mapCode);
}

int CElementManage::LoadSelShelf(std::string mapCode)
{
    std::vector<_ELEMENT_INFO_DEF> records;
    const int result = Fetch(WebCall(&CElementWebCalls::getSelShelf), mapCode, records);
    // The platform type is read before m_elementMutex is taken.
    const bool alsoMapPoints = CLoginManage::Instance().GetPlatformType() == 5;
    std::lock_guard<std::mutex> lock(m_elementMutex);
    std::vector<_ELEMENT_DATA>& shelves = m_mapShelfPoints[mapCode];
    std::vector<_ELEMENT_DATA>* points = alsoMapPoints ? &m_mapPoints[mapCode] : nullptr;
    for (const _ELEMENT_INFO_DEF& record : records) {
        _ELEMENT_DATA shelf = ShelfPointOf(record);
        // Besides pod code, position and map code, each shelf keeps its name, its car number (text
        // 3) and its alias (text 4). On platform 5 the alias also names a new map point at the
        // same place.
        shelf.strCarNum = record.strText3;
        shelf.strAlias = record.strText4;
        shelf.strName = record.strName;
        shelves.push_back(shelf);
        if (points) {
            _ELEMENT_DATA point;
            point.iX = record.iX;
            point.iY = record.iY;
            point.strMapCode = record.strMapCode;
            point.strName = record.strText4;
            points->push_back(point);
        }
    }
    return result;
}

int CElementManage::LoadMapDateInfo(std::string mapCode)
{
    std::vector<_ELEMENT_INFO_DEF> records;
    const int result = Fetch(WebCall(&CElementWebCalls::getMapDateInfo), mapCode, records);
    std::lock_guard<std::mutex> lock(m_elementMutex);
    std::vector<_ELEMENT_DATA>& points = m_mapPoints[mapCode];
    std::vector<_ELEMENT_DATA>& shelves = m_mapShelfPoints[mapCode];
    // Both lists of this map are emptied first, so anything the appending loaders added earlier is
    // dropped. Records with a pod code go into both lists.
    points.clear();
    shelves.clear();
    for (const _ELEMENT_INFO_DEF& record : records) {
        _ELEMENT_DATA point = PointOf(record);
        if (!record.strPodCode.empty()) {
            point.strPodCode = record.strPodCode;
            shelves.push_back(point);
        }
        points.push_back(point);
    }
    return result;
}

int CElementManage::LoadHolesOrSpaces(ElementCall CElementWebCalls::*which, const std::string& mapCode, ElementLists& target)
{
    std::vector<_ELEMENT_INFO_DEF> records;
    const int result = Fetch(WebCall(which), mapCode, records);
    // The element list is built before the lock is taken. target is m_mapHoles or m_mapSpaces and
    // is replaced whole for this map.
    std::vector<_ELEMENT_DATA> elements;
    for (const _ELEMENT_INFO_DEF& record : records) {
        _ELEMENT_DATA element = PointOf(record);
        element.iParam1 = record.iParam1;
        element.iParam2 = record.iParam2;
        elements.push_back(element);
    }
    std::lock_guard<std::mutex> lock(m_elementMutex);
    target[mapCode] = elements;
    // The map points get plain copies without the two parameters, and these are appended again on
    // each load.
    std::vector<_ELEMENT_DATA>& points = m_mapPoints[mapCode];
    for (const _ELEMENT_INFO_DEF& record : records)
        points.push_back(PointOf(record));
    return result;
}

int CElementManage::LoadHoles(std::string mapCode)
{
    return LoadHolesOrSpaces(&CElementWebCalls::getAllHole, mapCode, m_mapHoles);
}

int CElementManage::LoadSpaces(std::string mapCode)
{
    return LoadHolesOrSpaces(&CElementWebCalls::getAllSpace, mapCode, m_mapSpaces);
}

void CElementManage::LoadLiftLinkPoints()
{
    const ElementCall call = WebCall(&CElementWebCalls::getAllLiftLinkPoint);
    std::vector<std::pair<std::string, std::vector<_ELEMENT_INFO_DEF>>> fetched;
    for (const std::string& mapCode : CMapInfoMgr::Instance().GetMapCodeList()) {
        fetched.emplace_back(mapCode, std::vector<_ELEMENT_INFO_DEF>());
        // One call copy serves all maps. Each fetch result is ignored, and whatever records a
        // failing fetch left are still filed.
        Fetch(call, mapCode, fetched.back().second);
    }
    std::lock_guard<std::mutex> lock(m_elementMutex);
    // A reload replaces the lift links of the last one, also among the map points: the
    // points this function added then go first.
    for (const auto& entry : m_mapLiftLinks) {
        auto points = m_mapPoints.find(entry.first);
        if (points == m_mapPoints.end())
            continue;
        for (const _ELEMENT_DATA& link : entry.second) {
            // Each earlier link removes the first map point with the same position, name and map
            // code.
            auto same = std::find_if(points->second.begin(), points->second.end(), [&link](const _ELEMENT_DATA& p) {
                return p.iX == link.iX && p.iY == link.iY && p.strName == link.strName && p.strMapCode == link.strMapCode;
            });
            if (same != points->second.end())
                points->second.erase(same);
        }
    }
    m_mapLiftLinks.clear();
    for (const auto& entry : fetched) {
        std::vector<_ELEMENT_DATA> links;
        // Every fetched map gets a map-point entry even with no records, but only maps with links
        // enter m_mapLiftLinks.
        std::vector<_ELEMENT_DATA>& points = m_mapPoints[entry.first];
        for (const _ELEMENT_INFO_DEF& record : entry.second) {
            links.push_back(PointOf(record));
            points.push_back(PointOf(record));
        }
        if (!links.empty())
            m_mapLiftLinks[entry.first] = links;
    }
}

// ---- robot attributes --------------------------------------------------------------

void CElementManage::SetAllRobots(std::map<int, _ROBOT_INFO_DEF> robots)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    // Robots absent from the argument keep their stored attributes; robots present in it are
    // replaced whole.
    for (const auto& entry : robots) {
        const _ROBOT_INFO_DEF& record = entry.second;
        _ROBOT_ATTR attr;
        attr.iRobotId = record.iRobotId;
        attr.strMapCode = record.strMapCode;
        attr.strName = record.strName;
        attr.iParam1 = record.iParam1;
        attr.iRobotKind = record.iRobotKind;
        // The web record lists the sizes the other way round.
        attr.fSize1 = record.fSize2;
        attr.fSize2 = record.fSize1;
        m_mapRobotAttr[entry.first] = attr;
    }
    // The version is raised only after all entries are written, with release order, pairing with
    // the acquire load in RobotAttrVersion.
    m_robotAttrVersion.fetch_add(1, std::memory_order_release);
}

void CElementManage::GetRobotAttr(_ROBOT_ATTR& attr, int robotId)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    // An unknown id gets a default entry inserted into m_mapRobotAttr, and that entry is returned.
    attr = m_mapRobotAttr[robotId];
}

void CElementManage::GetRobotAttrMap(const std::string& mapCode, std::map<int, _ROBOT_ATTR>& out)
{
    // out is added to, not cleared. The two sizes are left at their defaults in each copy.
    std::lock_guard<std::mutex> lock(m_elementMutex);
    for (const auto& entry : m_mapRobotAttr) {
        const _ROBOT_ATTR& stored = entry.second;
        if (stored.strMapCode != mapCode)
            continue;
        _ROBOT_ATTR attr;
        attr.iRobotId = stored.iRobotId;
        attr.iParam1 = stored.iParam1;
        attr.iRobotKind = stored.iRobotKind;
        attr.strMapCode = stored.strMapCode;
        attr.strName = stored.strName;
        out[entry.first] = attr;
    }
}

std::string CElementManage::GetRobotMapCode(int robotId)
{
    // Empty when the robot has no attributes.
    std::string mapCode;
    FindRobotMapCode(mapCode, robotId);
    return mapCode;
}

bool CElementManage::FindRobotMapCode(std::string& mapCode, int robotId)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    auto found = m_mapRobotAttr.find(robotId);
    if (found == m_mapRobotAttr.end())
        return false;
    mapCode = found->second.strMapCode;
    return true;
}

std::string CElementManage::GetRobotName(int robotId)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    auto found = m_mapRobotAttr.find(robotId);
    return found == m_mapRobotAttr.end() ? std::string() : found->second.strName;
}

bool CElementManage::GetRobotSize(int robotId, float& size1, float& size2)
{
    std::lock_guard<std::mutex> lock(m_elementMutex);
    auto found = m_mapRobotAttr.find(robotId);
    if (found == m_mapRobotAttr.end())
        return false;
    // On false, size1 and size2 are left untouched. The values are as SetAllRobots stored them,
    // already swapped from the web record.
    size1 = found->second.fSize1;
    size2 = found->second.fSize2;
    return true;
}

} // namespace Qarvel
