// The alarm windows against the simulator's alarm server: raised alarms reach the strip and
// the alarm centre through the real subscription, the service client and the alarm manager;
// ended ones turn their row to "End" and leave the confirmed view, and never replace a
// robot's other active alarm. The screenshot test draws the dashboard and the alarm centre
// on a virtual X server (a child run of this program) into the build folder.
#include "AlarmUiSupport.h"
#include "UiSite.h"
#include "VirtualDisplay.h"

#include "AlarmCenter/AlarmCenterWindow.h"
#include "AlarmCenter/AlarmInfoWidget.h"
#include "ControlCenter/Dashboard/DashboardWidget.h"

#include "alarm/AmsMgr.h"
#include "ElementManage/ElementManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "base/MessageLoop.h"
#include "base/Singleton.h"
#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QGridLayout>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using Qarvel::CAlarmCenterWindow;
using Qarvel::CAlarmInfoWidget;
using Qarvel::CTextSpeechManage;

namespace {

// Scenario shared by both site tests: one map A1 of 12 by 16 cells with four robots, a 50 ms tick
// and the simulator's alarmEvery rate, so alarms start and end within a few seconds.
const char* AlarmScenario()
{
    return R"({
      "seed": 5,
      "rates": { "tickMs": 50, "alarmEvery": 2 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1,
                  "robots": 4 } ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

// Polls `done` while letting Qt handle events in slices of up to 20 ms, until it holds or `ms` has
// passed. The result is a last check of `done`, so a condition met just at the deadline still
// counts. Given a predicate that is always false, it only pumps events for `ms` milliseconds; the
// tests use that as a settling pause.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Counts the rows whose status cell reads `status`. A row with no item in that column is skipped,
// not dereferenced.
int CountStatus(CAlarmCenterWindow& centre, const QString& status)
{
    int n = 0;
    for (int r = 0; r < centre.Table()->rowCount(); ++r) {
        QTableWidgetItem* item = centre.Table()->item(r, CAlarmCenterWindow::ColStatus);
        n += item && item->text() == status ? 1 : 0;
    }
    return n;
}

// Each test gets its own simulator and the test map A1. The alarm manager's robot-to-map lookup is
// pinned to A1, so every alarm of the simulator's robots is filed under that map. TearDown stops
// the subscription first. It then puts back the element manager's lookup, drops the sound hooks
// and resets the alarm settings, so the next test starts from the program's defaults.
class AlarmSite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimScenario scenario;
        std::string error;
        ASSERT_TRUE(scenario.Load(AlarmScenario(), error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        AddAlarmTestMap("A1", true);
        CRobotHash::Instance().Init();
        CAmsMgr::Instance().SetRobotMapCodeLookup([](int) { return std::string("A1"); });
    }
    void TearDown() override
    {
        zmq.StopMq();
        CAmsMgr::Instance().SetRobotMapCodeLookup([](int id) { return Qarvel::CElementManage::Instance().GetRobotMapCode(id); });
        CTextSpeechManage::SetOutput(nullptr);
        CTextSpeechManage::SetSoundModeSource(nullptr);
        SetAlarmSettings(2, 0);
        if (sim)
            sim->Stop();
    }

    // Feeds the simulator's alarm publisher and control ports into the alarm manager. Call it only
    // after the widgets and listeners exist, or early alarms pass them by.
    void Subscribe() { zmq.StartMq("127.0.0.1", sim->Ports().iAlarmPub, sim->Ports().iAlarmCtrl, &CAmsMgr::Instance()); }

    std::unique_ptr<CSiteSimulator> sim;
    Qarvel::CZmqMgr zmq;
};

TEST_F(AlarmSite, RaisedAlarmsReachTheStripAndTheCentre)
{
    // Settings and sound mode 1 make raised alarms announced through the recording output.
    // `raised` counts only the alarm signals that are not ends.
    SetAlarmSettings(1, 1);
    auto output = std::make_shared<RecordingSoundOutput>();
    CTextSpeechManage::SetOutput(output);
    CTextSpeechManage::SetSoundModeSource([] { return 1; });
    CAlarmInfoWidget strip;
    strip.show();
    CAlarmCenterWindow& centre = *strip.AlarmCenter();
    int raised = 0;
    QObject counter;
    QObject::connect(&Qarvel::CAlarmManager::Instance(), &Qarvel::CAlarmManager::SignalAlarmInfo, &counter,
                     [&](const AlarmInfo& info) { raised += info.bEnd ? 0 : 1; });
    Subscribe();

    // Several raised and several ended alarms of the simulator's robots.
    ASSERT_TRUE(WaitFor([&] { return CountStatus(centre, QStringLiteral("End")) >= 3 &&
                                     CountStatus(centre, QStringLiteral("Start")) >= 1; }, 30000))
        << "rows: " << centre.Table()->rowCount();
    // Keys must be unique across rows: an ended alarm rewrites its own row instead of adding one.
    // With at least four rows, duplicates would make the set smaller than the row count.
    std::set<QString> keys;
    for (int r = 0; r < centre.Table()->rowCount(); ++r)
        keys.insert(centre.Table()->item(r, CAlarmCenterWindow::ColKey)->text());
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(centre.Table()->rowCount()));   // one row per key
    // "Map A1" comes from the lookup pinned in SetUp.
    EXPECT_EQ(centre.Table()->item(0, CAlarmCenterWindow::ColMap)->text(), QStringLiteral("Map A1"));

    // The strip shows an ongoing alarm, or nothing once the newest has ended.
    const QString onView = StateText(&strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm",
                                               "m_pLabelDeviceNumAlarmHover"});
    // If the strip names a source, some row of that source must still read "Start"; an empty strip
    // is allowed because the newest alarm may have ended.
    if (!onView.isEmpty()) {
        bool started = false;
        for (int r = 0; r < centre.Table()->rowCount(); ++r)
            if (centre.Table()->item(r, CAlarmCenterWindow::ColSource)->text() == onView &&
                centre.Table()->item(r, CAlarmCenterWindow::ColStatus)->text() == QStringLiteral("Start"))
                started = true;
        EXPECT_TRUE(started) << onView.toStdString();
    }
    // A tone for announced alarms; never more tones than raised alarms.
    EXPECT_GE(output->calls.size(), 1u);
    // Every tone belongs to a raised alarm, so the tone count lies between 1 and `raised`.
    EXPECT_LE(static_cast<int>(output->calls.size()), raised);

