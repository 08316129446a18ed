// A unit connection against a real ROUTER and PUB on 127.0.0.1.

#include "EscapeWatch.h"
#include "LogCapture.h"
#include "TestWait.h"
#include "ThreadWait.h"
#include "UnitTestServer.h"

#include "mq/ZmqMgr.h"
#include "zmq/ZmqSub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// The identity is frame 0 of every ROUTER message the unit sends. It is also the text after
// "Identity:" in the offline log line.
const char* const kIdentity = "127.0.0.1";

std::string Endpoint(int port)
{
    return "tcp://127.0.0.1:" + std::to_string(port);
}

// Reads header bytes 4 to 7 as a little-endian 32-bit length. For example, bytes 03 00 00 00 give
// 3. The body must hold at least 8 bytes.
std::uint32_t LengthField(const std::string& body)
{
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    return std::uint32_t(b[4]) | std::uint32_t(b[5]) << 8 | std::uint32_t(b[6]) << 16 | std::uint32_t(b[7]) << 24;
}

// The header is 72 bytes: byte 0 is the type and bytes 4 to 7 are the length. Every other byte
// from 1 to 71 must be zero. The body must hold at least 72 bytes.
bool HeaderRestIsZero(const std::string& body)
{
    for (std::size_t i = 1; i < 72; ++i)
        if ((i < 4 || i >= 8) && body[i] != 0)
            return false;
    return true;
}

// Owns its own ZeroMQ context and a client-mode CZmqSub aimed at the test server's ROUTER and PUB
// ports. It records every delivery in `deliveries`, with `this` as the user pointer. Init is left
// to each test, so a test can swap the callback or start a log capture first. The destructor calls
// Fini.
class UnitConnection
{
public:
    UnitConnection(UnitTestServer& server, const ZmqSubTimings& timings = ZmqSubTimings())
    {
        sub.SetContext(&context);
        sub.SetCtrlAddr(Endpoint(server.ctrlPort));
        sub.SetSubAddr(Endpoint(server.pubPort));
        sub.SetIdentity(kIdentity);
        sub.SetMode(CZmqSub::ModeClient);
        sub.SetTimings(timings);
        sub.SetUserData(this);
        // The callback gets the user pointer set just above, which the tests compare with the
        // address of the connection.
        sub.SetCallback([this](const char* text, int length, void* user) { deliveries.Add(text, length, user); });
    }
    ~UnitConnection() { sub.Fini(); }

    // Registered and answered, so the server knows the unit.
    void Register(UnitTestServer& server)
    {
        UnitTestServer::Received reg;
        ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));
        server.Reply(reg.frames[0], UnitFrame::TypeControl, UnitFrame::FormatUnitStart("server"));
        // Polls IsOnline for up to 3000 × 10 ms = 30 s, so the reply has time to be processed on
        // the receive thread.
        for (int i = 0; i < 3000 && !sub.IsOnline(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(sub.IsOnline());
    }

    zmq::context_t context{1};
    CZmqSub sub;
    DeliveryLog deliveries;
};

// Publishes until the slow-joining SUB has the message.
bool PublishUntilDelivered(UnitTestServer& server, UnitConnection& unit, const std::string& doc, Delivery& out)
{
    // A SUB drops anything published before its subscription has reached the PUB. The document is
    // therefore published again, up to 100 times with a 50 ms wait after each, about 5 s in all.
    for (int i = 0; i < 100; ++i) {
        server.Publish(UnitFrame::TypePublished, doc);
        if (unit.deliveries.WaitFor(doc, out, 50))
            return true;
    }
    return false;
}

} // namespace

// A registration is a 72-byte header of type 1, carrying the identity inside a UnitStart document.
// A request sent after the server's answer is a header of type 8 followed by the payload, so "abc"
// gives 72 + 3 = 75 bytes.
TEST(ZmqConnection, RegistersWithExactFramesAndSendsRequestOf75Bytes)
{
    UnitTestServer server;
    UnitConnection unit(server);
    ASSERT_EQ(unit.sub.Init(), 0);

    UnitTestServer::Received reg;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));
    ASSERT_EQ(reg.frames.size(), 2u);
    EXPECT_EQ(reg.frames[0], kIdentity);
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>127.0.0.1</UnitStart>";
    const std::string& body = reg.frames[1];
    ASSERT_EQ(body.size(), 72 + doc.size());
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(LengthField(body), doc.size());
    EXPECT_TRUE(HeaderRestIsZero(body));
    EXPECT_EQ(body.substr(72), doc);

    // Requests go once the server answered the registration.
    server.Reply(reg.frames[0], UnitFrame::TypeControl, UnitFrame::FormatUnitStart("server"));
    Delivery answer;
    // Waiting for the UnitStart delivery makes sure the answer has been handled before the request
    // is sent.
    ASSERT_TRUE(unit.deliveries.WaitFor("UnitStart", answer));
    EXPECT_EQ(unit.sub.SendCtrlMsg("abc", UnitFrame::TypeRequest, nullptr), 0);
    UnitTestServer::Received req;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs));
    ASSERT_EQ(req.frames.size(), 2u);
    EXPECT_EQ(req.frames[0], kIdentity);
    ASSERT_EQ(req.frames[1].size(), 75u);
    EXPECT_EQ(req.frames[1][0], 8);
    EXPECT_EQ(LengthField(req.frames[1]), 3u);
    EXPECT_TRUE(HeaderRestIsZero(req.frames[1]));
    EXPECT_EQ(req.frames[1].substr(72), "abc");
}

