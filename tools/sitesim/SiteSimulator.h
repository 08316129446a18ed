#pragma once
// The whole site: web service, robot control server, alarm server and task platform
// server, all on 127.0.0.1, played from one scenario; with a broker given, also the ECS
// platform's task rows on that broker.

#include "SimBrokerPublisher.h"
#include "SimPorts.h"
#include "SimRequestLog.h"
#include "SimScenario.h"

#include <map>
#include <memory>
#include <string>

class CSimWebService;
class CSimRobotServer;
class CSimAlarmServer;
class CSimTaskPlatformServer;

class CSiteSimulator
{
public:
    // Draws the scenario's grids and robots from its seed (set the seed before).
    explicit CSiteSimulator(const SimScenario& scenario);
    ~CSiteSimulator();

    // Starts every server; a port of 0 takes a free one. False (nothing left running)
    // when one cannot listen: Refusal tells which port and why.
    bool Start(const SimPorts& wanted);
    void Stop();
    const SimPortRefusal& Refusal() const { return m_refusal; }
    // Publishes ECS task rows to this broker account from now on, and hands the account
    // to ECS logins. False when the broker cannot be reached.
    bool StartBroker(const SimBrokerAccount& account);

    // Holds back the answers of the web service and of the task platform server by ms
    // milliseconds from now on (0: at once), as a slow site would.
    void SetAnswerDelay(int ms);

    SimPorts Ports() const { return m_ports; }
    const SimScenario& Scenario() const { return m_scenario; }
    CSimRequestLog& RequestLog() { return m_log; }
    CSimWebService& Web() { return *m_web; }
    // The robot control server (with "serverPerMap": the first map's).
    CSimRobotServer& Robots() { return *m_robots; }
    // The robot control server of a map: its own with "serverPerMap", else the one server.
    CSimRobotServer& RobotsOf(const std::string& mapCode);
    CSimTaskPlatformServer& TaskPlatform() { return *m_tps; }
    CSimBrokerPublisher& Broker() { return *m_broker; }

private:
    SimScenario m_scenario;
    CSimRequestLog m_log;
    SimPorts m_ports;
    SimPortRefusal m_refusal;
    std::unique_ptr<CSimWebService> m_web;
    std::unique_ptr<CSimRobotServer> m_robots;
    std::map<std::string, std::unique_ptr<CSimRobotServer>> m_mapRobots;   // the other maps' own servers
    std::unique_ptr<CSimAlarmServer> m_alarms;
    std::unique_ptr<CSimTaskPlatformServer> m_tps;
    std::unique_ptr<CSimBrokerPublisher> m_broker;
};
