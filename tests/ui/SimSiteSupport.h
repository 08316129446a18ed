#pragma once
// What the tests against the site simulator share: the simulator started from a scenario on
// free loopback ports, a login as one of its users through its web service, the connection
// to the current map's robot control server, the simulator's request log, the operator's
// answers to question boxes and the last toast; and maps as the web service describes them.

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "NetworkAccessManager/NetworkAccessManager.h"
#include "mq/ZmqMgr.h"

#include "SiteSimulator.h"
#include "SimWebService.h"

#include "base/Digest.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include "CallThreads.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim_site {

// The last toast as "text|ok" or "text|fail"; empty when none came since ClearToast.
inline QString Toast()
{
    QarvelGUIToolKit::CHoverDialog* toast = QarvelGUIToolKit::CHoverDialog::CurrentToast();
    if (!toast || toast->GetText().isEmpty())
        return QString();
    return toast->GetText() + (toast->IsSucc() ? "|ok" : "|fail");
}

// The last toast once the call threads answered every call handed to them: a command's
// toast comes when the commands' call thread has sent or refused it.
inline QString ToastOnceAnswered()
{
    EXPECT_TRUE(WaitForCalls()) << "the call threads never answered";
    return Toast();
}

inline void ClearToast()
{
    if (QarvelGUIToolKit::CHoverDialog* toast = QarvelGUIToolKit::CHoverDialog::CurrentToast()) {
        toast->SetText(QString());
        toast->hide();
    }
}

// Answers the box with the first of the answers and takes it off; no answer left declines.
inline void AnswerNext(QarvelGUIToolKit::CWarnDialog* box, std::vector<bool>& answers)
{
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty())
        answers.erase(answers.begin());
    if (yes)
        box->accept();
    else
        box->reject();
}

// The operator: answers question boxes in order (missing answers decline) and remembers
// what was asked.
struct Operator
{
    QStringList asked;
    std::vector<bool> answers;

    void Install()
    {
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook([this](QarvelGUIToolKit::CWarnDialog* box) {
            asked << box->GetTitle();
            AnswerNext(box, answers);
        });
    }
    static void Uninstall() { QarvelGUIToolKit::CWarnDialog::SetAnswerHook(QarvelGUIToolKit::CWarnDialog::AnswerHook()); }
};

// A grid map as the web service describes it, on a robot control server nobody listens to;
// its cells (all plain) live as long as the test program.
inline WsMapInfo GridMapInfo(const std::string& code, const std::string& name, int columns, int rows,
                             int typeCode = 1)
{
    static std::vector<std::vector<std::int32_t>> grids;
    grids.emplace_back(static_cast<std::size_t>(columns * rows), 16);
    WsMapInfo info;
    info.strMapCode = code;
    info.strMapName = name;
    info.strZorIp = "127.0.0.1";
    info.iPubPort = 1;
    info.iCtrlPort = 1;
    info.iTypeCode = typeCode;
    info.iColumns = columns;
    info.iRows = rows;
    info.iCellCount = columns * rows;
    info.pCellValues = grids.back().data();
    info.pCellDirections = grids.back().data();
    info.iUnitWidth = 1000;
    info.iUnitHeight = 1000;
    return info;
}

// A fixture with the site simulator: StartSite in SetUp, StopSite in TearDown. Keeps and gives
// back the current map and platform type.
class SiteTest : public ::testing::Test
{
protected:
    // Starts the simulator on the scenario and the web service client.
    void StartSite(const std::string& scenarioText)
    {
        SimScenario scenario;
        std::string error;
        ASSERT_TRUE(scenario.Load(scenarioText, error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        m_oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
        m_oldType = CLoginManage::Instance().GetPlatformType();
        WS_Init(1);
    }

    void StopSite()
    {
        // Answers still on their way belong to this test, not to the next one.
        EXPECT_TRUE(WaitForCalls());
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMapCode);
        CLoginManage::Instance().SetPlatformType(m_oldType);
        WS_Fini();
        // A kept file transfer connection would hold the server's stop until it times out.
        Qarvel::CNetworkAccessManager::Instance().clearConnectionCache();
        sim.reset();
    }

    // Logs in as the user (password "secret") through the order system's login or the task
    // platform's, reads its rights and the maps (kept in `maps`); the map A1 becomes the current one.
    void LogInToSite(const std::string& user, bool orderSystem)
    {
        WS_SetLoginModeType(2, 0);
        CLoginManage::Instance().SetBrokerAccountSink(nullptr);
        std::string error;
        ASSERT_EQ(0, CLoginManage::Instance().Login(orderSystem, user, Base::MD5Encode("secret"), "127.0.0.1",
                                                    std::to_string(sim->Ports().iWeb), &error, nullptr))
            << error;
        ASSERT_EQ(0, CLoginManage::Instance().GetAuthCodes());
        std::map<std::string, std::vector<WsMapPoint>> topo, cross, points, workbench;
        maps.clear();
        ASSERT_EQ(0, WS_GetAllMap(maps, topo, cross, points, workbench));
        CMapInfoMgr::Instance().AddMaps(maps);
        CMapInfoMgr::Instance().SetCurMapCode("A1");
    }

    // Connects to the current map's robot control server and waits until it knows us.
    void ConnectToMapServer()
    {
        const MapConfigInfo map = CMapInfoMgr::Instance().GetCurMapConfig();
        m_zorIp = map.zorIP;
        m_pubPort = map.pubPort;
        Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
        ASSERT_TRUE(Received("zor", "REGISTER", "", 10000));
    }

    void Disconnect()
    {
        if (m_pubPort != 0)
            Qarvel::CZmqMgr::Instance().CloseMq(m_zorIp, m_pubPort);
        m_pubPort = 0;
    }

    // Whether the server received a request of the name (and the detail, unless empty) in time.
    bool Received(const std::string& server, const std::string& name, const std::string& detail, int timeoutMs = 5000)
    {
        return sim->RequestLog().WaitFor([&](const SimRequest& r) {
            return r.strServer == server && r.strName == name && (detail.empty() || r.strDetail == detail);
        }, timeoutMs);
    }

    std::unique_ptr<CSiteSimulator> sim;
    std::vector<WsMapInfo> maps;

private:
    std::string m_oldMapCode;
    int m_oldType = 0;
    std::string m_zorIp;
    int m_pubPort = 0;
};

} // namespace sim_site
