// The web-service layer's HTTP connection against servers on 127.0.0.1 that send their
// answers byte for byte: what of HTTP it reads, what it refuses and why, when it keeps the
// connection for the next request, that a request goes once, how many it keeps, the hosts it
// takes, a head trickled byte by byte, and a cut from another thread wherever the call waits.

#include "Compressed.h"
#include "CurlConnection.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Connection = WsTransport::CCurlConnection;
using Outcome = Connection::Outcome;
using TestHttp::Coding;
using TestHttp::Compressed;

// libcurl started as WS_Init starts it, before any thread makes a connection.
class LibcurlStarted : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(WsTransport::StartLibcurl(why)) << why;
    }
};
::testing::Environment* const g_libcurl = ::testing::AddGlobalTestEnvironment(new LibcurlStarted);

template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit = 60s)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::string Hex(std::size_t n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%zx", n);
    return text;
}

int Listener(int backlog, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return -1;
    port = ntohs(addr.sin_port);
    return fd;
}

// Answers every request of a connection with the same bytes, closing the connection after
// each answer or keeping it; or sends them a byte every 10 ms; or, once a request came,
// answers nothing; or reads nothing; or answers a connection's first request and closes it on
// the second without an answer.
class RawServer
{
public:
    enum class Mode { Answer, AnswerAndClose, Trickle, Silent, ReadsNothing, AnswerOnce };

