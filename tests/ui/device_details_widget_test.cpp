// The robot details dialog as the operator meets it (offscreen), fed by a scripted fleet:
// the table's layout per platform type, the values per device state, the pictures, the
// alarm rows, the command bar's captions and enabled states with and without the control
// right, the move target and its refusal, the task platform's priority errors, and the
// dialog's place in the details dialog manager.
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"

#include "Common/LabelCopyWidget.h"
#include "MapView/MapEventMrg.h"

#include "ShippedTranslations.h"

#include "Controller/AlarmManager/AlarmManager.h"
#include "Controller/ElementControl.h"
#include "Controller/TaskControl/TaskMgrControl.h"
#include "robot/robot_hash/XovRobot.h"

#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Input/CoordinateEdit.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

using Qarvel::CDetailsDialogMgr;
using Qarvel::CDeviceDetailsSources;
using Qarvel::CDeviceDetailsWidget;
using QarvelGUIToolKit::CWarnDialog;

namespace {

// One robot as the stores would hold it, and the operator's rights.
struct Fleet
{
    // The robotInfo source copies this robot only while onMap holds and the asked id equals
    // robot.iRobotId. Otherwise it leaves the output untouched.
    RobotInfo robot;
    bool onMap = true;
    // The robotTask source hands this out unless hasTaskRecord is false. Its strTaskId also feeds
    // the robotTaskId source, so an empty id reads as no task.
    _ROBOT_TASK task;
    bool hasTaskRecord = true;
    // robotKind returns this value for every robot id. The sorting test shows that kind 1 hides
    // table row 8 and kind 2 shows it again.
    int kind = 0;
    // The platformType source returns this value. It picks the table's row count, its captions and
    // the raise and lower texts.
    int platform = 1;
    // The answer of controlRight. When it is false, the button matrix leaves at most the reorder
    // button enabled.
    bool right = true;
    std::list<AlarmInfo> alarms;
    // alarmTips looks a tip up by sub type alone. A missing sub type yields a null QString, and
    // for that alarm the dialog then hides the tip button.
    std::map<int, QString> tips;   // by sub type
    // Returned by checkTargetCell. The move test sets it to -1, which makes the Move click raise
    // the "target point is invalid!" box.
    int targetAnswer = 0;
    // These two fields record what the dialog passed to showTips and checkTargetCell, so tests can
    // compare them afterwards.
    std::vector<QString> shownTips;
    std::vector<std::pair<int, int>> checkedTargets;
};

// Every source is a lambda that captures f by reference. A change to f shows up on the next
// SetRobotId or OnRobotInfo, so f must outlive the dialog built from these sources.
CDeviceDetailsSources Sources(Fleet& f)
{
    CDeviceDetailsSources s;
    s.robots.robotInfo = [&f](RobotInfo& out, int id) {
        if (f.onMap && id == f.robot.iRobotId)
            out = f.robot;
    };
    // Turns a device state into text by indexing the array. Index 0 is empty and states 1 to 5
    // name the states the tests use.
    s.robots.deviceStatusText = [](int state) {
        static const char* names[] = {"", "Online", "Offline", "Abnormal", "Exclude", "Maintain"};
        return QString::fromLatin1(names[state]);
    };
    s.robots.platformType = [&f] { return f.platform; };
    // Divides both coordinates by 1000. The robot at 3000,4000 shows as 3,4, and a converted
    // target of 5000,6000 shows as 5,6.
    s.robots.posToCell = [](int x, int y, float& cx, float& cy) {
        cx = x / 1000.0f;
        cy = y / 1000.0f;
    };
    s.robots.robotTaskId = [&f](int) { return f.task.strTaskId; };
    s.robots.controlRight = [&f] { return f.right; };
    // Returns -1 and leaves out untouched when there is no task record. Otherwise it returns 0
    // after copying the task.
    s.robotTask = [&f](int, _ROBOT_TASK& out) {
        if (!f.hasTaskRecord)
            return -1;
        out = f.task;
        return 0;
    };
    s.robotKind = [&f](int) { return f.kind; };
    // Always reports success and hands over the whole list. How many alarms appear is up to the
    // dialog.
    s.robotAlarms = [&f](std::list<AlarmInfo>& out, int) {
        out = f.alarms;
        return true;
    };
    s.alarmTips = [&f](int, int, int subType) { return f.tips.count(subType) ? f.tips[subType] : QString(); };
    s.showTips = [&f](const QString& text, QWidget*) { f.shownTips.push_back(text); };
    s.checkTargetCell = [&f](int x, int y) {
        f.checkedTargets.emplace_back(x, y);
        return f.targetAnswer;
    };
    // A robot counts as excluded exactly when its device state is 4, the state whose exclude
    // button reads "Cancel Exclude".
    s.robotExcluded = [&f](int) { return f.robot.iDeviceStatus == 4; };
    return s;
}

// The baseline robot is 7: online, battery 64, at 3000,4000, facing 90 with a rack direction of
// 180, and with a task target of 5000,6000. Its task id is empty, so the cancel button starts
// disabled.
Fleet OnlineRobot(int platform)
{
    Fleet f;
    f.platform = platform;
    f.robot.iRobotId = 7;
    f.robot.iDeviceStatus = 1;
    f.robot.iBattery = 64;
    f.robot.strIp = QStringLiteral("10.0.0.7");
    f.robot.strStatus = QStringLiteral("Idle");
    f.robot.strAction = QStringLiteral("Walk");
    // With action 5, platform type 1 keeps raise and go charger enabled in the button matrix,
    // whereas action 1 disables them.
    f.robot.iAction = 5;
    f.robot.iXpos = 3000;
    f.robot.iYpos = 4000;
    f.robot.iDirection = 90;
    f.robot.iPodDirection = 180;
    f.robot.iLiftHeight = 12;
    f.robot.fBatteryTemp = 31.5f;
    f.task.iTarget_X = 5000;
    f.task.iTarget_Y = 6000;
    return f;
}

QTableWidget* Table(QWidget& w)
{
    return w.findChild<QTableWidget*>(QStringLiteral("m_pTableWidget"));
}

QString Cell(QWidget& w, int row, int column)
{
    QTableWidgetItem* item = Table(w)->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QPushButton* Button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

QString Label(QWidget& w, const char* name)
{
    // A missing label gives "<missing>", which no expected text matches.
    QLabel* label = w.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// The title frame's two big numbers: the robot id, then the battery.
QStringList Numbers(QWidget& w)
{
    QStringList out;
    for (QLabel* label : w.findChildren<QLabel*>(QStringLiteral("m_pLabelNum")))
        out << label->text();
    return out;
}

// What the operator was asked or told, by box title.
struct Boxes
{
    QStringList titles;
    // While the object lives, every warn box has its title recorded and is rejected at once, so no
    // box waits for input. The destructor installs an empty hook again.
    Boxes()
    {
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            titles << box->GetTitle();
            box->reject();
        });
    }
    ~Boxes() { CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook()); }
};

} // namespace

