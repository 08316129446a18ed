// The maintenance controller against the simulator's web service: robots in repair and
// removed, their device states in the robot store, the periodic refresh through the
// web-service call thread, map changes, and the operator's requests.

#include "ServerFilesFixture.h"
#include "LogCapture.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "MaintainControl/MaintainControl.h"
#include "robot/robot_hash/RobotHash.h"
#include "web/WebServerCall.h"

#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using Qarvel::CMaintainControl;
using Qarvel::_stClientOperLogInfo_def;

// Writes the state through the robot store's per-robot callback; the callback's return value of 0
// is not checked here.
void SetDeviceStatus(int robotId, int status)
{
    CRobotHash::Instance().do_something_to_one(robotId, [status](robot_unit& unit) {
        unit.robot->stData.iDeviceStatus = status;
        return 0;
    });
}

// Returns 0 when the store does not run the callback for this id, so a robot the store lacks reads
// as state 0.
int DeviceStatus(int robotId)
{
    int status = 0;
    CRobotHash::Instance().do_something_if_exist(robotId, [&status](robot_unit& unit) {
        status = unit.robot->stData.iDeviceStatus;
        return 0;
    });
    return status;
}

// Reads the whole saved setup and writes it back, so only the current map's tab changes. The
// controller's timer decides from this saved tab whether to ask the server.
void SetSavedTab(int tab)
{
    ParamSetupInfo info;
    CXmlParamOperate::Instance().GetParamSetup(info);
    info.curMap.iTab = tab;
    CXmlParamOperate::Instance().SetParamSetup(info);
}

// Runs the event loop between checks, so signals queued from the web-service call thread reach
// their slots on this thread. It checks once more after the loop, so a condition met on the last
// pass still counts. It returns false on timeout.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A stand-in for the signal relay: the one signal the controller listens to.
class FakeRelay : public QObject
{
    Q_OBJECT
signals:
    void SignalCurrentSelected(const std::string& strMapCode);
};

// SetUp order matters. Logging in first lets the controller's calls succeed, and map A1 is current
// before the controller exists. Marking robots 2, 3, 5, 7, 11 and 12 online gives every state
// change something to differ from. Tab 0 keeps the timer from asking the server on its own.
class MaintainControl : public ServerFilesFixture
{
protected:
    void SetUp() override
    {
        ServerFilesFixture::SetUp();
        ASSERT_EQ(LoginToWebService(), 0);
        CMapInfoMgr::Instance().SetCurMapCode("A1");
        CRobotHash::Instance().Init();
        for (int id : {2, 3, 5, 7, 11, 12})
            SetDeviceStatus(id, DeviceOnline);
        SetSavedTab(0);
        control = std::make_unique<CMaintainControl>();
    }

    void TearDown() override
    {
        // The controller goes before the call thread's instance and the web-service shutdown, so
        // nothing it owns outlives them. The saved setup persists between tests, which is why the
        // tab is put back to 0.
        control.reset();
        CWebServerCall::DeleteInstance();
        SetSavedTab(0);
        WS_Fini();
        ServerFilesFixture::TearDown();
    }

    // Counts the simulator's logged requests from the web side with this function name, from the
    // start of the test onward.
    int WebCalls(const std::string& function)
    {
        int n = 0;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            n += r.strServer == "web" && r.strName == function ? 1 : 0;
        return n;
    }

    std::unique_ptr<CMaintainControl> control;
};

TEST_F(MaintainControl, RefreshTakesBothListsOfTheCurrentMap)
{
    // Robot 7 is in A1's repair list but is offline before the refresh. Robot 3, also in that
    // list, is online, so it is the one expected to turn to maintenance.
    SetDeviceStatus(7, DeviceOffline);
    ASSERT_TRUE(control->RefreshMaintainInfo());
    FINDAGVREPAIRE record;
    ASSERT_TRUE(control->GetAgvInRepair(3, record));
    EXPECT_EQ(record.strDevice, "AGV-3");
    EXPECT_EQ(record.strDescription, "wheel");
    EXPECT_TRUE(control->GetAgvInRepair(7, record));
    EXPECT_FALSE(control->GetAgvInRepair(2, record));
    ASSERT_TRUE(control->GetRemoveAgv(2, record));
    EXPECT_EQ(record.strDevice, "AGV-2");
    EXPECT_EQ(DeviceStatus(3), DeviceMaintain);
    EXPECT_EQ(DeviceStatus(7), DeviceOffline) << "an offline robot in repair stays offline";
    EXPECT_EQ(DeviceStatus(2), DeviceOnline) << "removed robots keep their state";
}

