// The robot list and its row card as an operator meets them (offscreen): captions and
// the export button per filter, the cell texts, the counts, the refresh sweep, the card
// opened, moved and closed by rows and map clicks, sorting by value, the maintenance
// export, and the card's buttons per status, task and control right.
#include "Common/IconWidget.h"
#include "ElementControl.h"
#include "Monitor/DeviceList/DeviceExportWidget.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/DeviceList/DeviceUnfoldWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/HeadWidget.h"

#include "toolkit/Button/PushButton.h"
#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Scroll/TableWidget.h"

#include "WaitUntil.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using Qarvel::CCommonListWidget;
using Qarvel::CDetailsDialogMgr;
using Qarvel::CDeviceListSources;
using Qarvel::CDeviceListWidget;
using Qarvel::CDeviceUnfoldWidget;
using Qarvel::CExportHeaderView;
using Qarvel::CHeadWidget;

namespace {

// Builds a robot whose texts, "act<id>" and "run<id>", and position, (id·1000, id·2000) facing 90,
// are all derived from its id. With `posToCell` dividing by 1000, robot 2 therefore sits at cell
// 2, 4.
RobotInfo Robot(int id, int status, int battery = 50, int action = 0)
{
    RobotInfo r;
    r.iRobotId = id;
    r.iDeviceStatus = status;
    r.iBattery = battery;
    r.iAction = action;
    r.strAction = QStringLiteral("act%1").arg(id);
    r.strStatus = QStringLiteral("run%1").arg(id);
    r.iXpos = id * 1000;
    r.iYpos = id * 2000;
    r.iDirection = 90;
    return r;
}

// What the list reads, held by the test.
struct Site
{
    std::vector<RobotInfo> robots;
    int counts[5] = {0, 0, 0, 0, 0};   // online, exclude, offline, abnormal, maintain
    int platform = 1;
    // Maintenance records are keyed by robot id. `removed` backs the exclude columns and `repair`
    // backs the maintain columns.
    std::map<int, FINDAGVREPAIRE> removed, repair;
    std::map<int, std::string> tasks;
    bool right = true;
    QString savePath;
    int saveAsked = 0;

    CDeviceListSources Sources()
    {
        CDeviceListSources s;
        // Filter 0 yields every robot; any other value yields only the robots whose device status
        // equals it. The output is cleared first, so a filter with no match yields an empty list.
        s.robotList = [this](std::vector<RobotInfo>& out, int state) {
            out.clear();
            for (const RobotInfo& r : robots)
                if (state == 0 || r.iDeviceStatus == state)
                    out.push_back(r);
        };
        // When several robots share the id, the last match wins; when none matches, `out` is left
        // as the caller passed it.
        s.robotInfo = [this](RobotInfo& out, int id) {
            for (const RobotInfo& r : robots)
                if (r.iRobotId == id)
                    out = r;
        };
        s.deviceStatusText = [](int state) {
            // Index 0 is a placeholder, so states 1 to 5 map straight onto the names. Any other
            // state gives an empty string.
            static const char* names[] = {"", "Online", "Offline", "Abnormal", "Exclude", "Maintain"};
            return state >= 1 && state <= 5 ? QString::fromLatin1(names[state]) : QString();
        };
        s.robotStatusCount = [this](int& on, int& ex, int& off, int& ab, int& ma) {
            on = counts[0], ex = counts[1], off = counts[2], ab = counts[3], ma = counts[4];
        };
        s.platformType = [this] { return platform; };
        // Reports false and leaves `r` untouched when the robot has no record. The repair lookup
        // below works the same way.
        s.removedRecord = [this](int id, FINDAGVREPAIRE& r) {
            auto it = removed.find(id);
            if (it == removed.end())
                return false;
            r = it->second;
            return true;
        };
        s.repairRecord = [this](int id, FINDAGVREPAIRE& r) {
            auto it = repair.find(id);
            if (it == repair.end())
                return false;
            r = it->second;
            return true;
        };
        s.posToCell = [](int x, int y, float& cx, float& cy) {
            cx = x / 1000.0f;
            cy = y / 1000.0f;
        };
        s.mapName = [] { return QStringLiteral("Hall"); };
        // A robot without a task gets an empty id.
        s.robotTaskId = [this](int id) {
            auto it = tasks.find(id);
            return it == tasks.end() ? std::string() : it->second;
        };
        s.controlRight = [this] { return right; };
        // The caption, proposed name and filter are ignored. Each call is counted and returns
        // `savePath`, which may be empty.
        s.saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
            ++saveAsked;
            return savePath;
        };
        return s;
    }
};

