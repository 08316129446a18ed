// The AMQP consumer manager against the real broker: connection, hand-over to the task
// manager, account changes at login, and recovery after the broker went away.

#include "BrokerSupport.h"
#include "EscapeWatch.h"
#include "task/TaskTestSupport.h"

#include "mq/RabbitMqMgr.h"
#include "task/TaskMgr.h"

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "LogCapture.h"
#include "webservice/WsMapRecords.h"

#include "base/CodePage.h"

#include <QTextCodec>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using Qarvel::CRabbitmqMgr;
using Qarvel::CRepeatedFailure;
using Qarvel::CTaskMgr;

namespace {

// What the consumer handed over.
struct Received
{
    // The consumer's callbacks run on its own thread, so every field is read and written under
    // mutex, and each change notifies changed.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> bodies;
    int connections = 0;

    void Body(std::string body)
    {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(std::move(body));
        changed.notify_all();
    }
    void Connected()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++connections;
        changed.notify_all();
    }
    // The predicate makes the wait immune to spurious wakeups; false means fewer than count bodies
    // came within timeoutMs.
    bool WaitBodies(std::size_t count, int timeoutMs = 15000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return bodies.size() >= count; });
    }
    bool WaitConnections(int count, int timeoutMs = 20000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return connections >= count; });
    }
    int Connections()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return connections;
    }
    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies;
    }
};

// The port is kept as text, so a test can also pass one without digits (1185).
RabbitmqInfoDef Account(const std::string& host, int port, const std::string& exchange,
                        const std::string& password = "guest")
{
    RabbitmqInfoDef info;
    info.strUser = "guest";
    info.strExchange = exchange;
    info.strHost = host;
    info.strPort = std::to_string(port);
    info.strPassword = password;
    return info;
}

std::string Row(const std::string& id, const std::string& map, const std::string& pod)
{
    return "<rows><row><subTaskId>" + id + "</subTaskId><mapCode>" + map + "</mapCode><podCode>" + pod +
           "</podCode><taskStatus>2</taskStatus></row></rows>";
}

class RabbitmqMgrThreads : public ::testing::Test
{
protected:
    // Clears the local code page, so the GBK set by one test does not carry into the next.
    void TearDown() override { Base::SetLocalCodec(nullptr); }

    // The callbacks hold a reference to received, so received must outlive the consumer; tests
    // declare it first or reset the consumer before it goes.
    std::unique_ptr<CRabbitmqMgr> MakeConsumer(Received& received)
    {
        return std::make_unique<CRabbitmqMgr>([&received] { received.Connected(); },
                                              [&received](std::string body) { received.Body(std::move(body)); });
    }
};

TEST_F(RabbitmqMgrThreads, Utf8BodiesReachTheTaskManagerInTheLocalCodePage)
{
    REQUIRE_BROKER(broker);
    // With GBK as the local code page, u82mb turns the UTF-8 rows into GBK bytes, which is what
    // the consumer must hand over.
    Base::SetLocalCodec(QTextCodec::codecForName("GBK"));
    // The platform type and the current map AMQ1 are set before the task manager handles rows that
    // name AMQ1.
    CLoginManage::Instance().SetPlatformType(2);
    WsMapInfo map;
    map.strMapCode = "AMQ1";
    map.iTypeCode = 1;
    CMapInfoMgr::Instance().AddMaps({map});
    CMapInfoMgr::Instance().SetCurMapCode("AMQ1");

    CTaskMgr tasks;
    Received received;
    CRabbitmqMgr consumer([&received] { received.Connected(); },
                          [&](std::string body) {
                              tasks.ProcEcsTask(body);
                              received.Body(std::move(body));
                          });
    const std::string exchange = UniqueName("qtest-ecs");
    consumer.SetMqInfo(Account(broker.host, broker.port, exchange));
    ASSERT_TRUE(received.WaitConnections(1));

    TestPublisher publisher(broker, exchange);
    ASSERT_TRUE(publisher.Ok()) << publisher.Error();
    // Published before the two rows; receiving exactly those two as the first bodies shows both
    // were refused before the body handler.
    ASSERT_EQ(publisher.Publish(""), 0);                                   // skipped
    ASSERT_EQ(publisher.Publish("<rows><row>\xff\xfe</row></rows>"), 0);  // not UTF-8: dropped
    ASSERT_EQ(publisher.Publish(Row("Q1", "AMQ1", "货架一")), 0);
    ASSERT_EQ(publisher.Publish(Row("Q2", "AMQ1", "P2")), 0);
    ASSERT_TRUE(received.WaitBodies(2));
    EXPECT_TRUE(consumer.IsConnected());
    // The queue keeps the order: the two refused bodies came before these.
    const auto bodies = received.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], Base::u82mb(Row("Q1", "AMQ1", "货架一")));
    EXPECT_NE(bodies[0], Row("Q1", "AMQ1", "货架一"));   // GBK bytes, not the UTF-8 ones

    Qarvel::PlatTask task;
    // The stored pod code is in GBK too.
    tasks.GetTaskBySubTaskId(task, "Q1");
    EXPECT_EQ(task.strPodCode, Base::u82mb("货架一"));
    CTaskMgr::TaskTable table;
    tasks.GetTaskMap(table, 0);
    EXPECT_EQ(table.size(), 2u);
    consumer.StopMq();
    EXPECT_FALSE(consumer.IsConnected());
}

