// The Control tab page against the site simulator: which controls exist and work for a
// platform type and the operate right, the labels that stand for buttons, the fleet-wide
// commands with what the robot control server and the web service received, and the way into
// and out of the operate pages.
#include "WaitUntil.h"
#include "ControlCenterSite.h"

#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"
#include "MapView/MapEventMrg.h"

#include "Controller/SetupControl/SetupControl.h"
#include "Controller/SignalControlMrg.h"
#include "ElementManage/MapData.h"
#include "base/FileUtil.h"
#include "toolkit/Button/SwitchButton.h"

#include "CallThreads.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using Qarvel::CControlCenterWidget;
using Qarvel::CControlOperateWidget;

namespace {

// Looks up a descendant by object name and records a non-fatal failure naming it when none
// matches. It still returns the null pointer, so later checks in the same test keep running.
QWidget* Child(QWidget* page, const char* name)
{
    QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, w) << name;
    return w;
}

// Looks up a button by object name. Because findChild filters by QAbstractButton, a widget with
// that name that is not a button also yields null and the failure message.
QAbstractButton* Button(QWidget* page, const char* name)
{
    auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, b) << name;
    return b;
}

// Sends only a left-button press and no release. The label tests below expect the action to follow
// from the press alone. A missing label is already reported by Child and is then skipped.
void Press(QWidget* page, const char* label)
{
    QWidget* w = Child(page, label);
    if (w)
        QTest::mousePress(w, Qt::LeftButton);
}

// Builds the path of the knock-on file in the executable's directory. The Control page reads this
// file to decide whether "All KnockOn" exists and where it sends the robots.
std::string KnockOnFile()
{
    return Base::FileUtil::GetCurExeDir() + "knock_on_info.xml";
}

