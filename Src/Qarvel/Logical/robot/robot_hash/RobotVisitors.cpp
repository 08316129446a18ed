/*
 * Implements the robot store's visitors. Walk visitors filter each robot by the map code taken
 * when they were built and append or add to outputs the caller owns. Single-robot readers copy one
 * sub-record out, and setters replace or merge one. Each returns the int the store hands back as
 * the visit's result, most of them 0.
 */
#include "robot/robot_hash/RobotVisitors.h"

#include "ElementManage/MapInfoMgr.h"

#include <algorithm>

// A robot in work state 1 moves to 2 once its action is anything but kNoAction, and stays in 2 if
// the action later returns to kNoAction.
void RefreshRobotAction(CXovRobot& robot)
{
    robot.stData.iAction = robot.stTask.iActionType;
    if (robot.stData.iAction != kNoAction && robot.stData.iWorkState == 1)
        robot.stData.iWorkState = 2;
}

namespace {

// True when some index below count holds a text in `a` that `b` does not hold equally.
bool HasTextNotIn(const _BOX_DATA& a, const _BOX_DATA& b, int count)
{
    // Negative indexes are skipped, and the loop stops at the first index it meets at or above
    // count.
    for (const auto& entry : a.mapBoxId) {
        if (entry.first < 0)
            continue;
        if (entry.first >= count)
            break;
        auto other = b.mapBoxId.find(entry.first);
        // An index missing from b compares as an empty text, so a stored empty text and a missing
        // one count as equal.
        const std::string& otherText = other == b.mapBoxId.end() ? std::string() : other->second;
        if (entry.second != otherText)
            return true;
    }
    return false;
}

} // namespace

bool RobotBoxChanged(const _BOX_DATA& box, const _BOX_DATA& recorded)
{
    // Example: count 2, box {0:"a",1:"b"}, recorded {0:"a"}. Index 1 holds "b" against "", so the
    // boxes differ; testing both directions also catches a text held only by recorded.
    if (box.iCount != recorded.iCount)
        return true;
    // Only indexes present in either map can differ; the rest are empty on both sides.
    return HasTextNotIn(box, recorded, box.iCount) || HasTextNotIn(recorded, box, box.iCount);
}

CurrentMapVisitor::CurrentMapVisitor() : m_curMapCode(CMapInfoMgr::Instance().GetCurMapCode()) {}

// ---- walks -------------------------------------------------------------------------------

int ClearPlatTaskText::operator()(robot_unit& unit) const
{
    if (OnCurrentMap(unit.robot->stData))
        unit.robot->strPlatTaskText.clear();
    return 0;
}

int SetPlatTaskTexts::operator()(robot_unit& unit) const
{
    std::string& text = unit.robot->strPlatTaskText;
    if (!m_labels.empty()) {
        // Binary search by robot id, so labels must be sorted by ascending id. Example: labels
        // {(3,&a),(7,&b)}; robot 7 finds position 1, takes b and sets applied[1].
        auto found = std::lower_bound(m_labels.begin(), m_labels.end(), unit.iRobotId,
                                      [](const Labels::value_type& label, int id) { return label.first < id; });
        if (found != m_labels.end() && found->first == unit.iRobotId) {
            if (text != *found->second)
                text = *found->second;
            // applied is indexed by label position and needs at least as many entries as labels.
            m_applied[static_cast<std::size_t>(found - m_labels.begin())] = 1;
            return 0;
        }
    }
    if (!text.empty() && OnCurrentMap(unit.robot->stData))
        text.clear();
    return 0;
}

int CollectChangedBlockPath::operator()(robot_unit& unit) const
{
    const CXovRobot& robot = *unit.robot;
    // Without a held recording the recorded copy reads as defaults (count 0, no points), so every
    // path whose count is not 0 counts as changed. Robot id 0 or below marks a robot without a
    // path, which is skipped.
    if (OnCurrentMap(robot.stData) && robot.stBlockPath.RobotId() > 0
        && !robot.stBlockPath.SamePoints(robot.stRecorded.Get().stRecBlockPath))
        robot.stBlockPath.CopyTo(m_out.emplace_back());
    return 0;
}

int CollectChangedPath::operator()(robot_unit& unit) const
{
    const CXovRobot& robot = *unit.robot;
    if (OnCurrentMap(robot.stData) && robot.stPath.RobotId() > 0
        && !robot.stPath.SamePoints(robot.stRecorded.Get().stRecPath))
        robot.stPath.CopyTo(m_out.emplace_back());
    return 0;
}

