// How long a picture of the client's window (--screenshots) holds up its GUI thread: a
// 1920 x 1080 window with the map of one hall of the 5,000-robot site (200 x 200 cells, 500
// robots moving every 500 ms, repainted by the map's own timer) beside a list of the robots.
// Each picture's share is the time its timer tick took on the GUI thread; a 1 ms timer there
// also reports the longest gap of the event loop. Printed, in one run, for a picture every
// second over the same time each:
//  - no pictures: the loop's own longest gap (frames of the map);
//  - the shipped timer (CScreenshotTimer), against the aim of at most 20 ms a picture;
//  - the baseline doing the same work on the GUI thread alone: grab, encode and write.
// Each picture is checked: written whole, the window's size, the map drawn in it.
// Not a timed test: run it by hand (bin/bench_screenshot [seconds per case, 8 unless given]).

#include "Shell/ScreenshotTimer.h"
#include "maplib/EMapCtrl30.h"

#include "BenchLogging.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kRobots = 500;
constexpr int kCells = 200;
constexpr int kPictureMs = 1000;
constexpr double kAimMs = 20.0;

// Times the ticks of the timers that take pictures (those with the pictures' period) on the
// GUI thread.
class CTimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        auto* timer = event->type() == QEvent::Timer ? qobject_cast<QTimer*>(receiver) : nullptr;
        if (!timer || timer->interval() != kPictureMs)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        pictureMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        return result;
    }

    std::vector<double> pictureMs;
};

// The window: the map of one hall and the robot list beside it.
class CSiteWindow : public QWidget
{
public:
    CSiteWindow()
    {
        resize(1920, 1080);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_map = new CEMapCtrl30(this);
        layout->addWidget(m_map, 1);
        auto* list = new QTableWidget(kRobots, 4, this);
        list->setFixedWidth(384);
        for (int row = 0; row < kRobots; ++row) {
            list->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
            list->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Online")));
            list->setItem(row, 2, new QTableWidgetItem(QStringLiteral("%1 %").arg(row % 101)));
            list->setItem(row, 3, new QTableWidgetItem(QStringLiteral("move to %1").arg(row % 40)));
        }
        layout->addWidget(list);

        m_map->LoadBackground(1, L"bench", L"missing.jpg");
        m_map->SetMaxValue(kCells, kCells, 0);
        std::vector<int> values(kCells * kCells, 16);
        for (std::size_t i = 0; i < values.size(); i += 7)
            values[i] = 2;   // shelves
        m_map->SetMapValue(values.data(), static_cast<int>(values.size()), 1000, 1000, 0);
        m_map->SetZoom(0.2f);
        // The client's picture names.
        const wchar_t* pictures[] = {L"/robot/zord_online.png", L"/robot/zord_offline.png", L"/robot/zord_charging.png",
                                     L"/robot/zord_alarm.png"};
        for (int id = 1; id <= kRobots; ++id) {
            m_positions.push_back({static_cast<float>(m_random() % kCells), static_cast<float>(m_random() % kCells)});
            m_map->AddMapEle(id, L"", L"", pictures[id % 4], id, m_positions.back()[0], m_positions.back()[1], 0, 0, 1, 1);
        }
        connect(&m_moves, &QTimer::timeout, this, [this] {
            for (int id = 1; id <= kRobots; ++id) {
                auto& at = m_positions[static_cast<std::size_t>(id - 1)];
                at[0] = static_cast<float>((static_cast<int>(at[0]) + 1) % kCells);
                m_map->MoveMapEle(id, at[0], at[1], static_cast<float>(m_random() % 360));
            }
        });
        m_moves.start(500);
    }

private:
    CEMapCtrl30* m_map = nullptr;
    std::vector<std::array<float, 2>> m_positions;
    std::mt19937 m_random{5};
    QTimer m_moves;
};

// The longest gap between two ticks of a 1 ms timer while the event loop runs for `ms`.
double LongestGapMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start(1);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return static_cast<double>(longest) / 1e6;
}

