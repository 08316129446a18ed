// Task manager: requests to the task platform (framed TCP or web service) and replies.

#include "TaskTestSupport.h"

#include "mq/MsgDispatcher.h"

#include "base/MessageLoop.h"
#include "base/NetUtil.h"
#include "base/Singleton.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <future>

using Qarvel::CTaskMgr;
using Qarvel::PlatTask;

namespace {

// Every XML request starts with this declaration; the JSON priority request has none.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// A frame is the four bytes QVRM, then the payload length as a 32-bit big-endian integer, then the
// payload; a 10-byte payload gives the length bytes 00 00 00 0A.
std::string Frame(const std::string& payload)
{
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(payload.size()));
    return "QVRM" + std::string(reinterpret_cast<const char*>(&length), 4) + payload;
}

class Notifications : public Qarvel::CTaskMgrObserver
{
public:
    // Records each notification under the mutex, because Received may read the list from the test
    // thread at the same time.
    void OnTaskMgrNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(param);
    }
    std::vector<Param> Received()
    {
        // Waits, with a limit of 5000, for the notify message loop to go idle, so that
        // notifications it was still delivering are in the list before it is copied.
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(5000);
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
    std::mutex mutex;
    std::vector<Param> received;
};

class TaskRequestTest : public ::testing::Test
{
protected:
    // The server entry maps the code TPSR to the listener's port; Init has to run after
    // SetServices so that it loads this table.
    void SetUp() override
    {
        CLoginManage::Instance().SetPlatformType(1);
        UseTaskMap("RM1", MapTypeGrid, "TPSR");
        _TPS_INFO_DEF server;
        server.strTpsMapCode = "TPSR";
        server.strIP = "127.0.0.1";
        server.iTcpPort = listener.Port();
        web.servers["r1"] = server;
        mgr.SetServices(web.Services());
        ASSERT_TRUE(mgr.Init());
        mgr.AddObserver(&notifications);
    }
    // notifications is declared after mgr and so is destroyed first; the observer is removed here
    // so mgr never holds a pointer to a destroyed object.
    void TearDown() override { mgr.RemoveObserver(&notifications); }

    TpsListener listener;
    WebCalls web;
    CTaskMgr mgr;
    Notifications notifications;
};

