// Cancelling the load of a recording through the player's window (offscreen), with the map
// library itself behind it: Esc on the loading dialog stops the load and says so, the next
// recording plays alone, and a window closed right after Esc goes without the load running on.
// The private copy of a recording left with a hot journal stops with the load. A window closed
// while a load's box is up closes once the box is answered.

#include "HostileFiles.h"
#include "MapLibraryTap.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"
#include "RecordingWriter.h"
#include "WaitUntil.h"

#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QThreadPool>

#include <fstream>
#include <set>
#include <string>
#include <vector>

using PlayerTest::RecMap;
using PlayerTest::RecRobot;
using PlayerTest::RecTick;
using PlayerTest::MapLibraryTap;
using Tovrel::CMainWindow;

namespace {

using PlayerTest::EscOnLoadingDialog;

class PlayerLoadCancel : public PlayerTest::PlayerWindowFixture<MapLibraryTap>
{
protected:
    // About 470,000 robot rows: robots 1001 to 2000 over 470 ticks.
    QString LargeRecording()
    {
        const std::string path = dir.path().toStdString() + "/large.rcd";
        PlayerTest::HandRecording(path, 470,
                                  "insert into robot with recursive n(i) as (select 0 union all select i + 1 from n "
                                  "where i < 469999) select 1001 + i % 1000, 1, 0, 4, 1, 1000 * (i % 20), 1000, 0, "
                                  "0, 0, '', 0, 0, 80, '10.0.0.1', 1 + i / 1000, 0 from n;");
        return QString::fromStdString(path);
    }
    // Robots 7 and 9 walking for `ticks` ticks.
    QString SmallRecording(int ticks)
    {
        std::vector<RecTick> list;
        for (int t = 0; t < ticks; ++t) {
            RecRobot a;
            a.id = 7;
            a.x = 1000 + 1000 * (t % 3);
            a.y = 1000;
            RecRobot b = a;
            b.id = 9;
            b.y = 2000;
            list.push_back({a, b});
        }
        const std::string folder = dir.path().toStdString() + "/small";
        const std::string path = PlayerTest::WriteRecording(folder, RecMap(), list);
        EXPECT_FALSE(path.empty());
        return QString::fromStdString(path);
    }
    // A recording of kLargeBytes left with a hot journal: it is read from a private copy in
    // the temporary folder.
    QString LargeHotRecording()
    {
        const std::string whole = dir.path().toStdString() + "/whole.rcd";
        PlayerTest::HandRecording(whole, 1, PlayerTest::RobotRow(1, 1));
        const std::string hot = dir.path().toStdString() + "/hot.rcd";
        PlayerTest::LeaveLargeHotJournal(whole, hot, kLargeBytes);
        return QString::fromStdString(hot);
    }
    // The temporary folder of the test's copies.
    QString Temp()
    {
        const QString temp = dir.path() + QStringLiteral("/tmp");
        EXPECT_TRUE(QDir().mkpath(temp));
        return temp;
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }

