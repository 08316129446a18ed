#pragma once
// The server end of a unit connection: a PUB socket for published documents and a
// ROUTER socket for registrations, keep-alives and requests, both on 127.0.0.1. One thread
// owns both sockets; other threads hand documents over through a queue.

#include "SimRequestLog.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace zmq { class context_t; }

class CSimUnitServer
{
public:
    // Answers a request document; an empty answer sends no reply.
    using RequestHandler = std::function<std::string(const std::string& document)>;

    CSimUnitServer(std::string name, CSimRequestLog& log);
    ~CSimUnitServer();

    void SetRequestHandler(RequestHandler handler) { m_handler = std::move(handler); }
    void SetKeepAliveMs(int ms) { m_keepAliveMs = ms; }
    enum class Socket { Pub, Ctrl };

    // Ports of 0 take free ones. False when a socket cannot bind; then RefusedSocket and
    // BindError say which and why.
    bool Start(int pubPort, int ctrlPort);
    // Tells the registered units that the server goes offline, then closes.
    void Stop();

    int PubPort() const { return m_pubPort; }
    int CtrlPort() const { return m_ctrlPort; }
    Socket RefusedSocket() const { return m_refused; }
    const std::string& BindError() const { return m_bindError; }

    // Queues one document for publishing as published data (type 6).
    void Publish(const std::string& document);
    // Documents handed to the PUB socket so far (keep-alives not counted).
    std::uint64_t PublishedCount() const { return m_published.load(std::memory_order_relaxed); }

private:
    void Run();

    std::string m_name;
    CSimRequestLog& m_log;
    RequestHandler m_handler;
    int m_keepAliveMs = 1000;
    int m_pubPort = 0;
    int m_ctrlPort = 0;
    std::string m_ctrlEndpoint;

    std::unique_ptr<zmq::context_t> m_context;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_bound{false};
    std::atomic<std::uint64_t> m_published{0};
    Socket m_refused = Socket::Pub;
    std::string m_bindError;

    mutable std::mutex m_lock;   // guards the queue and the peers
    std::deque<std::string> m_outbox;
    std::multiset<std::string> m_peers;
};
