// The player's window as an operator uses it (offscreen): recordings written by the client's
// recorder are opened and replayed with a hand-wound replay clock; the robots drawn on the
// map are read from a recorder of the map library's calls.

#include "LogCapture.h"
#include "ManualPlayTimer.h"
#include "MapCallRecorder.h"
#include "PlayerWindowFixture.h"
#include "PlayerTestSupport.h"
#include "RecordingWriter.h"
#include "SimRecording.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"
#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"
#include "Tovrel/UI/MainWindow/SliderClick.h"

#include "toolkit/Dialog/LoadingDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using PlayerTest::RecMap;
using PlayerTest::RecRobot;
using PlayerTest::RecTick;
using Tovrel::CMainWindow;
using Tovrel::CPlayController;
using PlayerTest::MapCallRecorder;

namespace {

// A recorded robot with only its id, position and pod set; every other field keeps its default.
RecRobot Robot(int id, int x, int y, const std::string& pod = "")
{
    RecRobot robot;
    robot.id = id;
    robot.x = x;
    robot.y = y;
    robot.pod = pod;
    return robot;
}

// Ticks of two robots walking right and up, one cell a tick.
std::vector<RecTick> Walk(int ticks)
{
    // At tick t, robot 7 stands at (1000 + 1000t, 2000) and robot 9 at (3000, 1000 + 1000t). Tick
    // 0 is written first, so the player's tick n shows t = n - 1.
    std::vector<RecTick> list;
    for (int t = 0; t < ticks; ++t)
        list.push_back({Robot(7, 1000 + 1000 * t, 2000), Robot(9, 3000, 1000 + 1000 * t)});
    return list;
}

// The shared window fixture, with every map library call noted in calls.
class PlayerWindow : public PlayerTest::PlayerWindowFixture<MapCallRecorder>
{
protected:
    // Writes a Walk recording into its own subfolder of the test folder, so two recordings never
    // share a folder. An empty path fails the test but is still returned.
    QString Record(const std::string& name, int ticks)
    {
        // The folder is named after the recording.
        const std::string folder = dir.path().toStdString() + "/" + name;
        QDir().mkpath(QString::fromStdString(folder));
        const std::string path = PlayerTest::WriteRecording(folder, RecMap(), Walk(ticks));
        EXPECT_FALSE(path.empty());
        return QString::fromStdString(path);
    }
};

// A new window, before any recording is opened.
TEST_F(PlayerWindow, StartsWithoutARecordingAtNormalSpeedWithTheSpeedItems)
{
    EXPECT_EQ(QSize(1366, 768), window->minimumSize());
    auto* speed = Find<QComboBox>("m_pCbxSpeed");
    ASSERT_EQ(9, speed->count());
    EXPECT_EQ(QStringLiteral("16.0 X"), speed->itemText(0));
    EXPECT_EQ(QStringLiteral("1/16 X"), speed->itemText(8));
    EXPECT_EQ(4, speed->currentIndex());
    // starts counts the replay timer's starts, so this shows that setting the speed item at
    // start-up sets no timer going.
    EXPECT_EQ(0, clock->starts);   // filling the combo starts no timer
    EXPECT_TRUE(Find<QPushButton>("m_pBtnStopPlay")->isHidden());
    EXPECT_TRUE(Find<QPushButton>("m_pBtnBackRun")->isHidden());
    EXPECT_FALSE(Find<QPushButton>("m_pBtnStartPlay")->isHidden());
    EXPECT_EQ(QStringLiteral("Show Play Time:"), Find<QLabel>("m_pLabelTime")->text());
}

// Each play command without an open recording asks for one.
TEST_F(PlayerWindow, PlayCommandsWithoutARecordingAskForOne)
{
    // Each button is tried on its own, with the prompts cleared before it, so each must raise
    // exactly one box.
    for (const char* button : {"m_pBtnStartPlay", "m_pBtnNormalRun", "m_pBtnLastPlay", "m_pBtnNextPlay"}) {
        prompts.clear();
        Find<QPushButton>(button)->click();
        ASSERT_EQ(1, prompts.size()) << button;
        EXPECT_TRUE(prompts.first().contains(QStringLiteral("Please open the play file first."))) << button;
    }
    // None of the four commands leaves Idle.
    EXPECT_EQ(CPlayController::Idle, window->Controller().GetState());
}

// A replayed tick puts the robots on the map where the recording had them at that tick.
TEST_F(PlayerWindow, ReplayedRobotsOnTheMapEqualTheRecordedTick)
{
    const std::vector<RecTick> ticks = Walk(6);
    chosen << Record("walk", 6);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    // Fails with the titles of any boxes, joined by ';'.
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(chosen.first(), Find<QTableWidget>("m_pTbwFileName")->item(0, 0)->text());
    // Six recorded ticks give a last tick of 6.
    const int lastSeq = window->Controller().GetLastSeq();
    ASSERT_EQ(6, lastSeq);
    const CRcdMapInfo& map = *CRcdMapInfo::Instance();
    // On a grid map (type code 1), map positions are recorded positions divided by the cell size;
    // otherwise by 1000.
    const float unitW = map.iTypeCode == 1 ? static_cast<float>(map.iUnitWidth) : 1000.0f;
    const float unitH = map.iTypeCode == 1 ? static_cast<float>(map.iUnitHeight) : 1000.0f;
    ASSERT_GT(unitW, 0.0f);

    Find<QPushButton>("m_pBtnStartPlay")->click();
    EXPECT_FALSE(Find<QPushButton>("m_pBtnStopPlay")->isHidden());
    // The clock's period is the replay timer's current interval, so one advance of it steps
    // exactly one tick.
    const int interval = static_cast<int>(clock->period);
    for (int n = 1; n <= lastSeq; ++n) {
        Advance(interval);
        ASSERT_EQ(n, window->Controller().GetCurSeq());
        // Runs, by hand, the robot refresh that a refresh thread would otherwise post.
        window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
        window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
        // The seek slider's value follows the current tick.
        EXPECT_EQ(n, Find<Tovrel::SliderClick>("m_pSliderClick")->value());
        for (const RecRobot& rec : ticks[n - 1]) {
            const MapCallRecorder::Element* element = calls.OfRobot(rec.id);
            ASSERT_NE(nullptr, element) << "robot " << rec.id << " tick " << n;
            // For example, at tick 3, robot 7 was recorded at x 3000, so with 1000-unit cells its
            // element stands at x 3.0.
            EXPECT_FLOAT_EQ(rec.x / unitW, element->x) << "robot " << rec.id << " tick " << n;
            EXPECT_FLOAT_EQ(rec.y / unitH, element->y) << "robot " << rec.id << " tick " << n;
        }
    }
    // One tick past the last: robots cleared, idle at 0, normal speed, start shown.
    Find<QComboBox>("m_pCbxSpeed")->setCurrentIndex(0);
    // One period past the last tick ends the replay. The speed is back at index 4 even though it
    // was set to 0 just before.
    Advance(clock->period);
    EXPECT_EQ(CPlayController::Idle, window->Controller().GetState());
    EXPECT_EQ(0, window->Controller().GetCurSeq());
    // No robot element stays on the map after the end.
    EXPECT_TRUE(calls.elements.empty());
    EXPECT_EQ(4, Find<QComboBox>("m_pCbxSpeed")->currentIndex());
    EXPECT_FALSE(Find<QPushButton>("m_pBtnStartPlay")->isHidden());
    EXPECT_TRUE(Find<QPushButton>("m_pBtnStopPlay")->isHidden());
}

// Pausing, then seeking by a click, then changing the speed while paused.
TEST_F(PlayerWindow, ClickSeekWhilePausedRedrawsAtOnceAndTheSpeedsSetThePeriod)
{
    chosen << Record("seek", 20);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(window->Controller().GetLastSeq() > 0);
    Find<QPushButton>("m_pBtnStartPlay")->click();
    // Two periods at normal speed make two ticks.
    Advance(clock->period * 2);
    Find<QPushButton>("m_pBtnStopPlay")->click();
    EXPECT_EQ(CPlayController::PausedForward, window->Controller().GetState());
    auto* speed = Find<QComboBox>("m_pCbxSpeed");
    // Timer periods in milliseconds for speed items 0 to 8. Normal speed is 500, the recorded
    // interval; each step halves or doubles it, and 500 / 16 = 31.25 is cut to 31.
    const unsigned periods[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000};
    for (int index = 0; index < 9; ++index) {
        speed->setCurrentIndex(index);
        if (index != 4) {
            EXPECT_EQ(periods[index], clock->period) << index;
        }
    }
    // The located position 12.9 is cut to tick 12, not rounded to 13.
    window->OnLocateSlider(12.9);
    EXPECT_EQ(12, window->Controller().GetCurSeq());
    // While paused, the seek alone redraws robot 7 at once, with no timer tick needed.
    const MapCallRecorder::Element* element = calls.OfRobot(7);
    ASSERT_NE(nullptr, element);
    // Winding the clock far ahead while paused leaves the tick unchanged.
    Advance(10000);   // paused: no stepping
    EXPECT_EQ(12, window->Controller().GetCurSeq());
}

// Next and Last move to the neighbours of the open file, found by its whole path.
TEST_F(PlayerWindow, NextAndLastPickTheNeighboursOfTheOpenFileByItsWholePath)
{
    // "a.rcd" is part of "data.rcd": the neighbours are those of the open file itself.
    const QString data = Record("data", 3);
    // Renamed so that one file name, a.rcd, ends the other, data.rcd. A match on the end of the
    // name alone would take one file for the other.
    const QString first = QFileInfo(data).dir().filePath(QStringLiteral("data.rcd"));
    QFile::rename(data, first);
    const QString made = Record("a", 3);
    const QString a = QFileInfo(made).dir().filePath(QStringLiteral("a.rcd"));
    QFile::rename(made, a);
    const QString last = Record("z", 3);
    // The table, top to bottom: data.rcd, a.rcd, last.
    chosen = QStringList{last, a, first};
    Find<QPushButton>("m_pBtnAddFile")->click();
    auto* table = Find<QTableWidget>("m_pTbwFileName");
    ASSERT_EQ(3, table->rowCount());
    ASSERT_EQ(first, table->item(0, 0)->text());
    ASSERT_EQ(a, table->item(1, 0)->text());
    // a.rcd, the middle row, is opened directly by path.
    window->OpenRecording(a);
    ASSERT_TRUE(LoadEnded());
    Find<QPushButton>("m_pBtnNextPlay")->click();
    ASSERT_TRUE(LoadEnded());
    EXPECT_TRUE(prompts.isEmpty());
    // Next from a.rcd opens the third row, whose file name the title label shows.
    EXPECT_EQ(QFileInfo(last).fileName(), Find<QLabel>("m_pLabel")->text());
    Find<QPushButton>("m_pBtnNextPlay")->click();
    ASSERT_TRUE(LoadEnded());
    // From the last row, Next finds nothing and says so in one box.
    ASSERT_EQ(1, prompts.size());
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("There is no next file.")));
    window->OpenRecording(a);
    ASSERT_TRUE(LoadEnded());
    Find<QPushButton>("m_pBtnLastPlay")->click();
    ASSERT_TRUE(LoadEnded());
    // Last from a.rcd opens data.rcd, the row above.
    EXPECT_EQ(QStringLiteral("data.rcd"), Find<QLabel>("m_pLabel")->text());
}

