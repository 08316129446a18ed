// The start-up loop against the simulator: a login and a load end in the main window's
// go-ahead; a cancelled platform choice, a refused login, a failed load and an overdue load
// end or go back to the login as they should, and a late answer of an overdue load is never
// taken for the answer of the next one.
#include "UiSite.h"

#include "Application/DirectLogin.h"
#include "Application/ServiceThreads.h"
#include "Application/Startup.h"

#include "ElementManage/MapInfoMgr.h"
#include "DisplayBoardControl.h"
#include "MaintainControl/MaintainControl.h"
#include "SignalControlMrg.h"
#include "mq/ZmqMgr.h"
#include "web/WebServerCall.h"

#include "WaitUntil.h"

#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <condition_variable>
#include <mutex>
#include <set>

using Qarvel::CStartup;
using Qarvel::CStartupHooks;
using QarvelGUIToolKit::CWarnDialog;

namespace {

// How many connections a signal of the object has (QObject::receivers, asked from outside).
struct SignalReceivers : QObject
{
    static int Of(const QObject* sender, const char* signal)
    {
        return (sender->*(&SignalReceivers::receivers))(signal);
    }
};

std::size_t Logged(CSiteSimulator& sim, const std::string& server, const std::string& name)
{
    std::size_t count = 0;
    for (const SimRequest& r : sim.RequestLog().Snapshot())
        count += (r.strServer == server && r.strName == name) ? 1 : 0;
    return count;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class StartupAtSite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.started);
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            prompts.push_back(box->GetTitle());
            box->accept();
        });
    }
    void TearDown() override
    {
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
        // What a login and a load started stops before the program's teardown, as at the
        // client's exit: their threads would otherwise run on into the static objects being
        // destroyed.
        WS_Fini();
        Qarvel::StopServiceThreads();
    }

    int LogIn(const QString& password)
    {
        Qarvel::CDirectLoginRequest request;
        request.platformType = 2;
        request.address = QStringLiteral("127.0.0.1");
        request.port = site.WebPort();
        request.user = QStringLiteral("op");
        request.password = password;
        std::string information;
        return Qarvel::LogInDirect(request, information);
    }

    UiSite site;
    QStringList prompts;
};

TEST_F(StartupAtSite, LoginAndLoadLetTheMainWindowCome)
{
    int logins = 0;
    CStartupHooks hooks;
    hooks.login = [&](bool firstPass) {
        EXPECT_TRUE(firstPass);
        ++logins;
        return LogIn(QStringLiteral("secret")) == 0;
    };
    CStartup startup(hooks);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(startup.Run());
    EXPECT_EQ(1, logins);
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(CStartup::LoadDone, startup.LoadStateValue());
    std::map<std::string, std::string> maps;
    CMapInfoMgr::Instance().GetMapCodeNameMap(maps);
    EXPECT_EQ(1u, maps.count("A1"));
    EXPECT_EQ(1u, maps.count("B2"));
    EXPECT_LT(timer.elapsed(), 60000);

    // Ending the loader thread stops the maintenance refresh that ticked on it: a timer left
    // running on an ended thread cannot be stopped by the program's teardown.
    startup.StopLoader();
    const auto* refresh = QarvelGUIToolKit::CUiSingleton<Qarvel::CMaintainControl>::Instance().findChild<QTimer*>(
        QStringLiteral("MaintainRefreshTimer"));
    ASSERT_NE(nullptr, refresh);
    EXPECT_FALSE(refresh->isActive());
}

