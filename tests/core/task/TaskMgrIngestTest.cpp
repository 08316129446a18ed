// Task manager: TASK_INFO_PUB rule families, ECS rows, queries and reloads.

#include "TaskTestSupport.h"

#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using Qarvel::CTaskMgr;
using Qarvel::PlatTask;

namespace {

// Cases that use this pod code expect GetTaskMap to return true; the "long then short clears flag"
// case shows that a later short code turns it back to false.
constexpr char kLongPod[] = "PODLONG1";   // 8 characters
constexpr char kShortPod[] = "P12";

// Each test gets platform type 1, the grid map TM1 and a manager wired to the recording web calls
// in web.
class TaskMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLoginManage::Instance().SetPlatformType(1);
        // CElementManage is a singleton that outlives each test, so task-robot bindings are
        // cleared here and in TearDown to keep one test's bindings from changing another's derived
        // states.
        Qarvel::CElementManage::Instance().ClearTaskRobotMap();
        UseTaskMap("TM1", MapTypeGrid);
        mgr.SetServices(web.Services());
    }
    void TearDown() override { Qarvel::CElementManage::Instance().ClearTaskRobotMap(); }

    // Filter 0 returns every task of the current map; only each sub task id and its iTaskState are
    // kept for comparison.
    std::map<std::string, int> States()
    {
        CTaskMgr::TaskTable table;
        mgr.GetTaskMap(table, 0);
        std::map<std::string, int> states;
        for (const auto& entry : table)
            states[entry.first] = entry.second.iTaskState;
        return states;
    }
    // The ECS cancel test expects a second call to come back empty, so each call takes the changed
    // list rather than copying it.
    std::vector<std::string> Changed()
    {
        std::vector<PlatTask> changed;
        mgr.GetChangedTaskList(changed);
        std::vector<std::string> ids;
        for (const PlatTask& t : changed)
            ids.push_back(t.strSubTaskId);
        return ids;
    }

    WebCalls web;
    CTaskMgr mgr;
};

// The fields are passed to TpsDoc in this order; for robot only a nonzero value matters, because
// the id actually bound comes from the test's own counter.
struct TpsStep
{
    const char* id;
    const char* pod;
    int status;
    int type;
    const char* cancelId;
    const char* taskIndex;
    int robot;   // bound to the sub task before the step (0: none)
};

// stored is the expected table after all steps, changed is the expected changed list in order, and
// longPodCode is the expected return of GetTaskMap.
struct TpsCase
{
    const char* name;
    int mapType;
    std::vector<TpsStep> steps;
    std::map<std::string, int> stored;   // sub task id -> state
    std::vector<std::string> changed;
    bool longPodCode;
};