// Pictures in the folder that are whole, of the window's size, and show the map (colours
// in its part); -1 when one is not.
int CheckedPictures(const QString& folder, const QSize& size)
{
    int good = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QImage picture(file.filePath());
        if (picture.isNull() || picture.size() != size) {
            std::printf("  %s: not a whole picture of the window\n", qUtf8Printable(file.fileName()));
            return -1;
        }
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width() - 384; x += 7)
                colours.insert(picture.pixel(x, y));
        if (colours.size() < 4) {
            std::printf("  %s: the map is not in the picture\n", qUtf8Printable(file.fileName()));
            return -1;
        }
        ++good;
    }
    return good;
}

struct Case
{
    double loopGapMs = 0;
    std::vector<double> pictureMs;
    int pictures = 0;

    double Longest() const { return pictureMs.empty() ? 0 : *std::max_element(pictureMs.begin(), pictureMs.end()); }
    double Median() const
    {
        if (pictureMs.empty())
            return 0;
        std::vector<double> sorted = pictureMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CTimedApplication app(argc, argv);
    Bench::ShippedLogging();
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 8;
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    CSiteWindow window;
    window.show();
    LongestGapMs(2000);   // settle: pictures rasterised, first frames painted

    Case quiet;
    quiet.loopGapMs = LongestGapMs(seconds * 1000);

    // The shipped timer; its announcements go to standard output.
    const QString shippedFolder = work.filePath(QStringLiteral("shipped"));
    Case shipped;
    {
        const Qarvel::CScreenshotTimer timer(&window,
                                             {QStringLiteral("bench"), QStringLiteral("--screenshots"), shippedFolder,
                                              QStringLiteral("--screenshot-every"), QString::number(kPictureMs / 1000)},
                                             QStringLiteral("bench"));
        app.pictureMs.clear();
        shipped.loopGapMs = LongestGapMs(seconds * 1000);
        shipped.pictureMs = app.pictureMs;
    }   // waits for the picture being written

    // The baseline: the same pictures grabbed, encoded and written on the GUI thread.
    const QString plainFolder = work.filePath(QStringLiteral("plain"));
    QDir().mkpath(plainFolder);
    Case plain;
    int plainCount = 0;
    QTimer baseline;
    QObject::connect(&baseline, &QTimer::timeout, [&] {
        window.grab().save(QStringLiteral("%1/plain-%2.png").arg(plainFolder).arg(++plainCount, 3, 10, QLatin1Char('0')));
    });
    baseline.start(kPictureMs);
    app.pictureMs.clear();
    plain.loopGapMs = LongestGapMs(seconds * 1000);
    plain.pictureMs = app.pictureMs;
    baseline.stop();

    shipped.pictures = CheckedPictures(shippedFolder, window.size());
    plain.pictures = CheckedPictures(plainFolder, window.size());
    std::printf("GUI thread per picture, window 1920 x 1080, map of 200 x 200 cells with %d robots moving, "
                "a picture every second for %d s:\n",
                kRobots, seconds);
    std::printf("  %-44s %9s %9s %9s %9s\n", "", "pictures", "longest", "median", "loop gap");
    std::printf("  %-44s %9s %9s %9s %7.1f ms\n", "no pictures", "-", "-", "-", quiet.loopGapMs);
    std::printf("  %-44s %9d %6.1f ms %6.1f ms %7.1f ms  (aim: at most %.0f ms a picture: %s)\n",
                "shipped (window copied, PNG on a worker)", shipped.pictures, shipped.Longest(), shipped.Median(),
                shipped.loopGapMs, kAimMs, shipped.Longest() <= kAimMs ? "met" : "NOT met");
    std::printf("  %-44s %9d %6.1f ms %6.1f ms %7.1f ms\n", "baseline (grab and PNG on the GUI thread)",
                plain.pictures, plain.Longest(), plain.Median(), plain.loopGapMs);
    const bool worked = shipped.pictures >= seconds - 1 && plain.pictures >= seconds - 1
                        && static_cast<int>(shipped.pictureMs.size()) >= seconds - 1;
    if (!worked)
        std::printf("  the pictures were not all taken and written whole\n");
    return worked ? 0 : 1;
}