// Platform type 3 has 9 rows, reads Flip and Goods Zero, and hides the reorder button. Types 1 and
// 5 share the 6-row layout with Raise, Lower and a visible reorder button.
TEST(DeviceDetailsWidget, TableLayoutFollowsThePlatformType)
{
    struct Case
    {
        int platform;
        int rows;
        // Each tuple holds a row, a column and the caption text expected there.
        std::vector<std::tuple<int, int, QString>> captions;
        QString raise, lower;
        bool reorderShown;
    };
    const std::vector<Case> cases = {
        {3, 9,
         {{0, 0, "Device IP"}, {1, 2, "Extra Status"}, {3, 2, "Waybill No"}, {5, 2, "Waybill Time(s)"},
          {6, 2, "Raise CargoPort No"}, {7, 0, "Lower CargoPort Name"}, {8, 0, "Rack Direction"}},
         "Flip", "Goods Zero", false},
        {1, 6,
         {{0, 0, "Device IP"}, {1, 2, "Rack No"}, {3, 2, "Rack Direction"}, {4, 2, "Task No"}, {5, 0, "Lift Height"}},
         "Raise", "Lower", true},
        {5, 6, {{1, 2, "Rack No"}, {5, 0, "Lift Height"}}, "Raise", "Lower", true},
    };
    for (const Case& c : cases) {
        Fleet f = OnlineRobot(c.platform);
        CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
        SCOPED_TRACE(c.platform);
        // The size and the four columns hold for every platform type. Captions sit in columns 0
        // and 2, and their values in columns 1 and 3.
        EXPECT_EQ(QSize(586, 482), dialog.size());
        EXPECT_EQ(QStringLiteral("Device Details"), dialog.windowTitle());
        EXPECT_EQ(c.rows, Table(dialog)->rowCount());
        EXPECT_EQ(4, Table(dialog)->columnCount());
        for (const auto& caption : c.captions)
            EXPECT_EQ(std::get<2>(caption), Cell(dialog, std::get<0>(caption), std::get<1>(caption)));
        EXPECT_EQ(c.raise, Button(dialog, "m_pBtnRaise")->text());
        EXPECT_EQ(c.lower, Button(dialog, "m_pBtnLower")->text());
        EXPECT_EQ(c.reorderShown, !Button(dialog, "m_pBtnCreateMaintain")->isHidden());
        // Values start as "--", the copyable task number sits in row 4.
        EXPECT_EQ(QStringLiteral("--"), Cell(dialog, 0, 1));
        // The task number is a copyable label set into the cell as a widget, not as item text.
        EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("m_pCopyTaskNo")), Table(dialog)->cellWidget(4, 3));
    }
}

