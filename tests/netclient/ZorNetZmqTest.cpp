// The ZeroMQ transport in client mode against a real ROUTER/PUB server on 127.0.0.1.
#include "NetTestSupport.h"
#include "ZmqTestServer.h"
#include "ZorNetHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <future>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

// Starts a mode 1 handle. nPort takes the server's publish port, nParam1 its control port and
// nParam2 the worker count. The destructor calls Fini.
class ZmqHandle
{
public:
    ZmqHandle(ZmqTestServer& server, const char* clientId, DeliveryCollector& collector, unsigned workers = 1)
    {
        ZOR_NET_PARAM param = MakeParam(1, clientId, &collector);
        param.nPort = server.pubPort;
        param.nParam1 = server.ctrlPort;
        param.nParam2 = workers;
        result = ZOR_NET_Init(&param, &handle);
    }
    ~ZmqHandle()
    {
        if (handle)
            ZOR_NET_Fini(&handle);
    }
    int result = -1;
    ZOR_NET_HANDLE handle = nullptr;
};

// A SUB socket joins late: publish until the collector has the payload.
bool PublishUntilDelivered(ZmqTestServer& server, DeliveryCollector& collector, const std::string& payload)
{
    // Up to 50 rounds of a type 6 publish followed by a 100 ms wait, about 5 s in all. Messages
    // published before the subscription takes hold are lost, hence the repeats.
    for (int i = 0; i < 50; ++i) {
        server.Publish(ZmqTestServer::Body(6, payload));
        if (collector.WaitForItem(payload, 100))
            return true;
    }
    return false;
}

// The callback text for an offline notice naming the control port.
std::string Offline(unsigned port)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitOffline>tcp://127.0.0.1:" + std::to_string(port) +
           "</UnitOffline>";
}

} // namespace

// Checks registration, control and published delivery, the keep-alive, a refused send, and a type
// 3 control that makes the handle report offline and register again.
TEST(ZorNetZmq, RegisterHeartbeatReceiveAndRebuild)
{
    ZmqTestServer server;
    DeliveryCollector collector;
    ZmqHandle client(server, "unit-test-01", collector, 2);
    ASSERT_EQ(client.result, 0);

    // Registration: identity frame, then exactly this body.
    const std::vector<std::string> frames = server.ReceiveFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], "unit-test-01");
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>unit-test-01</UnitStart>";
    // A 72-byte zeroed head with the type 1 at byte 0 and the text length at byte 4, followed by
    // the text. The text is 74 bytes, so one byte holds its length.
    std::string expected(72, '\0');
    expected[0] = 1;
    expected[4] = static_cast<char>(text.size());
    expected += text;
    EXPECT_EQ(frames[1], expected);

    // A type 2 body sent over the ROUTER to the unit's identity is delivered as its payload.
    server.SendControl("unit-test-01", ZmqTestServer::Body(2, "control-data"));
    EXPECT_TRUE(collector.WaitForItem("control-data"));

    EXPECT_TRUE(PublishUntilDelivered(server, collector, "published-data"));
    // 2048 bytes, the largest message the library takes, must also arrive whole.
    const std::string whole(2048, 'w');
    EXPECT_TRUE(PublishUntilDelivered(server, collector, whole));

    // The keep-alive is a type 4 body carrying "HB". Any other messages met on the way are
    // skipped.
    const std::string keepAlive = server.ReceiveBodyOfType(4);
    EXPECT_EQ(keepAlive, ZmqTestServer::Body(4, "HB"));

    // The ZeroMQ transport refuses every send with -1.
    EXPECT_EQ(ZOR_NET_Send_Msg("abc", 3, 8, client.handle), -1);

    // Type 3: the offline notice at once, then a new registration.
    server.SendControl("unit-test-01", ZmqTestServer::Body(3, ""));
    EXPECT_TRUE(collector.WaitForItem(Offline(server.ctrlPort)));
    std::string identity;
    // The new registration is byte for byte the first one, and it comes under the same identity.
    EXPECT_EQ(server.ReceiveBodyOfType(1, &identity), expected);
    EXPECT_EQ(identity, "unit-test-01");
}

