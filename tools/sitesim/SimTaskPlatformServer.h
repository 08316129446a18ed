#pragma once
// The task platform server: requests arrive on TCP in frames of "QVRM", a big-endian
// 32-bit payload length and the payload, one connection per request; each is logged and
// answered with a frame. Its unit connection (PUB and ROUTER) takes registrations.

#include "SimScenario.h"
#include "SimUnitServer.h"

#include <atomic>
#include <string>
#include <thread>

class CSimTaskPlatformServer
{
public:
    CSimTaskPlatformServer(const SimScenario& scenario, CSimRequestLog& log);
    ~CSimTaskPlatformServer();

    bool Start(int tcpPort, int pubPort, int ctrlPort);
    void Stop();
    int TcpPort() const { return m_tcpPort; }
    int PubPort() const { return m_unit.PubPort(); }
    int CtrlPort() const { return m_unit.CtrlPort(); }

    // Largest payload taken; a longer frame closes the connection.
    static constexpr std::uint32_t kMaxPayload = 163840 - 8;

private:
    void Serve(int client);

    CSimRequestLog& m_log;
    CSimUnitServer m_unit;
    int m_listen = -1;
    int m_tcpPort = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
