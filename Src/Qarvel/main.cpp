// The client program: start-up, then the main window until it closes.
#include "Application/Application.h"
#include "Application/CloseRequestWatch.h"
#include "MainWindow/MainWindow.h"

#include "base/Log.h"

#include <QDir>
#include <QString>
#include <QTimer>
#include <zmq.hpp>

#include <cstdio>

#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    Qarvel::CApplication app(argc, argv);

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
    }
    if (!started) {
        app.UnInit();
        app.StopThreads();
        return -1;
    }

    Qarvel::CMainWindow window(nullptr);
    app.SetMainWindow(&window);
    window.ShowMain();
    // Asked to close from outside (the updater): close as the confirmed close button does.
    Qarvel::CCloseRequestWatch closeRequests([&window] { window.CloseWindow(); });

    // --screenshots FOLDER [--screenshot-every SECONDS]: a picture of the main window every
    // few seconds (demonstrations and the tests on a virtual display).
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--screenshots"));
    QTimer screenshots;
    int shot = 0;
    if (at > 0 && at + 1 < args.size()) {
        const QString folder = QDir(args.at(at + 1)).absolutePath();
        QDir().mkpath(folder);
        const int every = args.indexOf(QStringLiteral("--screenshot-every"));
        const int seconds = every > 0 && every + 1 < args.size() ? qMax(1, args.at(every + 1).toInt()) : 3;
        QObject::connect(&screenshots, &QTimer::timeout, &window, [&window, folder, &shot] {
            const QString path = QStringLiteral("%1/qarvel-main-%2.png").arg(folder).arg(++shot, 3, 10, QLatin1Char('0'));
            if (window.grab().save(path)) {
                std::printf("screenshot %s\n", qUtf8Printable(path));
                std::fflush(stdout);
            }
        });
        screenshots.start(seconds * 1000);
    }
    app.exec();
    return 0;   // not reached: the main window ends the process when it goes
}
