// The workbench list and its key point mode as an operator meets them (offscreen): points
// offered per map, rows per chosen point, the refresh that updates rows in place, the task
// card under a row, map clicks and the double click that opens the point's details.
#include "WorkbenchSite.h"
#include "SimSiteSupport.h"

#include "Common/IconWidget.h"
#include "ControlCenter/Dashboard/DashboardBlocks.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "MapView/MapEventMrg.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/WorkbenchList/WorkbenchDetailsWidget.h"
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"
#include "Monitor/WorkbenchList/WorkbenchListWidget.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using Qarvel::CDetailsDialogMgr;
using Qarvel::CIconWidget;
using Qarvel::CWorkbenchHeadWidget;
using Qarvel::CWorkbenchListWidget;
using workbench_test::Card;
using workbench_test::Column;
using workbench_test::Headers;
using workbench_test::Task;

namespace {

// Fixture for the list tests. SetUp puts three workbenches and their tasks into the fake site, and
// each test builds its own widget over the site's sources. The list is declared last, so it is
// destroyed before the site and the recorder it reads and writes. maplib collects the marks the
// list asks the map for, which tests read back as maplib.marks.
class WorkbenchList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        site.AddThreeWorkbenchesAndTasks();
    }

    // A fresh widget already reports type 3, as TypeAndTitle checks, so SetListType runs only for
    // another type. Key point tests pass 4. The fixed size keeps row heights and the card's span
    // comparable across runs.
    void Make(int type = 3)
    {
        list.reset(new CWorkbenchListWidget(nullptr, site.Sources()));
        if (type != 3)
            list->SetListType(type);
        list->resize(420, 600);
    }

    // Processing events after show lets the widget handle its show before the test looks at the
    // table or at what the site was asked.
    void Show()
    {
        list->show();
        QApplication::processEvents();
    }

    QTableWidget* Table() { return list->Table(); }
    CWorkbenchHeadWidget* Head() { return list->HeadWidget(); }
    // A task's card is a cell widget in column 0 of the row just under that task's row. Plain task
    // rows carry no such widget, so the cast yields null there. Tests use that to see where the
    // card is.
    Card* CardAt(int row) { return dynamic_cast<Card*>(Table()->cellWidget(row, 0)); }
    // Card rows have no item in column 0, which is why each row is checked for null before reading
    // its text. The id is matched in column 0, which the list hides. Returns -1 when no row holds
    // the id.
    int RowOf(const QString& id)
    {
        for (int r = 0; r < Table()->rowCount(); ++r)
            if (Table()->item(r, 0) && Table()->item(r, 0)->text() == id)
                return r;
        return -1;
    }
    // Calls the list's selection slot with the task's column 3 item, as a click on that row would.
    // A second call on the same row folds the card again, as CardOpensUnderTheRowMovesAndCloses
    // shows.
    void ClickRow(const QString& id) { list->OnSelectedItem(Table()->item(RowOf(id), 3)); }

    workbench_test::Site site;
    workbench_test::SelPosRecorder maplib;
    std::unique_ptr<CWorkbenchListWidget> list;
};

// Type 4 brings the "Key Point" title and hides the head's drop-down. An unknown type such as 7
// leaves the title empty rather than keeping the old one.
TEST_F(WorkbenchList, TypeAndTitle)
{
    Make();
    EXPECT_EQ(list->GetListType(), 3);
    EXPECT_EQ(list->GetListTitle(), QStringLiteral("Workbench List"));
    EXPECT_EQ(list->GetListWidget(), list.get());
    EXPECT_EQ(list->GetHeadWidget(), Head());
    list->SetListType(4);
    EXPECT_EQ(list->GetListType(), 4);
    EXPECT_EQ(list->GetListTitle(), QStringLiteral("Key Point"));
    EXPECT_TRUE(Head()->findChild<QToolButton*>(QStringLiteral("m_pBtnDropDown"))->isHidden());
    list->SetListType(7);
    EXPECT_EQ(list->GetListTitle(), QString());
}

