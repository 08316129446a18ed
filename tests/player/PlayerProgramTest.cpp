// The player as a program on a virtual display: the operator opens a recording with the
// open-file dialog and plays it; two screenshots at different ticks show the robots moved.

#include "HeldConsole.h"
#include "HostileFiles.h"
#include "PlayerOnXvfb.h"
#include "RecordingWriter.h"
#include "ProgramFolder.h"
#include "UnwritableLog.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#ifdef TOVREL_PROGRAM_NAME
namespace {

using PlayerTest::PlayerOnXvfb;
using PlayerTest::RecMap;
using PlayerTest::RecRobot;
using PlayerTest::RecTick;
using PlayerTest::Shot;

// A map of 10 x 6 cells with robots walking across it, one cell a tick, for as long as a test
// looks.
std::string WriteWalk(const std::string& folder)
{
    RecMap map;
    std::string content = "<Map><MapName>Walk</MapName><Row>6</Row><Col>10</Col>";
    for (int row = 0; row < 6; ++row) {
        content += "<RowInfo>";
        for (int col = 0; col < 10; ++col)
            content += "<Mask>1</Mask>";
        content += "</RowInfo>";
    }
    content += "</Map>";
    map.content = content;
    std::vector<RecTick> ticks;
    for (int t = 0; t < PlayerTest::kTicksOutlastingTheTest; ++t) {
        RecTick tick;
        for (int id = 1; id <= 3; ++id) {
            RecRobot robot;
            robot.id = id;
            robot.x = 1000 * ((t + 3 * id) % 10);
            robot.y = 1000 * (id + 1);
            robot.status = 1;
            tick.push_back(robot);
        }
        ticks.push_back(tick);
    }
    return PlayerTest::WriteRecording(folder, map, ticks);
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

// The walk recording, and the player on a virtual display of its own.
struct WalkOnScreen
{
    // Writes the recording and starts the player, a picture a second into
    // build/screenshots/<pictures>, with `extra` arguments; "" when its first picture came.
    std::string Start(const char* pictures, const QStringList& extra = {})
    {
        if (!dir.isValid())
            return "no folder";
        recording = WriteWalk(dir.path().toStdString());
        if (recording.empty())
            return "no recording";
        const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(pictures);
        QDir(folder).removeRecursively();
        const QString program = QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME));
        const QStringList arguments =
            QStringList{QStringLiteral("--screenshots"), folder, QStringLiteral("--screenshot-every"), QStringLiteral("1")}
            + extra;
        if (launcher.isEmpty())
            return run.Start(program, arguments);
        return run.Start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
    }

    // A program that runs the player (its path, then its arguments before the player's own);
    // none unless set before Start.
    QStringList launcher;
    CVirtualDisplay display;
    QTemporaryDir dir;
    std::string recording;
    PlayerOnXvfb run{display.display};
};

} // namespace

