// The task card (offscreen): its buttons, texts and heights per platform type, task state
// and the operator's rights, and its commands against the simulator's task platform server.
#include "TaskListSupport.h"

#include "Common/LabelCopyWidget.h"
#include "Monitor/TaskList/TaskResendWidget.h"
#include "Monitor/TaskList/TaskUnfoldWidget.h"

#include "toolkit/Input/Menu.h"

#include "CallThreads.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using Qarvel::CDetailsDialogMgr;
using Qarvel::CTaskUnfoldWidget;

namespace {

// What a card shows of a button: its text, "-" when hidden, and "(off)" when disabled.
QString Look(CTaskUnfoldWidget& card, const char* name)
{
    // findChild matches the objectName among all descendants, so a renamed button reads "missing"
    // and fails the comparison instead of being dereferenced as null.
    auto* button = card.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button)
        return QStringLiteral("missing");
    // Hidden is checked before enabled, so a button that is both hidden and disabled reads "-" and
    // never "(off)".
    if (button->isHidden())
        return QStringLiteral("-");
    return button->text() + (button->isEnabled() ? QString() : QStringLiteral("(off)"));
}

// Unlike Look, Value expects the label to exist and returns its text directly.
QString Value(CTaskUnfoldWidget& card, const char* name)
{
    return card.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

using TaskUnfoldWidgetTest = TaskResendSiteFixture;

} // namespace

// Each row logs in a user under a platform type, stores a task in the given state (unless the
// state is 0), builds a card for it and reads the four buttons through Look, which gives the
// button text, "-" when hidden and "(off)" when disabled.
TEST_F(TaskUnfoldWidgetTest, ButtonsFollowPlatformStateAndRights)
{
    struct Case
    {
        int platformType;
        const char* user;
        int state;   // 0: a task the task manager does not hold
        int robot;
        QString cancel, end, details, priority;
    };
    // Rights come from the user alone: with the same state 4, "op" gets "ReSend" and "End Task"
    // enabled while "viewer" gets both "(off)". In state 3 the second button reads "Immediately
    // Issued", disabled for "op" and enabled for "boss". Rows with robot 0 or -1 show no "Device
    // Details"; rows with robots 2, 3 or 5 show it.
    const Case cases[] = {
        {1, "op", 4, 3, "ReSend", "End Task", "Device Details", "-"},
        {1, "viewer", 4, 3, "ReSend(off)", "End Task(off)", "Device Details", "-"},
        {1, "op", 3, 0, "Cancel Task", "Immediately Issued(off)", "-", "-"},
        {1, "boss", 3, 0, "Cancel Task", "Immediately Issued", "-", "-"},
        {1, "prio", 2, 0, "Cancel Task(off)", "-", "-", "Priority"},
        {1, "op", 2, 0, "Cancel Task", "-", "-", "Priority(off)"},
        {1, "op", 1, 5, "Cancel Task", "-", "Device Details", "-"},
        {1, "op", 0, -1, "Cancel Task", "-", "-", "-"},
        {2, "boss", 4, 0, "ReSend", "-", "-", "-"},
        {2, "boss", 2, 0, "Cancel Task", "-", "-", "-"},
        {5, "op", 4, 2, "ReSend", "-", "Device Details", "-"},
        {5, "op", 1, 2, "Cancel Task", "-", "Device Details", "-"},
        {3, "boss", 0, 2, "-", "-", "Device Details", "-"},
    };
    // n gives each row its own task id (CARD_0, CARD_1, ...), so together with ClearTasks a card
    // never finds a task that an earlier row stored.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.platformType) + " " + c.user + " state " + std::to_string(c.state));
        LogIn(c.user, c.platformType);
        const std::string id = "CARD_" + std::to_string(n++);
        if (c.state != 0)
            Put({id, c.state, c.robot, "P7", 5, 6, 7, 8});
        CTaskUnfoldWidget card(QString::fromStdString(id));
        card.SetRobotId(c.robot);
        EXPECT_EQ(c.cancel, Look(card, "m_pBtnCancelTask"));
        EXPECT_EQ(c.end, Look(card, "m_pBtnEndTask"));
        EXPECT_EQ(c.details, Look(card, "m_pBtnDeviceDetails"));
        EXPECT_EQ(c.priority, Look(card, "m_pBtnPriority"));
        // A task the manager does not hold shows "0,0" for both positions.
        EXPECT_EQ(c.state == 0 ? QStringLiteral("0,0") : QStringLiteral("5,6"),
                  Value(card, "m_pLabelCurrentPositionValue"));
        EXPECT_EQ(c.state == 0 ? QStringLiteral("0,0") : QStringLiteral("7,8"),
                  Value(card, "m_pLabelTargetPositionValue"));
        EXPECT_EQ(QString::fromStdString(id), card.findChild<Qarvel::CLabelCopyWidget*>("m_pTaskNoValue")->GetText());
        // The waybill label is visible only on platform type 3, and the rack weight label only on
        // type 1.
        EXPECT_EQ(c.platformType != 3, card.findChild<QLabel*>("m_pLabelWaybillNo")->isHidden());
        EXPECT_EQ(c.platformType != 1, card.findChild<QLabel*>("m_pLabelRackWeight")->isHidden());
        // Rack weight falls back to "--" when no task is held.
        if (c.state == 0) {
            EXPECT_EQ(QStringLiteral("--"), Value(card, "m_pLabelRackWeightValue"));
        }
        ClearTasks();
    }
}

