// The longest stall of the client's GUI thread while the operator works against a slow site.
// The client's main window runs in this process against the site simulator (platform type 5,
// its web service and task platform holding every answer back by a set time), with the
// shipped logging. A 10 ms timer on the GUI thread notes the longest gap between its ticks
// while, one after the other:
//  - robots with a car put their pods down (the map bar asks the pods' car numbers),
//  - every picking orifice is switched open (the Control tab's fleet command),
//  - a robot is excluded through the exclude dialog,
//  - a task of the order system is cancelled,
//  - a robot of the other map is searched on the map bar (the map switch included);
// each step waits for its requests to reach the simulator and for their answers to be shown.
// Printed: the longest stall with answers at once (the baseline: the same work, nothing to
// wait for) and with answers 5 s late, against the aim of 100 ms.
// Not a timed test: run it by hand (bin/bench_gui_stall [delay in ms, 5000 unless given]).

#include "SiteSimulator.h"
#include "SimRobotServer.h"
#include "SimWebService.h"

#include "Application/Worker.h"
#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/DeviceList/DeviceExcludeWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "web/WebServerCall.h"
#include "zor/ZorFactory.h"

#include "base/Digest.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using QarvelGUIToolKit::CWarnDialog;

constexpr int kAimMs = 100;
constexpr int kTickMs = 10;
constexpr int kStepTimeoutMs = 120000;

const char* Scenario()
{
    return R"({
      "seed": 3,
      "rates": { "tickMs": 200 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 30, "columns": 30, "leftBottomX": 1, "leftBottomY": 1, "robots": 8,
          "chargers": [ { "x": 2, "y": 2 } ] },
        { "code": "B2", "name": "Annex", "rows": 10, "columns": 10, "leftBottomX": 1, "leftBottomY": 1, "robots": 2 }
      ],
      "data": {
        "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
        "carNums": { "101": "9", "102": "", "103": "7", "201": "4", "202": "", "203": "5" },
        "subTasks": [ { "mapCode": "A1", "subTaskId": "ST_ECS_1", "podCode": "101", "taskStatus": 1,
                        "subTaskStatus": 2, "startX": 4, "startY": 5, "stopX": 3, "stopY": 1 },
                      { "mapCode": "A1", "subTaskId": "ST_ECS_2", "podCode": "102", "taskStatus": 1,
                        "subTaskStatus": 2, "startX": 6, "startY": 5, "stopX": 3, "stopY": 2 } ]
      }
    })";
}

// Notes the longest gap between the ticks of a 10 ms timer on the GUI thread.
class CStallMeter
{
public:
    CStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_since.restart();
            if (gap > m_longest) {
                m_longest = gap;
                m_where = m_step;
            }
        });
    }
    void Start()
    {
        m_longest = 0;
        m_step = m_where = "start";
        m_since.start();
        m_timer.start();
    }
    // The step now running, named with the longest stall.
    void Step(const char* name) { m_step = name; }
    const char* Where() const { return m_where; }
    qint64 Stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    const char* m_step = "";
    const char* m_where = "";
};

// Lets the GUI thread run until done holds; false after the time-out.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = kStepTimeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

int Requests(CSiteSimulator& sim, const std::string& name)
{
    int n = 0;
    for (const SimRequest& r : sim.RequestLog().Snapshot())
        n += r.strName == name ? 1 : 0;
    return n;
}

struct Site
{
    std::unique_ptr<CSiteSimulator> sim;
    std::unique_ptr<Qarvel::CMainWindow> window;
    std::vector<int> hallRobots;
    int annexRobot = 0;
};

