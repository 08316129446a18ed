// The client's main window on a site where nothing moves (the simulator's robots stand still,
// a task waits, blocked cells and an area block stand, a robot is selected with its blocks and
// track shown): the map bar and the signal relay send the map library the same robots, texts
// and blocks on every update, and once the map has settled the map window paints no more.
// A real change then (a robot drives off, a cell is blocked, a task comes) reaches the screen.
#include "MapLibRecorder.h"
#include "MainWindowSite.h"
#include "QuietDisk.h"
#include "ScreenPixels.h"

#include "SimRobotServer.h"
#include "SimTaskPlatformServer.h"

#include "MainWindow/MainWindow.h"
#include "MapPanel/EmapSignalMapLib.h"
#include "SignalControlMrg.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "task/TaskMgr.h"
#include "zor/ZorFactory.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/EMapElement.h"
#include "maplib/StaticMapWnd.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Platform type 1: the robot control server speaks generation A, the tasks come from the task
// platform server.
const char* QuietSiteScenario()
{
    return R"({
      "seed": 11, "zorGeneration": "A",
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1, "robots": 4,
          "motion": "still", "chargers": [ { "x": 2, "y": 2 } ],
          "shelves": [ { "x": 6, "y": 6, "name": "S1", "podCode": "P1", "text3": "", "text4": "S1" } ] },
        { "code": "B2", "name": "Annex", "rows": 4, "columns": 4, "robots": 0 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
        "subTasks": [ { "mapCode": "A1", "subTaskId": "ST_1", "podCode": "P1", "taskStatus": 1, "subTaskStatus": 2,
                        "startX": 4, "startY": 5, "stopX": 3, "stopY": 1 } ] }
    })";
}