TEST(PlayerProgram, OpensARecordingPlaysItAndTheRobotsMove)
{
    WalkOnScreen scene;
    if (scene.display.display.isEmpty())
        GTEST_SKIP() << scene.display.error;
    ASSERT_EQ("", scene.Start("player-program"));
    PlayerOnXvfb& run = scene.run;
    const std::string& recording = scene.recording;
    const Shot first = run.first;
    const QRect main = run.main;
    const QImage start(first.path);
    ASSERT_FALSE(start.isNull());

    // The open button lies on the placeholder in the middle; the play button in the control
    // bar. Each picture tells where they are.
    ASSERT_TRUE(first.at.contains("open")) << "no open button in " << first.path.toStdString();
    ASSERT_TRUE(first.at.contains("play")) << "no play button in " << first.path.toStdString();
    const QPoint open = first.at.value("open");
    const QPoint play = first.at.value("play");
    // With the skin the open button is drawn in its own colour.
    EXPECT_EQ(qRgb(38, 54, 81) & 0xffffff, start.pixel(open.x() - 60, open.y()) & 0xffffff);
    ASSERT_EQ("", run.OpenThroughDialog(main, open, recording));

    const Shot opened = run.NextShot([](const Shot& s) { return s.seq == 0; }, 120000);
    ASSERT_FALSE(opened.path.isEmpty());
    run.Click(main.topLeft() + play);
    const Shot moving = run.NextShot([](const Shot& s) { return s.seq > 0; }, 120000);
    ASSERT_FALSE(moving.path.isEmpty()) << "the replay did not start";

    // The map area: under the title and above the control row (the robots are small on a
    // map this size: a few dozen pixels each). A later picture of the replay shows them
    // elsewhere; a loaded machine may take a few pictures to get there.
    const Shot a = run.NextShot([](const Shot& s) { return s.seq > 0; }, 120000);
    ASSERT_FALSE(a.path.isEmpty());
    const QImage imageA(a.path);
    const QRect area(0, 30, imageA.width() - 1, imageA.height() - 110);
    int moved = 0;
    const Shot b = run.NextShot([&](const Shot& s) {
        const QImage image(s.path);
        moved = s.seq > a.seq && image.size() == imageA.size() ? ChangedPixels(imageA, image, area) : 0;
        return moved >= 60;
    }, 120000);
    EXPECT_FALSE(b.path.isEmpty()) << "the robots did not move after " << a.path.toStdString() << " (tick " << a.seq
                                   << "): " << moved << " pixels changed in the last picture";
    ASSERT_TRUE(a.at.contains("details"));

    // The robot panel: robot 2 located by its number fills the table while the replay runs.
    run.Click(main.topLeft() + a.at.value("details"));
    const Shot panel = run.NextShot([](const Shot& s) { return s.at.contains("locate"); }, 120000);
    ASSERT_FALSE(panel.path.isEmpty()) << "the robot panel did not open";
    run.Click(main.topLeft() + panel.at.value("number"));
    run.XdoTool({QStringLiteral("type"), QStringLiteral("2")});
    run.Click(main.topLeft() + panel.at.value("locate"));
    const Shot c = run.NextShot([&panel](const Shot& s) { return s.seq > panel.seq + 2; }, 120000);
    ASSERT_FALSE(c.path.isEmpty());
    const QImage imageC(c.path);
    // Rows come in at the top of the table under the panel's head as the ticks go on.
    const QPoint locate = panel.at.value("locate");
    const QRect table = QRect(locate.x() - 300, locate.y() + 200, 320, 200).intersected(imageC.rect());
    int changed = 0;
    const Shot d = run.NextShot([&](const Shot& s) {
        const QImage image(s.path);
        changed = s.seq > c.seq && image.size() == imageC.size() ? ChangedPixels(imageC, image, table) : 0;
        return changed >= 50;
    }, 120000);
    EXPECT_FALSE(d.path.isEmpty()) << "no new rows after " << c.path.toStdString() << " (tick " << c.seq << "): "
                                   << changed << " pixels changed in the last picture";
    EXPECT_EQ(QProcess::Running, run.player.state());
}

