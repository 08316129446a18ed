// The key point list where robots' own tasks name their targets, as an operator meets it
// (offscreen): the targets offered after a map change, the robots at the chosen cell,
// pressing any entry of the selector, the card under a robot, map clicks and the double
// click that opens the key point's details.
#include "WorkbenchSite.h"

#include "Common/IconWidget.h"
#include "Monitor/KeyPointList/KeyPointListWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using Qarvel::CDetailsDialogMgr;
using Qarvel::CIconWidget;
using Qarvel::CKeyPointListWidget;
using Qarvel::CWorkbenchHeadWidget;
using workbench_test::Card;
using workbench_test::Column;
using workbench_test::Headers;

namespace {

// Each test adjusts site first when the widget must see the change from the start, then calls
// Make; the fixture only builds and reads the widget.
class KeyPointList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        site.platform = 3;
        // Robots 4 and 10 share the cell (12,7), robot 9 targets (30,2), robot 11 gets no target
        // and robot 2 targets (44,8) with (30,2) as its task's start; the tests expect exactly
        // these cells.
        site.AddRobot(4, {12, 7});
        site.AddRobot(9, {30, 2});
        site.AddRobot(10, {12, 7});
        site.AddRobot(11, {0, 5});   // no target
        site.AddRobot(2, {44, 8}, {30, 2});
        site.names[{30, 2}] = "Dock";
    }

    void Make()
    {
        // The widget has no parent and a fixed 420x600 size, so the scrolling test can rely on 30
        // rows overflowing it; processEvents lets show and layout finish before geometry is read.
        list.reset(new CKeyPointListWidget(nullptr, site.Sources()));
        list->resize(420, 600);
        list->show();
        QApplication::processEvents();
    }

    QTableWidget* Table() { return list->Table(); }
    CWorkbenchHeadWidget* Head() { return list->HeadWidget(); }
    // Selector entries are found by object name inside the head widget; m_pWidgetMiddle and
    // m_pWidgetRight act as the second and third entries.
    CIconWidget* Entry(const char* name) { return Head()->findChild<CIconWidget*>(QLatin1String(name)); }
    // Matches the robot id as text in column 0 and returns -1 when no row has it; rows with no
    // item in column 0 are passed over.
    int RowOf(int robot)
    {
        for (int r = 0; r < Table()->rowCount(); ++r)
            if (Table()->item(r, 0) && Table()->item(r, 0)->text() == QString::number(robot))
                return r;
        return -1;
    }
    // Null when the cell holds no widget or a widget that is not a Card.
    Card* CardAt(int row) { return dynamic_cast<Card*>(Table()->cellWidget(row, 0)); }

    workbench_test::Site site;
    // Collects the marks the widget sends to the map; tests compare the last one as "x,y,mode"
    // text.
    workbench_test::SelPosRecorder maplib;
    // Declared last, so it is destroyed before maplib and site, which it still reads until then.
    std::unique_ptr<CKeyPointListWidget> list;
};

TEST_F(KeyPointList, MapChangeOffersTheRobotsTargets)
{
    Make();
    EXPECT_EQ(list->GetListType(), 4);
    EXPECT_EQ(list->GetListTitle(), QStringLiteral("Key Point"));
    EXPECT_TRUE(Head()->findChild<QToolButton*>(QStringLiteral("m_pBtnDropDown"))->isHidden());
    list->OnMapChanged("M1");

    const auto& points = Head()->GetPoints();
    // Robots in insertion order 4, 9, 10, 2 give (12,7), (30,2), (12,7), (44,8); robot 11 is
    // skipped and (12,7) appears twice.
    ASSERT_EQ(points.size(), 4u);   // robot 11 has no target; a shared cell is offered per robot
    EXPECT_EQ(points[0].strName, QStringLiteral("K"));
    EXPECT_EQ(points[1].strName, QStringLiteral("Dock"));
    EXPECT_EQ(points[2].iX, 12);
    EXPECT_EQ(points[3].iX, 44);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].iIndex, static_cast<int>(i));

    EXPECT_EQ(Headers(Table()), QStringList({"Device No", "Device Task", "Run Status"}));
    // After a map change the first point, (12,7), is chosen, so only robots 4 and 10 are listed,
    // in that order.
    EXPECT_EQ(Column(Table(), 0), QStringList({"4", "10"}));
    EXPECT_EQ(Column(Table(), 1), QStringList({"act4", "act10"}));
    EXPECT_EQ(maplib.marks.back(), QStringLiteral("12,7,stay"));
}