TEST_F(TaskMgrTest, TpsSequencesGiveStatesAndChangedLists)
{
    // In "grid cancel id removes other", for example, the third step updates B with cancel id A,
    // so A leaves the table and goes to the changed list, while B stays with state 2 as an updated
    // task.
    const std::vector<TpsCase> cases = {
        // Long pod codes.
        {"long new ordinary", MapTypeGrid, {{"A", kLongPod, 2, 0, "", "T1", 0}}, {{"A", 1}}, {}, true},
        {"long update waiting", MapTypeGrid, {{"A", kLongPod, 2, 0, "", "T1", 0}, {"A", kLongPod, 2, 0, "", "T1", 0}},
         {{"A", 2}}, {}, true},
        {"long update bound", MapTypeGrid, {{"A", kLongPod, 2, 0, "", "T1", 0}, {"A", kLongPod, 2, 0, "", "T1", 7}},
         {{"A", 1}}, {}, true},
        {"long new procing", MapTypeGrid, {{"A", kLongPod, 1, 0, "", "T1", 0}}, {{"A", 3}}, {}, true},
        {"long update procing", MapTypeGrid, {{"A", kLongPod, 2, 0, "", "T1", 0}, {"A", kLongPod, 1, 0, "", "T1", 7}},
         {{"A", 3}}, {}, true},
        {"long new finish dropped", MapTypeGrid, {{"A", kLongPod, 17, 0, "", "T1", 0}}, {}, {}, true},
        {"long finish removes", MapTypeGrid, {{"A", kLongPod, 2, 0, "", "T1", 0}, {"A", kLongPod, 17, 0, "", "T1", 0}},
         {}, {"A"}, true},
        {"long cancel finish kept", MapTypeGrid, {{"A", kLongPod, 2, 0, "", "T1", 0}, {"A", kLongPod, 21, 0, "", "T1", 0}},
         {{"A", 4}}, {}, true},
        {"long new force cancel", MapTypeGrid, {{"A", kLongPod, 25, 0, "", "T1", 0}}, {{"A", 4}}, {}, true},
        {"long cancel of removed task index", MapTypePoint,
         {{"A", kLongPod, 2, 0, "", "T9", 0}, {"A", kLongPod, 17, 0, "", "T9", 0}, {"B", kLongPod, 21, 0, "", "T9", 0}},
         {}, {"A"}, true},
        // Short pod codes on a grid map.
        {"grid new", MapTypeGrid, {{"A", kShortPod, 2, 0, "", "T1", 0}}, {{"A", 1}}, {}, false},
        {"grid new cancel finish", MapTypeGrid, {{"A", kShortPod, 8, 0, "", "T1", 0}}, {{"A", 4}}, {}, false},
        {"grid new wait issue", MapTypeGrid, {{"A", kShortPod, 1, 0, "", "T1", 0}}, {{"A", 3}}, {}, false},
        {"grid new finish dropped", MapTypeGrid,
         {{"A", kShortPod, 3, 0, "", "T1", 0}, {"B", kShortPod, 24, 0, "", "T1", 0}, {"C", kShortPod, 19, 0, "", "T1", 0}},
         {}, {}, false},
        {"grid update waiting", MapTypeGrid, {{"A", kShortPod, 2, 0, "", "T1", 0}, {"A", kShortPod, 2, 0, "", "T1", 0}},
         {{"A", 2}}, {}, false},
        {"grid update type 1", MapTypeGrid, {{"A", kShortPod, 2, 0, "", "T1", 0}, {"A", kShortPod, 2, 1, "", "T1", 0}},
         {{"A", 1}}, {}, false},
        {"grid update bound", MapTypeGrid, {{"A", kShortPod, 2, 0, "", "T1", 0}, {"A", kShortPod, 2, 0, "", "T1", 8}},
         {{"A", 1}}, {}, false},
        {"grid finish removes", MapTypeGrid, {{"A", kShortPod, 2, 0, "", "T1", 0}, {"A", kShortPod, 19, 0, "", "T1", 0}},
         {}, {"A"}, false},
        {"grid cancel id removes other", MapTypeGrid,
         {{"A", kShortPod, 2, 0, "", "T1", 0}, {"B", kShortPod, 2, 0, "", "T2", 0}, {"B", kShortPod, 2, 0, "A", "T2", 0}},
         {{"B", 2}}, {"A"}, false},
        {"long then short clears flag", MapTypeGrid,
         {{"A", kLongPod, 2, 0, "", "T1", 0}, {"B", kShortPod, 2, 0, "", "T2", 0}}, {{"A", 1}, {"B", 1}}, {}, false},
        // Short pod codes on a point map.
        {"point new cancel finish", MapTypePoint, {{"A", kShortPod, 9, 0, "", "T1", 0}}, {{"A", 4}}, {}, false},
        {"point new finish dropped", MapTypePoint,
         {{"A", kShortPod, 3, 0, "", "T1", 0}, {"B", kShortPod, 5, 0, "", "T1", 0}}, {}, {}, false},
        {"point update waiting", MapTypePoint, {{"A", kShortPod, 2, 0, "", "T1", 0}, {"A", kShortPod, 2, 1, "", "T1", 0}},
         {{"A", 2}}, {}, false},
        {"point finish removes", MapTypePoint, {{"A", kShortPod, 2, 0, "", "T1", 0}, {"A", kShortPod, 5, 0, "", "T1", 0}},
         {}, {"A"}, false},
        // Other map kinds take no short pod codes.
        {"other kind ignored", 3, {{"A", kLongPod, 2, 0, "", "T1", 0}, {"B", kShortPod, 2, 0, "", "T2", 0}},
         {{"A", 1}}, {}, true},
    };
    // Pre-incremented before each use, so the first bound robot is 101 and no two steps share a
    // robot id across cases.
    int robot = 100;
    for (const TpsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager per case keeps one case's table, changed list and long-pod flag out of
        // the next.
        CTaskMgr local;
        // The map type is switched per case because short pod codes are handled differently on
        // grid, point and other maps.
        UseTaskMap("TM1", c.mapType);
        Qarvel::CElementManage::Instance().ClearTaskRobotMap();
        for (const TpsStep& s : c.steps) {
            if (s.robot)
                Qarvel::CElementManage::Instance().SetTaskRobot(s.id, ++robot);
            local.ProcTpsTask(TpsDoc("TM1", s.id, s.pod, s.status, s.type, s.cancelId, s.taskIndex));
        }
        CTaskMgr::TaskTable table;
        // GetTaskMap's return value is the long-pod-code flag that the last check compares.
        const bool flag = local.GetTaskMap(table, 0);
        std::map<std::string, int> states;
        for (const auto& entry : table)
            states[entry.first] = entry.second.iTaskState;
        EXPECT_EQ(states, c.stored);
        std::vector<PlatTask> changed;
        local.GetChangedTaskList(changed);
        std::vector<std::string> ids;
        for (const PlatTask& t : changed)
            ids.push_back(t.strSubTaskId);
        EXPECT_EQ(ids, c.changed);
        EXPECT_EQ(flag, c.longPodCode);
    }
}