// Map M1 offers three points in the head, and the table shows the first point's tasks S1, S2 and
// S4; S3 belongs to the second point. "--" stands where a task has no rack or robot. Showing the
// first point marks (5,6) with "stay", while picking the middle one marks (15,6) with "centre".
TEST_F(WorkbenchList, MapChangeOffersTheWorkbenchesAndShowsTheFirst)
{
    Make();
    Show();
    list->OnMapChanged("M1");

    const auto& points = Head()->GetPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].strName, QStringLiteral("T2"));
    EXPECT_EQ(points[2].iX, 25);
    EXPECT_EQ(Headers(Table()), QStringList({"Task No", "Rack No", "Device No", "Task Type", "Task Status"}));
    EXPECT_TRUE(Table()->isColumnHidden(0));
    EXPECT_EQ(Column(Table(), 0), QStringList({"S1", "S2", "S4"}));
    EXPECT_EQ(Column(Table(), 1), QStringList({"P1", "--", "P1"}));
    EXPECT_EQ(Column(Table(), 2), QStringList({"7", "--", "9"}));
    EXPECT_EQ(Column(Table(), 3), QStringList({"type-S1", "type-S2", "type-S4"}));
    EXPECT_EQ(Table()->rowHeight(0), 36);
    ASSERT_FALSE(maplib.marks.empty());
    EXPECT_EQ(maplib.marks.back(), QStringLiteral("5,6,stay"));
    EXPECT_FALSE(Head()->findChild<QToolButton*>(QStringLiteral("m_pBtnDropDown"))->isHidden());

    // The operator picks the second workbench in the head.
    QTest::mouseClick(Head()->findChild<CIconWidget*>(QStringLiteral("m_pWidgetMiddle")), Qt::LeftButton);
    EXPECT_EQ(Column(Table(), 0), QStringList({"S3"}));
    EXPECT_EQ(maplib.marks.back(), QStringLiteral("15,6,centre"));

    // A map without workbenches keeps the point and its rows.
    site.workbenches.clear();
    list->OnMapChanged("M2");
    EXPECT_TRUE(Head()->findChild<CIconWidget*>(QStringLiteral("m_pWidgetLeft"))->isHidden());
    EXPECT_TRUE(Head()->findChild<QToolButton*>(QStringLiteral("m_pBtnDropDown"))->isHidden());
    EXPECT_EQ(list->ChosenX(), 15);
    EXPECT_EQ(Column(Table(), 0), QStringList({"S3"}));
}

// Keeps the S1 item pointer so the test can prove the refresh edits the existing item rather than
// rebuilding the row.
TEST_F(WorkbenchList, RefreshUpdatesRowsInPlaceAndDropsTasksThatLeft)
{
    Make();
    Show();
    list->OnMapChanged("M1");
    QTableWidgetItem* s1 = Table()->item(RowOf("S1"), 0);

    // S2 left between the rebuild and the first refresh: it goes at once.
    site.tasks[1].iStopX = 99;
    site.tasks[0].strStatusText = QStringLiteral("moving");
    site.tasks.push_back(Task("S5", 11, {5, 6}, {8, 8}));
    site.box = true;
    list->OnTaskInfo();
    EXPECT_EQ(Column(Table(), 0), QStringList({"S1", "S4", "S5"}));
    EXPECT_EQ(Table()->item(RowOf("S1"), 0), s1);
    EXPECT_EQ(Table()->item(RowOf("S1"), 4)->text(), QStringLiteral("moving"));
    EXPECT_EQ(Headers(Table()).at(1), QStringLiteral("Box No"));

    // Two neighbouring rows leave in one refresh.
    site.tasks.erase(site.tasks.begin() + 3, site.tasks.end());   // S4 and S5
    list->OnTaskInfo();
    EXPECT_EQ(Column(Table(), 0), QStringList({"S1"}));

    // With no tasks the table empties. Turning site.box off renames column 1 back to "Rack No"
    // even with zero rows.
    site.box = false;
    site.tasks.clear();
    list->OnTaskInfo();
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(Headers(Table()).at(1), QStringLiteral("Rack No"));
}

