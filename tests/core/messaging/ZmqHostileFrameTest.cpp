// Frames from a hostile server: wrong sizes neither crash nor read past what arrived
// (this file also runs under AddressSanitizer).

#include "LogCapture.h"
#include "TestWait.h"
#include "UnitTestServer.h"

#include "zmq/ZmqMsg.h"
#include "zmq/ZmqSub.h"

#include <gtest/gtest.h>

namespace {

// Builds a frame body of 72 zeroed header bytes followed by payloadBytes 'x' bytes, with the type
// in byte 0 and the announced payload length written little-endian into bytes 4 to 7. The
// announced and actual lengths are set separately so they can disagree: Body(6, 1000, 8) is 80
// bytes long but announces 1000.
std::string Body(int type, std::uint32_t announced, std::size_t payloadBytes)
{
    std::string body(72 + payloadBytes, 'x');
    std::memset(&body[0], 0, 72);
    body[0] = static_cast<char>(type);
    body[4] = static_cast<char>(announced);
    body[5] = static_cast<char>(announced >> 8);
    body[6] = static_cast<char>(announced >> 16);
    body[7] = static_cast<char>(announced >> 24);
    return body;
}

// A DEALER/ROUTER pair on loopback; the ROUTER side reads with identity frames.
struct RouterPair
{
    explicit RouterPair(const std::string& identity)
        : router(context, zmq::socket_type::router), dealer(context, zmq::socket_type::dealer)
    {
        router.set(zmq::sockopt::linger, 0);
        dealer.set(zmq::sockopt::linger, 0);
        router.bind("tcp://127.0.0.1:*");
        // The routing id is set before connecting, so the ROUTER receives this identity as the
        // first frame of each message the dealer sends.
        dealer.set(zmq::sockopt::routing_id, zmq::buffer(identity));
        dealer.connect(router.get(zmq::sockopt::last_endpoint));
    }
    bool WaitReadable()
    {
        zmq::pollitem_t item{router.handle(), 0, ZMQ_POLLIN, 0};
        // Waits up to 5 s and returns true only when a message is queued, so Recv is never called
        // on an empty socket.
        return zmq::poll(&item, 1, std::chrono::milliseconds(5000)) > 0;
    }
    zmq::context_t context{1};
    zmq::socket_t router;
    zmq::socket_t dealer;
};

} // namespace

TEST(ZmqMsgHostile, BadBodiesAreDroppedWithALogLine)
{
    // Each case pairs a malformed body with the log text its drop must produce; the 0xFFFFFFFF row
    // announces the largest 32-bit length with no payload behind it.
    struct Case
    {
        const char* name;
        std::string body;
        const char* logText;
    } cases[] = {
        {"short body", std::string("\x06\x00\x00", 3), "shorter than its header"},
        {"length beyond body", Body(6, 1000, 8), "payload length beyond the body"},
        {"length far beyond body", Body(6, 0xFFFFFFFFu, 0), "payload length beyond the body"},
        {"body beyond buffer", Body(6, 70000, 70000), "body longer than the buffer"},
    };
    // Each case gets a fresh socket pair and log capture, so a log line or leftover frame from one
    // case cannot satisfy the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouterPair pair("hostile");
        LogCapture log;
        pair.dealer.send(zmq::buffer(c.body));
        ASSERT_TRUE(pair.WaitReadable());
        CZmqMsg msg;
        msg.Create(CZmqMsg::kDefaultCapacity, 1);
        // A dropped frame returns 0 and leaves type 0, an empty payload and an empty string, not
        // stale contents.
        EXPECT_EQ(msg.Recv(pair.router), 0);
        EXPECT_EQ(msg.GetType(), 0);
        EXPECT_EQ(msg.GetUsrMsgLen(), 0u);
        EXPECT_STREQ(msg.GetUsrMsg(), "");
        EXPECT_TRUE(log.Contains(c.logText));

        // The next good message is read normally.
        pair.dealer.send(zmq::buffer(Body(8, 3, 3)));
        // The same message object and socket must read a good frame right after a drop, showing
        // the rejection left no broken state behind.
        ASSERT_TRUE(pair.WaitReadable());
        EXPECT_EQ(msg.Recv(pair.router), 1);
        EXPECT_EQ(msg.GetType(), 8);
        EXPECT_EQ(msg.GetUsrMsgLen(), 3u);
        EXPECT_STREQ(msg.GetUsrMsg(), "xxx");
        msg.FreeBuffer();
    }
}

