#include "SimFleet.h"

CSimFleet::CSimFleet(const SimScenario& scenario) : m_scenario(scenario), m_rng(scenario.uSeed * 2654435761u + 1)
{
    for (const SimRobotStart& start : scenario.vecRobots) {
        const SimMap* map = scenario.FindMap(start.strMapCode);
        if (!map)
            continue;
        SimRobot robot;
        robot.iId = start.iId;
        robot.strMapCode = start.strMapCode;
        robot.cell = start.cell;
        if (!map->IsGrid() && map->topology.size() > 0) {
            robot.iPointIndex = static_cast<int>(start.iId % map->topology.size());
            const Json::Value& p = map->topology[robot.iPointIndex];
            robot.cell = SimCell{p["x"].asInt(), p["y"].asInt()};
        }
        std::uniform_int_distribution<int> battery(40, 100);
        robot.iBattery = battery(m_rng);
        Replan(robot, *map);
        m_robots.push_back(robot);
    }
}

SimCell CSimFleet::NextWalkCell(const SimCell& from, const SimMap& map)
{
    static const int dx[] = {1, 0, -1, 0};
    static const int dy[] = {0, 1, 0, -1};
    std::uniform_int_distribution<int> pick(0, 3);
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
        while ((c.x != robot.target.x || c.y != robot.target.y) && robot.plan.size() < kPlanLength) {
            if (c.x != robot.target.x)
                c.x += c.x < robot.target.x ? 1 : -1;
            else
                c.y += c.y < robot.target.y ? 1 : -1;
            robot.plan.push_back(c);
        }
        return;
    }
    while (robot.plan.size() < kPlanLength)
        robot.plan.push_back(NextWalkCell(robot.plan.empty() ? robot.cell : robot.plan.back(), map));
}

void CSimFleet::Step()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_steps;
    for (SimRobot& robot : m_robots) {
        const SimMap* map = m_scenario.FindMap(robot.strMapCode);
        if (!map)
            continue;
        if (!map->IsGrid()) {
            const int count = static_cast<int>(map->topology.size());
            if (count > 1) {
                robot.iPointIndex = (robot.iPointIndex + 1) % count;
                const Json::Value& p = map->topology[robot.iPointIndex];
                robot.cell = SimCell{p["x"].asInt(), p["y"].asInt()};
            }
            continue;
        }
        if (!robot.plan.empty()) {
            const SimCell next = robot.plan.front();
            robot.plan.pop_front();
            if (next.x > robot.cell.x)
                robot.iDirection = 0;
            else if (next.y > robot.cell.y)
                robot.iDirection = 90;
            else if (next.x < robot.cell.x)
                robot.iDirection = 180;
            else if (next.y < robot.cell.y)
                robot.iDirection = 270;
            robot.cell = next;
        }
        if (robot.bHasTarget && robot.cell.x == robot.target.x && robot.cell.y == robot.target.y)
            robot.bHasTarget = false;
        if (m_steps % 20 == 0)
            robot.iBattery = robot.iBattery > 20 ? robot.iBattery - 1 : 100;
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
        if (!map || !map->IsGrid() || !map->Contains(x, y))
            return false;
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

long long CSimFleet::Steps() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_steps;
}
