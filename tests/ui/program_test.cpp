// The client program as a process on a virtual X server (Xvfb) against the simulator: a
// refused or missing login ends it with status -1; a good one brings the main window with
// the live map, whose robots move between two screenshots. The screenshots are kept in the
// build folder ("screenshots/").
#include "UiSite.h"
#include "VirtualDisplay.h"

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

class ProgramOnXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.started);
        ASSERT_FALSE(xvfb.display.isEmpty()) << xvfb.error;
    }
    void TearDown() override
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
    }

    void Start(const QStringList& arguments, const QString& password)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xvfb.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QARVEL_PASSWORD"));
        if (!password.isNull())
            env.insert(QStringLiteral("QARVEL_PASSWORD"), password);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::SeparateChannels);
        client.setWorkingDirectory(QFileInfo(QStringLiteral(QARVEL_PROGRAM_PATH)).absolutePath());
        client.start(QStringLiteral(QARVEL_PROGRAM_PATH), arguments);
        ASSERT_TRUE(client.waitForStarted(10000));
    }

    QStringList LoginArguments() const
    {
        return {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                QString::number(site.WebPort()), QStringLiteral("--user"), QStringLiteral("op")};
    }

    UiSite site;
    CVirtualDisplay xvfb;
    QProcess client;
};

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

TEST_F(ProgramOnXvfb, RefusedOrMissingLoginEndsWithStatusMinusOne)
{
    Start(LoginArguments(), QStringLiteral("not-the-password"));
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(QProcess::NormalExit, client.exitStatus());
    EXPECT_EQ(255, client.exitCode()) << client.readAllStandardError().toStdString();
    const QByteArray errors = client.readAllStandardError();
    EXPECT_TRUE(errors.contains("Login failed")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("not-the-password"));

    Start({}, QString());
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(255, client.exitCode());
    EXPECT_TRUE(client.readAllStandardError().contains("No login given"));
}

TEST_F(ProgramOnXvfb, LogsInAndShowsTheSimulatorsRobotsMoving)
{
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/ui-program");
    QDir(folder).removeRecursively();
    QStringList arguments = LoginArguments();
    arguments << QStringLiteral("--screenshots") << folder << QStringLiteral("--screenshot-every")
              << QStringLiteral("1");
    Start(arguments, QStringLiteral("secret"));

    // Screenshots come once the main window is up; take the second and the fifth.
    QStringList shots;
    QElapsedTimer waited;
    waited.start();
    while (shots.size() < 5 && waited.elapsed() < 90000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        for (const QByteArray& line : client.readAllStandardOutput().split('\n'))
            if (line.startsWith("screenshot "))
                shots << QString::fromUtf8(line.mid(11)).trimmed();
    }
    ASSERT_GE(shots.size(), 5) << client.readAllStandardError().toStdString();
    const QImage first(shots.at(1));
    const QImage later(shots.at(4));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(later.isNull());
    ASSERT_EQ(first.size(), later.size());
    ASSERT_GE(first.width(), 1280);
    const QRect area = MapArea(first);
    EXPECT_GE(DistinctColours(first, area), 8) << "the map area is blank: " << shots.at(1).toStdString();
    EXPECT_GE(RobotPixels(first, area), 100) << "no robot on the map: " << shots.at(1).toStdString();
    EXPECT_GE(ChangedPixels(first, later, area), 50)
        << "no robot moved between " << shots.at(1).toStdString() << " and " << shots.at(4).toStdString();
    EXPECT_EQ(QProcess::Running, client.state());
}
