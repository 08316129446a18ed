#include "web/BaseDataHandoff.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"

#include "webservice/WebServer.h"

void CBaseDataHandoff::SetMapAuthCodes(const std::string& rights)
{
    CLoginManage::Instance().SetMapAuthCodes(rights);
}

void CBaseDataHandoff::AddMaps(const std::vector<WsMapInfo>& maps)
{
    // A load replaces everything of the one before (perhaps another user's): its maps,
    // the shelf points of its maps and of the new ones (loaded again later in the load),
    // and, on a reload, the lift links, which start-up loads once the maps are in.
    const std::vector<std::string> previous = CMapInfoMgr::Instance().GetMapCodeList();
    CMapInfoMgr::Instance().ReplaceMaps(maps);
    Qarvel::CElementManage& elements = Qarvel::CElementManage::Instance();
    for (const std::string& code : previous)
        elements.ClearShelfList(code);
    for (const WsMapInfo& map : maps)
        elements.ClearShelfList(map.strMapCode);
    if (!previous.empty())
        elements.LoadLiftLinkPoints();
}

void CBaseDataHandoff::SetMapTopoPoints(const PointTable& points)
{
    CMapInfoMgr::Instance().SetMapTopoPoints(points);
}

void CBaseDataHandoff::SetMapCrossInfo(const PointTable& points)
{
    CMapInfoMgr::Instance().SetMapCrossInfo(points);
}

void CBaseDataHandoff::SetMapPointInfo(const PointTable& points)
{
    CMapInfoMgr::Instance().SetMapPointInfo(points);
}

void CBaseDataHandoff::SetMapWorkbenchPoints(const PointTable& points)
{
    CMapInfoMgr::Instance().SetMapWorkbenchPoints(points);
}

void CBaseDataHandoff::GetAuthCodes()
{
    CLoginManage::Instance().GetAuthCodes();   // the loader goes on whatever it answers
}

void CBaseDataHandoff::SetAllRobots(const std::map<int, _ROBOT_INFO_DEF>& robots)
{
    Qarvel::CElementManage::Instance().SetAllRobots(robots);
}

std::vector<std::string> CBaseDataHandoff::GetMapCodeList()
{
    return CMapInfoMgr::Instance().GetMapCodeList();
}

void CBaseDataHandoff::LoadSelShelf(const std::string& mapCode)
{
    Qarvel::CElementManage::Instance().LoadSelShelf(mapCode);
}

void CBaseDataHandoff::SetDisplayBizEleTyp(const std::string& types)
{
    CMapInfoMgr::Instance().SetDisplayBizEleTyp(types);
}
