// The CPU the map window takes while nothing on the map changes, on a virtual X server (xcb;
// offscreen when no Xvfb is installed), with the shipped logging configuration:
//  - the map dialog made through the exported interface (Emap_Init, as the client's map panel
//    and the player make it) with the overlay buttons it shows by itself, a grid map of the demo
//    site's hall (80 x 60 cells, storage rows between aisles) and 400 robots standing on it, in
//    a 1600 x 900 host window;
//  - the client's main window of that size on a quiet site: the site simulator (bin/sitesim, a
//    process of its own) plays a warehouse hall of 80 x 60 cells whose 100 robots stand still
//    and report every 500 ms, with 5 tasks waiting (task platform, platform type 1); logged in
//    and loaded, with the look, as the client's start-up does it, so its map bar and signal relay send the map
//    library every robot, the blocked cells and the task texts on every update;
//  - in the same run, the plain baseline: a widget of the same size whose paint event puts
//    down a picture drawn once with QPainter, repainted only when told.
// For each, over the same idle time: this process's CPU (user + system, % of one core), the X
// server's, and the map's frames painted. The work is checked first: the map drawn on the
// screen (a whole frame: what the screen shows of the map window matches a frame of it, the
// buttons aside), the baseline's picture likewise; on the quiet site every robot on the map,
// every task's text on its cell, and the map bar's updates going on while measured.
// Not a timed test: run it by hand (bin/bench_idle_map [seconds of idleness, 10 unless given]
// [folder]). It keeps a picture of the client's window on the quiet site, quiet-site.png, in
// the folder given, else in a new folder under the temporary folder, and prints where.

#include "maplib/EMapCtrl30.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"

#include "BenchLogging.h"
#include "ShippedLook.h"
#include "VirtualDisplay.h"

#include "Application/Worker.h"
#include "ElementControl.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "web/WebServerCall.h"
#include "zor/ZorFactory.h"

#include "base/Digest.h"
#include "webservice/WebServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kColumns = 80, kRows = 60, kRobots = 400;
constexpr int kSiteRobots = 100;
const QSize kHostSize(1600, 900);

// The quiet site: a warehouse hall whose robots stand where they are parked, and tasks waiting
// for workbenches along the left wall.
const char* QuietSite()
{
    return R"({
      "seed": 7, "zorGeneration": "A",
      "rates": { "tickMs": 500 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ { "code": "H1", "name": "Hall", "rows": 60, "columns": 80, "leftBottomX": 1, "leftBottomY": 1,
                  "robots": 100, "layout": "warehouse", "motion": "still" } ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
        "subTasks": [
          { "mapCode": "H1", "subTaskId": "Q1", "podCode": "P1", "taskStatus": 1, "subTaskStatus": 2,
            "startX": 10, "startY": 10, "stopX": 2, "stopY": 8 },
          { "mapCode": "H1", "subTaskId": "Q2", "podCode": "P2", "taskStatus": 1, "subTaskStatus": 2,
            "startX": 20, "startY": 10, "stopX": 2, "stopY": 18 },
          { "mapCode": "H1", "subTaskId": "Q3", "podCode": "P3", "taskStatus": 1, "subTaskStatus": 2,
            "startX": 30, "startY": 10, "stopX": 2, "stopY": 28 },
          { "mapCode": "H1", "subTaskId": "Q4", "podCode": "P4", "taskStatus": 1, "subTaskStatus": 2,
            "startX": 40, "startY": 10, "stopX": 2, "stopY": 38 },
          { "mapCode": "H1", "subTaskId": "Q5", "podCode": "P5", "taskStatus": 1, "subTaskStatus": 2,
            "startX": 50, "startY": 10, "stopX": 2, "stopY": 48 } ] }
    })";
}
const int kTaskStops[][2] = {{2, 8}, {2, 18}, {2, 28}, {2, 38}, {2, 48}};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// User + system CPU time of another process in seconds; 0 when it cannot be read.
double CpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold blanks) start behind its ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The X server of the display ":N": the process its lock names.
qint64 XServerPid()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !display.startsWith(QLatin1Char(':')))
        return 0;
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display.mid(1).section(QLatin1Char('.'), 0, 0)));
    return lock.open(QIODevice::ReadOnly) ? lock.readAll().trimmed().toLongLong() : 0;
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitFor(const std::function<bool()>& done, int ms = 120000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        RunEventLoop(20);
    return done();
}