// Truncates the file and writes one KnockOnByMap entry for map A1, with one coord per cell in the
// given order and th fixed at -1000. For example, {{3,3}} yields <coord x="3" y="3" th="-1000"/>.
// ASSERT_TRUE inside a void helper returns only from the helper. The QFile destructor closes the
// file so the page sees the complete content.
void WriteKnockOn(const std::vector<std::pair<int, int>>& cells)
{
    QFile file(QString::fromStdString(KnockOnFile()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KnockOnInfo><KnockOnByMap><MapCode>A1</MapCode>"
                     "<Coordinates>";
    for (const auto& c : cells)
        xml += "<coord x=\"" + QByteArray::number(c.first) + "\" y=\"" + QByteArray::number(c.second) +
               "\" th=\"-1000\"/>";
    xml += "</Coordinates></KnockOnByMap></KnockOnInfo>\n";
    file.write(xml);
}

// An empty subclass that gives these tests their own name. All simulator, login and recording
// helpers come from ControlCenterSite.
class ControlCenterPage : public ControlCenterSite
{
};

// Which controls exist and work, by platform type and operate right.
TEST_F(ControlCenterPage, ControlsFollowPlatformTypeAndOperateRight)
{
    struct Case
    {
        int type;
        const char* user;
    };
    // Controls whose enabled state must equal the operate right on both platform types.
    const std::vector<const char*> rightControls = {
        "m_pBtnAllPause", "m_pBtnAllContinue", "m_pBtnAllDisable", "m_pBtnAllEnable", "m_pBtnBackGroundEdit",
        "m_pLabelBackGroundEdit", "m_pBtnUpdateBackGround", "m_pLabelUpdateBackGround", "m_pBtnCameraEdit",
        "m_pLabelEditCamera", "m_pBtnUpdateCamera", "m_pBtnSynchronize", "m_pLabelSynchronizeDeviceNum",
        "m_pLabelVisitMode", "m_pSwitchVisitMode"};
    // Labels that stay enabled whether or not the user has the right.
    const std::vector<const char*> alwaysEnabled = {"m_pLabelUpdateCamera", "m_pLabelDevice", "m_pLabelChargingPile",
                                                    "m_pLabelOtherSet"};
    // Shown only on platform 3, hidden elsewhere.
    const std::vector<const char*> zorCOnly = {
        "m_pBtnBookBootEdit",      "m_pLabelPickingOrifice",       "m_pBtnAllClose",
        "m_pBtnAllOpen",           "m_pBtnPickingOrificeSwitchEdit", "m_pLabelRuningParamSet",
        "m_pBtnRuningParamEdit",   "m_pLabelUpdatePickingOrifice", "m_pBtnUpdatePickingOrifice"};
    // Shown only when the platform type is not 3, and enabled only with the right.
    const std::vector<const char*> othersOnly = {"m_pBtnAllKnockOff", "m_pBtnKnockOffEdit"};
    // Covers each combination of the two platform types and the two users. SCOPED_TRACE tags every
    // failure with the case.
    for (const Case& c : {Case{3, "op"}, Case{3, "viewer"}, Case{2, "op"}, Case{2, "viewer"}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.user);
        LogIn(c.user, c.type, false);
        const bool right = std::string(c.user) == "op";
        // Built after each LogIn so that the constructor sees the current type and right.
        CControlCenterWidget page;
        for (const char* name : rightControls)
            EXPECT_EQ(right, Child(&page, name)->isEnabled()) << name;
        for (const char* name : alwaysEnabled)
            EXPECT_TRUE(Child(&page, name)->isEnabled()) << name;
        for (const char* name : zorCOnly) {
            EXPECT_EQ(c.type != 3, Child(&page, name)->isHidden()) << name;
            // A name that starts with "m_pBtn" follows the right. The labels in this list stay
            // enabled even without it.
            if (std::string(name).find("m_pBtn") == 0)
                EXPECT_EQ(right, Child(&page, name)->isEnabled()) << name;
            else
                EXPECT_TRUE(Child(&page, name)->isEnabled()) << name;
        }
        for (const char* name : othersOnly) {
            EXPECT_EQ(c.type == 3, Child(&page, name)->isHidden()) << name;
            EXPECT_EQ(right, Child(&page, name)->isEnabled()) << name;
        }
        EXPECT_EQ(c.type != 3, Child(&page, "m_pWidgetPickingOrifice")->isHidden());
        EXPECT_EQ(c.type != 3, Child(&page, "m_pLineChargeBottom")->isHidden());
        EXPECT_EQ(c.type != 3, Child(&page, "m_pLabelVisitMode")->isHidden());
        EXPECT_EQ(c.type != 3, page.VisitModeSwitch()->isHidden());
        // The shut-down button's role and name.
        QAbstractButton* shutDown = Button(&page, c.type == 3 ? "m_pBtnAllShutDown" : "m_pBtnAllKnockOn");
        ASSERT_NE(nullptr, shutDown);
        EXPECT_EQ(c.type == 3 ? QStringLiteral("All ShutDown") : QStringLiteral("All KnockOn"), shutDown->text());
        EXPECT_EQ(c.type != 3, shutDown->isHidden());
        EXPECT_EQ(right, shutDown->isEnabled());
        // A new page starts on stack index 0, the commands page, with the visit-mode switch off.
        EXPECT_EQ(0, page.Stack()->currentIndex());
        EXPECT_FALSE(page.VisitModeSwitch()->getChecked());
    }
}

// A label stands for its button only while the button works: without the operate right no
// label sends a request or opens a page.
TEST_F(ControlCenterPage, LabelsOfDisabledButtonsDoNothing)
{
    LogIn("viewer", 3);
    {
        CControlCenterWidget page;
        page.show();
        // Cleared after construction so that only map-library calls caused by the presses are
        // counted.
        mapLib.Clear();
        for (const char* label : {"m_pLabelRuningParamSet", "m_pLabelEditCamera", "m_pLabelUpdateCamera",
                                  "m_pLabelUpdatePickingOrifice", "m_pLabelSynchronizeDeviceNum", "m_pLabelVisitMode",
                                  "m_pLabelBackGroundEdit", "m_pLabelUpdateBackGround"})
            Press(&page, label);
        // Gives any queued or asynchronous request 300 ms to reach the simulator before the
        // checks.
        QTest::qWait(300);
        EXPECT_EQ(0, page.Stack()->currentIndex());
        EXPECT_FALSE(page.VisitModeSwitch()->getChecked());
        EXPECT_EQ(QString(), ControlToast());
        // gtest evaluates the streamed message only when the check fails. In that case calls is
        // non-empty, so front() has an element.
        EXPECT_TRUE(mapLib.calls.empty()) << mapLib.calls.front();
        EXPECT_TRUE(Requests({"CONFIG_PARA", "VIRTUAL_TASK", "SET_VALID_ROBOT_NUM", "GetAllSpace", "GetAllHole"})
                        .empty());
        // The only message to the "zor" server allowed in this test is the registration. Nothing
        // at all may reach the "http" server.
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            EXPECT_TRUE((r.strServer != "zor" || r.strName == "REGISTER") && r.strServer != "http") << r.strName;
    }
}

// With the operate right the same labels act like their buttons.
TEST_F(ControlCenterPage, LabelsActLikeTheirButtonsWithTheRight)
{
    LogIn("op", 3);
    // SET_VALID_ROBOT_NUM is expected with count=3, so the three simulated robots must be known
    // first.
    ASSERT_TRUE(WaitForRobots(3));
    CControlCenterWidget page;
    page.show();

    Press(&page, "m_pLabelSynchronizeDeviceNum");
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
    // Two presses toggle the switch on and then off. They send VIRTUAL_TASK way=1 and then way=0,
    // in the order listed in expected.
    Press(&page, "m_pLabelVisitMode");
    EXPECT_TRUE(page.VisitModeSwitch()->getChecked());
    Press(&page, "m_pLabelVisitMode");
    EXPECT_FALSE(page.VisitModeSwitch()->getChecked());
    // The running-parameter label opens operate page 3 on stack index 1 and sends one CONFIG_PARA
    // request.
    Press(&page, "m_pLabelRuningParamSet");
    EXPECT_EQ(1, page.Stack()->currentIndex());
    EXPECT_EQ(3, page.OperateWidget()->GetOperatePage());
    const std::vector<std::string> expected = {"SET_VALID_ROBOT_NUM count=3", "VIRTUAL_TASK way=1",
                                               "VIRTUAL_TASK way=0", "CONFIG_PARA para=0 value=0"};
    EXPECT_EQ(expected, WaitRequests({"SET_VALID_ROBOT_NUM", "VIRTUAL_TASK", "CONFIG_PARA"}, expected.size()));
    // None of these labels asks the operator anything.
    EXPECT_TRUE(op.asked.isEmpty());
}

// Every fleet-wide command asks first; declined, nothing goes out; confirmed, the control
// server receives the request and the operator sees whether it could be sent.
TEST_F(ControlCenterPage, FleetCommandsAskThenSend)
{
    LogIn("op", 3);
    ASSERT_TRUE(WaitForRobots(3));
    CControlCenterWidget page;
    page.show();
    // A button, the one question it must ask, and the requests it must send once confirmed. The
    // requests are kept sorted to match the sorted slice taken below.
    struct Case
    {
        const char* button;
        QString question;
        std::vector<std::string> sent;
    };
    // Pause, resume and shut-down send a single request. Disable and enable send one
    // CHARGE_EXCLUDE_REQ per pile, at (2,2) and (4,2), with flag 1 to disable and 0 to enable.
    const std::vector<Case> cases = {
        {"m_pBtnAllPause", "Please make sure that all the robots is paused?", {"STOP_ROBOT_REQ count=-1"}},
        {"m_pBtnAllContinue", "Would you please make sure that all the robots will continue?",
         {"RESUME_ROBOT_REQ count=-1"}},
        {"m_pBtnAllShutDown", "Please make sure that all the robots is turned off?",
         {"CLOSE_ROBOT_REQ count=1 -1/1/0/0"}},
        {"m_pBtnAllDisable", "Please make sure that all the charging piles are disabled?",
         {"CHARGE_EXCLUDE_REQ x=2 y=2 flag=1", "CHARGE_EXCLUDE_REQ x=4 y=2 flag=1"}},
        {"m_pBtnAllEnable", "Please make sure that the charging pile is all enabled?",
         {"CHARGE_EXCLUDE_REQ x=2 y=2 flag=0", "CHARGE_EXCLUDE_REQ x=4 y=2 flag=0"}},
    };
    const std::vector<std::string> kinds = {"STOP_ROBOT_REQ", "RESUME_ROBOT_REQ", "CLOSE_ROBOT_REQ",
                                            "CHARGE_EXCLUDE_REQ"};
    // The piles are known once the control server reported them.
    ASSERT_TRUE(WaitUntil(
        [] {
            Qarvel::CElementManage::ChargePileMap piles;
            Qarvel::CElementManage::Instance().GetChargePiles(piles, "A1", 0);
            return piles.size() == 2;
        },
        20000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The request log is cumulative, so each case only compares requests past this count.
        const std::size_t before = Requests(kinds).size();
        op.asked.clear();
        // Declines first. The same click must then ask exactly once and send nothing, even after
        // 200 ms.
        op.answers = {false};
        ClearControlToast();
        Button(&page, c.button)->click();
        EXPECT_EQ(QStringList{c.question}, op.asked);
        QTest::qWait(200);
        EXPECT_EQ(before, Requests(kinds).size());
        EXPECT_EQ(QString(), ControlToast());

        op.answers = {true};
        Button(&page, c.button)->click();
        EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
        // Waits until the log holds the earlier count plus this case's requests, then keeps only
        // the new ones. They are sorted so that the order of the two pile requests does not
        // matter.
        std::vector<std::string> all = WaitRequests(kinds, before + c.sent.size());
        std::vector<std::string> sent(all.begin() + static_cast<long>(before), all.end());
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(c.sent, sent);
    }

    // Without a connection to the control server nothing can be sent, and the operator is told.
    Disconnect();
    // Drops both the simulator link and the control-server object, so a confirmed pause cannot be
    // sent and the toast reports failure.
    Qarvel::DestroyZorObject();
    op.answers = {true};
    Button(&page, "m_pBtnAllPause")->click();
    EXPECT_EQ(QStringLiteral("Operate failed|fail"), sim_site::ToastOnceAnswered());
}

// "All KnockOff" needs at least one saved point per robot that counts; it sends the robots
// to the first points in their stored order.
TEST_F(ControlCenterPage, KnockOffNeedsAPointPerRobot)
{
    // Type 2 is used because "All KnockOff" is hidden on type 3.
    LogIn("op", 2);
    ASSERT_TRUE(WaitForRobots(3));
    CControlCenterWidget page;
    std::vector<int> robots;
    // The expected targets below pair robots with points in the order of this list.
    Qarvel::CElementManage::Instance().GetRobotIdListAll(robots);
    ASSERT_EQ(3u, robots.size());
    const QString tooFew = QStringLiteral("It points less than effective device number, please edit the knock off area.");
    // Builds client points with only x and y set from the given cells.
    auto points = [](std::vector<std::pair<int, int>> cells) {
        std::vector<_CLIENT_POINT> out;
        for (const auto& c : cells) {
            _CLIENT_POINT p;
            p.x = c.first;
            p.y = c.second;
            out.push_back(p);
        }
        return out;
    };
    struct Case
    {
        const char* what;
        CXmlParamOperate::PointTable table;
        QStringList asked;
    };
    // Neither table gives A1 at least one point per robot. Map B2 has three points, but they do
    // not count for A1. Each click must show only the warning.
    const std::vector<Case> refused = {
        {"no entry for the map", {{"B2", points({{1, 1}, {2, 1}, {3, 1}})}}, {tooFew}},
        {"two points for three robots", {{"A1", points({{1, 1}, {2, 1}})}}, {tooFew}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        CXmlParamOperate::Instance().SetKnockOffInfo(c.table);
        op.asked.clear();
        // A spare second answer means any confirmation following the warning would be answered and
        // would show up in asked.
        op.answers = {true, true};
        Button(&page, "m_pBtnAllKnockOff")->click();
        EXPECT_EQ(c.asked, op.asked);
    }
    QTest::qWait(200);
    EXPECT_TRUE(Requests({"EXECUTE_REQ"}).empty());

    // Five stored points for three robots. Only the first three, (9,1), (1,7) and (5,3), are used
    // in stored order, and the rest are ignored.
    CXmlParamOperate::Instance().SetKnockOffInfo({{"A1", points({{9, 1}, {1, 7}, {5, 3}, {2, 2}, {6, 6}})}});
    op.asked.clear();
    op.answers = {true};
    Button(&page, "m_pBtnAllKnockOff")->click();
    EXPECT_EQ(QStringList{"Would you please make sure that all the robots will knock off?"}, op.asked);
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
    const std::vector<std::string> expected = {
        "EXECUTE_REQ robot=" + std::to_string(robots[0]) + " x=9 y=1",
        "EXECUTE_REQ robot=" + std::to_string(robots[1]) + " x=1 y=7",
        "EXECUTE_REQ robot=" + std::to_string(robots[2]) + " x=5 y=3"};
    EXPECT_EQ(expected, WaitRequests({"EXECUTE_REQ"}, 3));
}

// "All KnockOn" reads the knock-on file at each use and exists only while the file does.
TEST_F(ControlCenterPage, KnockOnFollowsTheKnockOnFile)
{
    // Starts without the file so that the button begins hidden.
    QFile::remove(QString::fromStdString(KnockOnFile()));
    LogIn("op", 2);
    ASSERT_TRUE(WaitForRobots(3));
    CControlCenterWidget page;
    page.show();
    QAbstractButton* knockOn = Button(&page, "m_pBtnAllKnockOn");
    ASSERT_NE(nullptr, knockOn);
    EXPECT_FALSE(knockOn->isVisible());

    WriteKnockOn({{3, 3}, {4, 4}});
    // Hiding and showing again makes the page look for the file, which now exists.
    page.hide();
    page.show();
    EXPECT_TRUE(knockOn->isVisible());
    op.answers = {true};
    knockOn->click();
    // Two points for three robots gives the knock-on warning instead of the confirmation.
    EXPECT_EQ(QStringList{"It points less than effective device number, please edit the knock on area."}, op.asked);

    // The file is rewritten without reshowing the page. The next click must read the new
    // three-point content.
    WriteKnockOn({{3, 3}, {4, 4}, {5, 5}});
    op.asked.clear();
    op.answers = {true};
    knockOn->click();
    EXPECT_EQ(QStringList{"Would you please make sure that all the robots will knock on?"}, op.asked);
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
    // One move per robot, to the file's points in their order.
    const std::vector<std::string> moves = WaitRequests({"EXECUTE_REQ"}, 3);
    ASSERT_EQ(3u, moves.size());
    const std::vector<std::pair<int, int>> targets = {{3, 3}, {4, 4}, {5, 5}};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::string target =
            " x=" + std::to_string(targets[i].first) + " y=" + std::to_string(targets[i].second);
        // The move must end with the target. For "EXECUTE_REQ robot=5 x=3 y=3" and " x=3 y=3",
        // rfind returns 27 - 8 = 19, which is the size difference.
        EXPECT_EQ(moves[i].size() - target.size(), moves[i].rfind(target)) << moves[i];
    }

    // A map change looks again.
    QFile::remove(QString::fromStdString(KnockOnFile()));
    // A map change looks for the file again. Since it was removed, the button is hidden.
    page.OnChangeMap("A1");
    EXPECT_FALSE(knockOn->isVisible());
}

// Leaving the knock-off page with unsaved points asks once; the same cells in another order
// are no change; declining stays on the page.
TEST_F(ControlCenterPage, UnsavedKnockOffPointsAskBeforeLeaving)
{
    LogIn("op", 2, false);
    _CLIENT_POINT a;
    a.x = 1;
    a.y = 1;
    _CLIENT_POINT b;
    b.x = 2;
    b.y = 1;
    // The saved set for A1 is (1,1) and (2,1). Later edits are compared with it.
    CXmlParamOperate::Instance().SetKnockOffInfo({{"A1", {a, b}}});
    CControlCenterWidget page;
    CControlOperateWidget* operate = page.OperateWidget();
    const QString question = QStringLiteral("The current operation has not been saved. Is it sure to quit?");

    mapLib.Clear();
    Button(&page, "m_pBtnKnockOffEdit")->click();
    // Opening knock-off editing puts the map into mode 2 and shows operate page 0.
    EXPECT_EQ((std::vector<std::string>{"SetMapMode 2"}), mapLib.Of("SetMapMode"));
    EXPECT_EQ(0, operate->GetOperatePage());
    // Marks the same two cells in reverse order and emits the map event. Because the set matches
    // the saved one, leaving must ask nothing.
    mapLib.Mark({{2, 1}, {1, 1}});
    emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2028, 0, 0);
    mapLib.Clear();
    Button(operate, "m_pBtnGoback")->click();
    EXPECT_TRUE(op.asked.isEmpty());
    EXPECT_EQ(0, page.Stack()->currentIndex());
    // The knock-off marks go with the page.
    EXPECT_EQ((std::vector<std::string>{"SetMapPosType 1 1   0", "SetMapPosType 0 1   0"}),
              mapLib.Of("SetMapPosType"));

    Button(&page, "m_pBtnKnockOffEdit")->click();
    // Only (1,1) is marked now, which differs from the saved set, so leaving asks.
    mapLib.Mark({{1, 1}});
    emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2028, 0, 0);
    // Declined, the page stays on stack index 1 and operate page 0. Accepted, it returns to index
    // 0 with operate page -1.
    op.answers = {false};
    Button(operate, "m_pBtnGoback")->click();
    EXPECT_EQ(QStringList{question}, op.asked);
    EXPECT_EQ(1, page.Stack()->currentIndex());
    EXPECT_EQ(0, operate->GetOperatePage());
    op.asked.clear();
    op.answers = {true};
    Button(operate, "m_pBtnGoback")->click();
    EXPECT_EQ(QStringList{question}, op.asked);
    EXPECT_EQ(0, page.Stack()->currentIndex());
    EXPECT_EQ(-1, operate->GetOperatePage());
}

// Closing or opening every picking orifice goes to the web service with every space's name;
// its message is shown and the switched spaces are repainted.
TEST_F(ControlCenterPage, AllPickingOrificesSwitchThroughTheWebService)
{
    LogIn("op", 3, false);
    // LoadSpaces returns 0 on success. The switch commands name every loaded space.
    ASSERT_EQ(0, Qarvel::CElementManage::Instance().LoadSpaces("A1"));
    CControlCenterWidget page;
    op.answers = {false};
    Button(&page, "m_pBtnAllClose")->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"Please make sure that all the picking orifices are closed?"}, op.asked);
    EXPECT_TRUE(Requests({"SwitchSpace"}).empty());

    // Value 1 presses close and value 0 presses open. The two answers cover the confirmation and
    // the result message, which arrives as the second dialog.
    for (int value : {1, 0}) {
        SCOPED_TRACE(value);
        op.asked.clear();
        op.answers = {true, true};
        mapLib.Clear();
        Button(&page, value == 1 ? "m_pBtnAllClose" : "m_pBtnAllOpen")->click();
        ASSERT_TRUE(WaitForCalls());
        ASSERT_EQ(2, op.asked.size());
        EXPECT_EQ(value == 1 ? QStringLiteral("2 picking orifices closed.") : QStringLiteral("2 picking orifices opened."),
                  op.asked.at(1));
        // Each state has the cell value the test expects for it, written to spaces (3,5) and (5,5)
        // in that order.
        const int painted = value == 1 ? 42 : 40;
        const std::vector<std::string> cells = {
            "SetMapPosValue " + std::to_string(Cell(3, 5)) + " " + std::to_string(painted),
            "SetMapPosValue " + std::to_string(Cell(5, 5)) + " " + std::to_string(painted)};
        EXPECT_EQ(cells, mapLib.Of("SetMapPosValue"));
    }
    // The declined click at the start sent nothing, so only the two confirmed switches reached the
    // service.
    EXPECT_EQ(2u, Requests({"SwitchSpace"}).size());

    // No answer from the web service: "Operate failed", nothing repainted.
    sim->Web().SetFailure("SwitchSpace", -1, "");
    mapLib.Clear();
    op.asked.clear();
    op.answers = {true};
    ClearControlToast();
    Button(&page, "m_pBtnAllClose")->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(1, op.asked.size());
    EXPECT_EQ(QStringLiteral("Operate failed|fail"), ControlToast());
    EXPECT_TRUE(mapLib.Of("SetMapPosValue").empty());
}

