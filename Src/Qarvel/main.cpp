// The client program: start-up, then the main window until it closes.
#include "Application/Application.h"
#include "Application/CloseRequestWatch.h"
#include "Shell/LostDisplayGuard.h"
#include "Shell/ScreenshotTimer.h"
#include "MainWindow/MainWindow.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "DbModule/DbModule.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"

#include "base/ConsoleStart.h"
#include "base/Log.h"

#include <QString>
#include <QThread>
#include <zmq.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <csignal>
#include <exception>

namespace {
// The main window shown (`shown` names it meanwhile) until the program ends.
int RunMainWindow(Qarvel::CApplication& app, Qarvel::CMainWindow*& shown);
} // namespace

int main(int argc, char* argv[])
{
    // Before Qt or the log opens a file: no thread but the console's writers waits for the
    // console, Qt's messages and the constructor's own included.
    Base::StartConsole();
    // A write past a file-size limit, or to a console whose reader went, fails rather than
    // ending the program: the log drops such a line and says so, the other writers say what
    // was not saved.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    Qarvel::CApplication app(argc, argv);
    // The display going away ends the program from inside Qt: the threads stop first. The
    // windows stay, whatever loop stands on them.
    const Qarvel::CLostDisplayGuard lostDisplay([&app] { app.UnInit(); });
    // Asked to close from outside (the updater, the session's end): with only the main
    // window's own loop running it closes as its confirmed close button does. Before it is
    // shown, or with a box or dialog open in its own loop, the program ends right there:
    // no loop resumes into code that would go on, and no window goes under a loop.
    Qarvel::CMainWindow* shown = nullptr;
    Qarvel::CCloseRequestWatch closeRequests([&app, &shown] {
        if (shown && QThread::currentThread()->loopLevel() <= 1) {
            shown->CloseWindow();
            return;
        }
        app.EndRightHere("asked to close");
    });

    // An exception that escapes the start-up fails it like any other failed start-up.
    bool started = false;
    try {
        started = app.Init();
    } catch (const QString& text) {
        QLOG_ERROR("Qarvel", "start-up failed: %s", text.toUtf8().constData());
    } catch (const zmq::error_t& e) {
        QLOG_ERROR("Qarvel", "start-up failed: %s", e.what());
    } catch (const std::exception& e) {
        QLOG_ERROR("Qarvel", "start-up failed: %s", e.what());
    } catch (...) {
        QLOG_ERROR("Qarvel", "start-up failed: not a standard exception");
    }
    if (!started) {
        app.UnInit();   // the threads first, then what they use
        return -1;
    }

    // What escapes the main window's set-up ends the program as a failed start-up does
    // (an event handler's exception never gets here).
    try {
        return RunMainWindow(app, shown);
    } catch (const std::exception& e) {
        QLOG_ERROR("Qarvel", "the main window failed: %s", e.what());
    } catch (...) {
        QLOG_ERROR("Qarvel", "the main window failed: not a standard exception");
    }
    shown = nullptr;
    app.UnInit();
    return -1;
}

namespace {

int RunMainWindow(Qarvel::CApplication& app, Qarvel::CMainWindow*& shown)
{
    Qarvel::CMainWindow window(nullptr);
    app.SetMainWindow(&window);
    shown = &window;
    window.ShowMain();

    // With --report-state each announced picture also tells what the window shows: the map,
    // the robots by state, whether a recording runs and, last, the recording folder.
    std::function<QString()> state;
    if (app.arguments().contains(QStringLiteral("--report-state")))
        state = [] {
            int online = 0, exclude = 0, offline = 0, abnormal = 0, maintain = 0;
            Qarvel::CElementManage::Instance().GetRobotStatusCount(online, exclude, offline, abnormal, maintain);
            return QStringLiteral("map %1 online %2 offline %3 abnormal %4 recording %5 folder %6")
                .arg(QString::fromStdString(CMapInfoMgr::Instance().GetCurMapCode()))
                .arg(online)
                .arg(offline)
                .arg(abnormal)
                .arg(Qarvel::CDbModule::Instance().IsRecording() ? 1 : 0)
                .arg(QString::fromLocal8Bit(CXmlParamOperate::Instance().GetVedioSavePath().c_str()));
        };
    const Qarvel::CScreenshotTimer screenshots(&window, app.arguments(), QStringLiteral("qarvel-main"), state);
    app.exec();
    return 0;   // not reached: the main window ends the process when it goes
}

} // namespace
