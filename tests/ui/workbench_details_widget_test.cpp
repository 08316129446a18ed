// The workbench and key point details dialog as an operator meets it (offscreen): the
// point's name and coordinates, the task table and its refresh, the robot table where
// robots' own tasks name their targets, and the dialog opened through the details-dialog
// manager.
#include "WorkbenchSite.h"

#include "Common/LabelCopyWidget.h"
#include "ControlCenter/Dashboard/DashboardBlocks.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"
#include "Monitor/WorkbenchList/WorkbenchDetailsWidget.h"

#include "toolkit/Scroll/TableWidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Qarvel::CDashboardNumWidget;
using Qarvel::CDetailsDialogMgr;
using Qarvel::CLabelCopyWidget;
using Qarvel::CWorkbenchDetailsWidget;
using workbench_test::Column;
using workbench_test::Headers;
using workbench_test::Task;

namespace {

class WorkbenchDetails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs before every test body, so each test starts from the same three workbenches
        // and their tasks and then adds names, robots, a platform or a box flag on top of them.
        site.AddThreeWorkbenchesAndTasks();
    }

    void Make()
    {
        // The dialog gets its data sources only through this constructor, so Make runs after a
        // test has set up the site. The robot test builds a second dialog when it needs different
        // sources. Later edits to the site still show up on refresh, as the box and task edits
        // below rely on.
        dialog.reset(new CWorkbenchDetailsWidget(-1, -1, nullptr, site.Sources()));
    }

    void Open(int type, int x, int y)
    {
        // The coordinates go in before the type. Each test expects the tables to reflect the new
        // point once both calls have returned.
        dialog->SetPosition(x, y);
        dialog->SetPointType(type);
    }

    CDashboardNumWidget* Object()
    {
        // The widget holding the point's name and its coordinate line is found by its object name.
        // Renaming that child in the dialog breaks every name check here.
        return dialog->findChild<CDashboardNumWidget*>(QStringLiteral("m_pWidgetObject"));
    }
    QTableWidget* Table() { return dialog->Table(); }
    QString CopyText(int row, int column)
    {
        auto* copy = qobject_cast<CLabelCopyWidget*>(Table()->cellWidget(row, column));
        return copy ? copy->GetText() : QStringLiteral("<none>");
    }

    // dialog is declared after site, so it is destroyed first and never outlives the data its
    // sources read.
    workbench_test::Site site;
    std::unique_ptr<CWorkbenchDetailsWidget> dialog;
};

TEST_F(WorkbenchDetails, NamesThePoint)
{
    // The key point at 30,40 is named before the dialog is built. Key points without an entry show
    // "K", as the last case shows.
    site.names[{30, 40}] = "Gate";
    struct Case { int type; int x, y; QString name; };
    const Case cases[] = {
        {3, 25, 6, "T3"},
        {3, 99, 99, "T1"},   // not a workbench of this map
        {4, 30, 40, "Gate"},
        {4, 2, 2, "K"},
    };
    Make();
    // One dialog serves every case, so each Open replaces the previous point. The last case leaves
    // the name "K" behind, and the type 7 check below relies on it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Open(c.type, c.x, c.y);
        EXPECT_EQ(Object()->Value(), c.name);
        // The second line spells out the coordinates, so 30,40 gives "Coordinate:30,40" whatever
        // the name line shows.
        EXPECT_EQ(Object()->Name(), QStringLiteral("Coordinate:%1,%2").arg(c.x).arg(c.y));
    }
    // Another point type keeps the name and still refreshes the table.
    Open(7, 5, 6);
    EXPECT_EQ(Object()->Value(), QStringLiteral("K"));
    EXPECT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Workbench Details"));
    // The fixed size is checked again on the grabbed image in the screenshot test.
    EXPECT_EQ(dialog->size(), QSize(586, 490));
}

