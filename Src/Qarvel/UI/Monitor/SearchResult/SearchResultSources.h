#pragma once
// Where the search result panel and its robot and task cards read robots, tasks, map
// elements and rights. The program takes the controllers' singletons (Program); tests hand
// in their own functions.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class CElementControl;
class CSignalControlMrg;
class CTaskControl;
struct ChargingPileInfo;
struct RobotInfo;
struct TaskInfo;
struct WorkbenchCell;
struct _ROBOT_TASK;

namespace Qarvel {

struct CSearchResultSources
{
    // Pace the robot and task refreshes; may be null.
    CElementControl* elementControl = nullptr;
    CTaskControl* taskControl = nullptr;
    // Announces the shown map's change; may be null.
    CSignalControlMrg* signalRelay = nullptr;

    // The current map's robots (all device states); out is cleared first.
    std::function<void(std::vector<RobotInfo>&)> robotList;
    // One robot's record; out stays as it was for a robot not on the current map.
    std::function<void(RobotInfo&, int)> robotInfo;
    // The current map's tasks in every state; out is cleared first.
    std::function<void(std::vector<TaskInfo>&)> taskList;
    std::function<void(TaskInfo&, const std::string&)> taskInfo;
    std::function<int(int, _ROBOT_TASK&)> robotTask;
    std::function<int()> platformType;
    std::function<bool()> controlRight;
    std::function<void(int, int, float&, float&)> posToCell;

    // Map elements at a cell.
    std::function<bool(int, int)> isHole;
    std::function<bool(int, int)> isSpace;
    std::function<bool(int, int)> isChargingPile;
    std::function<bool(ChargingPileInfo&, int, int)> findChargingPile;
    std::function<bool(int, int)> isWorkbench;
    std::function<int(WorkbenchCell&, int, int)> findWorkbench;
    std::function<bool(int, int)> isKeyPoint;
    // 0 and the point's name (local code page) when the cell has one.
    std::function<int(int, int, std::string&)> pointName;

    static CSearchResultSources Program();
};

// What a card reports about the map element at its target cell: kind -1 none, 0 lower cargo
// port, 1 raise cargo port, 2 charging pile, 3 workbench, 4 key point.
struct CAssociatedElement
{
    int iType = -1;
    QString strTitle;
    QString strNo;
};

// Charging pile, workbench and key point at (x, y), tested in that order; kind -1 when none.
CAssociatedElement FindAssociatedElement(const CSearchResultSources& sources, int x, int y);

} // namespace Qarvel
