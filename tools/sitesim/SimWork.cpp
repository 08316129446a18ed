/*
 * Drives the robots of one map through a loop of tasks. A robot idles, fetches a shelf's pod,
 * carries it to a workbench, waits there for picking, brings it back and puts it down, and goes to
 * a charging pile when its battery runs low. Step runs once per tick: it recounts occupied cells,
 * then advances each unpaused robot's State and copies the route into the shown plan. Shelves and
 * piles are claimed by robot id (0 is free) and m_benchLoad counts robots bound for each bench, so
 * every path that ends or leaves a task gives back what it held. Task changes are published
 * through robot.task, whose iRevision rises on each change.
 */
#include "SimWork.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

// The seed goes through one linear congruential step, so that seed 0 still starts the generator at
// 1013904223.
CSimWork::CSimWork(const SimMap& map, unsigned int seed)
    : m_map(map), m_roads(map), m_rng(seed * 69069u + 1013904223u)
{
    m_occupied.assign(m_roads.CellCount(), 0);
    m_shelfOwner.assign(m_roads.CellCount(), 0);
    // A shelf is kept only when it lies on a place cell of the grid; a second shelf on the same
    // cell fails emplace, so the first pod code stays and the cell enters m_pickable once.
    for (const Json::Value& shelf : map.shelves) {
        const int place = m_roads.Index(SimCell{shelf["x"].asInt(), shelf["y"].asInt()});
        if (place >= 0 && m_roads.IsPlace(m_roads.CellAt(place)) &&
            m_pods.emplace(place, shelf["podCode"].asString()).second)
            m_pickable.push_back(place);
    }
    // Workbench coordinates are offset by the map's left-bottom corner, while shelf coordinates
    // are used as given.
    for (const Json::Value& bench : map.workbench)
        m_benches.push_back(SimCell{map.iLeftBottomX + bench["x"].asInt(), map.iLeftBottomY + bench["y"].asInt()});
    m_benchLoad.assign(m_benches.size(), 0);
    m_chargers = map.vecChargers;
    m_chargerOwner.assign(m_chargers.size(), 0);
}

// The battery is drawn from kLowBattery-5 up to 100, so some robots are already at or below the
// low mark and go charging on their first idle tick.
void CSimWork::Adopt(SimRobot& robot)
{
    State& state = m_states[robot.iId];
    // First tasks spread over an idle spell and batteries from low to full, so that the site
    // does not start in step and some robots charge from the start.
    std::uniform_int_distribution<int> wait(0, kIdleMaxTicks);
    std::uniform_int_distribution<int> battery(kLowBattery - 5, 100);
    state.wait = wait(m_rng);
    robot.iBattery = battery(m_rng);
    robot.iStatus = kStatusIdle;
    robot.plan.clear();
}

void CSimWork::Step(const std::vector<SimRobot*>& robots)
{
    // Occupancy is rebuilt from scratch each tick; Drive then moves the counts with each robot, so
    // robots stepped later in the same tick see the earlier moves.
    std::fill(m_occupied.begin(), m_occupied.end(), 0);
    for (const SimRobot* robot : robots) {
        const int at = m_roads.Index(robot->cell);
        if (at >= 0)
            ++m_occupied[static_cast<std::size_t>(at)];
    }
    for (SimRobot* robot : robots) {
        State& state = m_states[robot->iId];
        // A paused robot keeps its cell, its route and its task as they are.
        if (!robot->bPaused)
            StepRobot(*robot, state);
        // The plan is refreshed even for a paused robot, so it keeps showing the route it still
        // holds.
        ShowPlan(*robot, state);
    }
}