TEST(DeviceDetailsWidget, ValuesFollowTheDeviceState)
{
    // Platform type 1: positions are cells, the target is divided by 1000.
    Fleet f = OnlineRobot(1);
    f.robot.strPodId = "POD-9";
    f.task.strTaskId = "T-1";
    f.task.strGroupId = "G-1";
    CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
    // SetRobotId reads all sources at once. Later changes to f appear only after OnRobotInfo or
    // another SetRobotId.
    dialog.SetRobotId(7);
    EXPECT_EQ(QStringLiteral("10.0.0.7"), Cell(dialog, 0, 1));
    EXPECT_EQ(QStringLiteral("Idle"), Cell(dialog, 0, 3));
    // The baseline robot has no name, and an empty value shows as "--".
    EXPECT_EQ(QStringLiteral("--"), Cell(dialog, 1, 1));   // no name
    EXPECT_EQ(QStringLiteral("POD-9"), Cell(dialog, 1, 3));
    // The position 3000,4000 passes through posToCell as 3,4, and on platform type 1 the target
    // 5000,6000 becomes 5,6.
    EXPECT_EQ(QStringLiteral("3,4"), Cell(dialog, 2, 1));
    EXPECT_EQ(QStringLiteral("5,6"), Cell(dialog, 2, 3));
    // With no translator installed, the units read "du" here and "wendu" below.
    // UnitsInEachShippedLanguage checks the translated forms.
    EXPECT_EQ(QStringLiteral("90du"), Cell(dialog, 3, 1));
    EXPECT_EQ(QStringLiteral("180du"), Cell(dialog, 3, 3));
    EXPECT_EQ(QStringLiteral("Yes"), Cell(dialog, 4, 1));
    EXPECT_EQ(QStringLiteral("12"), Cell(dialog, 5, 1));
    auto* taskNo = dialog.findChild<Qarvel::CLabelCopyWidget*>(QStringLiteral("m_pCopyTaskNo"));
    EXPECT_EQ(QStringLiteral("T-1"), taskNo->GetText());
    // The task cell's tooltip puts the task id and the group id on two lines.
    EXPECT_EQ(QStringLiteral("T-1\nG-1"), Table(dialog)->item(4, 2)->toolTip());
    EXPECT_EQ(QStringLiteral("Online"), Label(dialog, "m_pLabel"));
    // The id 7 comes first, then the battery 64 with a percent sign.
    EXPECT_EQ((QStringList{"7", "64%"}), Numbers(dialog));
    EXPECT_TRUE(dialog.GetObjectPicture().endsWith("pic_pod_carry.png"));   // a rack on board

    // Offline: energy, positions and directions "--", only the exclude button ("ReMove").
    f.robot.iDeviceStatus = 2;
    // OnRobotInfo re-reads the sources for the current robot, 7.
    dialog.OnRobotInfo();
    for (auto cell : {std::make_pair(2, 1), std::make_pair(2, 3), std::make_pair(3, 1), std::make_pair(3, 3)})
        EXPECT_EQ(QStringLiteral("--"), Cell(dialog, cell.first, cell.second));
    EXPECT_EQ(QStringLiteral("No"), Cell(dialog, 4, 1));
    EXPECT_EQ(QStringLiteral("Offline"), Label(dialog, "m_pLabel"));
    // Offline also blanks the battery number while keeping the id.
    EXPECT_EQ((QStringList{"7", "--"}), Numbers(dialog));
    EXPECT_TRUE(dialog.GetObjectPicture().endsWith("pic_pod_off_line.png"));
    // Abnormal reads "Yes"; on platform type 5 the parking series says execute.
    f.robot.iDeviceStatus = 3;
    dialog.OnRobotInfo();
    EXPECT_EQ(QStringLiteral("Yes"), Cell(dialog, 4, 1));
    EXPECT_TRUE(dialog.GetObjectPicture().endsWith("pic_pod_carry_exception.png"));

    // A separate fleet, so the platform type 5 dialog has its own sources.
    Fleet p = OnlineRobot(5);
    p.robot.strPodId = "R";
    CDeviceDetailsWidget parking(-1, nullptr, Sources(p));
    parking.SetRobotId(7);
    EXPECT_TRUE(parking.GetObjectPicture().endsWith("pic_parking_execute.png"));
    p.robot.iStatus = 7;   // charging wins over carrying
    parking.OnRobotInfo();
    EXPECT_TRUE(parking.GetObjectPicture().endsWith("pic_parking_charging.png"));
}

