#pragma once
// The work of a warehouse map with task motion ("motion": "tasks"). An idle robot, parked
// under a shelf, waits a while and then takes a task: it drives along the roads to a
// shelf, lifts its pod, carries it to the least busy workbench, waits there while the
// picker works, carries the pod back to its place and puts it down, and parks there. A
// robot whose battery runs low when idle, or would run low on the task it is offered,
// drives to a free charging pile, charges to full and goes back to work. Robots keep one
// to a cell: one that finds its next cell taken waits, and passes through after a few
// ticks on a road (never into a shelf place, workbench or charger that is taken), so that
// no jam lasts.
//
// Everything is drawn from the seed and the robots are moved in their order, so one
// scenario and seed give one run.

#include "SimFleet.h"
#include "SimWarehouse.h"

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

class CSimWork
{
public:
    CSimWork(const SimMap& map, unsigned int seed);

    // Takes the robots the fleet starts with (their starting waits are drawn here).
    void Adopt(SimRobot& robot);
    // One tick of every robot of the map, in the given order.
    void Step(const std::vector<SimRobot*>& robots);
    // An operator's move: a robot that carries no pod drops what it does and drives there.
    bool MoveTo(SimRobot& robot, const SimCell& target);

    // Reported statuses (the client's status table).
    static constexpr int kStatusExecuting = 2;
    static constexpr int kStatusIdle = 4;
    static constexpr int kStatusLifting = 6;
    static constexpr int kStatusCharging = 7;
    static constexpr int kStatusFull = 9;
    // Task actions (ActionType).
    static constexpr int kActionMove = 0;
    static constexpr int kActionCharge = 1;
    static constexpr int kActionLift = 4;
    static constexpr int kActionPutDown = 6;
    static constexpr int kActionWait = 9;

    static constexpr int kLowBattery = 30;         // idle at or below: to a charger
    static constexpr int kReserveBattery = 20;     // left after a task, to reach a charger
    static constexpr int kMovesPerPercent = 8;     // battery used driving
    static constexpr int kIdleTicksPerPercent = 60;
    static constexpr int kChargePerTick = 2;
    static constexpr int kLiftTicks = 2;
    static constexpr int kPickTicks = 3;
    static constexpr int kIdleMinTicks = 20;
    static constexpr int kIdleMaxTicks = 240;
    static constexpr int kPatienceTicks = 3;       // waiting on a road before passing through

private:
    enum class Phase { Idle, ToShelf, Lifting, ToBench, Picking, ToHome, PuttingDown, ToCharger, Charging, Moving };

    struct State
    {
        Phase phase = Phase::Idle;
        std::deque<SimCell> route;
        int wait = 0;       // ticks left in a timed phase or of idling
        int blocked = 0;    // ticks waited for the next cell
        int moves = 0;
        int idleTicks = 0;
        int shelf = -1;     // cell index of the task's shelf place
        int bench = -1;     // index into m_benches
        int charger = -1;   // index into m_chargers
    };

    void StepRobot(SimRobot& robot, State& state);
    // Moves one cell along the route; true when the route has been driven to its end.
    bool Drive(SimRobot& robot, State& state);
    void Arrive(SimRobot& robot, State& state);
    bool StartPick(SimRobot& robot, State& state);
    bool StartCharge(SimRobot& robot, State& state);
    void StartTask(SimRobot& robot, int action, const SimCell& target, const std::string& pod);
    void SetAction(SimRobot& robot, int action);
    void EndTask(SimRobot& robot);
    void BeIdle(SimRobot& robot, State& state, int minTicks);
    void ShowPlan(SimRobot& robot, const State& state) const;

    const SimMap& m_map;
    CSimRoads m_roads;
    std::mt19937 m_rng;
    std::vector<int> m_occupied;              // robots per cell, kept through a step
    std::vector<int> m_shelfOwner;            // robot whose task names the place, 0: none
    std::map<int, std::string> m_pods;        // cell index -> pod standing there at rest
    std::vector<int> m_pickable;              // places with a pod
    std::vector<SimCell> m_benches;
    std::vector<int> m_benchLoad;             // robots bound for or at each workbench
    std::vector<SimCell> m_chargers;
    std::vector<int> m_chargerOwner;
    std::map<int, State> m_states;            // by robot id
    long long m_taskCount = 0;
};
