// The map bar against a site whose web service answers late (platform type 5): a robot with
// a car puts its pod down; the cell shows the pod at once and its car number once the web
// service told it, without the bar waiting; the number is kept, so the next put-down of the
// same pod shows it at once and asks nothing.
#include "CallThreads.h"
#include "MapLibRecorder.h"

#include "SiteSimulator.h"
#include "SimRequestLog.h"
#include "SimRobotServer.h"
#include "SimWebService.h"

#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapWidget.h"

#include "SignalControlMrg.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/MapSwitch.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include "base/Digest.h"
#include "webservice/WebServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* CarSite()
{
    return R"({
      "seed": 9,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ { "code": "CA", "name": "Cars", "rows": 12, "columns": 12, "leftBottomX": 1, "leftBottomY": 1,
                  "robots": 1 } ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
                "carNums": { "301": "9" } }
    })";
}

int Requests(CSiteSimulator& sim, const std::string& name)
{
    int n = 0;
    for (const SimRequest& r : sim.RequestLog().Snapshot())
        n += r.strName == name ? 1 : 0;
    return n;
}

std::string RobotPod(int robotId)
{
    _ROBOT_DATA data;
    CRobotHash::Instance().do_something_if_exist(robotId, ReadRobotData(data));
    return data.strPodId;
}

// The lines that put the pod on a cell, in order: "picture text".
std::vector<std::string> PodCells(const MapLibRecorder& lib, const std::string& pod)
{
    std::vector<std::string> out;
    for (const std::string& line : lib.Of("SetMapPosType")) {
        for (const char* picture : {"/robot/zord_shelf.png ", "/robot/zord_car.png "}) {
            const std::string::size_type at = line.find(picture);
            if (at != std::string::npos && line.find(" " + pod, at) != std::string::npos)
                out.push_back(line.substr(at));
        }
    }
    return out;
}

} // namespace

TEST(CarNumbers, PutDownShowsThePodAtOnceAndItsCarWhenTheAnswerCame)
{
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.Load(CarSite(), error)) << error;
    CSiteSimulator sim(scenario);
    ASSERT_TRUE(sim.Start(SimPorts()));
    const int robot = sim.Scenario().vecRobots.at(0).iId;

    WS_Init(1);
    WS_SetLoginModeType(5, 0);
    std::string loginError;
    ASSERT_EQ(0, WS_Login_Wms("op", Base::MD5Encode("secret"), "127.0.0.1:" + std::to_string(sim.Ports().iWeb),
                              &loginError));
    const int oldType = CLoginManage::Instance().GetPlatformType();
    CLoginManage::Instance().SetPlatformType(5);
    Qarvel::DestroyZorObject();
    CRobotHash::Instance().Init();
    CMapInfoMgr::Instance().SetCurMapCode("");
    ASSERT_FALSE(CWebMgr::Instance()->Init());
    ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
    if (!CSignalControlMrg::Instance())
        CSignalControlMrg::CreateInstance(nullptr);

    MapLibRecorder lib;
    QWidget host;
    host.resize(800, 600);
    auto map = std::make_unique<Qarvel::CMapWidget>(&host);
    auto bar = std::make_unique<Qarvel::CMapTitleWidget>();
    bar->SetMapList({{"CA", "Cars"}}, "CA");
    ASSERT_TRUE(WaitUntil([&] { return Qarvel::CElementManage::Instance().GetRobotMapEle(robot) > 0; }, 20000));

    sim.SetAnswerDelay(800);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        lib.Clear();
        sim.Robots().Fleet().SetPod(robot, "301", true);
        ASSERT_TRUE(WaitUntil([&] { return RobotPod(robot) == "301"; }, 10000));
        // The bar notes the lift on a refresh of its own: the robot's cell is emptied.
        ASSERT_TRUE(WaitUntil([&] { return !lib.Of("SetMapPosType").empty(); }, 10000));
        sim.Robots().Fleet().SetPod(robot, "", true);
        ASSERT_TRUE(WaitUntil([&] { return !PodCells(lib, "301").empty(); }, 10000));
        if (round == 0) {
            // Not known yet: the pod is shown as a plain shelf while the question is out.
            EXPECT_EQ("/robot/zord_shelf.png 301 1", PodCells(lib, "301").front());
            ASSERT_TRUE(WaitForCalls());
            ASSERT_TRUE(WaitUntil([&] { return PodCells(lib, "301").size() == 2; }, 10000));
            EXPECT_EQ("/robot/zord_car.png 301(9) 1", PodCells(lib, "301").back());
        } else {
            // Known: the car shows at once.
            EXPECT_EQ("/robot/zord_car.png 301(9) 1", PodCells(lib, "301").front());
        }
        EXPECT_EQ(1, Requests(sim, "GetCarNumUsingPodCode"));
    }

    ASSERT_TRUE(WaitForCalls());
    bar.reset();
    map.reset();
    Qarvel::CMapSwitch::LeaveMap();
    CMapInfoMgr::Instance().SetCurMapCode("");
    CRobotHash::Instance().Init();
    CLoginManage::Instance().SetPlatformType(oldType);
    Qarvel::DestroyZorObject();
    WS_Fini();
}
