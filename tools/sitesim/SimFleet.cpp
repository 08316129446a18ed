/*
 * Moves the scenario's robots one step per Step call, under one mutex that guards the robots and
 * the step count. Robots on task-motion maps are handed to that map's CSimWork, which moves them;
 * the rest move here. Robots on point maps cycle through the topology points. Robots on grid maps
 * follow a plan of cells, either a straight path to a target set by SetTarget or a random walk.
 * The generator is seeded from the scenario seed, so a seed replays the same motion.
 */
#include "SimFleet.h"

#include "SimWork.h"

#include <algorithm>
#include <cstdlib>

// Gives 0 for +x, 180 for -x, 90 for +y and 270 for -y. A tie goes to the x axis: from (0,0) to
// (2,-2) gives 0. No move keeps the current heading.
int HeadingOf(const SimCell& from, const SimCell& to, int current)
{
    const int dx = to.x - from.x, dy = to.y - from.y;
    if (dx != 0 && std::abs(dx) >= std::abs(dy))
        return dx > 0 ? 0 : 180;
    if (dy != 0)
        return dy > 0 ? 90 : 270;
    return current;
}

CSimFleet::CSimFleet(const SimScenario& scenario) : m_scenario(scenario), m_rng(scenario.uSeed * 2654435761u + 1)
{
    // Each task-motion map gets its own CSimWork, seeded with the scenario seed plus the map's
    // index.
    for (std::size_t i = 0; i < scenario.vecMaps.size(); ++i) {
        const SimMap& map = scenario.vecMaps[i];
        if (map.bTaskMotion)
            m_work[map.strCode] = std::make_unique<CSimWork>(map, scenario.uSeed + static_cast<unsigned int>(i));
    }
    std::map<std::string, int> placed;   // robots placed so far per map
    for (const SimRobotStart& start : scenario.vecRobots) {
        const SimMap* map = scenario.FindMap(start.strMapCode);
        if (!map)
            continue;
        SimRobot robot;
        robot.iId = start.iId;
        robot.strMapCode = start.strMapCode;
        robot.cell = start.cell;
        const int order = placed[start.strMapCode]++;
        if (!map->IsGrid() && map->topology.size() > 0) {
            // Spread evenly along the points, which they walk in their order.
            const long long points = static_cast<long long>(map->topology.size());
            // Example: 12 points and 4 robots put orders 0 to 3 at indexes 0, 3, 6 and 9. The
            // point's coordinates replace the starting cell.
            robot.iPointIndex = static_cast<int>(order * points / std::max(1, map->iRobotCount) % points);
            const Json::Value& p = map->topology[robot.iPointIndex];
            robot.cell = SimCell{p["x"].asInt(), p["y"].asInt()};
        }
        std::uniform_int_distribution<int> battery(40, 100);
        robot.iBattery = battery(m_rng);
        auto work = m_work.find(robot.strMapCode);
        // Robots on task maps are handed to their CSimWork. On other maps, moving robots get an
        // initial plan; Replan returns at once for point maps.
        if (work != m_work.end())
            work->second->Adopt(robot);
        else if (!map->bStill)
            Replan(robot, *map);
        m_robots.push_back(robot);
    }
}

CSimFleet::~CSimFleet() = default;

SimCell CSimFleet::NextWalkCell(const SimCell& from, const SimMap& map)
{
    static const int dx[] = {1, 0, -1, 0};
    static const int dy[] = {0, 1, 0, -1};
    std::uniform_int_distribution<int> pick(0, 3);
    // Eight random picks in the four directions. If all of them leave the map, as can happen at an
    // edge or corner, the robot stays for this cell.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int d = pick(m_rng);
        const SimCell next{from.x + dx[d], from.y + dy[d]};
        if (map.Contains(next.x, next.y))
            return next;
    }
    return from;   // a one-cell map: stay
}