TEST_F(RabbitmqMgrThreads, LaterLoginMovesToItsAccountAndThePasswordIsNeverLogged)
{
    REQUIRE_BROKER(broker);
    LogCapture log;
    Received received;
    auto consumer = MakeConsumer(received);
    const std::string secret = "pw-" + Base::UuidUtil::CreateUuid();
    const std::string exchange = UniqueName("qtest-login");
    // First login: an account the broker refuses.
    consumer->SetMqInfo(Account(broker.host, broker.port, exchange, secret));
    // The refusal must be logged before the second login, so the first account was really tried.
    ASSERT_TRUE(log.WaitFor("Rabbitmq Connect err:Loging in", 15000));
    EXPECT_EQ(received.Connections(), 0);
    const std::string firstQueue = consumer->QueueName();
    // Second login: the broker's account. The consumer must use it.
    consumer->SetMqInfo(Account(broker.host, broker.port, exchange));
    ASSERT_TRUE(received.WaitConnections(1));
    // A new login gets a new queue name.
    EXPECT_NE(consumer->QueueName(), firstQueue);
    TestPublisher publisher(broker, exchange);
    ASSERT_TRUE(publisher.Ok()) << publisher.Error();
    ASSERT_EQ(publisher.Publish("after login"), 0);
    ASSERT_TRUE(received.WaitBodies(1));
    // The consumer is destroyed before the log is scanned, so every line it could write is already
    // captured.
    consumer.reset();
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_TRUE(log.Contains("rabbitmq info: " + broker.host));
    // Connecting and being connected are events; the refused login is the error.
    EXPECT_EQ(log.LevelOf("rabbitmq info: " + broker.host), "INFO");
    EXPECT_EQ(log.LevelOf("Rabbitmq Connect start"), "INFO");
    EXPECT_EQ(log.LevelOf("Rabbitmq Connect succeed"), "INFO");
    EXPECT_EQ(log.LevelOf("Rabbitmq Connect err:Loging in"), "ERROR");
}

TEST_F(RabbitmqMgrThreads, ReconnectsAfterTheBrokerWentAwayAndCameBack)
{
    REQUIRE_BROKER(broker);
    LogCapture log;
    // Only the consumer goes through the proxy; the publisher connects straight to the broker, so
    // publishing goes on while the proxy is down.
    TcpProxy proxy(broker.port);
    ASSERT_TRUE(proxy.Start());
    Received received;
    auto consumer = MakeConsumer(received);
    const std::string exchange = UniqueName("qtest-restart");
    consumer->SetMqInfo(Account("127.0.0.1", proxy.Port(), exchange));
    ASSERT_TRUE(received.WaitConnections(1));
    TestPublisher publisher(broker, exchange);
    ASSERT_TRUE(publisher.Ok()) << publisher.Error();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(publisher.Publish("before " + std::to_string(i)), 0);
    ASSERT_TRUE(received.WaitBodies(50));

    // Stopping the proxy closes every forwarded connection, which the consumer sees as a broken
    // connection.
    proxy.Stop();   // the broker is gone for the consumer
    ASSERT_TRUE(log.WaitFor("Rabbitmq consumer err", 30000));
    ASSERT_TRUE(log.WaitFor("Rabbitmq Connect err", 15000));   // the reconnect finds no broker yet
    // Half a second without a second connection while nothing listens on the proxy's port.
    EXPECT_FALSE(received.WaitConnections(2, 500));
    // Start binds the port it got the first time, so the consumer's saved address works again.
    ASSERT_TRUE(proxy.Start());   // back on the same port
    ASSERT_TRUE(received.WaitConnections(2, 30000));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(publisher.Publish("after " + std::to_string(i)), 0);
    ASSERT_TRUE(received.WaitBodies(100));
    const auto bodies = received.Bodies();
    EXPECT_EQ(bodies.front(), "before 0");
    EXPECT_EQ(bodies[50], "after 0");
    EXPECT_EQ(bodies.back(), "after 49");
    // 50 before plus 50 after, in order, with no duplicates.
    EXPECT_EQ(bodies.size(), 100u);   // nothing lost, nothing twice
}