    // Opening the centre and widening the level: the ongoing alarms only.
    centre.show();
    // Index 0 is the widest level. Confirm applies the filter, and with the status filter left at
    // its first choice, only the "Start" rows stay visible.
    centre.findChild<QarvelGUIToolKit::CComboBox*>(QStringLiteral("m_pComboBoxLevel"))->setCurrentIndex(0);
    centre.findChild<QPushButton*>(QStringLiteral("m_pBtnConfirm"))->click();
    int shown = 0;
    int started = 0;
    for (int r = 0; r < centre.Table()->rowCount(); ++r) {
        shown += centre.Table()->isRowHidden(r) ? 0 : 1;
        started += centre.Table()->item(r, CAlarmCenterWindow::ColStatus)->text() == QStringLiteral("Start") ? 1 : 0;
    }
    EXPECT_EQ(shown, started);

    // Every robot with an ongoing row keeps that alarm in its record.
    zmq.StopMq();
    // No new alarms arrive once the subscription stops. Waiting for the notify loop to go idle and
    // then pumping events for 200 ms lets queued updates reach the table and the robot records
    // before they are compared.
    ASSERT_TRUE(Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(5000));
    WaitFor([] { return false; }, 200);
    for (int r = 0; r < centre.Table()->rowCount(); ++r) {
        if (centre.Table()->item(r, CAlarmCenterWindow::ColStatus)->text() != QStringLiteral("Start"))
            continue;
        const int robot = centre.Table()->item(r, CAlarmCenterWindow::ColSource)->text().toInt();
        _ALARM_DATA slot;
        // If the robot is not in the hash, `slot` keeps its empty key and the comparison fails. A
        // match shows that an ended alarm with another key did not replace the robot's active one.
        CRobotHash::Instance().do_something_if_exist(robot, ReadDeviceAlarm(slot));
        EXPECT_EQ(QString::fromStdString(slot.strKey), centre.Table()->item(r, CAlarmCenterWindow::ColKey)->text());
    }
    centre.hide();
}