void CSimFleet::Replan(SimRobot& robot, const SimMap& map)
{
    if (!map.IsGrid())
        return;
    if (robot.bHasTarget) {
        robot.plan.clear();
        SimCell c = robot.cell;
        // The path moves along x first, then y. Example: from (1,1) to (3,0) gives (2,1), (3,1),
        // (3,0). A far target is cut at kPlanLength cells and planned again on later steps.
        while ((c.x != robot.target.x || c.y != robot.target.y) && robot.plan.size() < kPlanLength) {
            if (c.x != robot.target.x)
                c.x += c.x < robot.target.x ? 1 : -1;
            else
                c.y += c.y < robot.target.y ? 1 : -1;
            robot.plan.push_back(c);
        }
        return;
    }
    // Without a target, the plan is topped up from its last cell to kPlanLength cells.
    while (robot.plan.size() < kPlanLength)
        robot.plan.push_back(NextWalkCell(robot.plan.empty() ? robot.cell : robot.plan.back(), map));
}

void CSimFleet::Step()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_steps;
    for (auto& work : m_work) {
        // The pointers are used only within this call, while the lock keeps m_robots from
        // changing.
        std::vector<SimRobot*> robots;
        for (SimRobot& robot : m_robots)
            if (robot.strMapCode == work.first)
                robots.push_back(&robot);
        work.second->Step(robots);
    }
    for (SimRobot& robot : m_robots) {
        const SimMap* map = m_scenario.FindMap(robot.strMapCode);
        // A robot is skipped on a task map, while paused, or on a still map when it has no target.
        if (!map || map->bTaskMotion || robot.bPaused || (map->bStill && !robot.bHasTarget))
            continue;
        if (!map->IsGrid()) {
            const int count = static_cast<int>(map->topology.size());
            if (count > 1) {
                // Advances to the next point in order, wrapping to the first.
                robot.iPointIndex = (robot.iPointIndex + 1) % count;
                const Json::Value& p = map->topology[robot.iPointIndex];
                const SimCell next{p["x"].asInt(), p["y"].asInt()};
                robot.iDirection = HeadingOf(robot.cell, next, robot.iDirection);
                robot.cell = next;
            }
            continue;
        }
        if (!robot.plan.empty()) {
            const SimCell next = robot.plan.front();
            robot.plan.pop_front();
            robot.iDirection = HeadingOf(robot.cell, next, robot.iDirection);
            robot.cell = next;
        }
        if (robot.bHasTarget && robot.cell.x == robot.target.x && robot.cell.y == robot.target.y) {
            robot.bHasTarget = false;
            // On a still map the robot stops at its target until a new one is set.
            if (map->bStill) {
                robot.plan.clear();
                continue;
            }
        }
        // Every 20th step drains 1 from the battery. A battery at 20 or below is reset to 100, so
        // 21 drops to 20 and then jumps to 100.
        if (m_steps % 20 == 0)
            robot.iBattery = robot.iBattery > 20 ? robot.iBattery - 1 : 100;
        // With a target, the path is planned again from the new cell; otherwise the walk is topped
        // up.
        Replan(robot, *map);
    }
}

std::vector<SimRobot> CSimFleet::Robots() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_robots;
}

bool CSimFleet::SetTarget(int robotId, int x, int y)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (SimRobot& robot : m_robots) {
        if (robot.iId != robotId)
            continue;
        const SimMap* map = m_scenario.FindMap(robot.strMapCode);
        // Only cells inside a grid map can be targets. Only the first robot with the id is
        // handled, and an unknown id gives false.
        if (!map || !map->IsGrid() || !map->Contains(x, y))
            return false;
        auto work = m_work.find(robot.strMapCode);
        // On a task map the target is passed to that map's work.
        if (work != m_work.end())
            return work->second->MoveTo(robot, SimCell{x, y});
        robot.bHasTarget = true;
        robot.target = SimCell{x, y};
        robot.plan.clear();
        Replan(robot, *map);
        return true;
    }
    return false;
}

bool CSimFleet::SetPod(int robotId, const std::string& pod, bool hasCar)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (SimRobot& robot : m_robots) {
        if (robot.iId != robotId)
            continue;
        robot.strPod = pod;
        robot.bHasCar = hasCar;
        return true;
    }
    return false;
}

int CSimFleet::SetPaused(const std::string& mapCode, int robotId, bool paused)
{
    std::lock_guard<std::mutex> guard(m_lock);
    int named = 0;
    for (SimRobot& robot : m_robots) {
        // A robotId of -1 names every robot on the map. The result counts the robots changed, and
        // is 0 when none match.
        if (robot.strMapCode != mapCode || (robotId != -1 && robot.iId != robotId))
            continue;
        robot.bPaused = paused;
        ++named;
    }
    return named;
}

long long CSimFleet::Steps() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_steps;
}
