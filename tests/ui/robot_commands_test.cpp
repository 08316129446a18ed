// Robot and task commands and the exclude dialog against the site simulator's real robot
// control server, task platform server and web service: what each command asks, what the
// servers received, and what the operator is shown, failures included.
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/DeviceList/DeviceExcludeWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "Controller/MaintainControl/MaintainControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "task/TaskMgr.h"
#include "zor/ZorFactory.h"

#include "SimSiteSupport.h"
#include "SiteSimulator.h"
#include "SimWebService.h"

#include "base/Digest.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include "CallThreads.h"
#include "LogCapture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextCodec>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Qarvel::CControlMsg;
using Qarvel::CDetailsDialogMgr;
using Qarvel::CDeviceExcludeWidget;
using Qarvel::CMaintainControl;
using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace {

const char* CommandScenario()
{
    return R"({
      "seed": 5,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" },
                 { "name": "viewer", "password": "secret", "mapRights": "ALL", "authCodes": "9001" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "robots": 2 } ],
      "data": {
        "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
        "subTasks": [ { "mapCode": "A1", "subTaskId": "ST_TPS_1", "podCode": "P1", "taskStatus": 1, "subTaskStatus": 2,
                        "startX": 4, "startY": 5, "stopX": 3, "stopY": 1 } ]
      }
    })";
}

// What the operator was asked and shown.
struct Operator
{
    struct Box
    {
        QString text;
        QWidget* parent;
    };
    std::vector<Box> asked;
    std::vector<bool> answers;   // consumed in order; missing answers decline

    void Install()
    {
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            asked.push_back({box->GetTitle(), box->parentWidget()});
            sim_site::AnswerNext(box, answers);
        });
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const Box& b : asked)
            out << b.text;
        return out;
    }
};

using sim_site::ClearToast;
using sim_site::Toast;

class RobotCommands : public sim_site::SiteTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartSite(CommandScenario()));
        CRobotHash::Instance().Init();
        resent.clear();
        delete CDetailsDialogMgr::Instance()->GetTaskResend();
        CDetailsDialogMgr::Instance()->SetTaskResendDialog(
            [](QWidget* parent) { return new QDialog(parent); },
            [this](QWidget*, QString id) { resent.push_back(id); });
        op.Install();
        ClearToast();
    }

    void TearDown() override
    {
        EXPECT_TRUE(WaitForCalls());
        sim_site::Operator::Uninstall();
        // The re-send stand-in's filler refers to this test.
        delete CDetailsDialogMgr::Instance()->GetTaskResend();
        CDetailsDialogMgr::Instance()->SetTaskResendDialog(nullptr, nullptr);
        Disconnect();
        Qarvel::DestroyZorObject();
        CRobotHash::Instance().Init();
        StopSite();
    }

    // Logs in as the user on the platform type and connects to the map's robot control server.
    void LogIn(const std::string& user, int platformType, bool connect = true)
    {
        CLoginManage::Instance().SetPlatformType(platformType);
        ASSERT_NO_FATAL_FAILURE(LogInToSite(user, platformType != 1));
        Qarvel::DestroyZorObject();   // the adapter of this platform type
        if (connect)
            ConnectToMapServer();
    }

    // Requests of these servers, as "server name detail", in arrival order.
    std::vector<std::string> Requests(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            for (const std::string& n : names)
                if (r.strName == n)
                    out.push_back(r.strServer + " " + r.strName + " " + r.strDetail);
        return out;
    }

    int Count(const std::string& name)
    {
        int n = 0;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            n += r.strName == name ? 1 : 0;
        return n;
    }

    // Lets requests that were sent arrive before a test says none was.
    void Settle() { QTest::qWait(300); }

    CControlMsg* Commands() { return CDetailsDialogMgr::Instance()->GetControlMsg(); }

    void GiveTask(int robotId, const std::string& taskId)
    {
        _ROBOT_TASK task;
        task.strMapCode = "A1";
        task.strTaskId = taskId;
        task.iRobotId = robotId;
        CRobotHash::Instance().do_something_to_one(robotId, MergeTask(task));
    }

    Operator op;
    std::vector<QString> resent;
    QWidget window;   // the caller's window
};

