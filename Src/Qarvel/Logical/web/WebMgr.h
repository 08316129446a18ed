#pragma once
// The start-up base-data loader: pulls servers, maps, map rights, robots and display
// element types from the web service and hands them to their owners. It keeps only the
// ECS server table, which the main menu reads later.

#include "webservice/WsRecords.h"

#include <map>
#include <mutex>
#include <string>

class IBaseDataSink;

class CWebMgr
{
public:
    static CWebMgr* Instance();
    virtual ~CWebMgr() = default;

    // True when the map request failed (the load then fails); every step runs either way.
    bool Init();
    void GetAllEcsInfo(std::map<std::string, _ECS_INFO_DEF>& ecs);

    // Where the fetched data goes; null restores the owners themselves.
    void SetSink(IBaseDataSink* sink);

private:
    CWebMgr() = default;

    std::mutex m_lock;   // the table is written on the loading thread, read on the GUI thread
    std::map<std::string, _ECS_INFO_DEF> m_mapEcsInfo;
    IBaseDataSink* m_sink = nullptr;
};