// The picking-orifice refresh repaints spaces by switch state and holes by their two flags.
TEST_F(ControlCenterPage, PickingOrificeRefreshRepaintsSpacesAndHoles)
{
    LogIn("op", 3, false);
    CControlCenterWidget page;
    Button(&page, "m_pBtnUpdatePickingOrifice")->click();
    ASSERT_TRUE(WaitForCalls());
    // Five cells in this order: three spaces followed by two holes.
    const std::vector<std::string> expected = {
        "SetMapPosValue " + std::to_string(Cell(3, 5)) + " 40", "SetMapPosValue " + std::to_string(Cell(5, 5)) + " 42",
        "SetMapPosValue " + std::to_string(Cell(7, 5)) + " 44", "SetMapPosValue " + std::to_string(Cell(8, 5)) + " 43",
        "SetMapPosValue " + std::to_string(Cell(9, 5)) + " 1"};
    EXPECT_EQ(expected, mapLib.Of("SetMapPosValue"));
    EXPECT_EQ(QStringLiteral("Operate success|ok"), ControlToast());

    // When GetAllHole fails, a dialog titled "warning" appears and only two of the five cells are
    // still repainted.
    sim->Web().SetFailure("GetAllHole", 1, "no holes");
    mapLib.Clear();
    op.asked.clear();
    op.answers = {true};
    Button(&page, "m_pBtnUpdatePickingOrifice")->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"warning"}, op.asked);
    EXPECT_EQ(2u, mapLib.Of("SetMapPosValue").size());
}

