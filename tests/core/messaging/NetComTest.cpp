// Framed TCP requests to the task platform, against a listener on 127.0.0.1.

#include "LogCapture.h"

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
            if (conn < 0)
                return;
            if (!m_answer.empty())
                ::send(conn, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(conn, buffer, sizeof buffer, 0)) > 0)
                m_bytes.append(buffer, static_cast<std::size_t>(n));
            ::close(conn);
        });
    }
    ~OneShotListener()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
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

TEST(NetCom, RequestAbcIsMagicBigEndianLengthAndText)
{
    OneShotListener listener;
    Qarvel::CZmqMgr manager;
    EXPECT_EQ(manager.SendControlMsgWithTcp("abc", "127.0.0.1", listener.port), 0);
    EXPECT_EQ(listener.Bytes(), std::string("QVRM\x00\x00\x00\x03" "abc", 11));
}

TEST(NetCom, EmptyRequestIsABareHeader)
{
    OneShotListener listener;
    Qarvel::CZmqMgr manager;
    EXPECT_EQ(manager.SendControlMsgWithTcp("", "127.0.0.1", listener.port), 0);
    EXPECT_EQ(listener.Bytes(), std::string("QVRM\x00\x00\x00\x00", 8));
}

TEST(NetCom, ClosedPortFailsWithinTheConnectTimeOut)
{
    const int port = ClosedPort();
    LogCapture log;
    Qarvel::CZmqMgr manager;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(manager.SendControlMsgWithTcp("abc", "127.0.0.1", port), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CNetCom::kConnectTimeoutMs + 2000));
    EXPECT_TRUE(log.Contains("Error: [CNetCom::Connect] connect 127.0.0.1:" + std::to_string(port) +
                             " timeout,errcode is "));
    EXPECT_TRUE(log.Contains("CTpsMsgProc Connect fail.ip:127.0.0.1,port :" + std::to_string(port)));
}

TEST(NetComThread, ReplyBeforeCloseIsReadAndDropped)
{
    const std::vector<char> reply = TpsFrame::Build("<Reply/>");
    OneShotListener listener(std::string("junk") + std::string(reply.begin(), reply.end()));
    CNetCom client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.port));
    const std::vector<char> frame = TpsFrame::Build("abc");
    EXPECT_TRUE(client.Send(frame.data(), static_cast<unsigned>(frame.size())));
    for (int i = 0; i < 300 && client.DroppedFrames() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(client.DroppedFrames(), 1u);
    EXPECT_TRUE(client.Close());
    EXPECT_FALSE(client.Send(frame.data(), static_cast<unsigned>(frame.size())));
}

TEST(NetCom, FrameScanBoundsLengthsByTheBuffer)
{
    std::size_t start = 0, end = 0;
    const std::string huge("xxQVRM\xFF\xFF\xFF\xFF" "y", 11);
    EXPECT_EQ(TpsFrame::Scan(huge.data(), huge.size(), 0x28000, start, end), TpsFrame::ScanResult::TooLong);
    EXPECT_EQ(end, 10u);
    const std::string partial("QVRM\x00\x00\x00\x05" "ab", 10);
    EXPECT_EQ(TpsFrame::Scan(partial.data(), partial.size(), 0x28000, start, end), TpsFrame::ScanResult::NeedMore);
    const std::string none("QVR", 3);
    EXPECT_EQ(TpsFrame::Scan(none.data(), none.size(), 0x28000, start, end), TpsFrame::ScanResult::NoMagic);
}
