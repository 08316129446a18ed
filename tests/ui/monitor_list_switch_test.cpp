// The Monitor tab's lists and the search result panel of the main window across a real map
// switch against the simulator (two maps, each with a robot control server of its own) and
// across a change of their filter: an operator who scrolled a list and clicks its first row
// right after the switch or the filter change acts on the object that row shows, the first
// of the rows built anew; a list refreshed in place keeps the place the operator scrolled to.
#include "MainWindowSite.h"
#include "QuietDisk.h"

#include "Common/IconWidget.h"
#include "MainWindow/MainWindow.h"
#include "Monitor/ChargingPileList/ChargingPileListWidget.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/HeadWidget.h"
#include "Monitor/MonitorWidget.h"
#include "Monitor/SearchResult/SearchResultWidget.h"
#include "Monitor/TaskList/TaskListWidget.h"
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"
#include "Monitor/WorkbenchList/WorkbenchListWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "TaskControl/TaskControl.h"
#include "task/TaskMgr.h"
#include "zor/ZorFactory.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"

#include "toolkit/Scroll/ScrollArea.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <ostream>
#include <set>
#include <string>

using Qarvel::CAbstractList;

namespace {

constexpr int kRobots = 30;   // per map, as many piles
constexpr int kTasks = 60;    // per map, half of them at each workbench

// Two maps with more robots, piles and tasks than a list shows at once. Each map has two
// workbenches, each the start of half the map's tasks, and every task stops at one cell, the
// key point the lists offer; task and pile names begin with their map's code, pods are
// P100 and on, and two places of the map hold pods whose codes contain "P12" and "P13".
std::string TwoSitesScenarioText()
{
    std::string maps;
    std::string tasks;
    for (const char* code : {"A1", "B2"}) {
        std::string chargers;
        for (int i = 0; i < kRobots; ++i)
            chargers += std::string(i ? "," : "") + "{\"x\":" + std::to_string(1 + i % 15) +
                        ",\"y\":" + std::to_string(10 + i / 15) + "}";
        maps += std::string(maps.empty() ? "" : ",") + "{\"code\":\"" + code + "\",\"name\":\"" +
                (code == std::string("A1") ? "Hall" : "Annex") +
                "\",\"rows\":12,\"columns\":16,\"leftBottomX\":1,\"leftBottomY\":1,\"robots\":" +
                std::to_string(kRobots) + ",\"motion\":\"still\",\"chargers\":[" + chargers +
                "],\"workbench\":["
                "{\"index\":0,\"x\":2,\"y\":3,\"value\":0,\"fx\":0,\"fy\":0,\"qrcode\":\"\",\"code\":\"WB1\"},"
                "{\"index\":1,\"x\":12,\"y\":3,\"value\":0,\"fx\":0,\"fy\":0,\"qrcode\":\"\",\"code\":\"WB2\"}],"
                "\"mapDates\":[{\"x\":6,\"y\":6,\"name\":\"D1\",\"podCode\":\"P120\"},"
                "{\"x\":7,\"y\":6,\"name\":\"D2\",\"podCode\":\"P130\"}]}";
        for (int i = 0; i < kTasks; ++i) {
            const std::string number = std::to_string(100 + i);
            // The workbenches stand at (3,4) and (13,4): their records' places from the map's corner (1,1).
            const int startX = i < kTasks / 2 ? 3 : 13;
            tasks += std::string(tasks.empty() ? "" : ",") + "{\"mapCode\":\"" + code + "\",\"subTaskId\":\"" + code +
                     "-T" + number + "\",\"taskIndex\":\"" + code + "-I" + number + "\",\"podCode\":\"P" + number +
                     "\",\"taskStatus\":1,\"subTaskStatus\":2,\"startX\":" + std::to_string(startX) +
                     ",\"startY\":4,\"stopX\":8,\"stopY\":8}";
        }
    }
    return "{\"seed\":23,\"serverPerMap\":true,\"rates\":{\"tickMs\":100},"
           "\"users\":[{\"name\":\"op\",\"password\":\"secret\",\"mapRights\":\"ALL\",\"authCodes\":\"9001,9002\"}],"
           "\"maps\":[" +
           maps +
           "],\"data\":{\"brokerInLogin\":{\"user\":\"\",\"exchange\":\"\",\"host\":\"\",\"port\":\"\",\"password\":"
           "\"\"},\"subTasks\":[" +
           tasks + "]}}";
}

// One list of the Monitor tab as the table runs it.
struct ListCase
{
    const char* name;
    int platformType;
    CAbstractList::enumMonitorType kind;
    int keyColumn;      // the column whose item names the row's robot, task or pile
    int rowsPerMap;     // what the list shows of each map under everyFilter
    int everyFilter;    // the filter item listing every row, -1 when the list starts so
    // Another filter item listing more rows than fit (for the point lists the second point),
    // -1: none.
    int otherFilter;
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

const ListCase kLists[] = {
    {"Robots", 2, CAbstractList::Device, 0, kRobots, 0, 1},
    {"Tasks", 2, CAbstractList::Task, Qarvel::CTaskListWidget::ColIndex, kTasks, 0, 2},
    {"ChargingPiles", 2, CAbstractList::ChargingPile, Qarvel::CChargingPileListWidget::ColumnName, kRobots, 0, 2},
    {"Workbench", 1, CAbstractList::Workbench, 0, kTasks / 2, -1, 1},
    {"KeyPoint", 2, CAbstractList::KeyPoint, 0, kTasks, -1, -1},
};

class MonitorListSite : public MainWindowSiteTest
{
protected:
    void StartOn(int platformType)
    {
        scenario = TwoSitesScenarioText();
        ASSERT_NO_FATAL_FAILURE(StartMainWindowSite(platformType, scenario.c_str()));
        ASSERT_NO_FATAL_FAILURE(LoadBaseData());
        Qarvel::CTaskMgr::Instance().Init();   // as the start-up's loader: the task platform's address
        op.Install();
    }
    void TearDown() override
    {
        sim_site::Operator::Uninstall();
        window.reset();
        Qarvel::CTaskMgr::Instance().ClearTpsTasks();
        Qarvel::DestroyZorObject();
        StopMainWindowSite();
    }

