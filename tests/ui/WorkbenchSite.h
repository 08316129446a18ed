#pragma once
// What the workbench and key point lists and the workbench details dialog read, held by
// the test: workbenches, key cells, point names, tasks and robots of one map, and a task
// card stand-in that remembers the robot it was told. Also a recorder in front of the map
// library for the point marks the lists set, and one in place of the point details dialog.

#include "Controller/TaskControl/TaskControl.h"
#include "ElementControl.h"
#include "MapView/MapLibCalls.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/WorkbenchList/WorkbenchSources.h"

#include <QLabel>
#include <QString>
#include <QTableWidget>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace workbench_test {

inline TaskInfo Task(const QString& id, int robot, std::pair<int, int> start, std::pair<int, int> stop,
                     const std::string& pod = "P1")
{
    TaskInfo t;
    t.strSubTaskId = id;
    t.iRobotId = robot;
    t.iStartX = start.first;
    t.iStartY = start.second;
    t.iStopX = stop.first;
    t.iStopY = stop.second;
    t.strPodCode = pod;
    t.strTypeText = QStringLiteral("type-") + id;
    t.strStatusText = QStringLiteral("status-") + id;
    return t;
}

// The task card stand-in: a label that keeps the task id and the robot it was told.
class Card : public QLabel
{
public:
    Card(const QString& taskId, QWidget* parent) : QLabel(taskId, parent), task(taskId) {}
    QString task;
    int robot = -2;
};

struct Site
{
    int platform = 1;
    std::vector<WorkbenchCell> workbenches;
    std::set<std::pair<int, int>> keyCells;
    std::map<std::pair<int, int>, std::string> names;
    std::vector<TaskInfo> tasks;
    bool box = false;
    std::vector<RobotInfo> robots;
    std::map<int, _ROBOT_TASK> robotTasks;
    int cardHeight = 150;
    bool cards = true;
    int atPointAsked = 0;
    CTaskControl* taskControl = nullptr;
    CElementControl* elementControl = nullptr;

    void AddWorkbench(int x, int y)
    {
        WorkbenchCell cell;
        cell.x = x;
        cell.y = y;
        cell.index = static_cast<int>(workbenches.size());
        workbenches.push_back(cell);
    }

    // Three workbenches in a row and four tasks: two start at the first workbench, one
    // stops there, one starts at the second.
    void AddThreeWorkbenchesAndTasks()
    {
        AddWorkbench(5, 6);
        AddWorkbench(15, 6);
        AddWorkbench(25, 6);
        tasks = {Task("S1", 7, {5, 6}, {30, 40}), Task("S2", 0, {1, 1}, {5, 6}, ""),
                 Task("S3", 10, {15, 6}, {50, 50}), Task("S4", 9, {5, 6}, {2, 2})};
    }

    void AddRobot(int id, std::pair<int, int> target, std::pair<int, int> station = {0, 0})
    {
        RobotInfo r;
        r.iRobotId = id;
        r.strAction = QStringLiteral("act%1").arg(id);
        r.strStatus = QStringLiteral("run%1").arg(id);
        robots.push_back(r);
        _ROBOT_TASK t;
        t.iRobotId = id;
        t.strTaskId = "task" + std::to_string(id);
        t.strWayBillNo = "bill" + std::to_string(id);
        t.iTarget_X = target.first;
        t.iTarget_Y = target.second;
        t.iStation_X = station.first;
        t.iStation_Y = station.second;
        robotTasks[id] = t;
    }

    static bool At(const TaskInfo& t, int x, int y)
    {
        return (t.iStartX == x && t.iStartY == y) || (t.iStopX == x && t.iStopY == y);
    }

