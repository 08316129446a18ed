/*
 * Passes each IBaseDataSink call straight to the singleton that owns the data (CMapInfoMgr,
 * CLoginManage or CElementManage). AddMaps is the exception: it replaces the maps, clears the
 * shelf lists of the old and the new maps, and reloads the lift links on a reload.
 */
#pragma once
// The loader's hand-off to the parts that own the base data.

#include "web/BaseDataSink.h"

class CBaseDataHandoff : public IBaseDataSink
{
public:
    void SetMapAuthCodes(const std::string& rights) override;
    void AddMaps(const std::vector<WsMapInfo>& maps) override;
    void SetMapTopoPoints(const PointTable& points) override;
    void SetMapCrossInfo(const PointTable& points) override;
    void SetMapPointInfo(const PointTable& points) override;
    void SetMapWorkbenchPoints(const PointTable& points) override;
    void GetAuthCodes() override;
    void SetAllRobots(const std::map<int, _ROBOT_INFO_DEF>& robots) override;
    std::vector<std::string> GetMapCodeList() override;
    void LoadSelShelf(const std::string& mapCode) override;
    void SetDisplayBizEleTyp(const std::string& types) override;
};