TEST_F(RobotCommands, RemoveAsksThenTakesTheRobotOffline)
{
    LogIn("op", 2);
    op.answers = {false};
    Commands()->OnControlRobot(2, 0, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"make sure Remove robot?"}, op.Texts());
    EXPECT_EQ(&window, op.asked.at(0).parent);
    Settle();
    EXPECT_EQ(0, Count("TAKE_OFFLINE"));
    EXPECT_EQ(QString(), Toast());

    op.answers = {true};
    Commands()->OnControlRobot(2, 0, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Operate success|ok"), Toast());
    ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strServer == "zor" && r.strName.find("OFFLINE") != std::string::npos && r.strDetail == "robot=2";
    }, 5000));

    // Without the robot control server the request cannot go: the toast says so.
    Disconnect();
    Qarvel::DestroyZorObject();
    op.answers = {true};
    Commands()->OnControlRobot(2, 0, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Operate failed|fail"), Toast());
}

TEST_F(RobotCommands, RobotCommandsNeedTheControlRight)
{
    LogIn("viewer", 2);
    ASSERT_FALSE(CLoginManage::Instance().HasControlRight());
    GiveTask(77, "T-77");
    op.answers = {true, true, true, true};
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        op.asked.clear();
        Commands()->OnControlRobot(2, type, &window);
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ(QStringList{"No right to control robots."}, op.Texts());
    }
    op.asked.clear();
    Commands()->OnCancelTask(77, false, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"No right to control robots."}, op.Texts());
    Settle();
    EXPECT_EQ(0, Count("TAKE_OFFLINE") + Count("ROBOT_EXCLUDE_REQ") + Count("CANCEL_TASK_REQ"));
    EXPECT_EQ(0, Count("UpdateDeviceState"));

    // Other values of the robot command do nothing at all.
    op.asked.clear();
    Commands()->OnControlRobot(2, 3, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_TRUE(op.asked.empty());
}

TEST_F(RobotCommands, CancelTaskOfARobotGoesWhereThePlatformTypeSays)
{
    // No task: no question, nothing sent.
    LogIn("op", 2);
    Commands()->OnCancelTask(78, false, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_TRUE(op.asked.empty());

    // An adapter task on type 2: the charger question, then the control server.
    GiveTask(77, "T-77");
    op.answers = {true};
    Commands()->OnCancelTask(77, true, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"make sure Cancel Charger?"}, op.Texts());
    EXPECT_TRUE(Received("zor", "CANCEL_TASK_REQ", "task=T-77 robot=77"));
    EXPECT_EQ(QStringLiteral("Operate success|ok"), Toast());

    // A task platform's id on type 3: still the adapter.
    CLoginManage::Instance().SetPlatformType(3);
    Qarvel::DestroyZorObject();
    GiveTask(77, "X_TPS_9");
    op.asked.clear();
    op.answers = {true};
    Commands()->OnCancelTask(77, false, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"make sure Cancel Task?"}, op.Texts());
    EXPECT_TRUE(Received("zor", "CANCEL_TASK_REQ", "task=X_TPS_9 robot=77"));
    EXPECT_EQ(0, Count("CancelTask"));
}