// 65464 payload bytes plus the 72-byte header make 65536, the largest body that passes. One more
// byte makes 65537, which SendCtrlMsg refuses with -1 and a log line. Nothing then reaches the
// server within 300 ms.
TEST(ZmqConnection, LongestPayloadPassesAndOneByteMoreIsRefused)
{
    UnitTestServer server;
    UnitConnection unit(server);
    ASSERT_EQ(unit.sub.Init(), 0);
    unit.Register(server);
    LogCapture log;

    const std::string longest(65464, 'a');
    EXPECT_EQ(unit.sub.SendCtrlMsg(longest.c_str(), UnitFrame::TypeRequest, nullptr), 0);
    UnitTestServer::Received req;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs));
    EXPECT_EQ(req.frames[1].size(), 65536u);
    EXPECT_EQ(LengthField(req.frames[1]), 65464u);

    const std::string tooLong(65465, 'b');
    EXPECT_EQ(unit.sub.SendCtrlMsg(tooLong.c_str(), UnitFrame::TypeRequest, nullptr), -1);
    EXPECT_TRUE(log.Contains("message is too long to deliver"));
    EXPECT_FALSE(server.ReceiveType(UnitFrame::TypeRequest, req, 300));
}

// A request to a server that is not there waits for the connection no longer than for an
// answer (sendWaitMs from the socket's build), then is refused, and any later one at once,
// each with the reason in the log.
TEST(ZmqConnection, RequestToServerThatIsNotThereIsRefusedWithTheReason)
{
    // Binding a server and destroying it leaves a port number that nothing listens on.
    int freePort = 0;
    {
        UnitTestServer gone;   // its ports are free again once it is destroyed
        freePort = gone.ctrlPort;
    }
    zmq::context_t context(1);
    CZmqSub sub;
    ZmqSubTimings timings;
    // The 300 ms wait keeps the first refusal short. The test expects the second send to return -1
    // as well.
    timings.sendWaitMs = 300;
    sub.SetTimings(timings);
    sub.SetContext(&context);
    sub.SetCtrlAddr(Endpoint(freePort));
    sub.SetSubAddr(Endpoint(freePort));
    sub.SetIdentity(kIdentity);
    sub.SetMode(CZmqSub::ModeClient);
    LogCapture log;
    ASSERT_EQ(sub.Init(), 0);
    EXPECT_EQ(sub.SendCtrlMsg("first", UnitFrame::TypeRequest, nullptr), -1);
    EXPECT_EQ(sub.SendCtrlMsg("second", UnitFrame::TypeRequest, nullptr), -1);
    EXPECT_TRUE(log.Contains("request refused: no connection to Module " + Endpoint(freePort)));
    // LevelOf reports the level the refusal was logged at, and it must be WARN.
    EXPECT_EQ(log.LevelOf("request refused: no connection to Module"), "WARN");
    sub.Fini();
}