void CSimWork::StepRobot(SimRobot& robot, State& state)
{
    switch (state.phase) {
    case Phase::Idle:
        robot.iStatus = kStatusIdle;
        // Idle robots lose one percent every kIdleTicksPerPercent idle ticks, never going below 1.
        if (++state.idleTicks % kIdleTicksPerPercent == 0 && robot.iBattery > 1)
            --robot.iBattery;
        // If no pile is free, StartCharge fails and the wait is not counted down, so the robot
        // tries charging again next tick.
        if (robot.iBattery <= kLowBattery)
            StartCharge(robot, state);
        else if (--state.wait <= 0)
            StartPick(robot, state);
        return;
    // Once the lift time is over, the robot carries the pod code of its shelf and heads for its
    // bench; without a bench or a route it puts the pod straight back down.
    case Phase::Lifting:
        if (--state.wait > 0)
            return;
        robot.strPod = m_pods[state.shelf];
        robot.iStatus = kStatusExecuting;
        if (state.bench >= 0 && m_roads.Route(robot.cell, m_benches[static_cast<std::size_t>(state.bench)], state.route)) {
            state.phase = Phase::ToBench;
            SetAction(robot, kActionMove);
        } else {
            state.phase = Phase::PuttingDown;   // nowhere to take it: back down
            state.wait = kLiftTicks;
            robot.iStatus = kStatusLifting;
            SetAction(robot, kActionPutDown);
        }
        return;
    case Phase::Picking:
        robot.iStatus = kStatusExecuting;
        if (--state.wait > 0)
            return;
        // Heads back to the shelf's own cell, where ToHome ends in putting the pod down.
        m_roads.Route(robot.cell, m_roads.CellAt(state.shelf), state.route);
        state.phase = Phase::ToHome;
        SetAction(robot, kActionMove);
        return;
    // Putting down frees the shelf for other robots, ends the task and idles for at least
    // kIdleMinTicks.
    case Phase::PuttingDown:
        if (--state.wait > 0)
            return;
        robot.strPod.clear();
        m_shelfOwner[static_cast<std::size_t>(state.shelf)] = 0;
        state.shelf = -1;
        EndTask(robot);
        BeIdle(robot, state, kIdleMinTicks);
        return;
    case Phase::Charging:
        // Charging adds kChargePerTick capped at 100; for example 97 plus 5 gives 100. The robot
        // then shows full for one tick before it looks for a pick. The pile stays claimed until
        // Drive moves the robot off it.
        if (robot.iBattery < 100) {
            robot.iBattery = std::min(100, robot.iBattery + kChargePerTick);
            robot.iStatus = kStatusCharging;
        } else if (robot.iStatus != kStatusFull) {
            robot.iStatus = kStatusFull;   // shown full for a tick
        } else {
            EndTask(robot);
            if (!StartPick(robot, state))
                BeIdle(robot, state, 1);
        }
        return;
    case Phase::ToShelf:
    case Phase::ToBench:
    case Phase::ToHome:
    case Phase::ToCharger:
    case Phase::Moving:
        robot.iStatus = kStatusExecuting;
        if (Drive(robot, state))
            Arrive(robot, state);
        return;
    }
}

// Moves at most one cell per tick. It returns true when the route is used up, including an empty
// route, which arrives at once.
bool CSimWork::Drive(SimRobot& robot, State& state)
{
    if (state.route.empty())
        return true;
    const SimCell next = state.route.front();
    const int from = m_roads.Index(robot.cell);
    const int to = m_roads.Index(next);
    // An occupied cell off the roads is waited for without limit; on a road the robot waits
    // kPatienceTicks ticks and then drives into the occupied cell anyway.
    if (to >= 0 && m_occupied[static_cast<std::size_t>(to)] > 0) {
        // A robot in the way: wait; on a road pass through after a while, so no jam lasts.
        if (!m_roads.IsRoad(next) || state.blocked < kPatienceTicks) {
            ++state.blocked;
            return false;
        }
    }
    state.blocked = 0;
    // The counts move with the robot, so two robots stepped in one tick do not both take a free
    // cell.
    if (from >= 0)
        --m_occupied[static_cast<std::size_t>(from)];
    if (to >= 0)
        ++m_occupied[static_cast<std::size_t>(to)];
    robot.iDirection = HeadingOf(robot.cell, next, robot.iDirection);
    robot.cell = next;
    state.route.pop_front();
    // Driving costs one percent every kMovesPerPercent cells, never going below 1.
    if (++state.moves % kMovesPerPercent == 0 && robot.iBattery > 1)
        --robot.iBattery;
    // A charger or workbench is free again once its robot has left it.
    if (state.charger >= 0 && from == m_roads.Index(m_chargers[static_cast<std::size_t>(state.charger)])) {
        m_chargerOwner[static_cast<std::size_t>(state.charger)] = 0;
        state.charger = -1;
    }
    if (state.bench >= 0 && from == m_roads.Index(m_benches[static_cast<std::size_t>(state.bench)])) {
        --m_benchLoad[static_cast<std::size_t>(state.bench)];
        state.bench = -1;
    }
    return state.route.empty();
}