    std::set<int> RobotsOf(const std::string& code) const
    {
        std::set<int> out;
        for (const SimRobotStart& robot : sim->Scenario().vecRobots)
            if (robot.strMapCode == code)
                out.insert(robot.iId);
        return out;
    }
    // A robot id of the map, or a task ("A1-T100") or pile ("A1,3,10") name that begins with
    // the map's code.
    bool OfMap(const QString& key, const std::string& code) const
    {
        const QString map = QString::fromStdString(code);
        return key.startsWith(map + "-") || key.startsWith(map + ",") || RobotsOf(code).count(key.toInt()) > 0;
    }
    static bool OnTheMap(const std::set<int>& robots)
    {
        const CEMapCtrl30* map = EmapDialog()->MapCtrl();
        for (int id : robots) {
            const int element = Qarvel::CElementManage::Instance().GetRobotMapEle(id);
            if (element <= 0 || !map->Element(element))
                return false;
        }
        return true;
    }

    // The main window on "Hall" with its Monitor tab.
    void OpenHall()
    {
        ParamSetupInfo setup = m_oldSetup;
        setup.curMap.strIP = CLoginManage::Instance().GetServerIP();
        setup.curMap.iPort = CLoginManage::Instance().GetServerPort();
        setup.curMap.strMapCode = "A1";
        setup.curMap.iTab = 0;   // the Monitor tab
        CXmlParamOperate::Instance().SetParamSetup(setup);
        CMapInfoMgr::Instance().SetCurMapCode("");

        window = std::make_unique<Qarvel::CMainWindow>(nullptr, QuietDisk());
        ASSERT_TRUE(ShowAtDeskSize(*window, QSize(1366, 768)));
        monitor = window->findChild<Qarvel::CMonitorWidget*>();
        ASSERT_NE(nullptr, monitor);
    }