// A control reply is delivered on one thread and a published message on another, and neither is
// the test thread. Both carry the user pointer given to SetUserData.
TEST(ZmqConnectionThreads, ControlReplyOnReceiveThreadPublishedOnWorker)
{
    UnitTestServer server;
    UnitConnection unit(server);
    ASSERT_EQ(unit.sub.Init(), 0);
    UnitTestServer::Received reg;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));

    const std::string reply = "<Message><Type>REPLY</Type></Message>";
    server.Reply(reg.frames[0], UnitFrame::TypeControl, reply);
    Delivery control;
    ASSERT_TRUE(unit.deliveries.WaitFor("REPLY", control));
    EXPECT_EQ(control.text, reply);
    EXPECT_EQ(control.length, static_cast<int>(reply.size()));
    EXPECT_EQ(control.user, &unit);

    Delivery published;
    ASSERT_TRUE(PublishUntilDelivered(server, unit, "<Message><Type>PUBLISHED</Type></Message>", published));
    EXPECT_EQ(published.user, &unit);
    EXPECT_NE(control.thread, published.thread);
    EXPECT_NE(control.thread, std::this_thread::get_id());
    EXPECT_NE(published.thread, std::this_thread::get_id());

    // A published type 2 marks the unit online but is not delivered.
    server.Publish(UnitFrame::TypeControl, "<Message><Type>NOT_DELIVERED</Type></Message>");
    // PUB to SUB keeps order, so once AFTER has arrived, the type-2 publication before it has been
    // handled. A count of 0 then shows it was never delivered.
    ASSERT_TRUE(PublishUntilDelivered(server, unit, "<Message><Type>AFTER</Type></Message>", published));
    EXPECT_EQ(unit.deliveries.Count("NOT_DELIVERED"), 0);
}

// A handler that throws loses the message it was given, never the connection's threads: the
// control reply and the published message after it still come.
TEST(ZmqConnectionThreads, AHandlerThatThrowsLosesItsMessageOnly)
{
    UnitTestServer server;
    UnitConnection unit(server);
    // The callback is replaced before Init, so the throwing handler is in place from the first
    // delivery.
    unit.sub.SetCallback([&unit](const char* text, int length, void* user) {
        if (std::string(text, length).find("THROWS") != std::string::npos)
            throw std::runtime_error("thrown by a handler");
        unit.deliveries.Add(text, length, user);
    });
    ExpectEscapes escapes;
    ASSERT_EQ(unit.sub.Init(), 0);
    UnitTestServer::Received reg;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));
    // Both control replies go over the same connection in order. CONTROL_AFTER arriving shows that
    // the receive thread outlived the throw.
    server.Reply(reg.frames[0], UnitFrame::TypeControl, "<Message><Type>THROWS</Type></Message>");
    server.Reply(reg.frames[0], UnitFrame::TypeControl, "<Message><Type>CONTROL_AFTER</Type></Message>");
    Delivery delivered;
    ASSERT_TRUE(unit.deliveries.WaitFor("CONTROL_AFTER", delivered));
    server.Publish(UnitFrame::TypePublished, "<Message><Type>THROWS</Type></Message>");
    ASSERT_TRUE(PublishUntilDelivered(server, unit, "<Message><Type>PUBLISHED_AFTER</Type></Message>", delivered));
    EXPECT_TRUE(escapes.WaitFor(1, UnitTestServer::kArrivesMs));
    // Each THROWS message throws before Add, so none is logged. That holds for both the control
    // one and the published one.
    EXPECT_EQ(unit.deliveries.Count("THROWS"), 0);
}

// Four threads each send 25 requests, 100 in all, with the payload "t:i". The server reads the
// payload at offset 72 and checks that each sender's i runs 0, 1, 2 and so on. How the threads
// interleave is free.
TEST(ZmqConnectionThreads, SendsFromManyThreadsArriveInEachSendersOrder)
{
    UnitTestServer server;
    UnitConnection unit(server);
    ASSERT_EQ(unit.sub.Init(), 0);
    unit.Register(server);

    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                if (unit.sub.SendCtrlMsg(text.c_str(), UnitFrame::TypeRequest, nullptr) != 0)
                    ++failures;
            }
        });
    std::vector<int> next(kThreads, 0);
    int received = 0;
    UnitTestServer::Received req;
    // The loop ends once all 100 have arrived, or when a wait of kArrivesMs passes with no
    // request.
    while (received < kThreads * kEach && server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs)) {
        const std::string text = req.frames[1].substr(72);
        const int t = std::stoi(text.substr(0, text.find(':')));
        const int i = std::stoi(text.substr(text.find(':') + 1));
        EXPECT_EQ(i, next[t]) << text;
        next[t] = i + 1;
        ++received;
    }
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(received, kThreads * kEach);
}

// With a 100 ms poll and a 50 ms reconnect delay, a server that registers the unit and then stays
// silent is soon judged offline. The unit logs the endpoint and identity, and hands the callback a
// UnitOffline document naming the control endpoint. It then sends a new registration.
TEST(ZmqConnection, SilentServerGoesOfflineAndUnitRegistersAgain)
{
    ZmqSubTimings timings;
    timings.pollMs = 100;
    timings.reconnectDelayMs = 50;
    UnitTestServer server;
    UnitConnection unit(server, timings);
    LogCapture log;
    ASSERT_EQ(unit.sub.Init(), 0);
    unit.Register(server);

    const std::string endpoint = Endpoint(server.ctrlPort);
    EXPECT_TRUE(log.WaitFor("Module " + endpoint + " offline, Identity:127.0.0.1!", 30000));
    Delivery notice;
    ASSERT_TRUE(unit.deliveries.WaitFor("UnitOffline", notice));
    EXPECT_EQ(notice.text, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitOffline>" + endpoint + "</UnitOffline>");
    UnitTestServer::Received reg;
    EXPECT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));
}