TEST(ZmqMsgHostile, OversizedIdentityIsDropped)
{
    RouterPair pair(std::string(40, 'I'));
    LogCapture log;
    pair.dealer.send(zmq::buffer(Body(8, 3, 3)));
    ASSERT_TRUE(pair.WaitReadable());
    CZmqMsg msg;
    msg.Create(CZmqMsg::kDefaultCapacity, 1);
    // A 40-byte routing id is rejected as a whole, with identity length 0, even though the body
    // itself is well formed.
    EXPECT_EQ(msg.Recv(pair.router), 0);
    EXPECT_EQ(msg.GetType(), 0);
    EXPECT_EQ(msg.GetIdentityLen(), 0);
    EXPECT_TRUE(log.Contains("identity of 40 bytes dropped"));
    msg.FreeBuffer();
}

TEST(ZmqMsgHostile, TrailingBytesAndFullBufferPayloadStayTerminated)
{
    RouterPair pair("unit");
    CZmqMsg msg;
    msg.Create(CZmqMsg::kDefaultCapacity, 1);

    // 20 bytes arrive but only 3 are announced; a strlen of 3 shows the terminator is placed after
    // the announced length, not after everything that arrived.
    std::string body = Body(2, 3, 20);   // 17 bytes after the announced payload
    pair.dealer.send(zmq::buffer(body));
    ASSERT_TRUE(pair.WaitReadable());
    EXPECT_EQ(msg.Recv(pair.router), 1);
    EXPECT_EQ(std::strlen(msg.GetUsrMsg()), 3u);

    // 72 + 65464 = 65536 bytes; a strlen equal to the length shows the terminator is still written
    // when the payload is this large.
    pair.dealer.send(zmq::buffer(Body(2, 65464, 65464)));
    ASSERT_TRUE(pair.WaitReadable());
    EXPECT_EQ(msg.Recv(pair.router), 1);
    EXPECT_EQ(msg.GetUsrMsgLen(), 65464u);
    EXPECT_EQ(std::strlen(msg.GetUsrMsg()), 65464u);
    msg.FreeBuffer();
}

TEST(ZmqMsgHostile, ConnectionSurvivesHostilePublishedAndControlFrames)
{
    UnitTestServer server;
    zmq::context_t context(1);
    CZmqSub sub;
    DeliveryLog deliveries;
    sub.SetContext(&context);
    sub.SetCtrlAddr("tcp://127.0.0.1:" + std::to_string(server.ctrlPort));
    sub.SetSubAddr("tcp://127.0.0.1:" + std::to_string(server.pubPort));
    sub.SetIdentity("127.0.0.1");
    sub.SetMode(CZmqSub::ModeClient);
    sub.SetCallback([&](const char* text, int length, void* user) { deliveries.Add(text, length, user); });
    ASSERT_EQ(sub.Init(), 0);
    UnitTestServer::Received reg;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs));

    // Malformed replies to the registration: 5000 bytes announced with 10 present, then a 1-byte
    // frame.
    server.ReplyRaw(reg.frames[0], Body(2, 5000, 10));
    server.ReplyRaw(reg.frames[0], std::string("\x02", 1));
    Delivery good;
    bool delivered = false;
    // Publications sent before the subscription takes hold are lost, so hostile and good frames
    // are republished each round until GOOD arrives, with up to 3000 waits of 50 ms.
    for (int i = 0; i < 3000 && !delivered; ++i) {
        server.PublishRaw(Body(6, 100000, 4));
        server.PublishRaw(std::string("\x06\x01", 2));
        server.Publish(UnitFrame::TypePublished, "<Message><Type>GOOD</Type></Message>");
        delivered = deliveries.WaitFor("GOOD", good, 50);
    }
    ASSERT_TRUE(delivered);
    // 'x' is the filler of every hostile body, so no delivery may contain it.
    for (const Delivery& d : deliveries.Items())
        EXPECT_EQ(d.text.find('x'), std::string::npos) << d.text;
    sub.Fini();
}
