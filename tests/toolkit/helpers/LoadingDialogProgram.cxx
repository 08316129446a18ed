// Started on a virtual X server by the loading dialog's test: a loading dialog stopped before
// the X server has shown it, while the GUI thread is busy for longer than the dialog waits,
// as a slow map load on a loaded machine keeps it. Whatever the X server answers goes to the
// standard error as Qt reports it; "closed" on the standard output when the dialog is gone.
#include "toolkit/Dialog/LoadingDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int busyMs = argc > 1 ? std::atoi(argv[1]) : 1500;
    {
        QarvelGUIToolKit::CLoadingDialog dialog;
        dialog.ShowLoading(QStringLiteral("Loading"), 0);
        QTimer::singleShot(0, &dialog, [&dialog, busyMs] {
            dialog.OnStopLoading();
            QThread::msleep(busyMs);   // the GUI thread busy with other work
        });
        dialog.exec();
    }
    // A window shown after it: the X server answers in order, so once it is exposed every
    // error the dialog's end caused has been reported.
    QWidget after;
    after.resize(40, 40);
    after.show();
    QElapsedTimer waited;
    waited.start();
    while (!(after.windowHandle() && after.windowHandle()->isExposed()) && waited.elapsed() < 20000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 100);
    app.processEvents();
    std::printf("closed\n");
    std::fflush(stdout);
    return 0;
}