// The list polls the site for the tasks at its point while shown. Each poll raises
// site.atPointAsked. The hidden waits last 1.3 s and expect no poll. The shown wait gives up to 5
// s for the first one.
TEST_F(WorkbenchList, ShownListFollowsTheTaskControllerHiddenDoesNot)
{
    CTaskControl control;
    site.taskControl = &control;
    Make();
    list->OnMapChanged("M1");
    const int before = site.atPointAsked;

    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1300)
        QTest::qWait(50);
    EXPECT_EQ(site.atPointAsked, before);

    Show();
    timer.restart();
    while (site.atPointAsked == before && timer.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_GT(site.atPointAsked, before);

    list->hide();
    QApplication::processEvents();
    const int hidden = site.atPointAsked;
    timer.restart();
    while (timer.elapsed() < 1300)
        QTest::qWait(50);
    EXPECT_EQ(site.atPointAsked, hidden);
}

// Opening S1's card inserts one row under it, so 3 rows become 4. The card row is 150 px high,
// spans all 5 columns and carries S1's task and robot 7.
TEST_F(WorkbenchList, CardOpensUnderTheRowMovesAndCloses)
{
    Make();
    Show();
    list->OnMapChanged("M1");

    ClickRow("S1");
    ASSERT_EQ(Table()->rowCount(), 4);
    Card* card = CardAt(RowOf("S1") + 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->task, QStringLiteral("S1"));
    EXPECT_EQ(card->robot, 7);
    EXPECT_EQ(Table()->rowHeight(RowOf("S1") + 1), 150);
    EXPECT_EQ(Table()->columnSpan(RowOf("S1") + 1, 0), 5);

    // Another row moves the card; its robot cell reads "--".
    ClickRow("S2");
    EXPECT_EQ(Table()->rowCount(), 4);
    ASSERT_NE(CardAt(RowOf("S2") + 1), nullptr);
    EXPECT_EQ(CardAt(RowOf("S2") + 1)->robot, -1);
    EXPECT_EQ(CardAt(RowOf("S1") + 1), nullptr);
    EXPECT_EQ(maplib.marks.back(), QStringLiteral("5,6,centre"));   // no robot: the point is marked

    // A second click on the open row folds the card: back to 3 rows and no unfolded widget.
    ClickRow("S2");
    EXPECT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(list->UnfoldWidget(), nullptr);

    // The refresh tells the open card its robot and keeps its height.
    ClickRow("S4");
    site.tasks[3].iRobotId = 12;
    site.cardHeight = 176;
    list->OnTaskInfo();
    ASSERT_NE(CardAt(RowOf("S4") + 1), nullptr);
    EXPECT_EQ(CardAt(RowOf("S4") + 1)->robot, 12);
    EXPECT_EQ(Table()->rowHeight(RowOf("S4") + 1), 176);

    // Its task leaves the point: row and card go together.
    site.tasks.erase(site.tasks.begin() + 3);
    list->OnTaskInfo();
    EXPECT_EQ(Column(Table(), 0), QStringList({"S1", "S2"}));
    EXPECT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(list->UnfoldWidget(), nullptr);
}

