/*
 * Simulates a site's alarm feed. Once the unit server's sockets are bound, a ticker fires and
 * publishes each non-empty document from NextAlarm. NextAlarm draws a robot and a sub-type from a
 * seeded generator and, per robot, alternates between raising an alarm and ending the open one
 * held in m_active.
 */
#include "SimAlarmServer.h"

#include "SimMessages.h"

#include <ctime>

namespace {

// The wall clock's local time as alarm documents write it.
std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

CSimAlarmServer::CSimAlarmServer(const SimScenario& scenario, CSimRequestLog& log)
    : m_scenario(scenario), m_unit("alarm", log), m_rng(scenario.uSeed * 40503u + 7)
{
    m_unit.SetKeepAliveMs(scenario.rates.iKeepAliveMs);
}

CSimAlarmServer::~CSimAlarmServer()
{
    Stop();
}

bool CSimAlarmServer::Start(int pubPort, int ctrlPort)
{
    if (!m_unit.Start(pubPort, ctrlPort))
        return false;
    // Example: iTickMs 100 and iAlarmEvery 5 give one alarm document every 500 ms.
    m_ticker.Start(m_scenario.rates.iTickMs * m_scenario.rates.iAlarmEvery, [this] {
        const std::string alarm = NextAlarm();
        if (!alarm.empty())
            m_unit.Publish(alarm);
    });
    return true;
}

void CSimAlarmServer::Stop()
{
    // The ticker stops before the unit it publishes through.
    m_ticker.Stop();
    m_unit.Stop();
}

std::string CSimAlarmServer::NextAlarm()
{
    if (m_scenario.vecRobots.empty())
        return std::string();
    // Both draws and the sequence advance on every call, including calls that end an alarm. So
    // level 3 falls only on raises whose sequence is a multiple of iSeriousAlarmEvery, and a
    // non-positive value gives level 2 throughout.
    std::uniform_int_distribution<std::size_t> pick(0, m_scenario.vecRobots.size() - 1);
    std::uniform_int_distribution<int> subType(1, 3);
    const int robotId = m_scenario.vecRobots[pick(m_rng)].iId;
    const int sub = subType(m_rng);
    ++m_sequence;
    // A robot's open alarm ends at its next turn, under the same id and type.
    auto open = m_active.find(robotId);
    if (open != m_active.end()) {
        const Raised raised = open->second;
        m_active.erase(open);
        // The end repeats the raise's sub-type, sequence, level and time, passes 0 where a raise
        // passes 1, and appends the end time.
        return SimMessages::AlarmMessage(robotId, raised.subType, 0, raised.sequence, raised.level, raised.at,
                                         m_scenario.bWallClock ? Now() : std::string());
    }
    const int every = m_scenario.rates.iSeriousAlarmEvery;
    const int level = every > 0 && m_sequence % every == 0 ? 3 : 2;
    const std::string at = m_scenario.bWallClock ? Now() : std::string();
    m_active[robotId] = Raised{m_sequence, sub, level, at};
    return SimMessages::AlarmMessage(robotId, sub, 1, m_sequence, level, at);
}