// Platform type 3 with kind 1 hides the rack direction row. Negative temperature and run time are
// blanked, and the station fills the raise cargo port copy label.
TEST(DeviceDetailsWidget, SortingPlatformShowsCargoPortsAndConvertsTheTarget)
{
    Fleet f = OnlineRobot(3);
    f.kind = 1;
    f.task.strTaskId = "T-3";
    f.task.strWayBillNo = "WB-1";
    f.task.strStationName = "In";
    f.task.strStationId = "S-1";
    // Both a negative run time and a negative battery temperature show as "--". A temperature of
    // 0.0 shows as "0wendu", so only values below zero are blanked.
    f.task.iRunTime = -1;
    f.robot.fBatteryTemp = -0.5f;
    CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
    dialog.SetRobotId(7);
    EXPECT_TRUE(Table(dialog)->isRowHidden(8));   // kind 1: no rack direction row
    EXPECT_EQ(QStringLiteral("5,6"), Cell(dialog, 2, 3));   // target cell-converted
    EXPECT_EQ(QStringLiteral("--"), Cell(dialog, 5, 1));    // negative temperature
    EXPECT_EQ(QStringLiteral("--"), Cell(dialog, 5, 3));    // negative run time
    EXPECT_EQ(QStringLiteral("In"), Cell(dialog, 6, 1));
    // Row 7 holds the lower cargo port, which this task does not fill.
    EXPECT_EQ(QStringLiteral("--"), Cell(dialog, 7, 1));
    EXPECT_EQ(QStringLiteral("WB-1"),
              dialog.findChild<Qarvel::CLabelCopyWidget*>(QStringLiteral("m_pCopyWaybillNo"))->GetText());
    EXPECT_EQ(QStringLiteral("S-1"),
              dialog.findChild<Qarvel::CLabelCopyWidget*>(QStringLiteral("m_pCopyRaiseNo"))->GetText());
    f.robot.fBatteryTemp = 0.0f;
    // Changing only the action text to "waybill task" switches the picture to the sorting carry
    // one.
    f.robot.strAction = QStringLiteral("waybill task");
    dialog.OnRobotInfo();
    EXPECT_EQ(QStringLiteral("0wendu"), Cell(dialog, 5, 1));
    EXPECT_TRUE(dialog.GetObjectPicture().endsWith("pic_sort_carry.png"));

    // The kind is switched and SetRobotId called again. Row 8 comes back, row 3's caption changes,
    // and the waybill copy label then holds the rack id.
    f.kind = 2;
    f.robot.strPodId = "RACK-2";
    dialog.SetRobotId(7);
    EXPECT_FALSE(Table(dialog)->isRowHidden(8));
    EXPECT_EQ(QStringLiteral("Pod Infomation"), Cell(dialog, 3, 2));
    EXPECT_EQ(QStringLiteral("RACK-2"),
              dialog.findChild<Qarvel::CLabelCopyWidget*>(QStringLiteral("m_pCopyWaybillNo"))->GetText());
    // The baseline robot's rack direction of 180 fills row 8.
    EXPECT_EQ(QStringLiteral("180du"), Cell(dialog, 8, 1));
}

