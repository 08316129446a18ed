// Task controllers: the status and type tables, the rows, the robots' task labels and the
// priority-reply errors.

#include "ControllerSupport.h"

#include "SignalControlMrg.h"
#include "TaskControl/TaskControl.h"
#include "TaskControl/TaskMgrControl.h"

#include "LogCapture.h"

#include "ElementManage/ElementManage.h"
#include "LoginManage/LoginManage.h"
#include "task/TaskMgr.h"

#include "base/MessageLoop.h"
#include "base/Singleton.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using Qarvel::CElementManage;
using Qarvel::CTaskMgr;

namespace {

constexpr char kLongPod[] = "POD0007";   // 7 bytes: a long code
// Three bytes: a short code, which picks the short-code tables below.
constexpr char kShortPod[] = "P12";

// ---- status tables -------------------------------------------------------------------------

// Expected texts by status 0..25 (null: not in the table).
const char* const kExpectLong[26] = {
    "task init", "procing", "Notify in light up", "Status sended", "Executing", "Executing", "Executing",
    "Move away notified", "Pause", "Assign Success", "task continue", "task continue", "Arrived", "Picking",
    "Out notify close sow bit", "Out notify close sow bit", "Pick Success", "finish", "Cancel", "Cancel sended",
    "Cancel procing", "cancel finish", "Force cancel pre", "Force cancel", "Force cancel procing",
    "Force cancel fini"};
// On a grid map statuses 9 to 13 have no text, and one text may serve several statuses; for
// example, 5 to 7 are all "cancel pre".
const char* const kExpectGrid[26] = {
    "task init", "Wait Issue", "procing", "finish", "waiting sended", "cancel pre", "cancel pre", "cancel pre",
    "cancel finish", nullptr, nullptr, nullptr, nullptr, nullptr, "pause to apply", "Apply to Lift Suceessed",
    "task continue", "arrive to lift", "lift procing", "finish", "Resume Sended", "force cancl procing",
    "force cancl procing", "force cancl procing", "finish", "temp cancel fini"};
// On a point map statuses 10 to 12 and 20 to 25 have no text, and the shared texts sit at other
// statuses than on a grid map.
const char* const kExpectPoint[26] = {
    "task init", "Wait Issue", "procing", "finish", "waiting sended", "finish", "cancel pre", "cancel pre",
    "cancel pre", "cancel finish", nullptr, nullptr, nullptr, "pause to apply", "Apply to Lift Suceessed",
    "task continue", "arrive to lift", "lift procing", "Resume Sended", "temp cancel fini", nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr};

struct StatusTable
{
    const char* name;
    const char* pod;
    int mapType;
    const char* const* expect;
};

TEST(TaskControlTables, StatusTextsPerPodCodeAndMapKind)
{
    const StatusTable tables[] = {
        {"long pod code, point map", kLongPod, MapTypePoint, kExpectLong},   // the map kind does not count
        {"short pod code, grid map", kShortPod, MapTypeGrid, kExpectGrid},
        {"short pod code, point map", kShortPod, MapTypePoint, kExpectPoint},
    };
    CTaskControl control;
    for (const StatusTable& table : tables) {
        SCOPED_TRACE(table.name);
        // The map kind is set per table, since for short codes it decides which table is read.
        UseControllerMap("TT1", table.mapType);
        // Runs from -2 to 27, so both ends of the 0..25 range are probed from outside.
        for (int status = -2; status <= 27; ++status) {
            // A status is known only inside 0..25 and only when the table has a text for it.
            const bool known = status >= 0 && status <= 25 && table.expect[status];
            const std::string logLine = "unkown tps task status " + std::to_string(status);
            // A fresh capture per status, so each check sees only this conversion's log line.
            LogCapture log;
            const QString text = control.TaskStatusExConvert(status, table.pod);
            if (known) {
                EXPECT_EQ(QString(table.expect[status]), text) << status;
                EXPECT_FALSE(log.Contains(logLine)) << status;
            } else {
                EXPECT_EQ(QString("Unkown(%1)").arg(status), text) << status;
                EXPECT_TRUE(log.Contains(logLine)) << status;
            }
        }
    }
}

// Map kind 3 is neither grid nor point. A short code falls back to "Unkown(n)" without the log
// line, while a long code still reads its own table.
TEST(TaskControlTables, AnotherMapKindGivesTheFallbackWithoutLogging)
{
    UseControllerMap("TT3", 3);
    CTaskControl control;
    LogCapture log;
    EXPECT_EQ(QString("Unkown(0)"), control.TaskStatusExConvert(0, kShortPod));
    EXPECT_EQ(QString("Unkown(4)"), control.TaskStatusExConvert(4, kShortPod));
    EXPECT_EQ(QString("Executing"), control.TaskStatusExConvert(4, kLongPod));
    EXPECT_FALSE(log.Contains("unkown tps task status"));
}

struct TypeCase
{
    int type;
    const char* text;   // null: fallback "Unkown(type)" with a log line
};

TEST(TaskControlTables, TypeTextsPerPodCode)
{
    // Type 0 gives the plain text "Unkown". That is a table entry and logs nothing, unlike the
    // fallback "Unkown(n)".
    const TypeCase longCases[] = {
        {0, "Unkown"}, {1, "In task"}, {2, "Out task"}, {3, "Adjust task"}, {4, nullptr}, {10, nullptr}, {-1, nullptr},
    };
    // The short-code table has gaps at 7, 12, 22, 51, 60 and 105, and those fall back and log.
    const TypeCase shortCases[] = {
        {0, "go workbench"}, {1, "ExecuteTask"}, {2, "turn task"}, {3, "back task"}, {4, "tempback task"},
        {5, "init to storage"}, {6, "retry back task"}, {7, nullptr}, {10, "go workbench"}, {11, "pick single"},
        {12, nullptr}, {13, "back task"}, {20, "ori adjust"}, {21, "Unkown"}, {22, nullptr}, {23, "back task"},
        {51, nullptr}, {52, "move robot"}, {53, "move pod"}, {54, "lift transport pod"}, {55, "drop pod"},
        {56, "move pod"}, {57, "drop pod"}, {58, "move pod"}, {59, "move out pod"}, {60, nullptr},
        {100, "Unkown"}, {101, "convey task"}, {102, "lift task"}, {103, "convey task"}, {104, "convey task"},
        {105, nullptr}, {-3, nullptr},
    };
    CTaskControl control;
    // Both groups are turned into vectors of one type so a single braced list can pair each pod
    // code with its cases.
    for (const auto& group : {std::make_pair(kLongPod, std::vector<TypeCase>(std::begin(longCases), std::end(longCases))),
                              std::make_pair(kShortPod, std::vector<TypeCase>(std::begin(shortCases), std::end(shortCases)))}) {
        for (const TypeCase& c : group.second) {
            SCOPED_TRACE(std::string(group.first) + " type " + std::to_string(c.type));
            const std::string logLine = "unkown tps task type " + std::to_string(c.type);
            LogCapture log;
            const QString text = control.TaskTypeConvert(c.type, group.first);
            if (c.text) {
                EXPECT_EQ(QString(c.text), text);
                EXPECT_FALSE(log.Contains(logLine));
            } else {
                EXPECT_EQ(QString("Unkown(%1)").arg(c.type), text);
                EXPECT_TRUE(log.Contains(logLine));
            }
        }
    }
}

// ---- rows and labels -----------------------------------------------------------------------

std::string TpsTask(const std::string& mapCode, const std::string& id, const std::string& pod, int status, int type,
                    int stopX = 3, int stopY = 4)
{
    // Builds a TASK_INFO_PUB message for one task with one sub-task. The task index is "T" plus
    // the id, and the sub-task id is the id itself. TaskStatus is fixed at 7, while the sub-task
    // status comes from the argument. The start (1, 2, 90) is fixed, and the stop defaults to (3,
    // 4, 180).
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>TASK_INFO_PUB</Type><MapCode>" + mapCode +
           "</MapCode><Task><TaskIndex>T" + id + "</TaskIndex><StationIndex>WB1</StationIndex><PodIndex>" + pod +
           "</PodIndex><PodWeight>12.5</PodWeight><TaskStatus>7</TaskStatus><SubTask><SubTaskId>" + id +
           "</SubTaskId><CancelId></CancelId><SubTaskType>" + std::to_string(type) + "</SubTaskType><SubTaskStatus>" +
           std::to_string(status) + "</SubTaskStatus><Pos><StartPos x=\"1\" y=\"2\" dir=\"90\"/><StopPos x=\"" +
           std::to_string(stopX) + "\" y=\"" + std::to_string(stopY) + "\" dir=\"180\"/></Pos></SubTask></Task></Message>";
}

class TaskControlRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        // Platform type 1 is the one whose tasks give rows here; as the tests below show, types 3
        // and 6 give none, and type 2 reads ECS rows.
        CLoginManage::Instance().SetPlatformType(1);
        // A grid map, so short pod codes read kExpectGrid.
        UseControllerMap("TR1", MapTypeGrid);
        // The task manager and the task-to-robot bindings are process-wide, so they are emptied
        // before and after each test.
        CTaskMgr::Instance().ClearTpsTasks();
        CElementManage::Instance().ClearTaskRobotMap();
        for (int id : {1, 2})
            PutRobot(RobotOn("TR1", id));
        // A robot on another map, whose label no call for TR1 may touch.
        PutRobot(RobotOn("TR9", 3));
    }
    void TearDown() override
    {
        CTaskMgr::Instance().ClearTpsTasks();
        CElementManage::Instance().ClearTaskRobotMap();
    }

    static std::set<std::string> Ids(const std::vector<TaskInfo>& rows)
    {
        std::set<std::string> ids;
        for (const TaskInfo& row : rows)
            ids.insert(row.strSubTaskId.toStdString());
        return ids;
    }
};

