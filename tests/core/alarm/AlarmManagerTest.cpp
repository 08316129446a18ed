// The alarm manager: display records from alarm records (type texts, motor texts, levels,
// ended flag), a robot's current alarms under the alarm-tip setting, delivery from the
// service client to the GUI thread, and shutting down while alarms still arrive.

#include "AlarmManager/AlarmManager.h"

#include "alarm/AmsMgr.h"

#include "base/MessageLoop.h"
#include "base/Singleton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Qarvel::CAlarmManager;

namespace {

// Gives the type source two main-type names and two sub-type names, keyed by module, then main
// type, then sub type, and loads them for TypeTextsAndNames.
void LoadNames(CAmsMgr& ams)
{
    CAmsMgr::Sources sources;
    sources.findAlarmTypList = [](AlarmMainTypeList* mainTypes, AlarmSubTypeList* subTypes) {
        (*mainTypes)[1][5] = "drive";
        (*mainTypes)[2][3] = "planner";
        (*subTypes)[1][5][16].strName = "wheel stuck";
        (*subTypes)[2][3][1].strName = "no route";
    };
    ams.SetSources(sources);
    ams.LoadAlarmTypes();
}

// An active record (status 1, level 3 by default) from source 12 on map M1, its key built from the
// type numbers: Record(1, 1, 1) has key "k1-1-1".
_ALARM_DATA Record(int module, int main, int sub, int level = 3, int status = 1)
{
    _ALARM_DATA a;
    a.strKey = "k" + std::to_string(module) + "-" + std::to_string(main) + "-" + std::to_string(sub);
    a.strMapCode = "M1";
    a.strAlarmSource = "12";
    a.iAlarmModule = module;
    a.iMainType = main;
    a.iSubType = sub;
    a.iAlarmLevel = level;
    a.iAlarmStatus = status;
    a.strAlarmTime = "2024-01-01 00:00:10";
    return a;
}

// Pumps the event loop in slices of at most 20 ms so queued signals arrive; the last call of done
// decides, so a condition met at the deadline still counts.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

// The module picks the type text and the loaded tables give main and sub names, while sub types
// with high bits set get a motor text built from the value.
TEST(AlarmManager, TypeTextsAndNames)
{
    CAmsMgr ams;
    LoadNames(ams);
    CAlarmManager manager(ams);
    // Read the rows as: 0x20000000 + 3 gives "right motor unusual3"; sub 17 was never loaded, so
    // its name is empty; module 11 has a type text but no loaded names.
    const struct
    {
        int module, main, sub;
        const char* type;
        const char* mainName;
        const char* subName;
    } rows[] = {
        {1, 5, 0x20000000 + 3, "Device Alarm", "drive", "right motor unusual3"},
        {1, 5, 0x10000000 + 5, "Device Alarm", "drive", "left motor unusual5"},
        {1, 5, 0x30000000, "Device Alarm", "drive", "up motor unusual0"},
        {1, 5, 2147483647, "Device Alarm", "drive", "unknown unusual2147483647"},
        {1, 5, 16, "Device Alarm", "drive", "wheel stuck"},
        {1, 5, 17, "Device Alarm", "drive", ""},
        {2, 3, 1, "Sever Alarm", "planner", "no route"},
        {11, 3, 2, "Charge Alarm", "", ""},
        {7, 1, 1, "", "", ""},
        {2147483647, 2147483647, 2147483647, "", "", ""},   // keys beyond int: no name, no crash
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.module) + "/" + std::to_string(row.main) + "/" + std::to_string(row.sub));
        AlarmInfo info;
        info.iAlarmModule = row.module;
        info.iMainType = row.main;
        info.iSubType = row.sub;
        manager.BuildAlarmText(info);
        EXPECT_EQ(info.strAlarmType.toStdString(), row.type);
        EXPECT_EQ(info.strMainTypeName.toStdString(), row.mainName);
        EXPECT_EQ(info.strSubTypeName.toStdString(), row.subName);
    }
}