// An open that the chooser cancels keeps the recording already loaded.
TEST_F(PlayerWindow, ACancelledOpenKeepsTheShownRecordingPlayable)
{
    chosen << Record("keep", 4);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    // An empty answer from the chooser is a cancelled open.
    chosen.clear();
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    prompts.clear();
    Find<QPushButton>("m_pBtnStartPlay")->click();
    EXPECT_TRUE(prompts.isEmpty());
    // Playing starts straight away, in Forward.
    EXPECT_EQ(CPlayController::Forward, window->Controller().GetState());
}

// Hostile recordings: the loading dialog ends with a message, and the window stays ready for
// the next recording.
TEST_F(PlayerWindow, ALoadThatCannotEndGivesUpWithAMessage)
{
    // A hand recording with one robot row, whose robot table is then replaced by a view with no
    // end. The view's 17 columns match the row's 17 values.
    const std::string endless = dir.path().toStdString() + "/endless.rcd";
    // A temporary whose constructor writes the whole file and closes it.
    PlayerTest::HandRecording(endless, 1, PlayerTest::RobotRow(1, 1));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(endless.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      PlayerTest::EndlessView("robot", "i, 1, 0, 0, 1, i, i, 0, 0, 0, '', 0, 0, 50, '', 1, 0")
                                          .c_str(),
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);
    chosen << QString::fromStdString(endless);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_EQ(1, prompts.size());
    // A robot table with no end gives up with the reader's error box, not a hang.
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("No robot status data or Reading robot status data Error.")));

    // A sound recording that takes longer than the load may.
    prompts.clear();
    chosen.clear();
    chosen << Record("slow", 30);
    // A deadline of 0 means any load takes too long. It is put back right after, so the third open
    // below runs under the normal deadline.
    Tovrel::CDbModule::Instance().SetLoadDeadline(std::chrono::milliseconds(0));
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    Tovrel::CDbModule::Instance().SetLoadDeadline(Tovrel::CDbModule::kLoadDeadline);
    ASSERT_EQ(1, prompts.size());
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("took too long")));
    // The reader is closed after giving up on the load.
    EXPECT_FALSE(Tovrel::CDbModule::Instance().IsOpened());

    prompts.clear();
    // chosen still holds the slow recording, so the same file is opened again, this time in full:
    // 30 ticks.
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(30, window->Controller().GetLastSeq());
}