TEST_F(TaskControlRows, RowsCarryTheTaskAndEveryCallRewritesTheLabels)
{
    CTaskMgr& tasks = CTaskMgr::Instance();
    // Sub-task status 4 on a grid map reads "waiting sended" from kExpectGrid, not the "Executing"
    // of the long table; type 1 reads "ExecuteTask".
    tasks.ProcTpsTask(TpsTask("TR1", "S1", kShortPod, 4, 1));   // executing
    tasks.ProcTpsTask(TpsTask("TR1", "S2", "P34", 1, 52, 8, 8));   // wait issue: "other"
    tasks.ProcTpsTask(TpsTask("TR1", "S3", "P56", 2, 0));        // no robot
    CElementManage::Instance().SetTaskRobot("S1", 1);
    CElementManage::Instance().SetTaskRobot("S2", 2);
    // Writes a label straight into the store for robot 3.
    CRobotHash::Instance().do_something_to_one(3, WritePlatTaskText("another map's label"));

    CTaskControl control;
    // Four stale rows that the call must drop.
    std::vector<TaskInfo> rows(4);
    // Set to true first, so the call has to clear it when every code is short.
    bool longPod = true;
    control.GetTaskInfoList(rows, 0, longPod);
    EXPECT_FALSE(longPod);
    ASSERT_EQ(3u, rows.size());
    const TaskInfo& s1 = rows[0];   // key order
    EXPECT_EQ(QString("S1"), s1.strSubTaskId);
    EXPECT_EQ(1, s1.iRobotId);
    EXPECT_EQ(QString("waiting sended"), s1.strStatusText);
    EXPECT_EQ(QString("ExecuteTask"), s1.strTypeText);
    EXPECT_EQ(kShortPod, s1.strPodCode);
    // PodWeight keeps the text of the message, "12.5".
    EXPECT_EQ(QString("12.5"), s1.strPodWeight);
    EXPECT_EQ(1, s1.iStartX);
    EXPECT_EQ(2, s1.iStartY);
    EXPECT_EQ(90, s1.iStartDir);
    EXPECT_EQ(3, s1.iStopX);
    EXPECT_EQ(4, s1.iStopY);
    EXPECT_EQ(180, s1.iStopDir);
    EXPECT_EQ(QString("Wait Issue"), rows[1].strStatusText);
    EXPECT_EQ(QString("move robot"), rows[1].strTypeText);
    EXPECT_EQ(0, rows[2].iRobotId);   // no bound robot

    // The task platform server sends no type text: the label holds the pod code alone.
    EXPECT_EQ("plat task:(P12)", PlatTaskLabel(1));
    EXPECT_EQ("plat task:(P34)", PlatTaskLabel(2));
    // Robot 3 lies on TR9, so its label stays as it was written.
    EXPECT_EQ("another map's label", PlatTaskLabel(3));

    // A filtered list labels only its own robots.
    control.GetTaskInfoList(rows, Qarvel::TaskStateExecuting, longPod);
    // Executing covers S1 (status 4) and S3 (status 2) but not S2, which waits for issue. Robot
    // 2's label is emptied because its task is not in this list.
    EXPECT_EQ((std::set<std::string>{"S1", "S3"}), Ids(rows));
    EXPECT_EQ("plat task:(P12)", PlatTaskLabel(1));
    EXPECT_EQ("", PlatTaskLabel(2));

    // Only S2 stops at (8, 8). Now robot 1's label is the one emptied, while robot 3 on TR9 still
    // keeps its own.
    control.GetTaskInfoListByPos(rows, 8, 8, longPod);
    EXPECT_EQ((std::set<std::string>{"S2"}), Ids(rows));
    EXPECT_EQ("", PlatTaskLabel(1));
    EXPECT_EQ("plat task:(P34)", PlatTaskLabel(2));
    EXPECT_EQ("another map's label", PlatTaskLabel(3));
}