// The direction and the battery's temperature carry their units in each language the client
// ships: a degree sign and degrees Celsius in English, the Chinese words in Chinese.
TEST(DeviceDetailsWidget, UnitsInEachShippedLanguage)
{
    const struct
    {
        const char* language;
        const char* direction;
        const char* temperature;
    } rows[] = {{"en", "90°", "31.5°C"}, {"zh_cn", "90度", "31.5℃"}, {"zh_tw", "90度", "31.5℃"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        // Kept for the whole iteration, so the dialog below is built and filled while this
        // language's files are loaded.
        const shipped_translations::InstalledTranslators installed(
            shipped_translations::ClientFiles(QString::fromLatin1(row.language)));
        Fleet f = OnlineRobot(3);
        CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
        dialog.SetRobotId(7);
        // Row 3 column 1 is the direction of 90, and row 5 column 1 is the temperature of 31.5.
        EXPECT_EQ(QString::fromUtf8(row.direction), Cell(dialog, 3, 1));
        EXPECT_EQ(QString::fromUtf8(row.temperature), Cell(dialog, 5, 1));
    }
}

// Negative values and values below 5 use battery0, and 5 has its own picture. Then come 6-19,
// 20-49, 50-59, 60-79 and 80-99, and 100 or more uses battery100.
TEST(DeviceDetailsWidget, BatteryPictures)
{
    // Most pairs sit on a bucket edge, for example 4, 5 and 6 or 99 and 100, plus -3 and 130
    // outside the range.
    const std::vector<std::pair<int, const char*>> cases = {
        {-3, "pic_battery0.png"},      {4, "pic_battery0.png"},       {5, "pic_battery5.png"},
        {6, "pic_battery6-19.png"},    {19, "pic_battery6-19.png"},   {20, "pic_battery20-49.png"},
        {50, "pic_battery50-59.png"},  {79, "pic_battery60-79.png"},  {99, "pic_battery80-99.png"},
        {100, "pic_battery100.png"},   {130, "pic_battery100.png"},
    };
    Fleet f = OnlineRobot(1);
    CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
    for (const auto& c : cases) {
        f.robot.iBattery = c.first;
        // SetRobotId re-reads the robot, so the new battery reaches the picture.
        dialog.SetRobotId(7);
        EXPECT_EQ(QStringLiteral(":/Qarvel/Monitor/Images/Qarvel/Monitor/") + c.second, dialog.GetEnergyPicture())
            << c.first;
    }
}

TEST(DeviceDetailsWidget, ButtonMatrixWithAndWithoutTheControlRight)
{
    // Enabled buttons as a string of letters: E exclude, C cancel, R raise, L lower, P pause,
    // U continue, G go charger, M create reorder, V move, and D the coordinate editor.
    struct Case
    {
        int platform, state, action;
        bool task, right;
        const char* enabled;
        const char* exclude;
        const char* cancel;
    };
    // With the right, action 1 on platform type 1 and action 2 on type 3 turn cancel into "Cancel
    // Charger" and drop raise and go charger. Action 1 on type 3 is handled like the non-charging
    // case.
    const std::vector<Case> cases = {
        {1, 1, 5, true, true, "ECRLPUGMVD", "Exclude", "Cancel Task"},
        {1, 1, 5, false, true, "ERLPUGMVD", "Exclude", "Cancel Task"},
        {1, 1, 1, true, true, "ECLPUMVD", "Exclude", "Cancel Charger"},   // charging: no raise, no go charger
        {3, 1, 2, true, true, "ECLPUMVD", "Exclude", "Cancel Charger"},
        {3, 1, 1, true, true, "ECRLPUGMVD", "Exclude", "Cancel Task"},
        {1, 2, 5, true, true, "E", "ReMove", "Cancel Task"},           // offline: remove only
        {1, 4, 5, true, true, "ECRLPUGMVD", "Cancel Exclude", "Cancel Task"},
        {1, 5, 5, true, true, "CRLPUGMVD", "Cancel Exclude", "Cancel Task"},   // in maintenance
        // Without the right nothing that moves or changes the robot is enabled.
        {1, 1, 5, true, false, "M", "Exclude", "Cancel Task"},
        {1, 2, 5, true, false, "", "ReMove", "Cancel Task"},
        {1, 4, 5, true, false, "M", "Cancel Exclude", "Cancel Task"},
    };
    // Letters are appended in this list's order, so each expected string must list its letters in
    // the same order.
    const std::vector<std::pair<char, const char*>> controls = {
        {'E', "m_pBtnExclude"}, {'C', "m_pBtnTaskCancel"}, {'R', "m_pBtnRaise"},     {'L', "m_pBtnLower"},
        {'P', "m_pBtnPause"},   {'U', "m_pBtnContinue"},   {'G', "m_pBtnGoCharger"}, {'M', "m_pBtnCreateMaintain"},
        {'V', "m_pBtnMove"},    {'D', "m_pWidgetMoveCoordinate"},
    };
    for (const Case& c : cases) {
        Fleet f = OnlineRobot(c.platform);
        f.robot.iDeviceStatus = c.state;
        f.robot.iAction = c.action;
        f.right = c.right;
        // An empty task id means no task, which drops C as in the second row.
        f.task.strTaskId = c.task ? "T-9" : "";
        CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
        dialog.SetRobotId(7);
        std::string enabled;
        for (const auto& control : controls)
            if (dialog.findChild<QWidget*>(QString::fromLatin1(control.second))->isEnabled())
                enabled += control.first;
        // The trace names the whole case, since one expected string covers ten controls.
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << " state " << c.state << " action "
                                        << c.action << " task " << c.task << " right " << c.right);
        EXPECT_EQ(std::string(c.enabled), enabled);
        EXPECT_EQ(QString::fromLatin1(c.exclude), Button(dialog, "m_pBtnExclude")->text());
        EXPECT_EQ(QString::fromLatin1(c.cancel), Button(dialog, "m_pBtnTaskCancel")->text());
    }
}

