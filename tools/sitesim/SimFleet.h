#pragma once
// The moving robots. Each step moves every robot one cell: toward its target when it has
// one, else along a planned walk drawn from the seed; on a map with task motion the map's
// work (SimWork.h) moves them. A paused robot stands where it is with whatever it was doing
// (its target, plan, task and the time left of a timed step) until it is resumed. The same
// scenario and seed give the same positions step after step.

#include "SimScenario.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

class CSimWork;

// The heading of a step from one cell or point to another along its longer axis (0 east,
// 90 north, 180 west, 270 south); `current` when it does not move.
int HeadingOf(const SimCell& from, const SimCell& to, int current);

// The task a task-driven robot reports (TASK_INFO_REQ).
struct SimRobotTask
{
    std::string strId;          // empty until the robot's first task
    int iSubTaskId = 0;
    bool bActive = false;       // false: ended
    int iAction = 0;            // ActionType: 0 move, 1 start charge, 4 lift up, 6 put down, 9 standing wait
    SimCell target;
    std::string strPod;
    int iRevision = 0;          // grows with every change, so that each is published
};

struct SimRobot
{
    int iId = 0;
    std::string strMapCode;
    SimCell cell;               // grid maps: cell; point maps: the topology point's x, y
    int iPointIndex = 0;        // point maps: the point the robot stands on
    int iDirection = 0;         // degrees
    int iBattery = 100;
    bool bHasTarget = false;
    SimCell target;
    std::deque<SimCell> plan;   // cells ahead, published as the robot's path
    std::string strPod;         // the pod it carries (empty: none)
    bool bHasCar = false;       // a car under its pod
    int iStatus = 0;            // the status reported; 0: waiting or moving, as the plan says
    SimRobotTask task;          // task-driven robots only
    SimRobotTask endedTask;     // the last task that ended, reported once even when another began
    bool bPaused = false;       // an operator's pause (STOP_ROBOT_REQ) until a resume
};

class CSimFleet
{
public:
    explicit CSimFleet(const SimScenario& scenario);
    ~CSimFleet();

    void Step();
    std::vector<SimRobot> Robots() const;
    // False when the robot is unknown or the cell lies off its map; a task-driven robot
    // also refuses while it carries a pod or when no road leads there.
    bool SetTarget(int robotId, int x, int y);
    // The robot lifts this pod (with or without a car under it), or puts its pod down
    // where it stands (empty pod). False when the robot is unknown.
    bool SetPod(int robotId, const std::string& pod, bool hasCar);
    // Pauses or resumes a robot of the map, or every robot of it with robotId -1. The number
    // of robots of the map the request named (0: none, the robot unknown there).
    int SetPaused(const std::string& mapCode, int robotId, bool paused);
    long long Steps() const;

    static constexpr std::size_t kPlanLength = 5;

private:
    void Replan(SimRobot& robot, const SimMap& map);
    SimCell NextWalkCell(const SimCell& from, const SimMap& map);

    const SimScenario& m_scenario;
    mutable std::mutex m_lock;
    std::mt19937 m_rng;
    std::vector<SimRobot> m_robots;
    std::map<std::string, std::unique_ptr<CSimWork>> m_work;   // maps with task motion
    long long m_steps = 0;
};
