// No request reaches a connection before its registration, by order and not by a delay: a
// control server that drops the unit's connection a thousand times, at every point of the
// exchange, and accepts the next one at once (the unit told to connect again at once too),
// while the unit's requests go out as fast as it takes them, from a thread of their own and
// from the receive thread itself, which takes a moment over each answer it is handed (time
// enough for a dropped connection to be made again behind its back, were that allowed)
// before it sends one. The server speaks ZeroMQ's wire protocol (ZMTP 3.0, NULL security,
// as a ROUTER) itself on a plain TCP socket of 127.0.0.1, so it knows which connection every
// message came over.

#include "../../netclient/RestartTrial.h"

#include "UnitFrame.h"
#include "zmq/ZmqSub.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One ZMTP connection of the server: whole reads and writes, bounded by a deadline.
class Wire
{
public:
    Wire(int fd, Clock::time_point deadline) : m_fd(fd), m_deadline(deadline) {}

    bool Read(void* data, std::size_t size)
    {
        auto* out = static_cast<unsigned char*>(data);
        while (size > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd item{m_fd, POLLIN, 0};
            if (::poll(&item, 1, static_cast<int>(left)) <= 0)
                continue;
            const ssize_t got = ::recv(m_fd, out, size, 0);
            if (got <= 0)
                return false;
            out += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }
    bool Write(const void* data, std::size_t size)
    {
        const auto* in = static_cast<const unsigned char*>(data);
        while (size > 0) {
            const ssize_t put = ::send(m_fd, in, size, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            in += put;
            size -= static_cast<std::size_t>(put);
        }
        return true;
    }
    // A frame: command or message, its body.
    bool ReadFrame(bool& command, std::string& body)
    {
        unsigned char flags = 0;
        if (!Read(&flags, 1))
            return false;
        std::uint64_t size = 0;
        if (flags & 0x02) {
            unsigned char bytes[8];
            if (!Read(bytes, 8))
                return false;
            for (unsigned char b : bytes)
                size = size << 8 | b;
        } else {
            unsigned char b = 0;
            if (!Read(&b, 1))
                return false;
            size = b;
        }
        if (size > (1u << 20))
            return false;
        command = (flags & 0x04) != 0;
        body.resize(static_cast<std::size_t>(size));
        return size == 0 || Read(&body[0], body.size());
    }
    bool WriteFrame(bool command, const void* data, std::size_t size)
    {
        std::string frame;
        const unsigned char flags = (command ? 0x04 : 0x00) | (size > 255 ? 0x02 : 0x00);
        frame.push_back(static_cast<char>(flags));
        if (size > 255) {
            for (int shift = 56; shift >= 0; shift -= 8)
                frame.push_back(static_cast<char>((static_cast<std::uint64_t>(size) >> shift) & 0xFF));
        } else {
            frame.push_back(static_cast<char>(size));
        }
        frame.append(static_cast<const char*>(data), size);
        return Write(frame.data(), frame.size());
    }
    // Greetings and READY commands both ways: the server as a ROUTER.
    bool Handshake()
    {
        unsigned char greeting[64] = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x7F, 3, 0, 'N', 'U', 'L', 'L'};
        unsigned char theirs[64];
        if (!Write(greeting, sizeof greeting) || !Read(theirs, sizeof theirs))
            return false;
        std::string ready = "\x05READY";
        const std::string name = "Socket-Type";
        const std::string value = "ROUTER";
        ready.push_back(static_cast<char>(name.size()));
        ready += name;
        const char length[4] = {0, 0, 0, static_cast<char>(value.size())};
        ready.append(length, 4);
        ready += value;
        bool command = false;
        std::string body;
        return WriteFrame(true, ready.data(), ready.size()) && ReadFrame(command, body) && command &&
               body.compare(0, 6, "\x05READY") == 0;
    }

private:
    int m_fd;
    Clock::time_point m_deadline;
};

// A listening socket on a free port of 127.0.0.1.
class Listener
{
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(m_fd, 16) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~Listener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int Port() const { return m_port; }
    std::string Endpoint() const { return "tcp://127.0.0.1:" + std::to_string(m_port); }
    // The next connection, or -1 once the deadline passed or `stop` was set.
    int Accept(Clock::time_point deadline, const std::atomic<bool>& stop)
    {
        while (Clock::now() < deadline && !stop.load()) {
            pollfd item{m_fd, POLLIN, 0};
            if (::poll(&item, 1, 100) > 0) {
                const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    const int one = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    return fd;
                }
            }
        }
        return -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A unit of the client's under the shipped timings but the given pause before a new
// connection, whose control deliveries are kept.
struct DropUnit
{
    DropUnit(const std::string& ctrlEndpoint, unsigned connectRetryMs)
    {
        ZmqSubTimings timings;
        timings.connectRetryMs = connectRetryMs;
        sub.SetTimings(timings);
        sub.SetContext(&context);
        sub.SetCtrlAddr(ctrlEndpoint);
        sub.SetSubAddr("tcp://127.0.0.1:" + std::to_string(pub.Port()));
        sub.SetIdentity("drop-unit");
        sub.SetMode(CZmqSub::ModeClient);
    }
    ~DropUnit() { sub.Fini(); }