TEST_F(RobotCommands, TaskPlatformIdsGoToTheTaskManagerOnTypeOne)
{
    LogIn("op", 1, false);
    ASSERT_TRUE(Qarvel::CTaskMgr::Instance().Init());
    GiveTask(77, "ST_TPS_1");
    op.answers = {true, false};   // cancel, then no re-execution
    Commands()->OnCancelTask(77, false, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ((QStringList{"make sure Cancel Task?", "Cancel Task Success, ReExcuting Task?"}), op.Texts());
    EXPECT_EQ(&window, op.asked.at(1).parent);
    EXPECT_TRUE(Received("tps", "TASK_CANCLE_REQ", ""));
    EXPECT_EQ(0, Count("CANCEL_TASK_REQ"));
    EXPECT_TRUE(resent.empty());

    // End and issue at once ask first; declining sends nothing.
    op.asked.clear();
    op.answers = {false, false};
    Commands()->OnEndTask("ST_TPS_1", &window);
    ASSERT_TRUE(WaitForCalls());
    Commands()->OnImmediatelyIssued("ST_TPS_1", &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ((QStringList{"make sure end task?", "make sure Immediately Issued?"}), op.Texts());
    Settle();
    EXPECT_EQ(0, Count("TASK_CANCEL_CROSS_MAP_REQ") + Count("INSTANT_EXC_REQ"));

    op.answers = {true, true};
    Commands()->OnEndTask("ST_TPS_1", &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Operate success|ok"), Toast());
    Commands()->OnImmediatelyIssued("ST_TPS_1", &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_TRUE(Received("tps", "TASK_CANCEL_CROSS_MAP_REQ", ""));
    EXPECT_TRUE(Received("tps", "INSTANT_EXC_REQ", ""));

    // The priority goes at once, without a question.
    op.asked.clear();
    ClearToast();
    Commands()->OnSetTaskPriority("ST_TPS_1", 3, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_TRUE(op.asked.empty());
    EXPECT_EQ(QStringLiteral("Operate success|ok"), Toast());
    EXPECT_TRUE(Received("tps", "JSON", ""));

    // Empty ids do nothing but write their one error line.
    op.asked.clear();
    ClearToast();
    LogCapture log;
    Commands()->OnEndTask(QString(), &window);
    ASSERT_TRUE(WaitForCalls());
    Commands()->OnImmediatelyIssued(QString(), &window);
    ASSERT_TRUE(WaitForCalls());
    Commands()->OnSetTaskPriority(QString(), 2, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_TRUE(op.asked.empty());
    EXPECT_EQ(QString(), Toast());
    for (const char* line : {"OnEndTask faild, strTaskId is null!", "OnImmediatelyIssued faild, strTaskId is null!",
                             "request refused: task priority: no task id given"}) {
        EXPECT_EQ(log.Count(line), 1) << line;
        EXPECT_EQ(log.LevelOf(line), "ERROR") << line;
    }
}

TEST_F(RobotCommands, PlatformCancelShowsTheServersFailure)
{
    LogIn("op", 2, false);
    struct Case
    {
        const char* what;
        int code;
        const char* message;
        QString toast;        // shown when the cancel failed
        bool offersResend;    // the re-execute question follows
        bool parentless;      // that question stands without a parent window
    };
    const Case cases[] = {
        {"accepted", 0, "", QString(), true, false},
        {"refused without text", 3, "", QStringLiteral("Operate failed|fail"), false, false},
        {"refused, text says not successful", 3, u8"取消不成功", QString::fromUtf8(u8"取消不成功|fail"), false, false},
        {"refused, text says not yet successful", 3, u8"未成功", QString::fromUtf8(u8"未成功|fail"), false, false},
        {"refused, failure text", 3, "task busy", QStringLiteral("task busy|fail"), false, false},
        {"text says successful", 3, u8"取消成功", QString(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.code == 0)
            sim->Web().SetFailure("CancelTask", 0, "");
        else
            sim->Web().SetFailure("CancelTask", c.code, c.message);
        ClearToast();
        op.asked.clear();
        resent.clear();
        op.answers = {true, true};
        Commands()->OnCancelTask(QStringLiteral("ST_TPS_1"), false, &window);
        ASSERT_TRUE(WaitForCalls());
        ASSERT_GE(op.asked.size(), 1u);
        EXPECT_EQ(QStringLiteral("make sure Cancel Task?"), op.asked[0].text);
        if (c.offersResend) {
            ASSERT_EQ(2u, op.asked.size());
            EXPECT_EQ(QStringLiteral("Cancel Task Success, ReExcuting Task?"), op.asked[1].text);
            EXPECT_EQ(c.parentless ? nullptr : &window, op.asked[1].parent);
            EXPECT_EQ(std::vector<QString>{"ST_TPS_1"}, resent);
            EXPECT_TRUE(CDetailsDialogMgr::Instance()->GetPosition().isNull());
        } else {
            EXPECT_EQ(1u, op.asked.size());
            EXPECT_EQ(c.toast, Toast());
            EXPECT_TRUE(resent.empty());
        }
    }
}

TEST_F(RobotCommands, PlatformCancelAnswerIsReadInTheLocalCodePage)
{
    // A Chinese desktop: answers reach the client in GBK, where the bytes of the success
    // word also stand inside its negation.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    ASSERT_NE(nullptr, gbk);
    struct RestoreCodec
    {
        ~RestoreCodec() { QarvelGUIToolKit::InitGuiTextCodec(nullptr); }
    } restore;
    QarvelGUIToolKit::InitGuiTextCodec(gbk);
    LogIn("op", 2, false);
    sim->Web().SetFailure("CancelTask", 3, u8"取消不成功");
    op.answers = {true, true};
    Commands()->OnCancelTask(QStringLiteral("ST_TPS_1"), false, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QString::fromUtf8(u8"取消不成功|fail"), Toast());
    EXPECT_TRUE(resent.empty());

    sim->Web().SetFailure("CancelTask", 3, u8"取消成功");
    op.answers = {true, true};
    Commands()->OnCancelTask(QStringLiteral("ST_TPS_1"), false, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(std::vector<QString>{"ST_TPS_1"}, resent);
}

TEST(CommandAnswers, SuccessWordCountsOnlyWhenNotNegated)
{
    struct Case
    {
        const char* text;
        bool success;
    };
    const Case cases[] = {
        {u8"成功", true},         {u8"取消成功", true},     {u8"不成功", false},
        {u8"取消未成功", false},  {u8"没成功", false},     {u8"操作失败", false},
        {u8"成功，但失败", false}, {"success", false},       {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.success, CControlMsg::AnswerSaysSuccess(QString::fromUtf8(c.text)));
    }
}

// ---- exclude, readmit and repair order ---------------------------------------------------

QLabel* Label(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name));
}

// Types the description and commits; the dialog runs modally as the command object runs it.
void TypeAndCommit(CDeviceExcludeWidget* dialog, const QString& text)
{
    dialog->GetTextEdit()->setPlainText(text);
    dialog->GetConfirmBtn()->click();
}

TEST_F(RobotCommands, ExcludeCommitsInOrderThenOffersARepairOrder)
{
    LogIn("op", 2);
    CMaintainControl::Instance().DelRemoveAgv(2);
    int runs = 0;
    // The exclude dialog, then the repair order: each is answered from inside its modal run.
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CDeviceExcludeWidget*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++runs;
            if (dialog->GetMode() == 0) {
                EXPECT_EQ(QStringLiteral("Exclude Device"), dialog->GetTitle());
                EXPECT_EQ(QStringLiteral("operater"), Label(dialog, "m_pLabelWarehouseManager")->text());
                EXPECT_EQ(QStringLiteral("op"), Label(dialog, "m_pLabelWarehouseManagerValue")->text());
                EXPECT_EQ(QStringLiteral("2"), Label(dialog, "m_pLabelDeviceIdValue")->text());
                TypeAndCommit(dialog, QStringLiteral("wheel & motor"));
            } else {
                EXPECT_EQ(1, dialog->GetMode());
                EXPECT_EQ(QStringLiteral("Create Reorder"), dialog->GetTitle());
                EXPECT_EQ(QStringLiteral("Create Person"), Label(dialog, "m_pLabelWarehouseManager")->text());
                EXPECT_TRUE(dialog->GetTextEdit()->GetText().isEmpty());   // nothing carried over
                TypeAndCommit(dialog, QStringLiteral("bumper"));
            }
        });
    };
    op.answers = {true};
    CWarnDialog::SetAnswerHook([&](CWarnDialog* box) {
        op.asked.push_back({box->GetTitle(), box->parentWidget()});
        answer();   // the repair order dialog comes after this question
        box->accept();
    });
    answer();
    Commands()->OnControlRobot(2, 1, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(2, runs);
    EXPECT_EQ(QStringList{"Robot has been Excluded, whether to create a maintenance list?"}, op.Texts());
    EXPECT_EQ(QStringLiteral("Create Reorder Device success|ok"), Toast());

    ASSERT_TRUE(Received("web", "InsertClientOperLog", "", 5000));
    ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strName == "InsertClientOperLog" && r.strDetail.find("code=905") != std::string::npos;
    }, 5000));
    const std::vector<std::string> order =
        Requests({"UpdateDeviceState", "ROBOT_EXCLUDE_REQ", "InsertClientOperLog", "CreateReOrder"});
    ASSERT_EQ(5u, order.size());
    // The web service's requests come in the order sent; the robot server's request travels on
    // its own connection, so only its place after the state change is certain.
    std::vector<std::string> web;
    for (const std::string& request : order)
        if (request.rfind("web ", 0) == 0)
            web.push_back(request);
    ASSERT_EQ(4u, web.size());
    EXPECT_EQ("web UpdateDeviceState robot=2 state=2 device=op description=wheel & motor", web[0]);
    EXPECT_EQ("web UpdateDeviceState robot=2 state=2 device=op description=wheel & motor", order[0]);
    EXPECT_NE(std::find(order.begin() + 1, order.end(), "zor ROBOT_EXCLUDE_REQ robot=2 exclude=1"), order.end());
    EXPECT_EQ(0u, web[1].find("web InsertClientOperLog code=903 object=2 user=op text5=op text6=wheel & motor"));
    EXPECT_EQ("web CreateReOrder robot=2 device=op description=bumper", web[2]);
    EXPECT_EQ(0u, web[3].find("web InsertClientOperLog code=905 object=2 user=op text5=op text6=bumper"));

    FINDAGVREPAIRE stored;
    EXPECT_TRUE(CMaintainControl::Instance().GetRemoveAgv(2, stored));
    EXPECT_EQ(2, stored.iState);
    EXPECT_TRUE(CMaintainControl::Instance().GetAgvInRepair(2, stored));
    CMaintainControl::Instance().DelRemoveAgv(2);
}

TEST_F(RobotCommands, ReadmissionOnlyForAnExcludedRobot)
{
    LogIn("op", 2, false);
    CRobotHash::Instance().do_something_to_one(88, WriteDeviceStatus(DeviceOnline));
    CRobotHash::Instance().do_something_to_one(89, WriteDeviceStatus(DeviceExclude));
    op.answers = {true};
    Commands()->OnControlRobot(88, 2, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"The robot is not excluded. Please exclude the equipment first."}, op.Texts());

    // An excluded robot gets the dialog in its readmission form; cancelled, nothing is sent.
    int shownMode = -1;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CDeviceExcludeWidget*>(QApplication::activeModalWidget())) {
            shownMode = dialog->GetMode();
            EXPECT_EQ(89, dialog->GetRobotId());
            dialog->reject();
        }
    });
    Commands()->OnControlRobot(89, 2, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(2, shownMode);
    Settle();
    EXPECT_EQ(0, Count("UpdateDeviceState"));
}

