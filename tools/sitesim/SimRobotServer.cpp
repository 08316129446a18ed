/*
 * Runs a simulated robot control server, with a ticker and request handler that both work on one
 * fleet. On each tick the ticker calls Tick, which advances the fleet one step and keeps only the
 * robots of the map filter. Tick then turns those robots into documents in the scenario's dialect,
 * which the unit server publishes in order. Generation C is built entirely by TickC, while A and B
 * share Tick and differ only in the status and charge documents. Requests reach OnRequest through
 * the unit's handler, which changes targets or pauses in the fleet and always answers with
 * SimMessages::Reply.
 */
#include "SimRobotServer.h"

#include "SimGenerations.h"
#include "SimMessages.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace {

// The robots a pause or resume names: generation B sends Robots (Count) { Id }, generations
// A and C Task { Robot (Count) { Id } }; a count of -1 names every robot of the map. False
// when the request names none.
bool PausedRobot(const pugi::xml_node& message, int& robotId)
{
    // The generation B form is looked up first, so a message holding both forms is read as B.
    pugi::xml_node robots = message.child("Robots");
    if (!robots)
        robots = message.child("Task").child("Robot");
    if (!robots)
        return false;
    // Count -1 is checked before Id, so a request for every robot needs no Id at all.
    if (robots.attribute("Count").as_int() == -1) {
        robotId = -1;
        return true;
    }
    const char* id = robots.child_value("Id");
    robotId = std::atoi(id);
    // atoi gives 0 for an empty or non-numeric Id, so these and ids of 0 or below all fail: Id "7"
    // gives true with 7, Id "" gives false.
    return *id && robotId > 0;
}

} // namespace

CSimRobotServer::CSimRobotServer(const SimScenario& scenario, CSimRequestLog& log, const std::string& name)
    : m_scenario(scenario), m_fleet(scenario), m_unit(name, log)
{
    m_unit.SetKeepAliveMs(scenario.rates.iKeepAliveMs);
    // The handler captures this; the destructor's Stop halts the unit before any member is
    // destroyed.
    m_unit.SetRequestHandler([this](const std::string& document) { return OnRequest(document); });
}

CSimRobotServer::~CSimRobotServer()
{
    Stop();
}

bool CSimRobotServer::Start(int pubPort, int ctrlPort)
{
    if (!m_unit.Start(pubPort, ctrlPort))
        return false;
    // The ticker starts only once the unit has started, and not at all when that fails; each
    // tick's documents are published in Tick's order.
    m_ticker.Start(m_scenario.rates.iTickMs, [this] {
        for (const std::string& document : Tick())
            m_unit.Publish(document);
    });
    return true;
}

void CSimRobotServer::Stop()
{
    // The ticker stops first, so no tick publishes into a stopped unit.
    m_ticker.Stop();
    m_unit.Stop();
}

