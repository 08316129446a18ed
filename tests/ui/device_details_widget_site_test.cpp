// The robot details dialog against the site simulator: the operator logs in with the
// control right, the dialog follows a robot of the simulated fleet, and its command bar's
// requests reach the simulator's robot control server.
#include "Monitor/DeviceList/DeviceDetailsWidget.h"

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "zor/ZorFactory.h"

#include "SiteSimulator.h"
#include "SimWebService.h"

#include "base/Digest.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "webservice/WebServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Qarvel::CDeviceDetailsSources;
using Qarvel::CDeviceDetailsWidget;
using QarvelGUIToolKit::CHoverDialog;

namespace {

const char* Scenario()
{
    return R"({
      "seed": 9,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "robots": 2 } ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

} // namespace

TEST(DeviceDetailsWidgetAtSite, CommandBarRequestsReachTheRobotControlServer)
{
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.Load(Scenario(), error)) << error;
    CSiteSimulator sim(scenario);
    ASSERT_TRUE(sim.Start(SimPorts()));
    const std::string oldMap = CMapInfoMgr::Instance().GetCurMapCode();
    const int oldType = CLoginManage::Instance().GetPlatformType();
    WS_Init(1);
    CRobotHash::Instance().Init();
    CLoginManage::Instance().SetPlatformType(2);
    WS_SetLoginModeType(2, 0);
    CLoginManage::Instance().SetBrokerAccountSink(nullptr);
    ASSERT_EQ(0, CLoginManage::Instance().Login(true, "op", Base::MD5Encode("secret"), "127.0.0.1",
                                                std::to_string(sim.Ports().iWeb), &error, nullptr))
        << error;
    ASSERT_EQ(0, CLoginManage::Instance().GetAuthCodes());
    ASSERT_TRUE(CLoginManage::Instance().HasControlRight());
    std::vector<WsMapInfo> maps;
    std::map<std::string, std::vector<WsMapPoint>> topo, cross, points, workbench;
    ASSERT_EQ(0, WS_GetAllMap(maps, topo, cross, points, workbench));
    CMapInfoMgr::Instance().AddMaps(maps);
    CMapInfoMgr::Instance().SetCurMapCode("A1");
    Qarvel::DestroyZorObject();
    const MapConfigInfo map = CMapInfoMgr::Instance().GetCurMapConfig();
    Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
    auto received = [&sim](const std::string& name, int timeoutMs) {
        return sim.RequestLog().WaitFor(
            [&name](const SimRequest& r) { return r.strServer == "zor" && r.strName.find(name) != std::string::npos; }, timeoutMs);
    };
    ASSERT_TRUE(received("REGISTER", 10000));

    // The program's sources; the test drives the refreshes.
    CDeviceDetailsSources sources = CDeviceDetailsSources::Program();
    sources.robots.elementControl = nullptr;
    CDeviceDetailsWidget dialog(-1, nullptr, sources);
    dialog.show();
    dialog.SetRobotId(1);
    QPushButton* pause = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnPause"));
    QPushButton* resume = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnContinue"));
    // The robot's state arrives from the simulator's publisher; then the bar opens up.
    QElapsedTimer waited;
    waited.start();
    while (!pause->isEnabled() && waited.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        dialog.OnRobotInfo();
    }
    ASSERT_TRUE(pause->isEnabled());
    QTableWidget* table = dialog.findChild<QTableWidget*>(QStringLiteral("m_pTableWidget"));
    EXPECT_NE(QStringLiteral("--"), table->item(2, 1)->text());   // a position from the fleet

    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(received("STOP_ROBOT_REQ", 5000));
    ASSERT_NE(nullptr, CHoverDialog::CurrentToast());
    EXPECT_EQ(QStringLiteral("Operate success"), CHoverDialog::CurrentToast()->GetText());
    QTest::mouseClick(resume, Qt::LeftButton);
    EXPECT_TRUE(received("RESUME_ROBOT_REQ", 5000));

    Qarvel::CZmqMgr::Instance().CloseMq(map.zorIP, map.pubPort);
    Qarvel::DestroyZorObject();
    CRobotHash::Instance().Init();
    CMapInfoMgr::Instance().SetCurMapCode(oldMap);
    CLoginManage::Instance().SetPlatformType(oldType);
    WS_Fini();
}