// Runs only as the child of the test below, on its virtual X server.
TEST(AlarmScreens, DrawDashboardAndAlarmCentre)
{
    // The parent test passes the output folder in this variable; without it, this test is skipped.
    const QString folder = qEnvironmentVariable("QARVEL_ALARM_SCREENS");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by AlarmScreensOnXvfb";
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.Load(AlarmScenario(), error)) << error;
    CSiteSimulator sim(scenario);
    ASSERT_TRUE(sim.Start(SimPorts()));
    AddAlarmTestMap("A1", true);
    CRobotHash::Instance().Init();
    CAmsMgr::Instance().SetRobotMapCodeLookup([](int) { return std::string("A1"); });
    SetAlarmSettings(1, 0);

    // The side panel's page beside a map area with the alarm strip under it.
    QWidget host;
    host.resize(1300, 860);
    auto* layout = new QGridLayout(&host);
    Qarvel::CDashboardSources sources;
    int online = 0;
    // The lambda reads `online` by reference, so setting it after `show` takes effect when
    // `OnRobotInfo` asks for the counts.
    sources.robotStatusCount = [&](int& on, int& ex, int& off, int& ab, int& ma) {
        on = online; ex = 1; off = 1; ab = 1; ma = 0;
    };
    sources.taskCount = [](int* a, int* b, int* c, int* d) { *a = 3; *b = 2; *c = 1; *d = 1; };
    sources.platformType = [] { return 1; };
    auto* dashboard = new Qarvel::CDashboardWidget(&host, sources);
    dashboard->setFixedWidth(384);
    layout->addWidget(dashboard, 0, 0, 2, 1);
    auto* map = new QWidget(&host);
    map->setStyleSheet(QStringLiteral("background-color: #dfe3ea;"));
    layout->addWidget(map, 0, 1);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 1);
    auto* strip = new CAlarmInfoWidget(&host);
    layout->addWidget(strip, 1, 1);
    host.show();
    // Online equals the scenario's robot count; the other states are fixed at 1, 1, 1 and 0.
    online = static_cast<int>(sim.Scenario().vecRobots.size());
    dashboard->OnRobotInfo();
    dashboard->OnTaskInfo();
    dashboard->OnSetEnergyValue(QStringLiteral("76"));
    dashboard->OnSetTotalBin(QStringLiteral("500"));
    dashboard->OnSetUsableBin(QStringLiteral("120"));
    dashboard->OnSetDevExecute(QStringLiteral("2"));
    dashboard->OnSetDevWait(QStringLiteral("1"));
    dashboard->OnSetDevCharge(QStringLiteral("1"));

    Qarvel::CZmqMgr zmq;
    zmq.StartMq("127.0.0.1", sim.Ports().iAlarmPub, sim.Ports().iAlarmCtrl, &CAmsMgr::Instance());
    CAlarmCenterWindow& centre = *strip->AlarmCenter();
    // Six rows give the centre enough content to draw. The subscription then stops, and a 500 ms
    // pause lets the last messages be painted before the grab.
    ASSERT_TRUE(WaitFor([&] { return centre.Table()->rowCount() >= 6; }, 30000));
    zmq.StopMq();
    WaitFor([] { return false; }, 500);
    QDir().mkpath(folder);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap hostShot = screen->grabWindow(host.winId());
    ASSERT_TRUE(hostShot.save(folder + QStringLiteral("/dashboard.png")));
    // A grab narrower than 900 px would mean the 1300 px host was not laid out as intended.
    EXPECT_GE(hostShot.width(), 900);

    // Without the skin the frameless dialog has no panel colour of its own.
    centre.setStyleSheet(QStringLiteral("#m_pWidgetCentral { background-color: #f4f5f7; }"));
    centre.move(0, 0);
    // The centre opens with the widest level and the first status choice, then gets 800 ms to draw
    // before it is grabbed.
    strip->OnShowAlarmCenter();
    centre.findChild<QarvelGUIToolKit::CComboBox*>(QStringLiteral("m_pComboBoxLevel"))->setCurrentIndex(0);
    centre.findChild<QarvelGUIToolKit::CComboBox*>(QStringLiteral("m_pComboBoxStatus"))->setCurrentIndex(0);
    centre.findChild<QPushButton*>(QStringLiteral("m_pBtnConfirm"))->click();
    WaitFor([] { return false; }, 800);

    const QPixmap centreShot = screen->grabWindow(centre.winId());
    ASSERT_TRUE(centreShot.save(folder + QStringLiteral("/alarm-centre.png")));
    EXPECT_GE(centreShot.width(), 1200);
    centre.hide();
}

// Skipped inside the child run. Otherwise it starts a virtual X server and empties the output
// folder, then runs this same program filtered to the drawing test, with DISPLAY, the xcb platform
// and the folder in its environment. If the child runs past 600 s it is killed, and the test fails
// with its merged output.
TEST(AlarmScreensOnXvfb, DashboardAndAlarmCentreScreenshots)
{
    if (!qEnvironmentVariableIsEmpty("QARVEL_ALARM_SCREENS"))
        GTEST_SKIP() << "the child run itself";
    CVirtualDisplay xvfb;
    ASSERT_FALSE(xvfb.display.isEmpty()) << xvfb.error;
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/alarms");
    QDir(folder).removeRecursively();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QARVEL_ALARM_SCREENS"), folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AlarmScreens.DrawDashboardAndAlarmCentre")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // A child test with a site under the sanitizers on a loaded machine takes minutes.
    if (!child.waitForFinished(600000)) {
        child.kill();
        child.waitForFinished(10000);
        FAIL() << "the child run did not end:\n" << child.readAll().toStdString();
    }
    const QByteArray log = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << log.toStdString();
    // Each image must load and show at least four distinct colours. Colours are sampled at every
    // seventh pixel in both directions; a 1300 by 860 grab gives 186 × 123 = 22878 samples. A
    // blank or single-colour grab fails this check.
    for (const char* name : {"dashboard.png", "alarm-centre.png"}) {
        const QImage image(folder + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name << "\n" << log.toStdString();
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 4u) << name;
    }
}

} // namespace