// What the screen shows of a widget now (not a fresh paint of it).
QImage OnScreen(const QWidget& widget)
{
    QWidget* window = widget.window();
    QScreen* screen = window->windowHandle() ? window->windowHandle()->screen() : QGuiApplication::primaryScreen();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    return screen->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Share of the pixels of `area` that differ between two pictures of one size.
double DifferentShare(const QImage& a, const QImage& b, const QRegion& area)
{
    if (a.size() != b.size())
        return 1.0;
    qint64 differ = 0, all = 0;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                ++all;
                differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
    }
    return all == 0 ? 1.0 : static_cast<double>(differ) / static_cast<double>(all);
}

// The hall: storage places two deep between aisles (2 with a pod, 1 empty), roads (16)
// around them, chargers (11) along the bottom and workbenches (10) along the left wall.
std::vector<int> HallCells()
{
    std::vector<int> values(kColumns * kRows, 16);
    for (int row = 2; row < kRows - 2; ++row) {
        for (int col = 3; col < kColumns - 3; ++col) {
            const bool storage = (row % 3) != 1 && (col % 8) != 0;
            values[row * kColumns + col] = storage ? ((row * 7 + col * 3) % 5 == 0 ? 1 : 2) : 16;
        }
    }
    for (int col = 4; col < kColumns - 4; col += 6)
        values[col] = 11;
    for (int row = 4; row < kRows - 4; row += 8)
        values[row * kColumns] = 10;
    return values;
}

// The plain baseline: a picture drawn once, put down by each paint; repainted only when told.
class CPlainFrame : public QWidget
{
public:
    explicit CPlainFrame(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void DrawPicture()
    {
        m_picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&m_picture);
        p.fillRect(m_picture.rect(), QColor(218, 224, 232));
        const std::vector<int> values = HallCells();
        const double w = static_cast<double>(width()) / kColumns, h = static_cast<double>(height()) / kRows;
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                const int v = values[row * kColumns + col];
                const QColor colour = v == 2 ? QColor(120, 150, 200) : v == 1 ? QColor(200, 210, 230)
                                    : v == 11 ? QColor(60, 180, 90) : v == 10 ? QColor(230, 160, 40)
                                              : QColor(245, 245, 245);
                p.fillRect(QRectF(col * w + 0.5, row * h + 0.5, w - 1, h - 1), colour);
            }
        }
    }
    const QImage& Picture() const { return m_picture; }
    quint64 paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

// The map window's frame on the screen: the pixels no overlay button covers are those of a
// frame drawn now (a frame or two after the pictures loaded). False when they never are.
bool FrameOnScreen(CEMapCtrl30* ctrl, const char* what)
{
    QRegion uncovered(ctrl->rect());
    for (QObject* child : ctrl->parent()->children()) {
        auto* overlay = qobject_cast<QWidget*>(child);
        if (overlay && overlay != ctrl && overlay->isVisible())
            uncovered -= overlay->geometry().translated(-ctrl->pos());
    }
    double differ = 1.0;
    WaitFor([&] {
        QImage frame(ctrl->size(), QImage::Format_RGB32);
        ctrl->RenderTo(frame);
        differ = DifferentShare(OnScreen(*ctrl), frame, uncovered);
        return differ < 0.01;
    }, 60000);
    std::printf("%s on the screen: %.1f %% of the uncovered pixels differ from a frame of it "
                "(%llu frames painted so far)\n",
                what, differ * 100.0, static_cast<unsigned long long>(ctrl->PaintCount()));
    if (differ >= 0.01)
        std::fprintf(stderr, "the %s's frame is not on the screen\n", what);
    return differ < 0.01;
}