TEST_F(TaskRequestTest, DocumentsReachThePlatformServerByteForByte)
{
    std::string error = "kept";
    // A successful cancel returns 0 and leaves the error text as it was.
    EXPECT_EQ(mgr.CancelPlatTask("ST<1>", "POD1", error), 0);
    EXPECT_EQ(error, "kept");
    EXPECT_TRUE(mgr.EndPlatTask("ST2"));
    EXPECT_TRUE(mgr.ImmediatelyIssued("ST3"));
    _CLIENT_POINT start, stop;
    start.x = 5;
    start.y = 6;
    start.th = 90;
    stop.x = 7;
    stop.y = 8;
    stop.th = 180;
    // The expected request carries dir 0 for both positions, so the th values 90 and 180 given
    // here do not appear in it.
    EXPECT_EQ(mgr.ReExcludeTask("ST4", "POD4", start, stop, error), 0);
    EXPECT_TRUE(mgr.SetTpsTaskPriority("T5", 3));

    const std::vector<std::string> expected = {
        kDecl + "<Message>\n<Type>TASK_CANCLE_REQ</Type>\n<Task>\n<Id>ST&lt;1&gt;</Id>\n</Task>\n</Message>\n",
        kDecl + "<Message>\n<Type>TASK_CANCEL_CROSS_MAP_REQ</Type>\n<Task>\n<Id>ST2</Id>\n</Task>\n</Message>\n",
        kDecl + "<Message>\n<Type>INSTANT_EXC_REQ</Type>\n<Task>\n<Id>ST3</Id>\n</Task>\n</Message>\n",
        kDecl + "<Message>\n<Type>TASK_RE_EXCUTE_REQ</Type>\n<Task>\n<Id>ST4</Id>\n<ReMove>1</ReMove>\n<Pos>\n"
                "<StartPos x=\"5\" y=\"6\" dir=\"0\"/>\n<StopPos x=\"7\" y=\"8\" dir=\"0\"/>\n</Pos>\n</Task>\n"
                "</Message>\n",
        "{\n   \"Uuid\" : \"T5\",\n   \"function\" : \"SET_TASK_PRIORITY_REQ\",\n   \"priority\" : 3\n}\n",
    };
    // The listener is asked for exactly as many payloads as requests were sent, and they must
    // arrive in the order the calls were made.
    const std::vector<std::string> payloads = listener.Payloads(expected.size());
    EXPECT_EQ(payloads, expected);
    const std::vector<std::string> raw = listener.Raw();
    ASSERT_EQ(raw.size(), expected.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(raw[i], Frame(expected[i]));

    // Successful cancel and re-execute are in the operator log.
    std::lock_guard<std::mutex> lock(web.mutex);
    ASSERT_EQ(web.operLogs.size(), 2u);
    EXPECT_EQ(web.operLogs[0].strOperCode, "901");
    EXPECT_EQ(web.operLogs[0].strObject, "POD1");
    EXPECT_EQ(web.operLogs[0].strHostIp, Base::g_GetLocalHostIP());
    EXPECT_EQ(web.operLogs[0].strUserName, CLoginManage::Instance().GetUserName());
    EXPECT_EQ(web.operLogs[1].strOperCode, "902");
    EXPECT_EQ(web.operLogs[1].strObject, "POD4");
    EXPECT_TRUE(web.operLogs[1].strText5.empty() && web.operLogs[1].strText6.empty());
}

// The listener never answers, yet the task is already gone from the table and listed as changed
// when ReExcludeTask returns.
TEST_F(TaskRequestTest, ReExecuteRemovesTheTaskBeforeAnyReply)
{
    mgr.ProcTpsTask(TpsDoc("RM1", "ST4", "P1", 2));
    std::string error;
    EXPECT_EQ(mgr.ReExcludeTask("ST4", "P1", _CLIENT_POINT(), _CLIENT_POINT(), error), 0);
    CTaskMgr::TaskTable table;
    mgr.GetTaskMap(table, 0);
    EXPECT_TRUE(table.empty());
    std::vector<PlatTask> changed;
    mgr.GetChangedTaskList(changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].strSubTaskId, "ST4");
}

TEST_F(TaskRequestTest, NoServerOrClosedPortReportsFailure)
{
    // No server is registered under NOTPS, so every request fails without touching the network.
    UseTaskMap("RM2", MapTypeGrid, "NOTPS");
    std::string error;
    EXPECT_EQ(mgr.CancelPlatTask("ST1", "P", error), -1);
    EXPECT_FALSE(mgr.EndPlatTask("ST1"));
    EXPECT_FALSE(mgr.SetTpsTaskPriority("T1", 1));
    // A server that does not listen.
    int closedPort = 0;
    {
        // The listener is destroyed at the end of this block, which leaves its port with nothing
        // listening.
        TpsListener gone;
        closedPort = gone.Port();
    }
    web.servers["r1"].iTcpPort = closedPort;
    UseTaskMap("RM1", MapTypeGrid, "TPSR");
    // Init reloads the server table so that TPSR points at the closed port.
    ASSERT_TRUE(mgr.Init());
    EXPECT_NE(mgr.CancelPlatTask("ST1", "P", error), 0);
    EXPECT_FALSE(mgr.ImmediatelyIssued("ST1"));
    std::lock_guard<std::mutex> lock(web.mutex);
    // Failed requests add no operator log entry.
    EXPECT_TRUE(web.operLogs.empty());
}

