#pragma once
// The one object through which the client talks to its servers: a unit connection per
// watched server, requests to the matching control endpoint, every received document
// into the dispatcher, the offline watchdog, and framed TCP requests to the task platform.

#include "mq/MsgDispatcher.h"
#include "mq/MsgWatchdog.h"
#include "zmq/ZmqSub.h"

#include <zmq.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Qarvel {

class CZmqMgr
{
public:
    static CZmqMgr& Instance();

    // Tests build their own managers; the program uses Instance().
    CZmqMgr();
    virtual ~CZmqMgr();
    CZmqMgr(const CZmqMgr&) = delete;
    CZmqMgr& operator=(const CZmqMgr&) = delete;

    // Always -1; failures show in the connection's own log lines.
    int StartMq(std::string address, int pubPort, int ctrlPort, void* user);
    // why: what the refusals of the requests still waiting for that connection name as the
    // cause.
    void CloseMq(std::string address, int pubPort, const std::string& why = std::string());
    // Closes every connection and stops the offline watchdog (a later StartMq starts again).
    void StopMq();
    // 0 when the connection with that control endpoint took the request, -1 otherwise; a
    // refusal is logged once, with its reason.
    int SendControMsg(std::string& text, std::string address, int ctrlPort);
    // 0 when the socket took the whole frame for the task platform server ("send to tps",
    // INFO), -1 otherwise (one refusal line, with the reason).
    int SendControlMsgWithTcp(const std::string& text, std::string address, int port);

    static void RecvMsgCallback(const char* text, int length, void* user);
    virtual void OnRecvMsg(const char* text, int length, void* user);
    void CheckMsgTimeout();

    CMsgDispatcher& Dispatcher() { return m_dispatcher; }
    CMsgWatchdog& Watchdog() { return m_watchdog; }
    void SetIdentity(const std::string& identity);
    // Tests: the time rules of the connections started from now on.
    void SetTimings(const ZmqSubTimings& timings);
    std::size_t ConnectionCount() const;
    // Requests handed to a connection whose outcome is not known yet.
    int SendsUnderWay() const { return m_sendsUnderWay.load(); }

private:
    static int OnWatchdogTimer(int timerId, void* context);

    mutable std::mutex m_listLock;   // connections, context, timer id, settings
    // Shared: a sender keeps its connection alive while it waits, outside the lock.
    std::vector<std::shared_ptr<CZmqSub>> m_connections;
    std::unique_ptr<zmq::context_t> m_context;
    int m_timerId = -1;
    std::string m_identity;   // empty: the local host's address
    std::unique_ptr<ZmqSubTimings> m_timings;   // none: the shipped ones
    std::atomic<int> m_sendsUnderWay{0};
    CMsgDispatcher m_dispatcher;
    CMsgWatchdog m_watchdog;
};

} // namespace Qarvel
