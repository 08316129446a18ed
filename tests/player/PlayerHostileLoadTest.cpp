// Hostile recordings opened through the player's window (offscreen), with the map library
// behind it: a box table whose ids would take more than a load may, a map content whose
// reading would, and the map records the issue found beyond what a load counted. Each
// recording plays, and its box names what was left out and why; Esc on the loading dialog
// ends each load, at the reader's bounds, and keeps nothing. The map library reads the map
// on the load's thread, never on the GUI thread.

#include "HostileRows.h"
#include "LogCapture.h"
#include "MapLibraryTap.h"
#include "ParseGate.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>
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
    int SetPreparedMap(const std::shared_ptr<EMapPreparedMap>& map, int unitWidth, int unitHeight) override
    {
        ++preparedMaps;
        return MapLibraryTap::SetPreparedMap(map, unitWidth, unitHeight);
    }
    // The map documents the library would read on the GUI thread.
    int TPSetMapValue(const char* text, int unitWidth, int unitHeight) override
    {
        ++documents;
        return MapLibraryTap::TPSetMapValue(text, unitWidth, unitHeight);
    }
    int SetMapCross(const char* xml) override
    {
        ++documents;
        return MapLibraryTap::SetMapCross(xml);
    }
    int SetMapPoint(const char* xml, int platformType) override
    {
        ++documents;
        return MapLibraryTap::SetMapPoint(xml, platformType);
    }
    int cells = -1;
    int preparedMaps = 0;
    int documents = 0;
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
    // Presses Esc on the loading dialog (as soon as it shows, or once the load reads its map
    // content's document), opens the recording and waits for the load to end: the box and the
    // log say it was cancelled, never that it had no room, and nothing is kept.
    enum class EscAt { Shown, Parse };
    void EscEndsTheLoad(const QString& path, EscAt at = EscAt::Shown)
    {
        prompts.clear();
        LogCapture log;
        std::unique_ptr<PlayerTest::CParseGate> gate;
        QPointer<QTimer> poll;
        if (at == EscAt::Parse) {
            gate = std::make_unique<PlayerTest::CParseGate>();
            poll = EscInTheParse(*gate);
        } else {
            PlayerTest::EscOnLoadingDialog();
        }
        ASSERT_TRUE(Open(path));
        if (at == EscAt::Parse) {
            EXPECT_TRUE(poll.isNull()) << "the load read no document";
            delete poll;
            gate.reset();
        }
        ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
        EXPECT_EQ(Tovrel::CDbModule::CancelledText(), prompts.first());
        EXPECT_TRUE(log.Contains("cancelled"));
        for (const char* budget : {"more memory", "room for"})
            EXPECT_EQ(0, log.Count(budget)) << budget;
        Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();
        EXPECT_FALSE(reader.IsOpened());
        EXPECT_EQ(0u, reader.RobotRowCount());
        EXPECT_EQ(0u, reader.HeldRowCount());
        prompts.clear();
    }
    // Esc on the loading dialog once the gate holds the load in its parse, then lets it go on.
    static QTimer* EscInTheParse(PlayerTest::CParseGate& gate)
    {
        auto* poll = new QTimer;
        poll->setInterval(2);
        QObject::connect(poll, &QTimer::timeout, [poll, &gate] {
            auto* loading = qobject_cast<QarvelGUIToolKit::CLoadingDialog*>(QApplication::activeModalWidget());
            if (!loading || !gate.Holding())
                return;
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(loading, Qt::Key_Escape);
            gate.Open();
        });
        poll->start();
        return poll;
    }
    static std::string Joined(const QStringList& list) { return list.join(QLatin1Char(';')).toStdString(); }
};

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

// A content whose reading would take more than the load has left is not drawn: neither a grid
// map nor a point map is handed to the map library, and the box says why.
TEST_F(PlayerHostileLoad, AMapContentBeyondTheBudgetIsNotDrawnAndNamed)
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
        calls.preparedMaps = 0;
        const QString path = Recording(std::string(c.name) + ".rcd", "");
        ASSERT_TRUE(PlayerTest::SetMapContent(path.toStdString(), PlayerTest::FloodedContent(1000000, "<Junk/>"),
                                              c.typeCode));
        Tovrel::CDbModule::Instance().SetLoadBudget(std::int64_t(48) << 20);
        ASSERT_TRUE(Open(path));
        ASSERT_EQ(1, prompts.size()) << Joined(prompts);
        EXPECT_EQ(QStringLiteral("The map of the recording cannot be drawn: reading its content of 7 MB would take "
                                 "more memory than a recording may (48 MB)."),
                  prompts.first());
        if (c.typeCode == 1) {
            EXPECT_EQ(0, calls.cells);
        }
        EXPECT_EQ(0, calls.preparedMaps) << "the map library got a map";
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