bool Open(Site& site)
{
    SimScenario scenario;
    std::string error;
    if (!scenario.Load(Scenario(), error)) {
        std::fprintf(stderr, "scenario: %s\n", error.c_str());
        return false;
    }
    site.sim = std::make_unique<CSiteSimulator>(scenario);
    if (!site.sim->Start(SimPorts()))
        return false;
    for (const SimRobotStart& robot : site.sim->Scenario().vecRobots) {
        if (robot.strMapCode == "A1")
            site.hallRobots.push_back(robot.iId);
        else if (site.annexRobot == 0)
            site.annexRobot = robot.iId;
    }

    // The log-in and the base data as the client's start-up does them.
    WS_Init(1);
    CLoginManage& login = CLoginManage::Instance();
    login.SetPlatformType(5);
    WS_SetLoginModeType(5, 0);
    if (login.Login(true, "op", Base::MD5Encode("secret"), "127.0.0.1", std::to_string(site.sim->Ports().iWeb), &error,
                    nullptr) != 0) {
        std::fprintf(stderr, "login: %s\n", error.c_str());
        return false;
    }
    Qarvel::DestroyZorObject();
    Qarvel::Worker worker;
    if (Qarvel::Worker::LoadBaseData() != 0) {
        std::fprintf(stderr, "the base data did not load\n");
        return false;
    }
    Qarvel::CMainWindow::SetProcessEndsWithWindow(false);
    site.window = std::make_unique<Qarvel::CMainWindow>();
    site.window->show();
    // The hall's robots on the map.
    return RunUntil([&] {
        for (int id : site.hallRobots)
            if (Qarvel::CElementManage::Instance().GetRobotMapEle(id) <= 0)
                return false;
        return true;
    }, 30000);
}

// The operator's work; true when every step reached the simulator and its answer was shown.
bool Work(Site& site, CStallMeter& meter, int run, std::string& failed)
{
    CSiteSimulator& sim = *site.sim;
    Qarvel::CMapTitleWidget* bar = site.window->MapTitle();
    auto step = [&](const char* what, const std::function<bool()>& done) {
        meter.Step(what);
        if (RunUntil([&] { return done() && CWebServerCall::Pending() == 0 && !bar->IsSwitching(); }))
            return true;
        failed = what;
        return false;
    };

    // Pods lifted, then put down by robots with a car under them (other pods each run: the
    // client keeps the car numbers it was told).
    const char* const podsOfRun[2][3] = {{"101", "102", "103"}, {"201", "202", "203"}};
    const char* const* pods = podsOfRun[run % 2];
    meter.Step("pods lifted");
    const int carNumsBefore = Requests(sim, "GetCarNumUsingPodCode");
    for (std::size_t i = 0; i < 3 && i < site.hallRobots.size(); ++i)
        sim.Robots().Fleet().SetPod(site.hallRobots[i], pods[i], true);
    RunUntil([] { return false; }, 1500);   // the lifts reach the map bar
    for (std::size_t i = 0; i < 3 && i < site.hallRobots.size(); ++i)
        sim.Robots().Fleet().SetPod(site.hallRobots[i], "", true);
    if (!step("pods put down", [&] { return Requests(sim, "GetCarNumUsingPodCode") >= carNumsBefore + 3; }))
        return false;

    // Every picking orifice opened from the Control tab.
    CWarnDialog::SetAnswerHook([](CWarnDialog* box) {
        // Yes to the commands, no to the follow-up offers.
        const QString text = box->GetTitle();
        if (text.contains(QStringLiteral("whether to create")) || text.contains(QStringLiteral("ReExcuting")))
            box->reject();
        else
            box->accept();
    });
    auto* control = site.window->findChild<Qarvel::CControlCenterWidget*>();
    auto* allOpen = control ? control->findChild<QToolButton*>(QStringLiteral("m_pBtnAllOpen")) : nullptr;
    if (!allOpen) {
        failed = "no picking-orifice button";
        return false;
    }
    const int switchesBefore = Requests(sim, "SwitchSpace");
    meter.Step("picking orifices switched");
    allOpen->click();
    if (!step("picking orifices switched", [&] { return Requests(sim, "SwitchSpace") > switchesBefore; }))
        return false;

    // A robot excluded through its dialog (which runs modally, as the operator sees it).
    const int excluded = site.hallRobots.back();
    const int statesBefore = Requests(sim, "UpdateDeviceState");
    bool committed = false;
    QTimer::singleShot(50, [&committed] {
        if (auto* dialog = qobject_cast<Qarvel::CDeviceExcludeWidget*>(QApplication::activeModalWidget())) {
            dialog->GetTextEdit()->setPlainText(QStringLiteral("wheel"));
            dialog->GetConfirmBtn()->click();
            committed = true;
        }
    });
    Qarvel::CControlMsg* commands = Qarvel::CDetailsDialogMgr::Instance()->GetControlMsg();
    meter.Step("robot excluded");
    QTimer::singleShot(0, [commands, excluded] { commands->OnControlRobot(excluded, 1, nullptr); });
    if (!step("robot excluded", [&] { return committed && Requests(sim, "UpdateDeviceState") > statesBefore; }))
        return false;

    // A task of the order system cancelled.
    const int cancelsBefore = Requests(sim, "CancelTask");
    meter.Step("task cancelled");
    commands->OnCancelTask(QStringLiteral("ST_ECS_1"), false, nullptr);
    if (!step("task cancelled", [&] { return Requests(sim, "CancelTask") > cancelsBefore; }))
        return false;

    // A robot of the other map searched: the bar offers the switch and selects it there.
    meter.Step("map searched");
    bar->OnMapSearchSelect(0);
    bar->findChild<QLineEdit*>(QStringLiteral("m_pEdtMapSearchInfo"))->setText(QString::number(site.annexRobot));
    bar->findChild<QPushButton*>(QStringLiteral("m_pBtnMapSearch"))->click();
    if (!step("map searched", [] { return CMapInfoMgr::Instance().GetCurMapCode() == "B2"; }))
        return false;
    RunUntil([] { return false; }, 1200);   // the bar's tries after the switch
    CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
    return true;
}

