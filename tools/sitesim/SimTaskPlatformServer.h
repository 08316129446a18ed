#pragma once
// The task platform server: requests arrive on TCP in frames of "QVRM", a big-endian
// 32-bit payload length and the payload, one connection per request; each is logged and
// answered with a frame. Its unit connection (PUB and ROUTER) takes registrations and
// publishes the replies (TASK_CANCLE_RSP, TASK_CANCEL_CROSS_MAP_RSP, TASK_RE_EXCUTE,
// INSTANT_EXC_RSP, SET_TASK_PRIORITY_RSP) and TASK_INFO_PUB documents of the scenario's
// sub tasks; a cancelled sub task is published once more as cancelled, then no longer.

#include "SimAnswerDelay.h"
#include "SimScenario.h"
#include "SimTicker.h"
#include "SimUnitServer.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class CSimTaskPlatformServer
{
public:
    CSimTaskPlatformServer(const SimScenario& scenario, CSimRequestLog& log);
    ~CSimTaskPlatformServer();

    // False when a socket cannot listen: TcpError says why the framed TCP port could not,
    // else Unit() tells of its PUB and ROUTER.
    bool Start(int tcpPort, int pubPort, int ctrlPort);
    void Stop();
    int TcpPort() const { return m_tcpPort; }
    int PubPort() const { return m_unit.PubPort(); }
    int CtrlPort() const { return m_unit.CtrlPort(); }
    const std::string& TcpError() const { return m_tcpError; }
    const CSimUnitServer& Unit() const { return m_unit; }

    // Largest payload taken; a longer frame closes the connection.
    static constexpr std::uint32_t kMaxPayload = 163840 - 8;
    // A priority above this is answered with an error.
    static constexpr int kMaxPriority = 10;

    // The reply frame and the published replies to a request leave this many milliseconds
    // after the request arrived; 0 answers at once.
    void SetAnswerDelay(int ms) { m_delay.Set(ms); }

    // Publishes one document on the unit connection.
    void Publish(const std::string& document) { m_unit.Publish(document); }
    // One TASK_INFO_PUB document.
    static std::string TaskInfoDoc(const std::string& mapCode, const std::string& taskIndex,
                                   const std::string& podCode, const std::string& subTaskId, int subTaskType,
                                   int subTaskStatus, int startX, int startY, int stopX, int stopY);
    // The TASK_INFO_PUB documents of the next tick (the ticker publishes exactly these).
    std::vector<std::string> Tick();
    // What the server publishes in answer to one request payload.
    std::vector<std::string> Answer(const std::string& payload);

private:
    void Serve(int client);

    const SimScenario& m_scenario;
    CSimRequestLog& m_log;
    CSimUnitServer m_unit;
    int m_listen = -1;
    int m_tcpPort = 0;
    std::string m_tcpError;
    std::atomic<bool> m_stop{false};
    CSimAnswerDelay m_delay;
    std::thread m_thread;
    CSimTicker m_ticker;
    std::mutex m_lock;                 // guards the cancelled set
    std::set<std::string> m_cancelled;
};
