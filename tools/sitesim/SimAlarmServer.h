#pragma once
// The alarm server: every few ticks raises or ends an alarm of a robot drawn from the
// seed, as an AlarmMessage document, timed by the wall clock with "clock": "wall".

#include "SimScenario.h"
#include "SimTicker.h"
#include "SimUnitServer.h"

#include <map>
#include <random>
#include <string>

class CSimAlarmServer
{
public:
    CSimAlarmServer(const SimScenario& scenario, CSimRequestLog& log);
    ~CSimAlarmServer();

    bool Start(int pubPort, int ctrlPort);
    void Stop();
    int PubPort() const { return m_unit.PubPort(); }
    int CtrlPort() const { return m_unit.CtrlPort(); }
    // After a failed Start: the socket that could not bind and why.
    const CSimUnitServer& Unit() const { return m_unit; }

    // The next alarm document (empty when the site has no robot).
    std::string NextAlarm();

private:
    const SimScenario& m_scenario;
    CSimUnitServer m_unit;
    CSimTicker m_ticker;
    std::mt19937 m_rng;
    long long m_sequence = 0;
    struct Raised { long long sequence; int subType; int level; std::string at; };
    std::map<int, Raised> m_active;   // robot id -> its open alarm
};
