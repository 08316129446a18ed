/*
 * Supplies the workbench list and its dialogs with everything they read. Program binds each
 * function of CWorkbenchSources to a manager's or controller's singleton. The task and element
 * controllers are taken once and captured by the lambdas that need them, so those calls skip the
 * singleton lookup. KeyPoint turns a selector cell into a WorkbenchPoint named after its map
 * point.
 */
#include "Monitor/WorkbenchList/WorkbenchSources.h"

#include "Controller/TaskControl/TaskControl.h"
#include "ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "Monitor/TaskList/TaskUnfoldWidget.h"
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"

#include "toolkit/Core/TextCodec.h"

namespace Qarvel {

WorkbenchPoint CWorkbenchSources::KeyPoint(int x, int y, int index, const QString& unnamed) const
{
    WorkbenchPoint point;
    point.iX = x;
    point.iY = y;
    point.iIndex = index;
    // An unset pointName counts the same as a cell without a map point, so both fall back to
    // `unnamed`.
    const std::string name = pointName ? pointName(x, y) : std::string();
    // The map point's name arrives in the local 8-bit code and is converted only when present; for
    // example, (3, 7) without a map point gets strName equal to unnamed.
    point.strName = name.empty() ? unnamed : QarvelGUIToolKit::ConvertToUnicode(name.c_str());
    return point;
}

CWorkbenchSources CWorkbenchSources::Program()
{
    CWorkbenchSources s;
    CTaskControl* tasks = &CTaskControl::Instance();
    CElementControl* elements = &CElementControl::Instance();
    s.taskControl = tasks;
    s.elementControl = elements;
    s.platformType = [] { return CLoginManage::Instance().GetPlatformType(); };
    s.workbenchPoints = [](std::vector<WorkbenchCell>& cells) { CMapInfoMgr::Instance().GetWorkbenchPoints(cells); };
    s.isKeyPointCell = [](int x, int y) { return CMapInfoMgr::Instance().IsKeyPointCell(x, y); };
    s.isWorkbenchPoint = [](int x, int y) { return CMapInfoMgr::Instance().IsWorkbenchPoint(x, y); };
    s.findWorkbenchPoint = [](WorkbenchCell& cell, int x, int y) {
        return CMapInfoMgr::Instance().FindWorkbenchPoint(cell, x, y);
    };
    s.pointName = [](int x, int y) {
        std::string name;
        CElementManage::Instance().GetPointName(x, y, name);
        return name;
    };
    s.taskList = [tasks](std::vector<TaskInfo>& out, bool& box) { tasks->GetTaskInfoList(out, 0, box); };
    s.taskListAtPoint = [tasks](std::vector<TaskInfo>& out, int x, int y, bool& box) {
        tasks->GetTaskInfoListByPos(out, x, y, box);
    };
    s.robotList = [elements](std::vector<RobotInfo>& out) { elements->GetRobotInfoList(out, 0); };
    s.robotListAtPoint = [elements](std::vector<RobotInfo>& out, int x, int y) {
        elements->GetRobotInfoListAtPoint(out, x, y);
    };
    s.robotTask = [](int id, _ROBOT_TASK& task) { return CElementManage::Instance().GetRobotTask(id, task); };
    s.makeCard = [](const QString& taskId, QWidget* parent) -> QWidget* { return new CTaskUnfoldWidget(taskId, parent); };
    s.cardRobot = [](QWidget* card, int robotId) {
        if (auto* unfold = qobject_cast<CTaskUnfoldWidget*>(card))
            unfold->SetRobotId(robotId);
    };
    // Only a CTaskUnfoldWidget reports its own height and takes a robot id. Any other card is
    // measured by its sizeHint height, and cardRobot leaves it untouched.
    s.cardHeight = [](QWidget* card) {
        auto* unfold = qobject_cast<CTaskUnfoldWidget*>(card);
        return unfold ? unfold->GetHeight() : card->sizeHint().height();
    };
    return s;
}

} // namespace Qarvel
