// A connection in server mode: a ROUTER bound on 127.0.0.1 that real DEALER units
// register with, and a SUB on a test publisher.

#include "LogCapture.h"
#include "TestWait.h"
#include "UnitTestServer.h"

#include "zmq/ZmqSub.h"

#include "SignalStorm.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A port nobody listens on right now; the ROUTER under test binds it.
int FreeLoopbackPort()
{
    // Binding port 0 lets the kernel pick an unused loopback port, getsockname reads which one it
    // was, and the socket is closed again so the ROUTER under test can bind that number; when bind
    // or getsockname fails the result stays 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t size = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// One callback call, copied into strings so the test can read it after the sub's own buffers are
// gone; a null text or sender becomes an empty string.
struct Request
{
    std::string text;
    int length = 0;
    std::string sender;   // the third callback value, read as text
};

// A CZmqSub in server mode with its own context, a control endpoint on a fresh loopback port and a
// subscription to the test publisher; every callback call is stored twice, in requests for later
// reading and in deliveries for waiting. The constructor only configures: each test calls
// sub.Init() itself, after any callback or log capture it needs is in place.
class ServerConnection
{
public:
    explicit ServerConnection(UnitTestServer& publisher)
    {
        // Only the poll interval is set; the other timings keep whatever ZmqSubTimings starts
        // with.
        ZmqSubTimings timings;
        timings.pollMs = 100;
        // Units connect here, and the registration reply must carry this same text (checked at
        // 264).
        ctrlEndpoint = "tcp://127.0.0.1:" + std::to_string(FreeLoopbackPort());
        sub.SetContext(&context);
        sub.SetCtrlAddr(ctrlEndpoint);
        sub.SetSubAddr("tcp://127.0.0.1:" + std::to_string(publisher.pubPort));
        sub.SetIdentity("server-under-test");
        sub.SetMode(CZmqSub::ModeServer);
        sub.SetTimings(timings);
        // The callback runs on the sub's own threads, not the test's: requests come from the
        // receive thread and published data from the worker, so requests needs the mutex.
        sub.SetCallback([this](const char* text, int length, void* user) {
            // In server mode the third value of a request is the sender's identity text.
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The length is stored as the sub passed it, not recomputed from the text.
                requests.push_back({text ? text : "", length, user ? static_cast<const char*>(user) : ""});
            }
            // Fed after the lock is released, so a waiter woken by deliveries never blocks on this
            // mutex.
            deliveries.Add(text, length, user);
        });
    }
    // Fini runs before any member is destroyed, so the callback, which captures this, cannot touch
    // mutex or requests after they are gone.
    ~ServerConnection() { sub.Fini(); }

    // Returns a copy taken under the lock, because the callback may still be appending.
    std::vector<Request> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }

    // Declared before sub, so sub, which holds a pointer to it, is destroyed first.
    zmq::context_t context{1};
    std::string ctrlEndpoint;
    CZmqSub sub;
    DeliveryLog deliveries;
    std::mutex mutex;
    std::vector<Request> requests;
};

// A unit as a real server sees it: a DEALER with its own identity.
class TestUnit
{
public:
    // Each unit has its own context; the routing id is set before connect, so the ROUTER sees
    // exactly this identity, and linger 0 keeps destruction from waiting on unsent messages.
    TestUnit(const std::string& identity, const std::string& endpoint) : dealer(context, zmq::socket_type::dealer)
    {
        dealer.set(zmq::sockopt::routing_id, zmq::buffer(identity));
        dealer.set(zmq::sockopt::linger, 0);
        dealer.connect(endpoint);
    }

    void Send(int type, const std::string& payload)
    {
        // The body is the unit header (type and payload length) followed by the payload, sent as
        // one frame; the DEALER adds no envelope of its own.
        std::vector<std::uint8_t> body =
            UnitFrame::EncodeBody(static_cast<std::uint8_t>(type), payload.data(), payload.size());
        dealer.send(zmq::buffer(body.data(), body.size()));
    }

