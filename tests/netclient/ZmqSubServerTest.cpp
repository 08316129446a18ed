// The unit core in server mode, driven directly, against DEALER peers.
#include "ZmqSub.h"
#include "ZmqTestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

using ZorNet::CZmqSub;

namespace {

struct Requests
{
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> received; // payload, peer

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
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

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

std::string ReceiveBody(zmq::socket_t& dealer)
{
    zmq::message_t body;
    if (!dealer.recv(body))
        return {};
    return body.to_string();
}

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

TEST(ZmqSubServer, AnswersAndCountsItsPeers)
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
    const std::string answer =
        ZmqTestServer::Body(2, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>" + endpoint + "</UnitStart>");
    SendBody(peer, 1, "<UnitStart>peer-A</UnitStart>");
    EXPECT_EQ(ReceiveBody(peer), answer);
    EXPECT_TRUE(WaitForCount(core, "peer-A", 1));
    SendBody(peer, 1, "<UnitStart>peer-A</UnitStart>");
    EXPECT_EQ(ReceiveBody(peer), answer);
    EXPECT_TRUE(WaitForCount(core, "peer-A", 2));
    SendBody(peer, 3, "");
    EXPECT_TRUE(WaitForCount(core, "peer-A", 1));

    SendBody(peer, 4, "HB");
    EXPECT_EQ(ReceiveBody(peer), ZmqTestServer::Body(4, ""));
    SendBody(peer, 9, "");
    EXPECT_EQ(ReceiveBody(peer), ZmqTestServer::Body(9, ""));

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
    hostile.set(zmq::sockopt::rcvtimeo, 500);
    SendBody(hostile, 1, "<UnitStart>long</UnitStart>");
    EXPECT_EQ(ReceiveBody(hostile), std::string());
    EXPECT_EQ(core.GetPeerCount(longIdentity), 0);
    EXPECT_EQ(core.GetPeerCount(longIdentity.substr(0, 36)), 0);

    // A stopping server tells the peers it still counts.
    core.Fini();
    EXPECT_EQ(ReceiveBody(peer), ZmqTestServer::Body(3, ""));
    Requests::requestsUnderTest = nullptr;
}