// With the task number row the card is 20 pixels taller on types 1, 2 and 5 (176 against 156 on
// type 1). On type 3 both heights are 176, so hiding the row does not shrink it.
TEST_F(TaskUnfoldWidgetTest, HeightsPerPlatformTypeAndTaskNumberRow)
{
    struct Case
    {
        int platformType;
        int withTaskNo, withoutTaskNo;
    };
    const Case cases[] = {{1, 176, 156}, {2, 148, 128}, {5, 148, 128}, {3, 176, 176}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platformType);
        // The platform type is set before each card is built; no user logs in for this test.
        CLoginManage::Instance().SetPlatformType(c.platformType);
        CTaskUnfoldWidget card(QStringLiteral("H1"));
        card.SetRobotId(-1);
        EXPECT_EQ(c.withTaskNo, card.GetHeight());
        // Hiding and then showing the row again must give back the first height, so the change
        // works in both directions.
        card.SetTaskNoVisible(false);
        EXPECT_EQ(c.withoutTaskNo, card.GetHeight());
        EXPECT_TRUE(card.findChild<QLabel*>("m_pLabelTaskNo")->isHidden());
        card.SetTaskNoVisible(true);
        EXPECT_EQ(c.withTaskNo, card.GetHeight());
    }
}

TEST_F(TaskUnfoldWidgetTest, CommandsReachTheTaskPlatformServer)
{
    LogIn("boss", 1);
    // The task manager must initialise before any card sends a command; if that fails, the test
    // stops here.
    ASSERT_TRUE(Qarvel::CTaskMgr::Instance().Init());
    // received waits up to 5000 ms for a logged request to server "tps" with the given name.
    auto received = [this](const std::string& name) {
        return sim->RequestLog().WaitFor(
            [&](const SimRequest& r) { return r.strServer == "tps" && r.strName == name; }, 5000);
    };
    // count only reads a snapshot and does not wait, so it serves to prove that a request was not
    // sent.
    auto count = [this](const std::string& name) {
        int n = 0;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            n += r.strServer == "tps" && r.strName == name;
        return n;
    };

    // Waiting: the priority menu sends at once, without a question: High 3, Middle 2, low 1.
    Put({"W1", 2, 0, "P1"});
    {
        CTaskUnfoldWidget card(QStringLiteral("W1"));
        card.SetRobotId(0);
        QStringList texts;
        for (QAction* action : card.PriorityMenu()->actions())
            texts << action->text() + "=" + action->data().toString();
        EXPECT_EQ((QStringList{"SetUp to:High=3", "SetUp to:Middle=2", "SetUp to:low=1"}), texts);
        // The first action is High, carrying data "3".
        card.PriorityMenu()->actions().at(0)->trigger();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_TRUE(op.asked.isEmpty());
        EXPECT_EQ(QStringLiteral("Operate success|ok"), TaskToast());
        EXPECT_TRUE(received("JSON"));

        // Cancel asks, sends, then offers the re-send; declining keeps the dialog closed.
        op.answers = {false};
        card.findChild<QPushButton*>("m_pBtnCancelTask")->click();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ(QStringList{"make sure Cancel Task?"}, op.asked);
        // The 200 ms pause lets any stray request arrive before the log is expected to hold none.
        QTest::qWait(200);
        EXPECT_EQ(0, count("TASK_CANCLE_REQ"));
        op.asked.clear();
        // The first answer confirms the cancel and the second declines the re-send offer that
        // follows it.
        op.answers = {true, false};
        card.findChild<QPushButton*>("m_pBtnCancelTask")->click();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ((QStringList{"make sure Cancel Task?", "Cancel Task Success, ReExcuting Task?"}), op.asked);
        EXPECT_TRUE(received("TASK_CANCLE_REQ"));
    }

    // Waiting for re-send: the first button opens the re-send dialog instead of cancelling;
    // the second ends the task after a question.
    Put({"R1", 4, 0, "P2"});
    {
        CTaskUnfoldWidget card(QStringLiteral("R1"));
        card.SetRobotId(0);
        op.asked.clear();
        // This baseline makes the later count prove that this card sent no cancel, whatever
        // earlier cards sent.
        const int cancels = count("TASK_CANCLE_REQ");
        card.findChild<QPushButton*>("m_pBtnCancelTask")->click();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_TRUE(op.asked.isEmpty());
        // The re-send dialog comes from the shared details dialog manager and must hold this
        // card's task id.
        auto* resend = qobject_cast<Qarvel::CTaskResendWidget*>(CDetailsDialogMgr::Instance()->GetTaskResend());
        ASSERT_NE(resend, nullptr);
        EXPECT_TRUE(resend->isVisible());
        EXPECT_EQ(QStringLiteral("R1"), resend->GetTaskId());
        resend->hide();
        EXPECT_EQ(cancels, count("TASK_CANCLE_REQ"));

        op.answers = {true};
        // In state 4 the second button ends the task after one question, and that sends
        // TASK_CANCEL_CROSS_MAP_REQ.
        card.findChild<QPushButton*>("m_pBtnEndTask")->click();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ(QStringList{"make sure end task?"}, op.asked);
        EXPECT_TRUE(received("TASK_CANCEL_CROSS_MAP_REQ"));
    }

    // Waiting for issue: issue at once.
    Put({"I1", 3, 0, "P3"});
    {
        CTaskUnfoldWidget card(QStringLiteral("I1"));
        card.SetRobotId(0);
        op.asked.clear();
        op.answers = {true};
        // In state 3 the same button is "Immediately Issued" and sends INSTANT_EXC_REQ once it is
        // confirmed.
        card.findChild<QPushButton*>("m_pBtnEndTask")->click();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ(QStringList{"make sure Immediately Issued?"}, op.asked);
        EXPECT_TRUE(received("INSTANT_EXC_REQ"));
    }
}

TEST_F(TaskUnfoldWidgetTest, DeviceDetailsOpensTheRobotsDialogInPlace)
{
    LogIn("op", 1);
    Put({"D1", 1, 4, "P1"});
    std::vector<int> shown;
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    // The existing dialog is deleted so that the next dialog comes from the factory set below; the
    // show callback records the robot id it is given.
    delete manager->GetDeviceDetails();
    manager->SetDeviceDetailsDialog([](QWidget* parent) -> QWidget* { return new QDialog(parent); },
                                    [&shown](QWidget*, int id) { shown.push_back(id); });
    // A stored position is set so that the later check can show the click clears it.
    manager->SetPosition(QPoint(300, 300));
    CTaskUnfoldWidget card(QStringLiteral("D1"));
    card.SetRobotId(4);
    card.findChild<QPushButton*>("m_pBtnDeviceDetails")->click();
    EXPECT_EQ(std::vector<int>{4}, shown);
    EXPECT_TRUE(manager->GetPosition().isNull());
    // Afterwards the dialog is deleted and the factory and callback are reset, so the shared
    // manager is left without them for other tests.
    delete manager->GetDeviceDetails();
    manager->SetDeviceDetailsDialog(nullptr, nullptr);
}