TEST_F(KeyPointList, PressingTheSecondOrThirdEntrySelectsThatPoint)
{
    Make();
    list->OnMapChanged("M1");

    // The middle entry is index 1, the point (30,2) named Dock.
    QTest::mouseClick(Entry("m_pWidgetMiddle"), Qt::LeftButton);
    EXPECT_EQ(list->ChosenX(), 30);
    EXPECT_EQ(Head()->GetCurrentIndex(), 1);
    // Robot 9 heads there, robot 2 starts its task there.
    EXPECT_EQ(Column(Table(), 0), QStringList({"9", "2"}));
    EXPECT_EQ(maplib.marks.back(), QStringLiteral("30,2,centre"));

    // Index 2 is the second (12,7) entry, so ChosenX is 12 again although a different entry is
    // selected.
    QTest::mouseClick(Entry("m_pWidgetRight"), Qt::LeftButton);
    EXPECT_EQ(Head()->GetCurrentIndex(), 2);
    EXPECT_EQ(list->ChosenX(), 12);
}

TEST_F(KeyPointList, RefreshFollowsTheRobotsAndEmptiesWhenTheLastLeaves)
{
    Make();
    // With no map change first, the refresh itself fills the selector and chooses its first point.
    list->OnRobotInfo();   // no point yet: the selector is filled first
    EXPECT_EQ(list->ChosenX(), 12);
    EXPECT_EQ(Column(Table(), 0), QStringList({"4", "10"}));
    // Kept to check that a refresh reuses robot 4's row item instead of recreating it.
    QTableWidgetItem* four = Table()->item(RowOf(4), 0);

    // A click in any column of robot 10's row opens a card in the row below, carrying that robot's
    // task text and id.
    list->OnSelectedItem(Table()->item(RowOf(10), 2));
    ASSERT_NE(CardAt(RowOf(10) + 1), nullptr);
    EXPECT_EQ(CardAt(RowOf(10) + 1)->task, QStringLiteral("task10"));
    EXPECT_EQ(CardAt(RowOf(10) + 1)->robot, 10);

    // Robot 4 loses its status, which must show as "--", and robot 21 joins the same cell,
    // appended after the existing rows while the card stays open.
    site.robots[0].strStatus.clear();
    site.AddRobot(21, {12, 7});
    list->OnRobotInfo();
    EXPECT_EQ(Table()->item(RowOf(4), 0), four);
    EXPECT_EQ(Table()->item(RowOf(4), 2)->text(), QStringLiteral("--"));
    EXPECT_EQ(Column(Table(), 0), QStringList({"4", "10", "21"}));
    EXPECT_NE(CardAt(RowOf(10) + 1), nullptr);

    // Two rows remain, so robot 10's row and its card row are both gone.
    site.robotTasks[10].iTarget_X = 1;   // the carded robot leaves
    list->OnRobotInfo();
    EXPECT_EQ(Column(Table(), 0), QStringList({"4", "21"}));
    EXPECT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(list->UnfoldWidget(), nullptr);

    // Once the card's robot 21 and all other robots leave, the table empties and the unfold state
    // goes back to null and -1.
    list->OnSelectedItem(Table()->item(RowOf(21), 1));
    site.robotTasks[4].iTarget_X = 1;
    site.robotTasks[21].iTarget_X = 1;
    list->OnRobotInfo();
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(list->UnfoldWidget(), nullptr);
    EXPECT_EQ(list->UnfoldRobot(), -1);
}

TEST_F(KeyPointList, RobotWithoutTaskOpensACardWithAnEmptyTask)
{
    Make();
    list->OnMapChanged("M1");
    // With robot 10's task removed, the card still opens, with an empty task.
    site.robotTasks.erase(10);
    list->OnSelectedItem(Table()->item(RowOf(10), 0));
    ASSERT_NE(CardAt(RowOf(10) + 1), nullptr);
    EXPECT_EQ(CardAt(RowOf(10) + 1)->task, QString());
}

TEST_F(KeyPointList, RobotClickedOnTheMapSelectsItsRow)
{
    Make();
    list->OnMapChanged("M1");
    // Event code 2024 with robot 10 selects its row and unfolds it; repeating it keeps the card
    // open (three rows), robot 4 moves the card, and unknown robot 77 closes it and clears the
    // current item.
    list->OnMapEvent(2024, 0, 10);
    EXPECT_EQ(Table()->currentRow(), RowOf(10));
    EXPECT_EQ(list->UnfoldRobot(), 10);
    list->OnMapEvent(2024, 0, 10);
    EXPECT_EQ(list->UnfoldRobot(), 10);
    EXPECT_EQ(Table()->rowCount(), 3);
    list->OnMapEvent(2024, 0, 4);
    EXPECT_EQ(list->UnfoldRobot(), 4);
    EXPECT_EQ(Table()->rowCount(), 3);
    list->OnMapEvent(2024, 0, 77);
    EXPECT_EQ(list->UnfoldRobot(), -1);
    EXPECT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(Table()->currentItem(), nullptr);
}