TEST_F(WorkbenchDetails, TaskTableAndRefresh)
{
    Make();
    Open(3, 5, 6);
    // "Task No" appears twice. Hidden column 0 holds the row key, and column 7 shows the same
    // number in a copy widget, as CopyText(1, 7) reading "S2" shows.
    EXPECT_EQ(Headers(Table()), QStringList({"Task No", "Rack No", "Device No", "Task Type", "Task Status",
                                             "Start Position", "Target Position", "Task No"}));
    EXPECT_TRUE(Table()->isColumnHidden(0));
    // Only tasks that start or end at 5,6 are listed. For example, S2 runs from 1,1 to 5,6. S3 is
    // left out and shows up at 15,6 in the next test.
    EXPECT_EQ(Column(Table(), 0), QStringList({"S1", "S2", "S4"}));
    // "--" fills the rack and device cells of a task that has neither.
    EXPECT_EQ(Column(Table(), 1), QStringList({"P1", "--", "P1"}));
    EXPECT_EQ(Column(Table(), 2), QStringList({"7", "--", "9"}));
    EXPECT_EQ(Column(Table(), 5), QStringList({"5,6", "1,1", "5,6"}));
    EXPECT_EQ(Column(Table(), 6), QStringList({"30,40", "5,6", "2,2"}));
    EXPECT_EQ(CopyText(1, 7), QStringLiteral("S2"));
    EXPECT_EQ(Table()->rowHeight(0), 34);
    EXPECT_EQ(Table()->item(0, 2)->foreground().color(), QColor(65, 71, 82));
    EXPECT_EQ(Table()->item(0, 5)->foreground().color(), QColor(90, 90, 90));
    EXPECT_TRUE(Table()->item(0, 1)->font().bold());
    EXPECT_EQ(Table()->item(0, 6)->font().pixelSize(), 13);

    // Box codes relabel column 1 without touching the rows.
    site.box = true;
    // Only the header of column 1 changes to "Box No". The row count stays at three.
    dialog->OnTaskInfo();
    EXPECT_EQ(Headers(Table()).at(1), QStringLiteral("Box No"));
    EXPECT_EQ(Table()->rowCount(), 3);

    // Two neighbouring rows leave in the same refresh; a new task's id equals the robot
    // number shown in another row, and still gets a row of its own.
    site.tasks[1].iStopX = 0;
    site.tasks[3].iStartX = 0;
    site.tasks.push_back(Task("7", 3, {5, 6}, {0, 0}));
    // S1's status text changes in its existing row, which stays first.
    site.tasks[0].strStatusText = QStringLiteral("moving");
    site.tasks.push_back(Task("S1b", 3, {8, 8}, {5, 6}));
    dialog->OnTaskInfo();
    EXPECT_EQ(Column(Table(), 0), QStringList({"S1", "7", "S1b"}));
    EXPECT_EQ(Table()->item(0, 4)->text(), QStringLiteral("moving"));
    EXPECT_EQ(CopyText(1, 7), QStringLiteral("7"));

    // The key matches whatever the letter case.
    site.tasks[0].strSubTaskId = QStringLiteral("s1");
    // The lower-case id "s1" still finds the S1 row. The row keeps its first place and its key
    // cell now reads "s1".
    dialog->OnTaskInfo();
    EXPECT_EQ(Column(Table(), 0), QStringList({"s1", "7", "S1b"}));
}

TEST_F(WorkbenchDetails, SamePointKeepsRowsAnotherStartsEmpty)
{
    Make();
    Open(3, 5, 6);
    QTableWidgetItem* first = Table()->item(0, 0);
    // Reopening the same point hands back the very same item pointer, so rows are updated in place
    // rather than rebuilt.
    Open(3, 5, 6);
    EXPECT_EQ(Table()->item(0, 0), first);
    EXPECT_EQ(Table()->rowCount(), 3);

    // A different workbench clears the old rows, leaving only S3, which is the one task tied to
    // 15,6.
    Open(3, 15, 6);
    EXPECT_EQ(Column(Table(), 0), QStringList({"S3"}));
    EXPECT_EQ(CopyText(0, 7), QStringLiteral("S3"));
}