// A single registration wait of 800 ms applies. The test stays away from the server for 1000 ms
// after the drop, so the first new registration goes unanswered and the unit has to send another
// one.
TEST(ZmqConnection, BusyServerThatMissedTheReRegistrationGetsItAgain)
{
    ZmqSubTimings timings;
    timings.pollMs = 100;
    timings.reconnectDelayMs = 50;
    timings.registrationWaitsMs = {800};
    UnitTestServer server;
    UnitConnection unit(server, timings);
    LogCapture log;
    ASSERT_EQ(unit.sub.Init(), 0);
    UnitTestServer::Received reg;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));
    const std::string identity = reg.frames[0];
    server.Reply(identity, UnitFrame::TypeControl, UnitFrame::FormatUnitStart("server"));
    for (int i = 0; i < 3000 && !unit.sub.IsOnline(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // A request the server has not read yet keeps the old connection alive on its side.
    ASSERT_EQ(unit.sub.SendCtrlMsg("unread", UnitFrame::TypeRequest, nullptr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A TypeOffline reply with an empty payload makes the unit drop its connection.
    server.Reply(identity, UnitFrame::TypeOffline, "");
    // Busy: the unit drops its connection and comes back while the server does not look.
    ASSERT_TRUE(log.WaitFor("offline, Identity:127.0.0.1!", 30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));

    // This may return the first or the second new registration. The log check below shows that a
    // second one was sent.
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));
    // The server was busy longer than the retry interval: the unit had to register again.
    EXPECT_TRUE(log.WaitFor("did not answer the registration, register again", 30000));
    server.Reply(reg.frames[0], UnitFrame::TypeControl, UnitFrame::FormatUnitStart("server"));
    for (int i = 0; i < 3000 && !unit.sub.IsOnline(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(unit.sub.IsOnline());
    EXPECT_EQ(unit.sub.SendCtrlMsg("after", UnitFrame::TypeRequest, nullptr), 0);
    UnitTestServer::Received req;
    bool gotAfter = false;
    // Requests that came before it, such as "unread", are skipped until the payload "after" shows
    // up.
    while (!gotAfter && server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs))
        gotAfter = req.frames[1].substr(72) == "after";
    EXPECT_TRUE(gotAfter);
}

// A worker that falls behind never lets published data pile up without bound: the
// oldest goes first, the newest arrives, and the drop is logged with its count.
TEST(ZmqConnectionThreads, PublishedQueueIsBoundedAndDropsTheOldest)
{
    // The queue limit is 16 KiB, while the 600 held documents of 100 bytes come to 60,000 bytes,
    // nearly four times as much. Drops must therefore happen.
    ZmqSubTimings timings;
    timings.queueLimitBytes = 16 * 1024;
    UnitTestServer server;
    zmq::context_t context(1);
    CZmqSub sub;
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool release = false;
    DeliveryLog deliveries;
    sub.SetContext(&context);
    sub.SetCtrlAddr(Endpoint(server.ctrlPort));
    sub.SetSubAddr(Endpoint(server.pubPort));
    sub.SetIdentity(kIdentity);
    sub.SetMode(CZmqSub::ModeClient);
    sub.SetTimings(timings);
    // On a "hold" document, the worker signals `holding` and then blocks until `release` is set.
    // Everything published meanwhile has to queue.
    sub.SetCallback([&](const char* text, int length, void* user) {
        if (std::strstr(text, "hold")) {
            std::unique_lock<std::mutex> lock(mutex);
            holding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        deliveries.Add(text, length, user);
    });
    LogCapture log;
    ASSERT_EQ(sub.Init(), 0);
    Delivery first;
    bool joined = false;
    // The same slow-joiner loop as PublishUntilDelivered, with up to 3000 tries of 50 ms each.
    for (int i = 0; i < 3000 && !joined; ++i) {
        server.Publish(UnitFrame::TypePublished, "joined");
        joined = deliveries.WaitFor("joined", first, 50);
    }
    ASSERT_TRUE(joined);

    // The worker is held; 600 documents of 100 bytes (60 KB) arrive meanwhile.
    server.Publish(UnitFrame::TypePublished, "hold");
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return holding; }));
    }
    const auto document = [](const std::string& name) {
        std::string doc = name + "-";
        doc.resize(100, 'x');
        return doc;
    };
    constexpr int kDocs = 600;
    for (int i = 0; i < kDocs; ++i)
        server.Publish(UnitFrame::TypePublished, document("doc-" + std::to_string(i)));
    // Then tail documents until the log has told of more drops than there were documents:
    // the stream keeps its order, so every document had been taken off the socket by then.
    const auto loggedDrops = [&log] {
        // Sums the number that follows this phrase on every captured line. atoll reads the leading
        // digits, so a line reporting 37 drops adds 37.
        const std::string told = "published message queue full, ";
        long long drops = 0;
        for (const std::string& line : log.Lines()) {
            const std::string::size_type at = line.find(told);
            if (at != std::string::npos)
                drops += std::atoll(line.c_str() + at + told.size());
        }
        return drops;
    };
    int tails = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // A tail goes out every 20 ms until more than 600 drops have been logged, or until 120 s have
    // passed.
    while (loggedDrops() <= kDocs && std::chrono::steady_clock::now() < deadline) {
        server.Publish(UnitFrame::TypePublished, document("tail-" + std::to_string(tails++)));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(loggedDrops(), kDocs);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    Delivery last;
    // After release, the newest tail must still be delivered.
    EXPECT_TRUE(deliveries.WaitFor(document("tail-" + std::to_string(tails - 1)), last));
    // Fewer than 300 of the 600 documents get through. "doc-0-" ends in a hyphen, so it matches
    // only the very first document, and that one was dropped, the oldest going first.
    EXPECT_LT(deliveries.Count("doc-"), kDocs / 2);
    EXPECT_EQ(deliveries.Count("doc-0-"), 0);
    sub.Fini();
}

