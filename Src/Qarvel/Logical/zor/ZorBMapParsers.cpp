// Generation B blocked-cell, charging-pile and laser-scan messages.
#include "zor/ZorB.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "base/Log.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorRobotAdmit.h"
#include "zor/ZorXmlRead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Qarvel {

using namespace ZorXml;

namespace {

// Servers send the map-wide blocks for this robot id.
constexpr int kMapBlockWireId = -2;

// Clamps to the int range so an out-of-range cast never happens; NaN fails the first test and
// gives the int minimum. Example: 3e10 gives 2147483647, and -7.9 gives -7.
int TruncateToInt(double value)
{
    if (!(value > static_cast<double>(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(value < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Fills raw[0..capacity) from "d0:d1:..."; returns how many were read.
int SplitPointData(const std::string& text, int* raw, int capacity)
{
    int count = 0;
    std::size_t start = 0;
    // Example: "5::7" gives 5, 0, 7; a trailing ':' or an empty text adds nothing, and reading
    // stops at capacity.
    while (count < capacity && start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        if (end == start && end == text.size())
            break;
        raw[count++] = std::atoi(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return count;
}

// The scan's points in map coordinates; angles count over all the points the robot
// reported, so a scan cut to the record's capacity keeps its geometry.
void ComputeLaserPoints(_SLAM_LASER_DATA& laser, int reportedPoints)
{
    for (int j = 0; j < laser.iPointNum; ++j) {
        // In 64 bits: the reported angle may be any int.
        long long angle = 0;
        // Example: with 360 reported points, j of 90 gives a step of 45; with iSeqType 0 and
        // iAngle 10 the angle is 35 degrees.
        const long long step = (static_cast<long long>(j) * 180) / reportedPoints;
        if (laser.iSeqType == 0)
            angle = step - laser.iAngle;
        else if (laser.iSeqType == 1)
            angle = 180 - static_cast<long long>(laser.iAngle) - step;
        else
            return;
        const float theta = static_cast<float>(static_cast<double>(angle) * 3.1415926 / 180);
        const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
        const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
        // Raw distances are scaled by 100; sine goes to x and cosine to y, so an angle of 0 points
        // along +y from the robot.
        const float distance = static_cast<float>(static_cast<long long>(laser.aRaw[j]) * 100);
        laser.aX[j] = TruncateToInt(static_cast<float>(laser.iPosX) + distance * s);
        laser.aY[j] = TruncateToInt(static_cast<float>(laser.iPosY) + distance * c);
    }
}

} // namespace

void CZorB::ProBlockCell(const char* data, int)
{
    if (!data) {
        QLOG_ERROR("Qarvel", "ProBlockCell chMsg is null!");
        return;
    }
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data))
        return;
    _ROBOT_PATH cells;
    FindText(xml, "MapCode", cells.strMapCode);
    // Blocked cells are kept for the map shown only.
    if (cells.strMapCode != CMapInfoMgr::Instance().GetCurMapCode())
        return;
    if (!FindInt(xml, "RobotId", cells.iRobotId))
        return;
    // The wire's -2 is stored as kMapBlockRobotId, and only a map-wide message replaces the
    // element manager's area blocks.
    const bool mapWide = cells.iRobotId == kMapBlockWireId;
    if (mapWide)
        cells.iRobotId = kMapBlockRobotId;
    if (!xml.FindElem("Blocks "))
        return;
    xml.IntoElem();
    // Cells beyond kRobotPathPoints are ignored, and the loop stops once the record is full.
    while (cells.iCount < kRobotPathPoints && xml.FindElem("Block")) {
        cells.aX[cells.iCount] = AttribInt(xml, "x");
        cells.aY[cells.iCount] = AttribInt(xml, "y");
        ++cells.iCount;
    }
    std::map<std::string, _AREA_BLOCK> areas;
    while (xml.FindElem("AreaBlock")) {
        _AREA_BLOCK area;
        area.strArea = xml.GetAttrib("area");
        area.iAx = AttribInt(xml, "ax");
        area.iAy = AttribInt(xml, "ay");
        area.iBx = AttribInt(xml, "bx");
        area.iBy = AttribInt(xml, "by");
        area.iRobotId = mapWide ? kMapBlockRobotId : 0;
        area.iPointCount = 2;
        // Areas are keyed by name, so a repeated name keeps the last AreaBlock.
        areas[area.strArea] = area;
    }
    if (mapWide)
        CElementManage::Instance().SetAreaBlocks(areas);
    xml.OutOfElem();
    // Cells are written only for positive ids; any other id leaves the robots unchanged, though
    // map-wide areas have already been set.
    if (cells.iRobotId > 0) {
        QLOG_INFO("Qarvel", "%s", data);
        CRobotDrops drops("BLOCK_CELL");
        if (cells.iRobotId == kMapBlockRobotId)
            CRobotHash::Instance().do_something_to_one(cells.iRobotId, WriteBlockPath(cells));
        else
            VisitKnownRobot(cells.iRobotId, WriteBlockPath(cells), drops);
    }
}

void CZorB::ProcChargeInfo(std::string data, ChargePileMap* piles)
{
    Base::CMarkupSTL xml;
    // A null piles map or unreadable XML returns with piles unchanged.
    if (!piles || !OpenMessage(xml, data.c_str()))
        return;
    // One pile object is reused for every Charge, so the map code read once applies to each; each
    // copy is stored under its own key.
    ChargingPileElement pile;
    FindText(xml, "MapCode", pile.strMapCode);
    if (!xml.FindElem("Charges"))
        return;
    xml.IntoElem();
    while (xml.FindElem("Charge")) {
        // Exclude 0 means enabled; any other value disables the pile.
        pile.iEnable = AttribInt(xml, "Exclude") == 0 ? 1 : 0;
        pile.iXpos = AttribInt(xml, "X");
        pile.iYpos = AttribInt(xml, "Y");
        pile.iRobotId = AttribInt(xml, "Robot");
        pile.iVoltage = TruncateToInt(std::atof(xml.GetAttrib("Vol").c_str()));
        pile.iCurrent = TruncateToInt(std::atof(xml.GetAttrib("Amp").c_str()));
        const int status = AttribInt(xml, "Status");
        pile.strUuid = xml.GetAttrib("Uuid");
        pile.strFull = xml.GetAttrib("Full");
        // Example: Status 0 gives state 3; otherwise robot 5 gives state 1 and robot 0 gives state
        // 2.
        pile.iState = status == 0 ? 3 : (pile.iRobotId > 0 ? 1 : 2);
        // A pile with the same map code and position overwrites an earlier entry in piles.
        pile.strName = ChargePileKey(pile.strMapCode, pile.iXpos, pile.iYpos);
        (*piles)[pile.strName] = pile;
    }
}

void CZorB::ProcSlamLaserInfo(const char* data, int)
{
    Base::CMarkupSTL xml;
    if (!OpenMessage(xml, data))
        return;
    _SLAM_LASER_DATA laser;
    FindText(xml, "MapCode", laser.strMapCode);
    // Position and angle are read as attributes of the Robot element, and only when that element
    // exists.
    if (FindInt(xml, "Robot", laser.iRobotId)) {
        laser.iPosX = AttribInt(xml, "PosX");
        laser.iPosY = AttribInt(xml, "PosY");
        laser.iAngle = AttribInt(xml, "angle");
    }
    FindInt(xml, "SeqType", laser.iSeqType);
    int reportedPoints = 0;
    FindInt(xml, "PointNum", reportedPoints);
    // The record holds kLaserPoints; a larger scan keeps its first kLaserPoints points.
    laser.iPointNum = reportedPoints < 0 ? 0 : std::min(reportedPoints, kLaserPoints);
    if (xml.FindElem("PointData"))
        SplitPointData(xml.GetData(), laser.aRaw, laser.iPointNum);
    if (laser.iPointNum > 0)
        ComputeLaserPoints(laser, reportedPoints);
    CRobotDrops drops("SLAM_LASER_INFO");
    // The scan is handed on even when no points were read.
    VisitKnownRobot(laser.iRobotId, WriteLaser(laser), drops);
}

} // namespace Qarvel