TEST(DeviceDetailsWidget, CancelButtonFollowsAChangeOfTheTaskAlone)
{
    Fleet f = OnlineRobot(1);
    CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
    dialog.SetRobotId(7);
    QPushButton* cancel = Button(dialog, "m_pBtnTaskCancel");
    // The baseline task id is empty, so cancel starts disabled.
    EXPECT_FALSE(cancel->isEnabled());
    // Only the task changes: device state, status and action stay.
    f.task.strTaskId = "T-NEW";
    dialog.OnRobotInfo();
    EXPECT_TRUE(cancel->isEnabled());
    f.task.strTaskId.clear();
    dialog.OnRobotInfo();
    EXPECT_FALSE(cancel->isEnabled());
}

// Only two alarm rows exist, so the third alarm is never shown. A row's tip button is visible only
// when alarmTips returns text for that alarm's sub type.
TEST(DeviceDetailsWidget, ShowsTheFirstTwoAlarmsWithTheirTips)
{
    Fleet f = OnlineRobot(1);
    auto alarm = [](const char* type, const char* main, int subType) {
        AlarmInfo a;
        a.strAlarmType = QString::fromLatin1(type);
        a.strMainTypeName = QString::fromLatin1(main);
        a.strSubTypeName = QStringLiteral("sub");
        a.strAlarmParam1 = QStringLiteral("p1");
        a.iAlarmModule = 1;
        a.iMainType = 3;
        a.iSubType = subType;
        return a;
    };
    f.alarms = {alarm("Drive", "Motor", 11), alarm("Lift", "Jam", 12), alarm("Third", "X", 13)};
    f.tips[11] = QStringLiteral("Check the motor.");
    CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
    dialog.show();
    dialog.SetRobotId(7);
    QWidget* row1 = dialog.findChild<QWidget*>(QStringLiteral("m_pWidgetAlarm1"));
    QWidget* row2 = dialog.findChild<QWidget*>(QStringLiteral("m_pWidgetAlarm2"));
    EXPECT_TRUE(row1->isVisible());
    EXPECT_TRUE(row2->isVisible());
    // Two alarm rows cap the table at 148 in height, and a single row at 172.
    EXPECT_EQ(148, Table(dialog)->maximumHeight());
    EXPECT_EQ(QStringLiteral("Drive:"), Label(dialog, "m_pLabelAlarmModule1"));
    // The main type name, the sub type name and the first parameter are joined by semicolons. The
    // module label is the alarm type followed by a colon.
    EXPECT_EQ(QStringLiteral("Motor;sub;p1"), Label(dialog, "m_pLabelAlarm1"));
    EXPECT_EQ(QStringLiteral("Lift:"), Label(dialog, "m_pLabelAlarmModule2"));
    EXPECT_TRUE(Button(dialog, "m_pBtnAlarmTip1")->isVisible());
    EXPECT_FALSE(Button(dialog, "m_pBtnAlarmTip2")->isVisible());   // no tip for that alarm
    QTest::mouseClick(Button(dialog, "m_pBtnAlarmTip1"), Qt::LeftButton);
    // The click hands exactly that alarm's tip to showTips, once.
    EXPECT_EQ(std::vector<QString>{QStringLiteral("Check the motor.")}, f.shownTips);

    // One alarm without texts: the module alone, no tip; the table grows back to 172.
    AlarmInfo bare;
    bare.strAlarmType = QStringLiteral("Drive");
    bare.iSubType = 11;
    f.alarms = {bare};
    dialog.OnRobotInfo();
    EXPECT_TRUE(row1->isVisible());
    EXPECT_FALSE(row2->isVisible());
    // An alarm without texts gives an empty label, not "--" and not bare semicolons.
    EXPECT_EQ(QString(), Label(dialog, "m_pLabelAlarm1"));
    EXPECT_FALSE(Button(dialog, "m_pBtnAlarmTip1")->isVisible());
    EXPECT_EQ(172, Table(dialog)->maximumHeight());
    // An empty list hides the first row as well.
    f.alarms.clear();
    dialog.OnRobotInfo();
    EXPECT_FALSE(row1->isVisible());
}