QStringList HeaderTexts(QTableWidget* table)
{
    QStringList out;
    for (int i = 0; i < table->columnCount(); ++i)
        out << table->horizontalHeaderItem(i)->text();
    return out;
}

// Rows without an item in the column, such as a row holding only a cell widget, are skipped. The
// list therefore comes out as robot rows only.
QStringList ColumnTexts(QTableWidget* table, int column)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        if (QTableWidgetItem* item = table->item(r, column))
            out << item->text();
    return out;
}

class DeviceList : public ::testing::Test
{
protected:
    // Each call destroys the previous widget and builds a fresh one from the current `site`. The
    // sources capture `site`, which is declared before `list` and so is destroyed after it.
    void Make()
    {
        list.reset(new CDeviceListWidget(nullptr, site.Sources()));
        list->resize(500, 700);
        list->show();
        QApplication::processEvents();
    }
    CCommonListWidget* Table() { return list->Table(); }
    CHeadWidget* Head() { return qobject_cast<CHeadWidget*>(list->GetHeadWidget()); }
    // Clicks the centre of the robot's second cell. A failed row lookup ends only this helper, not
    // the test.
    void ClickRow(int robotId)
    {
        const int row = list->RowOf(robotId);
        ASSERT_GE(row, 0);
        QTableWidgetItem* item = Table()->item(row, 1);
        const QRect rect = Table()->visualItemRect(item);
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // The card row is the row right below its robot's row.
    bool CardBelow(int robotId)
    {
        const int row = list->RowOf(robotId);
        return row >= 0 && list->UnfoldWidget() && Table()->cellWidget(row + 1, 0) == list->UnfoldWidget() &&
               list->UnfoldRobotId() == robotId;
    }

    Site site;
    std::unique_ptr<CDeviceListWidget> list;
};

TEST_F(DeviceList, CaptionsAndExportButtonPerFilter)
{
    Make();
    const QStringList device{"Device No", "Status", "Device Task", "Run Status", "Energy"};
    // Filters 0 to 3 share the five robot columns. Filters 4 and 5 show the record columns, and
    // only filter 5 puts the export button on section 3.
    const struct { int filter; QStringList captions; int exportSection; } rows[] = {
        {0, device, -1}, {1, device, -1}, {2, device, -1}, {3, device, -1},
        {4, {"Device No", "Status", "Exclude Person", "Description"}, -1},
        {5, {"Device No", "Status", "Create Person", "Description"}, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.filter);
        list->OnRobotStatus(row.filter);
        EXPECT_EQ(list->CurrentStatus(), row.filter);
        EXPECT_EQ(HeaderTexts(Table()), row.captions);
        EXPECT_EQ(qobject_cast<CExportHeaderView*>(Table()->horizontalHeader())->GetExportSection(), row.exportSection);
        EXPECT_EQ(Table()->columnWidth(0), 70);
    }
    // A filter past the last one ends on 5, the maintenance filter.
    list->OnRobotStatus(9);
    EXPECT_EQ(list->CurrentStatus(), 5);

    ASSERT_EQ(Head()->ItemCount(), 6);
    EXPECT_EQ(Head()->Item(5)->GetIconText(), QStringLiteral("Maintain"));
}

TEST_F(DeviceList, PlatformThreeHasNoMaintenanceFilterAndAllIsTheSum)
{
    for (int platform : {1, 3}) {
        SCOPED_TRACE(platform);
        site.platform = platform;
        site.robots = {Robot(1, 1)};
        // The counts arrive as online, exclude, offline, abnormal, maintain, while the head shows
        // all, online, offline, abnormal, exclude, maintain. "All" is the sum of all five counts,
        // 4+3+2+1+7 = 17, even on platform 3, where the maintenance item is missing.
        site.counts[0] = 4, site.counts[1] = 3, site.counts[2] = 2, site.counts[3] = 1, site.counts[4] = 7;
        Make();
        list->OnRobotInfo();
        ASSERT_EQ(Head()->ItemCount(), platform == 3 ? 5 : 6);
        EXPECT_EQ(Head()->Item(0)->GetText(), QStringLiteral("17"));
        EXPECT_EQ(Head()->Item(1)->GetText(), QStringLiteral("4"));
        EXPECT_EQ(Head()->Item(2)->GetText(), QStringLiteral("2"));
        EXPECT_EQ(Head()->Item(3)->GetText(), QStringLiteral("1"));
        EXPECT_EQ(Head()->Item(4)->GetText(), QStringLiteral("3"));
        if (platform != 3) {
            EXPECT_EQ(Head()->Item(5)->GetText(), QStringLiteral("7"));
        }
        list->OnRobotStatus(5);
        // On platform 3 a request for filter 5 is not taken: the list shows filter 1.
        EXPECT_EQ(list->CurrentStatus(), platform == 3 ? 1 : 5);
    }
}

TEST_F(DeviceList, CellTextsAndColours)
{
    // One robot per case. Id 0 shows "--". An offline robot's energy is "--" in grey. Action 1
    // drops the percent sign. An abnormal robot with an empty action and a battery of 120 shows
    // "--" twice in red. A battery of 20 turns its energy red.
    RobotInfo noId = Robot(0, 1, 50);
    RobotInfo offline = Robot(2, 2, 80);
    RobotInfo charging = Robot(3, 1, 57, 1);
    RobotInfo abnormal = Robot(4, 3, 120);
    abnormal.strAction.clear();
    RobotInfo low = Robot(5, 1, 20);
    site.robots = {noId, offline, charging, abnormal, low};
    Make();
    list->OnRobotStatus(0);

    const struct { int id; QStringList texts; QColor status, run, energy; } rows[] = {
        {0, {"--", "Online", "act0", "run0", "50%"}, {45, 45, 45}, {45, 45, 45}, {45, 45, 45}},
        {2, {"2", "Offline", "act2", "run2", "--"}, {45, 45, 45}, {45, 45, 45}, {64, 64, 64}},
        {3, {"3", "Online", "act3", "run3", "57"}, {45, 45, 45}, {45, 45, 45}, {45, 45, 45}},
        {4, {"4", "Abnormal", "--", "run4", "--"}, {234, 31, 31}, {234, 31, 31}, {64, 64, 64}},
        {5, {"5", "Online", "act5", "run5", "20%"}, {45, 45, 45}, {45, 45, 45}, {234, 31, 31}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const int r = list->RowOf(row.id);
        ASSERT_GE(r, 0);
        QStringList texts;
        for (int c = 0; c < 5; ++c)
            texts << Table()->item(r, c)->text();
        EXPECT_EQ(texts, row.texts);
        EXPECT_EQ(Table()->item(r, 1)->foreground().color(), row.status);
        EXPECT_EQ(Table()->item(r, 3)->foreground().color(), row.run);
        EXPECT_EQ(Table()->item(r, 4)->foreground().color(), row.energy);
        EXPECT_EQ(Table()->item(r, 0)->font().pixelSize(), 15);
        EXPECT_EQ(Table()->rowHeight(r), CDeviceListWidget::kRowHeight);
    }

    // On platform type 3 action 1 is no trip to the charger: the percent sign stays.
    site.platform = 3;
    // The same robots are fed again; only the platform type has changed.
    list->OnRobotInfo();
    EXPECT_EQ(Table()->item(list->RowOf(3), 4)->text(), QStringLiteral("57%"));
}

TEST_F(DeviceList, MaintenanceColumnsShowTheRecords)
{
    site.robots = {Robot(7, 4), Robot(8, 4), Robot(9, 5)};
    // The second and third fields of the record fill columns 2 and 3. Robot 8 has no record, and
    // its cells stay empty rather than showing "--".
    site.removed[7] = FINDAGVREPAIRE{"", "anna", "wheel", 7, 4};
    site.repair[9] = FINDAGVREPAIRE{"", "bert", "lidar", 9, 5};
    Make();
    list->OnRobotStatus(4);
    EXPECT_EQ(ColumnTexts(Table(), 0), (QStringList{"7", "8"}));
    EXPECT_EQ(ColumnTexts(Table(), 2), (QStringList{"anna", ""}));
    EXPECT_EQ(ColumnTexts(Table(), 3), (QStringList{"wheel", ""}));
    list->OnRobotStatus(5);
    EXPECT_EQ(ColumnTexts(Table(), 2), (QStringList{"bert"}));
    EXPECT_EQ(ColumnTexts(Table(), 3), (QStringList{"lidar"}));
}

TEST_F(DeviceList, SweepRemovesMissingRobots)
{
    site.robots = {Robot(1, 1), Robot(2, 1), Robot(3, 1)};
    Make();
    list->OnRobotStatus(1);
    ASSERT_EQ(Table()->rowCount(), 3);

    // Robot 2 was made by the filter change: it goes with the second refresh that misses it.
    site.robots = {Robot(1, 1), Robot(3, 1), Robot(4, 1)};
    list->OnRobotInfo();
    // Robot 4 is added at the end, while robot 2 survives its first miss.
    EXPECT_EQ(ColumnTexts(Table(), 0), (QStringList{"1", "2", "3", "4"}));
    list->OnRobotInfo();
    EXPECT_EQ(ColumnTexts(Table(), 0), (QStringList{"1", "3", "4"}));

    // Robot 4 was made by a refresh: the first refresh that misses it removes it.
    site.robots = {Robot(1, 1), Robot(3, 1)};
    list->OnRobotInfo();
    EXPECT_EQ(ColumnTexts(Table(), 0), (QStringList{"1", "3"}));

    // A row follows its robot's changes.
    site.robots[0].strStatus = QStringLiteral("busy");
    list->OnRobotInfo();
    // Column 3 shows the robot's run status text.
    EXPECT_EQ(Table()->item(list->RowOf(1), 3)->text(), QStringLiteral("busy"));

    // No robot of the filter: the table empties.
    site.robots.clear();
    list->OnRobotInfo();
    EXPECT_EQ(Table()->rowCount(), 0);
}

TEST_F(DeviceList, RefreshRunsOnlyWhileShown)
{
    CElementControl control;
    site.robots = {Robot(1, 1)};
    CDeviceListSources sources = site.Sources();
    sources.elementControl = &control;
    CDeviceListWidget shown(nullptr, sources);
    shown.show();
    // The row count is checked right after the emit, without processing events, so the signal must
    // reach the list directly.
    emit control.SignalRobotInfo();
    EXPECT_EQ(shown.Table()->rowCount(), 1);
    shown.hide();
    site.robots.push_back(Robot(2, 1));
    // Hidden, the list ignores the signal and robot 2 gets no row. The next signal after it is
    // shown again picks robot 2 up.
    emit control.SignalRobotInfo();
    EXPECT_EQ(shown.Table()->rowCount(), 1);
    shown.show();
    emit control.SignalRobotInfo();
    EXPECT_EQ(shown.Table()->rowCount(), 2);
}

TEST_F(DeviceList, CardOpensMovesAndCloses)
{
    site.robots = {Robot(1, 1), Robot(2, 1), Robot(3, 1)};
    Make();
    list->OnRobotStatus(1);
    // The signal name is used as declared.
    QSignalSpy robotInfo(list.get(), &CDeviceListWidget::SignalRobtoInfo);

    ClickRow(2);
    ASSERT_TRUE(CardBelow(2));
    EXPECT_EQ(list->UnfoldWidget()->objectName(), QStringLiteral("UnfoldItem"));
    // The card row has its own height and spans all five columns.
    EXPECT_EQ(Table()->rowHeight(list->RowOf(2) + 1), CDeviceListWidget::kCardRowHeight);
    EXPECT_EQ(Table()->columnSpan(list->RowOf(2) + 1, 0), 5);
    // Opening the first card emits nothing. Moving the card to robot 1 below emits once, carrying
    // id 1.
    EXPECT_EQ(robotInfo.count(), 0);
    auto* position = list->UnfoldWidget()->findChild<QLabel*>(QStringLiteral("m_pLabelCurrentPositionValue"));
    // Robot 2 at (2000, 4000) becomes cell 2, 4, followed by its direction of 90.
    EXPECT_EQ(position->text(), QStringLiteral("2,  4,  90du"));

    ClickRow(1);
    ASSERT_TRUE(CardBelow(1));
    // Three robot rows plus the card row.
    EXPECT_EQ(Table()->rowCount(), 4);
    ASSERT_EQ(robotInfo.count(), 1);
    EXPECT_EQ(robotInfo.at(0).at(0).toInt(), 1);

    // Clicking the row of the robot whose card is open closes the card and removes its row.
    ClickRow(1);
    EXPECT_EQ(list->UnfoldRobotId(), -1);
    EXPECT_EQ(Table()->rowCount(), 3);

    // Map clicks: a listed robot opens its card, the same robot keeps it, another element closes it.
    list->OnMapEvent(2024, 0, 3);
    ASSERT_TRUE(CardBelow(3));
    list->OnMapEvent(2024, 0, 3);
    EXPECT_TRUE(CardBelow(3));
    list->OnMapEvent(2024, 0, 99);
    EXPECT_EQ(list->UnfoldRobotId(), -1);
    EXPECT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(Table()->currentItem(), nullptr);

    // The card follows its robot's refresh and goes with the robot.
    list->OnMapEvent(2024, 0, 3);
    // `robots[2]` is robot 3. The new x of 7000 becomes cell 7, and its y of 6000 becomes cell 6.
    site.robots[2].iDeviceStatus = 1;
    site.robots[2].iXpos = 7000;
    list->OnRobotInfo();
    EXPECT_EQ(list->UnfoldWidget()->findChild<QLabel*>(QStringLiteral("m_pLabelCurrentPositionValue"))->text(),
              QStringLiteral("7,  6,  90du"));
    site.robots.pop_back();
    // Robot 3's row came from a map click under the filter set earlier, so it survives the first
    // refresh that misses it and goes with the second. Its card goes with it.
    list->OnRobotInfo();
    list->OnRobotInfo();
    EXPECT_EQ(list->UnfoldRobotId(), -1);
    EXPECT_EQ(ColumnTexts(Table(), 0), (QStringList{"1", "2"}));
    EXPECT_EQ(Table()->rowCount(), 2);
}

// The card opened from the list gives what the robot's details dialog gives: without the
// control right its exclude button (exclude, remove, cancel the exclusion) is off.
TEST_F(DeviceList, CardButtonsFollowTheControlRightAsTheDetailsDialog)
{
    struct Row
    {
        int status;
        bool right;
        const char* exclude;
        bool excludeOn;
    };
    // Statuses 1 and 3 show "Exclude", status 2 shows "ReMove", and statuses 4 and 5 show "Cancel
    // Exclude". With status 5 the button stays off even with the right.
    const Row rows[] = {
        {1, true, "Exclude", true},         {1, false, "Exclude", false},
        {3, false, "Exclude", false},       {2, true, "ReMove", true},
        {2, false, "ReMove", false},        {4, true, "Cancel Exclude", true},
        {4, false, "Cancel Exclude", false}, {5, true, "Cancel Exclude", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.status << (row.right ? " with" : " without") << " the right");
        site.right = row.right;
        site.robots = {Robot(1, 1), Robot(2, row.status)};
        // Robot 2 always has a task, so the cancel button depends on the control right alone.
        site.tasks = {{2, "T2"}};
        Make();
        list->OnRobotStatus(0);
        ClickRow(2);
        ASSERT_TRUE(CardBelow(2));
        auto* exclude = list->UnfoldWidget()->findChild<QPushButton*>(QStringLiteral("m_pBtnExclude"));
        auto* cancel = list->UnfoldWidget()->findChild<QPushButton*>(QStringLiteral("m_pBtnCancelCharger"));
        EXPECT_EQ(QString::fromLatin1(row.exclude), exclude->text());
        EXPECT_EQ(row.excludeOn, exclude->isEnabled());
        EXPECT_EQ(row.right, cancel->isEnabled());
        list.reset();
    }
}

TEST_F(DeviceList, DoubleClickOnTheMapOpensDetailsOnce)
{
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    std::vector<int> shown;
    // The manager is a shared instance. The factory and show callback set here are cleared at the
    // end of the test, together with the stored position.
    mgr->SetDeviceDetailsDialog([](QWidget* parent) { return new QDialog(parent); },
                                [&shown](QWidget*, int id) { shown.push_back(id); });
    site.robots = {Robot(4, 1)};
    Make();
    list->OnRobotStatus(1);
    list->OnMapEvent(2024, 0, 4);
    // Once robot 4 is selected, this event opens its details and stores (120, 80) as the dialog's
    // position. Repeating it does not open them again.
    list->OnMapEvent(2025, 120, 80);
    EXPECT_EQ(shown, std::vector<int>{4});
    EXPECT_EQ(mgr->GetPosition(), QPoint(120, 80));
    list->OnMapEvent(2025, 120, 80);
    EXPECT_EQ(shown, std::vector<int>{4});
    mgr->SetPosition(QPoint());
    mgr->SetDeviceDetailsDialog(nullptr, nullptr);
    delete mgr->GetDeviceDetails();   // the next user makes its own
}

TEST_F(DeviceList, NumbersSortByValueAndSortingClosesTheCard)
{
    // Ids 10, 2, 9, 0 and batteries 100, 5, 40, 9 differ between text order and value order: as
    // text, "10" would sort before "2".
    site.robots = {Robot(10, 1, 100), Robot(2, 1, 5), Robot(9, 1, 40), Robot(0, 1, 9)};
    Make();
    list->OnRobotStatus(1);
    ClickRow(9);
    ASSERT_TRUE(CardBelow(9));

    // The indicator is set first, because the handler sorts by the header's current indicator.
    // Sorting closes the open card and leaves only the four robot rows.
    Table()->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    list->OnSectionClicked(0);
    EXPECT_EQ(list->UnfoldRobotId(), -1);
    EXPECT_EQ(Table()->rowCount(), 4);
    // Id 0 shows "--" and sorts as the smallest value.
    EXPECT_EQ(ColumnTexts(Table(), 0), (QStringList{"--", "2", "9", "10"}));

    Table()->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder);
    list->OnSectionClicked(4);
    EXPECT_EQ(ColumnTexts(Table(), 4), (QStringList{"100%", "40%", "9%", "5%"}));

    // Rows keep following their robots after sorting.
    site.robots[1].iBattery = 6;
    list->OnRobotInfo();
    EXPECT_EQ(Table()->item(list->RowOf(2), 4)->text(), QStringLiteral("6%"));
    EXPECT_EQ(Table()->item(list->RowOf(2), 0)->text(), QStringLiteral("2"));
}

TEST_F(DeviceList, MaintenanceExportKeepsCellsWhole)
{
    QTemporaryDir dir;
    site.robots = {Robot(9, 5), Robot(11, 5), Robot(1, 1)};
    site.repair[9] = FINDAGVREPAIRE{"", "bert", "lidar * front & back", 9, 5};
    Make();
    list->OnRobotStatus(5);

    // An empty path from the save dialog still counts as asking for a file. What it writes, if
    // anything, is not checked here.
    site.savePath.clear();
    list->OnMaintainExport();
    EXPECT_EQ(site.saveAsked, 1);

    site.savePath = dir.filePath(QStringLiteral("m.xls"));
    list->OnMaintainExport();
    // Written off the GUI thread; it appears whole.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(site.savePath); }));
    QFile file(site.savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(file.readAll());
    // The robot text is kept whole, with `&` escaped as `&amp;`.
    EXPECT_TRUE(doc.contains(QStringLiteral("lidar * front &amp; back")));
    EXPECT_TRUE(doc.contains(QStringLiteral("bert")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Create Person")));
    // Robot 1 is online and stays out of the maintenance export; robot 11 has no record and still
    // gets a row. Three rows of four columns give 12 cells.
    EXPECT_EQ(doc.count(QStringLiteral("<Row")), 3);   // header and two robots
    EXPECT_EQ(doc.count(QStringLiteral("<Cell")), 12);
}

TEST(DeviceUnfoldCard, ButtonsPerStatusActionTaskAndRight)
{
    Site site;
    const struct {
        int status, action, platform;
        bool task, right;
        const char* exclude;
        bool excludeOn, cancelShown;
        const char* cancel;
        // Each row feeds the card a status, action and platform, plus whether the robot has a task
        // and whether the control right is held. It then names the exclude text and state, and
        // whether the cancel button is shown, with its text and state.
        bool cancelOn;
    } rows[] = {
        {1, 0, 1, true, true, "Exclude", true, true, "Cancel Task", true},
        {2, 0, 1, true, true, "ReMove", true, false, "Cancel Task", true},
        {4, 0, 1, false, true, "Cancel Exclude", true, true, "Cancel Task", false},
        {5, 0, 1, true, true, "Cancel Exclude", false, true, "Cancel Task", true},
        {3, 1, 1, true, false, "Exclude", false, true, "Cancel Charger", false},
        {1, 2, 1, true, true, "Exclude", true, true, "Cancel Task", true},
        {1, 1, 3, true, true, "Exclude", true, true, "Cancel Task", true},
        {1, 2, 3, true, true, "Exclude", true, true, "Cancel Charger", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.status << "/" << row.action << "/" << row.platform);
        site.platform = row.platform;
        site.right = row.right;
        // One `Site` serves all rows, so the task map is reset before each row and its robot 6
        // gets a task only where the row asks for it.
        site.tasks.clear();
        if (row.task)
            site.tasks[6] = "T1";
        CDeviceUnfoldWidget card(6, nullptr, site.Sources());
        card.SetStatus(row.status);
        card.SetAction(row.action);
        card.SetRunStatus(3);
        card.SetPosition(1, 2, 180);
        auto* exclude = card.findChild<QPushButton*>(QStringLiteral("m_pBtnExclude"));
        auto* cancel = card.findChild<QPushButton*>(QStringLiteral("m_pBtnCancelCharger"));
        auto* position = card.findChild<QLabel*>(QStringLiteral("m_pLabelCurrentPositionValue"));
        EXPECT_EQ(exclude->text(), QString::fromLatin1(row.exclude));
        EXPECT_EQ(exclude->isEnabled(), row.excludeOn);
        EXPECT_EQ(!cancel->isHidden(), row.cancelShown);
        EXPECT_EQ(cancel->text(), QString::fromLatin1(row.cancel));
        EXPECT_EQ(cancel->isEnabled(), row.cancelOn);
        EXPECT_EQ(position->text(), row.status == 2 ? QStringLiteral("--") : QStringLiteral("1,  2,  180du"));
        EXPECT_EQ(card.findChild<QPushButton*>(QStringLiteral("m_pBtnMoreDetails"))->text(),
                  QStringLiteral("More Details"));
    }
}

TEST(DeviceUnfoldCard, CancelButtonFollowsTheRobotsTaskAlone)
{
    Site site;
    CDeviceUnfoldWidget card(6, nullptr, site.Sources());
    auto* cancel = card.findChild<QPushButton*>(QStringLiteral("m_pBtnCancelCharger"));
    card.SetStatus(1);
    card.SetPosition(0, 0, 0);
    EXPECT_FALSE(cancel->isEnabled());
    // Same status, action and run status fed again: only the task changed.
    site.tasks[6] = "T9";
    card.SetStatus(1);
    card.SetAction(0);
    card.SetRunStatus(0);
    card.SetPosition(0, 0, 0);
    EXPECT_TRUE(cancel->isEnabled());
    site.tasks.clear();
    // Only the position is fed after the task went away, and the button still turns off. The task
    // is therefore read again on each position update.
    card.SetPosition(0, 0, 0);
    EXPECT_FALSE(cancel->isEnabled());
}

// Every cell of the row must hold an item.
QStringList RowTexts(QTableWidget* table, int row)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->item(row, c)->text();
    return out;
}

TEST(DeviceExport, FilterItemsPerPlatform)
{
    for (int platform : {1, 3}) {
        Site site;
        site.platform = platform;
        Qarvel::CDeviceExportWidget dialog(nullptr, site.Sources());
        // Platform 3 has no maintenance state, so it offers one state fewer. State 4, Exclude, is
        // the fifth item on both platforms.
        ASSERT_EQ(dialog.StatusBox()->count(), platform == 3 ? 5 : 6);
        EXPECT_EQ(dialog.StatusBox()->itemText(4), QStringLiteral("Exclude"));
        EXPECT_EQ(dialog.StatusBox()->itemData(4).toInt(), 4);
        EXPECT_EQ(dialog.size(), QSize(454, 500));
    }
}

TEST(DeviceExport, TableFollowsTheChosenState)
{
    Site site;
    RobotInfo a = Robot(10, 1);
    a.strIp = QStringLiteral("10.0.0.10");
    a.strVersion = QStringLiteral("v2");
    RobotInfo b = Robot(9, 1);
    RobotInfo c = Robot(0, 2);
    site.robots = {a, b, c};
    Qarvel::CDeviceExportWidget dialog(nullptr, site.Sources());
    // Index 1 picks the online robots. Robot 0 is offline and is left out.
    dialog.StatusBox()->setCurrentIndex(1);
    dialog.FillTable();
    QTableWidget* table = dialog.Table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(RowTexts(table, 0), (QStringList{"10", "Online", "10.0.0.10", "v2"}));
    // Robot 9 has no address or version and shows "--" for both. The table keeps the source order,
    // 10 before 9, until a refresh sorts it.
    EXPECT_EQ(RowTexts(table, 1), (QStringList{"9", "Online", "--", "--"}));

    // Refreshes sort by the sort column, robot numbers by value.
    dialog.OnRobotInfo();
    EXPECT_EQ(ColumnTexts(table, 0), (QStringList{"9", "10"}));

    // A robot filled in at opening survives the first refresh that misses it.
    site.robots = {a, c};
    dialog.StatusBox()->setCurrentIndex(1);
    dialog.FillTable();
    site.robots = {c};
    dialog.OnRobotInfo();
    // The survival rule does not hold when the state has no robot at all: the table empties, and
    // the export button turns off with it.
    EXPECT_EQ(table->rowCount(), 0);   // nothing online: emptied at once
    EXPECT_FALSE(dialog.ExportButton()->isEnabled());
    site.robots = {a, b};
    dialog.OnRobotInfo();
    EXPECT_EQ(ColumnTexts(table, 0), (QStringList{"9", "10"}));
    EXPECT_TRUE(dialog.ExportButton()->isEnabled());
    site.robots = {a};
    dialog.OnRobotInfo();
    // Robot 9 was added by a refresh, so the first refresh that misses it removes it.
    EXPECT_EQ(ColumnTexts(table, 0), (QStringList{"10"}));

    // Another state empties the table at once; its robots come with the next refresh.
    dialog.StatusBox()->setCurrentIndex(2);
    EXPECT_EQ(table->rowCount(), 0);
    site.robots = {a, c};
    dialog.OnRobotInfo();
    // The offline robot with id 0 shows "--".
    EXPECT_EQ(ColumnTexts(table, 0), (QStringList{"--"}));
}

TEST(DeviceExport, FileHoldsTheControllersRowsWithEmptyCells)
{
    QTemporaryDir dir;
    Site site;
    RobotInfo a = Robot(12, 1);
    a.strIp = QStringLiteral("10.0.0.12");
    a.strVersion = QStringLiteral("v*3 & more");
    site.robots = {a, Robot(0, 1)};
    QString proposed;
    CDeviceListSources sources = site.Sources();
    sources.serverAddress = [] { return QStringLiteral("127.0.0.1:8080"); };
    // Records the proposed file name and always answers with a path in the temporary directory.
    sources.saveFileName = [&](QWidget*, const QString&, const QString& name, const QString&) {
        proposed = name;
        return dir.filePath(QStringLiteral("d.xls"));
    };
    Qarvel::CDeviceExportWidget dialog(nullptr, sources);
    dialog.StatusBox()->setCurrentIndex(0);
    dialog.FillTable();
    dialog.OnBtnClicked();
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(dir.filePath(QStringLiteral("d.xls"))); }));
    // The proposed name is "Device List_", the server address, an underscore, then the date and
    // time with hyphens as separators.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "^Device List_127\\.0\\.0\\.1:8080_\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.xls$"))
                    .match(proposed)
                    .hasMatch())
        << proposed.toStdString();
    QFile file(dir.filePath(QStringLiteral("d.xls")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(file.readAll());
    // The file holds the raw values: the version is escaped, id 0 is written as 0, and the missing
    // address and version are empty cells rather than "--".
    EXPECT_TRUE(doc.contains(QStringLiteral(">v*3 &amp; more<")));
    EXPECT_TRUE(doc.contains(QStringLiteral(">0<")));
    EXPECT_FALSE(doc.contains(QStringLiteral(">--<")));
    // A header and two robot rows of four cells each give 12 cells. Robot 12 comes before robot 0,
    // in the table's order.
    EXPECT_EQ(doc.count(QStringLiteral("<Cell")), 12);
    EXPECT_LT(doc.indexOf(QStringLiteral(">12<")), doc.indexOf(QStringLiteral(">0<")));
}

} // namespace
