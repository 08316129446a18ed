// Fleet commands of the Control tab across a real map switch: the site simulator gives each of
// its two maps a robot control server of its own, and the map bar switches between them as
// the operator does, closing the first map's connection. A command still waiting for that
// connection is refused with one WARN line saying the map was left; one given on the first
// map that runs after the switch finds no connection and says so; both toasts say the
// command failed. On the map switched to, a command goes, and only it writes "send to zor".
#include "ControlCenterSite.h"
#include "LogCapture.h"
#include "MapBarWait.h"

#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapWidget.h"

#include "ElementManage/MapSwitch.h"

#include "SimRobotServer.h"

#include "WaitUntil.h"

#include <QAbstractButton>
#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

using Qarvel::CControlCenterWidget;

namespace {

const char* TwoServerScenario()
{
    return R"({
      "seed": 7,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "robots": 2 },
        { "code": "B2", "name": "Annex", "rows": 6, "columns": 6, "robots": 2 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

QAbstractButton* Button(QWidget& page, const char* name)
{
    return page.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// The log's lines that hold `text`.
std::vector<std::string> LinesWith(const LogCapture& log, const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& line : log.Lines())
        if (line.find(text) != std::string::npos)
            out.push_back(line);
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

class ControlOperateAcrossMapSwitch : public ControlCenterSite
{
protected:
    const char* ScenarioText() const override { return TwoServerScenario(); }

    void TearDown() override
    {
        Qarvel::CZmqMgr::Instance().SetTimings(ZmqSubTimings());
        ControlCenterSite::TearDown();
    }
};

TEST_F(ControlOperateAcrossMapSwitch, ACommandWaitingForTheMapLeftIsRefusedWithOneLineSayingWhy)
{
    LogIn("op", 3, false);
    ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
    CMapInfoMgr::Instance().SetCurMapCode("");
    // A command waits for its server's answer until the switch, however slow the machine.
    ZmqSubTimings timings;
    timings.sendWaitMs = 600000;
    Qarvel::CZmqMgr::Instance().SetTimings(timings);

    QWidget host;
    host.resize(800, 600);
    auto map = std::make_unique<Qarvel::CMapWidget>(&host);
    auto bar = std::make_unique<Qarvel::CMapTitleWidget>();
    CControlCenterWidget page;
    page.show();
    ASSERT_NE(nullptr, Button(page, "m_pBtnAllPause"));
    ASSERT_NE(nullptr, Button(page, "m_pBtnAllContinue"));

    bar->SetMapList({{"A1", "Hall"}, {"B2", "Annex"}}, "A1");
    ASSERT_TRUE(WaitForMap(*bar));
    ASSERT_TRUE(Received("zor", "REGISTER", "", 20000));

    // The hall's server stops; the client hears its goodbye and waits for it to come back.
    LogCapture log;
    const std::string hall = "tcp://127.0.0.1:" + std::to_string(sim->Ports().ZorOf("A1").iCtrl);
    sim->RobotsOf("A1").Stop();
    ASSERT_TRUE(log.WaitFor("Module " + hall + " offline", 60000));

    // Pause waits for the hall's connection; resume, clicked next, waits its turn behind it.
    op.answers = {true, true};
    Button(page, "m_pBtnAllPause")->click();
    Button(page, "m_pBtnAllContinue")->click();
    ASSERT_TRUE(WaitUntil([] { return Qarvel::CZmqMgr::Instance().SendsUnderWay() == 1; }, 60000))
        << "the pause never reached the hall's connection";

    bar->OnActivated(bar->MapCombo()->findText(QStringLiteral("Annex")));
    ASSERT_TRUE(WaitForMap(*bar));
    EXPECT_EQ("B2", CMapInfoMgr::Instance().GetCurMapCode());
    EXPECT_EQ(QStringLiteral("Operate failed|fail"), sim_site::ToastOnceAnswered());

    const std::vector<std::string> refusals = LinesWith(log, "refused");
    ASSERT_EQ(2u, refusals.size()) << Joined(refusals);
    EXPECT_NE(std::string::npos,
              refusals[0].find("request refused: the connection was closed (the map A1 was left), Module " + hall))
        << refusals[0];
    EXPECT_NE(std::string::npos, refusals[1].find("request refused: no connection to Module " + hall + " is open"))
        << refusals[1];
    EXPECT_EQ("WARN", log.LevelOf("request refused: the connection was closed"));
    EXPECT_EQ("WARN", log.LevelOf("request refused: no connection to Module"));
    EXPECT_EQ(0, log.Count("send to zor"));

    // On the annex a command goes: its server gets it, and it alone is "send to zor".
    const std::string annex = "tcp://127.0.0.1:" + std::to_string(sim->Ports().ZorOf("B2").iCtrl);
    ASSERT_TRUE(Received("zor:B2", "REGISTER", "", 20000));
    sim_site::ClearToast();
    op.answers = {true};
    Button(page, "m_pBtnAllPause")->click();
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
    EXPECT_TRUE(Received("zor:B2", "STOP_ROBOT_REQ", "", 20000));
    EXPECT_EQ(2u, LinesWith(log, "refused").size()) << Joined(LinesWith(log, "refused"));
    const std::vector<std::string> sent = LinesWith(log, "send to zor");
    ASSERT_EQ(1u, sent.size()) << Joined(sent);
    EXPECT_NE(std::string::npos, sent[0].find(annex)) << sent[0];

    bar.reset();
    map.reset();
    Qarvel::CMapSwitch::LeaveMap();
}

} // namespace