std::vector<std::string> CSimRobotServer::Tick()
{
    m_fleet.Step();
    const long long step = m_fleet.Steps();
    // The rate checks below are multiples of this step count: with iPathEvery 2, paths go out on
    // every other tick.
    std::vector<SimRobot> robots = m_fleet.Robots();
    if (!m_strMapFilter.empty()) {
        std::vector<SimRobot> own;
        for (const SimRobot& robot : robots)
            if (robot.strMapCode == m_strMapFilter)
                own.push_back(robot);
        robots.swap(own);
    }
    const SimRates& rates = m_scenario.rates;
    const std::string& generation = m_scenario.strZorGeneration;
    if (generation == "C")
        return TickC(step, robots);
    std::vector<std::string> out;
    for (const SimRobot& robot : robots) {
        const SimMap* map = m_scenario.FindMap(robot.strMapCode);
        // A robot whose map code is not in the scenario gets no status document but still appears
        // in the path and block documents.
        if (map)
            out.push_back(generation == "A" ? SimGenA::RobotStatus(robot, *map) : SimMessages::RobotStatus(robot, *map));
    }
    // Tasks of task-driven robots: every change once (an ended task before the one that
    // followed it), and the running ones again at the path rate, so that a client that
    // subscribes late learns them.
    for (const SimRobot& robot : robots) {
        if (robot.task.strId.empty())
            continue;
        // operator[] makes a zeroed entry on a robot's first task, so revision 0 counts as already
        // published for both.
        TaskRevisions& published = m_taskRevisions[robot.iId];
        if (published.ended != robot.endedTask.iRevision) {
            out.push_back(SimMessages::TaskInfo(robot, robot.endedTask));
            published.ended = robot.endedTask.iRevision;
            // When the ended task is the current one (same revision, no follow-up yet), its
            // document has just gone out, so marking it published stops a duplicate below.
            if (robot.task.iRevision == robot.endedTask.iRevision)
                published.task = robot.task.iRevision;
        }
        // With iPathEvery 2, an active task is sent again on steps 2, 4, 6 and so on even when
        // unchanged; an inactive one goes out only when its revision changes.
        if (published.task != robot.task.iRevision || (robot.task.bActive && step % rates.iPathEvery == 0)) {
            out.push_back(SimMessages::TaskInfo(robot, robot.task));
            published.task = robot.task.iRevision;
        }
    }
    if (step % rates.iPathEvery == 0)
        for (const SimRobot& robot : robots)
            out.push_back(SimMessages::RobotPath(robot));
    // One charge document per map that has chargers, and only the filtered map when a filter is
    // set.
    if (step % rates.iChargeEvery == 0)
        for (const SimMap& map : m_scenario.vecMaps)
            if (!map.vecChargers.empty() && (m_strMapFilter.empty() || map.strCode == m_strMapFilter))
                out.push_back(generation == "A" ? SimGenA::ChargeInfo(map, robots) : SimMessages::ChargeInfo(map, robots));
    if (step % rates.iBlockEvery == 0)
        for (const SimRobot& robot : robots)
            out.push_back(SimMessages::BlockCell(robot));
    return out;
}

// Unlike Tick, the charge and valid-robot records cover every scenario map whatever the filter,
// and each robot with a target gets a move-task record on every tick.
std::vector<std::string> CSimRobotServer::TickC(long long step, const std::vector<SimRobot>& robots)
{
    const SimRates& rates = m_scenario.rates;
    std::vector<std::string> out;
    for (const SimRobot& robot : robots) {
        const SimMap* map = m_scenario.FindMap(robot.strMapCode);
        if (map)
            out.push_back(SimGenC::StatusRecord(robot, *map));
        if (robot.bHasTarget)
            out.push_back(SimGenC::MoveTaskRecord(robot));
    }
    if (step % rates.iPathEvery == 0)
        for (const SimRobot& robot : robots)
            out.push_back(SimGenC::PathRecord(robot));
    if (step % rates.iChargeEvery == 0) {
        for (const SimMap& map : m_scenario.vecMaps) {
            if (!map.vecChargers.empty())
                out.push_back(SimGenC::ChargeInfo(map, robots));
            // Sent even for a map without chargers, with the robot count from the scenario.
            out.push_back(SimGenC::ValidRobotsRecord(map, map.iRobotCount));
        }
    }
    if (step % rates.iBlockEvery == 0)
        for (const SimRobot& robot : robots)
            out.push_back(SimGenC::BlockCellRecord(robot));
    return out;
}

std::string CSimRobotServer::OnRequest(const std::string& document)
{
    pugi::xml_document doc;
    // A document that does not parse changes nothing but is still answered.
    if (doc.load_buffer(document.data(), document.size())) {
        const pugi::xml_node m = doc.child("Message");
        int robotId = 0;
        int x = 0;
        int y = 0;
        const std::string type = m.child_value("Type");
        // MoveTarget is tried first on the raw text, so a document it recognises is never read as
        // a pause or an EXECUTE_REQ.
        if (SimGenerations::MoveTarget(document, robotId, x, y))
            m_fleet.SetTarget(robotId, x, y);
        else if ((type == "STOP_ROBOT_REQ" || type == "RESUME_ROBOT_REQ") && PausedRobot(m, robotId))
            m_fleet.SetPaused(m.child_value("MapCode"), robotId, type == "STOP_ROBOT_REQ");
        else if (type == "EXECUTE_REQ") {
            // Missing Target or RobotId nodes read as empty, so SetTarget then gets 0 for those
            // values.
            const pugi::xml_node target = m.child("Task").child("SubTask").child("Target");
            m_fleet.SetTarget(std::atoi(m.child_value("RobotId")), target.attribute("x").as_int(),
                              target.attribute("y").as_int());
        }
    }
    return SimMessages::Reply(document);
}
