// The playback program: start-up, then the main window until it closes.
#include "Tovrel/UI/Application/Application.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "Qarvel/UI/Application/ScreenshotTimer.h"

#include <QString>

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
            const Qarvel::CScreenshotTimer screenshots(window, app.arguments(), QStringLiteral("tovrel-main"), [window] {
                return QStringLiteral("seq %1").arg(window->Controller().GetCurSeq());
            });
            app.exec();
            delete window;
        }
    }
    return status;
}