// Device numbers 10, 9, 100 and 0 are chosen so that a text sort ("10" < "100" < "9") and a sort
// by value differ. Task D's 0 shows as "--" and comes first.
TEST_F(WorkbenchList, HeaderClickClosesTheCardAndSortsNumbersByValue)
{
    site.tasks = {Task("A", 10, {5, 6}, {0, 0}), Task("B", 9, {5, 6}, {0, 0}), Task("C", 100, {5, 6}, {0, 0}),
                  Task("D", 0, {5, 6}, {0, 0})};
    Make();
    Show();
    list->OnMapChanged("M1");
    ClickRow("A");
    ASSERT_EQ(Table()->rowCount(), 5);

    // The sort indicator is set before the slot is called, as a real header click would do. The
    // click folds the open card, so 5 rows become 4, each back at 36 px.
    Table()->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    list->OnSectionClicked(2);
    EXPECT_EQ(Table()->rowCount(), 4);
    EXPECT_EQ(list->UnfoldWidget(), nullptr);
    EXPECT_EQ(Column(Table(), 2), QStringList({"--", "9", "10", "100"}));
    for (int r = 0; r < Table()->rowCount(); ++r)
        EXPECT_EQ(Table()->rowHeight(r), 36) << r;

    // Rows keep following their tasks after the sort.
    site.tasks[2].strStatusText = QStringLiteral("done soon");
    list->OnTaskInfo();
    EXPECT_EQ(Table()->item(3, 4)->text(), QStringLiteral("done soon"));
}

// OnMapEvent with code 2024 and robot 9 selects the row of S4, the task whose device is 9, and
// opens its card. Repeating it keeps the card. Robot 7 moves the card to S1. Robot 55, in no row,
// closes the card and clears the current item.
TEST_F(WorkbenchList, RobotClickedOnTheMapOpensItsTaskCard)
{
    Make();
    Show();
    list->OnMapChanged("M1");

    list->OnMapEvent(2024, 0, 9);
    EXPECT_EQ(Table()->currentRow(), RowOf("S4"));
    ASSERT_NE(CardAt(RowOf("S4") + 1), nullptr);
    list->OnMapEvent(2024, 0, 9);   // again: the card stays
    EXPECT_NE(CardAt(RowOf("S4") + 1), nullptr);
    EXPECT_EQ(list->UnfoldTask(), QStringLiteral("S4"));

    list->OnMapEvent(2024, 0, 7);   // another robot of the list moves the card
    EXPECT_EQ(list->UnfoldTask(), QStringLiteral("S1"));
    EXPECT_EQ(Table()->rowCount(), 4);

    list->OnMapEvent(2024, 0, 55);   // not in the list
    EXPECT_EQ(list->UnfoldWidget(), nullptr);
    EXPECT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(Table()->currentItem(), nullptr);
}

// (30,40) gets the name "Gate", and both (30,40) and (2,2) are key cells. S0 is put first, so in
// key point mode its cell (30,40) becomes the one point, named "Gate", before any click.
TEST_F(WorkbenchList, KeyPointModeTakesTheFirstTasksStopCellThenKeyCellsClicked)
{
    site.names[{30, 40}] = "Gate";
    site.keyCells = {{30, 40}, {2, 2}};
    site.tasks.insert(site.tasks.begin(), Task("S0", 3, {9, 9}, {30, 40}));
    Make(4);
    Show();

    // Before any point: the refresh runs the map change.
    list->OnTaskInfo();
    ASSERT_EQ(Head()->GetPoints().size(), 1u);
    EXPECT_EQ(Head()->GetPoints()[0].strName, QStringLiteral("Gate"));
    EXPECT_EQ(list->ChosenX(), 30);
    EXPECT_EQ(Column(Table(), 0), QStringList({"S0", "S1"}));
    EXPECT_TRUE(Head()->findChild<QToolButton*>(QStringLiteral("m_pBtnDropDown"))->isHidden());

    // A cell that is no key point changes nothing.
    list->OnMapEvent(2027, 5, 6);
    EXPECT_EQ(list->ChosenX(), 30);
    EXPECT_FALSE(list->PointClicked());

    // Event 2027 on key cell (2,2) replaces the single head point. Its name comes out as "K", the
    // rows become S4, and (2,2) is marked with "stay".
    list->OnMapEvent(2027, 2, 2);
    EXPECT_EQ(list->ChosenX(), 2);
    EXPECT_TRUE(list->PointClicked());
    EXPECT_EQ(Head()->GetPoints()[0].strName, QStringLiteral("K"));
    EXPECT_EQ(Column(Table(), 0), QStringList({"S4"}));
    EXPECT_EQ(maplib.marks.back(), QStringLiteral("2,2,stay"));
}

