// Started on a virtual X server by the loading dialog's tests: a loading dialog stopped before
// the X server has shown it. Whatever the X server answers goes to the standard error as Qt
// reports it; "closed" on the standard output when the dialog is gone.
//   <busy ms>  the dialog runs its own loop (exec), and the GUI thread is then busy for so
//              long, as a slow map load on a loaded machine keeps it.
//   held       a window manager that is slow to map windows (it holds them until the end)
//              is asked to map the dialog, shown modal in front of a window with a button,
//              as the player shows it. Right after the stop the program says "stopped x,y"
//              (the button's centre on the screen) and goes on handling events until a line
//              comes on its standard input; then the manager maps what it held, and the
//              program says "clicked" if the button took a click, "shown" if the dialog
//              came on the screen after its stop.
#include "toolkit/Dialog/LoadingDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// A window manager that maps what it is asked to only when told to.
class CSlowWindowManager
{
public:
    CSlowWindowManager() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~CSlowWindowManager() { xcb_disconnect(m_connection); }

    bool Take()
    {
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t* refused = xcb_request_check(
            m_connection, xcb_change_window_attributes_checked(m_connection, screen->root, XCB_CW_EVENT_MASK, &events));
        std::free(refused);
        return !refused;
    }
    // From now on maps what it was asked to map, and what it is asked to later. A window gone
    // meanwhile is no concern of the program's.
    void MapAll()
    {
        m_mapping = true;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_REQUEST)
                xcb_map_window(m_connection, reinterpret_cast<xcb_map_request_event_t*>(event)->window);
            std::free(event);
        }
        xcb_flush(m_connection);
    }
    bool Mapping() const { return m_mapping; }

private:
    xcb_connection_t* m_connection;
    bool m_mapping = false;
};

void WaitExposed(QApplication& app, QWidget& widget, CSlowWindowManager* manager = nullptr)
{
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && waited.elapsed() < 60000) {
        if (manager)
            manager->MapAll();
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    app.processEvents();
}

// Notes whether a window was exposed.
class CExposeWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            exposed = true;
        return false;
    }
    bool exposed = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool held = argc > 1 && std::strcmp(argv[1], "held") == 0;
    const int busyMs = argc > 1 && !held ? std::atoi(argv[1]) : 1500;
    bool clicked = false;
    CExposeWatch watch;
    QWidget window;
    CSlowWindowManager manager;
    if (held) {
        window.resize(600, 400);
        auto* button = new QPushButton(QStringLiteral("Play"), &window);
        button->setGeometry(10, 10, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [&clicked] { clicked = true; });
        window.show();
        WaitExposed(app, window);
        if (!manager.Take()) {
            std::printf("no window manager\n");
            return 2;
        }
        auto* dialog = new QarvelGUIToolKit::CLoadingDialog(&window);
        dialog->ShowLoading(QStringLiteral("Loading"), 0);
        dialog->setModal(true);
        dialog->show();
        dialog->windowHandle()->installEventFilter(&watch);
        dialog->OnStopLoading();
        const QPoint centre = button->mapToGlobal(button->rect().center());
        std::printf("stopped %d,%d\n", centre.x(), centre.y());
        std::fflush(stdout);
        bool told = false;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&told, &input] {
            char line[16];
            const ssize_t ignored = ::read(STDIN_FILENO, line, sizeof line);
            Q_UNUSED(ignored)
            input.setEnabled(false);
            told = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!told && waited.elapsed() < 120000)
            app.processEvents(QEventLoop::WaitForMoreEvents, 100);
        manager.MapAll();
    } else {
        QarvelGUIToolKit::CLoadingDialog dialog;
        dialog.ShowLoading(QStringLiteral("Loading"), 0);
        QTimer::singleShot(0, &dialog, [&dialog, busyMs] {
            dialog.OnStopLoading();
            QThread::msleep(busyMs);   // the GUI thread busy with other work
        });
        dialog.exec();
    }
    // A window shown after it: the X server answers in order, so once it is exposed every
    // error the dialog's end caused has been reported, and every click made before has come.
    QWidget after;
    after.resize(40, 40);
    after.move(700, 500);
    after.show();
    WaitExposed(app, after, held ? &manager : nullptr);
    if (clicked)
        std::printf("clicked\n");
    if (watch.exposed)
        std::printf("shown\n");
    std::printf("closed\n");
    std::fflush(stdout);
    return 0;
}