TEST_F(WorkbenchDetails, RobotTableWhereRobotsNameTheirTargets)
{
    // Platform 3 with point type 4 switches the table to robots. Robot 4's task runs from 1,2 to
    // 12,7. The other robots give only 12,7, so their start cell shows 0,0.
    site.platform = 3;
    site.AddRobot(4, {12, 7}, {1, 2});
    site.AddRobot(9, {12, 7});
    site.AddRobot(10, {12, 7});
    Make();
    Open(4, 12, 7);
    EXPECT_EQ(Headers(Table()), QStringList({"Device No", "Device Task", "Run Status", "Start Position",
                                             "Target Position", "Task No", "Waybill No"}));
    // Unlike the hidden key of the task table, the device number column stays visible.
    EXPECT_FALSE(Table()->isColumnHidden(0));
    EXPECT_EQ(Column(Table(), 0), QStringList({"4", "9", "10"}));
    EXPECT_EQ(Column(Table(), 3), QStringList({"1,2", "0,0", "0,0"}));
    EXPECT_EQ(Column(Table(), 4), QStringList({"12,7", "12,7", "12,7"}));
    // Task and waybill numbers come from each robot's task record, here "task4" and "bill4".
    EXPECT_EQ(CopyText(0, 5), QStringLiteral("task4"));
    EXPECT_EQ(CopyText(0, 6), QStringLiteral("bill4"));

    // Robot 9's task ended (no task record): its numbers go empty; 4 and 10 leave.
    site.robots.erase(site.robots.begin());
    site.robots.pop_back();
    site.robotTasks.erase(9);
    auto sources = site.Sources();
    sources.robotListAtPoint = [this](std::vector<RobotInfo>& out, int, int) { out = site.robots; };
    // A new dialog is needed because sources reach the dialog only at construction.
    dialog.reset(new CWorkbenchDetailsWidget(-1, -1, nullptr, sources));
    Open(4, 12, 7);
    EXPECT_EQ(Column(Table(), 0), QStringList({"9"}));
    EXPECT_EQ(Column(Table(), 3), QStringList({"0,0"}));
    EXPECT_EQ(Column(Table(), 4), QStringList({"0,0"}));
    EXPECT_EQ(CopyText(0, 5), QString());
    EXPECT_EQ(CopyText(0, 6), QString());
}

TEST_F(WorkbenchDetails, RobotRowsLeaveAndUpdateInPlace)
{
    site.platform = 3;
    site.AddRobot(4, {12, 7});
    site.AddRobot(9, {12, 7});
    site.AddRobot(10, {12, 7});
    site.AddRobot(11, {12, 7});
    Make();
    Open(4, 12, 7);
    ASSERT_EQ(Table()->rowCount(), 4);

    // Moving the targets of 9 and 10 off 12,7 drops their rows on OnRobotInfo. Robot 11's row
    // moves up to index 1 and its waybill updates there.
    site.robotTasks[9].iTarget_X = 0;
    site.robotTasks[10].iTarget_X = 0;
    site.robotTasks[11].strWayBillNo = "bill-new";
    dialog->OnRobotInfo();
    EXPECT_EQ(Column(Table(), 0), QStringList({"4", "11"}));
    EXPECT_EQ(CopyText(1, 6), QStringLiteral("bill-new"));
}

TEST_F(WorkbenchDetails, OpenedByTheManagerAndClosedByItsButton)
{
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    // The manager keeps the dialog it made for as long as it lives: a stand-in another
    // test left there would be shown in place of this dialog.
    delete mgr->GetWorkbenchDetails();
    CWorkbenchDetailsWidget::Register();
    mgr->SetPosition(QPoint(40, 30));
    // The arguments are type, x and y, as GetPointType 4, GetX 5 and GetY 6 confirm below.
    mgr->ShowWorkbenchDetails(4, 5, 6);
    auto* shown = qobject_cast<CWorkbenchDetailsWidget*>(mgr->GetWorkbenchDetails());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->GetX(), 5);
    EXPECT_EQ(shown->GetY(), 6);
    EXPECT_EQ(shown->GetPointType(), 4);

    auto* close = shown->findChild<QPushButton*>(QStringLiteral("m_pBtnClose"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // Pending events are processed before the visibility check, so the close triggered by the
    // click has taken effect.
    QApplication::processEvents();
    EXPECT_FALSE(shown->isVisible());

    // After deleting the dialog, the manager's pointer is cleared so no later test reaches a
    // deleted dialog through it.
    delete shown;
    mgr->SetWorkbenchDetailsDialog(nullptr, nullptr);
}

TEST_F(WorkbenchDetails, ScreenshotOfAFilledDialog)
{
    site.names[{5, 6}] = "Gate";
    Make();
    Open(4, 5, 6);
    dialog->show();
    QApplication::processEvents();
    // QARVEL_SCREENSHOT_DIR must be defined at build time. mkpath creates the nested workbench
    // folder when it is missing.
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/workbench");
    QDir().mkpath(folder);
    // grab renders the dialog even offscreen. The image size must match the dialog's fixed 586 by
    // 490.
    const QImage image = dialog->grab().toImage();
    EXPECT_EQ(image.size(), QSize(586, 490));
    EXPECT_TRUE(image.save(folder + QStringLiteral("/workbench-details.png")));
}

} // namespace
