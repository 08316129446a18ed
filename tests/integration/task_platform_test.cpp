// The task manager against the simulator: TASK_INFO_PUB from its task platform server,
// requests over framed TCP answered on the unit connection, and ECS task rows through a
// real AMQP broker into the consumer the login starts.
#include "SimFixture.h"

#include "SimBrokerPublisher.h"
#include "SimBrokerSupport.h"
#include "SimTaskPlatformServer.h"

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/RabbitMqMgr.h"
#include "mq/ZmqMgr.h"
#include "task/TaskMgr.h"

#include "base/CodePage.h"
#include "base/MessageLoop.h"
#include "base/Singleton.h"
#include "base/UuidUtil.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class Notifications : public Qarvel::CTaskMgrObserver
{
public:
    void OnTaskMgrNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(param);
    }
    std::vector<Param> Received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
    std::mutex mutex;
    std::vector<Param> received;
};

class TaskPlatform : public SimFixture
{
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        m_oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
        ASSERT_EQ(0, Login());
        std::vector<WsMapInfo> maps;
        std::map<std::string, std::vector<WsMapPoint>> topo, cross, points, workbench;
        ASSERT_EQ(0, WS_GetAllMap(maps, topo, cross, points, workbench));
        CMapInfoMgr::Instance().AddMaps(maps);
        CMapInfoMgr::Instance().SetCurMapCode("A1");
    }
    void TearDown() override
    {
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMapCode);
        SimFixture::TearDown();
    }

    std::string m_oldMapCode;
};

TEST_F(TaskPlatform, PublishedTasksAndRequestsOfTheTaskPlatformServer)
{
    CLoginManage::Instance().SetPlatformType(1);
    Qarvel::CTaskMgr tasks;
    ASSERT_TRUE(tasks.Init());
    std::string address;
    int ctrl = 0, pub = 0, tcp = 0;
    ASSERT_EQ(0, tasks.GetTpsAddr("A1", address, ctrl, pub, tcp));
    EXPECT_EQ(tcp, sim->Ports().iTps);
    Notifications notifications;
    tasks.AddObserver(&notifications);

    // The map bar's connection to the task platform server.
    Qarvel::CZmqMgr connection;
    tasks.RegisterMsgHandlers(connection.Dispatcher());
    connection.StartMq(address, pub, ctrl, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        Qarvel::PlatTask t;
        tasks.GetTaskBySubTaskId(t, "ST1");
        return t.strSubTaskId == "ST1";
    }, 15000));
    Qarvel::PlatTask t;
    tasks.GetTaskBySubTaskId(t, "ST1");
    EXPECT_EQ(t.strPodCode, "P1");
    EXPECT_EQ(t.iStopX, 3);

    // Cancel: sent over framed TCP, answered on the unit connection; the server then
    // publishes the sub task as finished and it leaves the table.
    std::string error;
    ASSERT_EQ(0, tasks.CancelPlatTask("ST1", "P1", error));
    EXPECT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strServer == "tps" && r.strName == "TASK_CANCLE_REQ";
    }, 5000));
    ASSERT_TRUE(WaitUntil([&] {
        Qarvel::CTaskMgr::TaskTable table;
        tasks.GetTaskMap(table, 0);
        return table.count("ST1") == 0;
    }, 10000));
    std::vector<Qarvel::PlatTask> changed;
    tasks.GetChangedTaskList(changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].strSubTaskId, "ST1");
    EXPECT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strServer == "web" && r.strName == "InsertClientOperLog";
    }, 5000));

    // A priority the server refuses comes back as a notification.
    EXPECT_TRUE(tasks.SetTpsTaskPriority("ST1", 3));
    EXPECT_TRUE(tasks.SetTpsTaskPriority("ST1", 99));
    ASSERT_TRUE(WaitUntil([&] { return !notifications.Received().empty(); }, 10000));
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(2000);
    const auto received = notifications.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].iCode, 1);
    EXPECT_EQ(received[0].strText, "priority out of range");

    connection.StopMq();
    tasks.RemoveObserver(&notifications);
}

TEST_F(TaskPlatform, EcsRowsFromTheBrokerReachTheTaskTablesAfterLogin)
{
    SimBrokerAccount account;
    ASSERT_TRUE(SimBrokerTest::Account("simtest-", account)) << SimBrokerTest::kNoBroker;
    ASSERT_TRUE(sim->StartBroker(account));

    // The program's chain: the ECS login hands its broker account to the consumer, whose
    // connection reloads the task manager and feeds it the rows.
    CLoginManage::Instance().SetPlatformType(2);
    Qarvel::CRabbitmqMgr::AttachToLogin(CLoginManage::Instance());
    std::string error;
    RabbitmqInfoDef handed;
    ASSERT_EQ(0, CLoginManage::Instance().Login(true, "op", Base::MD5Encode("secret"), "127.0.0.1",
                                                std::to_string(sim->Ports().iWeb), &error, &handed));
    EXPECT_EQ(handed.strExchange, account.strExchange);
    Qarvel::CTaskMgr& tasks = Qarvel::CTaskMgr::Instance();
    Qarvel::PlatTask t;   // the generated sub tasks come and go: keep what was seen
    const bool arrived = WaitUntil([&] {
        Qarvel::CTaskMgr::TaskTable table;
        tasks.GetTaskMap(table, 0);
        if (table.count("ECS-A1-0") == 1 && table.count("ST1") == 1) {
            t = table["ECS-A1-0"];
            return true;
        }
        return false;
    }, 20000);
    Qarvel::CRabbitmqMgr::Instance().StopMq();
    CLoginManage::Instance().SetBrokerAccountSink(nullptr);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(t.strMapCode, "A1");
    EXPECT_EQ(t.strPodCode, "POD-0");
    EXPECT_EQ(t.strTypeText, Base::u82mb("搬运"));
}

} // namespace