// The values not passed here (WB1, 12, 7, start 1,2 and directions 90 and 180) must be what TpsDoc
// writes itself; the trailing 9, 8 become the stop cell.
TEST_F(TaskMgrTest, TpsRecordKeepsEveryField)
{
    mgr.ProcTpsTask(TpsDoc("TM1", "S1", kShortPod, 2, 4, "", "T7", 9, 8));
    PlatTask t;
    mgr.GetTaskBySubTaskId(t, "S1");
    EXPECT_EQ(t.strMapCode, "TM1");
    EXPECT_EQ(t.strTaskIndex, "T7");
    EXPECT_EQ(t.strStationIndex, "WB1");
    EXPECT_EQ(t.strPodCode, kShortPod);
    EXPECT_EQ(t.strPodWeight, "12");
    EXPECT_EQ(t.iTaskStatus, 7);
    EXPECT_EQ(t.iSubTaskType, 4);
    EXPECT_EQ(t.iSubTaskStatus, 2);
    EXPECT_EQ(std::vector<int>({t.iStartX, t.iStartY, t.iStartDir, t.iStopX, t.iStopY, t.iStopDir}),
              std::vector<int>({1, 2, 90, 9, 8, 180}));
}

// The first document sets the long-pod flag, so the checks after it show that dropped documents
// leave both the table and the flag alone.
TEST_F(TaskMgrTest, TpsDocumentsOfAnotherMapOrIncompleteAreDropped)
{
    mgr.ProcTpsTask(TpsDoc("TM1", "A", kLongPod, 2));
    CTaskMgr::TaskTable table;
    ASSERT_TRUE(mgr.GetTaskMap(table, 0));
    // Another map: nothing changes, not even the long-pod-code flag.
    mgr.ProcTpsTask(TpsDoc("OTHER", "B", kShortPod, 2));
    table.clear();
    EXPECT_TRUE(mgr.GetTaskMap(table, 0));
    EXPECT_EQ(table.size(), 1u);
    // Without Pos, SubTask, Task or Message.
    const std::string full = TpsDoc("TM1", "C", kShortPod, 2);
    // Each pass removes one element from the opening tag through its closing tag; "<Pos>" gives
    // the close tag "</Pos>", and the erase spans from the open tag to the end of that close tag.
    for (const char* cut : {"<Pos>", "<SubTask>", "<Task>"}) {
        std::string doc = full;
        const std::string open = cut;
        const std::string close = "</" + open.substr(1);
        const auto from = doc.find(open);
        const auto to = doc.find(close) + close.size();
        doc.erase(from, to - from);
        mgr.ProcTpsTask(doc);
    }
    // Without a Message root, and with text that is not XML, the manager must drop the input
    // without storing anything.
    mgr.ProcTpsTask("<Other><Task/></Other>");
    mgr.ProcTpsTask("not a document");
    table.clear();
    mgr.GetTaskMap(table, 0);
    EXPECT_EQ(table.size(), 1u);
}

