// The UDP transport against a plain datagram socket on 127.0.0.1.
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A heartbeat is 72 bytes starting with these four bytes. The tests below read a 64-byte identity
// at offset 4 and four trailing zero bytes.
bool IsHeartbeat(const std::string& datagram)
{
    return datagram.size() == 72 && datagram.compare(0, 4, std::string("\x07\0\0\0", 4)) == 0;
}

// Starts a mode 2 handle with one send, the given number of receive, and one dispatch thread.
// result keeps Init's code, and the destructor calls Fini if a handle exists.
class UdpHandle
{
public:
    UdpHandle(TestUdpSocket& server, const char* clientId, DeliveryCollector& collector, unsigned receivers = 1)
    {
        ZOR_NET_PARAM param = MakeParam(2, clientId, &collector);
        param.nPort = server.Port();
        param.nParam1 = 1;
        param.nParam2 = receivers;
        param.nParam3 = 1;
        result = ZOR_NET_Init(&param, &handle);
    }
    ~UdpHandle()
    {
        if (handle)
            ZOR_NET_Fini(&handle);
    }
    int result = -1;
    ZOR_NET_HANDLE handle = nullptr;
};

// The next heartbeat, with its arrival time and sender.
bool NextHeartbeat(TestUdpSocket& server, std::string& datagram, Clock::time_point& at, sockaddr_in* from = nullptr)
{
    // Skips up to 50 other datagrams. Returns false when a receive fails or no heartbeat turns up
    // among them.
    for (int i = 0; i < 50; ++i) {
        bool ok = false;
        datagram = server.Receive(ok, from);
        // Stamped right after the receive, so the time reflects arrival rather than later checks.
        at = Clock::now();
        if (!ok)
            return false;
        if (IsHeartbeat(datagram))
            return true;
    }
    return false;
}

} // namespace

// The first heartbeat must arrive within 5 s of starting. It must carry the client id padded with
// NULs to 64 bytes, followed by four zero bytes.
TEST(ZorNetUdp, HeartbeatAtOnceThenEvery200Ms)
{
    TestUdpSocket server;
    DeliveryCollector collector;
    const Clock::time_point started = Clock::now();
    UdpHandle client(server, "udp-client-7", collector);
    ASSERT_EQ(client.result, 0);

    std::string datagram;
    Clock::time_point previous;
    ASSERT_TRUE(NextHeartbeat(server, datagram, previous));
    EXPECT_LT(previous - started, std::chrono::milliseconds(5000));
    std::string identity(64, '\0');
    identity.replace(0, 12, "udp-client-7");
    EXPECT_EQ(datagram.substr(4, 64), identity);
    EXPECT_EQ(datagram.substr(68), std::string(4, '\0'));

    // Receive times jitter on a busy machine, so the cadence is judged over four gaps:
    // heartbeats sent back to back fall below; the upper bound leaves a loaded machine ten
    // times the period and still catches heartbeats only every few seconds.
    const Clock::time_point first = previous;
    for (int i = 0; i < 4; ++i) {
        Clock::time_point at;
        ASSERT_TRUE(NextHeartbeat(server, datagram, at));
        previous = at;
    }
    // At the 200 ms period, four gaps span about 800 ms. Below 600 ms means heartbeats sent back
    // to back, and above 10000 ms means far too slow a cadence.
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(previous - first).count();
    EXPECT_GE(span, 4 * 150);
    EXPECT_LE(span, 4 * 2500);
}

