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

#include "UnitFrame.h"

#include "CallThreads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <zmq.hpp>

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

// The operator logged in with the control right on the simulated site, map A1 shown; the
// test opens the map's connection and the dialog (the program's sources, refreshed by the
// test).
class DeviceDetailsWidgetAtSite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(scenario.Load(Scenario(), error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        m_oldMap = CMapInfoMgr::Instance().GetCurMapCode();
        m_oldType = CLoginManage::Instance().GetPlatformType();
        WS_Init(1);
        CRobotHash::Instance().Init();
        CLoginManage::Instance().SetPlatformType(2);
        WS_SetLoginModeType(2, 0);
        CLoginManage::Instance().SetBrokerAccountSink(nullptr);
        ASSERT_EQ(0, CLoginManage::Instance().Login(true, "op", Base::MD5Encode("secret"), "127.0.0.1",
                                                    std::to_string(sim->Ports().iWeb), &error, nullptr))
            << error;
        ASSERT_EQ(0, CLoginManage::Instance().GetAuthCodes());
        ASSERT_TRUE(CLoginManage::Instance().HasControlRight());
        std::vector<WsMapInfo> maps;
        std::map<std::string, std::vector<WsMapPoint>> topo, cross, points, workbench;
        ASSERT_EQ(0, WS_GetAllMap(maps, topo, cross, points, workbench));
        CMapInfoMgr::Instance().AddMaps(maps);
        CMapInfoMgr::Instance().SetCurMapCode("A1");
        Qarvel::DestroyZorObject();
        map = CMapInfoMgr::Instance().GetCurMapConfig();
    }
    void TearDown() override
    {
        // Commands still on their way belong to this test, not to the next one.
        EXPECT_TRUE(WaitForCalls());
        Qarvel::CZmqMgr::Instance().CloseMq(map.zorIP, map.pubPort);
        Qarvel::CZmqMgr::Instance().SetIdentity(std::string());
        Qarvel::DestroyZorObject();
        CRobotHash::Instance().Init();
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMap);
        CLoginManage::Instance().SetPlatformType(m_oldType);
        WS_Fini();
    }

    // Whether the robot control server got `atLeast` requests whose name holds `name`,
    // waiting up to timeoutMs.
    bool Received(const std::string& name, int timeoutMs, int atLeast = 1) const
    {
        QElapsedTimer waited;
        waited.start();
        while (Count(name) < atLeast && waited.elapsed() < timeoutMs)
            sim->RequestLog().WaitFor([](const SimRequest&) { return false; }, 50);
        return Count(name) >= atLeast;
    }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            count += r.strServer == "zor" && r.strName.find(name) != std::string::npos;
        return count;
    }

    // The dialog on robot 1 once the robot's state arrived from the simulator's publisher
    // and opened up the command bar.
    std::unique_ptr<CDeviceDetailsWidget> OpenDialog()
    {
        CDeviceDetailsSources sources = CDeviceDetailsSources::Program();
        sources.robots.elementControl = nullptr;
        auto dialog = std::make_unique<CDeviceDetailsWidget>(-1, nullptr, sources);
        dialog->show();
        dialog->SetRobotId(1);
        QPushButton* pause = dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnPause"));
        QElapsedTimer waited;
        waited.start();
        while (!pause->isEnabled() && waited.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            dialog->OnRobotInfo();
        }
        EXPECT_TRUE(pause->isEnabled());
        return dialog;
    }

    SimScenario scenario;
    std::unique_ptr<CSiteSimulator> sim;
    MapConfigInfo map;

private:
    std::string m_oldMap;
    int m_oldType = 0;
};

