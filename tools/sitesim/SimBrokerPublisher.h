#pragma once
// The ECS platform's side of the message broker: publishes task rows to a durable fanout
// exchange of a broker the simulator is given. Each tick it publishes the scenario's sub
// tasks as they stand and a few generated sub tasks that come and go, so a consumer sees
// tasks appear and finish. Bodies are UTF-8 XML: <rows><row>...</row></rows>.

#include "SimRequestLog.h"
#include "SimScenario.h"
#include "SimTicker.h"

#include <mutex>
#include <string>
#include <vector>

struct SimBrokerAccount
{
    std::string strHost = "127.0.0.1";
    int iPort = 5672;
    std::string strUser = "guest";
    std::string strPassword;   // never logged
    std::string strExchange = "exchangTask";
};

class CSimBrokerPublisher
{
public:
    CSimBrokerPublisher(const SimScenario& scenario, CSimRequestLog& log);
    ~CSimBrokerPublisher();

    // Connects, declares the exchange and starts publishing every periodMs (0: publish
    // only on request). False when the broker cannot be reached.
    bool Start(const SimBrokerAccount& account, int periodMs);
    void Stop();
    bool Running() const;
    const SimBrokerAccount& Account() const { return m_account; }

    // Publishes one body; reconnects once when the connection was lost.
    bool Publish(const std::string& body);
    // The bodies of the next tick, in publishing order (the ticker publishes exactly these).
    std::vector<std::string> Tick();

    // One body with one row per field set.
    static std::string Rows(const std::vector<std::vector<std::pair<std::string, std::string>>>& rows);

private:
    bool ConnectLocked(std::string& error);
    void CloseLocked();

    const SimScenario& m_scenario;
    CSimRequestLog& m_log;
    SimBrokerAccount m_account;
    CSimTicker m_ticker;
    mutable std::mutex m_lock;   // guards the connection and the tick count
    void* m_conn = nullptr;      // amqp_connection_state_t
    unsigned m_tick = 0;
};