// A map too large to draw is named in a box, with its reason and its size, and the recording still
// plays.
TEST_F(PlayerWindow, AMapThatCannotBeDrawnIsNamedWithItsReasonAndTheRecordingPlays)
{
    RecMap map;
    // 100000 rows by 100000 columns, the size the box must name.
    map.content = "<Map><Row>100000</Row><Col>100000</Col></Map>";
    const std::string folder = dir.path().toStdString() + "/huge";
    chosen << QString::fromStdString(PlayerTest::WriteRecording(folder, map, Walk(3)));
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_EQ(1, prompts.size());
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("The map of the recording cannot be drawn")))
        << prompts.first().toStdString();
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("100000 x 100000")));
    prompts.clear();
    Find<QPushButton>("m_pBtnStartPlay")->click();
    EXPECT_TRUE(prompts.isEmpty());
    Advance(clock->period);
    // The recording plays even though its map was not drawn: one period makes one tick.
    EXPECT_EQ(1, window->Controller().GetCurSeq());
}

// A recording left with a hot journal opens and plays.
TEST_F(PlayerWindow, ARecordingLeftWithAHotJournalOpensAndPlays)
{
    const std::string hot = dir.path().toStdString() + "/hot.rcd";
    // A complete five-tick recording is copied to hot.rcd with a journal left beside it.
    PlayerTest::LeaveHotJournal(Record("whole", 5).toStdString(), hot);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(hot + "-journal")));
    chosen << QString::fromStdString(hot);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(5, window->Controller().GetLastSeq());
    Find<QPushButton>("m_pBtnStartPlay")->click();
    Advance(clock->period);
    // One tick and a refresh put robot 7 on the map.
    window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
    EXPECT_NE(nullptr, calls.OfRobot(7));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(hot + "-journal"))) << "the operator's file is left as it was";
}