    // Switches to the map as the map bar does.
    void SwitchTo(const char* name, const std::string& code)
    {
        Qarvel::CMapTitleWidget& bar = *window->MapTitle();
        bar.OnActivated(bar.MapCombo()->findText(QString::fromLatin1(name)));
        ASSERT_TRUE(WaitForMap(bar));
        ASSERT_EQ(code, CMapInfoMgr::Instance().GetCurMapCode());
    }
    void SwitchToAnnex() { SwitchTo("Annex", "B2"); }

    // One turn of the wheel down over the widget.
    static void TurnWheelDown(QWidget* viewport)
    {
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QApplication::processEvents();
    }

    std::string scenario;
    sim_site::Operator op;   // declines every question
    std::unique_ptr<Qarvel::CMainWindow> window;
    Qarvel::CMonitorWidget* monitor = nullptr;
};

class MonitorListSwitch : public MonitorListSite, public ::testing::WithParamInterface<ListCase>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartOn(GetParam().platformType)); }

    // The list of the case on "Hall", chosen in the tab's "List Switch" menu, under the filter
    // that lists every row, once it shows every row of the map.
    void OpenHallList()
    {
        ASSERT_NO_FATAL_FAILURE(OpenHall());
        std::unique_ptr<QMenu> menu(monitor->CreateSelectMenu());
        QAction* choice = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().isValid() && action->data().toInt() == GetParam().kind)
                choice = action;
        ASSERT_NE(nullptr, choice) << "the menu offers no such list";
        choice->trigger();
        CAbstractList* shown = monitor->GetList(GetParam().kind);
        ASSERT_NE(nullptr, shown);
        list = shown->GetListWidget();
        head = shown->GetHeadWidget();
        table = list->findChild<Qarvel::CCommonListWidget*>();
        ASSERT_NE(nullptr, table);
        ASSERT_TRUE(table->isVisible());
        if (GetParam().everyFilter >= 0) {
            ASSERT_NO_FATAL_FAILURE(ClickFilter(GetParam().everyFilter));
        }
        ASSERT_TRUE(WaitUntil([&] { return Shows("A1"); }, 30000)) << Listed();
    }

    // Clicks the filter item as an operator does: a status of the filter bar, or a point of
    // the point selector.
    void ClickFilter(int item)
    {
        QWidget* target = nullptr;
        if (auto* bar = qobject_cast<Qarvel::CHeadWidget*>(head))
            target = bar->Item(item);
        else if (qobject_cast<Qarvel::CWorkbenchHeadWidget*>(head))
            target = head->findChild<Qarvel::CIconWidget*>(
                item == 0 ? "m_pWidgetLeft" : item == 1 ? "m_pWidgetMiddle" : "m_pWidgetRight");
        ASSERT_NE(nullptr, target);
        ASSERT_TRUE(target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // The object the row shows, empty for a card's row.
    QString KeyOf(int row) const
    {
        const QTableWidgetItem* item = table->item(row, GetParam().keyColumn);
        return item ? item->text() : QString();
    }
    // The list shows rows of the map only: that many, or any number for -1.
    bool Shows(const std::string& code, int count) const
    {
        int rows = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString key = KeyOf(row);
            if (key.isEmpty())
                continue;
            if (!OfMap(key, code))
                return false;
            ++rows;
        }
        return count < 0 ? rows > 0 : rows == count;
    }
    // Every row of the map.
    bool Shows(const std::string& code) const { return Shows(code, GetParam().rowsPerMap); }
    std::string Listed() const
    {
        std::string out = "the list shows";
        for (int row = 0; row < table->rowCount(); ++row)
            out += " " + KeyOf(row).toStdString();
        return out;
    }

    // What the last click on a row acted on: the robot, task or pile whose card it unfolded.
    QString ActedOn() const
    {
        if (auto* robots = qobject_cast<Qarvel::CDeviceListWidget*>(list))
            return robots->UnfoldRobotId() > 0 ? QString::number(robots->UnfoldRobotId()) : QString();
        if (auto* tasks = qobject_cast<Qarvel::CTaskListWidget*>(list))
            return tasks->UnfoldTask();
        if (auto* piles = qobject_cast<Qarvel::CChargingPileListWidget*>(list))
            return piles->UnfoldPile();
        if (auto* points = qobject_cast<Qarvel::CWorkbenchListWidget*>(list))
            return points->UnfoldTask();
        return QString();
    }

    // Where the operator points at the list's top row.
    QPoint TopRow() const
    {
        return QPoint(table->columnViewportPosition(table->horizontalHeader()->logicalIndexAt(10)) + 10,
                      table->rowHeight(table->rowAt(0)) / 2);
    }

    // The list was built anew: its first row lies at the top, and a click there acts on it.
    void ExpectFirstRowOnTop(const std::string& code, const char* after)
    {
        QApplication::processEvents();
        const QTableWidgetItem* top = table->itemAt(TopRow());
        ASSERT_NE(nullptr, top) << "nothing under the top row " << after;
        EXPECT_EQ(0, top->row()) << "the list opened scrolled to row " << table->rowAt(0) << " " << after;
        const QString first = KeyOf(0);
        EXPECT_TRUE(OfMap(first, code)) << first.toStdString();
        const QString shown = KeyOf(top->row());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, TopRow());
        EXPECT_EQ(shown, ActedOn()) << "the click acted on another object than the row it landed on " << after;
        EXPECT_EQ(first, ActedOn()) << after;
    }

    // Switches to the map; the rows the list shows of other maps at the moment the switch
    // tells the windows of the new map go into leftOver.
    void SwitchWatching(const char* name, const std::string& code)
    {
        leftOver.clear();
        const QMetaObject::Connection told =
            QObject::connect(CSignalControlMrg::Instance(), &CSignalControlMrg::SignalCurrentSelected, [this, code] {
                for (int row = 0; row < table->rowCount(); ++row)
                    if (!KeyOf(row).isEmpty() && !OfMap(KeyOf(row), code))
                        leftOver << KeyOf(row);
            });
        SwitchTo(name, code);
        QObject::disconnect(told);
    }

    // Scrolled one turn of the wheel down, the list keeps its place while it is refreshed in
    // place: rows of the same map and filter are updated, not built anew.
    void ScrollAndKeepPlaceThroughRefreshes()
    {
        QApplication::processEvents();
        ASSERT_GT(table->verticalScrollBar()->maximum(), 3) << "the list shows every row at once";
        TurnWheelDown(table->viewport());
        const int topRow = table->rowAt(0);
        ASSERT_GT(topRow, 0) << "the wheel did not scroll the list";
        const QString topKey = KeyOf(topRow);
        QSignalSpy robots(&CElementControl::Instance(), &CElementControl::SignalRobotInfo);
        QSignalSpy piles(&CElementControl::Instance(), &CElementControl::SignalChargingPileInfo);
        QSignalSpy tasks(&CTaskControl::Instance(), &CTaskControl::SignalTaskInfo);
        ASSERT_TRUE(WaitUntil([&] { return robots.count() >= 2 && piles.count() >= 2 && tasks.count() >= 2; }, 30000));
        QApplication::processEvents();
        EXPECT_EQ(topRow, table->rowAt(0)) << "a refresh in place moved the list";
        EXPECT_EQ(topKey, KeyOf(table->rowAt(0)));
    }

    QWidget* list = nullptr;
    QWidget* head = nullptr;
    Qarvel::CCommonListWidget* table = nullptr;
    QStringList leftOver;
};

