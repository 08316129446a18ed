// Cancelling the load of a recording through the player's window (offscreen), with the map
// library itself behind it: Esc on the loading dialog stops the load and says so, the next
// recording plays alone, and a window closed right after Esc goes without the load running on.

#include "MapLibraryTap.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"
#include "RecordingWriter.h"


#include "WaitUntil.h"
#include "toolkit/Dialog/LoadingDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

using PlayerTest::RecMap;
using PlayerTest::RecRobot;
using PlayerTest::RecTick;
using PlayerTest::MapLibraryTap;
using Tovrel::CMainWindow;

namespace {

// Presses Esc on the loading dialog as soon as it shows, then
// runs `after` there.
void EscOnLoadingDialog(std::function<void()> after = {})
{
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, after] {
        auto* loading = qobject_cast<QarvelGUIToolKit::CLoadingDialog*>(QApplication::activeModalWidget());
        if (!loading)
            return;
        poll->stop();
        poll->deleteLater();
        QTest::keyClick(loading, Qt::Key_Escape);
        if (after)
            after();
    });
    poll->start();
}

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
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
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

} // namespace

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