    // The next body within timeoutMs, or an empty text.
    std::string Receive(int timeoutMs)
    {
        // Waits up to timeoutMs for input, then reads one frame without blocking; a timeout and a
        // failed read both give the empty text, which callers treat as no answer.
        zmq::pollitem_t item{dealer.handle(), 0, ZMQ_POLLIN, 0};
        if (zmq::poll(&item, 1, std::chrono::milliseconds(timeoutMs)) <= 0)
            return {};
        zmq::message_t part;
        if (!dealer.recv(part, zmq::recv_flags::dontwait))
            return {};
        return part.to_string();
    }

    zmq::context_t context{1};
    zmq::socket_t dealer;
};

// Drops the header; a header-only body such as an empty keep-alive answer gives an empty payload.
std::string Payload(const std::string& body)
{
    return body.size() > UnitFrame::kHeaderSize ? body.substr(UnitFrame::kHeaderSize) : std::string();
}

// Registers and waits for the server's type-2 answer.
std::string Register(TestUnit& unit, const std::string& identity)
{
    // The registration payload is the unit-start text built from the identity; five seconds is
    // allowed for the answer.
    unit.Send(UnitFrame::TypeRegister, UnitFrame::FormatUnitStart(identity));
    return unit.Receive(5000);
}

} // namespace

TEST(ZmqServerModeThreads, RegistrationIsAnsweredWithTheControlEndpointAndLogged)
{
    UnitTestServer publisher;
    ServerConnection server(publisher);
    // Capture starts before Init so the ready line, written by the sub's thread, cannot be missed.
    LogCapture log;
    ASSERT_EQ(server.sub.Init(), 0);
    TestUnit unit("unit-A", server.ctrlEndpoint);

    const std::string reply = Register(unit, "unit-A");
    ASSERT_GE(reply.size(), UnitFrame::kHeaderSize);
    EXPECT_EQ(reply[0], UnitFrame::TypeControl);
    const std::string expected = UnitFrame::FormatUnitStart(server.ctrlEndpoint);
    EXPECT_EQ(UnitFrame::ReadHeader(reply.data(), reply.size()).payloadLength, expected.size());
    EXPECT_EQ(Payload(reply), expected);
    EXPECT_TRUE(log.WaitFor("Unit: unit-A ready, Identity:" + server.ctrlEndpoint + "!", 30000));
}

TEST(ZmqServerModeThreads, KeepAliveAndAckAreAnsweredEmptyAndUnknownTypesLogged)
{
    UnitTestServer publisher;
    ServerConnection server(publisher);
    LogCapture log;
    ASSERT_EQ(server.sub.Init(), 0);
    TestUnit unit("unit-B", server.ctrlEndpoint);
    ASSERT_FALSE(Register(unit, "unit-B").empty());

    // Types that get no answer are instead logged with their number; for them the wait is only 300
    // ms, since silence is the expected result.
    const struct
    {
        int sent;
        int answered;   // 0: no answer
    } rows[] = {
        {UnitFrame::TypeKeepAlive, UnitFrame::TypeKeepAlive},
        {UnitFrame::TypeAck, UnitFrame::TypeAck},
        {5, 0},
        {UnitFrame::TypeControl, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sent);
        unit.Send(row.sent, "xyz");
        const std::string reply = unit.Receive(row.answered ? 5000 : 300);
        if (row.answered == 0) {
            EXPECT_TRUE(reply.empty());
            EXPECT_TRUE(log.WaitFor("consumer sub recv unknown ctrl message:" + std::to_string(row.sent) +
                                        ", Identity:server-under-test!",
                                    5000));
            continue;
        }
        // An answer is header only: its payload length is 0 even though "xyz" was sent.
        ASSERT_EQ(reply.size(), UnitFrame::kHeaderSize);
        EXPECT_EQ(reply[0], row.answered);
        EXPECT_EQ(UnitFrame::ReadHeader(reply.data(), reply.size()).payloadLength, 0u);
    }
}

