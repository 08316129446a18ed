#include "web/BaseDataHandoff.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"

#include "webservice/WebServer.h"

// The login state does not keep rights yet: its two hand-offs take nothing until it does.

void CBaseDataHandoff::SetMapAuthCodes(const std::string&)
{
}

void CBaseDataHandoff::AddMaps(const std::vector<WsMapInfo>& maps)
{
    CMapInfoMgr::Instance().AddMaps(maps);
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
