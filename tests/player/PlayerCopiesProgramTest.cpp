// The private copies of recordings left with a hot journal, as player programs leave them in
// the temporary folder: a player killed during such a load leaves its copy, and the next
// player to start removes it, but nothing else: not the copy a running reader still uses,
// nor what only looks like a copy. Esc during the copy of a large recording ends it.

#include "PlayerOnXvfb.h"
#include "PlayerTestSupport.h"
#include "ProgramFolder.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"

#include "Recordings/sqlite3_db_helper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


#ifdef TOVREL_PROGRAM_NAME
namespace {

using PlayerTest::PlayerOnXvfb;
using PlayerTest::Shot;

// The copy folders in `temp`.
QStringList Copies(const QString& temp)
{
    return QDir(temp).entryList({QStringLiteral("tovrel-??????")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// A virtual display, and a temporary folder of the test's own for the copies.
class PlayerCopies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (display.display.isEmpty())
            GTEST_SKIP() << display.error;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(temp));
    }

    CVirtualDisplay display;
    QTemporaryDir dir;
    const QString temp = dir.path() + QStringLiteral("/tmp");
};

TEST_F(PlayerCopies, ACopyLeftByAKilledPlayerGoesWhenAPlayerStartsAndNothingElse)
{
    // Long enough to load that the player is killed in the middle.
    const std::string whole = dir.path().toStdString() + "/whole.rcd";
    PlayerTest::HandRecording(whole, 470,
                              "insert into robot with recursive n(i) as (select 0 union all select i + 1 from n "
                              "where i < 469999) select 1001 + i % 1000, 1, 0, 4, 1, 1000 * (i % 20), 1000, 0, 0, "
                              "0, '', 0, 0, 80, '10.0.0.1', 1 + i / 1000, 0 from n;");
    const std::string hot = dir.path().toStdString() + "/hot.rcd";
    PlayerTest::LeaveHotJournal(whole, hot);
    const QString shots = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/player-copies");
    QDir(shots).removeRecursively();

    QString left;
    {
        PlayerOnXvfb run(display.display);
        run.env.insert(QStringLiteral("TMPDIR"), temp);
        ASSERT_EQ("", run.Start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)),
                                {QStringLiteral("--screenshots"), shots, QStringLiteral("--screenshot-every"),
                                 QStringLiteral("1")}));
        ASSERT_EQ("", run.ChooseInDialog(run.main, run.first.at.value("open"), hot));
        // Killed as soon as its copy is there.
        ASSERT_TRUE(WaitUntil([&] { return !Copies(temp).isEmpty(); }, 120000)) << "no copy was made";
        run.player.kill();
        ASSERT_TRUE(run.player.waitForFinished(30000));
        ASSERT_EQ(1, Copies(temp).size());
        left = Copies(temp).first();
    }

    // A reader that runs holds a copy of its own; beside it what only looks like copies.
    qputenv("TMPDIR", QFile::encodeName(temp));
    CDBHelper reader("Tovrel");
    const int opened = reader.OpenForReading(hot.c_str());
    qunsetenv("TMPDIR");
    ASSERT_EQ(0, opened);
    ASSERT_EQ(2, Copies(temp).size());
    QString held;
    for (const QString& copy : Copies(temp))
        if (copy != left)
            held = copy;
    ASSERT_TRUE(QDir(temp).mkpath(QStringLiteral("tovrel-mynote")));
    QFile notes(temp + QStringLiteral("/tovrel-mynote/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("an operator's notes");
    notes.close();
    QFile lookalike(temp + QStringLiteral("/tovrel-abcdef"));
    ASSERT_TRUE(lookalike.open(QIODevice::WriteOnly));
    lookalike.close();

    {
        PlayerOnXvfb run(display.display);
        run.env.insert(QStringLiteral("TMPDIR"), temp);
        run.player.setProcessEnvironment(run.env);
        run.player.start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)), QStringList());
        ASSERT_TRUE(run.player.waitForStarted(10000));
        EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(temp + QLatin1Char('/') + left); }, 120000))
            << "the copy of the killed player stayed";
        EXPECT_EQ(QProcess::Running, run.player.state());
    }
    EXPECT_TRUE(QFileInfo::exists(temp + QLatin1Char('/') + held + QStringLiteral("/recording.rcd")))
        << "the copy in use was removed";
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/tovrel-mynote/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/tovrel-abcdef")));
    reader.Close();
    EXPECT_FALSE(QFileInfo::exists(temp + QLatin1Char('/') + held)) << "a reader removes its own copy";
}
// A recording of 4 GiB left with a hot journal takes its private copy seconds to make. Esc
// right after the copy began ends it part-way: nothing of it stays, the window goes on and
// the next recording opens.
TEST_F(PlayerCopies, EscDuringTheCopyOfALargeRecordingEndsItAndTheNextOneOpens)
{
    const std::string whole = dir.path().toStdString() + "/whole.rcd";
    PlayerTest::HandRecording(whole, 1, PlayerTest::RobotRow(1, 1));
    const std::string hot = dir.path().toStdString() + "/hot.rcd";
    const long long large = 4LL << 30;
    PlayerTest::LeaveLargeHotJournal(whole, hot, large);
    const std::string small = dir.path().toStdString() + "/small.rcd";
    PlayerTest::HandRecording(small, PlayerTest::kTicksOutlastingTheTest,
                              PlayerTest::RobotRow(1, 1) + PlayerTest::RobotRow(1, 2) + PlayerTest::RobotRow(1, 3));
    const QString shots = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/player-copy-esc");
    QDir(shots).removeRecursively();

    PlayerOnXvfb run(display.display);
    run.env.insert(QStringLiteral("TMPDIR"), temp);
    run.player.setProcessEnvironment(run.env);
    run.player.start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)),
                     {QStringLiteral("--screenshots"), shots, QStringLiteral("--screenshot-every"), QStringLiteral("1")});
    ASSERT_TRUE(run.player.waitForStarted(10000));
    const Shot first = run.NextShot([](const Shot&) { return true; }, 120000);
    ASSERT_FALSE(first.path.isEmpty()) << run.player.readAllStandardError().toStdString();
    const QStringList windows = run.Windows();
    ASSERT_FALSE(windows.isEmpty());
    const QString main = windows.first();
    const QRect geometry = run.Geometry(main);
    const long long before = PlayerTest::BytesWritten(run.player.processId());
    ASSERT_GE(before, 0);
    ASSERT_EQ("", run.ChooseInDialog(geometry, first.at.value("open"), hot));
    ASSERT_TRUE(WaitUntil([&] { return !Copies(temp).isEmpty(); }, 120000)) << "no copy was made";
    // Esc on the loading dialog, as the operator presses it.
    QStringList loading = run.Windows();
    loading.removeAll(main);
    for (const QString& window : loading)
        run.XdoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    run.XdoTool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitUntil([&] { return Copies(temp).isEmpty(); }, 120000)) << "the copy stayed";
    const long long written = PlayerTest::BytesWritten(run.player.processId()) - before;
    EXPECT_LT(written, large) << "the copy went on to its end after Esc";
    ASSERT_EQ(QProcess::Running, run.player.state());
    const Shot cancelled = run.NextShot([](const Shot&) { return true; }, 120000);
    EXPECT_FALSE(cancelled.path.isEmpty()) << "no picture after Esc";

    // The box says the opening was cancelled; Return closes it and the next recording opens.
    QString box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const QString& window : run.Windows())
                if (window != main && !loading.contains(window))
                    box = window;
            return !box.isEmpty();
        },
        120000))
        << "no box";
    run.XdoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    run.XdoTool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil([&] { return run.Windows().size() == 1; }, 120000)) << "the box stayed";
    ASSERT_EQ("", run.OpenThroughDialog(geometry, first.at.value("open"), small));
    run.Click(geometry.topLeft() + first.at.value("play"));
    const Shot playing = run.NextShot([](const Shot& s) { return s.seq > 0; }, 120000);
    EXPECT_FALSE(playing.path.isEmpty()) << "the next recording did not play";
    EXPECT_TRUE(Copies(temp).isEmpty());
}
#endif

} // namespace
