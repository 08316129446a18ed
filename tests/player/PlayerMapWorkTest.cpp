// The player's work on the map, bounded by what a recording holds (offscreen, the map library
// behind the window): box rows that declare more boxes than they hold play, each robot's boxes
// handed to the map library when they change and not on every refresh; a point map whose
// element lists lie where no point is opens, its marks found on the load's thread and handed
// in slices that Esc ends; a refresh of many robots leaves the events their turn.

#include "MapLibraryTap.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"

#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/EMapElement.h"
#include "maplib/StaticMapWnd.h"
#include "toolkit/Dialog/LoadingDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using PlayerTest::HandRecording;
using PlayerTest::RobotRow;

namespace {

// Keeps a while: a map library that takes its time over each call.
void Spin(std::chrono::microseconds time)
{
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// The map library's calls, passed on to it, noting the boxes and marks the window hands over.
class WorkTap : public PlayerTest::MapLibraryTap
{
public:
    struct Boxes
    {
        int robot;
        std::vector<std::string> lines;
        bool operator==(const Boxes& other) const { return robot == other.robot && lines == other.lines; }
    };
    std::vector<Boxes> boxes;
    std::vector<std::string> marks;   // kind|cell|text
    int moves = 0;
    std::set<int> moved;   // elements
    std::function<void()> onMark;
    std::function<void()> onMove;
    std::chrono::microseconds markTime{0};
    std::chrono::microseconds moveTime{0};

    int SetBoxDetails(int element, int count, const std::map<int, std::string>& lines) override
    {
        Boxes handed{robotOfElement.count(element) ? robotOfElement[element] : -1, {}};
        for (const auto& line : lines)
            handed.lines.push_back(line.second);
        boxes.push_back(std::move(handed));
        return MapLibraryTap::SetBoxDetails(element, count, lines);
    }
    int SetMapPosType(int cell, int kind, const char* picture, const char* text, int flag) override
    {
        Mark("type", cell, text);
        return MapLibraryTap::SetMapPosType(cell, kind, picture, text, flag);
    }
    int SetMapPosValue(int cell, int value) override
    {
        Mark("value", cell, std::to_string(value));
        return MapLibraryTap::SetMapPosValue(cell, value);
    }
    int SetMapPosContent(int cell, const char* text) override
    {
        Mark("content", cell, text);
        return MapLibraryTap::SetMapPosContent(cell, text);
    }
    int MoveMapEle(int element, float x, float y, int heading, int podDirection, bool hasPod, bool b2, bool b3,
                   bool b4, int value) override
    {
        ++moves;
        moved.insert(element);
        Spin(moveTime);
        if (onMove)
            onMove();
        return MapLibraryTap::MoveMapEle(element, x, y, heading, podDirection, hasPod, b2, b3, b4, value);
    }

private:
    void Mark(const char* kind, int cell, const std::string& text)
    {
        marks.push_back(std::string(kind) + "|" + std::to_string(cell) + "|" + text);
        Spin(markTime);
        if (onMark)
            onMark();
    }
};

// Presses Esc on the loading dialog once the events have their turn.
void EscWhenTheEventsRun()
{
    QTimer::singleShot(0, [] {
        if (auto* loading = qobject_cast<QarvelGUIToolKit::CLoadingDialog*>(QApplication::activeModalWidget()))
            QTest::keyClick(loading, Qt::Key_Escape);
    });
}

class PlayerMapWork : public PlayerTest::PlayerWindowFixture<WorkTap>
{
protected:
    QString Recording(const std::string& name, int lastSeq, const std::string& rows)
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        HandRecording(path, lastSeq, rows);
        return QString::fromStdString(path);
    }
    bool Open(const QString& path)
    {
        chosen = QStringList{path};
        Find<QPushButton>("m_pBtnSelectFile")->click();
        return LoadEnded();
    }
    // Starts play and refreshes after each of `ticks` ticks.
    void Play(int ticks)
    {
        Find<QPushButton>("m_pBtnStartPlay")->click();
        for (int n = 0; n < ticks; ++n)
            AdvanceAndRefresh();
    }
    void AdvanceAndRefresh()
    {
        Advance(clock->period);
        window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
        ASSERT_TRUE(WaitUntil([this] { return !window->MapRobots().Refreshing(); }, 120000));
    }
    static const CEMapElement* ElementOf(int element) { return EmapDialog()->MapCtrl()->Element(element); }
    int ElementOfRobot(int robot) const
    {
        for (const auto& entry : calls.robotOfElement)
            if (entry.second == robot)
                return entry.first;
        return -1;
    }
    static std::string Joined(const QStringList& list) { return list.join(QLatin1Char(';')).toStdString(); }
};

// Box rows that declare 2,147,483,647 boxes and list three: each robot's box shows its three
// lines, handed once, and play goes on (the library never counts to the declared number).
TEST_F(PlayerMapWork, BoxRowsDeclaringBillionsOfBoxesPlay)
{
    std::string rows;
    for (int tick = 1; tick <= 4; ++tick)
        for (int robot = 1; robot <= 3; ++robot)
            rows += RobotRow(robot, tick, 1000 * tick, 1000 * robot);
    for (int robot = 1; robot <= 3; ++robot)
        rows += "insert into box values(" + std::to_string(robot) + ",2147483647,'A" + std::to_string(robot) + ",B,C',1);";
    ASSERT_TRUE(Open(Recording("declared.rcd", 4, rows)));
    ASSERT_TRUE(prompts.isEmpty()) << Joined(prompts);
    Play(4);
    EXPECT_EQ(Tovrel::CPlayController::Forward, window->Controller().GetState());
    ASSERT_EQ(3u, calls.boxes.size()) << "each robot's boxes once";
    for (int robot = 1; robot <= 3; ++robot) {
        const CEMapElement* element = ElementOf(ElementOfRobot(robot));
        ASSERT_NE(nullptr, element) << robot;
        const std::map<int, std::wstring> expected{{0, L"A" + std::to_wstring(robot)}, {1, L"B"}, {2, L"C"}};
        EXPECT_EQ(expected, element->GetBoxDetails()) << robot;
    }
}

// A robot's boxes go to the map library when its row changes (and when its element is new),
// not on every refresh; a seek back hands the earlier row again.
TEST_F(PlayerMapWork, BoxesGoToTheMapLibraryWhenTheyChange)
{
    std::string rows;
    for (int tick = 1; tick <= 6; ++tick)
        for (int robot = 1; robot <= 3; ++robot)
            rows += RobotRow(robot, tick, 1000 * tick, 1000 * robot);
    rows += "insert into box values(1,2,'A,B',1); insert into box values(2,1,'X',1);"
            "insert into box values(1,1,'C',4);";
    ASSERT_TRUE(Open(Recording("changes.rcd", 6, rows)));
    ASSERT_TRUE(prompts.isEmpty()) << Joined(prompts);
    using Boxes = WorkTap::Boxes;
    struct Step
    {
        int tick;
        std::vector<Boxes> handed;   // by the refreshes after the tick
    };
    // Two refreshes a tick: the first of tick 1 makes the robots' elements, which the next
    // refresh dresses; a refresh that finds nothing changed hands nothing.
    const Step steps[] = {
        {1, {{1, {"A", "B"}}, {2, {"X"}}}},
        {2, {}},
        {3, {}},
        {4, {{1, {"C"}}}},
        {5, {}},
        {6, {}},
    };
    Find<QPushButton>("m_pBtnStartPlay")->click();
    for (const Step& step : steps) {
        calls.boxes.clear();
        AdvanceAndRefresh();
        ASSERT_EQ(step.tick, window->Controller().GetCurSeq());
        window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
        std::vector<Boxes> handed = calls.boxes;
        std::sort(handed.begin(), handed.end(), [](const Boxes& a, const Boxes& b) { return a.robot < b.robot; });
        EXPECT_EQ(step.handed.size(), handed.size()) << "tick " << step.tick;
        EXPECT_TRUE(step.handed == handed) << "tick " << step.tick;
    }
    // Back to tick 2: robot 1 shows its first row again.
    Find<QPushButton>("m_pBtnStopPlay")->click();
    calls.boxes.clear();
    std::string playTime;
    window->Controller().ReplayTick(2, playTime);
    window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
    ASSERT_EQ(1u, calls.boxes.size());
    EXPECT_TRUE((Boxes{1, {"A", "B"}}) == calls.boxes.front());
    const std::map<int, std::wstring> first{{0, L"A"}, {1, L"B"}};
    EXPECT_EQ(first, ElementOf(ElementOfRobot(1))->GetBoxDetails());
}

// A point map whose shelves, spaces, holes and points mostly lie where no point is: the map
// opens with the marks of those on a point, each at the id of the first point in list order
// within 50 on both axes. The marks are found on the load's thread and handed in slices
// between which the events run: Esc during the hand-over ends the open, cancelled, with
// nothing kept and no map shown.
TEST_F(PlayerMapWork, APointMapWhoseListsLieWhereNoPointIsOpensAndEscEndsItsSetUp)
{
    // 1,000 points 1,000 apart on a grid of 40 x 25 (id y x 40 + x + 1), and one more, id
    // 2001, 10 from the first.
    std::string content = "<MapCfg><MapName>Points</MapName><MapType>2</MapType><Row>2</Row><Col>3</Col>";
    for (int i = 0; i < 1000; ++i)
        content += "<PointInfo><id>" + std::to_string(i + 1) + "</id><xpos>" + std::to_string(i % 40) + "</xpos><ypos>"
            + std::to_string(i / 40) + "</ypos><value>3</value></PointInfo>";
    content += "<PointInfo><id>2001</id><xpos>0.01</xpos><ypos>0.01</ypos></PointInfo></MapCfg>";
    // Entries at the places given, then `off` entries where no point is.
    const auto items = [](const std::string& name, const std::vector<std::pair<int, int>>& at, int off) {
        std::string text;
        for (const auto& [x, y] : at)
            text += name + "," + std::to_string(x) + "," + std::to_string(y) + ";";
        for (int i = 0; i < off; ++i)
            text += name + std::to_string(i) + "," + std::to_string(90000000 + 1000 * i) + ",5;";
        return text;
    };
    std::string rows;
    for (int tick = 1; tick <= 2; ++tick)
        rows += RobotRow(7, tick, 1000 * tick, 1000);
    const QString path =
        Recording("points.rcd", 2,
                  rows + "insert into Shelf values('" + items("S", {{40, 40}, {1960, 0}, {30, 30}, {55, 20}}, 6000)
                      + "'); insert into Space values('" + items("SP", {{3000, 1000}}, 6000)
                      + "'); insert into Hole values('" + items("H", {{39020, 24010}, {39000, 25051}}, 6000)
                      + "'); insert into MapPoint values('" + items("MP", {{500, 0}, {5000, 1000}}, 6000) + "');");
    ASSERT_TRUE(PlayerTest::SetMapContent(path.toStdString(), content, 2));

    ASSERT_TRUE(Open(path));
    ASSERT_TRUE(prompts.isEmpty()) << Joined(prompts);
    const std::vector<std::string> expected{
        "type|1|",        // (40,40): point 1 at (0,0)
        "type|3|",        // (1960,0): point 3 at (2000,0); point 2 at (1000,0) is 960 away
        "type|1|",        // (30,30): points 1 and 2001 both near, 1 first in the list
        "type|2001|",     // (55,20): point 1 exactly 55 away in x, 2001 within
        "value|44|40",    // space at (3000,1000)
        "value|1000|1",   // hole at (39020,24010); (39000,25051) is 1051 from the last row
        "content|46|MP",  // (500,0) lies between two points: no mark
    };
    EXPECT_EQ(expected, calls.marks);
    Find<QPushButton>("m_pBtnStartPlay")->click();
    AdvanceAndRefresh();
    EXPECT_GT(ElementOfRobot(7), 0);

    // Shelves on 1,000 points, each slow to mark, and Esc when the events next run: the
    // hand-over stops before its end.
    Find<QPushButton>("m_pBtnExitRun")->click();
    std::vector<std::pair<int, int>> onPoints;
    for (int i = 0; i < 1000; ++i)
        onPoints.emplace_back(1000 * (i % 40), 1000 * (i / 40));
    const QString slow = Recording("slow.rcd", 2, rows + "insert into Shelf values('" + items("S", onPoints, 0) + "');");
    ASSERT_TRUE(PlayerTest::SetMapContent(slow.toStdString(), content, 2));
    calls.marks.clear();
    calls.markTime = std::chrono::microseconds(500);
    calls.onMark = [this] {
        calls.onMark = nullptr;
        EscWhenTheEventsRun();
    };
    ASSERT_TRUE(Open(slow));
    EXPECT_LT(calls.marks.size(), 1000u);
    ASSERT_EQ(1, prompts.size()) << Joined(prompts);
    EXPECT_EQ(Tovrel::CDbModule::CancelledText(), prompts.first());
    Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();
    EXPECT_FALSE(reader.IsOpened());
    EXPECT_EQ(0u, reader.RobotRowCount());
    EXPECT_TRUE(Find<QWidget>("m_pWidgetMap")->isHidden());
    // And without Esc it opens whole.
    calls.marks.clear();
    calls.markTime = std::chrono::microseconds(0);
    prompts.clear();
    ASSERT_TRUE(Open(slow));
    EXPECT_TRUE(prompts.isEmpty()) << Joined(prompts);
    EXPECT_EQ(1000u, calls.marks.size());
}

// A refresh of robots that each take their time on the map leaves the events their turn
// before it has drawn them all, and then draws them all.
// Two quick seeks while paused: the second's refresh, asked for while the first's is under
// way, is drawn after it, not dropped; the map never stays a mix of the two moments.
TEST_F(PlayerMapWork, ASeekDuringAnotherSeeksRefreshIsDrawnAfterIt)
{
    std::string rows = "insert into robot with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                       "2000) select i, 1, 0, 4, 1, 1000 * (i % 50), 1000 * (i / 50), 0, 0, 0, '', 0, 0, 80, "
                       "'10.0.0.1', t.s, 0 from n, (select 1 as s union all select 2) t;";
    ASSERT_TRUE(Open(Recording("many.rcd", 2, rows)));
    Play(1);   // the robots' elements are made
    ASSERT_EQ(2000u, calls.RobotsShown().size());
    Find<QPushButton>("m_pBtnStopPlay")->click();
    ASSERT_EQ(Tovrel::CPlayController::PausedForward, window->Controller().GetState());
    calls.moves = 0;
    window->OnLocateSlider(0.0);
    ASSERT_TRUE(WaitUntil([this] { return !window->MapRobots().Refreshing(); }, 120000));
    const int oneRefresh = calls.moves;
    ASSERT_GE(oneRefresh, 2000);

