// Charging piles, task binding, blocked areas and the robots' map element ids.
#include "ElementManage/ElementManage.h"

#include "ElementManage/MapInfoMgr.h"
#include "robot/robot_hash/RobotVisitors.h"

namespace Qarvel {

// Merges a pile report keyed by its name. A first report is stored whole; a later one replaces
// every field except iState and iEnable, which keep their stored values.
void CElementManage::UpdateChargePile(const ChargingPileElement& pile)
{
    KRT_Guard guard(m_pileMutex);
    auto found = m_mapChargePiles.find(pile.strName);
    if (found == m_mapChargePiles.end()) {
        m_mapChargePiles[pile.strName] = pile;
        return;
    }
    ChargingPileElement updated = pile;
    updated.iState = found->second.iState;
    updated.iEnable = found->second.iEnable;
    found->second = updated;
}

void CElementManage::GetChargePiles(ChargePileMap& out, const std::string& mapCode, int state)
{
    out.clear();
    KRT_Guard guard(m_pileMutex);
    // iIndex numbers each pile of the map in key order before the state filter, so a pile keeps
    // its index whatever state is asked for. For example, piles A (state 1) and B (state 2) get 1
    // and 2, and state 2 returns only B, still numbered 2. The index is also written back into the
    // stored pile.
    int counter = 1;
    for (auto& entry : m_mapChargePiles) {
        ChargingPileElement& pile = entry.second;
        if (pile.strMapCode != mapCode)
            continue;
        pile.iIndex = counter++;
        // State 0 takes every state.
        if (state == 0 || state == pile.iState)
            out[entry.first] = pile;
    }
}

void CElementManage::GetChargePileStateCount(int& charging, int& leisure, int& abnormal)
{
    charging = leisure = abnormal = 0;
    // The current map code is read before m_pileMutex is taken. States other than 1, 2 and 3 are
    // not counted.
    const std::string curMap = CMapInfoMgr::Instance().GetCurMapCode();
    KRT_Guard guard(m_pileMutex);
    for (const auto& entry : m_mapChargePiles) {
        const ChargingPileElement& pile = entry.second;
        if (pile.strMapCode != curMap)
            continue;
        if (pile.iState == 1)
            ++charging;
        else if (pile.iState == 2)
            ++leisure;
        else if (pile.iState == 3)
            ++abnormal;
    }
}

bool CElementManage::IsChargingPilePos(int x, int y)
{
    const std::string curMap = CMapInfoMgr::Instance().GetCurMapCode();
    KRT_Guard guard(m_pileMutex);
    for (const auto& entry : m_mapChargePiles) {
        const ChargingPileElement& pile = entry.second;
        // Only piles of the current map count, and only on an exact match of both coordinates.
        if (pile.strMapCode == curMap && pile.iXpos == x && pile.iYpos == y)
            return true;
    }
    return false;
}

void CElementManage::ResetChargePileState()
{
    // Applies to the piles of every map: each becomes leisure (2), with no robot and charger
    // status 0.
    KRT_Guard guard(m_pileMutex);
    for (auto& entry : m_mapChargePiles) {
        entry.second.iRobotId = 0;
        entry.second.iChargerStatus = 0;
        entry.second.iState = 2;
    }
}

void CElementManage::OnChangeMap()
{
    // ClearTaskRobotMap takes m_taskMutex while m_pileMutex is held, which is the pile-then-task
    // lock order.
    KRT_Guard guard(m_pileMutex);
    m_mapChargePiles.clear();
    ClearTaskRobotMap();
}

// ---- task binding ----------------------------------------------------------------------

void CElementManage::SetTaskRobot(const std::string& taskId, int robotId)
{
    KRT_Guard guard(m_taskMutex);
    // A robot holds one task: binding it again first drops its old binding. Its task record
    // is left to the caller, whose task merge replaces it in one visit; clearing it here
    // first would show every reader a robot without a task until that merge, and would
    // make a record for a robot the store does not admit.
    for (auto it = m_mapTaskRobot.begin(); it != m_mapTaskRobot.end(); ++it) {
        // Robot 0 never matches here, because a binding to 0 is never stored.
        if (it->second != robotId)
            continue;
        m_mapTaskRobot.erase(it);
        break;
    }
    // Rebinding a task to its own robot erases it above and inserts it again here.
    auto found = m_mapTaskRobot.find(taskId);
    if (found != m_mapTaskRobot.end()) {
        if (robotId != 0)
            found->second = robotId;
        else
            m_mapTaskRobot.erase(found);
    } else if (robotId != 0) {
        m_mapTaskRobot[taskId] = robotId;
    }
}

void CElementManage::GetTaskRobotId(const std::string& taskId, int& robotId)
{
    robotId = 0;
    KRT_Guard guard(m_taskMutex);
    auto found = m_mapTaskRobot.find(taskId);
    if (found != m_mapTaskRobot.end())
        robotId = found->second;
}

void CElementManage::GetTaskRobotIds(const std::vector<const std::string*>& taskIds, std::vector<int>& robotIds)
{
    // Each result starts at 0, so a task with no binding needs no write. Every pointer in taskIds
    // must be valid.
    robotIds.assign(taskIds.size(), 0);
    KRT_Guard guard(m_taskMutex);
    constexpr int kSteps = 8;   // further than this, a search is quicker than stepping
    auto at = m_mapTaskRobot.begin();
    const std::string* previous = nullptr;
    for (std::size_t i = 0; i < taskIds.size(); ++i) {
        const std::string& id = *taskIds[i];
        // The walk goes on from the last position only when this id is not below the previous one.
        // Otherwise, as for the first id, steps starts at kSteps and a binary search is made. For
        // example, with bindings a, b, c, d and ids b then d, b comes from lower_bound and d is
        // reached in two steps from b.
        int steps = previous != nullptr && !(id < *previous) ? 0 : kSteps;
        while (steps < kSteps && at != m_mapTaskRobot.end() && at->first < id) {
            ++at;
            ++steps;
        }
        if (steps >= kSteps)
            at = m_mapTaskRobot.lower_bound(id);
        previous = &id;
        if (at != m_mapTaskRobot.end() && at->first == id)
            robotIds[i] = at->second;
    }
}

void CElementManage::ClearTaskRobotMap()
{
    KRT_Guard guard(m_taskMutex);
    m_mapTaskRobot.clear();
}

// ---- blocked areas and element ids -------------------------------------------------------

void CElementManage::SetAreaBlocks(const std::map<std::string, _AREA_BLOCK>& blocks)
{
    KRT_Guard guard(m_areaMutex);
    // Replaces the whole set; GetAreaBlocks hands out a copy.
    m_mapAreaBlocks = blocks;
}

void CElementManage::GetAreaBlocks(std::map<std::string, _AREA_BLOCK>& out)
{
    KRT_Guard guard(m_areaMutex);
    out = m_mapAreaBlocks;
}

void CElementManage::SetRobotMapEle(int robotId, int elementId)
{
    // The id is written through the robot store's visit of that one robot, with none of this
    // class's mutexes held.
    CRobotHash::Instance().do_something_to_one(robotId, WriteMapEleId(elementId));
}

} // namespace Qarvel
