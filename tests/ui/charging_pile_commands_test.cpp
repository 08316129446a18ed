// Taking charging piles out of service and back from the pile list, the pile details
// dialog and the row card, against the site simulator's real robot control server: what
// the operator is asked, what the server receives, and what the piles read afterwards.
#include "Monitor/ChargingPileList/ChargingPileDetailsWidget.h"
#include "Monitor/ChargingPileList/ChargingPileListWidget.h"
#include "Monitor/ChargingPileList/ChargingPileUnfoldWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"

#include "ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "MapView/MapEventMrg.h"
#include "SignalControlMrg.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorFactory.h"

#include "ChargingPileSupport.h"
#include "SimSiteSupport.h"
#include "SiteSimulator.h"
#include "SimWebService.h"

#include "base/Digest.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Qarvel::CChargingPileDetailsWidget;
using Qarvel::CChargingPileListWidget;
using Qarvel::CChargingPileUnfoldWidget;
using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace {

const char* PileScenario()
{
    return R"({
      "seed": 9,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" },
                 { "name": "viewer", "password": "secret", "mapRights": "ALL", "authCodes": "9001" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "robots": 2 } ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

const char* const kQuestion =
    "Please confirm whether to discontinue the charging pile and cancel the charging task of the device?";

using sim_site::ClearToast;
using sim_site::Toast;
using sim_site::ToastOnceAnswered;

class ChargingPileCommands : public sim_site::SiteTest
{
protected:
    virtual std::string ScenarioText() const { return PileScenario(); }

    // The signal and map-event managers are process-wide, so they are created only when no earlier
    // test made them. The operator is installed after the site starts, and the toast is cleared so
    // a message left by a previous test is not read as this test's result.
    void SetUp() override
    {
        if (!CSignalControlMrg::Instance())
            CSignalControlMrg::CreateInstance(nullptr);
        if (!Qarvel::CMapEventMrg::Instance())
            Qarvel::CMapEventMrg::CreateInstance(nullptr);
        ASSERT_NO_FATAL_FAILURE(StartSite(ScenarioText()));
        CRobotHash::Instance().Init();
        CElementControl::Instance();
        op.Install();
        ClearToast();
    }

    // Undoes SetUp: the operator goes first, then the connection. The zor object, the element
    // manager's map data and the robot hash are reset so the next test starts with no piles,
    // robots or tasks. The site is stopped last.
    void TearDown() override
    {
        sim_site::Operator::Uninstall();
        Disconnect();
        Qarvel::DestroyZorObject();
        Qarvel::CElementManage::Instance().OnChangeMap();
        CRobotHash::Instance().Init();
        StopSite();
    }

    // Logs in as the user and connects to the map's robot control server unless told not to.
    void LogIn(const std::string& user, int platformType, bool connect = true)
    {
        // The platform type is set before logging in, and LogInToSite only receives whether it
        // differs from 1. With connect false the user is logged in but no map server connection is
        // made; the card test does this for the viewer.
        CLoginManage::Instance().SetPlatformType(platformType);
        ASSERT_NO_FATAL_FAILURE(LogInToSite(user, platformType != 1));
        Qarvel::DestroyZorObject();
        if (connect)
            ConnectToMapServer();
    }

    // Every pile in this file is placed on map "A1", the only map the scenario defines.
    void SetPiles(const std::vector<PileAt>& piles) { PutPiles(piles, "A1"); }

    bool Received(const std::string& name, const std::string& detail, int timeoutMs = 5000)
    {
        // Only requests that reached the "zor" server count, whatever their name.
        return SiteTest::Received("zor", name, detail, timeoutMs);
    }

    // A pile request (out of service or back) for the cell, with the flag, as "x=.. y=.. flag=..".
    bool ReceivedPile(const std::string& detail)
    {
        // rfind at position 0 is a prefix test, so any request whose name starts with "CHARGE_"
        // matches. The flag in the detail tells taking out of service (1) from putting back (0).
        // The wait ends at the first match or after 5 s.
        return sim->RequestLog().WaitFor([&](const SimRequest& r) {
            return r.strServer == "zor" && r.strName.rfind("CHARGE_", 0) == 0 && r.strDetail == detail;
        }, 5000);
    }

    // The pile requests the server received, as "detail", in arrival order.
    std::vector<std::string> PileRequests()
    {
        // Takes a snapshot without waiting and, unlike ReceivedPile, does not filter by server.
        // Callers compare its size before and after a click to prove that nothing was sent.
        std::vector<std::string> out;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            if (r.strName.rfind("CHARGE_", 0) == 0)
                out.push_back(r.strDetail);
        return out;
    }

    // Every pile as "name state robot".
    std::vector<std::string> PileStates()
    {
        std::vector<ChargingPileInfo> piles;
        // The piles as the element controller reports them with argument 0, formatted for
        // comparison, e.g. a charging pile with robot 7 reads "CP-3 1 7".
        CElementControl::Instance().GetChargingPileList(piles, 0);
        std::vector<std::string> out;
        for (const ChargingPileInfo& p : piles)
            out.push_back(p.strName.toStdString() + " " + std::to_string(p.iState) + " " + std::to_string(p.iRobotId));
        return out;
    }

    sim_site::Operator op;
    // These are references into op, so asked.clear() and answers = {...} in a test act directly on
    // the installed operator.
    QStringList& asked = op.asked;
    std::vector<bool>& answers = op.answers;   // consumed in order; missing answers decline
};

TEST_F(ChargingPileCommands, ListButtonsSendToTheServerAndAskOnlyForAPileWithARobot)
{
    LogIn("op", 2);
    // PileAt reads as name, x, y, state, in-service flag, robot. CP-1 is out of service, so its
    // button puts it back. CP-2 is in service with no robot. CP-3 is charging robot 7.
    const std::vector<PileAt> piles = {{"CP-1", 2, 3, 2, 0, 0}, {"CP-2", 4, 5, 2, 1, 0}, {"CP-3", 6, 7, 1, 1, 7}};
    CChargingPileListWidget list;
    list.resize(420, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    struct Case
    {
        const char* pile;
        std::vector<bool> answers;
        QStringList asked;
        std::string sent;   // empty: nothing may arrive
    };
    const std::vector<Case> cases = {
        {"CP-1", {}, {}, "x=2 y=3 flag=0"},                       // "Enable" never asks
        {"CP-2", {}, {}, "x=4 y=5 flag=1"},                       // "Disable" without robot
        {"CP-3", {false}, {kQuestion}, ""},                       // declined: nothing sent
        {"CP-3", {true}, {kQuestion}, "x=6 y=7 flag=1"},          // confirmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pile + std::string(" ") + c.sent);
        // The piles are put back before every case because a sent command leaves every pile
        // reading leisure without a robot. Without this, CP-3 would lose robot 7 and the question
        // would not be asked again. Status 0 shows all rows.
        SetPiles(piles);
        list.OnChargingPileStatus(0);
        const int row = list.RowOf(c.pile);
        ASSERT_GE(row, 0);
        auto* button = list.Table()->cellWidget(row, CChargingPileListWidget::ColumnOperation)->findChild<QPushButton*>("bEnable");
        ASSERT_NE(nullptr, button);
        const size_t before = PileRequests().size();
        asked.clear();
        answers = c.answers;
        ClearToast();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(c.asked, asked);
        if (c.sent.empty()) {
            // Absence cannot be waited for, so the test gives the click 300 ms and then checks
            // that the request count, the toast and the pile states are unchanged.
            QTest::qWait(300);
            EXPECT_EQ(before, PileRequests().size());
            EXPECT_EQ(QString(), Toast());
            // Nothing was sent, so nothing is reset.
            EXPECT_EQ((std::vector<std::string>{"CP-1 2 0", "CP-2 2 0", "CP-3 1 7"}), PileStates());
            continue;
        }
        EXPECT_EQ(QStringLiteral("Operate success|ok"), ToastOnceAnswered());
        EXPECT_TRUE(ReceivedPile(c.sent));
        // Until the next charge report every pile reads leisure without robot.
        EXPECT_EQ((std::vector<std::string>{"CP-1 2 0", "CP-2 2 0", "CP-3 2 0"}), PileStates());
    }
}

TEST_F(ChargingPileCommands, DetailsDialogSendsForItsPileAndRefusesAPileTheMapDoesNotHave)
{
    LogIn("op", 2);
    SetPiles({{"CP-1", 2, 3, 2, 1, 0}, {"CP-3", 6, 7, 1, 1, 3}});
    // A dialog built with no pile name and no parent; it is filled by SetChargingPile.
    CChargingPileDetailsWidget dialog(QString(), nullptr);
    dialog.show();
    auto* stop = dialog.Frame()->findChild<QPushButton*>(QStringLiteral("m_pBtnStop"));
    ASSERT_NE(nullptr, stop);

    // A pile with robot 3: the question first; declining sends nothing.
    dialog.SetChargingPile("CP-3");
    EXPECT_EQ(QStringLiteral("Disable"), stop->text());
    answers = {false};
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(QStringList{kQuestion}, asked);
    QTest::qWait(300);
    EXPECT_TRUE(PileRequests().empty());
    answers = {true};
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("Operate success|ok"), ToastOnceAnswered());
    EXPECT_TRUE(ReceivedPile("x=6 y=7 flag=1"));

    // A disabled pile: "Enable" never asks.
    SetPiles({{"CP-1", 2, 3, 2, 0, 0}, {"CP-3", 6, 7, 1, 1, 3}});
    dialog.SetChargingPile("CP-1");
    EXPECT_EQ(QStringLiteral("Enable"), stop->text());
    asked.clear();
    ClearToast();
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(QStringLiteral("Operate success|ok"), ToastOnceAnswered());
    EXPECT_TRUE(ReceivedPile("x=2 y=3 flag=0"));

    // After a map change the name is not on the current map: the old pile's cell must not
    // receive a command.
    SetPiles({{"OTHER", 9, 9, 2, 1, 0}});
    const size_t before = PileRequests().size();
    dialog.SetChargingPile("CP-1");
    EXPECT_FALSE(dialog.IsPileKnown());
    ClearToast();
    asked.clear();
    // The slot is called directly because an unknown pile hides the stop area, so a mouse click on
    // the button could not reach it. The expected result is a failure toast, no question and no
    // request.
    dialog.OnBtnStopClicked();
    QTest::qWait(300);
    EXPECT_EQ(before, PileRequests().size());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(QStringLiteral("Operate failed|fail"), Toast());
}

TEST_F(ChargingPileCommands, CardCancelsTheChargingTripOnlyWithTheOperateRight)
{
    struct Case
    {
        const char* user;
        bool enabled;
    };
    // The viewer is logged in without a connection, and its cancel button must be visible but
    // disabled. Only op goes on to cancel.
    for (const Case& c : {Case{"viewer", false}, Case{"op", true}}) {
        SCOPED_TRACE(c.user);
        LogIn(c.user, 2, c.enabled);
        CChargingPileUnfoldWidget card(QStringLiteral("CP-3"));
        card.SetRobotId(2);
        card.show();
        auto* cancel = card.findChild<QPushButton*>(QStringLiteral("m_pBtnCancelCharger"));
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_EQ(c.enabled, cancel->isEnabled());
        if (!c.enabled)
            continue;
        // A task T-2 is merged into robot 2 so that cancelling has a task to name. The request is
        // expected to read "task=T-2 robot=2".
        _ROBOT_TASK task;
        task.strMapCode = "A1";
        task.strTaskId = "T-2";
        task.iRobotId = 2;
        CRobotHash::Instance().do_something_to_one(2, MergeTask(task));
        answers = {true};
        asked.clear();
        ClearToast();
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(QStringList{"make sure Cancel Charger?"}, asked);
        EXPECT_EQ(QStringLiteral("Operate success|ok"), ToastOnceAnswered());
        EXPECT_TRUE(Received("CANCEL_TASK_REQ", "task=T-2 robot=2"));
    }
}

// The robot control server reports a pile of its own at (2, 2) of the hall.
class ChargingPileCommandsAtServerPile : public ChargingPileCommands
{
protected:
    std::string ScenarioText() const override
    {
        // Adds a charger at (2, 2) by replacing the map's closing text. If the scenario's spacing
        // changes, find returns npos and std::string::replace throws std::out_of_range.
        std::string text = PileScenario();
        const std::string robots = "\"robots\": 2 }";
        text.replace(text.find(robots), robots.size(), "\"robots\": 2, \"chargers\": [ { \"x\": 2, \"y\": 2 } ] }");
        return text;
    }
};

TEST_F(ChargingPileCommandsAtServerPile, AReportedPileIsListedAndTakenOutOfService)
{
    // The element manager takes the server's reports.
    ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
    LogIn("op", 2);
    Qarvel::CElementManage::Instance().OnChangeMap();
    CChargingPileListWidget list;
    list.resize(420, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.OnChargingPileStatus(0);
    // Rows only appear on a refresh, so the test polls up to 100 times every 100 ms (about 10 s),
    // calling OnChargingPileInfo each time, until the server's pile is listed.
    for (int waited = 0; waited < 100 && list.Table()->rowCount() == 0; ++waited) {
        QTest::qWait(100);
        list.OnChargingPileInfo();
    }
    ASSERT_EQ(1, list.Table()->rowCount());
    auto* button = list.Table()->cellWidget(0, CChargingPileListWidget::ColumnOperation)->findChild<QPushButton*>("bEnable");
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(QStringLiteral("2,2"), button->property("strCoordinate").toString());
    EXPECT_EQ(QStringLiteral("Disable"), button->text());
    EXPECT_EQ(QStringLiteral("1"), list.Table()->item(0, CChargingPileListWidget::ColumnNumber)->text());
    answers = {true};
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("Operate success|ok"), ToastOnceAnswered());
    EXPECT_TRUE(ReceivedPile("x=2 y=2 flag=1"));
}

} // namespace
