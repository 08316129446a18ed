// Switching from a grid map to a point map in a shown map panel, against the site simulator's
// real web service and robot control servers on 127.0.0.1: a point map whose content is empty
// or unreadable shows an empty map, never the grid map's cells under its name; a point map
// the simulator describes opens with its points and robots in the window. The first map
// shown takes the stored view only when it was stored for that map of that server.
#include "MapBarWait.h"
#include "MapLibRecorder.h"
#include "ScreenPixels.h"
#include "WaitUntil.h"

#include "SiteSimulator.h"
#include "SimWebService.h"

#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapWidget.h"

#include "ElementControl.h"
#include "SignalControlMrg.h"
#include "TaskControl/TaskControl.h"

#include "BasicParamManage/XmlParamOperate.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/MapSwitch.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include "base/Digest.h"
#include "maplib/DrawPoint.h"
#include "maplib/EMapCtrl30.h"
#include "maplib/EMapElement.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"
#include "webservice/WebServer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

using Qarvel::CElementManage;

namespace {

CEMapCtrl30* MapCtrl()
{
    return EmapDialog() ? EmapDialog()->MapCtrl() : nullptr;
}

QImage Painted(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The screen shows what the window paints now, give or take 2 % of its pixels (robots move):
// the picture on the screen once it has caught up, or the last one when it never did.
QImage ScreenOnceItShows(QWidget& window)
{
    QImage shown;
    WaitUntil([&] {
        shown = OnScreen(window);
        return DifferentPixels(shown, Painted(window)) < shown.width() * shown.height() / 50;
    }, 30000);
    return shown;
}

void SaveShot(const QImage& image, const char* name)
{
#ifdef QARVEL_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR));
    image.save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/") + QLatin1String(name));
#else
    Q_UNUSED(image);
    Q_UNUSED(name);
#endif
}

// The simulator logged in to, the map panel shown with the map bar over it, the first map
// loaded; everything given back at the end.
class PointMapSwitch : public ::testing::Test
{
protected:
    void Start(const std::string& scenarioText, const std::map<std::string, std::string>& maps,
               const std::string& first)
    {
        SimScenario scenario;
        std::string error;
        ASSERT_TRUE(scenario.Load(scenarioText, error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));

        WS_Init(1);
        WS_SetLoginModeType(2, 0);
        std::string loginError;
        ASSERT_EQ(0, WS_Login_Wms("op", Base::MD5Encode("secret"), "127.0.0.1:" + std::to_string(sim->Ports().iWeb),
                                  &loginError));
        CLoginManage::Instance().SetPlatformType(2);
        Qarvel::DestroyZorObject();
        CRobotHash::Instance().Init();
        CMapInfoMgr::Instance().SetCurMapCode("");
        ASSERT_FALSE(CWebMgr::Instance()->Init());
        ASSERT_TRUE(CElementManage::Instance().Init());
        if (!CSignalControlMrg::Instance())
            CSignalControlMrg::CreateInstance(nullptr);

        host.resize(900, 650);
        map = std::make_unique<Qarvel::CMapWidget>(&host);
        map->resize(900, 650);
        host.show();
        bar = std::make_unique<Qarvel::CMapTitleWidget>();
        bar->SetMapList(maps, first);
        ASSERT_TRUE(WaitForMap(*bar));
        ASSERT_NE(MapCtrl(), nullptr);
        ASSERT_TRUE(WaitUntil([] { return MapCtrl()->PaintCount() > 0; }, 30000));
    }

    void TearDown() override
    {
        bar.reset();
        map.reset();
        Qarvel::CMapSwitch::LeaveMap();
        CMapInfoMgr::Instance().SetCurMapCode("");
        CRobotHash::Instance().Init();
        Qarvel::DestroyZorObject();
        WS_Fini();
        sim.reset();
    }

    void SwitchTo(const QString& name)
    {
        const int index = bar->MapCombo()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        bar->OnActivated(index);
        // The map is prepared on the pool thread; the switch ends on this one.
        ASSERT_TRUE(WaitUntil([this] { return !bar->IsSwitching(); }, 60000));
    }

    std::unique_ptr<CSiteSimulator> sim;
    MapLibRecorder lib;
    QWidget host;
    std::unique_ptr<Qarvel::CMapWidget> map;
    std::unique_ptr<Qarvel::CMapTitleWidget> bar;
};

const char* GridAndBrokenPointMaps()
{
    return R"({
      "seed": 11,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "G1", "name": "Grid Hall", "kind": "grid", "content": "cells", "cells": "random",
          "rows": 12, "columns": 16, "robots": 3 },
        { "code": "PE", "name": "Empty Points", "kind": "point", "content": "", "rows": 10, "columns": 10,
          "robots": 0 },
        { "code": "PU", "name": "Broken Points", "kind": "point", "content": "<MapCfg><PointInfo>",
          "rows": 10, "columns": 10, "robots": 0 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

TEST_F(PointMapSwitch, PointMapWithoutReadableContentShowsNoGridCells)
{
    Start(GridAndBrokenPointMaps(), {{"G1", "Grid Hall"}, {"PE", "Empty Points"}, {"PU", "Broken Points"}}, "G1");
    const QImage grid = ScreenOnceItShows(host);
    SaveShot(grid, "point-map-switch-grid.png");
    // The grid is on the screen as the window paints it.
    ASSERT_LT(DifferentPixels(grid, Painted(host)), grid.width() * grid.height() / 50);

    for (const char* name : {"Empty Points", "Broken Points", "Grid Hall", "Empty Points"}) {
        SCOPED_TRACE(name);
        const quint64 before = MapCtrl()->PaintCount();
        SwitchTo(QString::fromUtf8(name));
        EXPECT_EQ(QString::fromUtf8(name), bar->MapCombo()->currentText());
        EXPECT_TRUE(WaitUntil([before] { return MapCtrl()->PaintCount() > before; }, 30000))
            << "the window was not painted after the switch";
        const QImage shown = ScreenOnceItShows(host);
        SaveShot(shown, (std::string("point-map-switch-") + name + ".png").c_str());
        // The screen shows what the window holds now ...
        EXPECT_LT(DifferentPixels(shown, Painted(host)), shown.width() * shown.height() / 50);
        // ... and that is not the grid unless the grid was chosen.
        if (std::string(name) != "Grid Hall") {
            EXPECT_GT(DifferentPixels(grid, shown), grid.width() * grid.height() / 10)
                << "the grid map's cells are still on the screen";
        }
    }
}

// A grid map and a point map of 5 x 4 points 3 m apart (positions in mm, as the servers
// report them), with robots on the points.
std::string GridAndPointMaps()
{
    std::string topology;
    int index = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column, ++index) {
            if (!topology.empty())
                topology += ",";
            topology += "{\"index\": " + std::to_string(index) + ", \"x\": " + std::to_string(1000 + 3000 * column) +
                        ", \"y\": " + std::to_string(1000 + 3000 * row) + ", \"value\": 16, \"fx\": 0, \"fy\": 0, " +
                        "\"qrcode\": \"Q" + std::to_string(index) + "\", \"code\": \"T" + std::to_string(index) + "\"}";
        }
    }
    return std::string(R"({
      "seed": 12,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "G1", "name": "Grid Hall", "kind": "grid", "content": "cells", "cells": "random",
          "rows": 40, "columns": 60, "robots": 3 },
        { "code": "P1", "name": "Point Hall", "kind": "point", "content": "points", "rows": 12, "columns": 15,
          "robots": 8, "topology": [)") + topology + R"(] }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

std::set<int> RobotsOf(const SimScenario& scenario, const std::string& code)
{
    std::set<int> out;
    for (const SimRobotStart& robot : scenario.vecRobots)
        if (robot.strMapCode == code)
            out.insert(robot.iId);
    return out;
}

TEST_F(PointMapSwitch, PointMapOpensWithItsPointsAndRobotsInTheWindow)
{
    Start(GridAndPointMaps(), {{"G1", "Grid Hall"}, {"P1", "Point Hall"}}, "G1");
    const std::set<int> robots = RobotsOf(sim->Scenario(), "P1");
    ASSERT_EQ(8u, robots.size());

    SwitchTo(QStringLiteral("Point Hall"));
    ASSERT_EQ("P1", CMapInfoMgr::Instance().GetCurMapCode());
    ASSERT_TRUE(WaitUntil([&robots] {
        for (int id : robots)
            if (CElementManage::Instance().GetRobotMapEle(id) <= 0)
                return false;
        return true;
    }, 20000)) << "the point map's robots never came onto the map";
    SaveShot(ScreenOnceItShows(host), "point-map-switch-point-hall.png");

    CEMapCtrl30* ctrl = MapCtrl();
    const QRect window = ctrl->rect();
    int points = 0;
    for (CDrawObject* object : ctrl->Objects()) {
        if (!object->IsPoint())
            continue;
        ++points;
        const QPoint at = static_cast<CDrawPoint*>(object)->GetScreenPos();
        EXPECT_TRUE(window.contains(at)) << "point at " << at.x() << "," << at.y();
    }
    EXPECT_EQ(20, points);
    for (int id : robots) {
        const int element = CElementManage::Instance().GetRobotMapEle(id);
        ASSERT_NE(ctrl->Element(element), nullptr) << "robot " << id;
        const QPoint at = ctrl->Element(element)->GetScreenPoint();
        EXPECT_TRUE(window.contains(at)) << "robot " << id << " at " << at.x() << "," << at.y();
    }
}

// The map panel with a point map the map information knows, no simulator; the login's server,
// the settings' current map and the robot store are given back at the end.
class StoredMapView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CSignalControlMrg::Instance())
            CSignalControlMrg::CreateInstance(nullptr);
        CRobotHash::Instance().Init();
        CMapInfoMgr::Instance().SetCurMapCode("");
        CXmlParamOperate::Instance().GetParamSetup(m_oldSetup);
        m_oldIp = CLoginManage::Instance().GetServerIP();
        m_oldPort = CLoginManage::Instance().GetServerPort();
        m_oldType = CLoginManage::Instance().GetPlatformType();
        CLoginManage::Instance().SetServerIP("10.20.30.40");
        CLoginManage::Instance().SetServerPort(8090);
        CLoginManage::Instance().SetPlatformType(0);   // no point lists to load

