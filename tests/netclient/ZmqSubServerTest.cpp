// The unit core in server mode, driven directly, against DEALER peers.
#include "ZmqSub.h"
#include "ZmqTestServer.h"

#include "SignalStorm.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using ZorNet::CZmqSub;

namespace {

// Collects every request the core passes to its callback. The third callback argument is read as a
// C string naming the sending peer. The mutex is needed because the core's thread appends while
// the test thread reads.
struct Requests
{
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> received; // payload, peer

    // The callback finds its collector through the static pointer, not through an argument. So
    // requestsUnderTest must be set before Init and cleared before the collector goes out of
    // scope.
    static void Callback(const char* data, int length, void* third)
    {
        auto* self = requestsUnderTest;
        std::lock_guard<std::mutex> lock(self->mutex);
        self->received.emplace_back(std::string(data, static_cast<std::size_t>(length)),
                                    std::string(static_cast<const char*>(third)));
    }
    static Requests* requestsUnderTest;
};
Requests* Requests::requestsUnderTest = nullptr;

// A port that was free a moment ago (closed at once, so the core can bind it).
unsigned FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zero initialisation leaves sin_port at 0, so bind lets the kernel choose a port, which
    // getsockname then reads back.
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The server sees the routing id as the peer's name. Linger 0 keeps closing the socket from
// waiting on unsent messages. The 3000 ms receive timeout makes recv fail instead of hanging when
// no answer comes.
zmq::socket_t Peer(zmq::context_t& context, const std::string& identity, const std::string& endpoint)
{
    zmq::socket_t dealer(context, zmq::socket_type::dealer);
    dealer.set(zmq::sockopt::routing_id, zmq::buffer(identity));
    dealer.set(zmq::sockopt::linger, 0);
    dealer.set(zmq::sockopt::rcvtimeo, 3000);
    dealer.connect(endpoint);
    return dealer;
}

void SendBody(zmq::socket_t& dealer, std::uint8_t type, const std::string& payload)
{
    dealer.send(zmq::buffer(ZmqTestServer::Body(type, payload)), zmq::send_flags::none);
}

// Returns an empty string when the receive timeout expires.
std::string ReceiveBody(zmq::socket_t& dealer)
{
    zmq::message_t body;
    if (!dealer.recv(body))
        return {};
    return body.to_string();
}

// Peer counts change on the core's own thread, so this polls up to 300 times at 10 ms intervals,
// about 3 seconds, before giving up.
bool WaitForCount(CZmqSub& core, const std::string& peer, int count)
{
    for (int i = 0; i < 300; ++i) {
        if (core.GetPeerCount(peer) == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(ZmqSubServerThreads, AnswersAndCountsItsPeers)
{
    zmq::context_t context(1);
    const std::string endpoint = "tcp://127.0.0.1:" + std::to_string(FreePort());
    Requests requests;
    Requests::requestsUnderTest = &requests;

    CZmqSub core;
    core.SetContext(&context);
    core.SetCtrlEndpoint(endpoint);
    core.SetPubEndpoint("tcp://127.0.0.1:1");
    core.SetCallback(&Requests::Callback, nullptr);
    core.SetMode(CZmqSub::ModeServer);
    ASSERT_EQ(core.Init(), 0);

    zmq::socket_t peer = Peer(context, "peer-A", endpoint);
    // The answer to a start message is type 2, and it carries the core's own control endpoint.
    const std::string answer =
        ZmqTestServer::Body(2, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>" + endpoint + "</UnitStart>");
    SendBody(peer, 1, "<UnitStart>peer-A</UnitStart>");
    EXPECT_EQ(ReceiveBody(peer), answer);
    EXPECT_TRUE(WaitForCount(core, "peer-A", 1));
    // A repeated start from the same peer raises its count to 2 instead of being merged; the type
    // 3 message below lowers it again.
    SendBody(peer, 1, "<UnitStart>peer-A</UnitStart>");
    EXPECT_EQ(ReceiveBody(peer), answer);
    EXPECT_TRUE(WaitForCount(core, "peer-A", 2));
    SendBody(peer, 3, "");
    EXPECT_TRUE(WaitForCount(core, "peer-A", 1));

    // A type 4 answer comes back with an empty payload, dropping the "HB" it was sent; type 9 is
    // answered with an empty type 9.
    SendBody(peer, 4, "HB");
    EXPECT_EQ(ReceiveBody(peer), ZmqTestServer::Body(4, ""));
    SendBody(peer, 9, "");
    EXPECT_EQ(ReceiveBody(peer), ZmqTestServer::Body(9, ""));

    // Type 8 draws no answer, so the type 9 round trip that follows is what shows the request has
    // been processed.
    SendBody(peer, 8, "<Request/>");
    SendBody(peer, 9, "");
    ASSERT_EQ(ReceiveBody(peer), ZmqTestServer::Body(9, "")); // the request was handled before
    {
        std::lock_guard<std::mutex> lock(requests.mutex);
        ASSERT_EQ(requests.received.size(), 1u);
        EXPECT_EQ(requests.received[0].first, "<Request/>");
        EXPECT_EQ(requests.received[0].second, "peer-A");
    }

    // An identity longer than the field is dropped, not cut or copied past it.
    const std::string longIdentity(40, 'L');
    zmq::socket_t hostile = Peer(context, longIdentity, endpoint);
    // No answer is expected here, so a shorter wait keeps the test fast.
    hostile.set(zmq::sockopt::rcvtimeo, 500);
    SendBody(hostile, 1, "<UnitStart>long</UnitStart>");
    EXPECT_EQ(ReceiveBody(hostile), std::string());
    EXPECT_EQ(core.GetPeerCount(longIdentity), 0);
    // The identity is also not registered under its first 36 characters.
    EXPECT_EQ(core.GetPeerCount(longIdentity.substr(0, 36)), 0);

    // A stopping server tells the peers it still counts.
    core.Fini();
    EXPECT_EQ(ReceiveBody(peer), ZmqTestServer::Body(3, ""));
    // The collector is about to go out of scope, so the static pointer must not keep pointing to
    // it.
    Requests::requestsUnderTest = nullptr;
}

namespace {

// The receive thread of the test's own core (each test, each repetition, starts anew: a
// thread of an earlier core has ended, and a signal to it would be sent to nothing).
std::atomic<bool> g_haveReceiveThread{false};
// Written before the atomic flag is set; the test reads it only after seeing the flag true.
pthread_t g_receiveThread{};

// Only the first call is recorded, so later callbacks cannot overwrite the thread id while the
// test reads it.
void RecordThread(const char*, int, void*)
{
    if (!g_haveReceiveThread.load()) {
        g_receiveThread = pthread_self();
        g_haveReceiveThread = true;
    }
}

} // namespace

// Answers sent by the receive thread while signalsSent keep interrupting it (handler without
// SA_RESTART): every peer gets only its own answers, each one whole.
TEST(ZmqSubServerThreads, SignalStormNeverMixesOnePeersAnswerIntoAnothers)
{
    g_haveReceiveThread = false;
    zmq::context_t context(1);
    const std::string endpoint = "tcp://127.0.0.1:" + std::to_string(FreePort());
    CZmqSub core;
    core.SetContext(&context);
    core.SetCtrlEndpoint(endpoint);
    core.SetPubEndpoint("tcp://127.0.0.1:1");
    core.SetCallback(&RecordThread, nullptr);
    core.SetMode(CZmqSub::ModeServer);
    ASSERT_EQ(core.Init(), 0);

    constexpr int kPeers = 6;
    constexpr int kEach = 1000;
    std::vector<zmq::socket_t> peers;
    for (int p = 0; p < kPeers; ++p) {
        peers.push_back(Peer(context, "answer-peer-" + std::to_string(p), endpoint));
        SendBody(peers.back(), 1, "<UnitStart/>");
        ASSERT_FALSE(ReceiveBody(peers.back()).empty());
    }
    // The type 8 message makes the receive thread run RecordThread. The type 9 round trip then
    // guarantees that happened before the flag is checked.
    SendBody(peers[0], 8, "first");
    SendBody(peers[0], 9, "");
    ASSERT_EQ(ReceiveBody(peers[0]), ZmqTestServer::Body(9, ""));
    ASSERT_TRUE(g_haveReceiveThread.load());

    std::atomic<int> wrong{0};
    std::atomic<int> missing{0};
    long signalsSent = 0;
    {
        // The storm targets only the core's receive thread, the one that writes the answers.
        TestSupport::SignalStorm storm(g_receiveThread);
        std::vector<std::thread> threads;
        for (int p = 0; p < kPeers; ++p)
            threads.emplace_back([&, p] {
                zmq::socket_t& peer = peers[static_cast<std::size_t>(p)];
                for (int i = 0; i < kEach; ++i) {
                    // Alternating types 4 and 9 means an answer meant for the other request, or
                    // for another peer, shows up as a mismatch.
                    const int type = i % 2 == 0 ? 4 : 9;
                    SendBody(peer, static_cast<std::uint8_t>(type), "HB");
                    zmq::message_t frame;
                    if (!peer.recv(frame)) {
                        ++missing;
                        continue;
                    }
                    const std::string body = frame.to_string();
                    // An answer counts as wrong if it is followed by more frames or differs from
                    // the expected empty body.
                    if (peer.get(zmq::sockopt::rcvmore) || body != ZmqTestServer::Body(static_cast<std::uint8_t>(type), ""))
                        ++wrong;
                    // Extra frames are drained so the next recv starts on a fresh message.
                    while (peer.get(zmq::sockopt::rcvmore)) {
                        if (!peer.recv(frame))
                            break;
                    }
                }
            });
        for (auto& thread : threads)
            thread.join();
        // Read before the storm is destroyed at the end of this scope.
        signalsSent = storm.signalsSent.load();
    }
    // More than 1000 signals shows the receive thread really was interrupted throughout the run.
    EXPECT_GT(signalsSent, 1000);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(missing.load(), 0);
    core.Fini();
}