TEST_F(DeviceDetailsWidgetAtSite, CommandBarRequestsReachTheRobotControlServer)
{
    Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
    ASSERT_TRUE(Received("REGISTER", 10000));

    const std::unique_ptr<CDeviceDetailsWidget> dialog = OpenDialog();
    QPushButton* pause = dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnPause"));
    QPushButton* resume = dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnContinue"));
    ASSERT_TRUE(pause->isEnabled());
    QTableWidget* table = dialog->findChild<QTableWidget*>(QStringLiteral("m_pTableWidget"));
    EXPECT_NE(QStringLiteral("--"), table->item(2, 1)->text());   // a position from the fleet

    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_TRUE(WaitForCalls());   // the toast comes once the command went
    ASSERT_NE(nullptr, CHoverDialog::CurrentToast());
    EXPECT_EQ(QStringLiteral("Operate success"), CHoverDialog::CurrentToast()->GetText());
    EXPECT_TRUE(Received("STOP_ROBOT_REQ", 5000));
    QTest::mouseClick(resume, Qt::LeftButton);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Operate success"), CHoverDialog::CurrentToast()->GetText());
    EXPECT_TRUE(Received("RESUME_ROBOT_REQ", 5000));
}

// A robot control server that still holds an older connection of the unit's identity (its
// own restart, or a slow server when the client rebuilt its connection) ignores the new
// one: what the client sends over it is lost. The operator is told "Operate failed"
// rather than "Operate success"; once the older connection is gone, the client's next
// registration gets through and Pause reaches the server.
TEST_F(DeviceDetailsWidgetAtSite, PauseOverAConnectionTheServerIgnoresIsRefused)
{
    const std::string identity = "192.0.2.61";
    zmq::context_t context(1);
    auto older = std::make_unique<zmq::socket_t>(context, zmq::socket_type::dealer);
    older->set(zmq::sockopt::routing_id, identity);
    older->set(zmq::sockopt::linger, 0);
    older->connect("tcp://127.0.0.1:" + std::to_string(map.ctrlPort));
    const std::string start = UnitFrame::FormatUnitStart(identity);
    const std::vector<std::uint8_t> registration =
        UnitFrame::EncodeBody(UnitFrame::TypeRegister, start.data(), start.size());
    older->send(zmq::buffer(registration.data(), registration.size()));
    ASSERT_TRUE(Received("REGISTER", 10000));

    Qarvel::CZmqMgr::Instance().SetIdentity(identity);
    Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
    const std::unique_ptr<CDeviceDetailsWidget> dialog = OpenDialog();
    QPushButton* pause = dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnPause"));
    ASSERT_TRUE(pause->isEnabled());

    // The operator presses Pause again and again: a press answered "Operate success" must
    // reach the server.
    int answeredDone = 0;
    for (int press = 0; press < 5; ++press) {
        QTest::mouseClick(pause, Qt::LeftButton);
        ASSERT_TRUE(WaitForCalls());   // the toast comes once the command was sent or refused
        ASSERT_NE(nullptr, CHoverDialog::CurrentToast());
        const QString answer = CHoverDialog::CurrentToast()->GetText();
        EXPECT_TRUE(answer == QStringLiteral("Operate failed") || answer == QStringLiteral("Operate success"))
            << answer.toStdString();
        answeredDone += answer == QStringLiteral("Operate success");
    }
    if (answeredDone > 0) {
        EXPECT_TRUE(Received("STOP_ROBOT_REQ", 60000, answeredDone))
            << answeredDone << " presses answered \"Operate success\", the server got " << Count("STOP_ROBOT_REQ");
    }

    // The older connection goes; the client registers again and the operator presses again.
    older.reset();
    ASSERT_TRUE(Received("REGISTER", 120000, 2)) << "the client never registered once the older connection was gone";
    const int stops = Count("STOP_ROBOT_REQ");
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_TRUE(WaitForCalls());
    ASSERT_NE(nullptr, CHoverDialog::CurrentToast());
    EXPECT_EQ(QStringLiteral("Operate success"), CHoverDialog::CurrentToast()->GetText());
    EXPECT_TRUE(Received("STOP_ROBOT_REQ", 60000, stops + 1));
}

} // namespace