// Several windows pull rows from the one controller, each into its own vector: each gets
// the whole rows, whatever the others asked for in between.
TEST_F(TaskControlRows, EveryCallerGetsWholeRowsInItsOwnVector)
{
    CTaskMgr& tasks = CTaskMgr::Instance();
    tasks.ProcTpsTask(TpsTask("TR1", "S1", kShortPod, 4, 1));
    tasks.ProcTpsTask(TpsTask("TR1", "S2", "P34", 1, 52, 8, 8));
    CTaskControl control;
    bool longPod = false;
    std::vector<TaskInfo> list;
    // The first caller keeps this vector and pulls into it again in the last call.
    control.GetTaskInfoList(list, 0, longPod);
    ASSERT_EQ(2u, list.size());
    struct Call
    {
        const char* what;
        std::function<void(std::vector<TaskInfo>&)> pull;
        std::vector<std::string> ids;
        std::vector<std::string> weights;
    };
    // Each entry pulls rows in its own way and names the ids and pod weights it must get, so
    // partly filled rows would show.
    const Call calls[] = {
        {"a fresh vector, same tasks", [&](std::vector<TaskInfo>& out) { control.GetTaskInfoList(out, 0, longPod); },
         {"S1", "S2"}, {"12.5", "12.5"}},
        {"a fresh vector, by position", [&](std::vector<TaskInfo>& out) { control.GetTaskInfoListByPos(out, 8, 8, longPod); },
         {"S2"}, {"12.5"}},
        {"the first caller again", [&](std::vector<TaskInfo>& out) {
             // Refills the first caller's vector after the other pulls, then copies it out for the
             // check.
             control.GetTaskInfoList(list, 0, longPod);
             out = list;
         },
         {"S1", "S2"}, {"12.5", "12.5"}},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        std::vector<TaskInfo> out;
        c.pull(out);
        std::vector<std::string> ids, weights;
        for (const TaskInfo& row : out) {
            ids.push_back(row.strSubTaskId.toStdString());
            weights.push_back(row.strPodWeight.toStdString());
        }
        EXPECT_EQ(c.ids, ids);
        EXPECT_EQ(c.weights, weights);
    }
}

