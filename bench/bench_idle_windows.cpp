// What the login window and the screen lock cost while nobody types: each is shown alone,
// as the client shows it (the client's application object with the shipped skin and style
// plug-ins and logging, the real window classes), its password field focused so that its
// caret blinks, and the process's CPU time (user + system, every thread) is taken over the
// same wall time beside a plain window holding only the same password field. Printed per
// window: CPU seconds per 10 s and % of one core, the caret's blinks (the password field's
// paint events), the pixels painted per blink over every widget of the window and the
// longest repaint of the window (its update request on the GUI thread), and the ratio to
// the plain window. A window whose caret did not blink ends the benchmark: its figure would
// measure nothing.
// Runs on the display it is given (DISPLAY, the xcb platform) or, without one, on a virtual
// X server of its own. Not a timed test: run it by hand
// (bin/bench_idle_windows [seconds per window, 10 unless given]).

#include "Application/Application.h"
#include "Lock/AutoLockMrg.h"
#include "Login/LoginWindow.h"

#include "BenchLogging.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kSettleMs = 1500;
constexpr int kTimeoutMs = 60000;

// Times each repaint of a top-level window: its update request, handled on the GUI thread.
class CTimedApplication : public Qarvel::CApplication
{
public:
    using Qarvel::CApplication::CApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !receiver->isWidgetType())
            return Qarvel::CApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool result = Qarvel::CApplication::notify(receiver, event);
        longestRepaintNs = std::max(longestRepaintNs, clock.nsecsElapsed());
        return result;
    }

    qint64 longestRepaintNs = 0;
};

// Counts the paint events of every widget of a window: the password field's (the caret's
// blinks) and the pixels all of them painted.
class CPaintCounter : public QObject
{
public:
    CPaintCounter(QWidget* window, QWidget* field) : m_field(field)
    {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    void Reset()
    {
        blinks = 0;
        pixels = 0;
    }

    int blinks = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<qint64>(rect.width()) * rect.height();
            blinks += watched == m_field ? 1 : 0;
        }
        return false;
    }

private:
    QWidget* m_field;
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The baseline: a window of the login window's size with nothing but a password field.
class CPlainWindow : public QWidget
{
public:
    CPlainWindow()
    {
        setWindowTitle(QStringLiteral("Plain"));
        resize(650, 516);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("m_pLineEditPassword"));
        field->setEchoMode(QLineEdit::Password);
        field->setFixedSize(290, 32);
        layout->addWidget(field, 0, Qt::AlignCenter);
    }
    QLineEdit* field = nullptr;
};

struct Figure
{
    const char* name;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int blinks = 0;
    qint64 pixels = 0;
    double longestRepaintMs = 0;

    double CpuPer10s() const { return wallSeconds > 0 ? cpuSeconds * 10.0 / wallSeconds : 0; }
};

// Shows the window, focuses its password field, lets the caret blink for a while, then
// takes the CPU time over `seconds`. False when the window was not shown or did not blink.
bool Measure(CTimedApplication& app, QWidget& window, const char* name, int seconds, Figure& figure)
{
    figure.name = name;
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPassword"));
    if (!field) {
        std::printf("%s: no password field\n", name);
        return false;
    }
    CPaintCounter counter(&window, field);
    window.show();
    window.raise();
    window.activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    if (!WaitUntil([&] { return window.isActiveWindow() && field->hasFocus() && counter.blinks >= 3; }, kTimeoutMs)) {
        std::printf("%s: the window was not shown, or its caret did not blink (%d paints of the field)\n", name,
                    counter.blinks);
        return false;
    }
    RunFor(kSettleMs);
    counter.Reset();
    app.longestRepaintNs = 0;
    QElapsedTimer wall;
    const double cpuBefore = CpuSeconds();
    wall.start();
    RunFor(seconds * 1000);
    figure.cpuSeconds = CpuSeconds() - cpuBefore;
    figure.wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    figure.blinks = counter.blinks;
    figure.pixels = counter.pixels;
    figure.longestRepaintMs = static_cast<double>(app.longestRepaintNs) / 1e6;
    window.hide();
    RunFor(200);
    // At least one blink a second: the caret blinked all along.
    if (figure.blinks < seconds) {
        std::printf("%s: the caret blinked %d times in %d s\n", name, figure.blinks, seconds);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
    std::unique_ptr<CVirtualDisplay> display;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        display = std::make_unique<CVirtualDisplay>();
        if (display->display.isEmpty()) {
            std::fprintf(stderr, "no X display: %s\n", display->error.c_str());
            return 2;
        }
        qputenv("DISPLAY", display->display.toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    CTimedApplication app(argc, argv);
    Bench::ShippedLogging();
    app.LoadSkin();
    app.LoadStyle();
    // The login window keeps its history in the working folder.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    std::printf("platform %s, display %s, caret flash time %d ms, %d s per window\n",
                qUtf8Printable(QGuiApplication::platformName()), qgetenv("DISPLAY").constData(),
                QApplication::cursorFlashTime(), seconds);

    std::vector<Figure> figures(3);
    {
        CPlainWindow plain;
        if (!Measure(app, plain, "plain window (baseline)", seconds, figures[0]))
            return 1;
    }
    {
        Qarvel::CLoginWindow login(nullptr);
        if (!Measure(app, login, "login window", seconds, figures[1]))
            return 1;
    }
    {
        Qarvel::CLockWindow lock(nullptr);
        if (!Measure(app, lock, "screen lock", seconds, figures[2]))
            return 1;
    }

    std::printf("\n%-26s %12s %8s %8s %14s %14s %10s\n", "window", "CPU s/10 s", "% core", "blinks",
                "pixels/blink", "repaint max", "x plain");
    for (const Figure& f : figures)
        std::printf("%-26s %12.3f %7.1f%% %8d %14lld %11.1f ms %9.1fx\n", f.name, f.CpuPer10s(), f.CpuPer10s() * 10.0,
                    f.blinks, static_cast<long long>(f.pixels / std::max(1, f.blinks)), f.longestRepaintMs,
                    figures[0].CpuPer10s() > 0 ? f.CpuPer10s() / figures[0].CpuPer10s() : 0.0);
    return 0;
}