// Closed from its title bar while a recording plays: the question, then the exit's loading
// dialog while the reader lets the recording go, and the program ends with status 0.
TEST(PlayerProgram, ClosesFromItsTitleBarWhileARecordingPlays)
{
    WalkOnScreen scene;
    if (scene.display.display.isEmpty())
        GTEST_SKIP() << scene.display.error;
    ASSERT_EQ("", scene.Start("player-close",
                              {QStringLiteral("--report-widgets"), QStringLiteral("m_pBtnClose,m_pBtnConfirm")}));
    PlayerOnXvfb& run = scene.run;
    ASSERT_EQ("", run.OpenThroughDialog(run.main, run.first.at.value("open"), scene.recording));
    ASSERT_FALSE(run.NextShot([](const Shot& s) { return s.seq == 0; }, 120000).path.isEmpty());
    run.Click(run.main.topLeft() + run.first.at.value("play"));
    const Shot playing = run.NextShot([](const Shot& s) { return s.seq > 0 && s.widgets.contains("m_pBtnClose"); },
                                      120000);
    ASSERT_FALSE(playing.path.isEmpty()) << "the replay did not start";
    run.Click(playing.widgets.value("m_pBtnClose").center());
    const Shot asked = run.NextShot([](const Shot& s) { return s.widgets.contains("m_pBtnConfirm"); }, 120000);
    ASSERT_FALSE(asked.path.isEmpty()) << "no question";
    run.Click(asked.widgets.value("m_pBtnConfirm").center());
    ASSERT_TRUE(run.player.waitForFinished(120000)) << "the player did not end";
    EXPECT_EQ(QProcess::NormalExit, run.player.exitStatus());
    EXPECT_EQ(0, run.player.exitCode()) << run.player.readAllStandardError().toStdString();
}

// Setting.ini, where the open dialogs' start folder is kept, is a FIFO no one writes to or a
// link to /dev/zero: the player opens a recording through its dialog, plays it and ends
// when it is closed, the file left as it is and said once in its log.
TEST(PlayerProgram, OpensPlaysAndEndsWhateverLiesInPlaceOfItsSettingIni)
{
    const struct
    {
        const char* name;
        HostileFiles::Shape shape;
    } cases[] = {{"fifo", HostileFiles::Shape::Fifo}, {"dev-zero", HostileFiles::Shape::LinkToDevZero}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkOnScreen scene;
        if (scene.display.display.isEmpty())
            GTEST_SKIP() << scene.display.error;
        // "./Setting.ini" is the working folder's.
        const QString ini = scene.dir.filePath(QStringLiteral("Setting.ini"));
        ASSERT_TRUE(HostileFiles::Make(c.shape, ini, 0, QByteArray()));
        const QString before = HostileFiles::Identity(ini);
        scene.run.player.setWorkingDirectory(scene.dir.path());
        ASSERT_EQ("", scene.Start(c.shape == HostileFiles::Shape::Fifo ? "player-setting-fifo" : "player-setting-dev-zero",
                                  {QStringLiteral("--report-widgets"), QStringLiteral("m_pBtnClose,m_pBtnConfirm")}));
        PlayerOnXvfb& run = scene.run;
        ASSERT_EQ("", run.OpenThroughDialog(run.main, run.first.at.value("open"), scene.recording));
        ASSERT_FALSE(run.NextShot([](const Shot& s) { return s.seq == 0; }, 120000).path.isEmpty());
        run.Click(run.main.topLeft() + run.first.at.value("play"));
        const Shot playing = run.NextShot([](const Shot& s) { return s.seq > 0 && s.widgets.contains("m_pBtnClose"); },
                                          120000);
        ASSERT_FALSE(playing.path.isEmpty()) << "the replay did not start";
        run.Click(playing.widgets.value("m_pBtnClose").center());
        const Shot asked = run.NextShot([](const Shot& s) { return s.widgets.contains("m_pBtnConfirm"); }, 120000);
        ASSERT_FALSE(asked.path.isEmpty()) << "no question";
        run.Click(asked.widgets.value("m_pBtnConfirm").center());
        ASSERT_TRUE(run.player.waitForFinished(120000)) << "the player did not end";
        const QByteArray console = run.console + run.player.readAllStandardOutput();
        EXPECT_EQ(QProcess::NormalExit, run.player.exitStatus());
        EXPECT_EQ(0, run.player.exitCode()) << run.player.readAllStandardError().toStdString();
        EXPECT_EQ(before, HostileFiles::Identity(ini));
        int told = 0;
        for (const QByteArray& line : console.split('\n'))
            if (line.contains("Start folder not read, the file is left as it is: ./Setting.ini is ")) {
                EXPECT_TRUE(line.contains("WARN")) << line.toStdString();
                ++told;
            }
        EXPECT_EQ(1, told) << console.toStdString();
    }
}