// Labels of later rows win, a robot the store does not hold yet is given its label, and the
// rows kept from an earlier call follow the changed tasks.
TEST_F(TaskControlRows, LabelsOfRepeatedAndNewRobotsAndRowsThatChange)
{
    CTaskMgr& tasks = CTaskMgr::Instance();
    tasks.ProcTpsTask(TpsTask("TR1", "S1", "P1", 4, 1));
    tasks.ProcTpsTask(TpsTask("TR1", "S2", "P2", 4, 1));
    tasks.ProcTpsTask(TpsTask("TR1", "S3", "P3", 4, 1));
    CElementManage::Instance().SetTaskRobot("S1", 1);
    // Robot 40 is bound although no record exists for it; the expectation below shows it still
    // gets a label.
    CElementManage::Instance().SetTaskRobot("S3", 40);   // not in the store yet
    CTaskControl control;
    std::vector<TaskInfo> rows;
    bool longPod = false;
    control.GetTaskInfoList(rows, 0, longPod);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(1, rows[0].iRobotId);
    // S2 has no robot bound yet.
    EXPECT_EQ(0, rows[1].iRobotId);
    EXPECT_EQ(40, rows[2].iRobotId);
    EXPECT_EQ("plat task:(P1)", PlatTaskLabel(1));
    EXPECT_EQ("plat task:(P3)", PlatTaskLabel(40));

    // The robot moves to the later task; the pod of a row changes.
    CElementManage::Instance().SetTaskRobot("S2", 1);
    // Sending S2 again replaces its pod code with P22.
    tasks.ProcTpsTask(TpsTask("TR1", "S2", "P22", 4, 1));
    control.GetTaskInfoList(rows, 0, longPod);
    ASSERT_EQ(3u, rows.size());
    // Once robot 1 is bound to S2, S1's row shows no robot.
    EXPECT_EQ(0, rows[0].iRobotId);
    EXPECT_EQ(1, rows[1].iRobotId);
    // The label follows the changed pod.
    EXPECT_EQ("plat task:(P22)", PlatTaskLabel(1));
    EXPECT_EQ("P22", rows[1].strPodCode);
    EXPECT_EQ(QString("S2"), rows[1].strSubTaskId);

    // With no tasks left the rows are emptied, and robot 1's label is emptied too.
    tasks.ClearTpsTasks();
    control.GetTaskInfoList(rows, 0, longPod);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ("", PlatTaskLabel(1));
}