TEST(DeviceDetailsWidget, MapEventsSwitchTheRobotAndFillTheMoveTarget)
{
    // The map event relay is a singleton, created here only if no earlier test made it.
    if (!Qarvel::CMapEventMrg::Instance())
        QarvelGUIToolKit::CObjectSingleton<Qarvel::CMapEventMrg>::CreateInstance(nullptr);
    Qarvel::CMapEventMrg* relay = Qarvel::CMapEventMrg::Instance();
    Fleet f = OnlineRobot(1);
    // checkTargetCell answers -1, so the Move click below is refused.
    f.targetAnswer = -1;
    CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
    dialog.SetRobotId(7);
    // Message 2027 writes its two numbers into the move editor as "12,34".
    emit relay->SignalMapEvent(2027, 12, 34);
    auto* editor = dialog.findChild<QarvelGUIToolKit::CoordinateEdit*>(QStringLiteral("m_pWidgetMoveCoordinate"));
    EXPECT_EQ(QStringLiteral("12,34"), editor->text());
    // Message 2024 switches the dialog to the robot id given as its last argument.
    emit relay->SignalMapEvent(2024, 1, 9);
    EXPECT_EQ(9, dialog.GetRobotId());
    emit relay->SignalMapEvent(2025, 1, 3);   // other messages change nothing
    EXPECT_EQ(9, dialog.GetRobotId());

    // An invalid target is refused with a prompt before anything is sent.
    Boxes boxes;
    // Back to robot 7. The editor still holds 12,34, and that is what checkTargetCell receives.
    dialog.SetRobotId(7);
    QTest::mouseClick(Button(dialog, "m_pBtnMove"), Qt::LeftButton);
    EXPECT_EQ(QStringList{QStringLiteral("target point is invalid!")}, boxes.titles);
    // The target was checked exactly once before the refusal.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{12, 34}}), f.checkedTargets);
}

