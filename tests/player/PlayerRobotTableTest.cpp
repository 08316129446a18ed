// The robot panel and the robot status table of the player's window (offscreen): the
// column layouts of each system type, the cells of one update, the pictures chosen, the row
// limits and the panel's reset.

#include "ManualPlayTimer.h"
#include "MapCallRecorder.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/Public/robot/robot_hash.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "toolkit/Dialog/WarnDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovrel::CMainWindow;

namespace {

// Fixture that builds the player's main window offscreen with a recording map-call target and a
// ManualPlayTimer on a shared clock, then finds the robot status table by its object name; every
// test here reads that table and the panel's labels.
class PlayerRobotTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Initialises the robot hash singleton, and TearDown does so again, so each test starts
        // and ends from the same robot data whatever another test stored.
        CRobotHash::Instance().Init();
        // The system type is a global that UseSysType overwrites, so its value is kept here and
        // put back in TearDown.
        savedSysType = CRcdMapInfo::Instance()->iSysType;
        // Every warn dialog is accepted at once, so no modal box stops the offscreen window; the
        // hook is cleared in TearDown.
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook([](QarvelGUIToolKit::CWarnDialog* box) { box->accept(); });
        // The window sends its map calls to `calls` and plays through a ManualPlayTimer built on
        // `clock`.
        window = std::make_unique<CMainWindow>(nullptr, &calls, std::make_unique<PlayerTest::ManualPlayTimer>(clock));
        table = window->findChild<QTableWidget*>(QStringLiteral("m_pTbwRobotStatus"));
        ASSERT_NE(nullptr, table);
    }
    void TearDown() override
    {
        // The window goes first, so the answer hook and the globals it may use are still in place
        // while it closes; only then are they restored.
        window.reset();
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook(nullptr);
        CRcdMapInfo::Instance()->iSysType = savedSysType;
        CRobotHash::Instance().Init();
    }

    // The play button takes the system type of the open recording (none is open here).
    void UseSysType(int sysType)
    {
        // Setting the singleton alone is not enough: the click on play is what makes the window
        // take the type, and the tests read the rebuilt header right after this returns.
        CRcdMapInfo::Instance()->iSysType = sysType;
        window->findChild<QPushButton*>(QStringLiteral("m_pBtnStartPlay"))->click();
        ASSERT_EQ(sysType, window->SysType());
    }
    QString Label(const char* name) const
    {
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QString Cell(int row, int column) const
    {
        // A cell that no update has set has no item at all; "<unset>" tells it apart from a cell
        // set to an empty text, for example the task cell of a robot with no stored task.
        QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<unset>");
    }
    QStringList HeaderTexts() const
    {
        QStringList texts;
        for (int column = 0; column < table->columnCount(); ++column)
            texts << table->horizontalHeaderItem(column)->text();
        return texts;
    }
    // One charging robot: id 12 at (3500, 4200) facing 90, status 7, battery 64, device state 1
    // (shown as "Online"), address 10.0.0.12. Each test starts from it and changes only the fields
    // it checks.
    static ROBOT_DATA Charging12()
    {
        ROBOT_DATA data;
        data.iRobotId = 12;
        data.iXpos = 3500;
        data.iYpos = 4200;
        data.iDirection = 90;
        data.iStatus = 7;
        data.iBattery = 64;
        data.iDeviceStatus = 1;
        data.strIp = "10.0.0.12";
        return data;
    }

    PlayerTest::MapCallRecorder calls;
    std::shared_ptr<PlayerTest::ManualPlayTimer::Clock> clock = std::make_shared<PlayerTest::ManualPlayTimer::Clock>();
    std::unique_ptr<CMainWindow> window;
    QTableWidget* table = nullptr;
    // Only a default; SetUp overwrites it with the singleton's value before anything reads it.
    int savedSysType = 1;
};

// The header for system types 1, 2 and 5, as the column test checks.
const QStringList kNineColumns = {"CoordinateX", "CoordinateY", "Direction", "Run Status", "Rack No",
                                  "Rack Direction", "Energy", "Rack Weight", "TaskId"};
// The header for system type 3, the only one that starts with the device number.
const QStringList kFourteenColumns = {"Device No",  "CoordinateX",    "CoordinateY",    "Run Status",
                                      "Extra Status", "TargetTaskType", "Direction",    "OrderNumber",
                                      "Rack Direction", "Energy",       "TargetX",        "TargetY",
                                      "Battery Temperature", "TaskId"};

