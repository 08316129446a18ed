// The robot list against the simulator: 500 robots of the current map reach the list
// through the robot store and the element controller, and after every refresh each row
// shows what that refresh delivered for its robot.
#include "../integration/SimFixture.h"

#include "ElementControl.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"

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

#include <map>

namespace {

// Returns the shared scenario text with its first exact match of the small map's grid size and
// robot count replaced by a 30 by 30 grid holding 500 robots. If the small text is not found, the
// scenario comes back unchanged and the count check of 500 further down fails.
std::string BigSite()
{
    std::string text = TestScenarioText();
    const std::string small = "\"rows\": 10, \"columns\": 12, \"leftBottomX\": 1, \"leftBottomY\": 1, \"robots\": 3";
    const std::string big = "\"rows\": 30, \"columns\": 30, \"leftBottomX\": 1, \"leftBottomY\": 1, \"robots\": 500";
    const auto at = text.find(small);
    if (at != std::string::npos)
        text.replace(at, small.size(), big);
    return text;
}

} // namespace

TEST(DeviceListAtSite, FiveHundredRobotsFollowTheSimulator)
{
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.Load(BigSite(), error)) << error;
    CSiteSimulator sim(scenario);
    ASSERT_TRUE(sim.Start(SimPorts()));
    WS_Init(1);
    WS_SetLoginModeType(2, 0);
    // The current map code is kept so that the end of the test can set it back.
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
    // Counts the scenario's robots on map A1, the map the list was set to. The assert below then
    // requires all 500 robots of the enlarged map to be on A1.
    int expected = 0;
    for (const SimRobotStart& robot : sim.Scenario().vecRobots)
        expected += robot.strMapCode == "A1" ? 1 : 0;
    ASSERT_EQ(expected, 500);

    // The program's sources; the test drives the refreshes and keeps what each delivered.
    Qarvel::CDeviceListSources sources = Qarvel::CDeviceListSources::Program();
    sources.elementControl = nullptr;
    sources.platformType = [] { return 1; };
    std::vector<RobotInfo> delivered;
    auto programList = sources.robotList;
    // Each delivery still comes from the program's own robot list. A copy of it is kept in
    // `delivered`, which is declared before the widget and so outlives it.
    sources.robotList = [&delivered, programList](std::vector<RobotInfo>& out, int state) {
        programList(out, state);
        delivered = out;
    };
    Qarvel::CDeviceListWidget list(nullptr, sources);
    list.resize(480, 800);
    list.show();
    // Filter 0 asks for every robot of the map, whatever its state.
    list.OnRobotStatus(0);

    QElapsedTimer waited;
    waited.start();
    // Refreshes the list until it has one row per robot, for at most 30 s. Between tries, events
    // are processed for 50 ms so that the message-queue data can arrive.
    while (waited.elapsed() < 30000) {
        list.OnRobotInfo();
        if (list.Table()->rowCount() == expected)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_EQ(list.Table()->rowCount(), expected);

    std::map<int, QString> firstTexts;
    int changedRows = 0;
    // The simulator lowers batteries every twenty steps: refresh until rows changed.
    waited.restart();
    // Always runs at least three refreshes. After that it keeps going only while no row has
    // changed, for at most 20 s after the restart.
    for (int refresh = 0; refresh < 3 || (changedRows == 0 && waited.elapsed() < 20000); ++refresh) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        list.OnRobotInfo();
        ASSERT_EQ(static_cast<int>(delivered.size()), expected);
        for (const RobotInfo& r : delivered) {
            const int row = list.RowOf(r.iRobotId);
            ASSERT_GE(row, 0) << r.iRobotId;
            // An empty status or action is shown as "--", so the expected text is mapped the same
            // way.
            const QString status = r.strStatus.isEmpty() ? QStringLiteral("--") : r.strStatus;
            const QString action = r.strAction.isEmpty() ? QStringLiteral("--") : r.strAction;
            EXPECT_EQ(list.Table()->item(row, 0)->text(), QString::number(r.iRobotId));
            EXPECT_EQ(list.Table()->item(row, 2)->text(), action);
            EXPECT_EQ(list.Table()->item(row, 3)->text(), status);
            // Joins a row's action, status and energy texts. Each later refresh compares this
            // against what the first refresh showed for the same robot.
            const QString texts = action + status + list.Table()->item(row, 4)->text();
            if (refresh == 0)
                firstTexts[r.iRobotId] = texts;
            else if (firstTexts[r.iRobotId] != texts)
                ++changedRows;
        }
    }
    EXPECT_GT(changedRows, 0);

    // Undoes the setup: it closes the message queue, drops the object, restores the old map code,
    // re-initialises the robot hash and shuts the session down.
    Qarvel::CZmqMgr::Instance().CloseMq(map.zorIP, map.pubPort);
    Qarvel::DestroyZorObject();
    CMapInfoMgr::Instance().SetCurMapCode(oldMap);
    CRobotHash::Instance().Init();
    WS_Fini();
}
