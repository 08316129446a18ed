// The player as a program on a virtual display, playing what froze or flooded its window
// before: box rows that each declare 2,147,483,647 boxes, robots with 512 boxes each, and a
// point map whose shelves, spaces, holes and points lie where no point is. Each opens and
// plays to its last tick while the window goes on painting; pictures of the screen go to the
// build folder (player-map-work).

#include "HostileRows.h"
#include "PlayerOnXvfb.h"
#include "PlayerTestSupport.h"
#include "ProgramFolder.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#ifdef TOVREL_PROGRAM_NAME
namespace {

using PlayerTest::PlayerOnXvfb;
using PlayerTest::Shot;

constexpr int kTicks = 20;

// A grid map of `cols` x `rows` road cells of 1000 mm.
std::string GridContent(int cols, int rows)
{
    std::string content = "<Map><MapName>Hall</MapName><Row>" + std::to_string(rows) + "</Row><Col>"
        + std::to_string(cols) + "</Col>";
    for (int r = 0; r < rows; ++r) {
        content += "<RowInfo>";
        for (int c = 0; c < cols; ++c)
            content += "<Mask Direction=\"1111\">16</Mask>";
        content += "</RowInfo>";
    }
    return content + "</Map>";
}

// `robots` robots walking right for kTicks ticks, in rows of 25 `apart` cells apart. The
// recordings' replay goes on after them, with the robots where they stopped.
std::string Walking(int robots, int apart)
{
    const std::string count = std::to_string(robots);
    return "insert into robot with recursive n(i) as (select 0 union all select i + 1 from n where i < "
        + std::to_string(robots * kTicks - 1) + ") select 1 + i % " + count
        + ", 1, 0, 4, 1, 1000 * (1 + i % 25) + 200 * (i / " + count + "), 1000 + " + std::to_string(1000 * apart)
        + " * (i % " + count + " / 25), 0, 0, 0, '', 0, 0, 80, '10.0.0.1', 1 + i / " + count + ", 0 from n;";
}

// Box rows at tick 1 for robots 1 to `robots`, each declaring `count` and listing `ids` ids.
std::string Boxes(int robots, long long count, int ids)
{
    return "insert into box with recursive n(i) as (select 1 union all select i + 1 from n where i < "
        + std::to_string(robots) + "), k(j) as (select 1 union all select j + 1 from k where j < " + std::to_string(ids)
        + ") select i, " + std::to_string(count) + ", (select group_concat('B' || i || '-' || j, ',') from k), 1 from n;";
}

} // namespace