// An operator scrolls a list on one map and clicks its first row right after the switch, then
// scrolls again and changes the filter: each click acts on the object the row shows, the
// first of the rows built anew; refreshes in between leave the list where it was scrolled.
TEST_P(MonitorListSwitch, TheFirstRowClickedRightAfterASwitchOrFilterActsOnTheFirstObject)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallList());
    ASSERT_NO_FATAL_FAILURE(ScrollAndKeepPlaceThroughRefreshes());

    ASSERT_NO_FATAL_FAILURE(SwitchWatching("Annex", "B2"));
    EXPECT_TRUE(leftOver.isEmpty()) << "rows of the map left: " << leftOver.join(" ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Shows("B2"); }, 30000)) << Listed();
    const bool robots = GetParam().kind == CAbstractList::Device;
    if (robots) {
        ASSERT_TRUE(WaitUntil([&] { return OnTheMap(RobotsOf("B2")); }, 30000));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectFirstRowOnTop("B2", "after the switch"));
    if (robots) {
        EXPECT_EQ(KeyOf(0).toInt(), EmapDialog()->MapCtrl()->GetSelectMapEle()) << "the map selected another robot";
    }

    if (GetParam().otherFilter < 0)
        return;
    ASSERT_NO_FATAL_FAILURE(ScrollAndKeepPlaceThroughRefreshes());
    ASSERT_NO_FATAL_FAILURE(ClickFilter(GetParam().otherFilter));
    ASSERT_TRUE(Shows("B2", -1)) << Listed();
    ASSERT_NO_FATAL_FAILURE(ExpectFirstRowOnTop("B2", "after the filter changed"));
}