// The connection has no context object and the signal is emitted on this thread, so seen is filled
// before the assertion without any event processing.
TEST(AlarmManager, LevelsAndEndedFlagFromTheRecord)
{
    CAmsMgr ams;
    CAlarmManager manager(ams);
    std::vector<AlarmInfo> seen;
    QObject::connect(&manager, &CAlarmManager::SignalAlarmInfo, [&](const AlarmInfo& i) { seen.push_back(i); });
    // Level 3 is shown as 1 and every other level as 2; status 1 is the only one left open, while
    // 0 and 2 both mark the alarm ended.
    const struct { int level, status, shownLevel; bool ended; } rows[] = {
        {3, 1, 1, false}, {1, 1, 2, false}, {2, 0, 2, true}, {4, 2, 2, true},
    };
    for (const auto& row : rows) {
        CAlarmManagerObserver::Param param;
        param.struAlarm = Record(1, 1, 1, row.level, row.status);
        param.struAlarm.strAlarmParam1 = "<b>text</b>";
        manager.OnAlarmNotify(param);
    }
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].iAlarmLevel, rows[i].shownLevel) << i;
        EXPECT_EQ(seen[i].bEnd, rows[i].ended) << i;
        EXPECT_EQ(seen[i].strAlarmKey, QStringLiteral("k1-1-1"));
        EXPECT_EQ(seen[i].strAlarmParam1, QStringLiteral("<b>text</b>"));
    }
}

TEST(AlarmManager, RobotAlarmsFollowTheAlarmTipSetting)
{
    CAmsMgr ams;
    CAlarmManager manager(ams);
    int tip = 1;
    _ALARM_DATA device = Record(1, 1, 1, 3);
    _ALARM_DATA server = Record(2, 3, 1, 2);
    CAlarmManager::Sources sources;
    // Only robots 12 and 13 are on the current map, so 99 is refused; robot 0 is refused as well.
    sources.currentMapRobotIds = [](std::vector<int>& ids) { ids = {12, 13}; };
    sources.alarmTip = [&] { return tip; };
    // Each call copies the current device and server records, captured by reference, so later
    // edits in the test change what the next call returns.
    sources.robotAlarms = [&](int, _ALARM_DATA& d, _ALARM_DATA& s) {
        d = device;
        s = server;
        return true;
    };
    manager.SetSources(sources);

    std::list<AlarmInfo> out;
    EXPECT_FALSE(manager.GetRobotAlarms(out, 0));
    EXPECT_FALSE(manager.GetRobotAlarms(out, 99));   // not on the current map
    ASSERT_TRUE(manager.GetRobotAlarms(out, 12));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.front().iAlarmModule, 1);
    EXPECT_EQ(out.back().iAlarmModule, 2);

    // Tip 0 hides every alarm, yet the call still succeeds for a robot on the map.
    tip = 0;
    out.clear();
    EXPECT_TRUE(manager.GetRobotAlarms(out, 12));
    EXPECT_TRUE(out.empty());

    tip = 2;   // serious only: the server's level 3 and nothing else
    out.clear();
    EXPECT_TRUE(manager.GetRobotAlarms(out, 12));
    // Only the level-3 record of module 1, Record(1, 1, 1, 3), is kept; the level-2 record of
    // module 2 is dropped.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front().iAlarmModule, 1);

    device.iAlarmLevel = 4;   // "General" everywhere else, so not serious here either
    out.clear();
    EXPECT_TRUE(manager.GetRobotAlarms(out, 12));
    EXPECT_TRUE(out.empty());

    tip = 1;
    device.iAlarmStatus = 2;   // ended device alarm, active server alarm
    server.iAlarmLevel = 3;
    out.clear();
    EXPECT_TRUE(manager.GetRobotAlarms(out, 12));
    ASSERT_EQ(out.size(), 1u);
    // With tip 1 the ended device alarm is left out, while the active server alarm, now level 3,
    // stays.
    EXPECT_EQ(out.front().iAlarmModule, 2);

    device = _ALARM_DATA();   // empty slots contribute nothing
    server = _ALARM_DATA();
    out.clear();
    EXPECT_TRUE(manager.GetRobotAlarms(out, 13));
    EXPECT_TRUE(out.empty());
}

