// Framed TCP requests to the task platform, against a listener on 127.0.0.1.

#include "Net/NetCom.h"
#include "Net/TpsFrame.h"
#include "mq/ZmqMgr.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Accepts one connection, optionally answers, and keeps every byte until the peer closes.
class OneShotListener
{
public:
    // Binds loopback with port zero, left so by the value-initialised address, so the system picks
    // a free port, then reads it back with getsockname. The thread is started only after port is
    // known.
    explicit OneShotListener(std::string answer = {}) : m_answer(std::move(answer))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            const int conn = ::accept(m_fd, nullptr, nullptr);
            // A failed accept, such as after the destructor's shutdown with no client, ends the
            // thread with nothing kept.
            if (conn < 0)
                return;
            if (!m_answer.empty())
                ::send(conn, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            char buffer[4096];
            ssize_t n;
            // recv returns 0 when the peer closes and a negative value on error; either one ends
            // the collection.
            while ((n = ::recv(conn, buffer, sizeof buffer, 0)) > 0)
                m_bytes.append(buffer, static_cast<std::size_t>(n));
            ::close(conn);
        });
    }
    // shutdown wakes a thread still blocked in accept. joinable is checked because Bytes may
    // already have joined.
    ~OneShotListener()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    // Blocks until the client closes its connection. m_bytes is read only after join, so no lock
    // is needed. A second call would join a thread that is no longer joinable, which throws.
    std::string Bytes()
    {
        m_thread.join();
        return m_bytes;
    }

    int port = 0;

private:
    std::string m_answer;
    int m_fd = -1;
    std::thread m_thread;
    std::string m_bytes;
};

// Binds a loopback port chosen by the system, reads its number, and closes the socket, leaving a
// port with no listener for a connect to be refused on.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace

// A frame is the four-byte marker, a four-byte big-endian length, then the text: "abc" gives 00 00
// 00 03, for 11 bytes in all.
TEST(NetCom, RequestAbcIsMagicBigEndianLengthAndText)
{
    OneShotListener listener;
    Qarvel::CZmqMgr manager;
    // Bytes returns only once the peer closes, so this passes only if the request closes its
    // connection after sending.
    EXPECT_EQ(manager.SendControlMsgWithTcp("abc", "127.0.0.1", listener.port), 0);
    EXPECT_EQ(listener.Bytes(), std::string("QVRM\x00\x00\x00\x03" "abc", 11));
}

TEST(NetCom, EmptyRequestIsABareHeader)
{
    OneShotListener listener;
    Qarvel::CZmqMgr manager;
    // A zero length with no payload: 8 bytes.
    EXPECT_EQ(manager.SendControlMsgWithTcp("", "127.0.0.1", listener.port), 0);
    EXPECT_EQ(listener.Bytes(), std::string("QVRM\x00\x00\x00\x00", 8));
}

TEST(NetCom, ClosedPortFailsWithinTheConnectTimeOut)
{
    const int port = ClosedPort();
    Qarvel::CZmqMgr manager;
    const auto start = std::chrono::steady_clock::now();
    // Its one refusal line is the refusal table's (ZmqRefusalLogThreads).
    EXPECT_EQ(manager.SendControlMsgWithTcp("abc", "127.0.0.1", port), -1);
    // A closed port refuses at once; the bound only catches a connect without a time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CNetCom::kConnectTimeoutMs + 10000));
}

// The listener first sends "junk" and then a framed reply. The client must skip the junk and take
// the reply off the stream, counted as one dropped frame.
TEST(NetComThreads, ReplyBeforeCloseIsReadAndDropped)
{
    const std::vector<char> reply = TpsFrame::Build("<Reply/>");
    OneShotListener listener(std::string("junk") + std::string(reply.begin(), reply.end()));
    CNetCom client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.port));
    const std::vector<char> frame = TpsFrame::Build("abc");
    EXPECT_TRUE(client.Send(frame.data(), static_cast<unsigned>(frame.size())));
    // Polls for up to 3000 × 10 ms, 30 s, because the reply is read on the client's own thread.
    for (int i = 0; i < 3000 && client.DroppedFrames() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(client.DroppedFrames(), 1u);
    EXPECT_TRUE(client.Close());
    // Once the client is closed, a send must fail.
    EXPECT_FALSE(client.Send(frame.data(), static_cast<unsigned>(frame.size())));
}