        WsMapInfo info;
        info.strMapCode = "SVP";
        info.strMapName = "Stored View Points";
        info.strZorIp = "127.0.0.1";
        info.iPubPort = 1;   // nobody listens there
        info.iCtrlPort = 1;
        info.iTypeCode = 2;
        info.iUnitWidth = 1000;
        info.iUnitHeight = 1000;
        info.strContent = "<MapCfg><MapType>2</MapType>"
                          "<PointInfo><id>0</id><xpos>1.000</xpos><ypos>1.000</ypos></PointInfo>"
                          "<PointInfo><id>1</id><xpos>9.000</xpos><ypos>7.000</ypos></PointInfo></MapCfg>";
        CMapInfoMgr::Instance().AddMaps({info});

        host.resize(800, 600);
        map = std::make_unique<Qarvel::CMapWidget>(&host);
        map->resize(800, 600);
    }
    void TearDown() override
    {
        bar.reset();
        map.reset();
        Qarvel::CMapSwitch::LeaveMap();
        CMapInfoMgr::Instance().SetCurMapCode("");
        CRobotHash::Instance().Init();
        CXmlParamOperate::Instance().SetParamSetup(m_oldSetup);
        CLoginManage::Instance().SetServerIP(m_oldIp);
        CLoginManage::Instance().SetServerPort(m_oldPort);
        CLoginManage::Instance().SetPlatformType(m_oldType);
    }

    void StoreView(const std::string& ip, int port, const std::string& code, float scale, float x, float y)
    {
        ParamSetupInfo setup;
        CXmlParamOperate::Instance().GetParamSetup(setup);
        setup.curMap.strIP = ip;
        setup.curMap.iPort = port;
        setup.curMap.strMapCode = code;
        setup.curMap.fMapScale = scale;
        setup.curMap.fMapPosX = x;
        setup.curMap.fMapPosY = y;
        CXmlParamOperate::Instance().SetParamSetup(setup);
    }

    // A map bar that runs only when the test calls it, showing the point map first.
    void ShowFirstMap()
    {
        bar.reset();
        Qarvel::CMapSwitch::LeaveMap();
        CMapInfoMgr::Instance().SetCurMapCode("");
        bar = std::make_unique<Qarvel::CMapTitleWidget>();
        QObject::disconnect(&CElementControl::Instance(), nullptr, bar.get(), nullptr);
        QObject::disconnect(&CTaskControl::Instance(), nullptr, bar.get(), nullptr);
        lib.Clear();
        bar->SetMapList({{"SVP", "Stored View Points"}}, "SVP");
        ASSERT_TRUE(WaitForMap(*bar));
    }

    MapLibRecorder lib;
    QWidget host;
    std::unique_ptr<Qarvel::CMapWidget> map;
    std::unique_ptr<Qarvel::CMapTitleWidget> bar;