TEST_F(TaskControlRows, LongPodCodesUseTheirOwnTablesAndRaiseTheFlag)
{
    CTaskMgr::Instance().ProcTpsTask(TpsTask("TR1", "L1", kLongPod, 4, 2));
    CTaskControl control;
    std::vector<TaskInfo> rows;
    bool longPod = false;
    control.GetTaskInfoList(rows, 0, longPod);
    // A long pod code in any row raises the flag.
    EXPECT_TRUE(longPod);
    ASSERT_EQ(1u, rows.size());
    // Status 4 and type 2 read the long-code tables: "Executing" and "Out task".
    EXPECT_EQ(QString("Executing"), rows[0].strStatusText);
    EXPECT_EQ(QString("Out task"), rows[0].strTypeText);
}

TEST_F(TaskControlRows, OneTaskByIdAndTheDefaultRowOfAnUnknownId)
{
    CTaskMgr::Instance().ProcTpsTask(TpsTask("TR1", "S1", kShortPod, 2, 3));
    CElementManage::Instance().SetTaskRobot("S1", 2);
    CTaskControl control;
    TaskInfo row;
    control.GetTaskInfo(row, "S1");
    EXPECT_EQ(QString("S1"), row.strSubTaskId);
    // Sub-task status 2 on the grid map reads "procing", and type 3 reads "back task".
    EXPECT_EQ(QString("procing"), row.strStatusText);
    EXPECT_EQ(QString("back task"), row.strTypeText);
    EXPECT_EQ(2, row.iRobotId);

    TaskInfo unknown;
    // For an unknown id the row gets defaults: an empty id, the executing state, no robot, and the
    // texts the short-code tables give for status 0 and type 0.
    control.GetTaskInfo(unknown, "nope");
    EXPECT_EQ(QString(""), unknown.strSubTaskId);
    EXPECT_EQ(Qarvel::TaskStateExecuting, unknown.iTaskState);
    EXPECT_EQ(QString("task init"), unknown.strStatusText);
    EXPECT_EQ(QString("go workbench"), unknown.strTypeText);
    EXPECT_EQ(0, unknown.iRobotId);
}

TEST_F(TaskControlRows, PlatformsWithoutTasksLeaveTheRowAsItWas)
{
    CTaskControl control;
    // Platform types 3 and 6 give no tasks: GetTaskInfo leaves a default TaskInfo as it was, and
    // the list is emptied.
    for (int type : {3, 6}) {
        CLoginManage::Instance().SetPlatformType(type);
        TaskInfo row;
        control.GetTaskInfo(row, "S1");
        // -1 is the value a default TaskInfo holds, so this shows the row was left untouched.
        EXPECT_EQ(-1, row.iRobotId) << type;
        EXPECT_TRUE(row.strStatusText.isEmpty()) << type;
        std::vector<TaskInfo> rows(2);
        bool longPod = false;
        control.GetTaskInfoList(rows, 0, longPod);
        EXPECT_TRUE(rows.empty()) << type;
    }
}