TEST_F(KeyPointList, HeaderClickClosesTheCardAndSortsRobotsByValue)
{
    // Five rows are four robots plus the card; the descending order 100, 10, 4, 3 is numeric,
    // since a text sort would put 4 and 3 before 100 and 10.
    site.AddRobot(100, {12, 7});
    site.AddRobot(3, {12, 7});
    Make();
    list->OnMapChanged("M1");
    list->OnSelectedItem(Table()->item(RowOf(4), 0));
    ASSERT_EQ(Table()->rowCount(), 5);
    Table()->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    list->OnSectionClicked(0);
    EXPECT_EQ(Table()->rowCount(), 4);
    EXPECT_EQ(Column(Table(), 0), QStringList({"100", "10", "4", "3"}));
}

TEST_F(KeyPointList, DoubleClickOpensDetailsOnlyForAKeyPointAndOnlyOnce)
{
    workbench_test::DetailsRecorder details;
    const auto& opened = details.opened;
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    // Only (30,2) is a key point. A 2027 event at (12,7) still chooses that cell alone, but the
    // 2036 event after it opens nothing.
    site.keyCells = {{30, 2}};
    Make();

    list->OnMapEvent(2027, 12, 7);   // not a key point
    EXPECT_EQ(list->ChosenX(), 12);
    EXPECT_TRUE(list->PointClicked());
    EXPECT_EQ(Head()->GetPoints().size(), 1u);
    list->OnMapEvent(2036, 50, 60);
    EXPECT_TRUE(opened.empty());

    list->OnMapEvent(2027, 30, 2);
    EXPECT_EQ(Column(Table(), 0), QStringList({"9", "2"}));
    EXPECT_EQ(Head()->GetPoints()[0].strName, QStringLiteral("Dock"));
    // At the key point a single details dialog opens with type 4, the cell and the given position;
    // the second 2036 event opens nothing more.
    list->OnMapEvent(2036, 50, 60);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, 4);
    EXPECT_EQ(opened[0].x, 30);
    EXPECT_EQ(opened[0].y, 2);
    EXPECT_EQ(mgr->GetPosition(), QPoint(50, 60));
    list->OnMapEvent(2036, 50, 60);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(KeyPointList, ShownListFollowsTheRobotRefresh)
{
    // The widget is built hidden: during the 1.2 s wait it asks nothing, and after show the test
    // polls for up to 5 s in 50 ms steps.
    CElementControl control;
    site.elementControl = &control;
    list.reset(new CKeyPointListWidget(nullptr, site.Sources()));
    QTest::qWait(1200);
    EXPECT_EQ(site.atPointAsked, 0);

    list->show();
    QElapsedTimer timer;
    timer.start();
    while (site.atPointAsked == 0 && timer.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_GT(site.atPointAsked, 0);
    EXPECT_EQ(list->ChosenX(), 12);
}

// Scrolled down among the robots heading to one point, the list keeps its place while the
// robots are refreshed, and starts at its first robot when the operator picks another
// point: a click on its top row then acts on that robot.
TEST_F(KeyPointList, AnotherPointStartsAtItsFirstRobotARefreshKeepsThePlace)
{
    site.robots.clear();
    site.robotTasks.clear();
    // Ids 100 to 159 alternate: the 30 even ids share (12,7), the selector's first point, and the
    // 30 odd ids share (30,2).
    for (int id = 100; id < 160; ++id)   // the selector's first point (12,7), its second (30,2)
        site.AddRobot(id, id % 2 ? std::make_pair(30, 2) : std::make_pair(12, 7));
    Make();
    list->OnMapChanged("M1");
    ASSERT_EQ(30, Table()->rowCount());
    QApplication::processEvents();
    // Needs a scroll range, meaning 30 rows must not fit in the 600-pixel height.
    ASSERT_GT(Table()->verticalScrollBar()->maximum(), 3) << "the list shows every robot at once";

    QWidget* viewport = Table()->viewport();
    const QPoint centre = viewport->rect().center();
    // One wheel notch down (a delta of -120), sent at the viewport's centre.
    QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QApplication::processEvents();
    const int scrolledTo = Table()->rowAt(0);
    ASSERT_GT(scrolledTo, 0) << "the wheel did not scroll the list";

    // Index 4 is robot 104, in the listed point; changing its status forces a refresh that must
    // keep the same top row.
    site.robots[4].strStatus = QStringLiteral("moved");
    list->OnRobotInfo();
    QApplication::processEvents();
    EXPECT_EQ(scrolledTo, Table()->rowAt(0)) << "a refresh in place moved the list";

    QTest::mouseClick(Entry("m_pWidgetMiddle"), Qt::LeftButton);
    ASSERT_EQ(30, list->ChosenX());
    QApplication::processEvents();
    // Ten pixels into column 0, halfway down the first row, in viewport coordinates.
    const QPoint topRow(Table()->columnViewportPosition(0) + 10, Table()->rowHeight(0) / 2);
    const QTableWidgetItem* top = Table()->itemAt(topRow);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(0, top->row()) << "the list opened scrolled to row " << Table()->rowAt(0);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, topRow);
    // The new point's first robot is 101, the lowest odd id, so the click proves the list starts
    // at its top.
    EXPECT_EQ(101, list->UnfoldRobot());
}

} // namespace