void CSimWork::Arrive(SimRobot& robot, State& state)
{
    switch (state.phase) {
    case Phase::ToShelf:
        state.phase = Phase::Lifting;
        state.wait = kLiftTicks;
        robot.iStatus = kStatusLifting;
        SetAction(robot, kActionLift);
        return;
    case Phase::ToBench:
        state.phase = Phase::Picking;
        state.wait = kPickTicks;
        SetAction(robot, kActionWait);
        return;
    case Phase::ToHome:
        state.phase = Phase::PuttingDown;
        state.wait = kLiftTicks;
        robot.iStatus = kStatusLifting;
        SetAction(robot, kActionPutDown);
        return;
    case Phase::ToCharger:
        state.phase = Phase::Charging;
        robot.iStatus = kStatusCharging;
        return;
    case Phase::Moving:
        EndTask(robot);
        BeIdle(robot, state, kIdleMinTicks);
        return;
    default:
        return;
    }
}

// Makes up to 20 random draws among the pickable shelves. It skips shelves claimed by any robot
// and shelves occupied by another robot (the robot's own cell is allowed), and it needs a route
// both to the shelf and from the shelf to the bench.
bool CSimWork::StartPick(SimRobot& robot, State& state)
{
    if (m_pickable.empty() || m_benches.empty())
        return false;
    const int here = m_roads.Index(robot.cell);
    std::uniform_int_distribution<std::size_t> pick(0, m_pickable.size() - 1);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int place = m_pickable[pick(m_rng)];
        if (m_shelfOwner[static_cast<std::size_t>(place)] != 0 ||
            (place != here && m_occupied[static_cast<std::size_t>(place)] > 0))
            continue;
        std::deque<SimCell> route;
        if (!m_roads.Route(robot.cell, m_roads.CellAt(place), route))
            continue;
        // The least busy workbench; among equals one drawn.
        const int least = *std::min_element(m_benchLoad.begin(), m_benchLoad.end());
        std::vector<int> benches;
        for (std::size_t i = 0; i < m_benchLoad.size(); ++i)
            if (m_benchLoad[i] == least)
                benches.push_back(static_cast<int>(i));
        std::uniform_int_distribution<std::size_t> drawBench(0, benches.size() - 1);
        const int bench = benches[drawBench(m_rng)];
        // A pod once lifted is brought back before anything else, so a robot takes only a
        // task it can finish with enough left to reach a pile; else it charges first.
        std::deque<SimCell> carry;
        if (!m_roads.Route(m_roads.CellAt(place), m_benches[static_cast<std::size_t>(bench)], carry))
            continue;
        // Counts the route to the shelf plus the trip to the bench and back. For example, routes
        // of 10 and 15 cells give 40 moves; with kMovesPerPercent of 10 that costs 4 percent, and
        // charging is chosen if that would leave less than kReserveBattery.
        const std::size_t moves = route.size() + 2 * carry.size();
        if (robot.iBattery < 100 && robot.iBattery - static_cast<int>(moves / kMovesPerPercent) < kReserveBattery)
            return StartCharge(robot, state);
        state.bench = bench;
        ++m_benchLoad[static_cast<std::size_t>(state.bench)];
        state.shelf = place;
        m_shelfOwner[static_cast<std::size_t>(place)] = robot.iId;
        state.route.swap(route);
        state.phase = Phase::ToShelf;
        state.blocked = 0;
        robot.iStatus = kStatusExecuting;
        StartTask(robot, kActionMove, m_roads.CellAt(place), m_pods[place]);
        return true;
    }
    return false;
}

