// The map switch's work beside the map library while robots stream into the store: leaving
// one map and preparing the next (on a thread of its own, as under the loading dialog),
// opening and closing real ZeroMQ connections, while two writer threads keep updating robots
// of both maps and a reader walks the lists as the windows' timers do.
#include "messaging/UnitTestServer.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/MapSwitch.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Qarvel::CElementManage;
using Qarvel::CMapSwitch;

namespace {

void AddMap(const std::string& code, int pubPort, int ctrlPort)
{
    // Declared static because pCellValues and pCellDirections keep raw pointers into it, so it has
    // to outlive this call and every map added with it.
    static const std::vector<std::int32_t> cells(16, 16);
    WsMapInfo info;
    info.strMapCode = code;
    info.strMapName = "Map " + code;
    info.strZorIp = "127.0.0.1";
    info.iPubPort = pubPort;
    info.iCtrlPort = ctrlPort;
    info.iColumns = 4;
    info.iRows = 4;
    info.iCellCount = 16;
    info.pCellValues = cells.data();
    info.pCellDirections = cells.data();
    info.iUnitWidth = 1000;
    info.iUnitHeight = 1000;
    CMapInfoMgr::Instance().AddMaps({info});
}

// Storage spaces and holes of every map: two points each.
CElementWebCalls TwoPointsEach()
{
    CElementWebCalls calls;
    // Returns two points per call, (0, 1) and (1, 1), tagged with the asked map code. Every other
    // call returns 0 with no records.
    auto two = [](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
        for (int i = 0; i < 2; ++i) {
            _ELEMENT_INFO_DEF point;
            point.iX = i;
            point.iY = 1;
            point.strMapCode = mapCode;
            out.push_back(point);
        }
        return 0;
    };
    auto none = [](std::string, std::vector<_ELEMENT_INFO_DEF>&) { return 0; };
    calls.getAllSpace = two;
    calls.getAllHole = two;
    calls.getAllBufferLinkPoint = none;
    calls.getAllWlEndCrossPoint = none;
    calls.getAllWlPassagewayPoint = none;
    calls.getAllWlTemporaryStoragePoint = none;
    calls.getSelShelf = none;
    calls.getMapDateInfo = none;
    calls.getAllLiftLinkPoint = none;
    return calls;
}

// Three robots on each of the two maps.
const std::map<int, std::string> kRobots = {
    {9601, "TSA"}, {9602, "TSA"}, {9603, "TSA"}, {9611, "TSB"}, {9612, "TSB"}, {9613, "TSB"},
};

} // namespace