// Leaving repair: a robot that shows maintenance is online again; a state written since
// (offline, excluded) stays. A robot still in repair never leaves it on the way.
TEST_F(MaintainControl, RobotsLeavingRepairKeepAStateWrittenSince)
{
    ASSERT_TRUE(control->RefreshMaintainInfo());
    // Robots 11 and 12 are in no list on the server. They are added here by hand, with empty
    // records.
    control->AddAgvInRepair(11, FINDAGVREPAIRE());
    control->AddAgvInRepair(12, FINDAGVREPAIRE());
    EXPECT_EQ(DeviceStatus(11), DeviceMaintain);
    SetDeviceStatus(7, DeviceOffline);
    SetDeviceStatus(12, DeviceExclude);

    // The map code is set before OnChangeMap. A2's repair list holds only robot 3, so robots 7, 11
    // and 12 leave repair.
    CMapInfoMgr::Instance().SetCurMapCode("A2");
    control->OnChangeMap("A2");
    // Both lists of the new map come back from the call thread.
    FINDAGVREPAIRE answered;
    // Robot 3 is in A1's repair list too, so the wait on it alone would pass at once. Robot 5 in
    // the removed list is what proves that A2's answers have arrived.
    ASSERT_TRUE(WaitUntil([&] { return control->GetAgvInRepair(3, answered) && control->GetRemoveAgv(5, answered); }));
    const struct
    {
        int robot;
        int status;
        bool inRepair;
    } expected[] = {
        {3, DeviceMaintain, true},
        {7, DeviceOffline, false},
        {11, DeviceOnline, false},
        {12, DeviceExclude, false},
    };
    for (const auto& e : expected) {
        FINDAGVREPAIRE record;
        EXPECT_EQ(DeviceStatus(e.robot), e.status) << "robot " << e.robot;
        EXPECT_EQ(control->GetAgvInRepair(e.robot, record), e.inRepair) << "robot " << e.robot;
    }
    FINDAGVREPAIRE record;
    EXPECT_TRUE(control->GetRemoveAgv(5, record));
    EXPECT_FALSE(control->GetRemoveAgv(2, record)) << "the removed list is replaced";
}