// A content of 255 MiB, 3.3 million topology points after a small map: not drawn, and Esc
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

// the hostile recordings found so far (HostileShapes), through the window at a budget of
// 48 MB with their sizes scaled to a sixteenth: Esc while a load reads its map content ends it
// and keeps nothing; to its end, each recording plays, its box says what was left out (none
// when all of it fits), and the map library gets the map when it fits.
TEST_F(PlayerHostileLoad, HostileMapRecordsPlayWithABoxThatSaysWhatWasLeftOutAndEscEndsTheirLoads)
{
    struct Case
    {
        const char* shape;
        const char* said;
        bool handed;   // a prepared map went to the map library
    };
    const Case cases[] = {
        {"code_points", "", true},
        {"long_code", "Only the first 4096 bytes of the map's mapindex are kept.", true},
        {"long_texts", "Only the first 4096 bytes of the map's mapindex, zorIP, groundtypecode, mapname are kept.", true},
        {"empty_points",
         "The map of the recording cannot be drawn: reading its content of 7 MB would take more memory than a "
         "recording may (48 MB).",
         false},
        {"qr_cells", "The table box is left out: it would take more memory than a recording may (48 MB).", true},
        // The map library's records of a million points scaled take more than is left.
        {"point_map",
         "The map of the recording cannot be drawn: reading its content of 6 MB would take more memory than a "
         "recording may (48 MB).",
         false},
        {"declared_rows", "", true},
        {"rowless_texts",
         "Left out of the map record, each longer than 1 MB where it cannot be cut: mapindex, zorIP, groundtypecode, "
         "mapname.",
         true},
        {"utf16_texts", "Only the first 4096 bytes of the map's mapindex, groundtypecode, mapname are kept.", true},
        // Robot 7 declares 2,147,483,647 boxes: it is drawn with the two it lists.
        {"declared_boxes", "", true},
        {"comma_boxes", "", true},
    };
    Tovrel::CDbModule::Instance().SetLoadBudget(std::int64_t(48) << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string path = dir.path().toStdString() + "/" + c.shape + ".rcd";
        ASSERT_TRUE(PlayerTest::FindShape(c.shape)->make(path, 1.0 / 16));
        EscEndsTheLoad(QString::fromStdString(path), EscAt::Parse);
        calls.preparedMaps = 0;
        ASSERT_TRUE(Open(QString::fromStdString(path)));
        EXPECT_EQ(c.said, Joined(prompts));
        EXPECT_EQ(c.handed, calls.preparedMaps > 0);
        prompts.clear();
        PlaysRobot7();
        Find<QPushButton>("m_pBtnExitRun")->click();
    }
}

// The map library takes the map as the load read it on its thread: a point map's topology and
// a grid's crossings and point information reach the library's window, and the GUI thread
// hands it no document to read.
TEST_F(PlayerHostileLoad, TheMapLibraryGetsTheMapReadOnTheLoadsThread)
{
    struct Case
    {
        const char* name;
        int typeCode;
        std::string content;
        std::vector<std::pair<const char* (*)(), std::string>> shown;
    };
    const std::string grid = "<Map><Row>2</Row><Col>3</Col><RowInfo><Mask>1</Mask>"
                             "<Mask fXpos=\"0.25\" fYpos=\"0.75\" QRCode=\"CROSS-Q\">26</Mask>"
                             "<Mask fXposOffset=\"0.5\">1</Mask></RowInfo></Map>";
    const std::vector<Case> cases = {
        {"points", 2, PlayerTest::PointMapContent(150), {{&Emap_TPGetMapValue, "<id>149</id>"}}},
        {"grid", 1, grid, {{&Emap_GetMapCross, "<qrcode>CROSS-Q</qrcode>"}, {&Emap_GetMapPoint, "<fxpos>0.500</fxpos>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Recording(std::string(c.name) + ".rcd", "");
        ASSERT_TRUE(PlayerTest::SetMapContent(path.toStdString(), c.content, c.typeCode));
        calls.documents = 0;
        calls.preparedMaps = 0;
        prompts.clear();
        ASSERT_TRUE(Open(path));
        EXPECT_TRUE(prompts.isEmpty()) << Joined(prompts);
        EXPECT_EQ(1, calls.preparedMaps);
        EXPECT_EQ(0, calls.documents) << "a document read on the GUI thread";
        for (const auto& [shown, expected] : c.shown) {
            const char* document = shown();
            EXPECT_NE(std::string::npos, std::string(document ? document : "").find(expected)) << (document ? document : "");
        }
        PlaysRobot7();
        Find<QPushButton>("m_pBtnExitRun")->click();
    }
}

} // namespace