TEST(MapSwitchThreads, SwitchingMapsWhileRobotsStreamIn)
{
    CRobotHash::Instance().Init();
    UnitTestServer serverA;
    UnitTestServer serverB;
    AddMap("TSA", serverA.pubPort, serverA.ctrlPort);
    AddMap("TSB", serverB.pubPort, serverB.ctrlPort);
    CLoginManage::Instance().SetPlatformType(3);
    CElementManage::Instance().SetWebCalls(TwoPointsEach());
    std::map<int, _ROBOT_INFO_DEF> attributes;
    for (const auto& robot : kRobots) {
        _ROBOT_INFO_DEF record;
        record.iRobotId = robot.first;
        record.strMapCode = robot.second;
        attributes[robot.first] = record;
    }
    // The attribute records give each robot its map code.
    CElementManage::Instance().SetAllRobots(attributes);
    // Saved so the shared current map can be restored at the end.
    const std::string previous = CMapInfoMgr::Instance().GetCurMapCode();
    CMapInfoMgr::Instance().SetCurMapCode("TSA");
    Qarvel::CZmqMgr& zmq = Qarvel::CZmqMgr::Instance();
    // Baseline connection count: each opened map must add exactly one connection, and leaving must
    // return to this count.
    const std::size_t before = zmq.ConnectionCount();

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 2; ++writer) {
        // Both writers update all six robots of either map, whatever map is current. x cycles
        // through 0, 1000, 2000 and 3000 by step % 4, and y is 0 or 1000 by writer, so the two
        // writers disagree.
        threads.emplace_back([&stop, writer] {
            int step = 0;
            while (!stop.load()) {
                for (const auto& robot : kRobots) {
                    _ROBOT_DATA data;
                    data.iRobotId = robot.first;
                    data.strMapCode = robot.second;
                    data.iOnline = 1;
                    data.iXpos = 1000 * (step % 4);
                    data.iYpos = 1000 * writer;
                    CRobotHash::Instance().do_something_to_one(robot.first, MergeRobotData(data));
                }
                ++step;
            }
        });
    }
    std::atomic<long> reads{0};
    // Counts its passes so the end can check that the reader ran at least once.
    threads.emplace_back([&stop, &reads] {
        while (!stop.load()) {
            std::vector<int> ids;
            CElementManage::Instance().GetRobotIdList(ids, 0);
            const std::string code = CMapInfoMgr::Instance().GetCurMapCode();
            std::vector<_ELEMENT_DATA> spaces;
            CElementManage::Instance().GetSpaceList(code, spaces);
            std::vector<_ROBOT_DATA> robots;
            CRobotHash::Instance().do_something_to_all(CollectRobotData(robots));
            ParamSetupInfo setup;
            CXmlParamOperate::Instance().GetParamSetup(setup);
            reads.fetch_add(1);
        }
    });

    for (int round = 0; round < 20; ++round) {
        // Even rounds go to TSB and odd rounds to TSA, so round 19 leaves TSA current.
        const char* code = round % 2 == 0 ? "TSB" : "TSA";
        SCOPED_TRACE(code);
        CMapSwitch::LeaveMap();
        EXPECT_TRUE(CMapSwitch::BeginSwitch(code));
        // Preparation runs on its own thread and is joined before the connections open, keeping
        // the order leave, begin, prepare, open.
        std::thread prepare([code] { CMapSwitch::PrepareMap(code, 3); });
        prepare.join();
        CMapSwitch::OpenConnections(code, 3, nullptr);
        EXPECT_EQ(code, CMapInfoMgr::Instance().GetCurMapCode());
        // One connection beyond the baseline means the previous map's connection was closed by
        // LeaveMap.
        EXPECT_EQ(before + 1, zmq.ConnectionCount());
        std::vector<_ELEMENT_DATA> spaces;
        CElementManage::Instance().GetSpaceList(code, spaces);
        // Both points come from TwoPointsEach's space call.
        EXPECT_EQ(2u, spaces.size());
        for (const auto& robot : kRobots) {
            if (robot.second == code) {
                // Each robot of the new map must be in the store after the switch.
                EXPECT_EQ(1, CRobotHash::Instance().IsRobotExist(robot.first)) << robot.first;
            }
        }
    }
    // Stop and join before the final checks, so no writer re-adds robots after the LeaveMap below.
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GT(reads.load(), 0);

    // The view of a switch starts afresh.
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    // TSA is the map of the last round.
    EXPECT_EQ("TSA", setup.curMap.strMapCode);
    EXPECT_FLOAT_EQ(1.0f, setup.curMap.fMapScale);
    EXPECT_FLOAT_EQ(0.5f, setup.curMap.fMapPosX);

    CMapSwitch::LeaveMap();
    // Leaving TSA closes its connection and removes its three robots from the store.
    EXPECT_EQ(before, zmq.ConnectionCount());
    for (const auto& robot : kRobots) {
        if (robot.second == "TSA") {
            EXPECT_EQ(0, CRobotHash::Instance().IsRobotExist(robot.first)) << robot.first;
        }
    }
    // Removes all six robots, then restores the saved map code and the web-service calls on the
    // shared singletons for later tests.
    for (const auto& robot : kRobots)
        CRobotHash::Instance().DelRobot(robot.first);
    CMapInfoMgr::Instance().SetCurMapCode(previous);
    CElementManage::Instance().SetWebCalls(CElementWebCalls::WebService());
}
