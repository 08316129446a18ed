// The search result panel and its robot and task cards, fed by a scripted map: the cards a
// search makes, refreshes in place and drops, their order, the selection and the bottom
// area it fills, the map element a selected card reports, the clicks that select a card,
// and the panel's showing and leaving (its own Close, a map change, the main window's
// search road).
#include "Monitor/ChargingPileList/ChargingPileDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/SearchResult/DeviceInfoWidget.h"
#include "Monitor/SearchResult/SearchResultWidget.h"
#include "Monitor/SearchResult/TaskInfoWidget.h"

#include "QuietDisk.h"

#include "MainWindow/DiskCheck.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"

#include "Common/LabelCopyWidget.h"
#include "Controller/ElementControl.h"
#include "Controller/SignalControlMrg.h"
#include "Controller/TaskControl/TaskControl.h"
#include "MapView/MapConfigInfo.h"
#include "robot/robot_hash/XovRobot.h"

#include "toolkit/Label/Label.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using Qarvel::CDeviceInfoWidget;
using Qarvel::CSearchResultSources;
using Qarvel::CSearchResultWidget;
using Qarvel::CTaskInfoWidget;

namespace {

using Cell = std::pair<int, int>;

// The current map as the stores would answer for it.
struct Site
{
    // Robots that robotList and robotInfo answer from; tests replace this between refreshes to
    // make a robot change, arrive or leave.
    std::vector<RobotInfo> robots;
    // Keyed by robot id; robotTask returns -1 for an id that has no entry here.
    std::map<int, _ROBOT_TASK> robotTasks;
    std::vector<TaskInfo> tasks;
    // Returned by platformType; the value cases compare 3 against 1, for the card height and the
    // button caption.
    int platform = 1;
    // Returned by controlRight; the tests expect the cards' buttons to be disabled while this is
    // false.
    bool right = true;
    // Cells answered by isHole, isSpace, isChargingPile, isWorkbench and isKeyPoint; one cell may
    // sit in several sets, as in the "hole and space" case.
    std::set<Cell> holes, spaces, piles, workbenches, keyPoints;
    // findChargingPile succeeds only for a cell listed here, so a cell in piles without an entry
    // gives "Associated ChargingPile" with no number.
    std::map<Cell, int> pileIndex;
    std::map<Cell, int> workbenchIndex;
    // Named cells for pointName; a key point cell missing here shows as "K" in the chain test.
    std::map<Cell, std::string> pointNames;
    // Counts robotList calls, so a test can show that a search fetched nothing.
    int robotListCalls = 0;
};

// Builds the panel's callbacks over a Site captured by reference, so each call sees the Site as it
// is at that moment. The Site must outlive every panel or card given the result.
CSearchResultSources Sources(Site& s)
{
    CSearchResultSources out;
    // Copies all robots and counts the call.
    out.robotList = [&s](std::vector<RobotInfo>& list) {
        ++s.robotListCalls;
        list = s.robots;
    };
    // Leaves info untouched when no robot has the id; with duplicate ids the last match wins.
    out.robotInfo = [&s](RobotInfo& info, int id) {
        for (const RobotInfo& r : s.robots)
            if (r.iRobotId == id)
                info = r;
    };
    out.taskList = [&s](std::vector<TaskInfo>& list) { list = s.tasks; };
    // Matches on the sub-task id text; like robotInfo, it leaves info untouched when nothing
    // matches.
    out.taskInfo = [&s](TaskInfo& info, const std::string& id) {
        for (const TaskInfo& t : s.tasks)
            if (t.strSubTaskId.toStdString() == id)
                info = t;
    };
    // Checked with count first, so operator[] never inserts an empty task for an unknown id.
    out.robotTask = [&s](int id, _ROBOT_TASK& task) {
        if (!s.robotTasks.count(id))
            return -1;
        task = s.robotTasks[id];
        return 0;
    };
    out.platformType = [&s] { return s.platform; };
    out.controlRight = [&s] { return s.right; };
    // Divides by 1000: the robot made by Robot at 2000,3000 lands on cell 2,3, which the card
    // shows as "2,3".
    out.posToCell = [](int x, int y, float& cx, float& cy) {
        cx = x / 1000.0f;
        cy = y / 1000.0f;
    };
    // The inner predicate keeps a reference to a set inside the Site, so sets changed later by a
    // test are seen at the next call.
    auto in = [](std::set<Cell>& set) { return [&set](int x, int y) { return set.count({x, y}) > 0; }; };
    out.isHole = in(s.holes);
    out.isSpace = in(s.spaces);
    out.isChargingPile = in(s.piles);
    out.isWorkbench = in(s.workbenches);
    out.isKeyPoint = in(s.keyPoints);
    // Answers false without a recorded index; otherwise it names the pile "CP" plus its index, so
    // index 1 gives "CP1", which the details test expects.
    out.findChargingPile = [&s](ChargingPileInfo& pile, int x, int y) {
        auto it = s.pileIndex.find({x, y});
        if (it == s.pileIndex.end())
            return false;
        pile.iIndex = it->second;
        pile.strName = QStringLiteral("CP%1").arg(it->second);
        return true;
    };
    // Returns 0 and the index when found, -1 otherwise; the chain test expects index 0 to show as
    // "T1".
    out.findWorkbench = [&s](WorkbenchCell& cell, int x, int y) {
        auto it = s.workbenchIndex.find({x, y});
        if (it == s.workbenchIndex.end())
            return -1;
        cell.index = it->second;
        return 0;
    };
    // Returns -1 without a name, leaving name as it was.
    out.pointName = [&s](int x, int y, std::string& name) {
        auto it = s.pointNames.find({x, y});
        if (it == s.pointNames.end())
            return -1;
        name = it->second;
        return 0;
    };
    return out;
}

// Battery 80 and position 2000,3000 give the "80%" and "2,3" the refresh test expects.
RobotInfo Robot(int id, int state = 1)
{
    RobotInfo r;
    r.iRobotId = id;
    r.iDeviceStatus = state;
    r.iBattery = 80;
    r.iXpos = 2000;
    r.iYpos = 3000;
    r.strAction = QStringLiteral("Walk");
    return r;
}

// The stop cell 4,5 is where the task card test places its charging pile.
TaskInfo Task(const char* id, const char* pod, int state = 1)
{
    TaskInfo t;
    t.strSubTaskId = QString::fromLatin1(id);
    t.strPodCode = pod;
    t.iTaskState = state;
    t.iStopX = 4;
    t.iStopY = 5;
    return t;
}

// A missing label yields "<missing>", so the comparison fails with a readable value.
QString Text(QWidget& w, const char* name)
{
    QLabel* label = w.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

QString CellOf(QWidget* w, int row, int column)
{
    QTableWidgetItem* item = w->findChild<QTableWidget*>(QStringLiteral("m_pTableWidget"))->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// The bottom area's copy button (the cards' copyable rows have their own).
QPushButton* CopyButton(QWidget& panel)
{
    // Looks only inside m_pWidgetBottom, so a card's own m_pBtnCopy is never the one found.
    return panel.findChild<QWidget*>(QStringLiteral("m_pWidgetBottom"))->findChild<QPushButton*>(QStringLiteral("m_pBtnCopy"));
}

// A card's selection shows only in its object name, so that name is what is compared.
bool Selected(QWidget* card)
{
    return card->objectName() == QStringLiteral("pWidgetMainSelected");
}

// Lets the deferred deletions of dropped cards run.
void Settle()
{
    // Runs only the pending deferred deletions, without a full event loop, so a test can then tell
    // which card pointers are still cards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(SearchResultWidget, RobotSearchTakesTheFirstPartAndIgnoresARepeat)
{
    Site site;
    site.robots = {Robot(3), Robot(12)};
    CSearchResultWidget panel(nullptr, Sources(site));
    // Kind 0 with an empty text is the search the panel starts with.
    panel.SetSearchParam(0, QString());
    // The starting search fetches no robots.
    EXPECT_EQ(0, site.robotListCalls);

    // Only "12", the part before the comma, is searched.
    panel.SetSearchParam(0, QStringLiteral("12,34"));
    EXPECT_EQ(QStringLiteral("Device No"), Text(panel, "m_pLabelTitle"));
    EXPECT_EQ(QStringLiteral("12"), Text(panel, "m_pLabelNo"));
    ASSERT_EQ(QStringList{"12"}, panel.CardKeys());
    QWidget* card = panel.Cards().first();
    EXPECT_TRUE(Selected(card));
    // Searching the same key again fetches nothing and keeps the same card object.
    const int calls = site.robotListCalls;
    panel.SetSearchParam(0, QStringLiteral("12"));
    EXPECT_EQ(calls, site.robotListCalls);
    EXPECT_EQ(card, panel.Cards().first());

    // The robot leaves the map: its card goes and the bottom area is reset.
    site.robots = {Robot(3)};
    // Calls the slot by name, as the data change signal would.
    QMetaObject::invokeMethod(&panel, "OnRobotInfo");
    EXPECT_TRUE(panel.CardKeys().isEmpty());
    // The dropped card is hidden at once; deletion comes later.
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(QStringLiteral("Number"), Text(panel, "m_pLabelTextNo"));
    EXPECT_EQ(QStringLiteral("--"), Text(panel, "m_pLabelCoordinateValue"));
    // With no selection the task details button is disabled and the copy button is hidden.
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("m_pBtnTaskDetails"))->isEnabled());
    EXPECT_TRUE(CopyButton(panel)->isHidden());
}

TEST(SearchResultWidget, RobotCardRefreshesInPlaceAndReportsItsTarget)
{
    Site site;
    site.robots = {Robot(12)};
    _ROBOT_TASK task;
    task.strTaskId = "T-12";
    task.iTarget_X = 6;
    task.iTarget_Y = 7;
    task.strTargetName = "Out";
    task.strTargetId = "H-1";
    site.robotTasks[12] = task;
    // A hole on the target cell 6,7 makes the associated element a lower cargo port, kind 0.
    site.holes = {{6, 7}};
    CSearchResultWidget panel(nullptr, Sources(site));
    panel.SetSearchParam(0, QStringLiteral("12"));
    QWidget* card = panel.Cards().first();
    // Selected by the lay-out; the target reaches the bottom area at the next refresh.
    QMetaObject::invokeMethod(&panel, "OnRobotInfo");
    // The same pointer after a refresh means the card was updated, not rebuilt.
    EXPECT_EQ(card, panel.Cards().first());
    EXPECT_EQ(QStringLiteral("80%"), CellOf(card, 0, 1));
    EXPECT_EQ(QStringLiteral("2,3"), CellOf(card, 2, 1));
    // The target cell 6,7 comes from the robot's task.
    EXPECT_EQ(QStringLiteral("6,7"), CellOf(card, 2, 3));
    EXPECT_EQ(QStringLiteral("Associated LowerCargoPort(Out)"), Text(panel, "m_pLabelBottomTitle"));
    EXPECT_EQ(QStringLiteral("6,7"), Text(panel, "m_pLabelCoordinateValue"));
    EXPECT_EQ(QStringLiteral("Lower CargoPort No"), Text(panel, "m_pLabelTextNo"));
    EXPECT_EQ(QStringLiteral("H-1"), Text(panel, "m_pLabelTextValue"));
    EXPECT_FALSE(CopyButton(panel)->isHidden());
    EXPECT_TRUE(panel.findChild<QPushButton*>(QStringLiteral("m_pBtnTaskDetails"))->isEnabled());
    // Kind 0 matches the hole found at the target.
    EXPECT_EQ(0, panel.GetAssociatedType());
}

TEST(SearchResultWidget, TaskCardsAreOrderedBySubTaskIdAsText)
{
    Site site;
    site.tasks = {Task("9", "A1-X"), Task("10", "ZA1"), Task("11", "B2"), Task("2", "A1")};
    CSearchResultWidget panel(nullptr, Sources(site));
    panel.SetSearchParam(1, QStringLiteral("A1"));
    EXPECT_EQ(QStringLiteral("Rack No"), Text(panel, "m_pLabelTitle"));
    // The pod filter matches "A1" anywhere in the pod code: 9 (A1-X), 10 (ZA1) and 2 (A1) match,
    // 11 (B2) does not. Compared as text, "10" < "2" < "9".
    EXPECT_EQ((QStringList{"10", "2", "9"}), panel.CardKeys());
    QList<QWidget*> cards = panel.Cards();
    EXPECT_TRUE(Selected(cards[0]));
    EXPECT_FALSE(Selected(cards[1]));

    // One task goes, another comes: laid out again, the first card selected.
    QWidget* kept = cards[1];
    // Task 10 leaves and task 1 (pod A1B) arrives; 2 and 9 stay.
    site.tasks = {Task("2", "A1"), Task("9", "A1-X"), Task("1", "A1B")};
    QMetaObject::invokeMethod(&panel, "OnTaskInfo");
    // Lets the card of task 10 be deleted before the cards are checked.
    Settle();
    EXPECT_EQ((QStringList{"1", "2", "9"}), panel.CardKeys());
    // Task 2 sorts second again, and its card is the same object.
    EXPECT_EQ(kept, panel.Cards()[1]);   // refreshed in place
    EXPECT_TRUE(Selected(panel.Cards()[0]));
    EXPECT_FALSE(Selected(kept));

    // An empty text matches every task.
    panel.SetSearchParam(1, QString());
    // Task 11 is absent from site.tasks now, so "every task" is the three left.
    EXPECT_EQ(3, panel.CardKeys().size());
}

TEST(SearchResultWidget, ClicksSelectACardAndOnlyTheLeftButtonCounts)
{
    Site site;
    site.tasks = {Task("A", "P1"), Task("B", "P1")};
    CSearchResultWidget panel(nullptr, Sources(site));
    // Shown and sized so the cards get real geometry to click on.
    panel.resize(511, 900);
    panel.show();
    panel.SetSearchParam(1, QStringLiteral("P1"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    QWidget* first = panel.Cards()[0];
    QWidget* second = panel.Cards()[1];
    ASSERT_TRUE(Selected(first));
    auto* table = second->findChild<QTableWidget*>(QStringLiteral("m_pTableWidget"));
    const QPoint inside = table->viewport()->rect().center();
    // A right-button release on another card's table changes nothing.
    QTest::mouseRelease(table->viewport(), Qt::RightButton, Qt::NoModifier, inside);
    EXPECT_TRUE(Selected(first));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(Selected(first));
    EXPECT_TRUE(Selected(second));
    // The card's bottom bar outside its button selects too.
    QWidget* bar = first->findChild<QWidget*>(QStringLiteral("pWidget"));
    // Clicks 5 pixels from the bar's right edge, outside its button.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 5, bar->height() / 2));
    EXPECT_TRUE(Selected(first));
}

TEST(SearchResultWidget, TaskCardValuesButtonAndAssociatedElements)
{
    Site site;
    site.piles = {{4, 5}};
    site.pileIndex[{4, 5}] = 3;
    TaskInfo t = Task("S-1", "P1", 4);
    t.iRobotId = 0;
    t.strPodWeight = QStringLiteral("12.5");
    // The card is built alone, without a panel, from the same callbacks.
    CTaskInfoWidget card(t, nullptr, Sources(site));
    EXPECT_EQ(QStringLiteral("--"), CellOf(&card, 0, 1));   // until the first refresh
    QSignalSpy associated(&card, &CTaskInfoWidget::SignalAssociatedInfo);
    card.SetTaskInfo(t);
    // An unselected card emits no associated element.
    EXPECT_EQ(0, associated.count());   // not selected
    EXPECT_EQ(QStringLiteral("P1"), CellOf(&card, 1, 1));
    // The weight gets a "(kg)" suffix; an empty weight shows "--".
    EXPECT_EQ(QStringLiteral("12.5(kg)"), CellOf(&card, 1, 3));
    EXPECT_EQ(QStringLiteral("0,0"), CellOf(&card, 2, 1));
    // Robot id 0 shows "--" in this row; id 1 below shows "1".
    EXPECT_EQ(QStringLiteral("--"), CellOf(&card, 3, 1));
    auto* button = card.findChild<QPushButton*>(QStringLiteral("m_pBtn"));
    // State 4 gives "ReSend"; state 1 below gives "Cancel Task".
    EXPECT_EQ(QStringLiteral("ReSend"), button->text());
    EXPECT_TRUE(button->isEnabled());
    card.SetSelected(true);
    t.iTaskState = 1;
    t.iRobotId = 1;
    t.strPodWeight.clear();
    card.SetTaskInfo(t);
    EXPECT_EQ(QStringLiteral("Cancel Task"), button->text());
    EXPECT_EQ(QStringLiteral("1"), CellOf(&card, 3, 1));
    EXPECT_EQ(QStringLiteral("--"), CellOf(&card, 1, 3));
    ASSERT_EQ(1, associated.count());
    // Arguments are kind, title, x and y; kind 2 is a charging pile, found at the stop cell 4,5.
    EXPECT_EQ(2, associated[0][0].toInt());
    EXPECT_EQ(QStringLiteral("Associated ChargingPile(3)"), associated[0][1].toString());
    EXPECT_EQ(4, associated[0][2].toInt());
    EXPECT_EQ(5, associated[0][3].toInt());
    // A hole or space at the stop cell is not the task card's business.
    site.piles.clear();
    site.holes = {{4, 5}};
    card.SetTaskInfo(t);
    // A hole at the stop cell gives kind -1 to a task card, unlike a robot card.
    EXPECT_EQ(-1, associated[1][0].toInt());
    // Without the control right the button is disabled.
    site.right = false;
    card.SetTaskInfo(t);
    EXPECT_FALSE(button->isEnabled());
}

TEST(SearchResultWidget, RobotCardAssociatedElementChain)
{
    struct Case
    {
        const char* what;
        std::function<void(Site&)> arrange;
        int kind;
        QString title;
        QString number;
    };
    // Kinds: 0 hole, 1 space, 2 pile, 3 workbench, 4 key point, -1 nothing. A cell that is both
    // hole and space counts as a hole, and the number goes with cargo ports only.
    const std::vector<Case> cases = {
        {"hole and space", [](Site& s) { s.holes = s.spaces = {{6, 7}}; }, 0, "Associated LowerCargoPort(Out)", "H-1"},
        {"space", [](Site& s) { s.spaces = {{6, 7}}; }, 1, "Associated RaiseCargoPort(In)", "S-1"},
        {"pile", [](Site& s) { s.piles = {{6, 7}}; s.pileIndex[{6, 7}] = 2; }, 2, "Associated ChargingPile(2)", ""},
        {"pile without record", [](Site& s) { s.piles = {{6, 7}}; }, 2, "Associated ChargingPile", ""},
        {"workbench", [](Site& s) { s.workbenches = {{6, 7}}; s.workbenchIndex[{6, 7}] = 0; }, 3,
         "Associated Workbench(T1)", ""},
        {"named key point", [](Site& s) { s.keyPoints = {{6, 7}}; s.pointNames[{6, 7}] = "KP"; }, 4,
         "Associated KeyPoint(KP)", ""},
        {"key point", [](Site& s) { s.keyPoints = {{6, 7}}; }, 4, "Associated KeyPoint(K)", ""},
        {"nothing", [](Site&) {}, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Site site;
        site.robots = {Robot(12)};
        _ROBOT_TASK task;
        task.iTarget_X = 6;
        task.iTarget_Y = 7;
        task.strTargetName = "Out";
        task.strTargetId = "H-1";
        task.strStationName = "In";
        task.strStationId = "S-1";
        site.robotTasks[12] = task;
        // Each case adds its own elements after the common task, so only the arranged cell types
        // differ between cases.
        c.arrange(site);
        CDeviceInfoWidget card(Robot(12), nullptr, Sources(site));
        // Selected before the spy is made, so only the refresh's emission is counted.
        card.SetSelected(true);
        QSignalSpy associated(&card, &CDeviceInfoWidget::SignalAssociatedInfo);
        card.SetRobotInfo(Robot(12));
        // Exactly one emission per refresh of a selected card, even when nothing is found.
        ASSERT_EQ(1, associated.count());
        EXPECT_EQ(c.kind, associated[0][0].toInt());
        EXPECT_EQ(c.title, associated[0][1].toString());
        EXPECT_EQ(6, associated[0][2].toInt());
        EXPECT_EQ(7, associated[0][3].toInt());
        EXPECT_EQ(c.number, associated[0][4].toString());
    }
}

TEST(SearchResultWidget, RobotCardValuesAndButton)
{
    struct Case
    {
        int platform, state, battery, action;
        bool task, right;
        QString energy;
        QString caption;
        bool enabled;
    };
    // Battery 0 to 100 shows as a percent, while 101 and -1 show "--", as does state 2 at any
    // battery. Action 1 on platform 1 and action 2 on platform 3 give "Cancel Charger". No task id
    // or no control right disables the button.
    const std::vector<Case> cases = {
        {1, 1, 0, 5, true, true, "0%", "Cancel Task", true},
        {1, 1, 100, 1, true, true, "100%", "Cancel Charger", true},
        {1, 1, 101, 2, true, true, "--", "Cancel Task", true},
        {1, 1, -1, 5, false, true, "--", "Cancel Task", false},
        {1, 2, 50, 5, true, true, "--", "Cancel Task", true},
        {3, 1, 50, 2, true, true, "50%", "Cancel Charger", true},
        {3, 1, 50, 1, true, false, "50%", "Cancel Task", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << "/" << c.state << "/" << c.battery << "/" << c.action);
        Site site;
        site.platform = c.platform;
        site.right = c.right;
        RobotInfo robot = Robot(12, c.state);
        robot.iBattery = c.battery;
        robot.iAction = c.action;
        site.robots = {robot};
        _ROBOT_TASK task;
        task.strTaskId = c.task ? "T-1" : "";
        site.robotTasks[12] = task;
        CDeviceInfoWidget card(robot, nullptr, Sources(site));
        // The height is fixed at construction: 352 on platform 3, 252 otherwise.
        EXPECT_EQ(c.platform == 3 ? 352 : 252, card.height());
        card.SetRobotInfo(robot);
        EXPECT_EQ(c.energy, CellOf(&card, 0, 1));
        auto* button = card.findChild<QPushButton*>(QStringLiteral("m_pBtn"));
        EXPECT_EQ(c.caption, button->text());
        EXPECT_EQ(c.enabled, button->isEnabled());
    }
}

TEST(SearchResultWidget, TaskDetailOpensTheAssociatedElement)
{
    // A shared manager, so the test restores its dialogs at the end.
    Qarvel::CDetailsDialogMgr* manager = Qarvel::CDetailsDialogMgr::Instance();
    std::vector<QString> piles, benches;
    // Dialogs the manager already made are deleted before the factories are replaced.
    delete manager->GetChargingPileDetails();
    delete manager->GetWorkbenchDetails();
    // The fillers record what each opening is given, instead of filling a real page.
    manager->SetChargingPileDetailsDialog([](QWidget* parent) { return new QDialog(parent); },
                                          [&piles](QWidget*, QString code) { piles.push_back(code); });
    manager->SetWorkbenchDetailsDialog(
        [](QWidget* parent) { return new QDialog(parent); },
        [&benches](QWidget*, int type, int x, int y) { benches.push_back(QStringLiteral("%1:%2,%3").arg(type).arg(x).arg(y)); });
    Site site;
    site.pileIndex[{4, 5}] = 1;
    CSearchResultWidget panel(nullptr, Sources(site));
    auto* details = panel.findChild<QPushButton*>(QStringLiteral("m_pBtnTaskDetails"));
    // Calls the slot with title "t" and an empty number, as a card's signal would.
    auto associate = [&panel](int kind, int x, int y) {
        QMetaObject::invokeMethod(&panel, "OnAssociatedInfo", Q_ARG(int, kind), Q_ARG(QString, QStringLiteral("t")),
                                  Q_ARG(int, x), Q_ARG(int, y), Q_ARG(QString, QString()));
    };
    // No pile is recorded at 9,9, so the click records nothing.
    associate(2, 9, 9);   // no pile there: nothing opens
    QTest::mouseClick(details, Qt::LeftButton);
    // The pile at 4,5 has index 1, so its filler gets "CP1".
    associate(2, 4, 5);
    QTest::mouseClick(details, Qt::LeftButton);
    associate(3, 1, 2);
    QTest::mouseClick(details, Qt::LeftButton);
    // A lower cargo port at 5,7 keeps the button enabled; its click reaches the workbench filler
    // with type 4, as the expected list shows.
    associate(0, 5, 7);
    EXPECT_EQ(QStringLiteral("Lower CargoPort No"), Text(panel, "m_pLabelTextNo"));
    EXPECT_EQ(QStringLiteral("--"), Text(panel, "m_pLabelTextValue"));
    EXPECT_TRUE(details->isEnabled());
    QTest::mouseClick(details, Qt::LeftButton);
    // Kind -1 disables the button.
    associate(-1, 5, 7);
    EXPECT_FALSE(details->isEnabled());
    EXPECT_EQ(std::vector<QString>{QStringLiteral("CP1")}, piles);
    EXPECT_EQ((std::vector<QString>{"3:1,2", "4:5,7"}), benches);
    // The stand-ins and their fillers refer to this test: the next user of the manager
    // makes its own dialogs.
    delete manager->GetChargingPileDetails();
    delete manager->GetWorkbenchDetails();
    // Registers the charging pile details page again and clears the workbench factory, leaving the
    // manager for the next test.
    Qarvel::CChargingPileDetailsWidget::Register(manager);
    manager->SetWorkbenchDetailsDialog(nullptr, nullptr);
    manager->SetPosition(QPoint());
}

// Refreshes follow the element control's signal only while the panel is visible.
TEST(SearchResultWidget, FollowsTheDataOnlyWhileShown)
{
    CElementControl control;
    Site site;
    site.robots = {Robot(12)};
    CSearchResultSources sources = Sources(site);
    // Set before construction, since the panel takes its sources when it is made.
    sources.elementControl = &control;
    CSearchResultWidget panel(nullptr, sources);
    panel.show();
    panel.SetSearchParam(0, QStringLiteral("12"));
    site.robots[0].iBattery = 55;
    emit control.SignalRobotInfo();
    EXPECT_EQ(QStringLiteral("55%"), CellOf(panel.Cards().first(), 0, 1));
    panel.hide();
    site.robots[0].iBattery = 44;
    emit control.SignalRobotInfo();
    // A signal while hidden leaves the card at 55%.
    EXPECT_EQ(QStringLiteral("55%"), CellOf(panel.Cards().first(), 0, 1));
    panel.show();
    emit control.SignalRobotInfo();
    // Once shown again, the next signal brings the 44% written while hidden.
    EXPECT_EQ(QStringLiteral("44%"), CellOf(panel.Cards().first(), 0, 1));
}

TEST(SearchResultWidget, CloseAndAMapChangeLeaveThePanel)
{
    CSignalControlMrg relay;
    Site site;
    site.tasks = {Task("1", "A1"), Task("2", "B7")};
    CSearchResultSources sources = Sources(site);
    sources.signalRelay = &relay;
    CSearchResultWidget panel(nullptr, sources);
    panel.show();
    QSignalSpy closed(&panel, &CSearchResultWidget::SignalClose);
    panel.SetSearchParam(1, QStringLiteral("A1"));
    EXPECT_EQ(QStringList{"1"}, panel.CardKeys());
    // A press on the close label is enough to emit SignalClose.
    QTest::mousePress(panel.findChild<QarvelGUIToolKit::CLabel*>(QStringLiteral("m_pLabelClose")), Qt::LeftButton);
    EXPECT_EQ(1, closed.count());
    // Another map: the search runs again with an empty text, then the panel closes.
    emit relay.SignalCurrentSelected(std::string("B2"));
    EXPECT_EQ(2, closed.count());
    EXPECT_EQ(QString(), panel.GetSearchText());
    EXPECT_EQ((QStringList{"1", "2"}), panel.CardKeys());
}

TEST(SearchResultWidget, TheMainWindowsSearchRoadShowsAndLeavesThePanel)
{
    // Closing this window must not end the test process.
    Qarvel::CMainWindow::SetProcessEndsWithWindow(false);
    // QuietDisk passes in this test's disk checker.
    Qarvel::CMainWindow window(nullptr, QuietDisk());
    window.show();
    auto* title = window.findChild<Qarvel::CMapTitleWidget*>();
    auto* panel = window.findChild<CSearchResultWidget*>(QStringLiteral("m_pSearchResultWidget"));
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, panel);
    emit title->SignalSearchParam(0, QStringLiteral("3"));
    // A search from the map title moves the side panel to page 1 and shows the panel.
    EXPECT_EQ(1, window.SidePanelPage());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QStringLiteral("3"), panel->GetSearchText());
    QTest::mousePress(panel->findChild<QarvelGUIToolKit::CLabel*>(QStringLiteral("m_pLabelClose")), Qt::LeftButton);
    // The panel's own Close returns the side panel to page 0 and hides the panel.
    EXPECT_EQ(0, window.SidePanelPage());
    EXPECT_FALSE(panel->isVisible());
}