// With no tasks, two refreshes give no head point and ChosenX stays -1. Once the default tasks are
// back, the next refresh chooses (30,40), the cell the first of them yields.
TEST_F(WorkbenchList, KeyPointModeWithoutTasksKeepsAskingUntilOneExists)
{
    std::vector<TaskInfo> later = site.tasks;
    site.tasks.clear();
    Make(4);
    Show();
    list->OnTaskInfo();
    list->OnTaskInfo();
    EXPECT_TRUE(Head()->GetPoints().empty());
    EXPECT_EQ(list->ChosenX(), -1);

    site.tasks = later;
    list->OnTaskInfo();
    EXPECT_EQ(list->ChosenX(), 30);
    EXPECT_EQ(list->ChosenY(), 40);
}

// DetailsRecorder records each details dialog opened through the shared CDetailsDialogMgr. mgr is
// read afterwards for the position the dialog was placed at.
TEST_F(WorkbenchList, DoubleClickAfterAPickedPointOpensDetailsOnce)
{
    workbench_test::DetailsRecorder details;
    const auto& opened = details.opened;
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();

    site.keyCells = {{15, 6}, {30, 40}};
    Make();
    Show();
    list->OnMapChanged("M1");

    list->OnMapEvent(2036, 300, 200);   // nothing picked yet
    EXPECT_TRUE(opened.empty());

    // (15,6) is the second workbench of the selector and a key cell, so event 2027 picks it and
    // shows its task S3.
    list->OnMapEvent(2027, 15, 6);   // a workbench of the selector
    EXPECT_TRUE(list->PointClicked());
    EXPECT_EQ(Column(Table(), 0), QStringList({"S3"}));
    // Screen points left of the primary screen are negative.
    list->OnMapEvent(2036, static_cast<quintptr>(static_cast<qintptr>(-300)), 200);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, 3);
    EXPECT_EQ(opened[0].x, 15);
    EXPECT_EQ(mgr->GetPosition(), QPoint(-300, 200));
    list->OnMapEvent(2036, 300, 200);
    EXPECT_EQ(opened.size(), 1u);

    // A cell off the selector clears the pick in workbench mode.
    list->OnMapEvent(2027, 15, 6);
    list->OnMapEvent(2027, 1, 1);
    EXPECT_FALSE(list->PointClicked());
    list->OnMapEvent(2036, 300, 200);
    EXPECT_EQ(opened.size(), 1u);

    // Key point mode opens a key point's details.
    std::unique_ptr<CWorkbenchListWidget> keys(new CWorkbenchListWidget(nullptr, site.Sources()));
    keys->SetListType(4);
    keys->OnMapEvent(2027, 30, 40);
    keys->OnMapEvent(2036, 100, 100);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].type, 4);
    EXPECT_EQ(opened[1].x, 30);
    EXPECT_EQ(opened[1].y, 40);
}

// The relay is a shared singleton. The test deletes it only if this test created it, so an
// instance another part of the run made survives. The list is reset first, so it is gone before
// the relay is deleted.
TEST_F(WorkbenchList, MapClicksArriveThroughTheRelayWhileHidden)
{
    const bool created = Qarvel::CMapEventMrg::Instance() == nullptr;
    Qarvel::CMapEventMrg* relay = Qarvel::CMapEventMrg::CreateInstance();
    site.keyCells = {{2, 2}};
    Make(4);   // never shown
    emit relay->SignalMapEvent(2027, 2, 2);
    EXPECT_EQ(list->ChosenX(), 2);
    EXPECT_TRUE(list->PointClicked());
    list.reset();
    if (created)
        Qarvel::CMapEventMrg::DeleteInstance();
}