TEST_F(RobotCommands, TypeThreeExcludesWithoutRepairQuestionAndReadmits)
{
    LogIn("op", 3);
    CMaintainControl::Instance().DelRemoveAgv(2);
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CDeviceExcludeWidget*>(QApplication::activeModalWidget()))
            TypeAndCommit(dialog, QStringLiteral("lidar"));
    });
    Commands()->OnControlRobot(2, 1, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_TRUE(op.asked.empty());   // no repair order offered
    EXPECT_EQ(QStringLiteral("Exclude Robot success|ok"), Toast());
    EXPECT_TRUE(Received("zor", "ROBOT_EXCLUDE_REQ", "robot=2 exclude=1"));
    FINDAGVREPAIRE stored;
    EXPECT_TRUE(CMaintainControl::Instance().GetRemoveAgv(2, stored));

    // Readmission: state 1, the flag 0, code 904, and the robot leaves the excluded list.
    ClearToast();
    CDeviceExcludeWidget* dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(2, 2);
    TypeAndCommit(dialog, QStringLiteral("fixed"));
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Cancel Exclude Robot success|ok"), Toast());
    EXPECT_TRUE(Received("zor", "ROBOT_EXCLUDE_REQ", "robot=2 exclude=0"));
    ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strName == "InsertClientOperLog" && r.strDetail.find("code=904 object=2") == 0;
    }, 5000));
    const std::vector<std::string> states = Requests({"UpdateDeviceState"});
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ("web UpdateDeviceState robot=2 state=1 device=op description=fixed", states[1]);
    EXPECT_FALSE(CMaintainControl::Instance().GetRemoveAgv(2, stored));
    EXPECT_EQ(0, Count("CreateReOrder"));
}

