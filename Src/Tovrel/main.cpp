// The playback program: start-up, then the main window until it closes.
#include "Tovrel/UI/Application/Application.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "Shell/LostDisplayGuard.h"
#include "Shell/ScreenshotTimer.h"

#include "base/ConsoleStart.h"
#include "base/Log.h"

#include <QWidget>
#include <QString>

#include <csignal>
#include <exception>
#ifdef QARVEL_TEST_HOOKS
#include "Tovrel/Logical/DbModule/DbModule.h"
#include <chrono>
#endif

namespace {
// The centre of a visible control in the window as "x,y"; "-" while it is hidden.
QString CentreOf(QWidget* window, const char* name)
{
    QWidget* button = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (!button || !button->isVisible())
        return QStringLiteral("-");
    const QPoint centre = button->mapTo(window, button->rect().center());
    return QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y());
}

// A test that runs the program on a loaded machine, where a sanitizer's build reads a
// recording at the bounds several times slower, gives a load more time than an operator's.
void TestLoadDeadline()
{
#ifdef QARVEL_TEST_HOOKS
    bool valid = false;
    const int seconds = qEnvironmentVariableIntValue("QARVEL_TEST_LOAD_DEADLINE_S", &valid);
    if (valid && seconds > 0)
        Tovrel::CDbModule::Instance().SetLoadDeadline(std::chrono::seconds(seconds));
#endif
}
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
    int status = 0;
    {
        Tovrel::CApplication app(argc, argv);
        TestLoadDeadline();
        Tovrel::CMainWindow* window = nullptr;
        // The display going away ends the program from inside Qt: the replay stops first.
        const Qarvel::CLostDisplayGuard lostDisplay([&app, &window] {
            if (window)
                window->StopThreads();
            app.UnInit();
        });
        // An exception that escapes the start-up fails it like any other failed start-up (an
        // event handler's exception never gets here).
        bool started = false;
        try {
            started = app.Init();
        } catch (const std::exception& e) {
            QLOG_ERROR("Tovrel", "start-up failed: %s", e.what());
        } catch (...) {
            QLOG_ERROR("Tovrel", "start-up failed: not a standard exception");
        }
        if (!started) {
            app.UnInit();
            QCoreApplication::exit(0);
            status = -1;
        } else {
            // What escapes the main window's set-up ends the program as a failed start-up does.
            try {
                window = new Tovrel::CMainWindow(nullptr);
                app.SetActivateWindow(window);
                window->show();
                // Each picture is announced with the tick shown, where some of the controls are in
                // it and how many recordings have opened, for those who drive the program from
                // outside.
                const Qarvel::CScreenshotTimer screenshots(window, app.arguments(), QStringLiteral("tovrel-main"), [window] {
                    return QStringLiteral("seq %1 open %2 play %3 details %4 number %5 locate %6 opened %7")
                        .arg(window->Controller().GetCurSeq())
                        .arg(CentreOf(window, "m_pBtnSelectFile"), CentreOf(window, "m_pBtnStartPlay"),
                             CentreOf(window, "m_pBtnDevDetail"), CentreOf(window, "m_pEdtRobotIndex"),
                             CentreOf(window, "m_pBtnRobotLocate"))
                        .arg(window->OpenedCount());
                });
                app.exec();
                delete window;
                window = nullptr;
            } catch (const std::exception& e) {
                QLOG_ERROR("Tovrel", "the main window failed: %s", e.what());
                status = -1;
            } catch (...) {
                QLOG_ERROR("Tovrel", "the main window failed: not a standard exception");
                status = -1;
            }
            if (status != 0) {
                if (window)
                    window->StopThreads();
                app.UnInit();
            }
        }
    }
    return status;
}