private:
    ParamSetupInfo m_oldSetup;
    std::string m_oldIp;
    int m_oldPort = 0;
    int m_oldType = 0;
};

TEST_F(StoredMapView, FirstMapTakesOnlyAViewStoredForItself)
{
    struct Case
    {
        const char* name;
        std::string ip;
        int port;
        std::string code;
        std::string centre;
    };
    const Case cases[] = {
        {"this map of this server", "10.20.30.40", 8090, "SVP", "SetCenter 3.5 0.25 0.75"},
        {"a grid map of this server", "10.20.30.40", 8090, "G7", "SetCenter 1 0.5 0.5"},
        {"this code on another server", "10.9.9.9", 8090, "SVP", "SetCenter 1 0.5 0.5"},
        {"this code on another port", "10.20.30.40", 8091, "SVP", "SetCenter 1 0.5 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreView(c.ip, c.port, c.code, 3.5f, 0.25f, 0.75f);
        ShowFirstMap();
        EXPECT_EQ(std::vector<std::string>{c.centre}, lib.Of("SetCenter"));
        ParamSetupInfo setup;
        CXmlParamOperate::Instance().GetParamSetup(setup);
        EXPECT_EQ("SVP", setup.curMap.strMapCode);
        EXPECT_EQ("10.20.30.40", setup.curMap.strIP);
        EXPECT_EQ(8090, setup.curMap.iPort);
    }
}

} // namespace