// The lists and the details dialog as the program builds them, reading the map manager.
TEST(WorkbenchListOnMap, ProgramSourcesReadTheCurrentMap)
{
    // The map code and platform type belong to process-wide singletons. They are saved here and
    // restored at the end so later tests see them unchanged.
    const std::string previousMap = CMapInfoMgr::Instance().GetCurMapCode();
    const int previousPlatform = CLoginManage::Instance().GetPlatformType();
    CLoginManage::Instance().SetPlatformType(1);

    // A 10 x 10 grid whose lower left cell is (1, 1); (3, 4) is a key cell.
    static std::vector<std::int32_t> cells(100, 16);
    cells[(4 - 1) * 10 + (3 - 1)] = 2;
    WsMapInfo info = sim_site::GridMapInfo("WBL1", "Workbench hall", 10, 10);
    info.pCellValues = cells.data();
    info.pCellDirections = cells.data();
    info.iLeftBottomX = 1;
    info.iLeftBottomY = 1;
    CMapInfoMgr::Instance().AddMaps({info});
    std::vector<WsMapPoint> benches(2);
    // Bench coordinates are offsets from the lower left cell (1, 1). (1, 2) lands on (2, 3), and
    // (2, 3) lands on (3, 4), the key cell.
    benches[0].iX = 1;   // (2, 3) on the map
    benches[0].iY = 2;
    benches[1].iX = 2;   // (3, 4)
    benches[1].iY = 3;
    CMapInfoMgr::Instance().SetMapWorkbenchPoints({{"WBL1", benches}});
    CMapInfoMgr::Instance().SetCurMapCode("WBL1");

    {
        // The block makes sure these widgets are destroyed before the map code and platform are
        // restored.
        workbench_test::SelPosRecorder maplib;
        CWorkbenchListWidget list;
        list.OnMapChanged("WBL1");
        const auto& points = list.HeadWidget()->GetPoints();
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1].strName, QStringLiteral("T2"));
        EXPECT_EQ(points[1].iX, 3);
        EXPECT_EQ(points[1].iY, 4);
        EXPECT_EQ(list.ChosenX(), 2);

        CWorkbenchListWidget keys;
        keys.SetListType(4);
        keys.OnMapEvent(2027, 5, 5);   // an ordinary cell
        EXPECT_EQ(keys.ChosenX(), -1);
        keys.OnMapEvent(2027, 3, 4);
        EXPECT_EQ(keys.ChosenX(), 3);
        EXPECT_TRUE(keys.PointClicked());

        Qarvel::CWorkbenchDetailsWidget details(-1, -1);
        details.SetPosition(3, 4);
        details.SetPointType(3);
        auto* object = details.findChild<Qarvel::CDashboardNumWidget*>(QStringLiteral("m_pWidgetObject"));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Value(), QStringLiteral("T2"));
    }

    CMapInfoMgr::Instance().SetCurMapCode(previousMap);
    CLoginManage::Instance().SetPlatformType(previousPlatform);
}

// Five more workbenches at x 40 to 44 give the head more points to show. Point 4 is made current
// without notice. The pick at (5,6) and the S4 card fill the picture.
TEST_F(WorkbenchList, ScreenshotWithHeadAndCard)
{
    site.cards = true;
    for (int i = 0; i < 5; ++i)
        site.AddWorkbench(40 + i, 7);
    Make();
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    list->setParent(&frame);
    layout->addWidget(list->GetHeadWidget());
    layout->addWidget(list.get(), 1);
    frame.resize(420, 500);
    frame.show();
    list->OnMapChanged("M1");
    Head()->SetCurrentIndex(4, false);
    list->OnMapEvent(2027, 5, 6);
    ClickRow("S4");
    QApplication::processEvents();
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/workbench");
    QDir().mkpath(folder);
    EXPECT_TRUE(frame.grab().save(folder + QStringLiteral("/workbench-list.png")));
    // After unparenting, only the unique_ptr owns the list. The reset deletes it before frame is
    // destroyed, so frame's destructor does not delete it a second time.
    list->setParent(nullptr);
    list.reset();
}

} // namespace