TEST(ZmqServerModeThreads, RequestReachesTheCallbackWithTheSendersIdentity)
{
    UnitTestServer publisher;
    ServerConnection server(publisher);
    ASSERT_EQ(server.sub.Init(), 0);
    TestUnit unit("unit-C", server.ctrlEndpoint);
    ASSERT_FALSE(Register(unit, "unit-C").empty());

    unit.Send(UnitFrame::TypeRequest, "<Message>abc</Message>");
    Delivery delivered;
    ASSERT_TRUE(server.deliveries.WaitFor("<Message>abc</Message>", delivered));
    const std::vector<Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // 22 is the payload alone: 9 bytes of opening tag, 3 of text, 10 of closing tag, with no
    // header.
    EXPECT_EQ(requests[0].length, 22);
    EXPECT_EQ(requests[0].sender, "unit-C");

    // A send from another thread reaches the unit named by its identity.
    const std::string identity = "unit-C";
    // Sent from the test thread; the third argument picks the peer by its identity text.
    EXPECT_EQ(server.sub.SendCtrlMsg("pushed", UnitFrame::TypeControl, &identity), 0);
    const std::string pushed = unit.Receive(5000);
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed[0], UnitFrame::TypeControl);
    EXPECT_EQ(Payload(pushed), "pushed");
}

// Each unit's count is registrations minus offlines: unit-twice has 2 − 1 = 1 and still hears the
// stop, unit-once has 1 − 1 = 0 and hears nothing.
TEST(ZmqServerModeThreads, PeerCountsDecideWhoHearsTheStop)
{
    UnitTestServer publisher;
    auto server = std::make_unique<ServerConnection>(publisher);
    ASSERT_EQ(server->sub.Init(), 0);
    TestUnit twice("unit-twice", server->ctrlEndpoint);
    TestUnit once("unit-once", server->ctrlEndpoint);
    ASSERT_FALSE(Register(twice, "unit-twice").empty());
    ASSERT_FALSE(Register(twice, "unit-twice").empty());
    ASSERT_FALSE(Register(once, "unit-once").empty());

    // One offline each: the unit registered twice is still counted once.
    twice.Send(UnitFrame::TypeOffline, "");
    once.Send(UnitFrame::TypeOffline, "");
    // A keep-alive round trip behind each offline shows the server has read it.
    for (TestUnit* unit : {&twice, &once}) {
        unit->Send(UnitFrame::TypeKeepAlive, "");
        const std::string reply = unit->Receive(5000);
        ASSERT_FALSE(reply.empty());
        EXPECT_EQ(reply[0], UnitFrame::TypeKeepAlive);
    }

    server->sub.Fini();
    const std::string notice = twice.Receive(5000);
    ASSERT_FALSE(notice.empty());
    EXPECT_EQ(notice[0], UnitFrame::TypeOffline);
    // Only 300 ms, since no notice is expected here.
    EXPECT_TRUE(once.Receive(300).empty());
}

