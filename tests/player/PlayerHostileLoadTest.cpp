// Hostile recordings opened through the player's window (offscreen), with the map library
// behind it: a box table whose ids would take more than a load may, and a map content whose
// reading would. Each recording plays, and its box names what was left out and why; Esc on
// the loading dialog ends the load of either, at the reader's bounds, and keeps nothing.

#include "HostileRows.h"
#include "MapLibraryTap.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include <QPushButton>

#include <cstdint>
#include <set>
#include <string>

using PlayerTest::HandRecording;
using PlayerTest::RobotRow;

namespace {

// The map library's calls, noting what the map set-up hands it.
class MapSetUpTap : public PlayerTest::MapLibraryTap
{
public:
    int SetMapValue(const int* values, int count, int unitWidth, int unitHeight, int platformType) override
    {
        cells = count;
        return MapLibraryTap::SetMapValue(values, count, unitWidth, unitHeight, platformType);
    }
    int TPSetMapValue(const char* text, int unitWidth, int unitHeight) override
    {
        pointMapText = text ? text : "";
        return MapLibraryTap::TPSetMapValue(text, unitWidth, unitHeight);
    }
    int cells = -1;
    std::string pointMapText = "none";
};

class PlayerHostileLoad : public PlayerTest::PlayerWindowFixture<MapSetUpTap>
{
protected:
    void TearDown() override
    {
        Tovrel::CDbModule::Instance().SetLoadBudget(Tovrel::CDbModule::kLoadBudgetBytes);
        PlayerWindowFixture::TearDown();
    }
    // Robot 7 walking for 3 ticks, and what the test adds.
    QString Recording(const std::string& name, const std::string& extra)
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::string rows;
        for (int tick = 1; tick <= 3; ++tick)
            rows += RobotRow(7, tick, 1000 * tick, 1000);
        HandRecording(path, 3, rows + extra);
        return QString::fromStdString(path);
    }
    // Opens the recording with the open button and waits for the load to end.
    bool Open(const QString& path)
    {
        chosen = QStringList{path};
        Find<QPushButton>("m_pBtnSelectFile")->click();
        return LoadEnded();
    }
    // Plays the open recording for its 3 ticks: robot 7 is on the map at each.
    void PlaysRobot7()
    {
        ASSERT_TRUE(Tovrel::CDbModule::Instance().IsOpened());
        Find<QPushButton>("m_pBtnStartPlay")->click();
        for (int n = 1; n <= 3; ++n) {
            Advance(clock->period);
            window->OnSlotRobotStatusRcd(Tovrel::CMainWindow::kRobotRefreshCode);
            EXPECT_EQ(std::set<int>{7}, calls.RobotsShown()) << "tick " << n;
        }
    }
    // Presses Esc on the loading dialog as soon as it shows, opens the recording and
    // waits for the load to end: the box says it was cancelled, and nothing is kept.
    void EscEndsTheLoad(const QString& path)
    {
        prompts.clear();
        PlayerTest::EscOnLoadingDialog();
        ASSERT_TRUE(Open(path));
        ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
        EXPECT_TRUE(prompts.first().contains(QStringLiteral("cancelled"))) << prompts.first().toStdString();
        Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();
        EXPECT_FALSE(reader.IsOpened());
        EXPECT_EQ(0u, reader.RobotRowCount());
        EXPECT_EQ(0u, reader.HeldRowCount());
        prompts.clear();
    }
    static std::string Joined(const QStringList& list) { return list.join(QLatin1Char(';')).toStdString(); }
};

} // namespace

// Box ids that would take more than the load may: the box table is left out and the box says
// so; the robots play.
TEST_F(PlayerHostileLoad, ABoxTableBeyondTheBudgetIsLeftOutAndNamed)
{
    const QString path = Recording("commas.rcd", PlayerTest::CommaBoxRows(2000, 50));
    Tovrel::CDbModule::Instance().SetLoadBudget(std::int64_t(32) << 20);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(1, prompts.size()) << Joined(prompts);
    EXPECT_TRUE(prompts.first().startsWith(
        QStringLiteral("The table box is left out: it would take more memory than a recording may (32 MB).")))
        << prompts.first().toStdString();
    EXPECT_EQ(0u, Tovrel::CDbModule::Instance().HeldRowCount());
    PlaysRobot7();
}

// A content whose reading would take more than the load has left is never read: neither a
// grid map nor a point map is handed to the map library, and the box says why.
TEST_F(PlayerHostileLoad, AMapContentBeyondTheBudgetIsNeverReadAndNamed)
{
    struct Case
    {
        const char* name;
        int typeCode;
    };
    for (const Case& c : {Case{"grid", 1}, Case{"point", 2}}) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        calls.cells = -1;
        calls.pointMapText = "none";
        const QString path = Recording(std::string(c.name) + ".rcd", "");
        ASSERT_TRUE(PlayerTest::SetMapContent(path.toStdString(), PlayerTest::FloodedContent(1000000, "<Junk/>"),
                                              c.typeCode));
        Tovrel::CDbModule::Instance().SetLoadBudget(std::int64_t(48) << 20);
        ASSERT_TRUE(Open(path));
        ASSERT_EQ(1, prompts.size()) << Joined(prompts);
        EXPECT_EQ(QStringLiteral("The map of the recording cannot be drawn: reading its content of 7 MB would take "
                                 "more memory than a recording may (48 MB)."),
                  prompts.first());
        if (c.typeCode == 1)
            EXPECT_EQ(0, calls.cells);
        else
            EXPECT_EQ("", calls.pointMapText);
        PlaysRobot7();
        Find<QPushButton>("m_pBtnExitRun")->click();
    }
}

// At the reader's own bounds and budget: 120,000 box rows of 511 commas each (the ids would
// take 4.9 GB). The recording loads without its boxes, and Esc ends its load.
TEST_F(PlayerHostileLoad, TheBoxBoundRecordingLoadsWithoutItsBoxesAndEscEndsItsLoad)
{
    const QString path = Recording("box-bound.rcd", PlayerTest::CommaBoxRows(120000, 500));
    EscEndsTheLoad(path);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(1, prompts.size()) << Joined(prompts);
    EXPECT_TRUE(prompts.first().startsWith(
        QStringLiteral("The table box is left out: it would take more memory than a recording may (1024 MB).")))
        << prompts.first().toStdString();
    PlaysRobot7();
}

// A content of 255 MiB, 3.3 million topology points after a small map: never read, and Esc
// ends its load.
TEST_F(PlayerHostileLoad, TheHugeMapContentIsRefusedAndEscEndsItsLoad)
{
    const QString path = Recording("huge-content.rcd", "");
    ASSERT_TRUE(PlayerTest::SetMapContent(path.toStdString(), PlayerTest::HugeContent()));
    EscEndsTheLoad(path);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(1, prompts.size()) << Joined(prompts);
    EXPECT_EQ(QStringLiteral("The map of the recording cannot be drawn: reading its content of 255 MB would take "
                             "more memory than a recording may (1024 MB)."),
              prompts.first());
    EXPECT_EQ(0, calls.cells);
    EXPECT_TRUE(CRcdMapInfo::Instance()->strContent.empty());
    PlaysRobot7();
}