int CollectBlockPath::operator()(robot_unit& unit) const
{
    const CXovRobot& robot = *unit.robot;
    if (OnCurrentMap(robot.stData) && robot.stBlockPath.RobotId() > 0)
        robot.stBlockPath.CopyTo(m_out.emplace_back());
    return 0;
}

int CollectPath::operator()(robot_unit& unit) const
{
    const CXovRobot& robot = *unit.robot;
    if (OnCurrentMap(robot.stData) && robot.stPath.RobotId() > 0)
        robot.stPath.CopyTo(m_out.emplace_back());
    return 0;
}

int CollectRobotData::operator()(robot_unit& unit) const
{
    if (Listed(unit.robot->stData))
        m_out.push_back(unit.robot->stData);
    return 0;
}

int CollectDeviceAlarm::operator()(robot_unit& unit) const
{
    // Keyed by robot id, so a second walk into the same map overwrites entries instead of adding
    // more.
    if (Listed(unit.robot->stData))
        m_out[unit.iRobotId] = unit.robot->stDeviceAlarm;
    return 0;
}

int CollectServerAlarm::operator()(robot_unit& unit) const
{
    if (Listed(unit.robot->stData))
        m_out[unit.iRobotId] = unit.robot->stServerAlarm;
    return 0;
}

int SumBattery::operator()(robot_unit& unit) const
{
    const _ROBOT_DATA& data = unit.robot->stData;
    // Batteries of 0 or below are left out of both sum and count. Example: 80, 0 and 60 give sum
    // 140 over count 2, an average of 70.
    if (OnCurrentMap(data) && data.iBattery > 0) {
        m_sum += data.iBattery;
        m_count += 1;
    }
    return 0;
}

int CountByDeviceStatus::operator()(robot_unit& unit) const
{
    const _ROBOT_DATA& data = unit.robot->stData;
    if (Listed(data) && (m_state == 0 || m_state == data.iDeviceStatus))
        m_count += 1;
    return 0;
}

int CountByWorkState::operator()(robot_unit& unit) const
{
    CXovRobot& robot = *unit.robot;
    if (!Listed(robot.stData))
        return 0;
    // The refresh writes to the stored record before the filter, so a waiting robot with an action
    // is counted as state 2 and keeps state 2.
    RefreshRobotAction(robot);
    if (m_state == 0 || m_state == robot.stData.iWorkState)
        m_count += 1;
    return 0;
}

int CollectRobotIds::operator()(robot_unit& unit) const
{
    const _ROBOT_DATA& data = unit.robot->stData;
    if (Listed(data) && (m_state == 0 || m_state == data.iDeviceStatus))
        m_out.push_back(unit.iRobotId);
    return 0;
}

int CollectRobotDataByStatus::operator()(robot_unit& unit) const
{
    CXovRobot& robot = *unit.robot;
    if (!Listed(robot.stData))
        return 0;
    RefreshRobotAction(robot);
    if (m_state == 0 || m_state == robot.stData.iDeviceStatus)
        m_out.push_back(robot.stData);
    return 0;
}

int CollectTask::operator()(robot_unit& unit) const
{
    if (Listed(unit.robot->stData))
        m_out.push_back(unit.robot->stTask);
    return 0;
}

int CollectRecordedTask::operator()(robot_unit& unit) const
{
    // Filters on the recorded status, not the live one; without a held recording both status and
    // task are the record defaults.
    const _ROBOT_RECORDED_DATA& recorded = unit.robot->stRecorded.Get();
    if (Listed(recorded.stRecData))
        m_out.push_back(recorded.stRecTask);
    return 0;
}

int CollectReportedRobotIds::operator()(robot_unit& unit) const
{
    if (unit.robot->stData.iOnline > 0)
        m_out.push_back(unit.iRobotId);
    return 0;
}

int CountReportedRobots::operator()(robot_unit& unit) const
{
    if (unit.robot->stData.iOnline > 0)
        m_count += 1;
    return 0;
}

// ---- single-robot readers ------------------------------------------------------------------

int ReadRobotData::operator()(robot_unit& unit) const
{
    // Unlike ReadRobotDataWithAction, this writes the refreshed action and work state into the
    // stored record.
    RefreshRobotAction(*unit.robot);
    m_out = unit.robot->stData;
    return 0;
}

int ReadRobotDataWithAction::operator()(robot_unit& unit) const
{
    m_out = unit.robot->stData;
    m_out.iAction = unit.robot->stTask.iActionType;
    return 0;
}

int ReadTask::operator()(robot_unit& unit) const
{
    m_out = unit.robot->stTask;
    // Any other status, including 0 and values above 5, gives 0.
    return m_out.iTaskStatus >= 1 && m_out.iTaskStatus <= 5 ? -1 : 0;
}