TEST_F(PlayerRobotTable, EachSystemTypeHasItsColumnsEightyPixelsWide)
{
    // The constructor already lays out the nine-column header before any play.
    EXPECT_EQ(kNineColumns, HeaderTexts());   // before any play: system type 1
    struct Case { int sysType; QStringList header; };
    // The order 3, then back to 1, checks that the header is rebuilt in both directions and not
    // only on the first play; types 5 and 2 share the nine columns.
    for (const Case& c : {Case{3, kFourteenColumns}, Case{1, kNineColumns}, Case{5, kNineColumns},
                          Case{2, kNineColumns}}) {
        UseSysType(c.sysType);
        EXPECT_EQ(c.header, HeaderTexts()) << c.sysType;
        // After each switch the table has no rows, a 40-pixel header and every column 80 pixels
        // wide.
        EXPECT_EQ(0, table->rowCount()) << c.sysType;
        EXPECT_EQ(40, table->horizontalHeader()->height()) << c.sysType;
        for (int column = 0; column < table->columnCount(); ++column)
            EXPECT_EQ(80, table->columnWidth(column)) << c.sysType << " column " << column;
    }
}

TEST_F(PlayerRobotTable, OneUpdateFillsTheRowThePanelAndThePictures)
{
    // Cells (column -> text) of the same charging robot under each system type.
    struct Case
    {
        int sysType;
        std::vector<std::pair<int, QString>> cells;
        std::string robotPicture;
    };
    // For type 1, column 4 (Rack No) is "" because the robot carries no pod id, column 7 (Rack
    // Weight) is "0", and column 8 (TaskId) stays unset because no task is stored for robot 12
    // here. Type 5 checks only four cells.
    const Case cases[] = {
        {1,
         {{0, "3500"}, {1, "4200"}, {2, "90"}, {4, ""}, {5, "0"}, {6, "64"}, {7, "0"}, {8, "<unset>"}},
         "pic_pod_charging.png"},
        {5, {{0, "3500"}, {1, "4200"}, {2, "90"}, {6, "64"}}, "pic_parking_charging.png"},
        {3,
         {{0, "12"}, {1, "3500"}, {2, "4200"}, {4, "7"}, {5, ""}, {6, "90"}, {7, ""}, {8, "0"}, {9, "64"},
          {10, "0"}, {11, "0"}, {12, "0"}, {13, "<unset>"}},
         "pic_sort_charging.png"},
    };
    for (const Case& c : cases) {
        UseSysType(c.sysType);
        emit window->SignalRobotStatusRcd(Charging12());
        ASSERT_EQ(1, table->rowCount()) << c.sysType;
        for (const auto& [column, text] : c.cells)
            EXPECT_EQ(text, Cell(0, column)) << "type " << c.sysType << " column " << column;
        // Column 3 holds the run status in both layouts; only that it is not empty is checked, not
        // its words.
        EXPECT_FALSE(Cell(0, 3).isEmpty());   // the run status text
        EXPECT_EQ(QStringLiteral("12"), Label("m_pLbDevCode"));
        EXPECT_EQ(QStringLiteral("64"), Label("m_pLbDevPowerValue"));
        EXPECT_EQ(QStringLiteral("Online"), Label("m_pLbDevStatus"));
        EXPECT_EQ(QStringLiteral("10.0.0.12"), Label("m_pLbDevIPValue"));
        // The robot picture set follows the system type (pod for 1, parking for 5, sort for 3);
        // battery 64 falls in the 60-79 battery picture.
        EXPECT_EQ(std::string(CMainWindow::kPictureFolder) + c.robotPicture, window->RobotPicture()) << c.sysType;
        EXPECT_EQ(std::string(CMainWindow::kPictureFolder) + "pic_battery60-79.png", window->BatteryPicture());
    }
}

TEST_F(PlayerRobotTable, BatteryOutOfRangeAndUnknownStateShowAsSuch)
{
    struct Case { int battery; int deviceState; QString power; QString state; std::string picture; };
    // Outside 0..100 the power text becomes "NO Battet UP" while the picture is clamped: 101 shows
    // the 100 picture and -1 the 0 picture. Device state 9 has no name, so the status label is
    // empty.
    const Case cases[] = {
        {101, 2, "NO Battet UP", "Offline", "pic_battery100.png"},
        {-1, 3, "NO Battet UP", "Abnormal", "pic_battery0.png"},
        {0, 4, "0", "Exclude", "pic_battery0.png"},
        {100, 5, "100", "Maintain", "pic_battery100.png"},
        {50, 9, "50", "", "pic_battery50-59.png"},
    };
    for (int sysType : {1, 3}) {
        UseSysType(sysType);
        for (const Case& c : cases) {
            ROBOT_DATA data = Charging12();
            data.iBattery = c.battery;
            data.iDeviceStatus = c.deviceState;
            emit window->SignalRobotStatusRcd(data);
            EXPECT_EQ(c.power, Label("m_pLbDevPowerValue")) << c.battery;
            // Energy is column 9 in the fourteen-column layout and column 6 in the nine-column
            // one.
            EXPECT_EQ(c.power, Cell(0, sysType == 3 ? 9 : 6)) << c.battery;
            EXPECT_EQ(c.state, Label("m_pLbDevStatus")) << c.deviceState;
            EXPECT_EQ(std::string(CMainWindow::kPictureFolder) + c.picture, window->BatteryPicture()) << c.battery;
        }
    }
}