// The display goes away while a recording plays, several times over: the player stops its
// replay and refresh thread, and ends without a crash report in client_dump/ and without
// tearing objects down under its threads.
TEST(PlayerProgram, EndsCleanlyEachTimeItsDisplayIsKilledDuringTheReplay)
{
    CVirtualDisplay display;
    if (display.display.isEmpty())
        GTEST_SKIP() << display.error;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string recording = WriteWalk(dir.path().toStdString());
    ASSERT_FALSE(recording.empty());
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/player-lost-display");
    QDir(folder).removeRecursively();
    const QDir dumps(QString::fromStdString(ProgramFolder::ProgramPath("client_dump")));

    for (int trial = 1; trial <= 3; ++trial) {
        SCOPED_TRACE(trial);
        if (trial > 1) {
            display.Restart();
            ASSERT_FALSE(display.display.isEmpty()) << display.error;
        }
        PlayerOnXvfb run(display.display);
        ASSERT_EQ("", run.Start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)),
                                {QStringLiteral("--screenshots"), folder + QStringLiteral("/%1").arg(trial),
                                 QStringLiteral("--screenshot-every"), QStringLiteral("1")}));
        const Shot first = run.first;
        const QRect main = run.main;
        ASSERT_EQ("", run.OpenThroughDialog(main, first.at.value("open"), recording));
        const Shot opened = run.NextShot([](const Shot& s) { return s.seq == 0; }, 120000);
        ASSERT_FALSE(opened.path.isEmpty());
        run.Click(main.topLeft() + first.at.value("play"));
        const Shot moving = run.NextShot([trial](const Shot& s) { return s.seq > trial; }, 120000);
        ASSERT_FALSE(moving.path.isEmpty()) << "the replay did not start";
        const qint64 pid = run.player.processId();

        display.Kill();
        const bool finished = run.player.waitForFinished(120000);
        const QString errors = QString::fromLocal8Bit(run.player.readAllStandardError());
        ASSERT_TRUE(finished) << "the player kept running without its display";
        EXPECT_TRUE(errors.contains(QStringLiteral("The X11 connection broke"))) << errors.toStdString();
        EXPECT_EQ(QProcess::NormalExit, run.player.exitStatus()) << errors.toStdString();
        EXPECT_EQ(1, run.player.exitCode()) << errors.toStdString();
        const QStringList reports = dumps.entryList({QStringLiteral("crash_*_%1.txt").arg(pid)}, QDir::Files);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char(' ')).toStdString() << "\n" << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("cannot be stopped from another thread"))) << errors.toStdString();
    }
}

// With a log that cannot grow (its file as large as its files may be), a recording opens and
// plays as usual, the clicks are answered, and the player ends as it does otherwise: closed
// from its title bar with status 0 (standard error then hears of the log, at most once a
// minute: the close is logged), or by SIGTERM, which it leaves to its default; never a crash.
struct PlayerEnd
{
    const char* name;
    bool closed;   // from the title bar; else SIGTERM
};

class PlayerLogCannotGrow : public ::testing::TestWithParam<PlayerEnd>
{
};