// Entering an operate page sets its map mode; leaving the knock-off page with unsaved edits
// asks once, and declining stays.
TEST_F(ControlCenterPage, OperatePagesAreEnteredAndLeft)
{
    LogIn("op", 3);
    CControlCenterWidget page;
    page.show();
    CControlOperateWidget* operate = page.OperateWidget();
    struct Case
    {
        const char* button;
        int index;
        std::vector<std::string> modes;
    };
    // The page index and map modes each edit button must give. The running-parameter page sets no
    // map mode.
    for (const Case& c : {Case{"m_pBtnBookBootEdit", 1, {"SetMapMode 4"}},
                          Case{"m_pBtnPickingOrificeSwitchEdit", 2, {"SetMapMode 3"}},
                          Case{"m_pBtnRuningParamEdit", 3, {}}, Case{"m_pBtnCameraEdit", 4, {"SetMapMode 0"}}}) {
        SCOPED_TRACE(c.button);
        mapLib.Clear();
        Button(&page, c.button)->click();
        EXPECT_EQ(1, page.Stack()->currentIndex());
        EXPECT_EQ(c.index, operate->GetOperatePage());
        EXPECT_EQ(c.modes, mapLib.Of("SetMapMode"));
        mapLib.Clear();
        Button(operate, "m_pBtnGoback")->click();
        EXPECT_EQ(0, page.Stack()->currentIndex());
        EXPECT_EQ(-1, operate->GetOperatePage());
        // Leaving any page without edits resets the map to mode 0, sends SetMapOperMode -10 and
        // asks nothing.
        EXPECT_EQ((std::vector<std::string>{"SetMapMode 0"}), mapLib.Of("SetMapMode"));
        EXPECT_TRUE(mapLib.Has("SetMapOperMode -10"));
        EXPECT_TRUE(op.asked.isEmpty());
    }
}

