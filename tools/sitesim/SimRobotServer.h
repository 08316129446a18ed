#pragma once
// The robot control server: publishes ROBOT_STATUS for every robot each tick and
// ROBOT_PATH, CHARGE_INFO and BLOCK_CELL at their rates, and TASK_INFO_REQ for robots
// that carry out tasks; answers every request, moves a robot toward the target of an
// EXECUTE_REQ, and holds a robot (or the map's robots) where it stands with its task from a
// STOP_ROBOT_REQ until a RESUME_ROBOT_REQ.

#include "SimFleet.h"
#include "SimTicker.h"
#include "SimUnitServer.h"

#include <map>

class CSimRobotServer
{
public:
    // name: the server in the request log ("zor" unless a map's own server is meant).
    CSimRobotServer(const SimScenario& scenario, CSimRequestLog& log, const std::string& name = "zor");
    ~CSimRobotServer();

    bool Start(int pubPort, int ctrlPort);
    void Stop();
    int PubPort() const { return m_unit.PubPort(); }
    int CtrlPort() const { return m_unit.CtrlPort(); }
    // After a failed Start: the socket that could not bind and why.
    const CSimUnitServer& Unit() const { return m_unit; }
    // Documents published so far.
    std::uint64_t PublishedCount() const { return m_unit.PublishedCount(); }

    CSimFleet& Fleet() { return m_fleet; }
    // Publishes only the robots and piles of this map from now on (empty: every map).
    void SetMapFilter(const std::string& mapCode) { m_strMapFilter = mapCode; }
    // One tick's documents, in publishing order (the ticker publishes exactly these).
    std::vector<std::string> Tick();

private:
    std::string OnRequest(const std::string& document);
    // One tick of a generation C server: binary records, the pile report as XML.
    std::vector<std::string> TickC(long long step, const std::vector<SimRobot>& robots);

    const SimScenario& m_scenario;
    CSimFleet m_fleet;
    CSimUnitServer m_unit;
    CSimTicker m_ticker;
    std::string m_strMapFilter;
    struct TaskRevisions { int task = 0; int ended = 0; };
    std::map<int, TaskRevisions> m_taskRevisions;   // by robot id: what was last published
};