// A replay timer that fails to start is reported, and the play button stays.
TEST_F(PlayerWindow, ATimerThatFailsToStartIsReportedAndThePlayButtonStays)
{
    chosen << Record("fail", 4);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    // Only the next start fails. The box reports it, the state stays Idle and the play button is
    // still shown.
    clock->failNextStart = true;
    Find<QPushButton>("m_pBtnStartPlay")->click();
    ASSERT_EQ(1, prompts.size());
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("Create Play Robot Date Thread timer fail.")));
    EXPECT_EQ(CPlayController::Idle, window->Controller().GetState());
    EXPECT_FALSE(Find<QPushButton>("m_pBtnStartPlay")->isHidden());
}

// Closing: the replay and the refresh thread stop at once, the reader lets the recording go
// on the pool behind the loading dialog, and the window closes when it has. No loop waits for
// that inside close(): it returns with the window and its dialog still shown.
TEST_F(PlayerWindow, ClosingLetsTheRecordingGoBehindTheLoadingDialogThenCloses)
{
    // Closing during a replay.
    chosen << Record("walk", 5);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    Find<QPushButton>("m_pBtnStartPlay")->click();
    // One tick is played so that the replay is running when the window closes.
    Advance(clock->period);
    window->show();
    window->close();
    // The controller is already exiting when close() returns.
    EXPECT_TRUE(window->Controller().IsExiting());
    EXPECT_TRUE(window->isVisible());
    auto* loading = qobject_cast<QarvelGUIToolKit::CLoadingDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, loading) << "no loading dialog in front";
    EXPECT_EQ(QStringLiteral("the client is being exitted,Please waitting..."), loading->GetText());
    // Esc cannot stop an exit.
    QTest::keyClick(loading, Qt::Key_Escape);
    EXPECT_EQ(QStringLiteral("the client is being exitted,Please waitting..."), loading->GetText());
    // The window hides once the reader has let the recording go; the test waits up to two minutes
    // for that.
    ASSERT_TRUE(WaitUntil([this] { return !window->isVisible(); }, 120000));
    Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();
    EXPECT_FALSE(reader.IsOpened());
    // After closing, the reader holds no file and no robot rows.
    EXPECT_EQ(0u, reader.RobotRowCount());
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
}

