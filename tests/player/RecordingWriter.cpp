/*
 * Builds a recording file from scripted ticks by driving the client's recorder directly rather
 * than through live robots. WriteRecording first resets the global robot store and map settings,
 * then gives an element manager one size record for every robot id seen in any tick. For each tick
 * it deletes robots missing from that tick, writes each present robot into the store through
 * PutRobot, and has the recorder build and insert one letter. The recorder reads a local clock
 * captured by reference, so advancing that clock after each tick sets the next letter's time. The
 * store is reset again once the file path has been taken.
 */
#include "RecordingWriter.h"

#include "SmallMap.h"
#include "recording/RecordingSupport.h"

#include "DbModule/DbModule.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"

#include <QDir>

namespace PlayerTest {

namespace {

// Fills the store entry for one robot in two visits. The first merges the status record; the
// second fills the robot object's path, blocked path, boxes and task.
void PutRobot(const RecRobot& rec, const std::string& mapCode)
{
    _ROBOT_DATA data;
    data.iRobotId = rec.id;
    data.strMapCode = mapCode;
    data.iXpos = rec.x;
    data.iYpos = rec.y;
    data.iStatus = rec.status;
    data.iAction = rec.action;
    data.iBattery = rec.battery;
    data.iDirection = rec.direction;
    data.strPodId = rec.pod;
    data.iOnline = 1;
    data.strIp = "10.0.0." + std::to_string(rec.id % 250);
    CRobotHash::Instance().do_something_to_one(rec.id, MergeRobotData(data));
    CRobotHash::Instance().do_something_to_one(rec.id, [&](robot_unit& unit) {
        CXovRobot& robot = *unit.robot;
        _ROBOT_PATH path;
        path.strMapCode = mapCode;
        // A path with no points carries robot id 0.
        path.iRobotId = rec.points > 0 ? rec.id : 0;
        path.iCount = rec.points;
        // Coordinates are filled only up to kRobotPathPoints entries, stepping one cell right per
        // point from the robot's position.
        for (int i = 0; i < rec.points && i < kRobotPathPoints; ++i) {
            path.aX[i] = rec.x + i;
            path.aY[i] = rec.y;
        }
        robot.stPath = path;
        _ROBOT_PATH blocked;
        blocked.strMapCode = mapCode;
        blocked.iRobotId = rec.blocked > 0 ? rec.id : 0;
        blocked.iCount = rec.blocked;
        // The blocked path steps one cell up per point instead.
        for (int i = 0; i < rec.blocked && i < kRobotPathPoints; ++i) {
            blocked.aX[i] = rec.x;
            blocked.aY[i] = rec.y + i;
        }
        robot.stBlockPath = blocked;
        // Resetting the box record first keeps boxes from an earlier tick from lingering when this
        // tick has fewer.
        robot.stBox = _BOX_DATA();
        robot.stBox.iCount = rec.boxes;
        for (int slot = 1; slot <= rec.boxes; ++slot)
            robot.stBox.mapBoxId[slot] = "B" + std::to_string(rec.id) + "-" + std::to_string(slot);
        // An empty task leaves whatever task the robot already carries from an earlier tick.
        if (!rec.task.empty()) {
            robot.stTask.strTaskId = rec.task;
            robot.stTask.iRobotId = rec.id;
            robot.stTask.iActionType = 3;
        }
        return 0;
    });
}

} // namespace

std::string WriteRecording(const std::string& folder, const RecMap& map, const std::vector<RecTick>& ticks)
{
    QDir().mkpath(QString::fromStdString(folder));
    // Clears robots left in the shared store before this recording starts.
    CRobotHash::Instance().Init();
    WsMapInfo info;
    info.strZorIp = "127.0.0.1";
    info.strContent = map.content;
    info.strGroundTypeCode = map.groundTypeCode;
    info.iLeftBottomX = map.leftBottomX;
    info.iLeftBottomY = map.leftBottomY;
    UseSmallMap(info, map.code, map.typeCode);
    CMapInfoMgr::Instance().SetDisplayBizEleTyp(map.displayBizEleTyp);
    CLoginManage::Instance().SetPlatformType(2);

    Qarvel::CElementManage elements;
    // Keyed by id, so a robot seen in several ticks is registered only once, always with the same
    // fixed sizes.
    std::map<int, _ROBOT_INFO_DEF> attributes;
    for (const RecTick& tick : ticks) {
        for (const RecRobot& robot : tick) {
            _ROBOT_INFO_DEF attr;
            attr.iRobotId = robot.id;
            attr.strMapCode = map.code;
            attr.fSize1 = 1.5f;
            attr.fSize2 = 2.0f;
            attributes[robot.id] = attr;
        }
    }
    elements.SetAllRobots(attributes);

    Qarvel::CDbModuleSources sources;
    KRT_TIME clock = RecordingTest::ClockForStamp(2026, 3, 1, 12, 0, 0);
    // Captured by reference, so each later increase of clock changes what the recorder reads.
    sources.clock = [&clock] { return clock; };
    sources.recordingFolder = [folder] { return folder; };
    sources.elements = &elements;
    Qarvel::CDbModule recorder(sources);
    std::vector<int> previous;
    for (const RecTick& tick : ticks) {
        // Robots of the tick stay in the store with what was last recorded of them; the
        // others leave, as robots that left the map.
        for (int id : previous) {
            bool stays = false;
            for (const RecRobot& robot : tick)
                stays = stays || robot.id == id;
            if (!stays)
                CRobotHash::Instance().DelRobot(id);
        }
        previous.clear();
        for (const RecRobot& robot : tick) {
            PutRobot(robot, map.code);
            previous.push_back(robot.id);
        }
        // One letter per tick, built after this tick's deletions and updates have reached the
        // store.
        recorder.InsertLetter(recorder.BuildLetter());
        // Advances the clock by 500000 units, which the header describes as 500 ms between ticks.
        clock += 500000;
    }
    // Read before Stop; according to the header it is empty when no file was made.
    const std::string path = recorder.CurrentFilePath();
    recorder.Stop();
    // Leaves the shared store empty for whatever runs next.
    CRobotHash::Instance().Init();
    return path;
}

} // namespace PlayerTest