INSTANTIATE_TEST_SUITE_P(Lists, MonitorListSwitch, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

class RobotListSwitch : public MonitorListSite
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartOn(2)); }
};

// A press on a row of one map whose release comes after the switch rebuilt the list under it
// acts on no robot: neither the one pressed, gone with its map, nor the one now under the
// pointer.
TEST_F(RobotListSwitch, APressBeforeASwitchAndItsReleaseAfterActOnNoRobot)
{
    ASSERT_NO_FATAL_FAILURE(OpenHall());
    auto* list = window->findChild<Qarvel::CDeviceListWidget*>(QStringLiteral("m_pDeviceListWidget"));
    ASSERT_NE(nullptr, list);
    Qarvel::CCommonListWidget* table = list->Table();
    auto* head = qobject_cast<Qarvel::CHeadWidget*>(list->GetHeadWidget());
    ASSERT_NE(nullptr, head);
    QTest::mouseClick(head->Item(0), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return table->rowCount() == kRobots; }, 30000));
    QApplication::processEvents();
    TurnWheelDown(table->viewport());
    ASSERT_GT(table->rowAt(0), 0) << "the wheel did not scroll the list";

    const QPoint topRow(table->columnViewportPosition(0) + 10, table->rowHeight(0) / 2);
    auto robotAt = [&](const QPoint& at) {
        const QTableWidgetItem* item = table->itemAt(at);
        return item ? table->item(item->row(), 0)->text().toInt() : 0;
    };
    const int pressed = robotAt(topRow);
    ASSERT_NE(0, pressed);
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, topRow);
    ASSERT_NO_FATAL_FAILURE(SwitchToAnnex());
    const std::set<int> annex = RobotsOf("B2");
    ASSERT_TRUE(WaitUntil([&] {
        for (int id : annex)
            if (list->RowOf(id) < 0)
                return false;
        return OnTheMap(annex);
    }, 30000));
    QApplication::processEvents();
    ASSERT_NE(pressed, robotAt(topRow));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, topRow);
    EXPECT_EQ(-1, list->UnfoldRobotId()) << "the click acted on robot " << list->UnfoldRobotId();
    EXPECT_EQ(-1, EmapDialog()->MapCtrl()->GetSelectMapEle()) << "the map selected a robot";
}