// A panel button shows its panel and hides the other one.
TEST_F(PlayerWindow, APanelButtonShowsItsPanelAndHidesTheOther)
{
    auto* robots = Find<QWidget>("widget_2");
    auto* files = Find<QWidget>("widget_3");
    window->show();
    // The device details button shows the robot panel.
    Find<QPushButton>("m_pBtnDevDetail")->click();
    EXPECT_TRUE(robots->isVisible());
    // The file details button hides the robot panel and shows the file list.
    Find<QPushButton>("m_pBtnFileDetail")->click();
    EXPECT_FALSE(robots->isVisible());
    EXPECT_TRUE(files->isVisible());
    // A second click on the same button hides its panel again.
    Find<QPushButton>("m_pBtnFileDetail")->click();
    EXPECT_FALSE(files->isVisible());
}

// Robots that leave the map lose their element; -2 takes their record too.
TEST(RobotsOnPlayerMap, RobotsLeavingTheMapLoseTheirElement)
{
    // No window in this test: the map robots are driven straight from the robot store.
    CRobotHash::Instance().Init();
    MapCallRecorder calls;
    Tovrel::CDbModule reader;
    // Uses the shared map info, a reader of its own and the recorder.
    Tovrel::CPlayerMapRobots robots(*CRcdMapInfo::Instance(), reader, calls);
    struct Case { int online; bool recordKept; };
    // Online -1 removes only the element, while -2 also removes the robot's record from the store.
    for (const Case c : {Case{-1, true}, Case{-2, false}}) {
        _ROBOT_DATA data;
        data.iRobotId = 5;
        data.iOnline = 1;
        data.iXpos = 2000;
        // Each pass first puts the robot online, with its online picture, at x 2000.
        CRobotDataSetter::Instance().SetRobotData(data);
        robots.Refresh(false);
        ASSERT_NE(nullptr, calls.OfRobot(5));
        EXPECT_EQ(std::string("\\robot\\online.png"), calls.OfRobot(5)->picture);
        data.iOnline = c.online;
        CRobotDataSetter::Instance().SetRobotData(data);
        robots.Refresh(false);
        EXPECT_EQ(nullptr, calls.OfRobot(5)) << c.online;
        EXPECT_EQ(c.recordKept, CRobotHash::Instance().IsRobotExist(5) == 1) << c.online;
        // -1 from ElementOf means the robot has no element on the map.
        EXPECT_EQ(-1, robots.ElementOf(5));
    }
    // Empties the map robots and the store for the tests that follow.
    robots.ClearRobotStatus();
    CRobotHash::Instance().Init();
}