TEST_F(RobotCommands, ExcludeValidationKeepsTheDialogOpen)
{
    LogIn("op", 2, false);
    CDeviceExcludeWidget* dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(0, 2);
    struct Case
    {
        int mode;
        QString text;
        const char* message;
    };
    const Case cases[] = {
        {0, QString(), "Please Input Exclude Description."},
        {1, QString(), "Please Input Breakdown Description."},
        {2, QString(), "Please Input Cancle Exclude Description."},
        {0, QStringLiteral("a*b"), "Cann't input special characters."},
        {1, QStringLiteral("line\none"), "Cann't input special characters."},
        {2, QStringLiteral("<x>"), "Cann't input special characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(c.mode, 2);
        TypeAndCommit(dialog, c.text);
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ(QString::fromLatin1(c.message), dialog->GetErrorText());
    }
    // Beyond 64 characters (an editor that lets more through).
    dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(0, 2);
    dialog->GetTextEdit()->SetMaxCount(100);
    TypeAndCommit(dialog, QString(65, QLatin1Char('w')));
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("The input size can not greater than 64."), dialog->GetErrorText());

    // Blanks are a description.
    dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(1, 2);
    sim->Web().SetFailure("CreateReOrder", 7, "");
    TypeAndCommit(dialog, QStringLiteral("   "));
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Create Reorder Device fail.()"), dialog->GetErrorText());
    Settle();
    EXPECT_EQ(0, Count("UpdateDeviceState"));

    // The form as the operator sees it, with a message under the description.
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/ui-monitor");
    QDir().mkpath(folder);
    dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/exclude_dialog_refused.png")));
    dialog->hide();

    // Switching mode or robot empties the description and the message.
    dialog->GetTextEdit()->setPlainText("left over");
    dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(2, 3);
    EXPECT_TRUE(dialog->GetTextEdit()->GetText().isEmpty());
    EXPECT_TRUE(dialog->GetErrorText().isEmpty());
    EXPECT_EQ(QStringLiteral("Cancel Exclude"), dialog->GetTitle());
    EXPECT_EQ(QStringLiteral("Cancel Exclude Description"), Label(dialog, "m_pLabelExcludeDescription")->text());
    EXPECT_EQ(QStringLiteral("3"), Label(dialog, "m_pLabelDeviceIdValue")->text());
}

