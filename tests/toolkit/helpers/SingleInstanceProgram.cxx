// Started twice by the single-instance test: the first start serves and waits to be
// activated, a later start finds it and ends with status 3.
#include "toolkit/Application/SingleApplication.h"

#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class ActivationReporter : public QWidget
{
protected:
    void showEvent(QShowEvent*) override
    {
        std::printf("activated\n");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QarvelGUIToolKit::CSingleApplication app(argc, argv);
    if (app.GetRunning())
        return 3;

    ActivationReporter window;
    app.SetActivateWindow(&window);
    std::printf("serving\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);  // never outlive a broken test
    return app.exec();
}