namespace {

// A manager whose receive path can be held, to keep a send waiting.
class HeldManager : public Qarvel::CZmqMgr
{
public:
    // Only a message containing "HOLD" blocks. It signals `holding` and waits for `release`, which
    // keeps the receive path busy. Other messages are ignored.
    void OnRecvMsg(const char* text, int, void*) override
    {
        if (!std::strstr(text, "HOLD"))
            return;
        std::unique_lock<std::mutex> lock(mutex);
        holding = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool release = false;
};

} // namespace

// A request waiting for its connection never holds the connection list: other callers
// (here the connection count) go on meanwhile.
TEST(ZmqMgrThreads, WaitingSendLeavesTheConnectionListFree)
{
    UnitTestServer server;
    HeldManager manager;
    manager.SetIdentity(kIdentity);
    // The send waits until the release below, however slow the machine.
    ZmqSubTimings timings;
    // 600,000 ms is ten minutes, so the send can only finish after the release below.
    timings.sendWaitMs = 600000;
    manager.SetTimings(timings);
    manager.StartMq("127.0.0.1", server.pubPort, server.ctrlPort, nullptr);
    UnitTestServer::Received reg;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));
    server.Reply(reg.frames[0], UnitFrame::TypeControl, "<Message>HOLD</Message>");
    {
        std::unique_lock<std::mutex> lock(manager.mutex);
        ASSERT_TRUE(manager.changed.wait_for(lock, std::chrono::seconds(60), [&] { return manager.holding; }));
    }
    // The receive thread is held: this send waits.
    std::atomic<pid_t> senderId{0};
    // The sender stores its thread id so that ThreadWait can watch that thread.
    std::thread sender([&] {
        senderId = ThreadWait::Id();
        std::string text = "<Message>request</Message>";
        manager.SendControMsg(text, "127.0.0.1", server.ctrlPort);
    });
    // Passes once SendsUnderWay reads 1 while the sender thread is in the state
    // ThreadWait::Kind::OnALock names.
    EXPECT_TRUE(ThreadWait::Until(senderId, ThreadWait::Kind::OnALock, [&] { return manager.SendsUnderWay() == 1; }))
        << "the send never waited";
    // A count that waited for the list would return once the send has given up.
    EXPECT_EQ(manager.ConnectionCount(), 1u);
    // Still 1 after ConnectionCount returned, so the count did not wait for the held send.
    EXPECT_EQ(manager.SendsUnderWay(), 1) << "the count waited for the send";
    {
        // Setting release lets the receive thread go on. The send can then finish, so join returns
        // before StopMq.
        std::lock_guard<std::mutex> lock(manager.mutex);
        manager.release = true;
    }
    manager.changed.notify_all();
    sender.join();
    manager.StopMq();
}