TEST_F(RobotCommands, DescriptionStopsAtSixtyFourCharacters)
{
    LogIn("op", 2, false);
    CDeviceExcludeWidget* dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(0, 2);
    Qarvel::MsgTextEdit* edit = dialog->GetTextEdit();
    dialog->show();
    edit->setFocus();
    const QString sixtyFour(64, QLatin1Char('a'));
    edit->setPlainText(sixtyFour);
    EXPECT_EQ(sixtyFour, edit->GetText());

    // Typing in the middle: the new characters are the ones dropped.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(10);
    edit->setTextCursor(cursor);
    QTest::keyClicks(edit, QStringLiteral("XYZ"));
    EXPECT_EQ(sixtyFour, edit->GetText());
    EXPECT_EQ(10, edit->textCursor().position());

    // A paste that overflows keeps what fits.
    edit->setPlainText(QString(60, QLatin1Char('b')));
    cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    edit->insertPlainText(QStringLiteral("123456789"));
    EXPECT_EQ(QString(60, QLatin1Char('b')) + QStringLiteral("1234"), edit->GetText());
    dialog->hide();
}

TEST_F(RobotCommands, PartialFailureLeavesStoredAndShownAlike)
{
    // Logged in, but no robot control server to tell: the web step is undone.
    LogIn("op", 2, false);
    CMaintainControl::Instance().DelRemoveAgv(2);
    CDeviceExcludeWidget* dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(0, 2);
    dialog->setResult(QDialog::Rejected);
    TypeAndCommit(dialog, QStringLiteral("wheel"));
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Exclude Robot Fail"), dialog->GetErrorText());
    EXPECT_EQ(QDialog::Rejected, dialog->result());
    FINDAGVREPAIRE stored;
    EXPECT_FALSE(CMaintainControl::Instance().GetRemoveAgv(2, stored));
    const std::vector<std::string> order = Requests({"UpdateDeviceState", "InsertClientOperLog"});
    ASSERT_EQ(2u, order.size());
    EXPECT_EQ(0u, order[0].find("web UpdateDeviceState robot=2 state=2"));
    EXPECT_EQ(0u, order[1].find("web UpdateDeviceState robot=2 state=1"));   // put back

    // The web service refuses: its text in parentheses, nothing else changed.
    sim->Web().SetFailure("UpdateDeviceState", 8, "state refused");
    TypeAndCommit(dialog, QStringLiteral("wheel"));
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Exclude Robot Fail(state refused)"), dialog->GetErrorText());
    EXPECT_FALSE(CMaintainControl::Instance().GetRemoveAgv(2, stored));
}

