#pragma once
// The AMQP tests' broker: the private rabbitmq-server that scripts/run-tests starts on
// 127.0.0.1 and names in QARVEL_TEST_AMQP_HOST / QARVEL_TEST_AMQP_PORT. A missing broker
// fails the tests. TcpProxy stands between a consumer and the broker, so that a test can
// take "the broker" away and bring it back without disturbing other tests.

#include "mq/RabbitMQ.h"

#include "base/UuidUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct BrokerAddress
{
    std::string host;
    int port = 0;
};

// False (with a test failure) when the environment names no broker.
inline bool GetBroker(BrokerAddress& out)
{
    const char* host = std::getenv("QARVEL_TEST_AMQP_HOST");
    const char* port = std::getenv("QARVEL_TEST_AMQP_PORT");
    if (!host || !*host || !port || std::atoi(port) <= 0) {
        ADD_FAILURE() << "No AMQP broker: QARVEL_TEST_AMQP_HOST/QARVEL_TEST_AMQP_PORT are not set "
                         "(scripts/run-tests starts one)";
        return false;
    }
    out.host = host;
    out.port = std::atoi(port);
    return true;
}

#define REQUIRE_BROKER(address) \
    BrokerAddress address;      \
    if (!GetBroker(address))    \
    return

inline std::string UniqueName(const char* prefix)
{
    return std::string(prefix) + "-" + Base::UuidUtil::CreateUuid();
}

// A loopback port nobody listens on (taken and given back at once).
inline int ClosedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

// A publisher of the test: its own connection, the exchange declared as the consumer
// declares it (durable fanout).
class TestPublisher
{
public:
    TestPublisher(const BrokerAddress& broker, const std::string& exchange)
        : m_client(broker.host, static_cast<unsigned>(broker.port), "guest", "guest")
    {
        std::string err;
        m_ok = m_client.Connect(err) == 0 && m_client.exchange_declare(Qarvel::CExchange(exchange, 1, "fanout"), err) == 0;
        m_error = err;
    }
    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }
    int Publish(const std::string& body)
    {
        std::string err;
        return m_client.publish(body, "", err);
    }

private:
    Qarvel::CRabbitMQ m_client;
    bool m_ok = false;
    std::string m_error;
};

// Forwards loopback connections to a target port while it runs; Stop closes the listener
// and every connection, Start listens again on the same port.
class TcpProxy
{
public:
    explicit TcpProxy(int targetPort) : m_target(targetPort) {}
    ~TcpProxy() { Stop(); }

    bool Start()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(m_port));
        socklen_t len = sizeof addr;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0) {
            ::close(m_listen);
            m_listen = -1;
            return false;
        }
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
    }

    int Port() const { return m_port; }

private:
    void Run()
    {
        std::vector<std::pair<int, int>> pairs;   // client, upstream
        while (!m_stop) {
            std::vector<pollfd> fds;
            fds.push_back({m_listen, POLLIN, 0});
            for (const auto& p : pairs) {
                fds.push_back({p.first, POLLIN, 0});
                fds.push_back({p.second, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            // Pairs accepted below were not polled this round: only the first ones have fds.
            const std::size_t polled = pairs.size();
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                if (client >= 0) {
                    const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in addr{};
                    addr.sin_family = AF_INET;
                    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    addr.sin_port = htons(static_cast<std::uint16_t>(m_target));
                    if (::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                        pairs.emplace_back(client, upstream);
                    } else {
                        ::close(upstream);
                        ::close(client);
                    }
                }
            }
            std::vector<std::pair<int, int>> alive;
            for (std::size_t i = polled; i < pairs.size(); ++i)
                alive.push_back(pairs[i]);
            for (std::size_t i = 0; i < polled; ++i) {
                bool open = true;
                const pollfd& a = fds[1 + 2 * i];
                const pollfd& b = fds[2 + 2 * i];
                if (a.revents & (POLLIN | POLLHUP | POLLERR))
                    open = Pump(pairs[i].first, pairs[i].second);
                if (open && (b.revents & (POLLIN | POLLHUP | POLLERR)))
                    open = Pump(pairs[i].second, pairs[i].first);
                if (open) {
                    alive.push_back(pairs[i]);
                } else {
                    ::close(pairs[i].first);
                    ::close(pairs[i].second);
                }
            }
            pairs.swap(alive);
        }
        for (const auto& p : pairs) {
            ::close(p.first);
            ::close(p.second);
        }
    }

    static bool Pump(int from, int to)
    {
        char buffer[65536];
        const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        ssize_t sent = 0;
        while (sent < n) {
            const ssize_t s = ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
            if (s <= 0)
                return false;
            sent += s;
        }
        return true;
    }

    int m_target;
    int m_port = 0;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