TEST(PlayerRobotPictures, BatteryLevelsChooseTheirPicture)
{
    // Each band is checked at both ends: below 5 (including -1) is the 0 picture, 5 has its own,
    // then 6-19, 20-49, 50-59, 60-79, 80-99, and 100 or more shows the 100 picture.
    const std::pair<int, const char*> cases[] = {
        {-1, "pic_battery0.png"},      {4, "pic_battery0.png"},      {5, "pic_battery5.png"},
        {6, "pic_battery6-19.png"},    {19, "pic_battery6-19.png"},  {20, "pic_battery20-49.png"},
        {49, "pic_battery20-49.png"},  {50, "pic_battery50-59.png"}, {59, "pic_battery50-59.png"},
        {60, "pic_battery60-79.png"},  {79, "pic_battery60-79.png"}, {80, "pic_battery80-99.png"},
        {99, "pic_battery80-99.png"},  {100, "pic_battery100.png"},  {101, "pic_battery100.png"},
    };
    for (const auto& [level, file] : cases)
        EXPECT_EQ(file, CMainWindow::BatteryPictureFile(level)) << level;
}

TEST(PlayerRobotPictures, StateChargingAndLoadChooseFromTheSetOfTheSystemType)
{
    // State 2 is offline whatever charging and load say; state 3 picks the exception variant;
    // charging wins over a load. For parking robots the loaded picture is called "execute".
    struct Case { int state; bool charging; bool loaded; const char* pod; const char* sort; const char* parking; };
    const Case cases[] = {
        {2, true, true, "pic_pod_off_line.png", "pic_sort_off_line.png", "pic_parking_off_line.png"},
        {2, false, false, "pic_pod_off_line.png", "pic_sort_off_line.png", "pic_parking_off_line.png"},
        {3, true, true, "pic_pod_charging_exception.png", "pic_sort_charging_exception.png",
         "pic_parking_charging_exception.png"},
        // Sort robots never show a load.
        {3, false, true, "pic_pod_carry_exception.png", "pic_sort_empty_exception.png",
         "pic_parking_execute_exception.png"},
        {3, false, false, "pic_pod_empty_exception.png", "pic_sort_empty_exception.png",
         "pic_parking_empty_exception.png"},
        {1, true, false, "pic_pod_charging.png", "pic_sort_charging.png", "pic_parking_charging.png"},
        {4, false, true, "pic_pod_carry.png", "pic_sort_empty.png", "pic_parking_execute.png"},
        {0, false, false, "pic_pod_empty.png", "pic_sort_empty.png", "pic_parking_empty.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pod, CMainWindow::RobotPictureFile(1, c.state, c.charging, c.loaded)) << c.state;
        // Type 2 uses the same pod set as type 1.
        EXPECT_EQ(c.pod, CMainWindow::RobotPictureFile(2, c.state, c.charging, c.loaded)) << c.state;
        EXPECT_EQ(c.sort, CMainWindow::RobotPictureFile(3, c.state, c.charging, c.loaded)) << c.state;
        EXPECT_EQ(c.parking, CMainWindow::RobotPictureFile(5, c.state, c.charging, c.loaded)) << c.state;
    }
}

TEST_F(PlayerRobotTable, ALoadedRobotShowsItsRackAndTheCarryPicture)
{
    UseSysType(1);
    ROBOT_DATA data = Charging12();
    // With status 3 instead of the charging 7 and a pod id set, type 1 shows the rack in columns 4
    // and 5 and the carry picture.
    data.iStatus = 3;
    data.strPodId = "P-7";
    data.iPodDirection = 180;
    emit window->SignalRobotStatusRcd(data);
    EXPECT_EQ(QStringLiteral("P-7"), Cell(0, 4));
    EXPECT_EQ(QStringLiteral("180"), Cell(0, 5));
    EXPECT_EQ(std::string(CMainWindow::kPictureFolder) + "pic_pod_carry.png", window->RobotPicture());
    // The same data under type 3 puts the pod id in column 7 (OrderNumber), and the picture stays
    // "empty" because sort robots show no load.
    UseSysType(3);
    emit window->SignalRobotStatusRcd(data);
    EXPECT_EQ(QStringLiteral("P-7"), Cell(0, 7));
    EXPECT_EQ(std::string(CMainWindow::kPictureFolder) + "pic_sort_empty.png", window->RobotPicture());
}

TEST_F(PlayerRobotTable, TheTaskCellShowsTheTaskOfTheShownRobot)
{
    // Stores robots 12 and 13 with tasks "T-12" and "T-13"; the task cell is filled by looking up
    // the shown robot's id.
    for (int id : {12, 13}) {
        ROBOT_DATA data;
        data.iRobotId = id;
        CRobotDataSetter::Instance().SetRobotData(data);
        _ROBOT_TASK task;
        task.iRobotId = id;
        task.strTaskId = "T-" + std::to_string(id);
        CRobotDataSetter::Instance().SetRobotTask(task);
    }
    for (int sysType : {1, 3}) {
        UseSysType(sysType);
        const int taskColumn = sysType == 3 ? 13 : 8;
        emit window->SignalRobotStatusRcd(Charging12());
        EXPECT_EQ(QStringLiteral("T-12"), Cell(0, taskColumn)) << sysType;
        ROBOT_DATA other = Charging12();
        other.iRobotId = 13;
        // A new update goes in on top, so robot 12's row moves down to row 1 and keeps its task.
        emit window->SignalRobotStatusRcd(other);
        EXPECT_EQ(QStringLiteral("T-13"), Cell(0, taskColumn)) << sysType;
        EXPECT_EQ(QStringLiteral("T-12"), Cell(1, taskColumn)) << sysType;
        // Robot 14 has no stored task, so its task cell gets no item.
        other.iRobotId = 14;   // no task
        emit window->SignalRobotStatusRcd(other);
        EXPECT_EQ(QStringLiteral("<unset>"), Cell(0, taskColumn)) << sysType;
    }
}

TEST_F(PlayerRobotTable, TheTableIsEmptiedWhenItReachesItsLimit)
{
    struct Case { int sysType; int limit; };
    // Each layout has its own limit: kMaxStatusRows for type 1, kMaxSortStatusRows for type 3.
    for (const Case c : {Case{1, CMainWindow::kMaxStatusRows}, Case{3, CMainWindow::kMaxSortStatusRows}}) {
        UseSysType(c.sysType);
        ROBOT_DATA data = Charging12();
        // limit - 1 updates leave the table one row under its limit; the x position counts the
        // updates so the newest row can be recognised.
        for (int update = 1; update < c.limit; ++update) {
            data.iXpos = update;
            emit window->SignalRobotStatusRcd(data);
        }
        ASSERT_EQ(c.limit - 1, table->rowCount()) << c.sysType;
        // Newest on top.
        EXPECT_EQ(QString::number(c.limit - 1), Cell(0, c.sysType == 3 ? 1 : 0));
        // The update that would reach the limit empties the table and adds no row; the next update
        // starts again at one row.
        emit window->SignalRobotStatusRcd(data);
        EXPECT_EQ(0, table->rowCount()) << c.sysType;
        emit window->SignalRobotStatusRcd(data);
        EXPECT_EQ(1, table->rowCount()) << c.sysType;
    }
}

TEST_F(PlayerRobotTable, LeavingThePlayResetsThePanelThePicturesAndTheTable)
{
    // Before any play the panel shows its default code and power.
    EXPECT_EQ(QStringLiteral("0000"), Label("m_pLbDevCode"));
    EXPECT_EQ(QStringLiteral("0"), Label("m_pLbDevPowerValue"));
    UseSysType(1);
    ROBOT_DATA data = Charging12();
    // Battery 90 changes the battery picture, so the reset to the 0 picture below can be seen.
    data.iBattery = 90;
    emit window->SignalRobotStatusRcd(data);
    ASSERT_EQ(1, table->rowCount());
    // Leaving the play empties the table, puts every panel label back to its default and resets
    // both pictures to the pod "empty" and battery 0 pictures.
    window->findChild<QPushButton*>(QStringLiteral("m_pBtnExitRun"))->click();
    EXPECT_EQ(0, table->rowCount());
    EXPECT_EQ(QStringLiteral("0000"), Label("m_pLbDevCode"));
    EXPECT_EQ(QStringLiteral("0.0.0.0"), Label("m_pLbDevIPValue"));
    EXPECT_EQ(QStringLiteral("Device Status"), Label("m_pLbDevStatus"));
    EXPECT_EQ(QStringLiteral("0"), Label("m_pLbDevPowerValue"));
    EXPECT_EQ(std::string(CMainWindow::kPictureFolder) + "pic_pod_empty.png", window->RobotPicture());
    EXPECT_EQ(std::string(CMainWindow::kPictureFolder) + "pic_battery0.png", window->BatteryPicture());
}

} // namespace