// The camera refresh fetches the map's camera file from the server and draws its cameras
// with pictures from the program's own camera folder; a map code that is no plain file name
// fetches nothing.
TEST_F(ControlCenterPage, CameraRefreshFetchesTheMapsCameraFile)
{
    LogIn("op", 2, false);
    CMapInfoMgr::Instance().SetCurMapCode("B2");
    // The downloaded copy for B2. It is removed at the end so that later tests do not read it.
    const std::string local = Base::FileUtil::GetCurExeDir() + "camera_info_B2.xml";
    CameraItem shown;
    shown.strName = "old";
    shown.iPlayHandle = 7;
    // A camera already drawn with play handle 7. The refresh must first remove that element, as
    // the DelMapEle 7 check shows.
    CXmlParamOperate::Instance().SetCameraInfo({{"B2", {shown}}});
    // Two cameras, whose image paths have different forms. The expected drawing uses only the last
    // path component, placed in the executable's camera folder.
    const std::string served =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CameraInfo><MapCode>B2</MapCode>"
        "<CameraItem><CameraName>Gate</CameraName><coord x=\"2\" y=\"3\"/>"
        "<ImgPath>C:\\Qarvel\\camera\\pic_03.png</ImgPath><UserName>u</UserName><Password>cA==</Password>"
        "<IpAddr>127.0.0.1</IpAddr><Port>8000</Port><Passageway>1</Passageway></CameraItem>"
        "<CameraItem><CameraName>Odd</CameraName><coord x=\"1\" y=\"1\"/>"
        "<ImgPath>/etc/passwd</ImgPath><UserName>u</UserName><Password>cA==</Password>"
        "<IpAddr>127.0.0.1</IpAddr><Port>8000</Port><Passageway>1</Passageway></CameraItem></CameraInfo>";
    sim->Web().Files().PutFile("camera_info_B2.xml", served);

    CControlCenterWidget page;
    // Camera drawing is expected only while operate page 4 is current.
    page.OperateWidget()->SetOperatePageIndex(4);   // the camera page draws its cameras
    mapLib.Clear();
    Button(&page, "m_pBtnUpdateCamera")->click();
    // The marks come back with the server's answer.
    ASSERT_TRUE(WaitUntil([] { return !ControlToast().isEmpty(); }, 20000));
    EXPECT_EQ(QStringLiteral("Operate success|ok"), ControlToast());
    const std::string folder = Base::FileUtil::GetCurExeDir() + "camera/";
    const std::vector<std::string> drawn = {"AddMapEle 0 2 3 360 0 1 1 " + folder + "pic_03.png",
                                            "AddMapEle 0 1 1 360 0 1 1 " + folder + "passwd"};
    EXPECT_EQ(drawn, mapLib.Of("AddMapEle"));
    EXPECT_EQ(std::string("DelMapEle 7"), mapLib.Of("DelMapEle").at(0));
    // The page's camera table is replaced by the served list, which has two entries with "Gate"
    // first.
    ASSERT_EQ(2u, page.OperateWidget()->CameraInfo()["B2"].size());
    EXPECT_EQ(std::string("Gate"), page.OperateWidget()->CameraInfo()["B2"][0].strName);

    // Not on the server: its reason is shown.
    sim->Web().Files().RemoveFile("camera_info_B2.xml");
    ClearControlToast();
    Button(&page, "m_pBtnUpdateCamera")->click();
    ASSERT_TRUE(WaitUntil([] { return !ControlToast().isEmpty(); }, 20000));
    EXPECT_TRUE(ControlToast().endsWith("|fail"));
    EXPECT_NE(QStringLiteral("Operate failed|fail"), ControlToast());

    // A map code that would leave the folders.
    CMapInfoMgr::Instance().SetCurMapCode("../B2");
    const std::size_t gets = Requests({"GET"}).size();
    mapLib.Clear();
    ClearControlToast();
    Button(&page, "m_pBtnUpdateCamera")->click();
    EXPECT_EQ(QStringLiteral("Operate failed|fail"), ControlToast());
    EXPECT_EQ(gets, Requests({"GET"}).size());
    EXPECT_TRUE(mapLib.calls.empty());
    // Restores A1 as the current map and deletes the downloaded file for the next tests.
    CMapInfoMgr::Instance().SetCurMapCode("A1");
    QFile::remove(QString::fromStdString(local));
}