TEST_P(PlayerLogCannotGrow, PlaysARecordingAndEnds)
{
    const PlayerEnd& end = GetParam();
    const QString log = QString::fromStdString(ProgramFolder::ProgramPath("log/tovrel.log"));
    ASSERT_TRUE(UnwritableLog::Fill(log));
    WalkOnScreen scene;
    if (scene.display.display.isEmpty())
        GTEST_SKIP() << scene.display.error;
    scene.launcher = QStringList{QStringLiteral(QARVEL_FSIZE_LIMIT_PATH), QString::number(UnwritableLog::kLimit)};
    ASSERT_EQ("", scene.Start((std::string("player-log-unwritable-") + end.name).c_str(),
                              {QStringLiteral("--report-widgets"), QStringLiteral("m_pBtnClose,m_pBtnConfirm")}));
    PlayerOnXvfb& run = scene.run;
    ASSERT_EQ("", run.OpenThroughDialog(run.main, run.first.at.value("open"), scene.recording));
    ASSERT_FALSE(run.NextShot([](const Shot& s) { return s.seq == 0; }, 120000).path.isEmpty());
    run.Click(run.main.topLeft() + run.first.at.value("play"));
    const Shot a = run.NextShot([](const Shot& s) { return s.seq > 0; }, 120000);
    ASSERT_FALSE(a.path.isEmpty()) << "the replay did not start";
    const QImage imageA(a.path);
    ASSERT_FALSE(imageA.isNull());
    const QRect area(0, 30, imageA.width() - 1, imageA.height() - 110);
    const Shot b = run.NextShot([&](const Shot& s) {
        const QImage image(s.path);
        return s.seq > a.seq && image.size() == imageA.size() && ChangedPixels(imageA, image, area) >= 60
               && s.widgets.contains("m_pBtnClose");
    }, 120000);
    ASSERT_FALSE(b.path.isEmpty()) << "the robots did not move after " << a.path.toStdString();

    const qint64 pid = run.player.processId();
    if (end.closed) {
        run.Click(b.widgets.value("m_pBtnClose").center());
        const Shot asked = run.NextShot([](const Shot& s) { return s.widgets.contains("m_pBtnConfirm"); }, 120000);
        ASSERT_FALSE(asked.path.isEmpty()) << "no question";
        run.Click(asked.widgets.value("m_pBtnConfirm").center());
    } else {
        run.player.terminate();   // SIGTERM
    }
    const bool finished = run.player.waitForFinished(120000);
    const QByteArray errors = run.player.readAllStandardError();
    ASSERT_TRUE(finished) << errors.toStdString();
    if (end.closed) {
        EXPECT_EQ(QProcess::NormalExit, run.player.exitStatus()) << errors.toStdString();
        EXPECT_EQ(0, run.player.exitCode()) << errors.toStdString();
    } else {
        EXPECT_EQ(QProcess::CrashExit, run.player.exitStatus()) << "the player has no SIGTERM handler of its own";
    }
    const QDir dumps(QString::fromStdString(ProgramFolder::ProgramPath("client_dump")));
    const QStringList reports = dumps.entryList({QStringLiteral("crash_*_%1.txt").arg(pid)}, QDir::Files);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char(' ')).toStdString() << "\n" << errors.toStdString();
    EXPECT_FALSE(errors.contains("Qt has caught an exception")) << errors.toStdString();
    EXPECT_EQ("", UnwritableLog::ToldAtMostOnceAMinute(errors, "File too large", end.closed));
    EXPECT_EQ(UnwritableLog::kLimit, QFileInfo(log).size());
}

INSTANTIATE_TEST_SUITE_P(Ends, PlayerLogCannotGrow,
                         ::testing::Values(PlayerEnd{"closed", true}, PlayerEnd{"sigterm", false}),
                         [](const ::testing::TestParamInfo<PlayerEnd>& info) { return std::string(info.param.name); });
// A FIFO in place of the log configuration or of the log file: the window shows, and SIGTERM
// (left to its default) ends the player.
TEST(PlayerProgram, ShowsItsWindowWithAFifoForItsLogConfigurationOrFile)
{
    const QString config = QString::fromStdString(ProgramFolder::ProgramPath("tovrel.log4cxx.properties"));
    const QString logFile = QString::fromStdString(ProgramFolder::ProgramPath("log/tovrel.log"));
    for (const QString& place : {config, logFile}) {
        SCOPED_TRACE(place.toStdString());
        WalkOnScreen scene;
        if (scene.display.display.isEmpty())
            GTEST_SKIP() << scene.display.error;
        QByteArray saved;
        if (place == config) {
            QFile shipped(config);
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            saved = shipped.readAll();
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(place).absolutePath()));
        QFile::remove(place);
        ASSERT_TRUE(HostileFiles::Make(HostileFiles::Shape::Fifo, place, 0, QByteArray()));
        const std::string started = scene.Start(place == config ? "player-log-config-fifo" : "player-log-file-fifo");
        // The program folder as it was, whatever the verdict.
        QFile::remove(place);
        if (!saved.isEmpty()) {
            ASSERT_TRUE(HostileFiles::WriteBytes(config, saved));
        }
        ASSERT_EQ("", started);
        scene.run.player.terminate();
        EXPECT_TRUE(scene.run.player.waitForFinished(120000)) << "SIGTERM did not end the player";
    }
}

