/*
 * Implements the relay's one piece of work. On SignalRobtoInfo it reads the robot store through
 * visitor objects and pushes data through the installed CSignalMapLib table, skipping any function
 * left empty. The map-wide blocks and the area blocks are pushed on every announcement. The
 * selected robot's blocks, TRP area, path and laser points are pushed only when the announced
 * value is above 0 and the selection names a robot the store holds.
 */
#include "SignalControlMrg.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <algorithm>
#include <memory>

namespace {

CRobotHash& Store()
{
    return CRobotHash::Instance();
}

// The count handed on never goes below 0 or above kRobotPathPoints; for example, -3 gives 0.
int PathCount(const _ROBOT_PATH& path)
{
    return std::clamp(path.iCount, 0, kRobotPathPoints);
}

} // namespace

CSignalControlMrg::CSignalControlMrg(QObject* parent) : QObject(parent)
{
    // Both names are registered so that std::string signal arguments can be queued under either
    // spelling.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::string>("string");
    // A direct connection: the pushes run inside the emit, on the emitting thread, and are
    // finished when emit returns.
    connect(this, &CSignalControlMrg::SignalRobtoInfo, this, &CSignalControlMrg::OnRobtoInfo, Qt::DirectConnection);
}

CSignalControlMrg::~CSignalControlMrg() = default;

void CSignalControlMrg::SetMapLib(CSignalMapLib mapLib)
{
    m_mapLib = std::move(mapLib);
}

void CSignalControlMrg::SetSettings(const CXmlParamOperate* settings)
{
    m_settings = settings;
}

void CSignalControlMrg::OnRobtoInfo(int iSelected)
{
    PushMapBlocks();
    PushAreaBlocks();
    if (iSelected <= 0)
        return;

    // An empty GetSelectMapEle gives -1, which the check below turns away.
    const int robotId = m_mapLib.GetSelectMapEle ? m_mapLib.GetSelectMapEle() : -1;
    // The selection may be any map element: only a robot the store already holds counts,
    // and asking about another number must not leave an empty robot record behind.
    if (robotId < 1)
        return;
    int element = -1;
    // A result of -1, or an element still below 0, means there is no usable robot. The element
    // read here is what every later push draws under.
    if (Store().do_something_if_exist(robotId, ReadMapEleId(element)) == -1 || element < 0)
        return;
    PushSelectedRobot(robotId, element);
}

void CSignalControlMrg::PushMapBlocks()
{
    _ROBOT_PATH blocks;
    // The map-wide blocks sit in the store under the fixed id kMapBlockRobotId.
    Store().do_something_to_one(kMapBlockRobotId, ReadBlockPath(blocks));
    // Clearing this kind first makes each push replace the previous set rather than add to it.
    if (m_mapLib.ClearMapBlckCoor)
        m_mapLib.ClearMapBlckCoor(BlockKindMap);
    if (m_mapLib.SetMapBlock)
        m_mapLib.SetMapBlock(0, blocks.aX, blocks.aY, PathCount(blocks), BlockKindMap);
}

void CSignalControlMrg::PushAreaBlocks()
{
    std::map<std::string, _AREA_BLOCK> areas;
    Qarvel::CElementManage::Instance().GetAreaBlocks(areas);
    std::map<std::string, SignalAreaBlock> entries;
    for (const auto& area : areas) {
        // Keyed like the source map, so the map library gets the areas in the same order.
        SignalAreaBlock& entry = entries[area.first];
        entry.iPointCount = area.second.iPointCount;
        entry.strArea = area.first;
        entry.aCorners[0] = area.second.iAx;
        entry.aCorners[1] = area.second.iAy;
        entry.aCorners[2] = area.second.iBx;
        entry.aCorners[3] = area.second.iBy;
    }
    if (m_mapLib.SetMapAreaBlock)
        m_mapLib.SetMapAreaBlock(entries);
}

void CSignalControlMrg::PushSelectedRobot(int robotId, int element)
{
    // A settings object given through SetSettings takes precedence; otherwise the program's own
    // settings are read.
    const CXmlParamOperate& settings = m_settings ? *m_settings : CXmlParamOperate::Instance();
    if (settings.GetMapOption(MapOption_ShowMapGrid)) {
        _ROBOT_PATH blocks;
        // The result is not checked, because the robot's existence was checked in OnRobtoInfo just
        // before.
        Store().do_something_if_exist(robotId, ReadBlockPath(blocks));
        if (m_mapLib.ClearMapBlckCoor)
            m_mapLib.ClearMapBlckCoor(BlockKindRobot);
        if (m_mapLib.SetMapBlock)
            m_mapLib.SetMapBlock(element, blocks.aX, blocks.aY, PathCount(blocks), BlockKindRobot);

        _TRP_BLOCK_DATA trp;
        Store().do_something_if_exist(robotId, ReadTrpBlock(trp));
        // Copied field by field into the relay's own type, so the map-library side needs none of
        // the store's structs.
        SignalTrpBlock block;
        block.strMapCode = trp.strMapCode;
        block.iRobotId = trp.iRobotId;
        block.iForm = trp.iForm;
        block.iWidth = trp.iWidth;
        block.iLength = trp.iLength;
        block.iX = trp.iX;
        block.iY = trp.iY;
        block.iTh = trp.iTh;
        if (m_mapLib.SetTrpAreaBlock)
            m_mapLib.SetTrpAreaBlock(block);
    }

    _ROBOT_PATH path;
    Store().do_something_if_exist(robotId, ReadPath(path));
    // The path is drawn shown, under the selected element.
    if (m_mapLib.SetMapEleTrack)
        m_mapLib.SetMapEleTrack(element, path.aX, path.aY, PathCount(path), true);

    // Copied on the heap: a laser scan is some 8 KiB.
    auto laser = std::make_unique<_SLAM_LASER_DATA>();
    Store().do_something_if_exist(robotId, ReadLaser(*laser));
    if (m_mapLib.ClearMapBlckCoor)
        m_mapLib.ClearMapBlckCoor(BlockKindLaser);
    if (m_mapLib.SetMapBlock)
        m_mapLib.SetMapBlock(element, laser->aX, laser->aY, std::clamp(laser->iPointNum, 0, kLaserPoints),
                             BlockKindLaser);
}