TEST_F(TaskMgrTest, QueriesByStateAndPositionAndCounts)
{
    // The trailing pair in each call is the stop cell, while the start cell comes from TpsDoc.
    mgr.ProcTpsTask(TpsDoc("TM1", "A", kShortPod, 2, 0, "", "T1", 3, 3));   // 1 executing (new)
    mgr.ProcTpsTask(TpsDoc("TM1", "B", kShortPod, 1, 0, "", "T2", 2, 2));   // 3 other
    mgr.ProcTpsTask(TpsDoc("TM1", "C", kShortPod, 8, 0, "", "T3", 1, 2));   // 4 finished (start 1,2)
    mgr.ProcTpsTask(TpsDoc("TM1", "D", kShortPod, 2));
    // Sending D a second time turns it from a new task into an update, which gives it state 2.
    mgr.ProcTpsTask(TpsDoc("TM1", "D", kShortPod, 2));                      // 2 waiting
    CTaskMgr::TaskTable table;
    // Filter 2 keeps only tasks in state 2, which leaves D alone.
    mgr.GetTaskMap(table, 2);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->first, "D");
    table.clear();
    mgr.GetTaskMapByPos(table, 1, 2);   // every start cell is (1, 2)
    EXPECT_EQ(table.size(), 4u);
    table.clear();
    // No start cell is (2, 2), so the single hit must come from a stop cell; the lookup matches
    // either end of a task.
    mgr.GetTaskMapByPos(table, 2, 2);
    EXPECT_EQ(table.size(), 1u);
    int counts[4] = {0, 0, 0, 0};
    mgr.GetTaskCount(&counts[0], &counts[1], &counts[2], &counts[3]);
    // GetTaskCount adds to the values passed in: with one task per category and two calls, each
    // count reaches 2.
    mgr.GetTaskCount(&counts[0], &counts[1], &counts[2], &counts[3]);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), std::vector<int>({2, 2, 2, 2}));
    // ClearTpsTasks empties the table without a reload.
    mgr.ClearTpsTasks();
    table.clear();
    mgr.GetTaskMap(table, 0);
    EXPECT_TRUE(table.empty());
}

class EcsTaskMgrTest : public TaskMgrTest
{
protected:
    // The base SetUp runs first because it sets platform type 1 and map TM1, which are then
    // overridden with the ECS platform and EM1.
    void SetUp() override
    {
        TaskMgrTest::SetUp();
        CLoginManage::Instance().SetPlatformType(2);
        UseTaskMap("EM1", MapTypeGrid);
    }
};

TEST_F(EcsTaskMgrTest, TwoRowsMergeIntoOneRecordEitherNesting)
{
    // The second row has no subTaskId and is merged into E1, so its pod code P2 replaces P1 and it
    // supplies the stop cell and the station.
    const std::string rows =
        "<row><subTaskId>E1</subTaskId><mapCode>EM1</mapCode><podCode>P1</podCode><taskStatus>2</taskStatus>"
        "<startX>5</startX><taskTypeStr>Carry</taskTypeStr><subTaskTypeStr>Move</subTaskTypeStr></row>"
        "<row><podCode>P2</podCode><endX>7</endX><endY>8</endY><wbCode>WB</wbCode></row>";
    // The same rows are tried both wrapped in rows and bare; the first six characters tell the two
    // apart in the trace.
    for (const std::string& body : {"<rows>" + rows + "</rows>", rows}) {
        SCOPED_TRACE(body.substr(0, 6));
        CTaskMgr local;
        local.ProcEcsTask(body);
        PlatTask t;
        local.GetTaskBySubTaskId(t, "E1");
        EXPECT_EQ(t.strSubTaskId, "E1");
        EXPECT_EQ(t.strMapCode, "EM1");
        EXPECT_EQ(t.strPodCode, "P2");
        EXPECT_EQ(t.iStartX, 5);
        EXPECT_EQ(t.iStopX, 7);
        EXPECT_EQ(t.iStopY, 8);
        EXPECT_EQ(t.iSubTaskStatus, 2);
        EXPECT_EQ(t.iTaskStatus, 2);
        EXPECT_EQ(t.strStationIndex, "WB");
        EXPECT_EQ(t.strTypeText, "Carry");   // taskTypeStr is looked up after subTaskTypeStr
        EXPECT_EQ(t.iTaskState, 2);
    }
}

