// The AMQP client against the real broker on 127.0.0.1.

#include "BrokerSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using Qarvel::CExchange;
using Qarvel::CMessage;
using Qarvel::CQueue;
using Qarvel::CRabbitMQ;

namespace {

// Without a broker, Connect gives -3 and a fixed message, Disconnect of a never-connected client
// still gives 0, and every other call gives -1.
TEST(RabbitMQClient, ClosedPortGivesMinus3AndNoConnection)
{
    CRabbitMQ client("127.0.0.1", static_cast<unsigned>(ClosedPort()), "guest", "guest");
    std::string err;
    EXPECT_EQ(client.Connect(err), -3);
    EXPECT_EQ(err, "Cannot connect to the target host");
    err.clear();
    EXPECT_EQ(client.Disconnect(err), 0);
    EXPECT_EQ(client.publish("x", "", err), -1);
    // publish is the call that also sets this message.
    EXPECT_EQ(err, "No connection has been made yet");
    std::vector<std::string> bodies;
    struct timeval wait = {0, 100000};
    // The consumer call returns -1 at once rather than waiting the 100 ms.
    EXPECT_EQ(client.consumer("q", bodies, 5, &wait, err), -1);
    EXPECT_EQ(client.getMessageCount("q", err), -1);
    EXPECT_EQ(client.queue_delete("q", 0, err), -1);
}

// The rfind at position 0 checks that the error text begins with the login context.
TEST(RabbitMQClient, WrongPasswordGivesMinus4WithContext)
{
    REQUIRE_BROKER(broker);
    CRabbitMQ client(broker.host, static_cast<unsigned>(broker.port), "guest", "not-the-password");
    std::string err;
    EXPECT_EQ(client.Connect(err), -4);
    // The text is matched as the client writes it.
    EXPECT_EQ(err.rfind("Loging in", 0), 0u) << err;
    EXPECT_EQ(client.publish("x", "", err), -1);   // no connection was left behind
}

TEST(RabbitMQClient, DeclareBindPublishAndConsumeInBatches)
{
    REQUIRE_BROKER(broker);
    CRabbitMQ client(broker.host, static_cast<unsigned>(broker.port), "guest", "guest");
    std::string err;
    struct timeval heartbeat = {10, 0};
    ASSERT_EQ(client.Connect(err, &heartbeat), 0) << err;
    // Unique names keep runs against the shared broker from seeing each other's exchanges and
    // queues.
    const CExchange exchange(UniqueName("qtest-ex"), 0, "fanout");
    const CQueue queue(UniqueName("qtest-q"), 1);
    ASSERT_EQ(client.exchange_declare(exchange, err), 0) << err;
    ASSERT_EQ(client.queue_declare(queue, err), 0) << err;
    ASSERT_EQ(client.queue_bind(queue, exchange, "", err), 0) << err;

    // publish goes to the exchange declared last.
    std::vector<CMessage> messages{CMessage("one"), CMessage(""), CMessage("三")};
    ASSERT_EQ(client.publish(messages, "", err), 0) << err;
    std::vector<CMessage> none;
    EXPECT_EQ(client.publish(none, "", err), 0);
    // The empty body counts as a message in the queue.
    EXPECT_EQ(client.getMessageCount(queue, err), 3);

    std::vector<std::string> bodies;
    struct timeval wait = {2, 0};
    EXPECT_EQ(client.consumer(queue.m_name, bodies, 3, &wait, err), 3);
    EXPECT_EQ(bodies, std::vector<std::string>({"one", "三"}));   // the empty body counts, not kept

    // The channel was closed: the next batch opens it again and times out empty.
    bodies.clear();
    err.clear();
    struct timeval shortWait = {0, 300000};
    // A batch that times out gives 0, and the error text carries a trailing newline.
    EXPECT_EQ(client.consumer(queue.m_name, bodies, 10, &shortWait, err), 0);
    EXPECT_EQ(err, "Cannot get a message\n");
    EXPECT_TRUE(bodies.empty());

    // After a timed-out batch the client still publishes and the next batch takes the message.
    ASSERT_EQ(client.publish("four", "", err), 0);
    EXPECT_EQ(client.consumer(queue.m_name, bodies, 10, &shortWait, err), 1);
    EXPECT_EQ(bodies, std::vector<std::string>({"four"}));

    EXPECT_EQ(client.queue_unbind(queue, exchange, "", err), 0) << err;
    EXPECT_EQ(client.Disconnect(err), 0) << err;
    // A second Disconnect is also 0.
    EXPECT_EQ(client.Disconnect(err), 0);
}

TEST(RabbitMQClient, OversizedBodyIsDrainedNotKept)
{
    REQUIRE_BROKER(broker);
    CRabbitMQ client(broker.host, static_cast<unsigned>(broker.port), "guest", "guest");
    std::string err;
    ASSERT_EQ(client.Connect(err), 0) << err;
    const CExchange exchange(UniqueName("qtest-big"), 0, "fanout");
    const CQueue queue(UniqueName("qtest-bigq"), 1);
    ASSERT_EQ(client.exchange_declare(exchange, err), 0) << err;
    ASSERT_EQ(client.queue_declare(queue, err), 0) << err;
    ASSERT_EQ(client.queue_bind(queue, exchange, "", err), 0) << err;
    // One byte over kMaxBodyBytes.
    ASSERT_EQ(client.publish(std::string(CRabbitMQ::kMaxBodyBytes + 1, 'x'), "", err), 0) << err;
    ASSERT_EQ(client.publish("after", "", err), 0) << err;
    std::vector<std::string> bodies;
    struct timeval wait = {5, 0};
    // Both messages are counted and both acknowledged, but only the body within the bound is kept.
    EXPECT_EQ(client.consumer(queue.m_name, bodies, 2, &wait, err), 2);
    EXPECT_EQ(bodies, std::vector<std::string>({"after"}));
    EXPECT_EQ(client.getMessageCount(queue, err), 0);   // both acknowledged
}

} // namespace
