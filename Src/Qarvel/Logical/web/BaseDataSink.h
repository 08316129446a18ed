#pragma once
// Where the base-data loader hands what it fetched: the map information, the login state
// and the element manager. One interface, so the loader's order can be watched in tests.

#include <map>
#include <string>
#include <vector>

struct WsMapInfo;
struct WsMapPoint;
struct _ROBOT_INFO_DEF;

class IBaseDataSink
{
public:
    using PointTable = std::map<std::string, std::vector<WsMapPoint>>;

    virtual ~IBaseDataSink() = default;
    virtual void SetMapAuthCodes(const std::string& rights) = 0;
    virtual void AddMaps(const std::vector<WsMapInfo>& maps) = 0;
    virtual void SetMapTopoPoints(const PointTable& points) = 0;
    virtual void SetMapCrossInfo(const PointTable& points) = 0;
    virtual void SetMapPointInfo(const PointTable& points) = 0;
    virtual void SetMapWorkbenchPoints(const PointTable& points) = 0;
    virtual void GetAuthCodes() = 0;
    virtual void SetAllRobots(const std::map<int, _ROBOT_INFO_DEF>& robots) = 0;
    virtual std::vector<std::string> GetMapCodeList() = 0;
    virtual void LoadSelShelf(const std::string& mapCode) = 0;
    virtual void SetDisplayBizEleTyp(const std::string& types) = 0;
};