    const RestartTrial::ReservedPort pub;   // nothing publishes
    zmq::context_t context{1};
    CZmqSub sub;
};

// What the server saw, over every connection.
struct Seen
{
    int connections = 0;
    int registrations = 0;
    int firstNotRegistration = 0;   // connections whose first message was another one
    int secondRegistration = 0;     // connections that carried more than one
    int requests = 0;
    int requestsBeforeRegistration = 0;
    std::string failure;
};

// Listens on a free port of 127.0.0.1 and serves `drops` connections one after another on
// its own thread, dropping each (closing its socket) at a point that cycles through: at the
// registration, unanswered; right after answering it; after the first request; after the
// third. The next connection is accepted as soon as the last one is closed.
class DroppingServer
{
public:
    explicit DroppingServer(int drops) : m_drops(drops)
    {
        if (m_listener.Port() > 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~DroppingServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    int Port() const { return m_listener.Port(); }
    std::string Endpoint() const { return m_listener.Endpoint(); }
    bool Done() const { return m_done.load(); }
    // Once Done.
    const Seen& Result() const { return m_seen; }

private:
    void Run()
    {
        const std::string unitStart = UnitFrame::FormatUnitStart(m_listener.Endpoint());
        const std::vector<std::uint8_t> answer =
            UnitFrame::EncodeBody(UnitFrame::TypeControl, unitStart.data(), unitStart.size());
        for (int i = 0; i < m_drops && m_seen.failure.empty() && !m_stop.load(); ++i) {
            // Far beyond the normal case: a unit that stopped connecting fails the test.
            const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
            const int fd = m_listener.Accept(deadline, m_stop);
            if (fd < 0) {
                m_seen.failure = "no connection " + std::to_string(i + 1) + " came";
                break;
            }
            ++m_seen.connections;
            Serve(Wire(fd, deadline), i % 4, answer);
            ::close(fd);
        }
        m_done = true;
    }

    void Serve(Wire wire, int dropPoint, const std::vector<std::uint8_t>& answer)
    {
        if (!wire.Handshake())
            return;   // the unit gave this connection up: nothing came over it
        bool registered = false;
        int messages = 0;
        int requests = 0;
        for (;;) {
            bool command = false;
            std::string body;
            if (!wire.ReadFrame(command, body))
                return;
            if (command || body.size() < UnitFrame::kHeaderSize)
                continue;
            const int type = static_cast<unsigned char>(body[0]);
            const bool first = messages++ == 0;
            if (type == UnitFrame::TypeRegister) {
                if (registered)
                    ++m_seen.secondRegistration;
                registered = true;
                ++m_seen.registrations;
                if (dropPoint == 0)
                    return;
                wire.WriteFrame(false, answer.data(), answer.size());
                if (dropPoint == 1)
                    return;
                continue;
            }
            if (first)
                ++m_seen.firstNotRegistration;
            if (type != UnitFrame::TypeRequest)
                continue;
            ++m_seen.requests;
            if (!registered)
                ++m_seen.requestsBeforeRegistration;
            if (++requests >= (dropPoint == 2 ? 1 : 3))
                return;
        }
    }

    int m_drops;
    Listener m_listener;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    Seen m_seen;   // server thread until Done
    std::thread m_thread;
};

} // namespace

TEST(ZmqReconnectOrderThreads, NoRequestBeforeItsRegistrationOverAThousandDrops)
{
    constexpr int kDrops = 1000;
    DroppingServer server(kDrops);
    ASSERT_GT(server.Port(), 0);
    // A new connection as soon as the unit sees the drop.
    DropUnit drop(server.Endpoint(), 0);
    CZmqSub& unit = drop.sub;
    ASSERT_GT(drop.pub.Port(), 0);
    unit.SetCallback([&](const char* text, int, void*) {
        if (!std::strstr(text, "UnitStart"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        unit.SendCtrlMsg("<Message><Type>STOP_ROBOT_REQ</Type><Id>answer</Id></Message>", UnitFrame::TypeRequest,
                         nullptr);
    });
    ASSERT_EQ(unit.Init(), 0);

    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        for (int n = 0; !stop.load(); ++n) {
            const std::string text = "<Message><Type>STOP_ROBOT_REQ</Type><Id>" + std::to_string(n) + "</Id></Message>";
            if (unit.SendCtrlMsg(text.c_str(), UnitFrame::TypeRequest, nullptr) == 0)
                ++sent;
        }
    });
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(10);
    while (!server.Done() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    sender.join();
    unit.Fini();
    ASSERT_TRUE(server.Done()) << "the server did not get through its connections";

    const Seen& seen = server.Result();
    EXPECT_EQ(seen.failure, "");
    EXPECT_EQ(seen.connections, kDrops);
    EXPECT_EQ(seen.requestsBeforeRegistration, 0) << "of " << seen.requests << " requests";
    EXPECT_EQ(seen.firstNotRegistration, 0) << "connections whose first message was no registration";
    EXPECT_EQ(seen.secondRegistration, 0);
    EXPECT_EQ(seen.registrations, kDrops) << "connections that carried no registration";
    EXPECT_GT(seen.requests, kDrops / 2) << "the unit's requests hardly went";
    EXPECT_GT(sent.load(), 0);
}