// The refresh timer keeps running whatever the saved tab; only tab 2 asks the server.
TEST_F(MaintainControl, TimerRefreshAsksOnlyOnTheDashboardAndKeepsRunning)
{
    // The timer is found by its object name.
    QTimer* timer = control->findChild<QTimer*>("MaintainRefreshTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), CMaintainControl::kRefreshMs);
    QSignalSpy repair(control.get(), &CMaintainControl::SignalFindAgvInRepairing);
    QSignalSpy removed(control.get(), &CMaintainControl::SignalFindRemoveAgv);
    for (int tab : {0, 1, 3, 2, 1, 2}) {
        repair.clear();
        removed.clear();
        SetSavedTab(tab);
        // Stopping the timer before each OnTimer shows that OnTimer restarts it, whatever the tab
        // is.
        timer->stop();
        control->OnTimer();
        const int expected = tab == 2 ? 1 : 0;
        EXPECT_EQ(repair.count(), expected) << "tab " << tab;
        EXPECT_EQ(removed.count(), expected) << "tab " << tab;
        if (expected == 1) {
            // Both queries carry the current map code, A1, as their first argument.
            EXPECT_EQ(repair[0][0].toString(), "A1");
            EXPECT_EQ(removed[0][0].toString(), "A1");
        }
        EXPECT_TRUE(timer->isActive()) << "tab " << tab;
    }
}

// The periodic refresh runs the queries on the call thread and takes what it answers:
// nothing is asked again on the GUI thread.
TEST_F(MaintainControl, PeriodicRefreshUsesTheCallThreadsAnswers)
{
    SetSavedTab(2);
    control->OnTimer();
    FINDAGVREPAIRE record;
    ASSERT_TRUE(WaitUntil([&] { return control->GetAgvInRepair(3, record) && control->GetRemoveAgv(2, record); }));
    EXPECT_TRUE(control->GetAgvInRepair(7, record));
    EXPECT_EQ(DeviceStatus(3), DeviceMaintain);
    // One logged call per list means the GUI thread did not ask again after the call thread
    // answered.
    EXPECT_EQ(WebCalls("FindAgvInRepairing"), 1);
    EXPECT_EQ(WebCalls("FindRemoveAgv"), 1);

    FINDAGVREPAIRE robot9;
    robot9.iRobotId = 9;
    robot9.strDevice = "AGV-9";
    // Delivers a removed list holding only robot 9. It replaces the stored list, so robot 2 is
    // gone, and no new query is sent.
    control->OnReturnFindRemoveAgv({{9, robot9}});
    EXPECT_TRUE(control->GetRemoveAgv(9, record));
    EXPECT_EQ(record.strDevice, "AGV-9");
    EXPECT_FALSE(control->GetRemoveAgv(2, record));
    EXPECT_EQ(WebCalls("FindRemoveAgv"), 1) << "the delivered list is used as it is";
}

TEST_F(MaintainControl, MapChangeFromTheSignalRelayRefreshesBothLists)
{
    FakeRelay relay;
    // The current map is changed before the relay signal is emitted. The check on robot 5 is again
    // what proves A2's lists came back, and robot 7, absent from A2's repair list, is expected to
    // be dropped.
    ASSERT_TRUE(control->AttachSignalRelay(&relay));
    CMapInfoMgr::Instance().SetCurMapCode("A2");
    emit relay.SignalCurrentSelected("A2");
    FINDAGVREPAIRE record;
    ASSERT_TRUE(WaitUntil([&] { return control->GetAgvInRepair(3, record) && control->GetRemoveAgv(5, record); }));
    EXPECT_TRUE(control->GetAgvInRepair(3, record));
    EXPECT_FALSE(control->GetAgvInRepair(7, record));
    EXPECT_TRUE(control->GetRemoveAgv(5, record));
    EXPECT_EQ(WebCalls("FindAgvInRepairing"), 1);
    EXPECT_EQ(WebCalls("FindRemoveAgv"), 1);
}

TEST_F(MaintainControl, RequestsReportTheServersAnswer)
{
    FINDAGVREPAIRE record;
    record.iRobotId = 3;
    record.strDevice = "AGV-3";
    record.strDescription = "wheel";
    record.iState = 2;
    _stClientOperLogInfo_def entry;
    entry.strHostIp = "127.0.0.1";
    entry.strUserName = "op";
    entry.strOperCode = "905";
    entry.strObject = "3";

    QString error;
    EXPECT_EQ(control->CreateReOrder(record, error), 0);
    EXPECT_EQ(control->UpdateDeviceState(record, error), 0);
    EXPECT_EQ(control->InsertClientOperLog(entry, error), 0);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(WebCalls("CreateReOrder") + WebCalls("UpdateDeviceState") + WebCalls("InsertClientOperLog"), 3);

    // From here on, each function answers with a code and a message. The returned value is the
    // server's code, and the message is copied into error.
    sim->Web().SetFailure("CreateReOrder", 7, "工单已存在");
    sim->Web().SetFailure("UpdateDeviceState", 8, "state refused");
    sim->Web().SetFailure("InsertClientOperLog", 9, "");
    LogCapture log;
    EXPECT_EQ(control->CreateReOrder(record, error), 7);
    EXPECT_EQ(error, QString::fromUtf8("工单已存在"));
    EXPECT_EQ(control->UpdateDeviceState(record, error), 8);
    EXPECT_EQ(error, "state refused");
    EXPECT_EQ(control->InsertClientOperLog(entry, error), 9);
    // An empty server message leaves error as it was, so the InsertClientOperLog log line repeats
    // the previous text.
    EXPECT_EQ(error, "state refused") << "no message leaves the text as it was";
    EXPECT_EQ(log.Count("Create Reorder Device fail:工单已存在."), 1);
    EXPECT_EQ(log.Count("Update Device State Fail:state refused."), 1);
    EXPECT_EQ(log.Count("Insert Client OperLog Fail:state refused."), 1);

    // With the simulator stopped, the request gets no answer from the server and returns -1000
    // with a fixed text.
    sim->Stop();
    error.clear();
    EXPECT_EQ(control->CreateReOrder(record, error), -1000);
    EXPECT_EQ(error, "Network Request failed");
    // No refresh ran in this test, so robot 3 keeps the online state set in SetUp.
    EXPECT_EQ(DeviceStatus(3), DeviceOnline) << "requests leave the lists and states alone";
}

} // namespace

#include "MaintainControlTest.moc"
