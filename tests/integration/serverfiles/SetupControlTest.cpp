// The setup controller: its signals for settings changes and adapter notifications, its
// place among the adapter's observers across a change of server mode, and the download
// of every map's background from the simulator.

#include "ServerFilesFixture.h"
#include "WaitUntil.h"
#include "LogCapture.h"

#include "ElementManage/MapInfoMgr.h"
#include "SetupControl/SetupControl.h"
#include "zor/ZorFactory.h"
#include "zor/ZorObject.h"

#include <QSignalSpy>

#include <chrono>
#include <thread>

namespace {

using Qarvel::CSetupControl;

using ParamMap = std::map<int, int>;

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

WsMapInfo MapRecord(const std::string& code)
{
    static const std::vector<std::int32_t> cells(4, 1111);
    WsMapInfo info;
    info.strMapCode = code;
    info.strMapName = "Map " + code;
    info.iTypeCode = 1;
    info.iColumns = 2;
    info.iRows = 2;
    info.iCellCount = 4;
    info.pCellValues = cells.data();
    info.pCellDirections = cells.data();
    info.iUnitWidth = 1000;
    info.iUnitHeight = 1000;
    return info;
}

// What the windows receive, on their own (this) thread.
struct Windows
{
    explicit Windows(CSetupControl& control)
    {
        QObject::connect(&control, &CSetupControl::SignalZorParam, &context,
                         [this](std::map<int, int> params) { zorParams.push_back(params); });
        QObject::connect(&control, &CSetupControl::SignalVIRMode, &context, [this] { ++virModes; });
    }
    QObject context;
    std::vector<ParamMap> zorParams;
    int virModes = 0;
};

TEST(SetupControl, SettingsChangesBecomeSignals)
{
    CSetupControl control;
    QSignalSpy version(&control, &CSetupControl::SignalMapZORVersion2);
    QSignalSpy lock(&control, &CSetupControl::SignalAutoLockInfo);
    QSignalSpy tip(&control, &CSetupControl::SignalAlarmTip);
    control.NotifyMapZorVersion2(true);
    control.NotifyAutoLockInfo(true, 15);
    control.NotifyAutoLockInfo(false, -1);
    control.NotifyAlarmTip(true, false);
    ASSERT_EQ(version.count(), 1);
    EXPECT_EQ(version[0][0].toBool(), true);
    ASSERT_EQ(lock.count(), 2);
    EXPECT_EQ(lock[0], (QList<QVariant>{true, 15}));
    EXPECT_EQ(lock[1], (QList<QVariant>{false, -1}));
    ASSERT_EQ(tip.count(), 1);
    EXPECT_EQ(tip[0], (QList<QVariant>{true, false}));
}

// Each notification type: 0 carries the running parameters (also none), 1 the VIR mode,
// anything else nothing.
TEST(SetupControl, NotificationTypesBecomeSignals)
{
    CSetupControl control;
    QSignalSpy params(&control, &CSetupControl::SignalZorParam);
    QSignalSpy vir(&control, &CSetupControl::SignalVIRMode);
    struct Case
    {
        int type;
        ParamMap values;
        int paramSignals;
        int virSignals;
    };
    const Case cases[] = {
        {0, {{1, 20}, {7, -3}}, 1, 0},
        {0, {}, 1, 0},
        {1, {}, 0, 1},
        {1, {{4, 4}}, 0, 1},
        {2, {{1, 1}}, 0, 0},
        {-1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        params.clear();
        vir.clear();
        Qarvel::CZorManagerObserver::Param param;
        param.type = c.type;
        param.params = c.values;
        control.OnNotify(param);
        EXPECT_EQ(params.count(), c.paramSignals) << "type " << c.type;
        EXPECT_EQ(vir.count(), c.virSignals) << "type " << c.type;
        if (c.paramSignals == 1) {
            EXPECT_EQ(params[0][0].value<ParamMap>(), c.values) << "type " << c.type;
        }
    }
}

// The adapter posts its notifications to the notification loop; the windows get them on
// their thread, and still do after the adapter was rebuilt for a new server mode.
TEST(SetupControl, StaysAnObserverWhenTheServerModeRebuildsTheAdapter)
{
    CSetupControl control;
    Windows windows(control);
    auto first = Qarvel::GetZorObject();
    ASSERT_NE(first, nullptr);
    const char* paramsDoc =
        "<Message><Type>GET_PARAM_RSP</Type><Params><Param TYPE=\"3\" VALUE=\"30\"/><Param TYPE=\"9\" VALUE=\"1\"/>"
        "</Params></Message>";
    first->ProcParams(paramsDoc, 0);
    ASSERT_TRUE(WaitUntil([&] { return windows.zorParams.size() == 1; }));
    EXPECT_EQ(windows.zorParams[0], (ParamMap{{3, 30}, {9, 1}}));

    const bool mode = CLoginManage::Instance().GetZorMode();
    CLoginManage::Instance().SetZorMode(!mode);
    auto rebuilt = Qarvel::GetZorObject();
    ASSERT_NE(rebuilt, first);
    rebuilt->ProcParams(paramsDoc, 0);
    Qarvel::CZorManagerObserver::Param vir;
    vir.type = 1;
    rebuilt->NotifyAll(vir);
    EXPECT_TRUE(WaitUntil([&] { return windows.zorParams.size() == 2 && windows.virModes == 1; }));
    CLoginManage::Instance().SetZorMode(mode);
}

TEST(SetupControl, LeavesNoObserverBehind)
{
    auto adapter = Qarvel::GetZorObject();
    ASSERT_NE(adapter, nullptr);
    std::vector<ParamMap> received;
    {
        CSetupControl control;
        Windows windows(control);
        Qarvel::CZorManagerObserver::Param param;
        adapter->NotifyAll(param);
        QCoreApplication::processEvents();
        EXPECT_EQ(windows.zorParams.size(), 1u);
    }
    Qarvel::CZorManagerObserver::Param param;
    adapter->NotifyAll(param);   // would reach a destroyed controller
    Qarvel::DestroyZorObject();
    auto next = Qarvel::GetZorObject();
    ASSERT_NE(next, nullptr);
    next->NotifyAll(param);
}

class SetupControlBackgrounds : public ServerFilesFixture
{
protected:
    void TearDown() override
    {
        for (const char* code : {"SETUP_A1", "SETUP_B7", "SETUP_C3"})
            QFile::remove(Background(code));
        ServerFilesFixture::TearDown();
    }

    static QString Background(const char* code)
    {
        return QCoreApplication::applicationDirPath() + "/MapBK/Background_" + code + ".xml";
    }
};

// Three maps, the server lacks the second one's background: the first and the third are
// fetched, one error line names the second; a map code that would leave the folder is
// refused without asking the server.
TEST_F(SetupControlBackgrounds, EveryMapIsFetchedAndAFailureStopsNoOther)
{
    Files().PutFile("MapBK/Background_SETUP_A1.xml", "<Background id=\"a1\"/>");
    Files().PutFile("MapBK/Background_SETUP_C3.xml", "<Background id=\"c3\"/>");
    WriteAll(Background("SETUP_B7"), "<Background id=\"b7 as it was\"/>");
    CMapInfoMgr::Instance().ReplaceMaps(
        {MapRecord("SETUP_A1"), MapRecord("SETUP_B7"), MapRecord("../SETUP"), MapRecord("SETUP_C3")});
    LogCapture log;
    CSetupControl control;
    bool done = false;
    control.UpdateMapBackGround([&done] { done = true; });
    EXPECT_FALSE(done) << "the fetches answer later";
    // A second call while the run is out joins it: nothing is fetched twice.
    bool joined = false;
    control.UpdateMapBackGround([&joined] { joined = true; });
    ASSERT_TRUE(WaitUntil([&] { return done && joined; }, 60000));

    EXPECT_EQ(ReadAll(Background("SETUP_A1")), "<Background id=\"a1\"/>");
    EXPECT_EQ(ReadAll(Background("SETUP_C3")), "<Background id=\"c3\"/>");
    EXPECT_EQ(ReadAll(Background("SETUP_B7")), "<Background id=\"b7 as it was\"/>");
    EXPECT_EQ(log.Count("Background Files Error"), 2);
    EXPECT_EQ(log.Count("[Qarvel::CSetupControl::UpdateMapBackGround]Download SETUP_B7 Background Files Error "
                        "Server does not find file"),
              1);
    EXPECT_EQ(log.Count("Download ../SETUP Background Files Error"), 1);
    EXPECT_EQ(FileRequests(), (std::vector<std::string>{"GET MapBK/Background_SETUP_A1.xml",
                                                        "GET MapBK/Background_SETUP_B7.xml",
                                                        "GET MapBK/Background_SETUP_C3.xml"}));
    CMapInfoMgr::Instance().ReplaceMaps({});
}

} // namespace