    Qarvel::CWorkbenchSources Sources()
    {
        Qarvel::CWorkbenchSources s;
        s.taskControl = taskControl;
        s.elementControl = elementControl;
        s.platformType = [this] { return platform; };
        s.workbenchPoints = [this](std::vector<WorkbenchCell>& out) {
            out.insert(out.end(), workbenches.begin(), workbenches.end());
        };
        s.isKeyPointCell = [this](int x, int y) { return keyCells.count({x, y}) > 0; };
        s.isWorkbenchPoint = [this](int x, int y) {
            for (const WorkbenchCell& c : workbenches)
                if (c.x == x && c.y == y)
                    return true;
            return false;
        };
        s.findWorkbenchPoint = [this](WorkbenchCell& out, int x, int y) {
            for (const WorkbenchCell& c : workbenches)
                if (c.x == x && c.y == y) {
                    out = c;
                    return 0;
                }
            return -1;
        };
        s.pointName = [this](int x, int y) {
            auto it = names.find({x, y});
            return it == names.end() ? std::string() : it->second;
        };
        s.taskList = [this](std::vector<TaskInfo>& out, bool& b) {
            out = tasks;
            b = box;
        };
        s.taskListAtPoint = [this](std::vector<TaskInfo>& out, int x, int y, bool& b) {
            ++atPointAsked;
            out.clear();
            for (const TaskInfo& t : tasks)
                if (At(t, x, y))
                    out.push_back(t);
            b = box;
        };
        s.robotList = [this](std::vector<RobotInfo>& out) { out = robots; };
        s.robotListAtPoint = [this](std::vector<RobotInfo>& out, int x, int y) {
            ++atPointAsked;
            out.clear();
            for (const RobotInfo& r : robots) {
                auto it = robotTasks.find(r.iRobotId);
                if (it == robotTasks.end())
                    continue;
                const _ROBOT_TASK& t = it->second;
                if ((t.iTarget_X == x && t.iTarget_Y == y) || (t.iStation_X == x && t.iStation_Y == y))
                    out.push_back(r);
            }
        };
        s.robotTask = [this](int id, _ROBOT_TASK& out) {
            auto it = robotTasks.find(id);
            if (it == robotTasks.end())
                return -1;
            out = it->second;
            return 0;
        };
        if (cards) {
            s.makeCard = [](const QString& id, QWidget* parent) -> QWidget* { return new Card(id, parent); };
            s.cardRobot = [](QWidget* card, int robot) { static_cast<Card*>(card)->robot = robot; };
            s.cardHeight = [this](QWidget*) { return cardHeight; };
        }
        return s;
    }
};

// Writes down the point marks; every other call goes on to the library.
class SelPosRecorder : public Qarvel::CMapLibCalls
{
public:
    SelPosRecorder() { Qarvel::SetMapLib(this); }
    ~SelPosRecorder() override { Qarvel::SetMapLib(nullptr); }
    int SetSelPos(float x, float y, bool centre) override
    {
        marks.push_back(QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(centre ? "centre" : "stay"));
        return 0;
    }
    std::vector<QString> marks;
};

// Stands in for the point details dialog: writes down each opening; on construction
// drops a dialog an earlier user left with the details-dialog manager, so that the
// stand-in is the one made and placed; on destruction deletes the dialog made and takes
// the stand-in away from the manager.
class DetailsRecorder
{
public:
    struct Opened
    {
        int type, x, y;
    };

    DetailsRecorder()
    {
        Qarvel::CDetailsDialogMgr* mgr = Qarvel::CDetailsDialogMgr::Instance();
        delete mgr->GetWorkbenchDetails();
        mgr->SetWorkbenchDetailsDialog(
            [](QWidget* parent) {
                auto* dialog = new QWidget(parent, Qt::Window);
                dialog->resize(100, 100);
                return dialog;
            },
            [this](QWidget*, int type, int x, int y) { opened.push_back({type, x, y}); });
    }

    ~DetailsRecorder()
    {
        Qarvel::CDetailsDialogMgr* mgr = Qarvel::CDetailsDialogMgr::Instance();
        if (mgr->GetWorkbenchDetails())
            delete mgr->GetWorkbenchDetails();
        mgr->SetWorkbenchDetailsDialog(nullptr, nullptr);
    }

    DetailsRecorder(const DetailsRecorder&) = delete;
    DetailsRecorder& operator=(const DetailsRecorder&) = delete;

    std::vector<Opened> opened;
};

inline QStringList Column(QTableWidget* table, int column)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        if (QTableWidgetItem* item = table->item(r, column))
            out << item->text();
    return out;
}

inline QStringList Headers(QTableWidget* table)
{
    QStringList out;
    for (int i = 0; i < table->columnCount(); ++i)
        out << table->horizontalHeaderItem(i)->text();
    return out;
}

} // namespace workbench_test