TEST_F(EcsTaskMgrTest, CancelTypeAndFinishedStatusesRemove)
{
    // Builds a one-row body for the given sub task id on map EM1.
    auto body = [](const std::string& id, const std::string& extra) {
        return "<rows><row><subTaskId>" + id + "</subTaskId><mapCode>EM1</mapCode>" + extra + "</row></rows>";
    };
    mgr.ProcEcsTask(body("E1", "<taskStatus>2</taskStatus>"));
    mgr.ProcEcsTask(body("E2", "<taskStatus>2</taskStatus>"));
    // E1 is removed by its cancel type, and E2 by status 10; both end up in the changed list in
    // that order.
    mgr.ProcEcsTask(body("E1", "<taskStatus>2</taskStatus><cancelType>1</cancelType>"));
    mgr.ProcEcsTask(body("E2", "<taskStatus>10</taskStatus>"));
    mgr.ProcEcsTask(body("E3", "<cancelType/>"));                    // unknown and cancelled: not stored
    mgr.ProcEcsTask(body("E4", "<taskStatus>9</taskStatus>"));        // unknown and finished: not stored
    // A row without a sub task id is ignored.
    mgr.ProcEcsTask("<rows><row><mapCode>EM1</mapCode></row></rows>");  // no sub task id
    EXPECT_TRUE(States().empty());
    EXPECT_EQ(Changed(), std::vector<std::string>({"E1", "E2"}));
    // The changed list was taken by the previous call, so it is empty now.
    EXPECT_TRUE(Changed().empty());
}

TEST_F(EcsTaskMgrTest, MalformedBodyChangesNothing)
{
    mgr.ProcEcsTask("<rows><row><subTaskId>E1</subTaskId><mapCode>EM1</mapCode><taskStatus>2</taskStatus></row></rows>");
    // Cut short: the first row alone would be a valid update, but the body is dropped whole.
    mgr.ProcEcsTask("<rows><row><subTaskId>E1</subTaskId><mapCode>EM1</mapCode><taskStatus>9</taskStatus></row><row>");
    // An empty body is also dropped.
    mgr.ProcEcsTask("");
    EXPECT_EQ(States().size(), 1u);
    EXPECT_TRUE(Changed().empty());
}

// States are stored as 1 and only derived when read: E1 (status 5) derives to 4, E2 (status 2, no
// robot) to 2, and E3 (status 2, bound to robot 301) to 1.
TEST_F(EcsTaskMgrTest, DerivedStatesFilterAndCount)
{
    auto body = [](const std::string& id, int status) {
        return "<rows><row><subTaskId>" + id + "</subTaskId><mapCode>EM1</mapCode><taskStatus>" +
               std::to_string(status) + "</taskStatus></row></rows>";
    };
    mgr.ProcEcsTask(body("E1", 5));
    mgr.ProcEcsTask(body("E2", 2));
    mgr.ProcEcsTask(body("E3", 2));
    Qarvel::CElementManage::Instance().SetTaskRobot("E3", 301);
    // Filter 0: states as stored (1 until derived).
    EXPECT_EQ(States(), (std::map<std::string, int>{{"E1", 1}, {"E2", 1}, {"E3", 1}}));
    CTaskMgr::TaskTable table;
    mgr.GetTaskMap(table, 4);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("E1").iTaskState, 4);
    table.clear();
    mgr.GetTaskMap(table, 2);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.count("E2"), 1u);
    // other starts at 5 and still reads 5 afterwards, which shows that GetTaskCount adds to the
    // caller's values and counted no task as other.
    int executing = 0, waiting = 0, other = 5, finished = 0;
    mgr.GetTaskCount(&executing, &waiting, &other, &finished);
    EXPECT_EQ(std::vector<int>({executing, waiting, other, finished}), std::vector<int>({1, 1, 5, 1}));
    // Reading one record writes its derived state into the table.
    PlatTask t;
    mgr.GetTaskBySubTaskId(t, "E3");
    EXPECT_EQ(t.iTaskState, 1);
    EXPECT_EQ(States().at("E3"), 1);
    mgr.GetTaskBySubTaskId(t, "E2");
    EXPECT_EQ(States().at("E2"), 2);
    // Another map's tasks are not the current map's.
    UseTaskMap("EM2");
    EXPECT_TRUE(States().empty());
}