int ReadPath::operator()(robot_unit& unit) const
{
    unit.robot->stPath.CopyTo(m_out);
    return 0;
}

int ReadBlockPath::operator()(robot_unit& unit) const
{
    unit.robot->stBlockPath.CopyTo(m_out);
    return 0;
}

int ReadTrpBlock::operator()(robot_unit& unit) const
{
    m_out = unit.robot->stTrpBlock;
    return 0;
}

int ReadLaser::operator()(robot_unit& unit) const
{
    // A robot that never sent a scan yields the default scan, all zeros.
    m_out = unit.robot->stLaser.Get();
    return 0;
}

int ReadBox::operator()(robot_unit& unit) const
{
    m_out = unit.robot->stBox;
    return 0;
}

int ReadChangedBox::operator()(robot_unit& unit) const
{
    // Returns 1 when it copied and 0 when it did not, leaving the output untouched; through
    // do_something_if_exist, -1 means the robot has no record.
    if (!RobotBoxChanged(unit.robot->stBox, unit.robot->stRecorded.Get().stRecBox))
        return 0;
    m_out = unit.robot->stBox;
    return 1;
}

int ReadMapEleId::operator()(robot_unit& unit) const
{
    m_out = unit.robot->stData.iMapEleId;
    return 0;
}

int ReadDeviceAlarm::operator()(robot_unit& unit) const
{
    m_out = unit.robot->stDeviceAlarm;
    return 0;
}

int ReadServerAlarm::operator()(robot_unit& unit) const
{
    m_out = unit.robot->stServerAlarm;
    return 0;
}

int ReadPlatTaskText::operator()(robot_unit& unit) const
{
    m_out = unit.robot->strPlatTaskText;
    return 0;
}

// ---- setters -------------------------------------------------------------------------------

int MergeRobotData::operator()(robot_unit& unit) const
{
    MergeRobotStatus(unit.robot->stData, m_value);
    return 0;
}

int MergeTask::operator()(robot_unit& unit) const
{
    MergeRobotTask(unit.robot->stTask, m_value);
    return 0;
}

int WriteDeviceStatus::operator()(robot_unit& unit) const
{
    // This visitor never moves a robot out of DeviceOffline; a status merge replaces the whole
    // status and can.
    if (unit.robot->stData.iDeviceStatus != DeviceOffline)
        unit.robot->stData.iDeviceStatus = m_status;
    return 0;
}

int WriteMapEleId::operator()(robot_unit& unit) const
{
    unit.robot->stData.iMapEleId = m_id;
    return 0;
}

// Each visitor replaces one field with the bound value. Path fields go through the path store's
// assignment, which keeps only the counted points. The laser goes through the held record's
// assignment, which holds it on first write. Recorded fields go through Edit(), which holds the
// recorded copies again after ForgetRecorded.
#define QARVEL_REPLACE_VISITOR(Name, field) \
    int Name::operator()(robot_unit& unit) const \
    { \
        unit.robot->field = m_value; \
        return 0; \
    }

QARVEL_REPLACE_VISITOR(WritePath, stPath)
QARVEL_REPLACE_VISITOR(WriteBlockPath, stBlockPath)
QARVEL_REPLACE_VISITOR(WriteTrpBlock, stTrpBlock)
QARVEL_REPLACE_VISITOR(WriteLaser, stLaser)
QARVEL_REPLACE_VISITOR(WriteBox, stBox)
QARVEL_REPLACE_VISITOR(WriteDeviceAlarm, stDeviceAlarm)
QARVEL_REPLACE_VISITOR(WriteServerAlarm, stServerAlarm)
QARVEL_REPLACE_VISITOR(WritePlatTaskText, strPlatTaskText)
QARVEL_REPLACE_VISITOR(WriteRecData, stRecorded.Edit().stRecData)
QARVEL_REPLACE_VISITOR(WriteRecTask, stRecorded.Edit().stRecTask)
QARVEL_REPLACE_VISITOR(WriteRecPath, stRecorded.Edit().stRecPath)
QARVEL_REPLACE_VISITOR(WriteRecBlockPath, stRecorded.Edit().stRecBlockPath)
QARVEL_REPLACE_VISITOR(WriteRecBox, stRecorded.Edit().stRecBox)
QARVEL_REPLACE_VISITOR(WriteRecText, stRecorded.Edit().strRecText)

#undef QARVEL_REPLACE_VISITOR

int ForgetRecorded::operator()(robot_unit& unit) const
{
    // Afterwards the changed-path collectors compare against empty paths again.
    unit.robot->stRecorded.Release();
    return 0;
}

