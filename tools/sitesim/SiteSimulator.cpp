/*
 * Assembles the simulated site from one scenario. The constructor draws the scenario and builds
 * every server on one shared request log; Start brings them up in a fixed order and keeps the
 * ports they really got; Stop takes them all down. With per-map servers, the first map is served
 * by the main robot server filtered to its code, and each other map gets a server of its own,
 * keyed by map code.
 */
#include "SiteSimulator.h"

#include "SimAlarmServer.h"
#include "SimRobotServer.h"
#include "SimTaskPlatformServer.h"
#include "SimWebService.h"

CSiteSimulator::CSiteSimulator(const SimScenario& scenario) : m_scenario(scenario)
{
    // Generate runs before any server is built, so each server is handed the drawn grids and
    // robots.
    m_scenario.Generate();
    m_web = std::make_unique<CSimWebService>(m_scenario, m_log);
    m_robots = std::make_unique<CSimRobotServer>(m_scenario, m_log);
    if (m_scenario.bServerPerMap) {
        for (std::size_t i = 0; i < m_scenario.vecMaps.size(); ++i) {
            const std::string& code = m_scenario.vecMaps[i].strCode;
            // Index 0 reuses m_robots rather than adding an entry; an empty map list adds nothing.
            if (i == 0) {
                m_robots->SetMapFilter(code);
                continue;
            }
            // Logged as "zor:<map code>"; the first map's server stays "zor".
            auto server = std::make_unique<CSimRobotServer>(m_scenario, m_log, "zor:" + code);
            server->SetMapFilter(code);
            m_mapRobots[code] = std::move(server);
        }
    }
    m_alarms = std::make_unique<CSimAlarmServer>(m_scenario, m_log);
    m_tps = std::make_unique<CSimTaskPlatformServer>(m_scenario, m_log);
    m_broker = std::make_unique<CSimBrokerPublisher>(m_scenario, m_log);
}

CSiteSimulator::~CSiteSimulator()
{
    Stop();
}

namespace {

// Chooses the pub or the control port by which socket the unit reports as refused, and pairs it
// with the unit's bind error.
SimPortRefusal UnitRefusal(const CSimUnitServer& unit, SimPortRefusal::Port pub, int pubPort, SimPortRefusal::Port ctrl,
                           int ctrlPort)
{
    const bool isPub = unit.RefusedSocket() == CSimUnitServer::Socket::Pub;
    return SimPortRefusal{isPub ? pub : ctrl, isPub ? pubPort : ctrlPort, unit.BindError()};
}

} // namespace

bool CSiteSimulator::Start(const SimPorts& wanted)
{
    // Stopping first frees the ports of an earlier run; the reset refusal stays None on success.
    Stop();
    m_refusal = SimPortRefusal();
    // Only the first server that fails is recorded, and the servers after it are not started. For
    // the task platform its TCP error is checked before its unit's.
    if (!m_robots->Start(wanted.iZorPub, wanted.iZorCtrl))
        m_refusal = UnitRefusal(m_robots->Unit(), SimPortRefusal::ZorPub, wanted.iZorPub, SimPortRefusal::ZorCtrl,
                                wanted.iZorCtrl);
    else if (!m_alarms->Start(wanted.iAlarmPub, wanted.iAlarmCtrl))
        m_refusal = UnitRefusal(m_alarms->Unit(), SimPortRefusal::AlarmPub, wanted.iAlarmPub, SimPortRefusal::AlarmCtrl,
                                wanted.iAlarmCtrl);
    else if (!m_tps->Start(wanted.iTps, wanted.iTpsPub, wanted.iTpsCtrl))
        m_refusal = !m_tps->TcpError().empty()
                        ? SimPortRefusal{SimPortRefusal::Tps, wanted.iTps, m_tps->TcpError()}
                        : UnitRefusal(m_tps->Unit(), SimPortRefusal::TpsPub, wanted.iTpsPub, SimPortRefusal::TpsCtrl,
                                      wanted.iTpsCtrl);
    if (m_refusal.port != SimPortRefusal::None) {
        Stop();
        return false;
    }
    // Read back from the servers, so a wanted port of 0 becomes the free port that was bound.
    m_ports.iZorPub = m_robots->PubPort();
    m_ports.iZorCtrl = m_robots->CtrlPort();
    m_ports.iAlarmPub = m_alarms->PubPort();
    m_ports.iAlarmCtrl = m_alarms->CtrlPort();
    m_ports.iTps = m_tps->TcpPort();
    m_ports.iTpsPub = m_tps->PubPort();
    m_ports.iTpsCtrl = m_tps->CtrlPort();
    if (m_scenario.bServerPerMap && !m_scenario.vecMaps.empty())
        m_ports.zorByMap[m_scenario.vecMaps.front().strCode] = SimZorPorts{m_ports.iZorPub, m_ports.iZorCtrl};
    for (auto& entry : m_mapRobots) {
        // Per-map servers always take free ports; their refusal carries None and number 0, which
        // main reports as a free port no flag chooses.
        if (!entry.second->Start(0, 0)) {
            // A free port of its own, which no argument chooses.
            m_refusal = SimPortRefusal{SimPortRefusal::None, 0,
                                       "the robot control server of map " + entry.first + ": " +
                                           entry.second->Unit().BindError()};
            Stop();
            return false;
        }
        m_ports.zorByMap[entry.first] = SimZorPorts{entry.second->PubPort(), entry.second->CtrlPort()};
    }
    // The first SetPorts gives the web service the other servers' ports before it listens; the
    // second adds its own port once Start returns it.
    m_web->SetPorts(m_ports);
    m_ports.iWeb = m_web->Start(wanted.iWeb);
    // Start gives the bound port, or 0 or less when it cannot listen.
    if (m_ports.iWeb <= 0) {
        m_refusal = SimPortRefusal{SimPortRefusal::Web, wanted.iWeb, m_web->ListenError()};
        Stop();
        return false;
    }
    m_web->SetPorts(m_ports);
    return true;
}

bool CSiteSimulator::StartBroker(const SimBrokerAccount& account)
{
    // The second argument is the tick length times iEcsEvery: 100 ms ticks with iEcsEvery 5 give
    // 500.
    if (!m_broker->Start(account, m_scenario.rates.iTickMs * m_scenario.rates.iEcsEvery))
        return false;
    Json::Value broker(Json::objectValue);
    broker["user"] = account.strUser;
    broker["exchange"] = account.strExchange;
    broker["host"] = account.strHost;
    // The port is handed to the web service as a string, not a number.
    broker["port"] = std::to_string(account.iPort);
    broker["password"] = account.strPassword;
    m_web->SetBroker(broker);
    return true;
}

void CSiteSimulator::Stop()
{
    m_broker->Stop();
    m_web->Stop();
    m_robots->Stop();
    for (auto& entry : m_mapRobots)
        entry.second->Stop();
    m_alarms->Stop();
    m_tps->Stop();
    // Cleared, so Ports() reads all zeros after a stop.
    m_ports = SimPorts();
}

void CSiteSimulator::SetAnswerDelay(int ms)
{
    m_web->SetAnswerDelay(ms);
    m_tps->SetAnswerDelay(ms);
}

CSimRobotServer& CSiteSimulator::RobotsOf(const std::string& mapCode)
{
    auto found = m_mapRobots.find(mapCode);
    // A code with no server of its own, the first map's included, falls back to the main robot
    // server.
    return found != m_mapRobots.end() ? *found->second : *m_robots;
}