    static constexpr long long kLargeBytes = 2LL << 30;
};

std::set<int> RobotsInStore()
{
    std::set<int> ids;
    CRobotHash::Instance().do_something_to_all([&ids](robot_unit& unit) {
        _ROBOT_DATA data;
        get_robot_data(unit, data);
        ids.insert(data.iRobotId);
        return 0;
    });
    ids.erase(Tovrel::CPlayerMapRobots::kBlockedCellsRecord);
    return ids;
}

TEST_F(PlayerLoadCancel, EscStopsTheLoadAndTheNextRecordingPlaysAlone)
{
    const QString large = LargeRecording();
    const int ticks = 6;
    const QString small = SmallRecording(ticks);
    Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();

    chosen = QStringList{large};
    EscOnLoadingDialog();
    Button("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("cancelled"))) << "the box says: \""
                                                                        << prompts.first().toStdString() << "\"";
    EXPECT_FALSE(reader.IsOpened());

    prompts.clear();
    chosen = QStringList{small};
    Button("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    ASSERT_EQ(ticks, window->Controller().GetLastSeq());
    Button("m_pBtnStartPlay")->click();
    for (int n = 1; n <= ticks; ++n) {
        Advance(clock->period);
        window->OnSlotRobotStatusRcd(CMainWindow::kRobotRefreshCode);
        EXPECT_EQ((std::set<int>{7, 9}), RobotsInStore()) << "tick " << n;
        EXPECT_EQ((std::set<int>{7, 9}), calls.RobotsShown()) << "tick " << n;
    }
    // Nothing of the cancelled load came in meanwhile.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(static_cast<std::size_t>(2 * ticks), reader.RobotRowCount());
    EXPECT_EQ(static_cast<std::size_t>(ticks), reader.TickCount());
}

TEST_F(PlayerLoadCancel, AWindowClosedRightAfterEscGoesWithItsLoad)
{
    chosen = QStringList{LargeRecording()};
    EscOnLoadingDialog([this] { window->close(); });
    Button("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    window->close();
    ASSERT_TRUE(WaitUntil([this] { return window->Controller().IsExiting(); }, 120000));
    window.reset();
    // Whatever ran for the window has ended, and none of it kept on loading.
    QThreadPool::globalInstance()->waitForDone();
    Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();
    EXPECT_FALSE(reader.IsOpened());
    EXPECT_EQ(0u, reader.RobotRowCount());
    for (const QString& prompt : prompts)
        EXPECT_FALSE(prompt.isEmpty()) << "an empty box";
}

TEST_F(PlayerLoadCancel, EscEndsThePrivateCopyOfALargeRecordingPartWay)
{
    const QString temp = Temp();
    const PlayerTest::TemporaryFolder copies(QFile::encodeName(temp));
    const QString hot = LargeHotRecording();
    const QString small = SmallRecording(4);

    const long long before = PlayerTest::BytesWritten();
    chosen = QStringList{hot};
    EscOnLoadingDialog();
    Button("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    const long long written = PlayerTest::BytesWritten() - before;
    ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("cancelled"))) << "the box says: \""
                                                                        << prompts.first().toStdString() << "\"";
    EXPECT_LT(written, kLargeBytes) << "the copy went on to its end after Esc";
    EXPECT_TRUE(HostileFiles::Entries(temp).isEmpty())
        << "a part of the copy stayed: " << HostileFiles::Entries(temp).join(' ').toStdString();
    EXPECT_FALSE(Tovrel::CDbModule::Instance().IsOpened());

    // The window is ready for the next recording at once.
    prompts.clear();
    chosen = QStringList{small};
    Button("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(4, window->Controller().GetLastSeq());
}

TEST_F(PlayerLoadCancel, AWindowClosedDuringThePrivateCopyGoesWithoutWaitingForIt)
{
    const QString temp = Temp();
    const PlayerTest::TemporaryFolder copies(QFile::encodeName(temp));
    const QString hot = LargeHotRecording();

    const long long before = PlayerTest::BytesWritten();
    chosen = QStringList{hot};
    Button("m_pBtnSelectFile")->click();
    ASSERT_TRUE(WaitUntil([&] { return !HostileFiles::Entries(temp).isEmpty() || !window->IsLoading(); }, 120000));
    window->close();
    ASSERT_TRUE(WaitUntil([this] { return window->Controller().IsExiting(); }, 120000));
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_LT(PlayerTest::BytesWritten() - before, kLargeBytes) << "the copy went on to its end after the close";
    EXPECT_TRUE(HostileFiles::Entries(temp).isEmpty())
        << "a part of the copy stayed: " << HostileFiles::Entries(temp).join(' ').toStdString();
    EXPECT_FALSE(Tovrel::CDbModule::Instance().IsOpened());
}

// A close asked while the box that tells a load's outcome is up (the load has ended, the
// window still counts as loading) closes the window once the box is answered; it is not
// kept for a later load.
TEST_F(PlayerLoadCancel, AWindowClosedWhileTheLoadsBoxIsUpClosesOnceItIsAnswered)
{
    const std::string broken = dir.path().toStdString() + "/notes.rcd";
    std::ofstream(broken) << "not a recording";
    const std::string longPaths = dir.path().toStdString() + "/paths.rcd";
    PlayerTest::HandRecording(longPaths, 1,
                              PlayerTest::RobotRow(1, 1)
                                  + "insert into path with recursive n(i) as (select 1 union all select i + 1 from n "
                                    "where i < 120001) select 1, '1,1;', 1 from n;");
    struct Case
    {
        const char* box;
        std::string recording;
        bool plays;
    };
    for (const Case& c : {Case{"of a load that failed", broken, false},
                          Case{"of what a load that plays left out", longPaths, true}}) {
        SCOPED_TRACE(c.box);
        window = std::make_unique<CMainWindow>(nullptr, &calls, std::make_unique<PlayerTest::ManualPlayTimer>(clock));
        window->show();
        prompts.clear();
        bool playsBehindTheBox = false;
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook([this, &playsBehindTheBox](QarvelGUIToolKit::CWarnDialog* box) {
            prompts << box->GetTitle();
            if (prompts.size() == 1) {
                playsBehindTheBox = Tovrel::CDbModule::Instance().IsOpened();
                window->close();
            }
            box->accept();
        });
        chosen = QStringList{QString::fromStdString(c.recording)};
        Button("m_pBtnSelectFile")->click();
        ASSERT_TRUE(LoadEnded());
        ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
        EXPECT_EQ(c.plays, playsBehindTheBox) << prompts.first().toStdString();
        ASSERT_TRUE(WaitUntil([this] { return !window->isVisible(); }, 120000)) << "the window stayed";
        EXPECT_TRUE(window->Controller().IsExiting());
        EXPECT_FALSE(Tovrel::CDbModule::Instance().IsOpened());
        EXPECT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
        window.reset();
        PlayerTest::TakeTheQuit();
    }
}

} // namespace