// The visit-mode switch shows the map's mode after a map change, without sending anything.
TEST_F(ControlCenterPage, VisitModeFollowsTheMapWithoutSending)
{
    LogIn("op", 3);
    CControlCenterWidget page;
    CMapData* map = CMapInfoMgr::Instance().GetMapData("A1");
    ASSERT_NE(nullptr, map);
    // After OnChangeMap the switch shows mode 1. SignalVIRMode after setting 0 turns it off, and
    // no VIRTUAL_TASK is sent.
    map->SetVirMode(1);
    page.OnChangeMap("A1");
    EXPECT_TRUE(page.VisitModeSwitch()->getChecked());
    map->SetVirMode(0);
    emit Qarvel::CSetupControl::Instance().SignalVIRMode();
    EXPECT_FALSE(page.VisitModeSwitch()->getChecked());
    QTest::qWait(200);
    EXPECT_TRUE(Requests({"VIRTUAL_TASK"}).empty());
}

// Pictures of the page and its operate pages for a look by eye.
TEST_F(ControlCenterPage, PicturesOfThePages)
{
    LogIn("op", 3, false);
    CControlCenterWidget page;
    // A fixed size keeps successive pictures comparable.
    page.resize(467, 826);
    page.show();
    QApplication::processEvents();
    // QARVEL_SCREENSHOT_DIR comes from the build. mkpath creates the folder when needed.
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/control-tab");
    QDir().mkpath(folder);
    EXPECT_TRUE(page.grab().toImage().save(folder + QStringLiteral("/commands.png")));
    const char* names[] = {"knock-off", "book-boot", "picking-orifice", "running-parameters"};
    // Pages 0 to 3 are matched to the names by index. Stack index 1 is set first so that the
    // operate widget is what gets grabbed.
    for (unsigned int index = 0; index < 4; ++index) {
        page.Stack()->setCurrentIndex(1);
        page.OperateWidget()->SetOperatePage(index);
        QApplication::processEvents();
        const QImage shot = page.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + QStringLiteral("/%1.png").arg(QString::fromLatin1(names[index]))));
    }
}