// A console that takes nothing from the start: standard output and error a stopped terminal,
// or a full pipe nobody reads (and a warning of Qt's before the window), or standard output
// or error closed. The window shows (its pictures announced in the log), opens and plays a
// recording through its dialog, a held console brings what was written to it once it is
// read, and SIGTERM (left to its default) ends the player.
TEST(PlayerProgram, ShowsItsWindowAndPlaysWithAConsoleTakingNothing)
{
    enum Place { StoppedTerminal, FullPipeAndStyleWarning, StandardOutputClosed, StandardErrorClosed };
    const struct
    {
        const char* name;
        Place place;
    } cases[] = {{"stopped-terminal", StoppedTerminal},
                 {"full-pipe-style-warning", FullPipeAndStyleWarning},
                 {"stdout-closed", StandardOutputClosed},
                 {"stderr-closed", StandardErrorClosed}};
    const QString log = QString::fromStdString(ProgramFolder::ProgramPath("log/tovrel.log"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkOnScreen scene;
        if (scene.display.display.isEmpty())
            GTEST_SKIP() << scene.display.error;
        std::unique_ptr<HeldConsole> held;
        QList<QByteArray> heldLines = {"------ LoadSkin = Lavendra Success"};
        switch (c.place) {
        case StoppedTerminal:
        case FullPipeAndStyleWarning:
            held = std::make_unique<HeldConsole>(c.place == StoppedTerminal ? HeldConsole::StoppedTerminal
                                                                            : HeldConsole::FullPipe);
            ASSERT_FALSE(held->Path().isEmpty());
            scene.run.player.setStandardOutputFile(held->Path());
            scene.run.player.setStandardErrorFile(held->Path());
            if (c.place == FullPipeAndStyleWarning) {
                scene.run.env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("nosuchstyle"));
                heldLines << "invalid style override";
            }
            break;
        case StandardOutputClosed:
            scene.launcher = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-")};
            break;
        case StandardErrorClosed:
            scene.launcher = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 2>&-")};
            break;
        }
        scene.run.announcementLog = log;
        ASSERT_EQ("", scene.Start((QByteArray("player-console-") + c.name).constData(),
                                  {QStringLiteral("--screenshot-log")}));
        PlayerOnXvfb& run = scene.run;
        ASSERT_EQ("", run.OpenThroughDialog(run.main, run.first.at.value("open"), scene.recording));
        ASSERT_FALSE(run.NextShot([](const Shot& s) { return s.seq == 0; }, 120000).path.isEmpty());
        run.Click(run.main.topLeft() + run.first.at.value("play"));
        ASSERT_FALSE(run.NextShot([](const Shot& s) { return s.seq > 0; }, 120000).path.isEmpty())
            << "the replay did not start";
        if (held) {
            QByteArray console;
            EXPECT_TRUE(held->ReadUntil(heldLines, &console)) << console.right(3000).toStdString();
        }
        run.player.terminate();
        EXPECT_TRUE(run.player.waitForFinished(120000)) << "SIGTERM did not end the player";
        if (c.place == StandardOutputClosed) {
            const QByteArray errors = run.player.readAllStandardError();
            EXPECT_TRUE(errors.contains("------ LoadSkin = Lavendra Success")) << errors.toStdString();
        }
    }
}

#endif
