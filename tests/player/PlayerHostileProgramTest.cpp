// The player as a program on a virtual display, opening hostile recordings at the reader's
// bounds as an operator does: the box table of 120,000 rows of 511 commas, the map content of
// 255 MiB, a map code of 25 MiB, a point map of a million points, and map records whose texts
// pass what is kept of them in a map table without row ids and in a file kept in UTF-16. Each
// plays, with a box that names what was left out and why; Esc on the loading dialog ends each
// load. Pictures of the whole screen, boxes included, go to the build folder.

#include "HostileRows.h"
#include "PlayerOnXvfb.h"
#include "PlayerTestSupport.h"
#include "ProgramFolder.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#ifdef TOVREL_PROGRAM_NAME
namespace {

using PlayerTest::PlayerOnXvfb;
using PlayerTest::Shot;

// Robot 7 walking for 3 ticks, then what the test adds.
std::string Recording(const QTemporaryDir& dir, const std::string& name, const std::string& extra)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::string rows;
    for (int tick = 1; tick <= 3; ++tick)
        rows += PlayerTest::RobotRow(7, tick, 1000 * tick, 1000);
    PlayerTest::HandRecording(path, 3, rows + extra);
    return path;
}

class HostileOnScreen
{
public:
    HostileOnScreen(PlayerOnXvfb& run, const QString& fbdir, const QString& pictures)
        : run(run), fbdir(fbdir), pictures(pictures)
    {
    }

    // Chooses the recording in the open-file dialog; the load begins.
    void Choose(const QRect& main, const QPoint& open, const std::string& recording)
    {
        ASSERT_EQ("", run.ChooseInDialog(main, open, recording));
    }
    // Presses Esc on the loading dialog as soon as it shows beside the main window.
    void EscOnLoading(const QString& main)
    {
        QString loading;
        QElapsedTimer waited;
        waited.start();
        while (loading.isEmpty() && waited.elapsed() < 120000) {
            for (const QString& window : run.Windows())
                if (window != main)
                    loading = window;
            // Each look starts xdotool: a look without a pause would take a processor from
            // the player it waits for.
            if (loading.isEmpty())
                QThread::msleep(50);
        }
        ASSERT_FALSE(loading.isEmpty()) << "no loading dialog";
        run.XdoTool({QStringLiteral("windowfocus"), loading});
        run.XdoTool({QStringLiteral("key"), QStringLiteral("Escape")});
    }
    // Waits for the box, takes a picture of the screen, confirms it and waits until it has
    // gone; what the player logged on its console since the last box.
    QString Box(const QString& picture)
    {
        // Each load ends within the program's deadline, with a box.
        const Shot box = run.NextShot([](const Shot& s) { return s.widgets.contains("m_pBtnConfirm"); },
                                      (PlayerOnXvfb::kLoadDeadlineSeconds + 60) * 1000);
        EXPECT_FALSE(box.path.isEmpty()) << "no box";
        const QImage screen = XvfbScreenOf(fbdir);
        EXPECT_FALSE(screen.isNull());
        EXPECT_TRUE(screen.save(pictures + QLatin1Char('/') + picture));
        const QString said = QString::fromUtf8(run.console);
        run.console.clear();
        run.Click(box.widgets.value("m_pBtnConfirm").center());
        EXPECT_FALSE(run.NextShot([](const Shot& s) { return !s.widgets.contains("CWarnDialog"); }, 120000)
                         .path.isEmpty())
            << "the box stayed";
        return said;
    }

    PlayerOnXvfb& run;
    QString fbdir;
    QString pictures;
};

} // namespace