// Background editing opens the map edit toolbar in its background mode; the refresh fetches
// every map's background file and hands the current map's to the map library.
TEST_F(ControlCenterPage, MapBackgroundEditAndRefresh)
{
    LogIn("op", 2, false);
    CControlCenterWidget page;
    std::vector<int> toolbar;
    // Records each toolbar type requested. Using &page as context disconnects the lambda when the
    // page is destroyed.
    QObject::connect(CSignalControlMrg::Instance(), &CSignalControlMrg::SignalShowEditWidget, &page,
                     [&toolbar](int type) { toolbar.push_back(type); });
    mapLib.Clear();
    Button(&page, "m_pBtnBackGroundEdit")->click();
    EXPECT_EQ((std::vector<std::string>{"SetMapMode 6"}), mapLib.Of("SetMapMode"));
    EXPECT_EQ(std::vector<int>{2}, toolbar);

    Button(&page, "m_pBtnUpdateBackGround")->click();
    // The background arrives only after the download, so no SetMapBk call happens synchronously.
    EXPECT_TRUE(mapLib.Of("SetMapBk").empty()) << "the map gets its background once the files came";
    ASSERT_TRUE(WaitUntil([this] { return !mapLib.Of("SetMapBk").empty(); }, 30000));
    // Both maps' files are fetched once each, but only the current map's background reaches the
    // map library.
    EXPECT_EQ(1u, mapLib.Of("SetMapBk").size());
    const std::vector<std::string> gets = Requests({"GET"});
    for (const char* file : {"GET MapBK/Background_A1.xml", "GET MapBK/Background_B2.xml"})
        EXPECT_EQ(1, std::count(gets.begin(), gets.end(), std::string(file))) << file;
    EXPECT_EQ(QString(), ControlToast());
}

