/*
 * Binds the search result sources to the running program and holds the element search that both
 * cards share. Program captures the element and task controllers by pointer. It reaches the
 * element manager, map info manager and login manager through their Instance calls each time a
 * function runs, so every call reads current state. FindAssociatedElement asks the sources in a
 * fixed order and returns at the first kind found.
 */
#include "Monitor/SearchResult/SearchResultSources.h"

#include "Controller/ElementControl.h"
#include "Controller/SignalControlMrg.h"
#include "Controller/TaskControl/TaskControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/XovRobot.h"

#include "toolkit/Core/TextCodec.h"

#include <QCoreApplication>

namespace Qarvel {

CSearchResultSources CSearchResultSources::Program()
{
    CSearchResultSources s;
    CElementControl* control = &CElementControl::Instance();
    CTaskControl* tasks = &CTaskControl::Instance();
    // The controllers are also stored as plain pointers so that the panel can connect to their
    // refresh signals.
    s.elementControl = control;
    s.taskControl = tasks;
    s.signalRelay = QarvelGUIToolKit::CObjectSingleton<CSignalControlMrg>::Instance();
    s.robotList = [control](std::vector<RobotInfo>& out) { control->GetRobotInfoList(out, 0); };
    s.robotInfo = [control](RobotInfo& out, int id) { control->GetRobotInfo(out, id); };
    s.taskList = [tasks](std::vector<TaskInfo>& out) {
        // longPodCode is passed to the call and not read afterwards.
        bool longPodCode = false;
        tasks->GetTaskInfoList(out, 0, longPodCode);
    };
    s.taskInfo = [tasks](TaskInfo& out, const std::string& id) { tasks->GetTaskInfo(out, id); };
    s.robotTask = [](int id, _ROBOT_TASK& task) { return CElementManage::Instance().GetRobotTask(id, task); };
    s.platformType = [] { return CLoginManage::Instance().GetPlatformType(); };
    s.controlRight = [] { return CLoginManage::Instance().HasControlRight(); };
    s.posToCell = [](int x, int y, float& cx, float& cy) { CMapInfoMgr::Instance().ConvertPosToCell(x, y, cx, cy); };
    s.isHole = [](int x, int y) { return CElementManage::Instance().IsHolePos(x, y); };
    s.isSpace = [](int x, int y) { return CElementManage::Instance().IsSpacePos(x, y); };
    s.isChargingPile = [](int x, int y) { return CElementManage::Instance().IsChargingPilePos(x, y); };
    s.findChargingPile = [control](ChargingPileInfo& out, int x, int y) {
        return control->FindChargingPileByPos(out, x, y);
    };
    s.isWorkbench = [](int x, int y) { return CMapInfoMgr::Instance().IsWorkbenchPoint(x, y); };
    s.findWorkbench = [](WorkbenchCell& cell, int x, int y) {
        return CMapInfoMgr::Instance().FindWorkbenchPoint(cell, x, y);
    };
    s.isKeyPoint = [](int x, int y) { return CMapInfoMgr::Instance().IsKeyPointCell(x, y); };
    s.pointName = [](int x, int y, std::string& name) { return CElementManage::Instance().GetPointName(x, y, name); };
    return s;
}

// Every test first checks that its source exists, so sources with gaps simply skip that kind.
CAssociatedElement FindAssociatedElement(const CSearchResultSources& sources, int x, int y)
{
    // The cards' own context holds these texts; both cards use the same words.
    CAssociatedElement found;
    // For a charging pile (kind 2), the pile's index is added in brackets only when the lookup
    // succeeds and the index is not negative. Index 3, for example, adds "(3)" to the translated
    // title.
    if (sources.isChargingPile && sources.isChargingPile(x, y)) {
        found.iType = 2;
        found.strTitle = QCoreApplication::translate("Qarvel::CDeviceInfoWidget", "Associated ChargingPile");
        ChargingPileInfo pile;
        if (sources.findChargingPile && sources.findChargingPile(pile, x, y) && pile.iIndex >= 0)
            found.strTitle += QStringLiteral("(%1)").arg(pile.iIndex);
        return found;
    }
    if (sources.isWorkbench && sources.isWorkbench(x, y)) {
        found.iType = 3;
        found.strTitle = QCoreApplication::translate("Qarvel::CDeviceInfoWidget", "Associated Workbench");
        WorkbenchCell cell;
        // The index starts at -1, so a missing source, or a lookup that leaves the cell untouched,
        // gives a title without a number.
        cell.index = -1;
        if (sources.findWorkbench)
            sources.findWorkbench(cell, x, y);
        // Workbench numbers are one-based after the translated "T": index 0 gives "(T1)".
        if (cell.index >= 0)
            found.strTitle += QStringLiteral("(") + QCoreApplication::translate("Qarvel::CDeviceInfoWidget", "T") +
                              QString::number(cell.index + 1) + QStringLiteral(")");
        return found;
    }
    if (sources.isKeyPoint && sources.isKeyPoint(x, y)) {
        found.iType = 4;
        found.strTitle = QCoreApplication::translate("Qarvel::CDeviceInfoWidget", "Associated KeyPoint");
        std::string name;
        if (sources.pointName)
            sources.pointName(x, y, name);
        // A key point without a name shows the translated "K" in brackets.
        const QString text = name.empty() ? QCoreApplication::translate("Qarvel::CDeviceInfoWidget", "K")
                                          : QarvelGUIToolKit::ConvertToUnicode(name.c_str());
        found.strTitle += QStringLiteral("(") + text + QStringLiteral(")");
        return found;
    }
    // When none of the three kinds matches, the result is kind -1 with an empty title and number.
    return found;
}

} // namespace Qarvel