    RawServer(Mode mode, std::string answer = {}) : m_mode(mode), m_answer(std::move(answer))
    {
        m_listener = Listener(4, m_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~RawServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int Port() const { return m_port; }
    int Accepted() const { return m_accepted; }
    int Requests() const { return m_requests; }

private:
    // Waits for bytes while the server runs; false once it stops or the peer closed.
    bool Receive(int peer, std::string& received)
    {
        while (!m_stop) {
            pollfd wait{peer, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            received.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }

    bool ReadRequest(int peer, std::string& received)
    {
        for (;;) {
            const std::size_t headEnd = received.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::size_t length = received.find("Content-Length: ");
                const std::size_t body = length < headEnd ? std::strtoul(received.c_str() + length + 16, nullptr, 10) : 0;
                if (received.size() >= headEnd + 4 + body) {
                    received.erase(0, headEnd + 4 + body);
                    return true;
                }
            }
            if (!Receive(peer, received))
                return false;
        }
    }

    void ServeConnection(int peer)
    {
        std::string received;
        if (m_mode == Mode::ReadsNothing) {
            while (!m_stop)
                std::this_thread::sleep_for(5ms);
            return;
        }
        int requests = 0;
        while (ReadRequest(peer, received)) {
            ++m_requests;
            if (m_mode == Mode::AnswerOnce && ++requests == 2)
                return;
            if (m_mode == Mode::Silent) {
                while (Receive(peer, received)) {
                }
                return;
            }
            std::size_t done = 0;
            const bool trickle = m_mode == Mode::Trickle;
            while (done < m_answer.size()) {
                if (trickle)
                    std::this_thread::sleep_for(10ms);
                const ssize_t n = ::send(peer, m_answer.data() + done, trickle ? 1 : m_answer.size() - done,
                                         MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                done += static_cast<std::size_t>(n);
            }
            if (m_mode == Mode::AnswerAndClose)
                return;
        }
    }

    void Serve()
    {
        while (!m_stop) {
            pollfd wait{m_listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                continue;
            ++m_accepted;
            ServeConnection(peer);
            ::close(peer);
        }
    }

    const Mode m_mode;
    const std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// Keeps every connection open and answers each request on it with the same bytes; tells how
// many connections the client has not closed. One thread serves them all.
class KeepingServer
{
public:
    explicit KeepingServer(std::string answer) : m_answer(std::move(answer))
    {
        m_listener = Listener(16, m_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~KeepingServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int Port() const { return m_port; }
    int Accepted() const { return m_accepted; }
    int Open() const { return m_open; }

private:
    struct Peer
    {
        int fd;
        std::string received;
    };

    // False once the client closed the connection.
    bool Serve(Peer& peer)
    {
        char buffer[65536];
        const ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        peer.received.append(buffer, static_cast<std::size_t>(n));
        for (;;) {
            const std::size_t headEnd = peer.received.find("\r\n\r\n");
            const std::size_t length = peer.received.find("Content-Length: ");
            if (headEnd == std::string::npos || length > headEnd)
                return true;
            const std::size_t end = headEnd + 4 + std::strtoul(peer.received.c_str() + length + 16, nullptr, 10);
            if (peer.received.size() < end)
                return true;
            peer.received.erase(0, end);
            if (::send(peer.fd, m_answer.data(), m_answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(m_answer.size()))
                return false;
        }
    }

    void Serve()
    {
        std::vector<Peer> peers;
        while (!m_stop) {
            std::vector<pollfd> waits{{m_listener, POLLIN, 0}};
            for (const Peer& peer : peers)
                waits.push_back({peer.fd, POLLIN, 0});
            if (::poll(waits.data(), waits.size(), 20) <= 0)
                continue;
            std::vector<Peer> open;
            for (std::size_t i = 0; i < peers.size(); ++i) {
                if (!waits[i + 1].revents || Serve(peers[i]))
                    open.push_back(std::move(peers[i]));
                else
                    ::close(peers[i].fd);
            }
            peers.swap(open);
            if (waits[0].revents) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    peers.push_back(Peer{fd, {}});
                    ++m_accepted;
                }
            }
            m_open = static_cast<int>(peers.size());
        }
        for (const Peer& peer : peers)
            ::close(peer.fd);
    }

    const std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_open{0};
    std::thread m_thread;
};

// Far longer than any wait the rows have: a reader waiting where it should not fails the
// row with a time-out, and a cut that does not work fails it before its time-outs end it.
WsTimeouts Patient()
{
    WsTimeouts t;
    t.iConnectMs = t.iReadMs = t.iWriteMs = 120000;
    return t;
}

struct Reply
{
    Outcome outcome = Outcome::Answered;
    int status = 0;
    std::string body;
    std::string why;
};

Reply Post(Connection& connection, const std::string& body = "{}", const WsTimeouts& timeouts = Patient())
{
    Reply reply;
    reply.outcome = connection.Post("/ws/Test", {{"Content-Type", "application/json"}}, body, timeouts, reply.status,
                                    reply.body, reply.why);
    return reply;
}

} // namespace

// Each answer goes to a fresh connection, which then posts again: an answer that leaves the
// connection usable carries the second request on the same connection, any other takes a
// new one. Refusals and failures say why.
TEST(HttpConnection, ReadsWhatServersSendAndRefusesTheRest)
{
    using Mode = RawServer::Mode;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string closed = "the server closed the connection before the whole answer";
    const std::string envelope = R"({"code":0,"msg":"compressed","data":null})";
    const std::string gzipped = Compressed(envelope, Coding::Gzip);
    const std::string deflated = Compressed(envelope, Coding::Deflate);
    struct Row
    {
        const char* name;
        Mode mode;
        std::string answer;
        Outcome outcome;
        int status;
        std::string bodyOrWhy;   // the body when answered, else a part of why
        bool reusable;
    };
    const Row rows[] = {
        {"a length", Mode::Answer, ok + "Content-Length: 2\r\n\r\n{}", Outcome::Answered, 200, "{}", true},
        {"chunks with extensions and trailers", Mode::Answer,
         chunked + "1;name=value\r\n{\r\n01 ; x\r\n}\r\n0\r\nX-Trailer: v\r\n\r\n", Outcome::Answered, 200, "{}", true},
        {"header names in any case", Mode::Answer, ok + "content-LENGTH: 2\r\n\r\n{}", Outcome::Answered, 200, "{}",
         true},
        {"close said in any case", Mode::AnswerAndClose, ok + "Content-Length: 2\r\nConnection: Close\r\n\r\n{}",
         Outcome::Answered, 200, "{}", false},
        {"HTTP/1.0 up to the close", Mode::AnswerAndClose, "HTTP/1.0 200 OK\r\n\r\n{}", Outcome::Answered, 200, "{}",
         false},
        {"HTTP/1.0 with a length", Mode::AnswerAndClose, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}",
         Outcome::Answered, 200, "{}", false},
        {"HTTP/1.0 kept alive", Mode::Answer, "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\n{}",
         Outcome::Answered, 200, "{}", true},
        {"HTTP/1.1 up to the close", Mode::AnswerAndClose, ok + "\r\n{}", Outcome::Answered, 200, "{}", false},
        {"100 Continue first", Mode::Answer, "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\n{}",
         Outcome::Answered, 200, "{}", true},
        {"line feeds alone", Mode::Answer, "HTTP/1.1 200 OK\nContent-Length: 2\n\n{}", Outcome::Answered, 200, "{}",
         true},
        {"no body on 204", Mode::Answer, "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", Outcome::Answered, 204,
         "", true},
        {"no body on 304", Mode::Answer, "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n",
         Outcome::Answered, 304, "", true},
        {"an error status with its body", Mode::Answer, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found",
         Outcome::Answered, 404, "Not Found", true},
        {"bytes after the answer", Mode::AnswerAndClose, ok + "Content-Length: 2\r\n\r\n{}HTTP/1.1", Outcome::Answered,
         200, "{}", false},
        {"gzip", Mode::Answer, ok + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzipped.size()) +
         "\r\n\r\n" + gzipped, Outcome::Answered, 200, envelope, true},
        {"deflate in chunks", Mode::Answer, ok + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" +
         Hex(deflated.size()) + "\r\n" + deflated + "\r\n0\r\n\r\n", Outcome::Answered, 200, envelope, true},
        {"a coding that does not decode", Mode::AnswerAndClose,
         ok + "Content-Encoding: gzip\r\nContent-Length: 9\r\n\r\nnot gzip!", Outcome::BadAnswer, 0,
         "the answer's content coding cannot be decoded", false},
        {"a length and chunks", Mode::AnswerAndClose, ok + "Content-Length: 9\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
         Outcome::Answered, 200, "{}", false},
        {"not HTTP", Mode::AnswerAndClose, "SSH-2.0-OpenSSH_9.2\r\n", Outcome::BadAnswer, 0,
         "does not begin with an HTTP/1.0 or HTTP/1.1 status line", false},
        {"HTTP/2", Mode::AnswerAndClose, "HTTP/2 200\r\n\r\n", Outcome::BadAnswer, 0, "status line", false},
        {"a status of two digits", Mode::AnswerAndClose, "HTTP/1.1 20 OK\r\n\r\n", Outcome::BadAnswer, 0, "status line",
         false},
        {"a header line without a name", Mode::AnswerAndClose, ok + "no colon\r\n\r\n", Outcome::BadAnswer, 0,
         "a header line of the answer is not a name and a value", false},
        {"a blank before the colon", Mode::AnswerAndClose, ok + "Content-Length : 2\r\n\r\n{}", Outcome::BadAnswer, 0,
         "not a name and a value", false},
        {"a folded header line", Mode::AnswerAndClose, ok + "X-A: b\r\n c\r\n\r\n", Outcome::BadAnswer, 0,
         "folds a header line", false},
        {"a compressed transfer", Mode::AnswerAndClose, ok + "Transfer-Encoding: gzip, chunked\r\n\r\n",
         Outcome::BadAnswer, 0, "transfer coding is not chunked alone", false},
        {"two lengths", Mode::AnswerAndClose, ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
         Outcome::BadAnswer, 0, "declares two lengths", false},
        {"a length that is no number", Mode::AnswerAndClose, ok + "Content-Length: -1\r\n\r\n{}", Outcome::BadAnswer,
         0, "Content-Length is not a number", false},
        {"a length past 64 bits", Mode::AnswerAndClose, ok + "Content-Length: " + std::string(30, '9') + "\r\n\r\n{}",
         Outcome::BadAnswer, 0, "declares a length of 30 digits", false},
        {"a chunk size that is no number", Mode::AnswerAndClose, chunked + "zz\r\n", Outcome::BadAnswer, 0,
         "a chunk size of the answer is not a number", false},
        {"a chunk size past 64 bits", Mode::AnswerAndClose, chunked + std::string(30, 'f') + "\r\n",
         Outcome::BadAnswer, 0, "the answer ran past the", false},
        {"a chunk size of 16 digits", Mode::Answer, chunked + std::string(15, '0') + "2\r\n{}\r\n0\r\n\r\n",
         Outcome::Answered, 200, "{}", true},
        {"a chunk size of 17 digits", Mode::AnswerAndClose, chunked + std::string(16, '0') + "2\r\n{}\r\n0\r\n\r\n",
         Outcome::BadAnswer, 0, "a chunk size of the answer has 17 hex digits, more than 16", false},
        {"a chunk size of 20 digits", Mode::AnswerAndClose, chunked + std::string(19, '0') + "2\r\n{}\r\n0\r\n\r\n",
         Outcome::BadAnswer, 0, "a chunk size of the answer has 20 hex digits, more than 16", false},
        {"a last chunk of 18 digits", Mode::AnswerAndClose, chunked + "2\r\n{}\r\n" + std::string(18, '0') + "\r\n\r\n",
         Outcome::BadAnswer, 0, "a chunk size of the answer has 18 hex digits, more than 16", false},
        {"a chunk longer than its size", Mode::AnswerAndClose, chunked + "1\r\n{}\r\n0\r\n\r\n", Outcome::BadAnswer, 0,
         "longer than its size says", false},
        {"switching protocols", Mode::AnswerAndClose, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n",
         Outcome::BadAnswer, 0, "switches protocols", false},
        {"nothing at all", Mode::AnswerAndClose, "", Outcome::NetworkFailed, 0, closed, false},
        {"cut short in the head", Mode::AnswerAndClose, ok + "Content-Le", Outcome::NetworkFailed, 0, closed, false},
        {"cut short in the body", Mode::AnswerAndClose, ok + "Content-Length: 10\r\n\r\n{}", Outcome::NetworkFailed, 0,
         closed, false},
        {"cut short between chunks", Mode::AnswerAndClose, chunked + "1\r\n{\r\n", Outcome::NetworkFailed, 0, closed,
         false},
        {"cut short in the trailers", Mode::AnswerAndClose, chunked + "0\r\nX-Trailer: v\r\n", Outcome::NetworkFailed,
         0, closed, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RawServer server(row.mode, row.answer);
        Connection connection("127.0.0.1", server.Port());
        for (int round = 0; round < 2; ++round) {
            const Reply reply = Post(connection);
            ASSERT_EQ(row.outcome, reply.outcome) << reply.why;
            if (row.outcome == Outcome::Answered) {
                EXPECT_EQ(row.status, reply.status);
                EXPECT_EQ(row.bodyOrWhy, reply.body);
            } else {
                EXPECT_NE(std::string::npos, reply.why.find(row.bodyOrWhy)) << reply.why;
            }
            EXPECT_EQ(row.reusable, connection.Reusable());
        }
        EXPECT_EQ(row.reusable ? 1 : 2, server.Accepted());
        EXPECT_EQ(2, server.Requests());
    }
}

// A server that closes a kept connection while it is idle: the connection is no longer
// offered for reuse, and the next request goes over a new one.
TEST(HttpConnection, AConnectionTheServerClosedIsNotReused)
{
    RawServer server(RawServer::Mode::AnswerAndClose, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    Connection connection("127.0.0.1", server.Port());
    EXPECT_EQ(Outcome::Answered, Post(connection).outcome);
    EXPECT_TRUE(WaitFor([&] { return !connection.Reusable(); })) << "the server's close was not seen";
    EXPECT_EQ(Outcome::Answered, Post(connection).outcome);
    EXPECT_EQ(2, server.Accepted());
}

// A kept connection the server closes on the next request without answering fails that
// call: the request may have been carried out, so it is not sent again, on a new
// connection or any other.
TEST(HttpConnection, ARequestAKeptConnectionLeftUnansweredIsNotSentAgain)
{
    RawServer server(RawServer::Mode::AnswerOnce, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    Connection connection("127.0.0.1", server.Port());
    ASSERT_EQ(Outcome::Answered, Post(connection).outcome);
    ASSERT_TRUE(connection.Reusable());
    const Reply second = Post(connection, R"({"command":"move"})");
    EXPECT_EQ(Outcome::NetworkFailed, second.outcome) << "the request was sent again and answered";
    EXPECT_EQ("the server closed the connection before the whole answer", second.why);
    EXPECT_FALSE(connection.Reusable());
    // Sent again, it would have been answered before the call returned.
    EXPECT_EQ(2, server.Requests());
}

// A connection whose answer leaves it unfit for the next request (here: framed by both a
// length and chunks) takes a new one for the next call; libcurl, which keeps connections of
// its own, keeps one at most, so the layer's bound of kept connections holds.
TEST(HttpConnection, ItKeepsOneConnectionOpenAtMost)
{
    KeepingServer server("HTTP/1.1 200 OK\r\nContent-Length: 9\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n");
    Connection connection("127.0.0.1", server.Port());
    for (int call = 0; call < 6; ++call) {
        const Reply reply = Post(connection);
        ASSERT_EQ(Outcome::Answered, reply.outcome) << reply.why;
        EXPECT_EQ("{}", reply.body);
        EXPECT_FALSE(connection.Reusable());
    }
    EXPECT_EQ(6, server.Accepted());
    EXPECT_TRUE(WaitFor([&] { return server.Open() <= 1; })) << server.Open() << " connections stayed open";
}

// A head that comes a byte every 10 ms takes longer than the read time-out, but no wait
// between its bytes does: it is read. Silence is still told as such.
TEST(HttpConnection, AHeadTrickledByteByByteIsReadWhileItsBytesCome)
{
    WsTimeouts t = Patient();
    t.iReadMs = 2000;
    const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(300, 'a') + "\r\nContent-Length: 2\r\n\r\n";
    RawServer trickling(RawServer::Mode::Trickle, head + "{}");
    Connection connection("127.0.0.1", trickling.Port());
    const Reply reply = Post(connection, "{}", t);
    ASSERT_EQ(Outcome::Answered, reply.outcome) << reply.why;
    EXPECT_EQ("{}", reply.body);

    t.iReadMs = 300;
    RawServer silent(RawServer::Mode::Silent);
    Connection waiting("127.0.0.1", silent.Port());
    const Reply nothing = Post(waiting, "{}", t);
    EXPECT_EQ(Outcome::NetworkFailed, nothing.outcome);
    EXPECT_EQ("nothing came within 300 ms", nothing.why);
}

// The host goes into the URL as it is: a host name or an IP address is taken, anything else,
// which would change the host or the path, is refused before any connection.
TEST(HttpConnection, AHostThatIsNotANameOrAnAddressIsRefused)
{
    RawServer server(RawServer::Mode::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    const std::string port = std::to_string(server.Port());
    struct Row
    {
        std::string host;
        bool taken;
    };
    const Row rows[] = {
        {"127.0.0.1", true},
        {"localhost", true},
        {"::1", true},
        {"2001:db8::8:800:200c:417a", true},
        {"site-7.example", true},
        {std::string(63, 'a') + ".example", true},
        {"user@127.0.0.1", false},
        {"127.0.0.1:" + port + "/ws/Other?", false},
        {"127.0.0.1:" + port + "/ws/Other#", false},
        {"127.0.0.1:" + port, false},
        {"127.0.0.1/x", false},
        {"127.0.0.1 ", false},
        {"127.0.0.1\r\nX-Header: y", false},
        {std::string("127.0.0.1\0.example", 18), false},
        {"[::1]", false},
        {"fe80::1%lo", false},
        {"", false},
        {"-site.example", false},
        {"site-.example", false},
        {"site..example", false},
        {"site_7.example", false},
        {std::string(64, 'a') + ".example", false},
        {std::string(250, 'a') + ".example", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host);
        Connection connection(row.host, server.Port());
        EXPECT_EQ(row.taken, connection.Unusable().empty()) << connection.Unusable();
        if (row.host == "127.0.0.1" || row.host == "localhost") {
            EXPECT_EQ(Outcome::Answered, Post(connection).outcome);
        } else if (!row.taken) {
            const Reply reply = Post(connection);
            EXPECT_EQ(Outcome::NetworkFailed, reply.outcome);
            EXPECT_EQ("the server's host is not a host name or an IP address", reply.why);
        }
    }
    EXPECT_EQ(2, server.Requests()) << "a refused host reached the server";
}

namespace {

// Whether a socket of this machine is connecting to 127.0.0.1:port, its SYN unanswered.
bool ConnectingTo(int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char remote[32];
    std::snprintf(remote, sizeof remote, "0100007F:%04X", port);
    while (std::getline(table, line)) {
        char local[64] = {}, peer[64] = {}, state[8] = {};
        if (std::sscanf(line.c_str(), "%*s %63s %63s %7s", local, peer, state) == 3 && peer == std::string(remote) &&
            state == std::string("02"))
            return true;
    }
    return false;
}

} // namespace

// A cut from another thread ends the call at once wherever it waits, with time-outs of two
// minutes each: before it starts, in a connect the server's full backlog holds, in a write
// the server does not read, in a read the server does not answer.
TEST(HttpConnectionThreads, ACutEndsTheCallWhereverItWaits)
{
    enum class Where { Before, Connect, Write, Read };
    struct Row
    {
        const char* name;
        Where where;
    };
    const Row rows[] = {
        {"before the call", Where::Before},
        {"in the connect", Where::Connect},
        {"in the write", Where::Write},
        {"in the read", Where::Read},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<RawServer> server;
        int port = 0;
        int fullListener = -1;
        int filler = -1;
        if (row.where == Where::Connect) {
            // A backlog of none, taken by one connection nobody accepts: the next SYN is dropped.
            fullListener = Listener(0, port);
            ASSERT_GE(fullListener, 0);
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<std::uint16_t>(port));
            ASSERT_EQ(0, ::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        } else {
            server = std::make_unique<RawServer>(row.where == Where::Write ? RawServer::Mode::ReadsNothing
                                                                           : RawServer::Mode::Silent);
            port = server->Port();
        }
        Connection connection("127.0.0.1", port);
        if (row.where == Where::Before)
            connection.Cut();
        std::atomic<bool> ended{false};
        Reply reply;
        std::thread caller([&] {
            // A write that fills the buffers of both ends.
            reply = Post(connection, std::string(row.where == Where::Write ? 64 << 20 : 2, ' '));
            ended = true;
        });
        switch (row.where) {
        case Where::Before:
            break;
        case Where::Connect:
            EXPECT_TRUE(WaitFor([&] { return ConnectingTo(port); })) << "the connect was not seen waiting";
            break;
        case Where::Write:
            EXPECT_TRUE(WaitFor([&] { return server->Accepted() == 1; }));
            break;
        case Where::Read:
            EXPECT_TRUE(WaitFor([&] { return server->Requests() == 1; }));
            break;
        }
        if (row.where != Where::Before)
            connection.Cut();
        EXPECT_TRUE(WaitFor([&] { return ended.load(); })) << "the cut did not end the call";
        caller.join();
        EXPECT_EQ(Outcome::NetworkFailed, reply.outcome);
        EXPECT_EQ("cut", reply.why);
        EXPECT_FALSE(connection.Reusable());
        if (row.where == Where::Before) {
            EXPECT_EQ(0, server->Accepted()) << "a connection cut before its call connected";
        }
        if (filler >= 0)
            ::close(filler);
        if (fullListener >= 0)
            ::close(fullListener);
    }
}