// Against a slow web service the switch of every picking orifice returns at once; a second
// click while it is out sends nothing; the service's message comes with the answer, before
// the spaces are repainted.
TEST_F(ControlCenterPage, SlowPickingOrificeSwitchAnswersLaterAndOnce)
{
    LogIn("op", 3, false);
    ASSERT_EQ(0, Qarvel::CElementManage::Instance().LoadSpaces("A1"));
    CControlCenterWidget page;
    // Every simulator answer is delayed 600 ms, so the switch request is still pending after click
    // returns.
    sim->SetAnswerDelay(600);
    QStringList asked;
    std::vector<std::size_t> paintedWhenAsked;
    // Each dialog is recorded and accepted at once, along with how many cells were painted when it
    // appeared.
    QarvelGUIToolKit::CWarnDialog::SetAnswerHook([&](QarvelGUIToolKit::CWarnDialog* box) {
        asked << box->GetTitle();
        paintedWhenAsked.push_back(mapLib.Of("SetMapPosValue").size());
        box->accept();
    });
    mapLib.Clear();
    Button(&page, "m_pBtnAllClose")->click();
    EXPECT_EQ(QStringList{"Please make sure that all the picking orifices are closed?"}, asked);
    // The close button stays disabled while the request is pending, and an open click then asks
    // nothing.
    EXPECT_FALSE(Button(&page, "m_pBtnAllClose")->isEnabled());
    Button(&page, "m_pBtnAllOpen")->click();   // refused while the switch is out
    EXPECT_EQ(1, asked.size());
    EXPECT_TRUE(mapLib.Of("SetMapPosValue").empty());

    ASSERT_TRUE(WaitForCalls());
    ASSERT_EQ(2, asked.size());
    EXPECT_EQ(QStringLiteral("2 picking orifices closed."), asked.at(1));
    // Zero cells were painted when the result message appeared, and two afterwards. Only one
    // SwitchSpace was sent, and both buttons are enabled again.
    EXPECT_EQ(0u, paintedWhenAsked.at(1));   // the message first, then the cells
    EXPECT_EQ(2u, mapLib.Of("SetMapPosValue").size());
    EXPECT_EQ(1u, Requests({"SwitchSpace"}).size());
    EXPECT_TRUE(Button(&page, "m_pBtnAllClose")->isEnabled());
    EXPECT_TRUE(Button(&page, "m_pBtnAllOpen")->isEnabled());
}

} // namespace