TEST_F(StartupAtSite, CancelledPlatformChoiceOrRefusedLoginEndsTheStart)
{
    {
        bool loginAsked = false;
        CStartupHooks hooks;
        hooks.selectPlatformType = [] { return false; };
        hooks.login = [&](bool) { return loginAsked = true; };
        CStartup startup(hooks);
        EXPECT_FALSE(startup.Run());
        EXPECT_FALSE(loginAsked);
    }
    {
        int result = 0;
        CStartupHooks hooks;
        hooks.login = [&](bool) {
            result = LogIn(QStringLiteral("wrong"));
            return result == 0;
        };
        bool loaded = false;
        hooks.loadSteps = [&] { return loaded = true, 0; };
        CStartup startup(hooks);
        EXPECT_FALSE(startup.Run());
        EXPECT_NE(0, result);
        EXPECT_FALSE(loaded);
    }
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(StartupAtSite, FailedMapListSendsTheUserBackToTheLogin)
{
    site.sim->Web().SetFailure("GetAllMap", 5, "maps are locked");
    std::vector<bool> passes;
    CStartupHooks hooks;
    hooks.login = [&](bool firstPass) {
        passes.push_back(firstPass);
        if (passes.size() == 2)
            return false;   // the user closes the login window
        return LogIn(QStringLiteral("secret")) == 0;
    };
    CStartup startup(hooks);
    EXPECT_FALSE(startup.Run());
    EXPECT_EQ((std::vector<bool>{true, false}), passes);
    EXPECT_EQ(QStringList{QStringLiteral("Loading Base Msg failed.")}, prompts);
}

// The load run again after "Loading Base Msg failed." leaves one connection to the alarm server
// and one connection of the maintenance figures to the signal relay, as a single load does.
TEST_F(StartupAtSite, RetriedLoadKeepsOneAlarmConnectionAndOneRelayConnection)
{
    Qarvel::CZmqMgr::Instance().StopMq();   // what earlier tests of this program left open
    // The maintenance figures are made by the first load, on this start-up's loader thread.
    QarvelGUIToolKit::CUiSingleton<Qarvel::CMaintainControl>::DestroyInstance();
    site.sim->Web().SetFailure("GetAllMap", 5, "maps are locked");
    int logins = 0;
    CStartupHooks hooks;
    hooks.login = [&](bool) {
        if (++logins == 2)
            site.sim->Web().ClearFailure("GetAllMap");
        return LogIn(QStringLiteral("secret")) == 0;
    };
    CStartup startup(hooks);
    EXPECT_TRUE(startup.Run());
    EXPECT_EQ(2, logins);
    EXPECT_EQ(QStringList{QStringLiteral("Loading Base Msg failed.")}, prompts);

    EXPECT_EQ(1u, Qarvel::CZmqMgr::Instance().ConnectionCount());
    EXPECT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "alarm" && r.strName == "REGISTER"; }, 10000));

    // One map change asks the web service once for the robots in repair. The maintenance
    // figures live on the loader thread: a call queued there after the change runs once
    // every delivery of the change has run.
    auto* relay = QarvelGUIToolKit::CObjectSingleton<CSignalControlMrg>::Instance();
    ASSERT_NE(nullptr, relay);
    auto& maintenance = QarvelGUIToolKit::CUiSingleton<Qarvel::CMaintainControl>::Instance();
    const std::size_t before = Logged(*site.sim, "web", "FindAgvInRepairing");
    emit relay->SignalCurrentSelected("A1");
    std::atomic<bool> delivered{false};
    QMetaObject::invokeMethod(&maintenance, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return delivered.load(); }, 30000));
    // The question itself goes out on the web-service call thread: a call queued there after
    // the deliveries runs once every question they handed over has been answered.
    std::atomic<bool> asked{false};
    QMetaObject::invokeMethod(CWebServerCall::Instance(), [&asked] { asked = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return asked.load(); }, 30000));
    EXPECT_EQ(before + 1, Logged(*site.sim, "web", "FindAgvInRepairing"));

    // The dashboard figures ask the web-service call thread over one connection per request.
    auto& board = QarvelGUIToolKit::CUiSingleton<CDisplayBoardControl>::Instance();
    EXPECT_EQ(1, SignalReceivers::Of(&board, SIGNAL(SignalGetSpectaculars(QString))));
    EXPECT_EQ(1, SignalReceivers::Of(&board, SIGNAL(SignalGetStorageLocation(QString))));

    Qarvel::CZmqMgr::Instance().StopMq();
}

TEST_F(StartupAtSite, OverdueLoadTimesOutAndItsLateAnswerIsIgnored)
{
    // The first load hangs until the second login; it would answer "loaded". The second
    // load fails. The wait of the second pass must end with the second load's failure.
    std::mutex lock;
    std::condition_variable wake;
    bool release = false;
    std::atomic<int> loads{0};
    std::atomic<bool> warp{true};
    qint64 now = 0;

    CStartupHooks hooks;
    hooks.loadTimeoutMs = 180000;
    hooks.wakeMs = 10;
    hooks.clockMs = [&] {
        if (warp)
            now += 45000;   // four reads after the start: overdue
        return now;
    };
    hooks.loadSteps = [&]() -> int {
        const int number = ++loads;
        if (number == 1) {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return release; });
            return 0;
        }
        return 1;
    };
    int logins = 0;
    hooks.login = [&](bool) {
        ++logins;
        if (logins == 2) {
            warp = false;
            std::lock_guard<std::mutex> guard(lock);
            release = true;
            wake.notify_all();
        }
        return logins <= 2;
    };
    CStartup startup(hooks);
    EXPECT_FALSE(startup.Run());
    EXPECT_EQ(3, logins);
    EXPECT_EQ(2, loads.load());
    EXPECT_EQ((QStringList{QStringLiteral("Loading Base Msg Overtime."), QStringLiteral("Loading Base Msg failed.")}),
              prompts);
    EXPECT_EQ(1, startup.IgnoredLateResults());
}

TEST_F(StartupAtSite, WaitingForTheLoadDoesNotSpinACore)
{
    std::mutex lock;
    std::condition_variable wake;
    bool release = false;
    CStartupHooks hooks;
    hooks.loadSteps = [&]() -> int {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait_for(guard, std::chrono::milliseconds(1500), [&] { return release; });
        return 0;
    };
    hooks.login = [](bool firstPass) { return firstPass; };
    CStartup startup(hooks);
    const double cpuBefore = ThreadCpuSeconds();
    EXPECT_TRUE(startup.Run());
    const double cpuSeconds = ThreadCpuSeconds() - cpuBefore;
    // 1.5 s of waiting; a spinning wait would burn about as much processor time.
    EXPECT_LT(cpuSeconds, 0.75);
}

} // namespace