// A pile this robot already claims counts as free. RouteToNearest returns an index into free,
// which piles maps back to the pile number. A different pile claimed before is released.
bool CSimWork::StartCharge(SimRobot& robot, State& state)
{
    // The free pile nearest along the roads: the one-way ring can make a pile close by a
    // long way round.
    std::vector<SimCell> free;
    std::vector<int> piles;
    for (std::size_t i = 0; i < m_chargers.size(); ++i) {
        const int owner = m_chargerOwner[i];
        if (owner != 0 && owner != robot.iId)
            continue;
        free.push_back(m_chargers[i]);
        piles.push_back(static_cast<int>(i));
    }
    std::deque<SimCell> route;
    const int nearest = m_roads.RouteToNearest(robot.cell, free, route);
    if (nearest < 0)
        return false;
    const int best = piles[static_cast<std::size_t>(nearest)];
    if (state.charger >= 0 && state.charger != best)
        m_chargerOwner[static_cast<std::size_t>(state.charger)] = 0;
    state.charger = best;
    m_chargerOwner[static_cast<std::size_t>(best)] = robot.iId;
    state.route.swap(route);
    state.phase = Phase::ToCharger;
    state.blocked = 0;
    robot.iStatus = kStatusExecuting;
    StartTask(robot, kActionCharge, m_chargers[static_cast<std::size_t>(best)], std::string());
    return true;
}

// Refused while the robot carries a pod or while no route exists. It gives back the shelf, bench
// and pile it was bound for and ends any active task; the new plan is shown at once instead of at
// the next Step.
bool CSimWork::MoveTo(SimRobot& robot, const SimCell& target)
{
    State& state = m_states[robot.iId];
    const bool carrying = state.phase == Phase::Lifting || state.phase == Phase::ToBench ||
                          state.phase == Phase::Picking || state.phase == Phase::ToHome ||
                          state.phase == Phase::PuttingDown;
    std::deque<SimCell> route;
    if (carrying || !robot.strPod.empty() || !m_roads.Route(robot.cell, target, route))
        return false;
    // What it was bound for is free for others.
    if (state.shelf >= 0) {
        m_shelfOwner[static_cast<std::size_t>(state.shelf)] = 0;
        state.shelf = -1;
    }
    if (state.bench >= 0) {
        --m_benchLoad[static_cast<std::size_t>(state.bench)];
        state.bench = -1;
    }
    if (state.charger >= 0) {
        m_chargerOwner[static_cast<std::size_t>(state.charger)] = 0;
        state.charger = -1;
    }
    if (robot.task.bActive)
        EndTask(robot);
    state.route.swap(route);
    state.phase = Phase::Moving;
    state.blocked = 0;
    robot.iStatus = kStatusExecuting;
    StartTask(robot, kActionMove, target, std::string());
    ShowPlan(robot, state);
    return true;
}

// The task id is the map code and a six-digit counter; for example the 42nd task on map "A1" gets
// "A1-000042". The sub-task id wraps modulo INT_MAX so that it fits an int.
void CSimWork::StartTask(SimRobot& robot, int action, const SimCell& target, const std::string& pod)
{
    ++m_taskCount;
    char id[48];
    std::snprintf(id, sizeof id, "%s-%06lld", m_map.strCode.c_str(), m_taskCount);
    SimRobotTask& task = robot.task;
    task.strId = id;
    task.iSubTaskId = static_cast<int>(m_taskCount % INT_MAX);
    task.bActive = true;
    task.iAction = action;
    task.target = target;
    task.strPod = pod;
    ++task.iRevision;
}

// The revision rises only when the action really changes, so repeated calls do not look like
// updates.
void CSimWork::SetAction(SimRobot& robot, int action)
{
    if (robot.task.iAction == action)
        return;
    robot.task.iAction = action;
    ++robot.task.iRevision;
}

// Keeps a copy of the ended task, with its raised revision, in endedTask.
void CSimWork::EndTask(SimRobot& robot)
{
    robot.task.bActive = false;
    ++robot.task.iRevision;
    robot.endedTask = robot.task;
}

void CSimWork::BeIdle(SimRobot& robot, State& state, int minTicks)
{
    // The upper bound is at least minTicks, so the range stays valid when minTicks exceeds
    // kIdleMaxTicks.
    std::uniform_int_distribution<int> wait(minTicks, std::max(minTicks, kIdleMaxTicks));
    state.phase = Phase::Idle;
    state.wait = wait(m_rng);
    state.route.clear();
    robot.iStatus = kStatusIdle;
}

// Shows at most CSimFleet::kPlanLength cells of the remaining route.
void CSimWork::ShowPlan(SimRobot& robot, const State& state) const
{
    robot.plan.clear();
    for (const SimCell& c : state.route) {
        if (robot.plan.size() >= CSimFleet::kPlanLength)
            break;
        robot.plan.push_back(c);
    }
}
