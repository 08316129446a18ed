#pragma once
// Where the workbench list, the key point lists and the workbench details dialog read
// points, tasks and robots, and how they make the task card they unfold under a row. The
// program takes the managers' and controllers' singletons (Program); tests hand in their
// own functions. A function left empty answers "nothing".

#include "MapView/MapConfigInfo.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

struct RobotInfo;
struct TaskInfo;
struct _ROBOT_TASK;
class CElementControl;
class CTaskControl;
class QWidget;

namespace Qarvel {

struct WorkbenchPoint;

struct CWorkbenchSources
{
    // Pace the refreshes (SignalTaskInfo, SignalRobotInfo); may be null.
    CTaskControl* taskControl = nullptr;
    CElementControl* elementControl = nullptr;

    std::function<int()> platformType;

    // Cells of the current map.
    std::function<void(std::vector<WorkbenchCell>&)> workbenchPoints;   // appends
    std::function<bool(int, int)> isKeyPointCell;
    std::function<bool(int, int)> isWorkbenchPoint;
    std::function<int(WorkbenchCell&, int, int)> findWorkbenchPoint;
    // The map point's name at exactly (x, y) in the local 8-bit code; empty without one.
    std::function<std::string(int, int)> pointName;

    // Tasks of the current map: all of them, or those whose start or stop cell is (x, y);
    // out is cleared first, the flag tells whether the pod codes are box codes.
    std::function<void(std::vector<TaskInfo>&, bool&)> taskList;
    std::function<void(std::vector<TaskInfo>&, int, int, bool&)> taskListAtPoint;

    // Robots of the current map: all, or those whose task target or station cell is (x, y).
    std::function<void(std::vector<RobotInfo>&)> robotList;
    std::function<void(std::vector<RobotInfo>&, int, int)> robotListAtPoint;
    // 0 and the robot's task, or -1 (task untouched).
    std::function<int(int, _ROBOT_TASK&)> robotTask;

    // The task card unfolded under a row: made for a sub task id, told its robot, asked for
    // its height. Without a maker no card opens.
    std::function<QWidget*(const QString&, QWidget*)> makeCard;
    std::function<void(QWidget*, int)> cardRobot;
    std::function<int(QWidget*)> cardHeight;

    // A key point of the selector at (x, y), named by its map point, or `unnamed` without one.
    WorkbenchPoint KeyPoint(int x, int y, int index, const QString& unnamed) const;

    static CWorkbenchSources Program();
};

} // namespace Qarvel