// The baseline robot is in state 1, which robotExcluded reports as not excluded, so the reorder
// click only raises a box.
TEST(DeviceDetailsWidget, ReorderNeedsAnExcludedRobot)
{
    Fleet f = OnlineRobot(1);
    CDeviceDetailsWidget dialog(-1, nullptr, Sources(f));
    dialog.SetRobotId(7);
    Boxes boxes;
    QTest::mouseClick(Button(dialog, "m_pBtnCreateMaintain"), Qt::LeftButton);
    EXPECT_EQ(QStringList{QStringLiteral("The robot is not create maintain")}, boxes.titles);
}

TEST(DeviceDetailsWidget, PriorityErrorsOfTheTaskPlatformArePrompted)
{
    // sources.taskErrors points at this object. It is declared before the dialog, so it is
    // destroyed after it.
    CTaskMgrControl errors;
    Fleet f = OnlineRobot(1);
    CDeviceDetailsSources sources = Sources(f);
    sources.taskErrors = &errors;
    CDeviceDetailsWidget dialog(-1, nullptr, sources);
    Boxes boxes;
    emit errors.SignalTpsTaskRspError(1, QString());
    emit errors.SignalTpsTaskRspError(2, QStringLiteral("other code"));
    // An empty text with code 1, and any text with code 2, raise no prompt.
    EXPECT_TRUE(boxes.titles.isEmpty());
    emit errors.SignalTpsTaskRspError(1, QStringLiteral("priority out of range"));
    EXPECT_EQ(QStringList{QStringLiteral("Task priority setup faild")}, boxes.titles);
}

// The dialog listens to SignalRobotInfo from the element control it was given. It refreshes while
// shown and skips the refresh once hidden.
TEST(DeviceDetailsWidget, RefreshesOnlyWhileShown)
{
    CElementControl control;
    Fleet f = OnlineRobot(1);
    CDeviceDetailsSources sources = Sources(f);
    sources.robots.elementControl = &control;
    CDeviceDetailsWidget dialog(-1, nullptr, sources);
    dialog.SetRobotId(7);
    dialog.show();
    f.robot.strIp = QStringLiteral("10.0.0.8");
    emit control.SignalRobotInfo();
    EXPECT_EQ(QStringLiteral("10.0.0.8"), Cell(dialog, 0, 1));
    // The title frame's close button hides the dialog; hidden, it is not refreshed.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnClose")), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    f.robot.strIp = QStringLiteral("10.0.0.9");
    emit control.SignalRobotInfo();
    // Still the old address: the hidden dialog ignored the signal.
    EXPECT_EQ(QStringLiteral("10.0.0.8"), Cell(dialog, 0, 1));
}

TEST(DeviceDetailsWidget, TheManagerShowsOneDialogRefilledPerRobot)
{
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    // Another test of this program may have plugged in a stand-in.
    delete manager->GetDeviceDetails();
    CDeviceDetailsWidget::RegisterWithManager();
    manager->SetPosition(QPoint());
    manager->ShowDeviceDetails(4);
    // qobject_cast gives null if the manager holds any other dialog type, and the ASSERT stops the
    // test then.
    auto* dialog = qobject_cast<CDeviceDetailsWidget*>(manager->GetDeviceDetails());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(4, dialog->GetRobotId());
    EXPECT_TRUE(dialog->isVisible());
    manager->ShowDeviceDetails(6);
    // The same object is reused and only refilled with robot 6.
    EXPECT_EQ(dialog, manager->GetDeviceDetails());
    EXPECT_EQ(6, dialog->GetRobotId());
    // HideCurrent hides the dialog shown last, here the device dialog.
    manager->HideCurrent();
    EXPECT_FALSE(dialog->isVisible());
}