// ---- a site whose answers come late --------------------------------------------------------

// The cancel of an order-system task is asked, then sent off the GUI thread: the slot returns
// before the answer, a second cancel of the same task meanwhile is refused without a question,
// and the re-execute question follows the answer.
TEST_F(RobotCommands, SlowCancelIsAnsweredLaterAndNotSentTwice)
{
    LogIn("op", 2, false);
    sim->SetAnswerDelay(700);
    sim->Web().SetFailure("CancelTask", 0, "");
    op.answers = {true, false};   // cancel, then no re-execution
    Commands()->OnCancelTask(QStringLiteral("ST_TPS_1"), false, &window);
    // Back on the GUI thread with the request out: nothing answered yet.
    EXPECT_EQ(QStringList{"make sure Cancel Task?"}, op.Texts());
    EXPECT_TRUE(Commands()->IsRequestOut(QStringLiteral("cancel"), QStringLiteral("ST_TPS_1")));
    EXPECT_EQ(QString(), Toast());

    // A second click on the same task while the first is out asks nothing and sends nothing.
    Commands()->OnCancelTask(QStringLiteral("ST_TPS_1"), false, &window);
    EXPECT_EQ(QStringList{"make sure Cancel Task?"}, op.Texts());

    ASSERT_TRUE(WaitForCalls());
    EXPECT_FALSE(Commands()->IsRequestOut(QStringLiteral("cancel"), QStringLiteral("ST_TPS_1")));
    EXPECT_EQ((QStringList{"make sure Cancel Task?", "Cancel Task Success, ReExcuting Task?"}), op.Texts());
    EXPECT_EQ(&window, op.asked.at(1).parent);
    EXPECT_EQ(1, Count("CancelTask"));
    // The operator log follows the accepted cancel.
    EXPECT_TRUE(Received("web", "InsertClientOperLog", "", 5000));
    const std::vector<std::string> order = Requests({"CancelTask", "InsertClientOperLog"});
    ASSERT_EQ(2u, order.size());
    EXPECT_EQ(0u, order[0].find("web CancelTask"));
    EXPECT_EQ(0u, order[1].find("web InsertClientOperLog code=901"));

    // Once answered, the same task may be cancelled again.
    op.asked.clear();
    op.answers = {true, false};
    Commands()->OnCancelTask(QStringLiteral("ST_TPS_1"), false, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(2, Count("CancelTask"));
}

// End and issue at once on the task platform: the toast comes with the answer, and a second
// click while one is out is refused; a priority change is queued behind the last, not refused.
TEST_F(RobotCommands, SlowTaskPlatformRequestsToastAfterTheirAnswer)
{
    LogIn("op", 1, false);
    ASSERT_TRUE(Qarvel::CTaskMgr::Instance().Init());
    sim->SetAnswerDelay(500);
    op.answers = {true};
    Commands()->OnEndTask("ST_TPS_1", &window);
    EXPECT_EQ(QString(), Toast());
    op.answers = {true};
    Commands()->OnEndTask("ST_TPS_1", &window);   // refused before its question
    EXPECT_EQ(QStringList{"make sure end task?"}, op.Texts());
    Commands()->OnSetTaskPriority("ST_TPS_1", 3, &window);
    Commands()->OnSetTaskPriority("ST_TPS_1", 1, &window);
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringLiteral("Operate success|ok"), Toast());
    ASSERT_TRUE(Received("tps", "TASK_CANCEL_CROSS_MAP_REQ", ""));
    ASSERT_TRUE(WaitUntil([this] { return Count("JSON") == 2; }, 5000));
    EXPECT_EQ(1, Count("TASK_CANCEL_CROSS_MAP_REQ"));
    // The task platform takes the requests in click order.
    const std::vector<std::string> order = Requests({"TASK_CANCEL_CROSS_MAP_REQ", "JSON"});
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(0u, order[0].find("tps TASK_CANCEL_CROSS_MAP_REQ"));
}