// What throws in a pass of the receive thread costs that pass, never the consumer: a
// message whose handling throws is lost alone, and a connection whose set-up throws is made
// again; the next task row still arrives.
TEST_F(RabbitmqMgrThreads, AnExceptionInAPassLeavesTheConsumerReceiving)
{
    REQUIRE_BROKER(broker);
    struct Case
    {
        const char* where;
        bool throwsOnConnecting;
    };
    for (const Case& c : {Case{"the handling of a message", false}, Case{"the connection's set-up", true}}) {
        SCOPED_TRACE(c.where);
        ExpectEscapes escapes;
        Received received;
        // exchange(true) returns the old value, so only the first connection's callback throws and
        // the next attempt succeeds.
        std::atomic<bool> thrownOnConnecting{false};
        CRabbitmqMgr consumer(
            [&] {
                if (c.throwsOnConnecting && !thrownOnConnecting.exchange(true))
                    throw std::runtime_error("thrown on connecting");
                received.Connected();
            },
            [&](std::string body) {
                if (body == "throws")
                    throw std::runtime_error("thrown by a message");
                received.Body(std::move(body));
            });
        const std::string exchange = UniqueName("qtest-throw");
        consumer.SetMqInfo(Account(broker.host, broker.port, exchange));
        ASSERT_TRUE(received.WaitConnections(1, 30000));
        TestPublisher publisher(broker, exchange);
        ASSERT_TRUE(publisher.Ok()) << publisher.Error();
        ASSERT_EQ(publisher.Publish("throws"), 0);
        ASSERT_EQ(publisher.Publish(Row("T1", "AMQ1", "P1")), 0);
        ASSERT_TRUE(received.WaitBodies(1, 30000));
        EXPECT_EQ(received.Bodies(), std::vector<std::string>{Row("T1", "AMQ1", "P1")});
        // Two escapes when the connection callback also threw, one for the message alone.
        EXPECT_TRUE(escapes.WaitFor(c.throwsOnConnecting ? 2 : 1, 15000));
        EXPECT_TRUE(consumer.IsConnected());
        consumer.StopMq();
    }
}

TEST_F(RabbitmqMgrThreads, StopReturnsWhileAReconnectIsPendingOrNothingRuns)
{
    REQUIRE_BROKER(broker);
    {
        Received received;
        // Never given an account, so it has neither client nor thread to stop.
        CRabbitmqMgr idle([] {}, [](std::string) {});
        const auto start = std::chrono::steady_clock::now();
        idle.StopMq();   // no client, no thread
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    LogCapture log;
    TcpProxy proxy(broker.port);
    ASSERT_TRUE(proxy.Start());
    Received received;
    auto consumer = MakeConsumer(received);
    consumer->SetMqInfo(Account("127.0.0.1", proxy.Port(), UniqueName("qtest-stop")));
    ASSERT_TRUE(received.WaitConnections(1));
    proxy.Stop();
    ASSERT_TRUE(log.WaitFor("Rabbitmq consumer err", 30000));
    // The receive thread has ended and the reconnect timer is armed.
    const auto start = std::chrono::steady_clock::now();
    // Five seconds is the limit for stopping while the reconnect is only waiting.
    consumer->StopMq();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(consumer->IsConnected());
    // Neither a receive thread nor a reconnect timer is left to connect again.
    EXPECT_FALSE(consumer->IsRunning());
    // This line is written once per run of attempts, as the absent-broker test shows with four
    // attempts and one line, so IsRunning is what proves no reconnect is left.
    EXPECT_EQ(log.Count("Rabbitmq Connect start"), 1);
}

// A clock of the test's, in milliseconds: it moves only when the test moves it, and
// counts how often the consumer read it (once per failed connection attempt).
class TestClock
{
public:
    // Each read counts and wakes WaitReadings; the time itself only changes in Advance.
    std::int64_t Read()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_readings;
        m_changed.notify_all();
        return m_nowMs;
    }
    // Does not notify: the consumer sees the new time at its next failed attempt.
    void Advance(std::int64_t ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nowMs += ms;
    }
    int Readings()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_readings;
    }
    bool WaitReadings(int count, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_readings >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_nowMs = 0;
    int m_readings = 0;
};