// Back to the hall for the next run, outside the measured time.
bool Reset(Site& site)
{
    site.sim->SetAnswerDelay(0);
    Qarvel::CMapTitleWidget* bar = site.window->MapTitle();
    bar->OnActivated(bar->MapCombo()->findText(QStringLiteral("Hall")));
    return RunUntil([&] {
        return !bar->IsSwitching() && CWebServerCall::Pending() == 0 &&
               Qarvel::CElementManage::Instance().GetRobotMapEle(site.hallRobots.front()) > 0;
    }, 60000);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    const int delayMs = argc > 1 ? std::atoi(argv[1]) : 5000;
    QApplication app(argc, argv);
    // The shipped logging configuration, as the client starts with it.
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    Base::CSingleton<Base::CLog>::Instance().InitLog((folder + "/qarvel.log4cxx.properties").c_str());

    Site site;
    if (!Open(site)) {
        std::fprintf(stderr, "bench_gui_stall: the site did not come up\n");
        return 1;
    }
    struct Run
    {
        const char* name;
        int delay;
        qint64 longest = -1;
    } runs[] = {{"answers at once (baseline)", 0}, {"answers held back", delayMs}};
    int status = 0;
    for (Run& run : runs) {
        site.sim->SetAnswerDelay(run.delay);
        CStallMeter meter;
        QElapsedTimer took;
        took.start();
        meter.Start();
        std::string failed;
        const bool done = Work(site, meter, static_cast<int>(&run - runs), failed);
        run.longest = meter.Stop();
        if (!done) {
            std::fprintf(stderr, "bench_gui_stall: %s: the step \"%s\" did not finish\n", run.name, failed.c_str());
            status = 1;
        }
        std::printf("%-28s delay %5d ms: longest GUI stall %5lld ms (%s) over %6.1f s of work\n", run.name,
                    run.delay, static_cast<long long>(run.longest), meter.Where(), took.elapsed() / 1000.0);
        std::fflush(stdout);
        if (!Reset(site)) {
            std::fprintf(stderr, "bench_gui_stall: the hall did not come back\n");
            status = 1;
            break;
        }
    }
    std::printf("aim: no stall over %d ms with answers %d ms late: %s\n", kAimMs, delayMs,
                runs[1].longest >= 0 && runs[1].longest <= kAimMs ? "met" : "missed");

    site.window.reset();
    CWebServerCall::DeleteInstance();
    Qarvel::CZmqMgr::Instance().StopMq();
    WS_Fini();
    site.sim.reset();
    return status;
}
