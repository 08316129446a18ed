// The dashboard's robot figures against the simulator: log in, load the base data, receive
// the current map's robots from the simulator's robot control server into the robot store,
// and let the page count them through the element manager.
#include "../integration/SimFixture.h"

#include "ControlCenter/Dashboard/DashboardWidget.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using Qarvel::CDashboardBarGraph;
using Qarvel::CDashboardNumWidget;
using Qarvel::CDashboardWidget;

TEST(DashboardAtSite, DeviceCountsAreTheSimulatorsRobots)
{
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.Load(TestScenarioText(), error)) << error;
    CSiteSimulator sim(scenario);
    ASSERT_TRUE(sim.Start(SimPorts()));
    WS_Init(1);
    WS_SetLoginModeType(2, 0);
    // The map code in effect before the test is saved so it can be put back when the test ends.
    const std::string oldMap = CMapInfoMgr::Instance().GetCurMapCode();
    Qarvel::DestroyZorObject();
    CLoginManage::Instance().SetPlatformType(1);
    CLoginManage::Instance().SetZorMode(false);
    CRobotHash::Instance().Init();
    ASSERT_EQ(0, WS_Login_Wms("op", Base::MD5Encode("secret"), "127.0.0.1:" + std::to_string(sim.Ports().iWeb),
                              &error));
    ASSERT_FALSE(CWebMgr::Instance()->Init());
    ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
    CMapInfoMgr::Instance().SetCurMapCode("A1");
    const MapConfigInfo map = CMapInfoMgr::Instance().GetCurMapConfig();
    Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
    // Only robots that the scenario starts on map A1, the map selected above, count. For example,
    // three robots with two on A1 give 2. At least one is required, since with none a page showing
    // 0 would pass without any robot arriving.
    int expected = 0;
    for (const SimRobotStart& robot : sim.Scenario().vecRobots)
        expected += robot.strMapCode == "A1" ? 1 : 0;
    ASSERT_GT(expected, 0);

    // Starting from the program's own sources keeps its robot counting, so the figures come
    // through the element manager. Only the controllers are removed.
    Qarvel::CDashboardSources sources = Qarvel::CDashboardSources::Program();
    sources.elementControl = nullptr;   // the test asks for the counts itself
    sources.taskControl = nullptr;
    sources.displayBoard = nullptr;
    sources.platformType = [] { return 1; };
    CDashboardWidget page(nullptr, sources);
    auto* total = page.findChild<CDashboardNumWidget*>(QStringLiteral("m_pWidgetTotalDev"));
    auto* online = page.findChild<CDashboardBarGraph*>(QStringLiteral("m_pWidgetOnlineDev"));
    QElapsedTimer waited;
    waited.start();
    // Robots reach the store from the simulator asynchronously. Each pass therefore recounts and
    // stops as soon as the online bar matches; otherwise it runs queued events for up to 50 ms.
    // After 20 s the checks below report the last count.
    while (waited.elapsed() < 20000) {
        page.OnRobotInfo();
        if (online->GetNumText() == QString::number(expected))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Every A1 robot is expected online, so the total equals the online count and the offline bar
    // shows 0.
    EXPECT_EQ(online->GetNumText(), QString::number(expected));
    EXPECT_EQ(total->Value(), QString::number(expected));
    EXPECT_EQ(page.findChild<CDashboardBarGraph*>(QStringLiteral("m_pWidgetOfflineDev"))->GetNumText(),
              QStringLiteral("0"));

    // Teardown undoes the setup in reverse order: the queue opened for the map, the zor object,
    // the map code, the robot store and the web session.
    Qarvel::CZmqMgr::Instance().CloseMq(map.zorIP, map.pubPort);
    Qarvel::DestroyZorObject();
    CMapInfoMgr::Instance().SetCurMapCode(oldMap);
    CRobotHash::Instance().Init();
    WS_Fini();
}
