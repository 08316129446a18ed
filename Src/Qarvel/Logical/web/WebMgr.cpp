/*
 * Loads the start-up base data from the web service in a fixed order and hands each part to a
 * sink: the one set by SetSink or, if none is set, a CBaseDataHandoff local to the call. The ECS
 * table is the only part kept here, and m_lock guards it because it is written and read on
 * different threads. Every fetch runs whatever earlier ones returned.
 */
#include "web/WebMgr.h"

#include "web/BaseDataHandoff.h"
#include "web/MapRights.h"

#include "ElementManage/MapInfoMgr.h"

#include "base/Log.h"
#include "webservice/WebServer.h"
#include "webservice/WsLog.h"

CWebMgr* CWebMgr::Instance()
{
    static CWebMgr* instance = new CWebMgr();   // never destroyed: threads may still read it at exit
    return instance;
}

void CWebMgr::SetSink(IBaseDataSink* sink)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sink = sink;
}

void CWebMgr::GetAllEcsInfo(std::map<std::string, _ECS_INFO_DEF>& ecs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The copy is taken under the lock, so the caller gets a whole table and never one that Init
    // is swapping.
    ecs = m_mapEcsInfo;
}

bool CWebMgr::Init()
{
    CBaseDataHandoff owners;
    IBaseDataSink* sink = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The sink is read once under the lock; the default handoff object lives only for the
        // length of this call.
        sink = m_sink ? m_sink : &owners;
    }

    std::map<std::string, _ECS_INFO_DEF> ecs;
    WS_GetAllEcs(ecs);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_mapEcsInfo.swap(ecs);
    }

    std::map<std::string, _ZOR_INFO_DEF> zor;   // fetched as the service expects, not kept
    WS_GetAllZor(zor);

    std::vector<WsMapInfo> maps;
    WsMapPointTable topology, cross, pointInfo, workbench;
    const int mapResult = WS_GetAllMap(maps, topology, cross, pointInfo, workbench);
    if (maps.empty())
        QLOG_WS_FAILURE(mapResult, "Qarvel", "Downloading map information failed.");

    std::string rights;
    WS_GetElcMapAuthCodesInfo(rights);
    // Maps are filtered before the sink sees them, so a map the rights do not grant is never
    // added.
    MapRights::Filter(rights, maps);
    sink->SetMapAuthCodes(rights);

    sink->AddMaps(maps);
    sink->SetMapTopoPoints(topology);
    sink->SetMapCrossInfo(cross);
    sink->SetMapPointInfo(pointInfo);
    sink->SetMapWorkbenchPoints(workbench);

    sink->GetAuthCodes();

    std::map<int, _ROBOT_INFO_DEF> robots;
    WS_GetAllRobots(robots);
    sink->SetAllRobots(robots);

    for (const std::string& code : sink->GetMapCodeList())
        sink->LoadSelShelf(code);

    std::string types;
    WS_FindDisplayBizEleTyp(types);
    sink->SetDisplayBizEleTyp(types);

    return mapResult != 0;
}