    calls.moves = 0;
    calls.moveTime = std::chrono::microseconds(100);
    bool sought = false;
    calls.onMove = [this, &sought] {
        calls.onMove = nullptr;
        QTimer::singleShot(0, [this, &sought] {
            sought = true;
            window->OnLocateSlider(1.0);
        });
    };
    window->OnLocateSlider(0.0);
    ASSERT_TRUE(WaitUntil([&] { return sought && !window->MapRobots().Refreshing(); }, 120000));
    EXPECT_EQ(2 * oneRefresh, calls.moves) << "each robot drawn by both refreshes";
}

TEST_F(PlayerMapWork, ARefreshOfManyRobotsLetsTheEventsRunBetweenItsSlices)
{
    std::string rows = "insert into robot with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                       "2000) select i, 1, 0, 4, 1, 1000 * (i % 50), 1000 * (i / 50), 0, 0, 0, '', 0, 0, 80, "
                       "'10.0.0.1', t.s, 0 from n, (select 1 as s union all select 2) t;";
    ASSERT_TRUE(Open(Recording("many.rcd", 2, rows)));
    ASSERT_TRUE(prompts.isEmpty()) << Joined(prompts);
    Play(1);   // the robots' elements are made
    ASSERT_EQ(2000u, calls.RobotsShown().size());
    calls.moves = 0;
    calls.moveTime = std::chrono::microseconds(100);
    int movedWhenEventsRan = -1;
    calls.onMove = [this, &movedWhenEventsRan] {
        calls.onMove = nullptr;
        QTimer::singleShot(0, [this, &movedWhenEventsRan] { movedWhenEventsRan = calls.moves; });
    };
    AdvanceAndRefresh();
    EXPECT_GT(movedWhenEventsRan, 0);
    EXPECT_LT(movedWhenEventsRan, 2000);
    EXPECT_EQ(2000u, calls.moved.size());
}

} // namespace