TEST(ZmqServerModeThreads, PublishedDataGoesToTheWorkerAndOtherTypesAreLogged)
{
    UnitTestServer publisher;
    ServerConnection server(publisher);
    LogCapture log;
    ASSERT_EQ(server.sub.Init(), 0);

    Delivery delivered;
    bool arrived = false;
    // A SUB misses what is published before its subscription reaches the publisher, so the
    // document is published again every 50 ms, up to 3000 times, until one copy arrives.
    for (int i = 0; i < 3000 && !arrived; ++i) {
        publisher.Publish(UnitFrame::TypePublished, "<Message>pub</Message>");
        arrived = server.deliveries.WaitFor("<Message>pub</Message>", delivered, 50);
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(delivered.length, 22);

    // Requests are delivered by the receive thread, published data by the worker.
    TestUnit unit("unit-D", server.ctrlEndpoint);
    ASSERT_FALSE(Register(unit, "unit-D").empty());
    unit.Send(UnitFrame::TypeRequest, "<Message>req</Message>");
    Delivery request;
    ASSERT_TRUE(server.deliveries.WaitFor("<Message>req</Message>", request));
    // Each delivery records the thread that made it, so the two paths can be told apart.
    EXPECT_NE(request.thread, delivered.thread);
    EXPECT_NE(delivered.thread, std::this_thread::get_id());

    // A keep-alive is ignored silently; a control document published is not expected.
    publisher.Publish(UnitFrame::TypeKeepAlive, "");
    publisher.Publish(UnitFrame::TypeControl, "<Message>ctl</Message>");
    EXPECT_TRUE(log.WaitFor("consumer sub recv unknown sub message:2, Identity:server-under-test!", 30000));
    // One publisher's messages arrive in order, so once the later control line is logged the
    // keep-alive before it has been handled, and the absence of its line means something.
    EXPECT_FALSE(log.Contains("unknown sub message:4"));
    EXPECT_EQ(server.deliveries.Count("ctl"), 0);
}

namespace {

} // namespace

// Replies sent by the receive thread while signalsSent keep interrupting it: every unit gets
// its own replies, whole, and no other unit's identity as a message.
TEST(ZmqServerModeThreads, SignalStormNeverMixesOnePeersMessageIntoAnothers)
{
    UnitTestServer publisher;
    ServerConnection server(publisher);
    // The flag is set only after receiveThread is written, and the test reads receiveThread only
    // once the flag is true (425).
    std::atomic<bool> haveThread{false};
    pthread_t receiveThread{};
    // Replacing the callback before Init means nothing is stored in requests or deliveries; every
    // request is instead echoed straight back to its sender from the receive thread.
    server.sub.SetCallback([&](const char* text, int length, void* user) {
        if (!haveThread.load()) {
            receiveThread = pthread_self();
            haveThread = true;
        }
        const std::string sender = user ? static_cast<const char*>(user) : "";
        server.sub.SendCtrlMsg(text, UnitFrame::TypeControl, &sender);
    });
    ASSERT_EQ(server.sub.Init(), 0);

    constexpr int kPeers = 6;
    constexpr int kEach = 1000;
    std::vector<std::unique_ptr<TestUnit>> units;
    for (int p = 0; p < kPeers; ++p) {
        const std::string identity = "storm-peer-" + std::to_string(p);
        units.push_back(std::make_unique<TestUnit>(identity, server.ctrlEndpoint));
        ASSERT_FALSE(Register(*units.back(), identity).empty());
    }
    // One round trip before the storm, so the receive thread's handle is known to the storm.
    units[0]->Send(UnitFrame::TypeRequest, "first");
    ASSERT_EQ(Payload(units[0]->Receive(5000)), "first");
    ASSERT_TRUE(haveThread.load());

    std::atomic<int> wrong{0};
    std::atomic<int> missing{0};
    {
        // The storm lives only for this block, so it has stopped before wrong and missing are
        // checked.
        TestSupport::SignalStorm storm(receiveThread);
        std::vector<std::thread> peers;
        for (int p = 0; p < kPeers; ++p)
            peers.emplace_back([&, p] {
                TestUnit& unit = *units[static_cast<std::size_t>(p)];
                for (int i = 0; i < kEach; ++i) {
                    const std::string text = "storm-peer-" + std::to_string(p) + ":" + std::to_string(i);
                    unit.Send(UnitFrame::TypeRequest, text);
                    const std::string reply = unit.Receive(5000);
                    if (reply.empty()) {
                        ++missing;
                        continue;
                    }
                    // The reply must be exactly header plus this text: for "storm-peer-3:17", 15
                    // payload bytes; extra bytes or another peer's text count as wrong.
                    if (reply.size() != UnitFrame::kHeaderSize + text.size() || Payload(reply) != text)
                        ++wrong;
                }
            });
        for (auto& peer : peers)
            peer.join();
        // Fewer than 1001 signals would not show the sends were interrupted often.
        EXPECT_GT(storm.signalsSent.load(), 1000);
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(missing.load(), 0);
}