struct Idle
{
    double cpuPercent = 0;
    double serverPercent = 0;
    quint64 frames = 0;
    double seconds = 0;
};

Idle MeasureIdle(int seconds, const std::function<quint64()>& frames)
{
    const qint64 server = XServerPid();
    const quint64 frames0 = frames();
    const double cpu0 = ProcessCpuSeconds(), server0 = CpuSecondsOf(server);
    QElapsedTimer wall;
    wall.start();
    RunEventLoop(seconds * 1000);
    Idle idle;
    idle.seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    idle.cpuPercent = (ProcessCpuSeconds() - cpu0) * 100.0 / idle.seconds;
    idle.serverPercent = server > 0 ? (CpuSecondsOf(server) - server0) * 100.0 / idle.seconds : 0;
    idle.frames = frames() - frames0;
    return idle;
}

void Print(const char* name, const Idle& idle)
{
    std::printf("%-44s %8.2f %% %8.2f %% %8llu   %6.1f\n", name, idle.cpuPercent, idle.serverPercent,
                static_cast<unsigned long long>(idle.frames), idle.frames / idle.seconds);
}

// The site simulator as a process of its own, so that this process's CPU is the client's.
class CSimulatorProcess
{
public:
    // Starts bin/sitesim on the scenario; false when it never named its ports.
    bool Start(const QString& folder, const char* scenario)
    {
        QFile file(folder + QStringLiteral("/quiet-site.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(scenario) < 0)
            return false;
        file.close();
        const QString ports = folder + QStringLiteral("/ports.json");
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/sitesim"));
        m_process.setArguments({QStringLiteral("--scenario"), file.fileName(), QStringLiteral("--web-port"),
                                QStringLiteral("0"), QStringLiteral("--ports-file"), ports});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        return WaitFor([&] {
            QFile named(ports);
            if (!named.open(QIODevice::ReadOnly))
                return false;
            m_webPort = QJsonDocument::fromJson(named.readAll()).object().value(QStringLiteral("web")).toInt();
            return m_webPort > 0;
        }, 30000);
    }
    ~CSimulatorProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    int WebPort() const { return m_webPort; }

private:
    QProcess m_process;
    int m_webPort = 0;
};

// The client's main window on the quiet site, measured as the others; false when the site or
// the window did not come up, or its work did not happen.
bool QuietClient(int seconds, const QString& pictureFolder, Idle& idle, int& updates)
{
    QTemporaryDir folder;
    CSimulatorProcess sim;
    if (!sim.Start(folder.path(), QuietSite())) {
        std::fprintf(stderr, "the site simulator did not start\n");
        return false;
    }
    // The log-in and the base data as the client's start-up does them.
    WS_Init(1);
    WS_SetLoginModeType(2, 0);
    CLoginManage& login = CLoginManage::Instance();
    std::string error;
    bool ok = login.Login(false, "op", Base::MD5Encode("secret"), "127.0.0.1", std::to_string(sim.WebPort()), &error,
                          nullptr) == 0;
    if (!ok)
        std::fprintf(stderr, "login: %s\n", error.c_str());
    login.SetPlatformType(1);
    Qarvel::DestroyZorObject();
    Qarvel::Worker worker;
    if (ok && Qarvel::Worker::LoadBaseData() != 0) {
        std::fprintf(stderr, "the base data did not load\n");
        ok = false;
    }
    ShippedLook look;   // the skin's pictures and sheets, the style and fonts, as the start-up sets them
    std::unique_ptr<Qarvel::CMainWindow> window;
    if (ok) {
        Qarvel::CMainWindow::SetProcessEndsWithWindow(false);
        window = std::make_unique<Qarvel::CMainWindow>();
        window->setMinimumSize(0, 0);
        window->resize(kHostSize);
        window->show();
        ok = WaitFor([&] {
            if (EmapDialog() == nullptr || window->MapTitle()->IsSwitching())
                return false;
            std::vector<int> ids;
            Qarvel::CElementManage::Instance().GetRobotIdList(ids, 0);
            int onMap = 0;
            for (int id : ids)
                onMap += Qarvel::CElementManage::Instance().GetRobotMapEle(id) > 0 ? 1 : 0;
            int texts = 0;
            for (const auto& stop : kTaskStops) {
                int cell = -1;
                CMapInfoMgr::Instance().GetCellIndex(stop[0], stop[1], cell);
                const auto& content = EmapDialog()->MapCtrl()->CellContent();
                auto found = content.find(cell);
                texts += found != content.end() && found->second.count(1) && !found->second.at(1).empty() ? 1 : 0;
            }
            return onMap == kSiteRobots && texts == static_cast<int>(std::size(kTaskStops));
        }, 120000);
        if (!ok)
            std::fprintf(stderr, "the quiet site's robots or tasks never came onto the map\n");
    }
    if (ok) {
        CEMapCtrl30* ctrl = EmapDialog()->MapCtrl();
        ok = FrameOnScreen(ctrl, "quiet site's map");
        RunEventLoop(2000);   // the map settles
        // The picture stays after the run, never in the build tree.
        QString folderOfPicture = pictureFolder;
        if (folderOfPicture.isEmpty()) {
            QTemporaryDir kept(QDir::tempPath() + QStringLiteral("/bench-idle-map-XXXXXX"));
            kept.setAutoRemove(false);
            folderOfPicture = kept.path();
        }
        const QString picture = QDir(folderOfPicture).absoluteFilePath(QStringLiteral("quiet-site.png"));
        if (!folderOfPicture.isEmpty() && QDir().mkpath(folderOfPicture) && OnScreen(*window).save(picture))
            std::printf("the quiet site's picture: %s\n", qPrintable(picture));
        else
            std::fprintf(stderr, "the quiet site's picture could not be written to %s\n", qPrintable(picture));
        int fed = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &CElementControl::Instance(), &CElementControl::SignalRobotInMapInfo, [&fed] { ++fed; });
        idle = MeasureIdle(seconds, [ctrl] { return ctrl->PaintCount(); });
        QObject::disconnect(counting);
        updates = fed;
        std::printf("quiet site: %d robots and %zu task texts on the map, %d updates of the map bar while measured\n",
                    kSiteRobots, std::size(kTaskStops), fed);
        if (fed < seconds * 3) {
            std::fprintf(stderr, "the map bar was hardly fed while measured\n");
            ok = false;
        }
    }
    window.reset();
    CWebServerCall::DeleteInstance();
    Qarvel::CZmqMgr::Instance().StopMq();
    WS_Fini();
    return ok;
}

int Run(int seconds, const QString& pictureFolder)
{
    std::printf("platform %s, host window %d x %d, %d s idle each\n", qPrintable(QGuiApplication::platformName()),
                kHostSize.width(), kHostSize.height(), seconds);
    bool ok = true;

    // The baseline first, alone on the screen.
    Idle plain;
    {
        QWidget host;
        host.resize(kHostSize);
        CPlainFrame frame(&host);
        frame.resize(kHostSize);
        frame.DrawPicture();
        host.show();
        if (!WaitFor([&] { return frame.paints > 0; })) {
            std::fprintf(stderr, "the baseline was never painted\n");
            return 1;
        }
        RunEventLoop(1000);
        const double differ = DifferentShare(OnScreen(frame), frame.Picture().convertToFormat(QImage::Format_RGB32),
                                             QRegion(frame.rect()));
        std::printf("baseline on the screen: %.1f %% of its pixels differ from its picture\n", differ * 100.0);
        if (differ > 0.01) {
            std::fprintf(stderr, "the baseline's picture is not on the screen\n");
            ok = false;
        }
        plain = MeasureIdle(seconds, [&] { return frame.paints; });
    }

    // The map dialog as the hosts make it.
    Idle map;
    quint64 ticks = 0;
    {
        QWidget host;
        host.resize(kHostSize);
        if (Emap_Init(&host) == 0 || Emap_MoveWindow(0, 0, kHostSize.width(), kHostSize.height()) != 0) {
            std::fprintf(stderr, "the map dialog was not made\n");
            return 1;
        }
        host.show();
        const std::vector<int> values = HallCells();
        if (Emap_AddMap("Grid Hall", 0) <= 0 || Emap_SetMaxValue(kColumns, kRows, 0) != 0
            || Emap_SetMapValue(values.data(), kColumns * kRows, 1000, 1000, 0) != 0) {
            std::fprintf(stderr, "the map was not loaded\n");
            Emap_Fin();
            return 1;
        }
        // Robots standing on the roads, with the client's pictures.
        const char* pictures[] = {"/robot/zord_online.png", "/robot/zord_offline.png", "/robot/zord_charging.png",
                                  "/robot/zord_alarm.png"};
        std::mt19937 random(17);
        int robots = 0;
        for (int id = 1; id <= kRobots; ++id) {
            int cell = 0;
            do
                cell = static_cast<int>(random() % values.size());
            while (values[cell] != 16);
            robots += Emap_AddMapEle(id, static_cast<float>(cell % kColumns), static_cast<float>(cell / kColumns),
                                     static_cast<int>(random() % 4) * 90, 0, 1, 1, pictures[id % 4], "", "")
                      > 0;
        }
        CEMapCtrl30* ctrl = EmapDialog()->MapCtrl();
        if (robots != kRobots || !WaitFor([&] { return ctrl->PaintCount() > 0; })) {
            std::fprintf(stderr, "%d robots placed; the map was %s painted\n", robots,
                         ctrl->PaintCount() > 0 ? "" : "never");
            Emap_Fin();
            return 1;
        }
        ok = FrameOnScreen(ctrl, "map") && ok;
        RunEventLoop(1000);
        const quint64 ticks0 = ctrl->RepaintTicks();
        map = MeasureIdle(seconds, [&] { return ctrl->PaintCount(); });
        ticks = ctrl->RepaintTicks() - ticks0;
        Emap_Fin();
    }

    // The client's main window on the quiet site.
    Idle client;
    int updates = 0;
    ok = QuietClient(seconds, pictureFolder, client, updates) && ok;

    std::printf("\n%-44s %10s %10s %8s %8s\n", "idle, nothing changes", "CPU", "X server", "frames", "a second");
    Print("map dialog, 80 x 60 cells, 400 robots", map);
    Print("client main window, quiet site, 100 robots", client);
    Print("baseline: QPainter picture, painted when told", plain);
    std::printf("map dialog over baseline: %.1f x the CPU; %llu repaint ticks while idle (aim: no frame)\n",
                plain.cpuPercent > 0 ? map.cpuPercent / plain.cpuPercent : 0.0, static_cast<unsigned long long>(ticks));
    std::printf("client over baseline: %.1f x the CPU; %d map bar updates, %.1f map frames a second "
                "(aim: no frame)\n",
                plain.cpuPercent > 0 ? client.cpuPercent / plain.cpuPercent : 0.0, updates,
                client.seconds > 0 ? client.frames / client.seconds : 0.0);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    // Where the picture goes; empty: a new folder under the temporary folder.
    const QString pictureFolder = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : QString();
    QTemporaryDir folder;  // the map dialog writes a copy of each background into the working folder
    QDir::setCurrent(folder.path());
    // A virtual X server of its own, painted through xcb as on a desktop; offscreen without one.
    std::unique_ptr<CVirtualDisplay> display;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        display = std::make_unique<CVirtualDisplay>();
        if (display->display.isEmpty()) {
            std::printf("no virtual X server (%s): offscreen\n", display->error.c_str());
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            qputenv("DISPLAY", display->display.toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
    }
    Bench::ShippedLogging();
    int status = 0;
    {
        QApplication app(argc, argv);
        status = Run(seconds, pictureFolder);
    }
    return status;
}