// A message handed to the alarm service is parsed, turned into AlarmInfo and must reach the
// receiver on the application thread.
TEST(AlarmManager, AlarmsReachTheGuiThreadQueued)
{
    CAmsMgr ams;
    ams.SetRobotMapCodeLookup([](int) { return std::string("M1"); });
    CAlarmManager manager(ams);
    QObject receiver;
    std::vector<AlarmInfo> seen;
    bool onGuiThread = true;
    QObject::connect(&manager, &CAlarmManager::SignalAlarmInfo, &receiver, [&](const AlarmInfo& i) {
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        seen.push_back(i);
    });
    const std::string doc =
        "<AlarmMessage><AlarmModule>1</AlarmModule><MainType>5</MainType><SubType>16</SubType>"
        "<AlarmSource>12</AlarmSource><AlarmStatus>1</AlarmStatus><AlarmGuid>g</AlarmGuid><AlarmLevel>3</AlarmLevel>"
        "<RobotProcess>1</RobotProcess><AlarmTime>t0</AlarmTime><EndTime></EndTime><AlarmX>0</AlarmX><AlarmY>0</AlarmY></AlarmMessage>";
    ams.ProcAlarmMessage(doc.c_str(), nullptr);
    // Delivery is queued, so events have to be processed before seen fills.
    ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(seen[0].strAlarmSource, QStringLiteral("12"));
    // Level 3 in the message shows as 1, the same mapping as in LevelsAndEndedFlagFromTheRecord.
    EXPECT_EQ(seen[0].iAlarmLevel, 1);
    EXPECT_EQ(seen[0].strMapCode, QStringLiteral("M1"));

    // After the shut-down nothing more is delivered.
    manager.Shutdown();
    EXPECT_TRUE(manager.IsShutDown());
    ams.ProcAlarmMessage(doc.c_str(), nullptr);
    // Waiting for the notify loop to go idle and then processing events flushes both stages, so a
    // size still at 1 means the shut-down manager emitted nothing.
    ASSERT_TRUE(Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 1u);
}

// Alarms keep arriving from another thread while managers are made and shut down.
TEST(AlarmManagerThreads, ShutdownWhileAlarmsArrive)
{
    CAmsMgr ams;
    // Every robot gets an empty map code; this test does not check the map.
    ams.SetRobotMapCodeLookup([](int) { return std::string(); });
    std::atomic<bool> stop{false};
    const std::string doc =
        "<AlarmMessage><AlarmModule>1</AlarmModule><MainType>1</MainType><SubType>1</SubType>"
        "<AlarmSource>3</AlarmSource><AlarmStatus>1</AlarmStatus><AlarmGuid>g</AlarmGuid><AlarmLevel>3</AlarmLevel>"
        "<RobotProcess>1</RobotProcess><AlarmTime>t</AlarmTime><EndTime></EndTime><AlarmX>0</AlarmX><AlarmY>0</AlarmY></AlarmMessage>";
    // The sender pauses while a manager is made and connected: Qt's own locking of the
    // connection is invisible to the thread checker, so the connection must happen before
    // the alarms that reach it.
    std::atomic<bool> paused{false};
    // The sender sets this once it sees the pause and stops sending, and clears it when it
    // resumes; together with paused it forms a handshake.
    std::atomic<bool> pauseAcknowledged{false};
    std::thread sender([&] {
        while (!stop.load()) {
            if (paused.load()) {
                pauseAcknowledged = true;
                std::this_thread::yield();
                continue;
            }
            pauseAcknowledged = false;
            ams.ProcAlarmMessage(doc.c_str(), nullptr);
        }
    });
    std::atomic<int> delivered{0};
    // Twenty rounds, each one making a manager, connecting it, receiving at least one alarm,
    // shutting down and destroying it.
    for (int round = 0; round < 20; ++round) {
        paused = true;
        while (!pauseAcknowledged.load())
            std::this_thread::yield();
        // Drains alarms already queued in the notify loop, so none can reach the new manager
        // before it is connected.
        ASSERT_TRUE(Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(10000));
        auto manager = std::make_unique<CAlarmManager>(ams);
        // With no context object the lambda runs on whichever thread emits, hence the atomic
        // counter.
        QObject::connect(manager.get(), &CAlarmManager::SignalAlarmInfo, [&](const AlarmInfo&) { ++delivered; });
        const int before = delivered;
        paused = false;
        // Waits until the sender has really resumed before watching for deliveries.
        while (pauseAcknowledged.load())
            std::this_thread::yield();
        // Shut down while alarms reach this manager.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Allows at most 60 seconds for one alarm to reach this manager.
        while (delivered == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        manager->Shutdown();
        // The manager is destroyed right after Shutdown while the sender keeps sending.
        manager.reset();
        if (delivered == before) {
            ADD_FAILURE() << "no alarm reached the manager of round " << round;
            break;
        }
    }
    stop = true;
    sender.join();
    ASSERT_TRUE(Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(10000));
    EXPECT_GT(delivered.load(), 0);
}
