/*
 * Carries out the steps of a map switch through other singletons and keeps no state of its own.
 * LeaveMap closes the current map's connections and drops its robots from the robot store.
 * BeginSwitch makes the new code current and records it, with the view, in the settings.
 * PrepareMap reloads the new map's point lists and registers its robots, and OpenConnections
 * starts its message-queue connections. FirstMapOf chooses the map to open from a code-to-name
 * list.
 */
#include "ElementManage/MapSwitch.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "task/TaskMgr.h"

#include "base/Log.h"

#include <map>

namespace Qarvel {

namespace {

// Address and ports of the task platform server of a map; false when it has none.
bool TaskPlatformOf(const MapConfigInfo& config, std::string& address, int& ctrlPort, int& pubPort)
{
    // The ports start at 80 and are passed in for GetTpsAddr to fill; the TCP port it reports is
    // not used here.
    ctrlPort = 80;
    pubPort = 80;
    int tcpPort = 80;
    return CTaskMgr::Instance().GetTpsAddr(config.tpsMapCode, address, ctrlPort, pubPort, tcpPort) == 0;
}

} // namespace

std::string CMapSwitch::FirstMapOf(const std::map<std::string, std::string>& maps, const std::string& storedCode)
{
    if (maps.empty())
        return std::string();
    // std::map orders by code, so the first map has the smallest code. Example with list {A1, B2}:
    // an empty stored code gives A1, B2 gives B2, and C3 logs a warning and gives A1.
    const std::string& first = maps.begin()->first;
    if (storedCode.empty())
        return first;
    if (maps.count(storedCode))
        return storedCode;
    QLOG_WARN("Qarvel", "the map shown last (%s) is not in the server's map list: showing the first map (%s)",
              storedCode.c_str(), first.c_str());
    return first;
}

std::vector<int> CMapSwitch::LeaveMap()
{
    std::vector<int> elements;
    CMapInfoMgr& maps = CMapInfoMgr::Instance();
    // The old map is found through the current code, so this must run before BeginSwitch replaces
    // that code.
    const std::string code = maps.GetCurMapCode();
    const CMapData* data = code.empty() ? nullptr : maps.GetMapData(code);
    if (!data)
        return elements;
    // Held by value, so the addresses stay usable while the connections are closed.
    const MapConfigInfo config = data->GetConfig();

    // A command still waiting for one of these connections is refused, its log line naming
    // the map left.
    const std::string why = "the map " + code + " was left";
    std::string tpsAddress;
    int tpsCtrl = 80;
    int tpsPub = 80;
    // The task platform connection is closed only when GetTpsAddr knows the map's task platform;
    // the robot control connection is closed in every case.
    if (TaskPlatformOf(config, tpsAddress, tpsCtrl, tpsPub))
        CZmqMgr::Instance().CloseMq(tpsAddress, tpsPub, why);
    CZmqMgr::Instance().CloseMq(config.zorIP, config.pubPort, why);

    CElementManage& manager = CElementManage::Instance();
    std::vector<int> robots;
    manager.GetRobotIdList(robots, 0);
    for (int robotId : robots) {
        const int element = manager.GetRobotMapEle(robotId);
        // Only element indexes above 0 are returned, but every robot in the list is deleted from
        // the store.
        if (element > 0)
            elements.push_back(element);
        CRobotHash::Instance().DelRobot(robotId);
    }
    CRobotHash::Instance().DelRobot(kBlockHolderRobotId);
    return elements;
}

bool CMapSwitch::BeginSwitch(const std::string& mapCode)
{
    CMapInfoMgr& maps = CMapInfoMgr::Instance();
    // Read before SetCurMapCode overwrites the code.
    const bool wasShowing = !maps.GetCurMapCode().empty();
    maps.SetCurMapCode(mapCode);

    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    ParamSetupInfo setup;
    settings.GetParamSetup(setup);
    const std::string server = CLoginManage::Instance().GetServerIP();
    const int port = CLoginManage::Instance().GetServerPort();
    // A stored view belongs to the map it was stored for: another server's map, or another
    // map of this one, opens at the plain view like any switch.
    const bool storedForThisMap =
        setup.curMap.strIP == server && setup.curMap.iPort == port && setup.curMap.strMapCode == mapCode;
    setup.curMap.strIP = server;
    setup.curMap.iPort = port;
    setup.curMap.strMapCode = mapCode;
    // Example: the first map after login, stored for this server, port and code, keeps its stored
    // scale and position.
    if (wasShowing || !storedForThisMap) {
        setup.curMap.fMapScale = 1.0f;
        setup.curMap.fMapPosX = 0.5f;
        setup.curMap.fMapPosY = 0.5f;
    }
    settings.SetParamSetup(setup);
    return wasShowing;
}

void CMapSwitch::PrepareMap(const std::string& mapCode, int platformType)
{
    CXmlParamOperate::Instance().ReadCameraInfo();

    CElementManage& manager = CElementManage::Instance();
    manager.ClearShelfList(mapCode);
    // Type 1 calls LoadSelShelf and four more point loaders, type 5 calls only LoadSelShelf, types
    // 2 and 7 call LoadMapDateInfo, and type 3 calls LoadSpaces and LoadHoles. Any other type only
    // reads the cameras and clears the shelf list.
    switch (platformType) {
    case 1:
        manager.LoadSelShelf(mapCode);
        manager.LoadBufferLinkPoints(mapCode);
        manager.LoadWlEndCrossPoints(mapCode);
        manager.LoadWlPassagewayPoints(mapCode);
        manager.LoadWlTemporaryStoragePoints(mapCode);
        break;
    case 5:
        manager.LoadSelShelf(mapCode);
        break;
    case 2:
    case 7:
        manager.LoadMapDateInfo(mapCode);
        break;
    case 3:
        manager.LoadSpaces(mapCode);
        manager.LoadHoles(mapCode);
        break;
    default:
        break;
    }

    // The map's robots stay off the map until the server reports them.
    std::map<int, _ROBOT_ATTR> attributes;
    manager.GetRobotAttrMap(mapCode, attributes);
    for (const auto& entry : attributes) {
        const _ROBOT_ATTR& attr = entry.second;
        // Attribute records without a robot id above 0 are skipped.
        if (attr.iRobotId <= 0)
            continue;
        _ROBOT_DATA data;
        data.iDeviceStatus = DeviceOffline;
        data.iOnline = -1;
        data.iRobotId = attr.iRobotId;
        data.strMapCode = mapCode;
        CRobotHash::Instance().do_something_to_one(attr.iRobotId, MergeRobotData(data));
    }
}

bool CMapSwitch::OpenConnections(const std::string& mapCode, int platformType, void* owner)
{
    const CMapData* data = CMapInfoMgr::Instance().GetMapData(mapCode);
    MapConfigInfo config;
    if (data) {
        config = data->GetConfig();
        CZmqMgr::Instance().StartMq(config.zorIP, config.pubPort, config.ctrlPort, owner);
    }
    if (platformType == 1) {
        std::string address;
        int ctrlPort = 80;
        int pubPort = 80;
        if (TaskPlatformOf(config, address, ctrlPort, pubPort))
            CZmqMgr::Instance().StartMq(address, pubPort, ctrlPort, owner);
        // Platform type 1 returns false, so the caller does not reload the task manager. When the
        // map is unknown, the task platform is looked up with a default MapConfigInfo.
        return false;
    }
    return true;
}

} // namespace Qarvel