TEST(PlayerHostileProgram, HostileRecordingsPlayWithABoxThatSaysWhatWasLeftOutAndEscEndsTheirLoads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fbdir = dir.path() + QStringLiteral("/screen");
    ASSERT_TRUE(QDir().mkpath(fbdir));
    CVirtualDisplay display(140, 7, 1000, {QStringLiteral("-fbdir"), fbdir});
    if (display.display.isEmpty())
        GTEST_SKIP() << display.error;
    ASSERT_TRUE(ProgramFolder::WriteSettings(ProgramFolder::English, dir.path().toStdString()));
    const std::string boxBound = Recording(dir, "box-bound.rcd", PlayerTest::CommaBoxRows(120000, 500));
    const std::string hugeContent = Recording(dir, "huge-content.rcd", "");
    ASSERT_TRUE(PlayerTest::SetMapContent(hugeContent, PlayerTest::HugeContent()));
    // The worst map records at their own sizes: a map code of 25 MiB (4 GB before it
    // was counted, its Esc 9 s late), and a point map of a million points (read a second time
    // on the GUI thread before).
    const std::string longCode = dir.path().toStdString() + "/long-code.rcd";
    ASSERT_TRUE(PlayerTest::FindShape("long_code")->make(longCode, 1.0));
    const std::string pointMap = dir.path().toStdString() + "/point-map.rcd";
    ASSERT_TRUE(PlayerTest::FindShape("point_map")->make(pointMap, 1.0));
    // Texts of 50 MiB (35 Mi characters in UTF-16): read whole, the first lost its map record,
    // the second its whole map.
    const std::string rowlessTexts = dir.path().toStdString() + "/rowless-texts.rcd";
    ASSERT_TRUE(PlayerTest::FindShape("rowless_texts")->make(rowlessTexts, 0.25));
    const std::string utf16Texts = dir.path().toStdString() + "/utf16-texts.rcd";
    ASSERT_TRUE(PlayerTest::FindShape("utf16_texts")->make(utf16Texts, 0.25));
    const QString pictures = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/player-hostile");
    QDir(pictures).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pictures));

    // The cancels in the player's log, as it stood before the player starts.
    const auto CancelsLogged = [] {
        QFile log(QString::fromStdString(ProgramFolder::ProgramPath("log/tovrel.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("Opening the recording was cancelled.") : 0;
    };
    const int cancelsBefore = CancelsLogged();
    PlayerOnXvfb run(display.display);
    ASSERT_EQ("", run.Start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)),
                            {QStringLiteral("--screenshots"), pictures + QStringLiteral("/main"),
                             QStringLiteral("--screenshot-every"), QStringLiteral("1"),
                             QStringLiteral("--report-widgets"), QStringLiteral("CWarnDialog,m_pBtnConfirm,m_pBtnExitRun")}));
    const QRect main = run.main;
    ASSERT_TRUE(run.first.at.contains("open"));
    const QPoint open = run.first.at.value("open");
    HostileOnScreen screen(run, fbdir, pictures);

    struct Case
    {
        const char* name;
        const std::string& recording;
        QString said;
        bool esc;   // its load lasts long enough to press Esc while it runs
    };
    for (const Case& c : {Case{"box-bound", boxBound,
                               QStringLiteral("The table box is left out: it would take more memory than a "
                                              "recording may (1024 MB)."),
                               true},
                          Case{"huge-content", hugeContent,
                               QStringLiteral("The map of the recording cannot be drawn: reading its content of "
                                              "255 MB would take more memory than a recording may (1024 MB)."),
                               true},
                          Case{"long-code", longCode,
                               QStringLiteral("Only the first 4096 bytes of the map's mapindex are kept."), false},
                          Case{"point-map", pointMap,
                               QStringLiteral("The map of the recording cannot be drawn: reading its content of "
                                              "82 MB would take more memory than a recording may (1024 MB)."),
                               true},
                          Case{"rowless-texts", rowlessTexts,
                               QStringLiteral("Left out of the map record, each longer than 1 MB where it cannot be "
                                              "cut: mapindex, zorIP, groundtypecode, mapname."),
                               false},
                          Case{"utf16-texts", utf16Texts,
                               QStringLiteral("Only the first 4096 bytes of the map's mapindex, groundtypecode, mapname "
                                              "are kept."),
                               false}}) {
        SCOPED_TRACE(c.name);
        // Esc while it loads: the box says so, and nothing is shown.
        if (c.esc) {
            screen.Choose(main, open, c.recording);
            screen.EscOnLoading(run.window);
            const QString cancelled = screen.Box(QStringLiteral("%1-esc.png").arg(QLatin1String(c.name)));
            EXPECT_TRUE(cancelled.contains(QStringLiteral("GetRobotInfo fail"))) << cancelled.toStdString();
            EXPECT_FALSE(cancelled.contains(c.said)) << cancelled.toStdString();
            EXPECT_FALSE(cancelled.contains(QStringLiteral("more memory"))) << cancelled.toStdString();
            const Shot after = run.NextShot([](const Shot&) { return true; }, 120000);
            EXPECT_TRUE(after.at.contains("open")) << "a recording shows after Esc: " << after.path.toStdString();
        }

        // To its end: the recording plays, and the box says what was left out.
        screen.Choose(main, open, c.recording);
        const QString said = screen.Box(QStringLiteral("%1.png").arg(QLatin1String(c.name)));
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        const Shot shown = run.NextShot([](const Shot& s) { return !s.at.contains("open") && s.seq == 0; }, 120000);
        ASSERT_FALSE(shown.path.isEmpty()) << "the recording is not shown";
        ASSERT_TRUE(shown.widgets.contains("m_pBtnExitRun"));
        // Back to the open button for the next.
        run.Click(shown.widgets.value("m_pBtnExitRun").center());
        EXPECT_FALSE(run.NextShot([](const Shot& s) { return s.at.contains("open"); }, 120000).path.isEmpty());
    }
    EXPECT_EQ(QProcess::Running, run.player.state());
    // Each Esc is in the player's log as a cancel (INFO, below what its console shows).
    EXPECT_EQ(3, CancelsLogged() - cancelsBefore);
}
#endif