// The exclude dialog against a slow web service: Commit waits in the open dialog (Commit and
// Cancel off, a second Commit and a close refused), then the steps run in their order and the
// dialog closes with the toast.
TEST_F(RobotCommands, SlowExcludeKeepsItsOrderAndCommitsOnce)
{
    LogIn("op", 3);
    CMaintainControl::Instance().DelRemoveAgv(2);
    sim->SetAnswerDelay(500);
    CDeviceExcludeWidget* dialog = CDetailsDialogMgr::Instance()->GetDeviceExcludeWidget(0, 2);
    dialog->show();
    dialog->setResult(QDialog::Rejected);
    TypeAndCommit(dialog, QStringLiteral("lidar"));
    EXPECT_TRUE(dialog->IsRequestOut());
    EXPECT_FALSE(dialog->GetConfirmBtn()->isEnabled());
    EXPECT_FALSE(dialog->GetCancelBtn()->isEnabled());
    dialog->OnBtnClicked();   // a second commit
    dialog->reject();         // and a close
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QString(), Toast());

    ASSERT_TRUE(WaitForCalls());
    EXPECT_FALSE(dialog->IsRequestOut());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog->result());
    EXPECT_EQ(QStringLiteral("Exclude Robot success|ok"), Toast());
    ASSERT_TRUE(Received("zor", "ROBOT_EXCLUDE_REQ", "robot=2 exclude=1"));
    EXPECT_EQ(1, Count("UpdateDeviceState"));
    ASSERT_TRUE(Received("web", "InsertClientOperLog", "", 5000));
    // The robot server's request travels on its own connection: only its place after the
    // state change is certain.
    const std::vector<std::string> order = Requests({"UpdateDeviceState", "ROBOT_EXCLUDE_REQ", "InsertClientOperLog"});
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(0u, order[0].find("web UpdateDeviceState robot=2 state=2"));
    const std::vector<std::string> web = Requests({"UpdateDeviceState", "InsertClientOperLog"});
    ASSERT_EQ(2u, web.size());
    EXPECT_EQ(0u, web[1].find("web InsertClientOperLog code=903"));
    CMaintainControl::Instance().DelRemoveAgv(2);
}

} // namespace
