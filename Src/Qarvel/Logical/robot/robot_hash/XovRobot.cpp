/*
 * Keeps paths compactly and merges status and task reports into a robot's record. A path store
 * holds only its used points as interleaved x,y pairs and expands them into the fixed arrays on
 * copy. The merges let chosen stored values survive a wholesale replace.
 */
#include "robot/robot_hash/XovRobot.h"

#include <algorithm>

void CRobotPathStore::Assign(const _ROBOT_PATH& path)
{
    m_strMapCode = path.strMapCode;
    m_iRobotId = path.iRobotId;
    m_iCount = path.iCount;
    // Example: iCount 600 keeps 500 points (1000 ints); iCount -3 keeps none, while Count() still
    // gives -3.
    const int kept = std::clamp(path.iCount, 0, kRobotPathPoints);
    m_points.resize(static_cast<std::size_t>(kept) * 2);
    if (m_points.capacity() > m_points.size() * 2)   // a long path gave way to a short one
        m_points.shrink_to_fit();
    for (int i = 0; i < kept; ++i) {
        m_points[static_cast<std::size_t>(i) * 2] = path.aX[i];
        m_points[static_cast<std::size_t>(i) * 2 + 1] = path.aY[i];
    }
}

void CRobotPathStore::CopyTo(_ROBOT_PATH& out) const
{
    out.strMapCode = m_strMapCode;
    out.iRobotId = m_iRobotId;
    out.iCount = m_iCount;
    const int kept = static_cast<int>(m_points.size() / 2);
    for (int i = 0; i < kept; ++i) {
        out.aX[i] = m_points[static_cast<std::size_t>(i) * 2];
        out.aY[i] = m_points[static_cast<std::size_t>(i) * 2 + 1];
    }
    // Zeroing the tail keeps points from an earlier use of out from showing.
    std::fill(out.aX + kept, out.aX + kRobotPathPoints, 0);
    std::fill(out.aY + kept, out.aY + kRobotPathPoints, 0);
}

void MergeRobotStatus(_ROBOT_DATA& stored, const _ROBOT_DATA& incoming)
{
    // Both are read before the wholesale copy overwrites them.
    const int mapEleId = stored.iMapEleId;
    const bool keepMaintain = stored.iDeviceStatus == DeviceMaintain
                              && incoming.iDeviceStatus != DeviceOffline
                              && incoming.iDeviceStatus != DeviceMaintain;
    stored = incoming;
    stored.iMapEleId = mapEleId;
    if (keepMaintain)
        stored.iDeviceStatus = DeviceMaintain;
}

bool MergeRobotTask(_ROBOT_TASK& stored, const _ROBOT_TASK& incoming)
{
    // Example: a stored task A ignores an end report for task B. With an empty stored id, every
    // report is taken.
    const bool endReport = incoming.iTaskStatus >= 1 && incoming.iTaskStatus <= 5;
    if (endReport && !stored.strTaskId.empty() && incoming.strTaskId != stored.strTaskId)
        return false;
    stored = incoming;
    return true;
}