TEST_F(TaskRequestTest, PlatformTypeGates)
{
    std::string error;
    CLoginManage::Instance().SetPlatformType(3);
    // Platform type 3 rejects cancel and re-execute with -1.
    EXPECT_EQ(mgr.CancelPlatTask("ST1", "P", error), -1);
    EXPECT_EQ(mgr.ReExcludeTask("ST1", "P", _CLIENT_POINT(), _CLIENT_POINT(), error), -1);

    CLoginManage::Instance().SetPlatformType(2);
    // On platform type 2 the requests that only go over TCP return false.
    EXPECT_FALSE(mgr.EndPlatTask("ST1"));
    EXPECT_FALSE(mgr.ImmediatelyIssued("ST1"));
    EXPECT_FALSE(mgr.SetTpsTaskPriority("", 1));
    // The web service answers cancel on ECS platforms, with its error text.
    web.cancelResult = 7;
    web.cancelError = "refused";
    // The web service's result 7 and its error text are handed straight back, nothing goes over
    // TCP, and no log entry is added because the result is not 0.
    EXPECT_EQ(mgr.CancelPlatTask("E1", "P", error), 7);
    EXPECT_EQ(error, "refused");
    EXPECT_TRUE(listener.Raw().empty());
    std::lock_guard<std::mutex> lock(web.mutex);
    EXPECT_EQ(web.cancelled, std::vector<std::string>({"E1"}));
    EXPECT_TRUE(web.operLogs.empty());
}

TEST_F(TaskRequestTest, EcsReExecuteSendsStartAndRemoves)
{
    // Platform type 5 also sends re-execute to the web service; Init loads E1 from the web sub
    // tasks first.
    CLoginManage::Instance().SetPlatformType(5);
    web.subTasks["RM1"]["E1"] = WebSubTask("RM1", "E1", 2);
    ASSERT_TRUE(mgr.Init());
    _CLIENT_POINT start, stop;
    start.x = 15;
    start.y = -6;
    stop.x = 99;
    std::string error;
    EXPECT_EQ(mgr.ReExcludeTask("E1", "PE", start, stop, error), 0);
    CTaskMgr::TaskTable table;
    mgr.GetTaskMap(table, 0);
    EXPECT_TRUE(table.empty());
    std::lock_guard<std::mutex> lock(web.mutex);
    ASSERT_EQ(web.reExecuted.size(), 1u);
    EXPECT_EQ(web.reExecuted[0].strSubTaskId, "E1");
    // Coordinates are passed as decimal strings, and a negative y keeps its sign.
    EXPECT_EQ(web.reExecuted[0].strStartX, "15");
    EXPECT_EQ(web.reExecuted[0].strStartY, "-6");
    EXPECT_EQ(web.reExecuted[0].strText4, "");
    ASSERT_EQ(web.operLogs.size(), 1u);
    EXPECT_EQ(web.operLogs[0].strOperCode, "902");
}

TEST_F(TaskRequestTest, RepliesWithErrorsNotifyObservers)
{
    Qarvel::CMsgDispatcher dispatcher;
    mgr.RegisterMsgHandlers(dispatcher);
    // Sends the text through the dispatcher as one whole message with no sender.
    auto dispatch = [&](const std::string& text) {
        dispatcher.Dispatch(text.c_str(), static_cast<int>(text.size()), nullptr);
    };
    dispatch("{\"function\":\"SET_TASK_PRIORITY_RSP\",\"code\":0,\"message\":\"fine\"}");
    dispatch("{\"function\":\"SET_TASK_PRIORITY_RSP\",\"code\":4,\"message\":\"\"}");
    dispatch("{\"function\":\"SET_TASK_PRIORITY_RSP\" broken");
    dispatch("{\"function\":\"SET_TASK_PRIORITY_RSP\",\"code\":\"x\",\"message\":\"typed\"}");
    dispatch("{\"function\":\"SET_TASK_PRIORITY_RSP\",\"code\":3,\"message\":\"task is locked\"}");
    dispatch("<Message><Type>INSTANT_EXC_RSP</Type><Task><Status>1</Status><MsgInfo>ok</MsgInfo></Task></Message>");
    dispatch("<Message><Type>INSTANT_EXC_RSP</Type><Task><Status>0</Status><MsgInfo>no robot</MsgInfo></Task>"
             "</Message>");
    dispatch("<Message><Type>TASK_CANCLE_RSP</Type></Message>");
    dispatch("<Message><Type>TASK_RE_EXCUTE</Type></Message>");
    const auto received = notifications.Received();
    // Only two replies notify: the priority reply with code 3 and a message, and the
    // instant-execute reply with status 0; the code 0, empty-message, broken JSON and non-numeric
    // code replies, the other two message types and the instant-execute reply with status 1 notify
    // nobody.
    ASSERT_EQ(received.size(), 2u);
    // iCode 1 marks the priority reply and 2 the instant-execute one, and they arrive in dispatch
    // order.
    EXPECT_EQ(received[0].iCode, 1);
    EXPECT_EQ(received[0].strText, "task is locked");
    EXPECT_EQ(received[1].iCode, 2);
    EXPECT_EQ(received[1].strText, "no robot");
}

