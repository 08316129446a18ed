// The map bar against the site simulator, whose two maps each have a robot control server of
// their own (real ZeroMQ on 127.0.0.1): the first map's robots come onto the map; switching
// maps under the loading dialog closes the first map's subscription and opens the second's,
// so that only the second map's robots arrive from then on.
#include "MapBarWait.h"
#include "MapLibRecorder.h"

#include "SiteSimulator.h"
#include "SimRequestLog.h"
#include "SimWebService.h"

#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapWidget.h"

#include "SignalControlMrg.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/MapSwitch.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include "base/Digest.h"
#include "webservice/WebServer.h"

#include "WaitUntil.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using Qarvel::CElementManage;

namespace {

// Each map gets its own robot control server ("serverPerMap"), which the test confirms by
// comparing the two maps' publish ports. North starts 2 robots and South 3, the counts asserted
// further down.
const char* TwoServerScenario()
{
    return R"({
      "seed": 5,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "SA", "name": "North", "rows": 8, "columns": 10, "leftBottomX": 1, "leftBottomY": 1, "robots": 2 },
        { "code": "SB", "name": "South", "rows": 6, "columns": 6, "leftBottomX": 1, "leftBottomY": 1, "robots": 3 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

// Robots of the store, every map, by map code.
std::map<std::string, std::set<int>> StoredRobots()
{
    std::map<std::string, std::set<int>> out;
    // Works in two passes: the visitor only collects ids, then each id is read with ReadRobotData.
    // An id whose read returns -1, or whose data has no positive iRobotId, goes into no map's set.
    std::vector<int> ids;
    CRobotHash::Instance().do_something_to_all([&ids](robot_unit& unit) {
        ids.push_back(unit.iRobotId);
        return 0;
    });
    for (int id : ids) {
        _ROBOT_DATA data;
        if (CRobotHash::Instance().do_something_if_exist(id, ReadRobotData(data)) != -1 && data.iRobotId > 0)
            out[data.strMapCode].insert(id);
    }
    return out;
}

// Gives the ids of the robots the scenario starts on the map with this code; an unknown code gives
// an empty set.
std::set<int> RobotsOfMap(const SimScenario& scenario, const std::string& code)
{
    std::set<int> out;
    for (const SimRobotStart& robot : scenario.vecRobots)
        if (robot.strMapCode == code)
            out.insert(robot.iId);
    return out;
}

// True once every robot has a map element (GetRobotMapEle above zero). An empty set is true at
// once.
bool AllOnTheMap(const std::set<int>& robots)
{
    for (int id : robots)
        if (CElementManage::Instance().GetRobotMapEle(id) <= 0)
            return false;
    return true;
}

} // namespace

TEST(MapSwitchWithSimulator, OnlyTheShownMapsServerIsSubscribed)
{
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.Load(TwoServerScenario(), error)) << error;
    CSiteSimulator sim(scenario);
    ASSERT_TRUE(sim.Start(SimPorts()));
    ASSERT_NE(sim.Ports().ZorOf("SA").iPub, sim.Ports().ZorOf("SB").iPub);

    // Logs in to the simulator's web port with the password sent as its MD5 digest; a return of 0
    // is taken as success.
    WS_Init(1);
    WS_SetLoginModeType(2, 0);
    std::string loginError;
    ASSERT_EQ(0, WS_Login_Wms("op", Base::MD5Encode("secret"), "127.0.0.1:" + std::to_string(sim.Ports().iWeb),
                              &loginError));
    CLoginManage::Instance().SetPlatformType(2);   // generation B robot control servers
    // Clears zor objects, the robot store and the current map code, so that nothing is carried
    // over from an earlier login or test.
    Qarvel::DestroyZorObject();
    CRobotHash::Instance().Init();
    CMapInfoMgr::Instance().SetCurMapCode("");
    ASSERT_FALSE(CWebMgr::Instance()->Init());
    ASSERT_TRUE(CElementManage::Instance().Init());
    if (!CSignalControlMrg::Instance())
        CSignalControlMrg::CreateInstance(nullptr);
    Qarvel::CZmqMgr& zmq = Qarvel::CZmqMgr::Instance();
    // Counts the ZeroMQ connections open before any map is shown. Showing a map must add exactly
    // one, and leaving it must return to this count.
    const std::size_t before = zmq.ConnectionCount();

    MapLibRecorder lib;
    QWidget host;
    host.resize(800, 600);
    auto map = std::make_unique<Qarvel::CMapWidget>(&host);
    auto bar = std::make_unique<Qarvel::CMapTitleWidget>();
    const std::set<int> north = RobotsOfMap(sim.Scenario(), "SA");
    const std::set<int> south = RobotsOfMap(sim.Scenario(), "SB");
    ASSERT_EQ(2u, north.size());
    ASSERT_EQ(3u, south.size());

    // Showing SA through the bar opens the first subscription: one connection more, North's robots
    // arrive, and none of SB's are stored yet.
    bar->SetMapList({{"SA", "North"}, {"SB", "South"}}, "SA");
    ASSERT_TRUE(WaitForMap(*bar));
    EXPECT_EQ(before + 1, zmq.ConnectionCount());
    EXPECT_TRUE(WaitUntil([&] { return AllOnTheMap(north); }, 20000)) << "the first map's robots never arrived";
    EXPECT_EQ(0u, StoredRobots().count("SB")) << "the second map's robots arrived before their map was shown";

    auto southRegistered = [](const SimRequest& r) { return r.strServer == "zor:SB" && r.strName == "REGISTER"; };
    // A zero timeout checks the log as it stands, so SB's server must not yet have had a REGISTER.
    EXPECT_FALSE(sim.RequestLog().WaitFor(southRegistered, 0));

    // Picks South as an operator would. The current map code changes at once, while IsSwitching
    // stays true until the bar finishes loading.
    bar->OnActivated(bar->MapCombo()->findText(QStringLiteral("South")));
    EXPECT_EQ("SB", CMapInfoMgr::Instance().GetCurMapCode());
    ASSERT_TRUE(WaitUntil([&] { return !bar->IsSwitching(); }, 20000));
    // The count is still one more than before, so opening SB's subscription closed SA's.
    EXPECT_EQ(before + 1, zmq.ConnectionCount());
    EXPECT_TRUE(sim.RequestLog().WaitFor(southRegistered, 10000));
    EXPECT_TRUE(WaitUntil([&] { return AllOnTheMap(south); }, 20000)) << "the second map's robots never arrived";
    // The first map's server keeps publishing; nothing of it reaches the client any more.
    WaitUntil([] { return false; }, 1500);
    // After SA's server has published for another 1.5 s, the store holds no SA robot and exactly
    // South's three.
    const std::map<std::string, std::set<int>> stored = StoredRobots();
    EXPECT_EQ(0u, stored.count("SA") ? stored.at("SA").size() : 0u);
    EXPECT_EQ(south, stored.count("SB") ? stored.at("SB") : std::set<int>());

    // The bar and map widgets are destroyed before LeaveMap. After that, the connection count must
    // be back to where it started, and the globals are reset for later tests.
    bar.reset();
    map.reset();
    Qarvel::CMapSwitch::LeaveMap();
    EXPECT_EQ(before, zmq.ConnectionCount());
    CMapInfoMgr::Instance().SetCurMapCode("");
    CRobotHash::Instance().Init();
    Qarvel::DestroyZorObject();
    WS_Fini();
}
