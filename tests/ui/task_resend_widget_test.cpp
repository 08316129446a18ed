// The task re-send dialog (offscreen): what it shows when opened, how the start cell is
// typed or clicked, the checks before sending, and the re-execution against the
// simulator's task platform server and web service with the replies the operator sees.
#include "TaskListSupport.h"

#include "MapView/MapEventMrg.h"
#include "Monitor/TaskList/TaskResendWidget.h"
#include "TaskControl/TaskControl.h"

#include "toolkit/Input/CoordinateEdit.h"

#include "CallThreads.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using Qarvel::CDetailsDialogMgr;
using Qarvel::CTaskResendWidget;
using QarvelGUIToolKit::CoordinateEdit;

namespace {

// Map event code for a clicked cell, with x in wParam and y in lParam. 2024 is the robot click.
constexpr quint32 kMapClicked = 2027;

class TaskResendWidgetTest : public TaskSiteFixture
{
protected:
    void SetUp() override
    {
        // Deletes any dialog still registered from earlier and registers a fresh one, so each test
        // starts with a new dialog. Deleting null does nothing.
        TaskSiteFixture::SetUp();
        delete CDetailsDialogMgr::Instance()->GetTaskResend();
        CTaskResendWidget::RegisterWithDetailsDialogMgr();
    }
    void TearDown() override
    {
        // The dialog is deleted before the base teardown.
        delete CDetailsDialogMgr::Instance()->GetTaskResend();
        TaskSiteFixture::TearDown();
    }

    // The position is cleared before showing. Repeated calls reuse the one registered dialog,
    // which is why a test keeps using its first pointer. EXPECT is used, not ASSERT, since a gtest
    // ASSERT cannot be used in a function that returns a value.
    CTaskResendWidget* Open(const QString& id)
    {
        CDetailsDialogMgr::Instance()->SetPosition(QPoint());
        CDetailsDialogMgr::Instance()->ShowTaskResend(id);
        auto* dialog = qobject_cast<CTaskResendWidget*>(CDetailsDialogMgr::Instance()->GetTaskResend());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static CoordinateEdit* Start(CTaskResendWidget* d)
    {
        return d->findChild<CoordinateEdit*>(QStringLiteral("m_pLabelStartPositionValue"));
    }
    static QString Value(CTaskResendWidget* d, const char* name)
    {
        return d->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // A negative x travels as an unsigned wParam. The dialog reads it back signed, so -3 shows as
    // "-3,7".
    static void MapClick(quintptr wParam, qintptr lParam)
    {
        emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(kMapClicked, wParam, lParam);
    }
    // A cell of the current map that is a valid target, and one that is not.
    static bool ValidCell(int& x, int& y)
    {
        for (y = -2; y < 40; ++y)
            for (x = -2; x < 40; ++x)
                if (CMapInfoMgr::Instance().CheckTargetCell(x, y) == 0)
                    return true;
        return false;
    }
    // Counts the simulator's logged requests by server and name. Each matching request adds a
    // bool, so 1.
    int Count(const std::string& server, const std::string& name)
    {
        int n = 0;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            n += r.strServer == server && r.strName == name;
        return n;
    }
};

TEST_F(TaskResendWidgetTest, OpensWithTheTasksValuesAndSendsOnlyForWaitingResend)
{
    LogIn("op", 1);
    // R1 waits for re-send (status 4), with pod P9, start 5,6 and target 7,8. W1 has status 2 and
    // no pod.
    Put({"R1", 4, 0, "P9", 5, 6, 7, 8});
    Put({"W1", 2, 0, "", 2, 3, 4, 5});
    CTaskResendWidget* dialog = Open(QStringLiteral("R1"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("ReSend Task"), dialog->GetTitle());
    EXPECT_EQ(QStringLiteral("ReSend"), dialog->GetConfirmBtn()->text());
    EXPECT_EQ(QStringLiteral("5,6"), Start(dialog)->text());
    EXPECT_TRUE(Value(dialog, "m_pLabelTargetPositionValue").startsWith(QStringLiteral("7,8,")));
    // Only the ends of the target text are checked: "7,8," first and "du" last.
    EXPECT_TRUE(Value(dialog, "m_pLabelTargetPositionValue").endsWith(QStringLiteral("du")));
    EXPECT_EQ(QStringLiteral("P9"), Value(dialog, "m_pLabelRackNoValue"));
    EXPECT_TRUE(dialog->GetConfirmBtn()->isEnabled());

    // Another task in the same dialog: its own values; not waiting for re-send, no sending.
    Open(QStringLiteral("W1"));
    EXPECT_EQ(QStringLiteral("2,3"), Start(dialog)->text());
    EXPECT_EQ(QStringLiteral("--"), Value(dialog, "m_pLabelRackNoValue"));
    EXPECT_FALSE(dialog->GetConfirmBtn()->isEnabled());

    // A task that leaves the waiting state while the dialog is open can no longer be sent.
    Open(QStringLiteral("R1"));
    EXPECT_TRUE(dialog->GetConfirmBtn()->isEnabled());
    // The task platform server reports R1 in another state. The task signal then makes the open
    // dialog check the state again.
    Qarvel::CTaskMgr::Instance().ProcTpsTask(CSimTaskPlatformServer::TaskInfoDoc("A1", "T-R1", "P9", "R1", 0, 2, 5, 6, 7, 8));
    emit CTaskControl::Instance().SignalTaskInfo();
    EXPECT_FALSE(dialog->GetConfirmBtn()->isEnabled());
}

TEST_F(TaskResendWidgetTest, TypedOrClickedStartStaysUntilTheNextOpening)
{
    LogIn("op", 1);
    Put({"R1", 4, 0, "P9", 5, 6, 7, 8});
    CTaskResendWidget* dialog = Open(QStringLiteral("R1"));
    ASSERT_NE(dialog, nullptr);

    // A typed start survives three task updates.
    Start(dialog)->setText(QStringLiteral("3,3"));
    for (int i = 0; i < 3; ++i)
        emit CTaskControl::Instance().SignalTaskInfo();
    EXPECT_EQ(QStringLiteral("3,3"), Start(dialog)->text());

    // Map clicks write the cell, negative coordinates included.
    struct Click
    {
        qintptr x, y;
        QString shown;
    };
    const Click clicks[] = {{4, 5, "4,5"}, {-3, 7, "-3,7"}, {0, -12, "0,-12"}};
    for (const Click& c : clicks) {
        MapClick(static_cast<quintptr>(c.x), c.y);
        EXPECT_EQ(c.shown, Start(dialog)->text());
    }
    emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2024, 9, 9);   // a robot click: no cell
    EXPECT_EQ(QStringLiteral("0,-12"), Start(dialog)->text());

    // Closing empties the field; a cell clicked while closed does not replace the task's
    // own start at the next opening.
    dialog->hide();
    // Hiding the dialog empties the start field. The cell clicked while it is closed is then not
    // taken at the next opening, which shows R1's own 5,6.
    EXPECT_TRUE(Start(dialog)->IsNull());
    MapClick(9, 9);
    Open(QStringLiteral("R1"));
    EXPECT_EQ(QStringLiteral("5,6"), Start(dialog)->text());
}

TEST_F(TaskResendWidgetTest, ChecksAskAndSendToTheTaskPlatformServer)
{
    LogIn("op", 1);
    // Init gives the task manager the server address that the re-execute request goes to.
    ASSERT_TRUE(Qarvel::CTaskMgr::Instance().Init());
    int x = 0, y = 0;
    ASSERT_TRUE(ValidCell(x, y)) << "the map has no valid target cell";
    // The task's start is a cell the map accepts, so that typing it back later passes the start
    // check.
    Put({"R1", 4, 0, "", x, y, 7, 8});
    CTaskResendWidget* dialog = Open(QStringLiteral("R1"));
    ASSERT_NE(dialog, nullptr);

    // Outside the map: refused before any question.
    Start(dialog)->setText(QStringLiteral("999,999"));
    dialog->GetConfirmBtn()->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"start point is invalid!"}, op.asked);
    EXPECT_TRUE(dialog->isVisible());