class QuietMap : public MainWindowSiteTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartMainWindowSite(1, QuietSiteScenario()));
        // The base data as the start-up's loader takes it, and the signal relay's map library.
        ASSERT_NO_FATAL_FAILURE(LoadBaseData());
        Qarvel::CTaskMgr::Instance().Init();
        CSignalControlMrg::Instance()->SetMapLib(Qarvel::EmapSignalMapLib());
        CXmlParamOperate& settings = CXmlParamOperate::Instance();
        settings.SetMapOption({MapOption_ShowMapGrid, true});   // the selected robot's blocks
        settings.SetMapOption({MapOption_ShowTaskInfo, true});  // task texts on their cells
        for (const SimRobotStart& robot : sim->Scenario().vecRobots)
            if (robot.strMapCode == "A1")
                robots.push_back(robot.iId);
    }
    void TearDown() override
    {
        window.reset();
        if (CSignalControlMrg::Instance())
            CSignalControlMrg::Instance()->SetMapLib(CSignalMapLib());
        Qarvel::DestroyZorObject();
        StopMainWindowSite();
    }

    CEMapCtrl30* Map() const { return EmapDialog()->MapCtrl(); }

    // The robot's place on the map window, in its pixels.
    QRect RobotRect(int robotId) const
    {
        const CMapRect r = Map()->Element(Qarvel::CElementManage::Instance().GetRobotMapEle(robotId))->GetScreenRect();
        return QRect(r.left, r.top, r.Width(), r.Height());
    }
    QRect CellRect(int x, int y) const
    {
        int cell = -1;
        CMapInfoMgr::Instance().GetCellIndex(x, y, cell);
        const CMapRect r = Map()->CellRect(cell);
        return QRect(r.left, r.top, r.Width(), r.Height());
    }
    // What the screen shows of the map window now.
    QImage MapOnScreen() const
    {
        const QPoint at = Map()->mapTo(window.get(), QPoint(0, 0));
        return OnScreen(*window).copy(QRect(at, Map()->size()));
    }

    // Blocked cells of the whole map and an area block, as the robot control server's map-wide
    // BLOCK_CELL leaves them.
    static void BlockCells(const std::vector<QPoint>& cells)
    {
        _ROBOT_PATH blocks;
        blocks.strMapCode = "A1";
        blocks.iRobotId = kMapBlockRobotId;
        for (const QPoint& c : cells) {
            blocks.aX[blocks.iCount] = c.x();
            blocks.aY[blocks.iCount] = c.y();
            ++blocks.iCount;
        }
        CRobotHash::Instance().do_something_to_one(kMapBlockRobotId, WriteBlockPath(blocks));
    }
    static void BlockArea()
    {
        _AREA_BLOCK area;
        area.strArea = "Z1";
        area.iRobotId = kMapBlockRobotId;
        area.iPointCount = 2;
        area.iAx = 9000;
        area.iAy = 2000;
        area.iBx = 12000;
        area.iBy = 4000;
        Qarvel::CElementManage::Instance().SetAreaBlocks({{area.strArea, area}});
    }

    // The main window on the quiet site, its map settled: every robot on it, the task's text on
    // its cell, blocked cells standing and a robot selected by a click on it.
    void ShowQuietSite()
    {
        window = std::make_unique<Qarvel::CMainWindow>(nullptr, QuietDisk());
        ASSERT_TRUE(ShowAtDeskSize(*window, QSize(1366, 768)));
        ASSERT_TRUE(WaitUntil([&] {
            return std::all_of(robots.begin(), robots.end(),
                               [](int id) { return Qarvel::CElementManage::Instance().GetRobotMapEle(id) > 0; });
        }, 30000)) << "the robots never came onto the map";
        ASSERT_TRUE(WaitUntil([&] { return Sent("SetPosDetails 2 plat task") > 0; }, 30000))
            << "the task never reached its cell";
        BlockCells({QPoint(5, 5), QPoint(6, 5)});
        BlockArea();
        QTest::mouseClick(Map(), Qt::LeftButton, Qt::NoModifier, RobotRect(robots.front()).center());
        ASSERT_TRUE(WaitUntil([&] { return !lib.Of("SetTrpAreaBlock").empty(); }, 30000))
            << "the click selected no robot";
    }

    // Keeps what the screen shows of the main window in the build's screenshots.
    void Keep(const QString& name) const
    {
        const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/quiet-map");
        QDir().mkpath(folder);
        OnScreen(*window).save(folder + "/" + name + ".png");
    }

    // The calls sent so far whose line starts with the text.
    size_t Sent(const std::string& start) const
    {
        return static_cast<size_t>(std::count_if(lib.calls.begin(), lib.calls.end(),
                                                 [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
    }

    // No change waits to be painted, over two ticks of the map window (a paint the last change
    // asked for has come by then).
    bool Settled(int timeoutMs = 60000) const
    {
        return WaitUntil([&] {
            if (Map()->HasPendingChange())
                return false;
            const quint64 until = Map()->RepaintTicks() + 2;
            return WaitUntil([&] { return Map()->RepaintTicks() >= until; }, 30000) && !Map()->HasPendingChange();
        }, timeoutMs);
    }

    MapLibRecorder lib;
    std::unique_ptr<Qarvel::CMainWindow> window;
    std::vector<int> robots;
};

TEST_F(QuietMap, SettledMapIsNotPaintedWhileTheSameDataComesAgain)
{
    ASSERT_NO_FATAL_FAILURE(ShowQuietSite());
    EXPECT_TRUE(Settled()) << "a change stays pending while nothing on the site moves";
    Keep(QStringLiteral("settled"));

    // Watched over 40 ticks, and until the bar and the relay sent everything again a few times.
    lib.Clear();
    const quint64 painted = Map()->PaintCount();
    const quint64 ticks = Map()->RepaintTicks() + 40;
    ASSERT_TRUE(WaitUntil([&] {
        return Map()->RepaintTicks() >= ticks && lib.Of("SetMapBlock 0 2 1").size() >= 3
               && Sent("SetPosDetails 2 plat task") >= 2 && lib.Of("SetMapEleTrack").size() >= 3;
    }, 60000)) << "the map bar stopped sending its updates";
    EXPECT_FALSE(lib.Of("MoveMapEle").empty());
    EXPECT_FALSE(lib.Of("SetMapAreaBlock 1").empty());
    std::string sent;
    for (const char* name : {"SetEleDetails", "MoveMapEle", "ChangeMapEle", "ChangeMapEleByStatus", "ClearMapBlckCoor",
                             "SetMapBlock", "SetMapAreaBlock", "SetTrpAreaBlock", "SetMapEleTrack", "SetPosDetails"})
        sent += std::string(" ") + name + " x" + std::to_string(lib.Of(name).size());
    EXPECT_EQ(Map()->PaintCount(), painted) << "frames painted over " << Map()->RepaintTicks() - ticks + 40
                                            << " ticks of a quiet site; sent:" << sent;
    EXPECT_FALSE(Map()->HasPendingChange());
}

TEST_F(QuietMap, ChangeOnAQuietSiteReachesTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(ShowQuietSite());
    const int mover = robots.back();
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<bool()> done;                // the map library holds the change
        std::function<std::vector<QRect>()> where; // where the screen shows it, taken once done
        int share;                                 // of each place's pixels that change, in %
    };
    auto cellOf = [](int x, int y) {
        int cell = -1;
        CMapInfoMgr::Instance().GetCellIndex(x, y, cell);
        return cell;
    };
    QRect moverWas;
    const Case cases[] = {
        {"a robot drives to another cell",
         [&] {
             moverWas = RobotRect(mover);
             ASSERT_TRUE(sim->Robots().Fleet().SetTarget(mover, 14, 10));
         },
         [&] {
             const QPointF at = Map()->Element(Qarvel::CElementManage::Instance().GetRobotMapEle(mover))->GetWorldPos();
             return at == QPointF(13, 9);   // the map library's cells count from 0
         },
         [&] { return std::vector<QRect>{RobotRect(mover), moverWas}; }, 25},
        {"a cell is blocked", [&] { BlockCells({QPoint(5, 5), QPoint(6, 5), QPoint(10, 8)}); },
         [&] { return (Map()->Cell(cellOf(10, 8)).dwFlags & kCellBlocked1) != 0; },
         [&] { return std::vector<QRect>{CellRect(10, 8).adjusted(2, 2, -2, -2)}; }, 50},
        {"a task comes for another cell",
         [&] {
             sim->TaskPlatform().Publish(
                 CSimTaskPlatformServer::TaskInfoDoc("A1", "", "P2", "ST_2", 0, 2, 4, 5, 12, 9));
         },
         [&] { return Sent("SetPosDetails " + std::to_string(cellOf(12, 9)) + " plat task") > 0; },
         [&] {
             // The text's box stands over or under the cell.
             const QRect cell = CellRect(12, 9);
             return std::vector<QRect>{cell.adjusted(-30, -cell.height() - 30, 30, cell.height() + 30)};
         }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Settled());
        const QImage before = MapOnScreen();
        const quint64 painted = Map()->PaintCount();
        c.change();
        ASSERT_TRUE(WaitUntil(c.done, 30000)) << "the change never reached the map library";
        std::vector<QRect> where = c.where();
        for (QRect& r : where) {
            r &= Map()->rect();
            ASSERT_FALSE(r.isEmpty());
        }
        const auto shown = [&] {
            const QImage now = MapOnScreen();
            return std::all_of(where.begin(), where.end(), [&](const QRect& r) {
                return DifferentPixels(now.copy(r), before.copy(r)) * 100 >= r.width() * r.height() * c.share;
            });
        };
        EXPECT_TRUE(WaitUntil(shown, 30000)) << "the change never reached the screen";
        EXPECT_GT(Map()->PaintCount(), painted);
        Keep(QStringLiteral("changed-%1").arg(&c - cases + 1));
    }
    EXPECT_TRUE(Settled()) << "the site is quiet again";
}

} // namespace