TEST(NetCom, FrameScanBoundsLengthsByTheBuffer)
{
    std::size_t start = 0, end = 0;
    // Two junk bytes, a header claiming 0xFFFFFFFF bytes, above the 0x28000 limit, so the result
    // is TooLong. end 10 is just past the header (2 + 8), where scanning goes on.
    const std::string huge("xxQVRM\xFF\xFF\xFF\xFF" "y", 11);
    EXPECT_EQ(TpsFrame::Scan(huge.data(), huge.size(), 0x28000, start, end), TpsFrame::ScanResult::TooLong);
    EXPECT_EQ(end, 10u);
    // The header announces 5 bytes but only 2 follow.
    const std::string partial("QVRM\x00\x00\x00\x05" "ab", 10);
    EXPECT_EQ(TpsFrame::Scan(partial.data(), partial.size(), 0x28000, start, end), TpsFrame::ScanResult::NeedMore);
    const std::string none("QVR", 3);
    EXPECT_EQ(TpsFrame::Scan(none.data(), none.size(), 0x28000, start, end), TpsFrame::ScanResult::NoMagic);
}

// An empty frame is a whole header; a marker cut off by the end of the bytes is where the
// kept tail starts.
TEST(NetCom, FrameScanTable)
{
    // start is where the frame, or the kept tail when no frame is found, begins; end is one past a
    // complete frame and 0 otherwise.
    const struct
    {
        std::string bytes;
        TpsFrame::ScanResult result;
        std::size_t start;
        std::size_t end;
    } rows[] = {
        {std::string("QVRM\0\0\0\0", 8), TpsFrame::ScanResult::Complete, 0, 8},
        {std::string("xyQVRM\0\0\0\0", 10), TpsFrame::ScanResult::Complete, 2, 10},
        {std::string("QVRM\0\0\0", 7), TpsFrame::ScanResult::NeedMore, 0, 0},
        {std::string("QVRM\0\0\0\1", 8), TpsFrame::ScanResult::NeedMore, 0, 0},
        {"junkQVR", TpsFrame::ScanResult::NoMagic, 4, 0},
        {"junkQV", TpsFrame::ScanResult::NoMagic, 4, 0},
        {"junkQ", TpsFrame::ScanResult::NoMagic, 4, 0},
        {"junkQX", TpsFrame::ScanResult::NoMagic, 6, 0},
        {"QVQ", TpsFrame::ScanResult::NoMagic, 2, 0},
        {"", TpsFrame::ScanResult::NoMagic, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        // Both outputs are preset to 99, so each row proves that Scan writes both.
        std::size_t start = 99, end = 99;
        EXPECT_EQ(TpsFrame::Scan(row.bytes.data(), row.bytes.size(), 0x28000, start, end), row.result);
        EXPECT_EQ(start, row.start);
        EXPECT_EQ(end, row.end);
    }
}

namespace {

// Sends the parts with a pause between them, then waits for the client to close.
class PacedSender
{
public:
    // Same loopback setup as OneShotListener. Each part is sent in full, then a 300 ms pause lets
    // the client receive it separately; afterwards the sender drains until the client closes.
    explicit PacedSender(std::vector<std::string> parts) : m_parts(std::move(parts))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            const int conn = ::accept(m_fd, nullptr, nullptr);
            if (conn < 0)
                return;
            for (const std::string& part : m_parts) {
                std::size_t sent = 0;
                while (sent < part.size()) {
                    const ssize_t n = ::send(conn, part.data() + sent, part.size() - sent, MSG_NOSIGNAL);
                    // A failed send gives up on this part only; the loop goes on to the next part.
                    if (n <= 0)
                        break;
                    sent += static_cast<std::size_t>(n);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            char buffer[256];
            while (::recv(conn, buffer, sizeof buffer, 0) > 0) {
            }
            ::close(conn);
        });
    }
    ~PacedSender()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }

    int port = 0;

private:
    std::vector<std::string> m_parts;
    int m_fd = -1;
    std::thread m_thread;
};

// Polls for up to 30 s until the client has dropped the wanted number of frames, and returns the
// count it reached.
unsigned WaitForFrames(CNetCom& client, unsigned wanted)
{
    for (int i = 0; i < 3000 && client.DroppedFrames() < wanted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return client.DroppedFrames();
}

} // namespace

// The empty frame was never completed when it ended the received bytes; the marker cut by
// the end of a full receive buffer was thrown away with the buffer.
TEST(NetComThreads, EdgeFramesAreTakenOffTheStream)
{
    const std::vector<char> empty = TpsFrame::Build("");
    const std::vector<char> reply = TpsFrame::Build("<Reply/>");
    const std::string replyText(reply.begin(), reply.end());
    const struct
    {
        const char* what;
        std::vector<std::string> parts;
    } rows[] = {
        {"empty frame alone", {std::string(empty.begin(), empty.end())}},
        {"empty frame after junk", {"junk" + std::string(empty.begin(), empty.end())}},
        {"marker split by the end of the full buffer",
         {std::string(CNetCom::kRecvBufferSize - 2, 'x') + replyText.substr(0, 2), replyText.substr(2)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PacedSender sender(row.parts);
        CNetCom client;
        ASSERT_TRUE(client.Connect("127.0.0.1", sender.port));
        // Each row must yield exactly one frame taken off the stream.
        EXPECT_EQ(WaitForFrames(client, 1), 1u);
        client.Close();
    }
}