    // Declined: nothing sent, still open.
    Start(dialog)->setText(QStringLiteral("%1,%2").arg(x).arg(y));
    op.asked.clear();
    op.answers = {false};
    dialog->GetConfirmBtn()->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"make sure reexecuting task?"}, op.asked);
    EXPECT_TRUE(dialog->isVisible());
    // Waits 200 ms so that a request sent after the declined confirmation would have reached the
    // log before the count of zero is taken.
    QTest::qWait(200);
    EXPECT_EQ(0, Count("tps", "TASK_RE_EXCUTE_REQ"));

    op.asked.clear();
    op.answers = {true};
    dialog->GetConfirmBtn()->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_TRUE(sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "tps" && r.strName == "TASK_RE_EXCUTE_REQ"; }, 5000));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog->result());
    // The operator log names the task's missing pod code as "--".
    EXPECT_TRUE(sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "web" && r.strName == "InsertClientOperLog"; }, 5000));
}

// On platform 2 the re-send goes to the web service's ReExcuteTask. The reply code and text decide
// the toast, the extra prompt and whether the dialog closes.
TEST_F(TaskResendWidgetTest, OrderSystemRepliesAreShownAsTheyCame)
{
    LogIn("op", 2);
    int x = 0, y = 0;
    ASSERT_TRUE(ValidCell(x, y)) << "the map has no valid target cell";
    struct Case
    {
        const char* what;
        int code;
        const char* message;
        QString toast;     // "" none
        QString prompt;    // "" none
        bool closes;
    };
    // Code 0 with "queued" shows "queued" as a prompt and closes the dialog. Code 3 shows the
    // toast "Operate failed|fail" with no prompt and stays open.
    const Case cases[] = {
        {"accepted without text", 0, "", "", "", true},
        {"accepted, text says success", 0, u8"重发成功", "Operate success|ok", "", true},
        {"accepted, text says not successful", 0, u8"重发不成功", "", QString::fromUtf8(u8"重发不成功"), true},
        {"accepted, other text", 0, "queued", "", "queued", true},
        {"refused", 3, "busy", "Operate failed|fail", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = "E" + std::to_string(n++);
        Put({id, 4, 0, "P1", x, y, 7, 8});
        if (c.code == 0 && std::string(c.message).empty())
            sim->Web().SetFailure("ReExcuteTask", 0, "");
        else
            sim->Web().SetFailure("ReExcuteTask", c.code, c.message);
        CTaskResendWidget* dialog = Open(QString::fromStdString(id));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->GetConfirmBtn()->isEnabled());
        ClearTaskToast();
        op.asked.clear();
        // The first answer confirms the re-send. The second answers any prompt that shows the
        // reply text.
        op.answers = {true, true};
        dialog->GetConfirmBtn()->click();
        ASSERT_TRUE(WaitForCalls());
        QStringList expected{"make sure reexecuting task?"};
        if (!c.prompt.isEmpty())
            expected << c.prompt;
        EXPECT_EQ(expected, op.asked);
        EXPECT_EQ(c.toast, TaskToast());
        EXPECT_EQ(!c.closes, dialog->isVisible());
        // Hidden so the next case opens the dialog fresh on its own task.
        dialog->hide();
    }
}

} // namespace
