// The client program as a process on a virtual X server (Xvfb) against the simulator,
// logged in through its login window: a refused password leaves the window up with the
// server's answer; the right one brings the main window with the live map, whose robots
// move between two screenshots. The screenshots are kept in the build folder
// ("screenshots/").
#include "LoginFixture.h"
#include "ProgramOnXvfb.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace {

// The map area of a main-window picture: right of the side panel, between the title bar
// and the alarm strip.
QRect MapArea(const QImage& image)
{
    return QRect(420, 70, image.width() - 440, image.height() - 160);
}

int DistinctColours(const QImage& image, const QRect& area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Pixels of the robots' green (the map itself is grey-blue).
int RobotPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 20)
                ++count;
        }
    return count;
}

int ChangedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    return changed;
}

} // namespace

TEST_F(ProgramOnXvfb, RefusedPasswordKeepsTheLoginWindowOpen)
{
    Start(LoginArguments());
    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("not-the-password")));
    QByteArray errors;
    QElapsedTimer waited;
    waited.start();
    while (!errors.contains("Login failed") && waited.elapsed() < 30000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(200);
        errors += client.readAllStandardError();
    }
    EXPECT_TRUE(errors.contains("Login failed")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("not-the-password"));
    EXPECT_EQ(QProcess::Running, client.state()) << "the window waits for another attempt";
    EXPECT_FALSE(WaitForLoginWindow(5000).isEmpty());
}

TEST_F(ProgramOnXvfb, LogsInAndShowsTheSimulatorsRobotsMoving)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-program")));

    // Screenshots come every second once the main window is up. The first one that shows
    // robots on the map is compared with each later one until a robot has moved; a loaded
    // machine may take many shots before the map and its robots arrive.
    QStringList shots;
    int withRobots = -1, moved = -1;
    QRect area;
    QImage first;
    QElapsedTimer waited;
    waited.start();
    while (moved < 0 && waited.elapsed() < 180000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
            if (!line.startsWith("screenshot ") || moved >= 0)
                continue;
            shots << QString::fromUtf8(line.mid(11)).trimmed();
            const QImage shot(shots.last());
            if (shot.isNull() || shot.width() < 1280)
                continue;
            if (withRobots >= 0) {
                if (shot.size() == first.size() && ChangedPixels(first, shot, area) >= 50)
                    moved = shots.size() - 1;
                continue;
            }
            const QRect map = MapArea(shot);
            if (RobotPixels(shot, map) >= 100) {
                withRobots = shots.size() - 1;
                area = map;
                first = shot;
            }
        }
    }
    ASSERT_GE(withRobots, 0) << "no robot on the map in " << shots.size() << " screenshots, the last "
                             << (shots.isEmpty() ? std::string("none") : shots.last().toStdString()) << "; "
                             << client.readAllStandardError().toStdString();
    EXPECT_GE(DistinctColours(first, area), 8) << "the map area is blank: " << shots.at(withRobots).toStdString();
    EXPECT_GE(moved, 0) << "no robot moved after " << shots.at(withRobots).toStdString() << " up to "
                        << shots.last().toStdString() << "; " << client.readAllStandardError().toStdString();
    EXPECT_EQ(QProcess::Running, client.state());
}

TEST_F(ProgramOnXvfb, FirstStartAsksForThePlatformAndStoresItAtOnce)
{
    Start({});
    // The platform choice comes first; it carries the client's name as its title.
    QString window;
    QElapsedTimer waited;
    waited.start();
    while (window.isEmpty() && waited.elapsed() < 60000 && client.state() == QProcess::Running) {
        window = XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("Qarvel Client")});
        QThread::msleep(200);
    }
    ASSERT_FALSE(window.isEmpty()) << client.readAllStandardError().toStdString();
    window = window.split(QLatin1Char('\n')).last();
    // A double click on the second tile (ZOR-B): the tiles share the width between 40 px margins.
    const int tileWidth = (915 - 80 - 3 * 5) / 4;
    XdoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(40 + tileWidth + 5 + tileWidth / 2),
             QStringLiteral("180")});
    XdoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_FALSE(WaitForLoginWindow(30000).isEmpty()) << "the login window follows the choice";

    CHistoryData history;
    ReadHistory(workFolder.filePath(QStringLiteral("login.dat")), history);
    EXPECT_EQ(2, history.GetPlatformType()) << "the chosen type is written before any login";
}
