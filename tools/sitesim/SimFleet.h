#pragma once
// The moving robots. Each step moves every robot one cell: toward its target when it has
// one, else along a planned walk drawn from the seed. The same scenario and seed give the
// same positions step after step.

#include "SimScenario.h"

#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <vector>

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
};

class CSimFleet
{
public:
    explicit CSimFleet(const SimScenario& scenario);

    void Step();
    std::vector<SimRobot> Robots() const;
    // False when the robot is unknown or the cell lies off its map.
    bool SetTarget(int robotId, int x, int y);
    // The robot lifts this pod (with or without a car under it), or puts its pod down
    // where it stands (empty pod). False when the robot is unknown.
    bool SetPod(int robotId, const std::string& pod, bool hasCar);
    long long Steps() const;

    static constexpr std::size_t kPlanLength = 5;

private:
    void Replan(SimRobot& robot, const SimMap& map);
    SimCell NextWalkCell(const SimCell& from, const SimMap& map);

    const SimScenario& m_scenario;
    mutable std::mutex m_lock;
    std::mt19937 m_rng;
    std::vector<SimRobot> m_robots;
    long long m_steps = 0;
};