TEST_F(RabbitmqMgrThreads, AnAbsentBrokerIsLoggedWhenItGoesWithACountAMinuteAndOnceWhenItComes)
{
    REQUIRE_BROKER(broker);
    LogCapture log;
    TcpProxy proxy(broker.port);
    // Start then Stop reserves a port number nothing listens on; the later Start listens on that
    // same number.
    ASSERT_TRUE(proxy.Start());
    proxy.Stop();   // nothing listens on its port until the broker "comes" there
    TestClock clock;
    Received received;
    // The third argument replaces the real clock, so the test decides when a minute has passed.
    CRabbitmqMgr consumer([&received] { received.Connected(); }, [&received](std::string body) { received.Body(std::move(body)); },
                          [&clock] { return clock.Read(); });
    consumer.SetMqInfo(Account("127.0.0.1", proxy.Port(), UniqueName("qtest-absent")));

    // Some attempts, one a second, all refused: one line.
    ASSERT_TRUE(clock.WaitReadings(4)) << "the consumer stopped trying";
    EXPECT_EQ(log.Count("Rabbitmq Connect err:"), 1);
    EXPECT_EQ(log.Count("Rabbitmq Connect start"), 1);
    EXPECT_TRUE(log.Contains("Rabbitmq Connect err:Cannot connect to the target host"));

    // A minute later the next failure says how many came meanwhile.
    clock.Advance(CRepeatedFailure::kReportEveryMs + 1000);
    ASSERT_TRUE(log.WaitFor("more times in the last 61 s", 30000));
    EXPECT_EQ(log.Count("Rabbitmq Connect err:"), 2);
    int counted = 0;
    for (const std::string& line : log.Lines()) {
        // The number right after the opening parenthesis is how many failures came since the last
        // line.
        const auto at = line.find("Cannot connect to the target host (");
        if (at != std::string::npos)
            counted = std::atoi(line.c_str() + at + std::string("Cannot connect to the target host (").size());
    }
    // At least the three attempts after the first logged one.
    EXPECT_GE(counted, 3);

    // The broker comes: one line, with the whole run's count.
    ASSERT_TRUE(proxy.Start());
    ASSERT_TRUE(received.WaitConnections(1, 30000));
    ASSERT_TRUE(log.WaitFor("Rabbitmq Connect succeed after", 15000));
    // Success adds a line of its own, not another error line.
    EXPECT_EQ(log.Count("Rabbitmq Connect err:"), 2);
    EXPECT_EQ(log.LevelOf("Rabbitmq Connect succeed after"), "INFO");
}

TEST_F(RabbitmqMgrThreads, NoBrokerNamedAtLoginMeansNoConnectionAttempt)
{
    LogCapture log;
    // Would hold any bytes a connection attempt sent to it.
    TpsListener listener;   // keeps what each connection to it sent
    ASSERT_GT(listener.Port(), 0);
    Received received;
    auto consumer = MakeConsumer(received);
    // The login reply named no broker: no host, whatever the port says.
    for (const std::string& port : {std::string("0"), std::string(), std::to_string(listener.Port())}) {
        RabbitmqInfoDef none;
        none.strPort = port;
        consumer->SetMqInfo(none);
        EXPECT_FALSE(consumer->IsRunning()) << "port \"" << port << "\"";
    }
    consumer.reset();
    // Nothing reached the listener, though its port was offered once.
    EXPECT_TRUE(listener.Raw().empty());
    EXPECT_EQ(received.Connections(), 0);
    EXPECT_EQ(log.Count("Rabbitmq Connect"), 0);   // neither attempts nor failures
    EXPECT_EQ(log.Count("start rabbitmq"), 0);
    // One line for each of the three SetMqInfo calls.
    EXPECT_EQ(log.Count("The login named no AMQP broker"), 3);
    EXPECT_EQ(log.LevelOf("The login named no AMQP broker"), "INFO");
}

TEST_F(RabbitmqMgrThreads, ALaterLoginNamingNoBrokerStopsTheConsumer)
{
    REQUIRE_BROKER(broker);
    Received received;
    auto consumer = MakeConsumer(received);
    consumer->SetMqInfo(Account(broker.host, broker.port, UniqueName("qtest-none-later")));
    ASSERT_TRUE(received.WaitConnections(1));
    // An account with nothing set stops a running consumer.
    consumer->SetMqInfo(RabbitmqInfoDef());
    EXPECT_FALSE(consumer->IsConnected());
    EXPECT_FALSE(consumer->IsRunning());
}

TEST_F(RabbitmqMgrThreads, PortWithoutDigitsNeverConnects)
{
    LogCapture log;
    Received received;
    auto consumer = MakeConsumer(received);
    RabbitmqInfoDef info = Account("127.0.0.1", 0, "qtest-none");
    info.strPort = "amqp";
    // A port with no digits is logged as 0 and the attempt fails; the consumer never connects.
    consumer->SetMqInfo(info);
    ASSERT_TRUE(log.WaitFor("Rabbitmq Connect err:Cannot connect to the target host", 10000));
    ASSERT_TRUE(log.WaitFor("rabbitmq info: 127.0.0.1,  0,", 1000));
    consumer.reset();
    EXPECT_EQ(received.Connections(), 0);
}

} // namespace