// With an empty client id, the identity field carries a lowercase UUID in the 8-4-4-4-12 form.
TEST(ZorNetUdp, EmptyClientIdSendsAGeneratedUuid)
{
    TestUdpSocket server;
    DeliveryCollector collector;
    UdpHandle client(server, "", collector);
    ASSERT_EQ(client.result, 0);
    std::string datagram;
    Clock::time_point at;
    ASSERT_TRUE(NextHeartbeat(server, datagram, at));
    // c_str() cuts the field at the first NUL of its padding.
    const std::string identity = datagram.substr(4, 64).c_str();
    EXPECT_TRUE(std::regex_match(identity, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << identity;
}

// One 100-byte send, given type 1234, must reach the server as a datagram equal to the bare
// payload. Heartbeats are skipped along the way.
TEST(ZorNetUdp, SendsOneDatagramPerMessageWithoutItsType)
{
    TestUdpSocket server;
    DeliveryCollector collector;
    UdpHandle client(server, "udp-send", collector);
    ASSERT_EQ(client.result, 0);
    const std::string payload(100, 'q');
    ASSERT_EQ(ZOR_NET_Send_Msg(payload.data(), 100, 1234, client.handle), 0);
    bool found = false;
    for (int i = 0; i < 50 && !found; ++i) {
        bool ok = false;
        const std::string datagram = server.Receive(ok);
        ASSERT_TRUE(ok);
        found = datagram == payload;
    }
    EXPECT_TRUE(found);
}

// Datagrams from another port or another address are not delivered, and neither is an empty one.
// The one-byte "1" from the server is delivered.
TEST(ZorNetUdp, DeliversOnlyDatagramsFromTheServer)
{
    TestUdpSocket server;
    DeliveryCollector collector;
    UdpHandle client(server, "udp-filter", collector);
    ASSERT_EQ(client.result, 0);
    std::string datagram;
    Clock::time_point at;
    sockaddr_in clientAddr = {};
    ASSERT_TRUE(NextHeartbeat(server, datagram, at, &clientAddr));

    TestUdpSocket otherPort("127.0.0.1");
    TestUdpSocket otherAddress("127.0.0.2");
    server.SendTo("from-server", clientAddr);
    otherPort.SendTo("from-other-port", clientAddr);
    otherAddress.SendTo("from-other-address", clientAddr);
    server.SendTo("", clientAddr);
    server.SendTo("1", clientAddr);
    server.SendTo("marker", clientAddr);

    // One receive thread and one dispatch thread keep arrival order.
    ASSERT_TRUE(collector.WaitForItem("marker"));
    EXPECT_EQ(collector.Items(), (std::vector<std::string>{"from-server", "1", "marker"}));
}

// With three receive threads, polls for up to 3000 × 10 ms = 30 s until info[1] reports at least
// three waiting receivers. info[0] must read 1024.
TEST(ZorNetUdp, ReceivePoolInfoCountsWaitingReceivers)
{
    TestUdpSocket server;
    DeliveryCollector collector;
    UdpHandle client(server, "udp-info", collector, 3);
    ASSERT_EQ(client.result, 0);
    int info[2] = {};
    bool enough = false;
    for (int i = 0; i < 3000 && !enough; ++i) {
        ASSERT_EQ(ZOR_NET_GetMsgInfo(info, client.handle), 0);
        enough = info[1] >= 3;
        if (!enough)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(info[0], 1024);
    EXPECT_TRUE(enough);
}

// ReInit moves the running handle to the second socket with a new id. Up to three heartbeats are
// read there, until one carries the new identity.
TEST(ZorNetUdp, ReInitRestartsOnTheNewServer)
{
    TestUdpSocket first;
    TestUdpSocket second;
    DeliveryCollector collector;
    UdpHandle client(first, "udp-reinit", collector);
    ASSERT_EQ(client.result, 0);
    ZOR_NET_PARAM param = MakeParam(2, "udp-reinit-2", &collector);
    param.nPort = second.Port();
    param.nParam1 = param.nParam2 = param.nParam3 = 2;
    ASSERT_EQ(ZOR_NET_ReInit(&param, &client.handle), 0);
    // A heartbeat queued just before the restart may still go out with the old
    // identity; the next ones must carry the new one.
    std::string datagram;
    Clock::time_point at;
    std::string identity;
    for (int i = 0; i < 3 && identity != "udp-reinit-2"; ++i) {
        ASSERT_TRUE(NextHeartbeat(second, datagram, at));
        identity = datagram.substr(4, 64).c_str();
    }
    EXPECT_EQ(identity, "udp-reinit-2");
}

// A 2049-byte datagram is dropped whole rather than cut to 2048. The 2048-byte one arrives intact,
// and the marker shows nothing else came.
TEST(ZorNetUdp, DatagramLongerThanAMessageIsDroppedNotCut)
{
    TestUdpSocket server;
    DeliveryCollector collector;
    UdpHandle client(server, "udp-long", collector);
    ASSERT_EQ(client.result, 0);
    std::string datagram;
    Clock::time_point at;
    sockaddr_in clientAddr = {};
    ASSERT_TRUE(NextHeartbeat(server, datagram, at, &clientAddr));

    server.SendTo(std::string(2049, 'L'), clientAddr);
    server.SendTo(std::string(2048, 'F'), clientAddr);
    server.SendTo("marker", clientAddr);
    ASSERT_TRUE(collector.WaitForItem("marker"));
    EXPECT_EQ(collector.Items(), (std::vector<std::string>{std::string(2048, 'F'), "marker"}));
}