// Malformed or oversized bodies must not be delivered and must not stop later messages on either
// socket.
TEST(ZorNetZmq, HostileFramesAreDroppedWithoutHarm)
{
    ZmqTestServer server;
    DeliveryCollector collector;
    ZmqHandle client(server, "unit-hostile", collector, 1);
    ASSERT_EQ(client.result, 0);
    ASSERT_FALSE(server.ReceiveBodyOfType(1).empty());
    ASSERT_TRUE(PublishUntilDelivered(server, collector, "ready"));

    std::string lengthBeyondBody = ZmqTestServer::Body(6, "0123456789");
    // Byte 5 is the high byte of the length at offset 4, so 10 becomes 10 + 16 × 256.
    lengthBeyondBody[5] = 0x10; // announces 4106 bytes
    std::string hugeLength = ZmqTestServer::Body(6, "0123456789");
    // The length field is overwritten with all ones.
    hugeLength.replace(4, 4, "\xff\xff\xff\xff");
    const std::string tooLongForAMessage = ZmqTestServer::Body(6, std::string(2049, 'l'));

    server.Publish(lengthBeyondBody);
    server.Publish(hugeLength);
    server.Publish(tooLongForAMessage);
    // Three bytes, fewer than the length field needs.
    server.Publish(std::string("\x06\x00\x00", 3));
    server.Publish(std::string());
    server.Publish(ZmqTestServer::Body(6, ""));
    // A three-frame message: only its first frame, "multi", may be delivered, and the later frames
    // are ignored.
    server.pub.send(zmq::buffer(ZmqTestServer::Body(6, "multi")), zmq::send_flags::sndmore);
    server.pub.send(zmq::buffer(std::string("trailing frame")), zmq::send_flags::sndmore);
    server.pub.send(zmq::buffer(ZmqTestServer::Body(6, "ignored")), zmq::send_flags::none);
    // replace changes lengthBeyondBody in place, turning it into a type 2 body with the same
    // overlong length, sent on the control path.
    server.SendControl("unit-hostile", lengthBeyondBody.replace(0, 1, "\x02"));
    server.SendControl("unit-hostile", ZmqTestServer::Body(2, "ctrl-after"));
    server.Publish(ZmqTestServer::Body(6, "pub-after"));

    ASSERT_TRUE(collector.WaitForItem("pub-after"));
    ASSERT_TRUE(collector.WaitForItem("ctrl-after"));
    const std::vector<std::string> items = collector.Items();
    // Compared as a set, because the publish and control paths are separate sockets whose relative
    // order is not fixed. Exactly these four payloads may arrive.
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()),
              (std::set<std::string>{"ctrl-after", "multi", "pub-after", "ready"}));
}

// Restart is run on another thread so a hang shows up as the 10 s timeout. It must return 0,
// register again under the same identity, and keep receiving published messages.
TEST(ZorNetZmq, RestartOfARunningHandleReturnsAndRegistersAgain)
{
    ZmqTestServer server;
    DeliveryCollector collector;
    ZmqHandle client(server, "unit-restart", collector, 2);
    ASSERT_EQ(client.result, 0);
    ASSERT_FALSE(server.ReceiveBodyOfType(1).empty());

    auto* handle = static_cast<ZorNet::CZorNetHandle*>(client.handle);
    std::future<int> restarted = std::async(std::launch::async, [handle] { return handle->Restart(); });
    ASSERT_EQ(restarted.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(restarted.get(), 0);
    std::string identity;
    EXPECT_FALSE(server.ReceiveBodyOfType(1, &identity).empty());
    EXPECT_EQ(identity, "unit-restart");
    EXPECT_TRUE(PublishUntilDelivered(server, collector, "after-restart"));
}

// The library writes nothing to its host's output: not for hostile frames, an offline
// notice, nor a server that is not there.
TEST(ZorNetZmq, WritesNothingToTheHostsOutput)
{
    // Flushes pending output so it is not counted as the library's.
    std::fflush(stdout);
    std::fflush(stderr);
    char path[] = "/tmp/zor-net-output-XXXXXX";
    // Unlinked at once: the file lives only as long as the descriptor stays open.
    const int capture = ::mkstemp(path);
    ASSERT_GE(capture, 0);
    ::unlink(path);
    // Copies of the real stdout and stderr descriptors, restored after the capture.
    const int savedOut = ::dup(1);
    const int savedErr = ::dup(2);
    ::dup2(capture, 1);
    ::dup2(capture, 2);
    {
        // The inner scope destroys the servers and handles, running Fini, while output is still
        // redirected.
        ZmqTestServer server;
        DeliveryCollector collector;
        ZmqHandle client(server, "unit-quiet", collector, 1);
        // The hostile sequence runs only if setup succeeded. The capture is still checked either
        // way.
        if (client.result == 0 && !server.ReceiveBodyOfType(1).empty() &&
            PublishUntilDelivered(server, collector, "ready")) {
            std::string lengthBeyondBody = ZmqTestServer::Body(6, "0123456789");
            lengthBeyondBody[5] = 0x10;
            server.Publish(lengthBeyondBody);
            server.Publish(ZmqTestServer::Body(6, std::string(4000, 'l')));
            server.Publish(std::string("\x06", 1));
            server.Publish(ZmqTestServer::Body(77, "unknown type"));
            server.SendControl("unit-quiet", ZmqTestServer::Body(55, "unknown control"));
            server.SendControl("unit-quiet", std::string(10, '\x02'));
            server.SendControl("unit-quiet", ZmqTestServer::Body(3, ""));
            collector.WaitForItem(Offline(server.ctrlPort));
            server.ReceiveBodyOfType(1);
        }
        DeliveryCollector nobody;
        // Binding and then closing gives the handle two ports where no server is listening.
        ZmqTestServer gone;
        const unsigned goneCtrl = gone.ctrlPort;
        const unsigned gonePub = gone.pubPort;
        gone.router.close();
        gone.pub.close();
        ZOR_NET_PARAM param = MakeParam(1, "unit-alone", &nobody);
        param.nPort = gonePub;
        param.nParam1 = goneCtrl;
        param.nParam2 = 1;
        ZOR_NET_HANDLE alone = nullptr;
        if (ZOR_NET_Init(&param, &alone) == 0) {
            // Gives the handle 300 ms alone with no server before Fini.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ZOR_NET_Fini(&alone);
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    // The file's end offset is the number of bytes written to the captured stdout and stderr.
    const off_t written = ::lseek(capture, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(written > 0 ? written : 0), '\0');
    if (written > 0)
        ::pread(capture, &text[0], text.size(), 0);
    ::close(capture);
    EXPECT_EQ(written, 0) << text;
}