// Robots whose box rows declare 2,147,483,647 boxes, 1,500 robots with 512 boxes each, and a
// point map whose lists lie where no point is, but for a few shelves on points.
TEST(PlayerMapWorkProgram, BoxesAndPointListsPlayWhileTheWindowPaints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fbdir = dir.path() + QStringLiteral("/screen");
    ASSERT_TRUE(QDir().mkpath(fbdir));
    CVirtualDisplay display(140, 7, 1000, {QStringLiteral("-fbdir"), fbdir});
    if (display.display.isEmpty())
        GTEST_SKIP() << display.error;
    ASSERT_TRUE(ProgramFolder::WriteSettings(ProgramFolder::English, dir.path().toStdString()));

    const std::string declared = dir.path().toStdString() + "/declared-boxes.rcd";
    PlayerTest::HandRecording(declared, PlayerTest::kTicksOutlastingTheTest, Walking(50, 4) + Boxes(50, 2147483647, 3));
    ASSERT_TRUE(PlayerTest::SetMapContent(declared, GridContent(30, 10)));
    const std::string many = dir.path().toStdString() + "/many-boxes.rcd";
    PlayerTest::HandRecording(many, PlayerTest::kTicksOutlastingTheTest, Walking(1500, 1) + Boxes(1500, 512, 512));
    ASSERT_TRUE(PlayerTest::SetMapContent(many, GridContent(30, 62)));
    // Points on a grid of 30 x 10 a metre apart (ids from 1), 20 shelves on points and 50,000
    // entries of each list where no point is.
    std::string points = "<MapCfg><MapName>Points</MapName><MapType>2</MapType><Row>10</Row><Col>30</Col>";
    for (int i = 0; i < 300; ++i)
        points += "<PointInfo><id>" + std::to_string(i + 1) + "</id><xpos>" + std::to_string(i % 30) + "</xpos><ypos>"
            + std::to_string(i / 30) + "</ypos><value>3</value></PointInfo>";
    points += "</MapCfg>";
    std::string lists;
    for (const char* table : {"Shelf", "Space", "Hole", "MapPoint"}) {
        lists += std::string("insert into ") + table + " select (select group_concat('E' || i || ',' || (90000000 + 100 * i) "
            + "|| ',7', ';') from (with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) select i "
            + "from n))" + (std::string(table) == "Shelf"
                                ? " || ';' || (select group_concat('S' || i || ',' || (3000 * i % 30000) || ',' || "
                                  "(3000 * i / 30000 * 1000), ';') from (with recursive n(i) as (select 1 union all "
                                  "select i + 1 from n where i < 20) select i from n))"
                                : "")
            + ";";
    }
    const std::string pointLists = dir.path().toStdString() + "/point-lists.rcd";
    PlayerTest::HandRecording(pointLists, PlayerTest::kTicksOutlastingTheTest, Walking(20, 1) + lists);
    ASSERT_TRUE(PlayerTest::SetMapContent(pointLists, points, 2));

    const QString pictures = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/player-map-work");
    QDir(pictures).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pictures));
    PlayerOnXvfb run(display.display);
    ASSERT_EQ("", run.Start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)),
                            {QStringLiteral("--screenshots"), pictures + QStringLiteral("/main"),
                             QStringLiteral("--screenshot-every"), QStringLiteral("1"),
                             QStringLiteral("--report-widgets"), QStringLiteral("CWarnDialog,m_pBtnExitRun")}));
    ASSERT_TRUE(run.first.at.contains("open"));
    ASSERT_TRUE(run.first.at.contains("play"));
    const QPoint open = run.first.at.value("open");
    const QPoint play = run.first.at.value("play");
    for (const auto& [name, recording] : {std::make_pair("declared-boxes", declared), std::make_pair("many-boxes", many),
                                          std::make_pair("point-lists", pointLists)}) {
        SCOPED_TRACE(name);
        ASSERT_EQ("", run.OpenThroughDialog(run.main, open, recording));
        const Shot shown = run.NextShot([](const Shot& s) { return !s.at.contains("open"); }, 120000);
        ASSERT_FALSE(shown.path.isEmpty()) << "the recording is not shown";
        EXPECT_FALSE(shown.widgets.contains("CWarnDialog")) << "a box over " << shown.path.toStdString();
        run.Click(run.main.topLeft() + play);
        // Play goes on while the window paints a picture a second.
        const Shot playing = run.NextShot([](const Shot& s) { return s.seq >= 3; }, 120000);
        ASSERT_FALSE(playing.path.isEmpty()) << "play did not go on";
        const QImage screen = XvfbScreenOf(fbdir);
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(screen.save(pictures + QStringLiteral("/%1.png").arg(QLatin1String(name))));
        const Shot later = run.NextShot([&playing](const Shot& s) { return s.seq > playing.seq; }, 120000);
        ASSERT_FALSE(later.path.isEmpty()) << "play stopped";
        ASSERT_TRUE(later.widgets.contains("m_pBtnExitRun"));
        run.Click(later.widgets.value("m_pBtnExitRun").center());
        EXPECT_FALSE(run.NextShot([](const Shot& s) { return s.at.contains("open"); }, 120000).path.isEmpty());
    }
    EXPECT_EQ(QProcess::Running, run.player.state());
}

#endif