class SearchResultSwitch : public MonitorListSite
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartOn(2)); }

    // Searches the pods as an operator does in the map bar.
    void SearchPods(const QString& text)
    {
        Qarvel::CMapTitleWidget& bar = *window->MapTitle();
        bar.OnMapSearchSelect(1);
        bar.findChild<QLineEdit*>(QStringLiteral("m_pEdtMapSearchInfo"))->setText(text);
        bar.findChild<QPushButton*>(QStringLiteral("m_pBtnMapSearch"))->click();
    }
    // The panel shows one card per task of the map whose pod code holds the text.
    bool ShowsCardsOf(const std::string& code, const QString& text) const
    {
        if (!panel->isVisible() || panel->GetSearchText() != text)
            return false;
        const QStringList keys = panel->CardKeys();
        for (const QString& key : keys)
            if (!key.startsWith(QString::fromStdString(code) + "-"))
                return false;
        return keys.size() == 10;   // P120 to P129, or P130 to P139
    }
    QScrollBar* Bar() const { return area->verticalScrollBar(); }
    // The task controller lists the map's tasks.
    static bool TasksOf(const std::string& code)
    {
        std::vector<TaskInfo> tasks;
        bool box = false;
        CTaskControl::Instance().GetTaskInfoList(tasks, 0, box);
        return tasks.size() == static_cast<std::size_t>(kTasks) &&
               tasks.front().strSubTaskId.startsWith(QString::fromStdString(code) + "-");
    }
    // The cards no longer fit the panel once they are laid out.
    bool Scrollable() const
    {
        return WaitUntil([&] {
            QApplication::processEvents();
            return Bar()->maximum() > 0;
        }, 10000);
    }

    // The panel shows the search's cards of the map, laid out: the wheel turned down until the
    // first card is out of sight.
    void ScrollCards(const std::string& code, const QString& text)
    {
        ASSERT_TRUE(WaitUntil([&] { return ShowsCardsOf(code, text); }, 30000))
            << "asked: " << op.asked.join("; ").toStdString()
            << ", cards: " << panel->CardKeys().join(" ").toStdString();
        ASSERT_TRUE(Scrollable());
        const int firstEnds = panel->Cards().value(0)->geometry().bottom();
        for (int turn = 0; turn < 20 && Bar()->value() <= firstEnds; ++turn)
            TurnWheelDown(area->viewport());
        ASSERT_GT(Bar()->value(), firstEnds) << "the wheel did not scroll the panel past its first card";
    }

    // The panel shows the search's cards of the map, the first at its top, under the pointer of
    // an operator who clicks there.
    void ExpectFirstCardOnTop(const std::string& code, const QString& text, const char* after)
    {
        ASSERT_TRUE(WaitUntil([&] { return ShowsCardsOf(code, text); }, 30000)) << after;
        ASSERT_TRUE(Scrollable()) << "the cards fit the panel " << after;
        EXPECT_EQ(0, Bar()->value()) << "the panel opened scrolled " << after;
        QWidget* under = area->viewport()->childAt(area->viewport()->width() / 2, 40);
        while (under && !panel->Cards().contains(under))
            under = under->parentWidget();
        EXPECT_EQ(panel->Cards().value(0), under) << "another card lies at the top " << after;
    }

    Qarvel::CSearchResultWidget* panel = nullptr;
    QarvelGUIToolKit::CScrollArea* area = nullptr;
};

// The search result panel scrolled down on one search starts at its first card on the next
// search and on the first search after a switch.
TEST_F(SearchResultSwitch, ANewSearchOrASwitchStartsAtTheFirstCard)
{
    ASSERT_NO_FATAL_FAILURE(OpenHall());
    panel = window->findChild<Qarvel::CSearchResultWidget*>(QStringLiteral("m_pSearchResultWidget"));
    ASSERT_NE(nullptr, panel);
    area = panel->findChild<QarvelGUIToolKit::CScrollArea*>(QStringLiteral("m_pScrollArea"));
    ASSERT_NE(nullptr, area);
    ASSERT_TRUE(WaitUntil([] { return TasksOf("A1"); }, 30000)) << "the map's tasks never came";

    SearchPods("P12");
    ASSERT_NO_FATAL_FAILURE(ScrollCards("A1", "P12"));
    SearchPods("P13");
    ASSERT_NO_FATAL_FAILURE(ExpectFirstCardOnTop("A1", "P13", "on the next search"));

    ASSERT_NO_FATAL_FAILURE(ScrollCards("A1", "P13"));
    ASSERT_NO_FATAL_FAILURE(SwitchToAnnex());
    ASSERT_TRUE(WaitUntil([] { return TasksOf("B2"); }, 30000)) << "the map's tasks never came";
    SearchPods("P13");
    ASSERT_NO_FATAL_FAILURE(ExpectFirstCardOnTop("B2", "P13", "on the first search after the switch"));
}

} // namespace