TEST_F(TaskRequestTest, TpsDocumentsComeThroughTheDispatcher)
{
    Qarvel::CMsgDispatcher dispatcher;
    mgr.RegisterMsgHandlers(dispatcher);
    const std::string doc = TpsDoc("RM1", "D1", "P1", 2);
    dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), nullptr);
    PlatTask t;
    // The record is read right after Dispatch without waiting, so the dispatcher must have handled
    // the TPS document by the time it returns.
    mgr.GetTaskBySubTaskId(t, "D1");
    EXPECT_EQ(t.strSubTaskId, "D1");
}

// A web call that takes long must not keep task messages and readers waiting.
TEST(TaskLockThreads, NetworkCallsRunWithoutTheTaskLock)
{
    CLoginManage::Instance().SetPlatformType(2);
    UseTaskMap("LK1");
    WebCalls web;
    CTaskMgr mgr;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    Qarvel::CTaskMgr::Services services = web.Services();
    // Signals that the web call has started, then blocks for up to 20 seconds until the test
    // releases it.
    auto slow = [&](auto&&...) {
        entered.set_value();
        released.wait_for(std::chrono::seconds(20));
        return 0;
    };
    services.reExcuteTask = [slow](_RE_EXCUTE_TASK_DEF, std::string&) { return slow(); };
    mgr.SetServices(services);
    mgr.ProcEcsTask("<rows><row><subTaskId>L1</subTaskId><mapCode>LK1</mapCode><taskStatus>2</taskStatus></row></rows>");

    std::thread request([&] {
        std::string error;
        EXPECT_EQ(mgr.ReExcludeTask("L1", "P", _CLIENT_POINT(), _CLIENT_POINT(), error), 0);
    });
    // From here on the re-execute request is inside the web call.
    entered.get_future().wait();
    auto reader = std::async(std::launch::async, [&] {
        mgr.ProcEcsTask(
            "<rows><row><subTaskId>L2</subTaskId><mapCode>LK1</mapCode><taskStatus>2</taskStatus></row></rows>");
        int executing = 0, waiting = 0, other = 0, finished = 0;
        mgr.GetTaskCount(&executing, &waiting, &other, &finished);
        // L1 and L2 both count as waiting, so 2 shows that L1 is still in the table while its web
        // call runs.
        return waiting;
    });
    const bool done = reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Released and joined before the assertion, because a failed ASSERT would return with the
    // request thread still joinable, and that would terminate the program.
    release.set_value();
    request.join();
    ASSERT_TRUE(done) << "a reader waited on the task lock during a web call";
    EXPECT_EQ(reader.get(), 2);
    CTaskMgr::TaskTable table;
    mgr.GetTaskMap(table, 0);
    EXPECT_EQ(table.size(), 1u);   // L1 left after its re-execute succeeded
}

} // namespace