// A robot that sets its pod down marks the cell it stands on (the nearest whole cell on a
// grid map); a robot of generation C never marks shelves.
TEST(RobotsOnPlayerMap, PodsSetDownMarkTheNearestCellExceptForGenerationC)
{
    // The expected position-type calls for each generation. Generation 5 names the shelf picture
    // and pod, generation 1 uses a 4 in the second field, and generation 3 makes none.
    struct Case { int sysType; std::vector<std::string> marks; };
    const Case cases[] = {
        {5, {"1|0|||0", "3|0|\\robot\\zord_shelf.png|P-1|1"}},
        {1, {"1|4|||0", "3|4|||1"}},
        {3, {}},
    };
    for (const Case& c : cases) {
        CRobotHash::Instance().Init();
        MapCallRecorder calls;
        Tovrel::CDbModule reader;
        // A 10 x 10 grid map of its own with 1000-unit cells, so 2600 lies in cell 2.6.
        CRcdMapInfo map;
        map.strMapCode = "GM";
        map.iTypeCode = 1;
        map.iSysType = c.sysType;
        map.iCols = 10;
        map.iRows = 10;
        map.iUnitWidth = 1000;
        map.iUnitHeight = 1000;
        Tovrel::CPlayerMapRobots robots(map, reader, calls);
        robots.SetSysType(c.sysType);
        _ROBOT_DATA data;
        data.iRobotId = 4;
        data.iOnline = 1;
        data.iXpos = 1000;
        // Four states, traced: no pod at 1000; pod P-1 picked up at 1000, after which x becomes
        // 2600; P-1 carried at 2600; no pod at 2600, the set-down.
        for (const char* pod : {"", "P-1", "P-1", ""}) {
            // Picks the pod up at 1.0, carries it to 2.6 and sets it down there.
            data.strPodId = pod;
            // Once the robot has moved past 1000, the last, podless state stays at 2600 instead of
            // going back.
            data.iXpos = std::string(pod).empty() && data.iXpos > 1000 ? 2600 : data.iXpos;
            CRobotDataSetter::Instance().SetRobotData(data);
            robots.Refresh(false);
            // Moves the robot only after the pick-up has been refreshed at 1000.
            if (data.iXpos == 1000 && !std::string(pod).empty())
                data.iXpos = 2600;
        }
        // The pick-up clears cell 1; the set-down at 2.6 marks the cell of position 3.
        EXPECT_EQ(c.marks, calls.posTypes) << "generation " << c.sysType;
        // Empties the store before the next generation.
        CRobotHash::Instance().Init();
    }
}

