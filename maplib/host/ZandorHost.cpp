// A small host of the map library, using its exported functions only: it shows a 20 x 15
// grid map with a few robots, prints every call's result and every message the library
// sends it, and with --shot FILE saves a picture of its window. Used by the tests.
#include "maplib/Emap.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <vector>

namespace {

// A window for the library to draw into: it prints each message the library posts to it and keeps
// the library's window the same size as itself.
class CHostWidget : public QWidget
{
protected:
    bool event(QEvent* e) override
    {
        // Messages the library sends arrive as CWinMsgEvent; returning true ends their handling
        // here, so QWidget never sees them.
        if (CWinMsgEvent* msg = CWinMsgEvent::From(e)) {
            std::printf("message %u %llu %lld\n", msg->msg.message, static_cast<unsigned long long>(msg->msg.wParam),
                        static_cast<long long>(msg->msg.lParam));
            std::fflush(stdout);
            return true;
        }
        if (e->type() == QEvent::Resize)
            Emap_MoveWindow(0, 0, width(), height());
        return QWidget::event(e);
    }
};

// Each line is flushed at once, so a test reading the pipe sees every result as soon as it happens
// and in call order.
void Report(const char* call, long long result)
{
    std::printf("%s %lld\n", call, result);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString shot;
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--shot"));
    // Index 0 is the program itself, and the option needs a following argument; otherwise no
    // picture is saved.
    if (at > 0 && at + 1 < args.size())
        shot = args[at + 1];

    // The map lives until main returns, so the pointer handed over stays valid for the whole run.
    std::map<std::string, std::string> texts{{"Shelf", "Shelf"}, {"Battery", "Battery"}};
    Report("Emap_SetTranslation", Emap_SetTranslation(&texts));
    CHostWidget host;
    host.resize(640, 480);
    // Only whether Init gave a non-zero result is printed, as 1 or 0.
    Report("Emap_Init", Emap_Init(&host) != 0 ? 1 : 0);
    host.show();
    Report("Emap_MoveWindow", Emap_MoveWindow(0, 0, host.width(), host.height()));
    Report("Emap_AddMap", Emap_AddMap("host-demo", 0));
    Report("Emap_SetMaxValue", Emap_SetMaxValue(20, 15, 0));
    // One value per cell of the 20 x 15 grid set just above: all 16, then every seventh cell (0,
    // 7, 14, ...) 2, then cell 0 overwritten with 11.
    std::vector<int> values(20 * 15, 16);
    for (size_t i = 0; i < values.size(); i += 7)
        values[i] = 2;
    values[0] = 11;
    Report("Emap_SetMapValue", Emap_SetMapValue(values.data(), static_cast<int>(values.size()), 1000, 1000, 0));
    Report("Emap_SetCenter", Emap_SetCenter(1.0f, 0.5f, 0.5f));
    const char* pictures[] = {"zord_online", "zord_offline", "zord_charging"};
    for (int i = 0; i < 3; ++i)
        Report("Emap_AddMapEle", Emap_AddMapEle(100 + i, 3.0f + 5 * i, 4.0f + 3 * i, 90 * i, 0, 1, 1, pictures[i],
                                                "", ""));
    Report("Emap_SelectMapEle", Emap_SelectMapEle(2, false, false));
    Report("Emap_SetSelPod", Emap_SetSelPod(4, 5));

    // After 400 ms the picture is taken first, then Emap_Fin is called, then the event loop ends,
    // so the shot shows the map before it is finished.
    QTimer::singleShot(400, &app, [&] {
        if (!shot.isEmpty())
            Report("saved", host.grab().save(shot) ? 1 : 0);
        Report("Emap_Fin", Emap_Fin());
        app.quit();
    });
    return app.exec();
}