TEST_F(TaskControlRows, EcsRowsShowTheirOwnTextsFromTheLocalCodePage)
{
    ScopedCodePage gbk("GBK");
    // Platform type 2 reads ECS rows, which carry their own status and type texts.
    CLoginManage::Instance().SetPlatformType(2);
    // The body is converted into the local code page before it is handed to the task manager.
    const std::string body = Base::u82mb(
        "<rows><row><subTaskId>E1</subTaskId><mapCode>TR1</mapCode><podCode>货架7</podCode><taskStatus>2</taskStatus>"
        "<taskStatusStr>执行中</taskStatusStr><taskTypeStr>搬运</taskTypeStr></row></rows>");
    CTaskMgr::Instance().ProcEcsTask(body);
    CElementManage::Instance().SetTaskRobot("E1", 1);

    CTaskControl control;
    std::vector<TaskInfo> rows;
    bool longPod = false;
    control.GetTaskInfoList(rows, 0, longPod);
    ASSERT_EQ(1u, rows.size());
    // The texts come from taskStatusStr and taskTypeStr, converted back to UTF-8, not from the
    // status tables.
    EXPECT_EQ(QString::fromUtf8("执行中"), rows[0].strStatusText);
    EXPECT_EQ(QString::fromUtf8("搬运"), rows[0].strTypeText);
    // The store keeps the label in the local code page, like every text it holds.
    EXPECT_EQ(Base::u82mb("plat task:搬运(货架7)"), PlatTaskLabel(1));
}

TEST_F(TaskControlRows, TicksEveryHalfSecondAndClearsServerTasksOnMapChange)
{
    // The relay instance is made first, so the controller made next connects to its map signal.
    CSignalControlMrg* relay = CSignalControlMrg::CreateInstance();
    CTaskControl control;
    QSignalSpy ticks(&control, &CTaskControl::SignalTaskInfo);
    QElapsedTimer clock;
    clock.start();
    while (ticks.count() < 2 && clock.elapsed() < 20000)
        ticks.wait(1000);
    EXPECT_EQ(2, ticks.count());
    // The 900 ms bound checks that the two ticks did not come early.
    EXPECT_GE(clock.elapsed(), 900);

    CTaskMgr::Instance().ProcTpsTask(TpsTask("TR1", "S1", kShortPod, 2, 3));
    // Changing the map to TR2 is expected to drop the server tasks, so the TPS task of TR1 gives
    // no row.
    emit relay->SignalCurrentSelected("TR2");
    std::vector<TaskInfo> rows;
    bool longPod = false;
    control.GetTaskInfoList(rows, 0, longPod);
    EXPECT_TRUE(rows.empty());
    // Deleting the relay instance keeps it from reaching later tests.
    CSignalControlMrg::DeleteInstance();
}

// ---- priority-reply errors -----------------------------------------------------------------

TEST(TaskMgrControl, OnlyPriorityReplyErrorsReachTheWindow)
{
    ScopedCodePage gbk("GBK");
    CTaskMgr tasks;
    // The controller is handed its own CTaskMgr rather than the process-wide one, so no other
    // test's replies reach the spy.
    CTaskMgrControl control(tasks);
    QSignalSpy errors(&control, &CTaskMgrControl::SignalTpsTaskRspError);
    // An immediate-issue error (code 2) first: deliveries keep their order.
    tasks.ProcTpsTaskImmediatelyIssuedRsp(
        "<Message><Type>INSTANT_EXC_RSP</Type><Task><Status>0</Status><MsgInfo>no</MsgInfo></Task></Message>");
    // The dispatcher hands the priority reply on in the local code page.
    tasks.ProcTpsTaskPriorityRsp(Base::u82mb("{\"code\": 5, \"message\": \"优先级无效\"}"));
    // Deliveries go through the notify message loop, so the test waits for that loop to run idle;
    // ASSERT, so the count is never read before then.
    ASSERT_TRUE(Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(10000));
    // Only the priority reply is emitted; the immediate-issue reply sent before it does not reach
    // this signal.
    ASSERT_EQ(1, errors.count());
    // The first argument is 1, not the reply's code 5.
    EXPECT_EQ(1, errors.at(0).at(0).toInt());
    // The message arrives converted back to UTF-8.
    EXPECT_EQ(QString::fromUtf8("优先级无效"), errors.at(0).at(1).toString());
}

} // namespace