// The client records the simulator's fleet; the player replays the file: at every tick the
// robots on its map stand where the recording put them at that tick.
TEST_F(PlayerWindow, ARecordingOfTheSimulatorsFleetReplaysTickByTick)
{
    // The simulator's fleet, recorded by the client, replays tick by tick.
    std::string error;
    const std::string file = PlayerTest::RecordSimulatorFleet(dir.path().toStdString(), 6, error);
    ASSERT_FALSE(file.empty()) << error;
    // Emptied after recording, so only the replay fills the store.
    CRobotHash::Instance().Init();
    chosen << QString::fromStdString(file);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    const int lastSeq = window->Controller().GetLastSeq();
    // Needs at least four ticks, so the fleet has time to move.
    ASSERT_GE(lastSeq, 4);
    const CRcdMapInfo& map = *CRcdMapInfo::Instance();
    // Only a grid map gives cell sizes to divide positions by.
    ASSERT_EQ(1, map.iTypeCode);
    const float unitW = static_cast<float>(map.iUnitWidth);
    const float unitH = static_cast<float>(map.iUnitHeight);
    ASSERT_GT(unitW, 0.0f);

    Find<QPushButton>("m_pBtnStartPlay")->click();
    const int interval = static_cast<int>(clock->period);
    int moves = 0;
    std::map<int, std::pair<float, float>> before;
    for (int n = 1; n <= lastSeq; ++n) {
        Advance(interval);
        ASSERT_EQ(n, window->Controller().GetCurSeq());
        window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
        // The expected positions are read straight from the file for tick n.
        const std::vector<std::vector<std::string>> rows =
            PlayerTest::QueryRows(file, "select robotid, x, y from robot where seq = " + std::to_string(n));
        ASSERT_FALSE(rows.empty()) << "tick " << n;
        for (const std::vector<std::string>& row : rows) {
            const int id = std::stoi(row[0]);
            const MapCallRecorder::Element* element = calls.OfRobot(id);
            ASSERT_NE(nullptr, element) << "robot " << id << " tick " << n;
            EXPECT_FLOAT_EQ(std::stoi(row[1]) / unitW, element->x) << "robot " << id << " tick " << n;
            EXPECT_FLOAT_EQ(std::stoi(row[2]) / unitH, element->y) << "robot " << id << " tick " << n;
            const std::pair<float, float> at{element->x, element->y};
            // Counts a move whenever a robot's element stands somewhere other than on its previous
            // tick.
            if (before.count(id) && before[id] != at)
                ++moves;
            before[id] = at;
        }
    }
    // At least one move must show, or the check above could pass on a fleet that never moved.
    EXPECT_GE(moves, 1) << "the fleet moved while it was recorded";
}

// A working site: the client records robots at work beside robots no task was ever reported
// for. The player opens the file without an error, and replays the tasks the file holds.
TEST_F(PlayerWindow, ARecordingOfAWorkingSiteOpensWithoutAnError)
{
    // Seed 3, one 20 x 30 map W1 with 12 robots moving on tasks, and one user.
    PlayerTest::SimSite site;
    site.scenario = R"({"seed": 3, "rates": {"tickMs": 20},
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ { "code": "W1", "name": "Store", "rows": 20, "columns": 30, "robots": 12,
                  "layout": "warehouse", "motion": "tasks" } ] })";
    site.mapCode = "W1";
    // Some robots are at work, and the checks below require that not all of them are.
    site.someAtWork = true;
    std::string error;
    const std::string file = PlayerTest::RecordSimulatorFleet(dir.path().toStdString(), 4, error, site);
    ASSERT_FALSE(file.empty()) << error;
    // what supplies the rest of the query after "select count(", for example "*) from Task".
    const auto count = [&file](const std::string& what) {
        return std::stoi(PlayerTest::QueryRows(file, "select count(" + what).at(0).at(0));
    };
    // Checks on the file itself before the player opens it: there are tasks, none has a robot id
    // of 0 or less, and some robots have no task.
    ASSERT_GT(count("*) from Task"), 0) << "no robot was at work";
    EXPECT_EQ(0, count("*) from Task where robotid <= 0")) << "task rows that name no robot";
    EXPECT_LT(count("distinct robotid) from Task"), count("distinct robotid) from robot"))
        << "every robot was at work: the file shows nothing of the others";

    CRobotHash::Instance().Init();
    // Captured before the open, so every line of the load is checked for the ERROR level.
    LogCapture log;
    chosen << QString::fromStdString(file);
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    for (const std::string& line : log.Lines())
        EXPECT_NE("ERROR", log.LevelOf(line)) << line;

    // The first tick shows each robot's task as the file's first rows give it.
    Find<QPushButton>("m_pBtnStartPlay")->click();
    Advance(static_cast<int>(clock->period));
    ASSERT_EQ(1, window->Controller().GetCurSeq());
    // StoredTask gives an empty task for a robot with no task in the store, so a task missing from
    // the replay shows as a mismatch.
    for (const std::vector<std::string>& row : PlayerTest::QueryRows(file, "select robotid, taskid from Task where seq = 1"))
        EXPECT_EQ(row[1], PlayerTest::StoredTask(std::stoi(row[0])).strTaskId) << "robot " << row[0];
}

} // namespace