// Init loads the sub tasks for the current map from the web service; W9 is bound beforehand to
// show that a reload clears the bindings.
TEST_F(EcsTaskMgrTest, FailedReloadKeepsThePreviousTable)
{
    web.subTasks["EM1"]["W1"] = WebSubTask("EM1", "W1", 2);
    web.subTasks["EM1"]["W2"] = WebSubTask("EM1", "W2", 2);
    Qarvel::CElementManage::Instance().SetTaskRobot("W9", 401);
    ASSERT_TRUE(mgr.Init());
    EXPECT_EQ(States().size(), 2u);
    int robot = -1;
    Qarvel::CElementManage::Instance().GetTaskRobotId("W9", robot);
    EXPECT_EQ(robot, 0);   // the bindings start over with each reload

    web.subTasks.clear();
    // With the web call failing, Init still returns true and the previous two records stay.
    web.subTasksResult = -1000;
    ASSERT_TRUE(mgr.Init());
    EXPECT_EQ(States().size(), 2u);

    web.subTasksResult = 0;
    web.subTasks["EM1"]["W3"] = WebSubTask("EM1", "W3", 2);
    // A successful reload replaces the whole table, so W1 and W2 are gone and W3 starts in state
    // 1.
    ASSERT_TRUE(mgr.Init());
    EXPECT_EQ(States(), (std::map<std::string, int>{{"W3", 1}}));
}

// Servers are looked up by strTpsMapCode, not by the key they are stored under in web.servers.
TEST_F(TaskMgrTest, ServerTableLookupAndFailedReload)
{
    _TPS_INFO_DEF server;
    server.strTpsMapCode = "TPSA";
    server.strIP = "127.0.0.1";
    server.iTcpPort = 11;
    server.iCtrlPort = 12;
    server.iPubPort = 13;
    web.servers["k1"] = server;
    ASSERT_TRUE(mgr.Init());
    std::string address = "untouched";
    int ctrl = 80, pub = 80, tcp = 80;
    // An unknown code returns -1 and leaves every output unchanged.
    EXPECT_EQ(mgr.GetTpsAddr("NONE", address, ctrl, pub, tcp), -1);
    EXPECT_EQ(address, "untouched");
    EXPECT_EQ(mgr.GetTpsAddr("TPSA", address, ctrl, pub, tcp), 0);
    // The outputs come back in the order ctrl, pub, tcp, so ports 12, 13 and 11 appear in that
    // order.
    EXPECT_EQ(std::vector<int>({ctrl, pub, tcp}), std::vector<int>({12, 13, 11}));
    web.servers.clear();
    web.tpsResult = -1000;
    mgr.Init();
    // A failed reload keeps the server table loaded before.
    EXPECT_EQ(mgr.GetTpsAddr("TPSA", address, ctrl, pub, tcp), 0);
}

// The task stored under platform type 1 stays in the manager, but types 3 and 6 make every read
// return nothing while Init still succeeds.
TEST_F(TaskMgrTest, PlatformTypesWithoutTasksYieldNothing)
{
    mgr.ProcTpsTask(TpsDoc("TM1", "A", kShortPod, 2));
    for (int type : {3, 6}) {
        CLoginManage::Instance().SetPlatformType(type);
        EXPECT_TRUE(States().empty());
        int counts[4] = {0, 0, 0, 0};
        mgr.GetTaskCount(&counts[0], &counts[1], &counts[2], &counts[3]);
        EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 0);
        EXPECT_TRUE(mgr.Init());
    }
}

} // namespace
