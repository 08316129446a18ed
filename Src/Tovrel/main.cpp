// The playback program: start-up, then the main window until it closes.
#include "Tovrel/UI/Application/Application.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    int status = 0;
    {
        Tovrel::CApplication app(argc, argv);
        if (!app.Init()) {
            app.UnInit();
            QCoreApplication::exit(0);
            status = -1;
        } else {
            Tovrel::CMainWindow* window = new Tovrel::CMainWindow(nullptr);
            app.SetActivateWindow(window);
            window->show();
            // --screenshots FOLDER [--screenshot-every SECONDS]: a picture of the main window
            // every few seconds (demonstrations and the tests on a virtual display).
            const QStringList args = app.arguments();
            const int at = args.indexOf(QStringLiteral("--screenshots"));
            QTimer screenshots;
            int shot = 0;
            if (at > 0 && at + 1 < args.size()) {
                const QString folder = QDir(args.at(at + 1)).absolutePath();
                QDir().mkpath(folder);
                const int every = args.indexOf(QStringLiteral("--screenshot-every"));
                const int seconds = every > 0 && every + 1 < args.size() ? qMax(1, args.at(every + 1).toInt()) : 3;
                QObject::connect(&screenshots, &QTimer::timeout, window, [window, folder, &shot] {
                    const QString path =
                        QStringLiteral("%1/tovrel-main-%2.png").arg(folder).arg(++shot, 3, 10, QLatin1Char('0'));
                    if (window->grab().save(path)) {
                        std::printf("screenshot %s seq %d\n", qUtf8Printable(path), window->Controller().GetCurSeq());
                        std::fflush(stdout);
                    }
                });
                screenshots.start(seconds * 1000);
            }
            app.exec();
            delete window;
        }
    }
    return status;
}
