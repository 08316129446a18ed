// The main window's first map against the simulator with slow answers: it is prepared on the
// thread pool like every switch, so the constructor returns and the window serves its events
// while the web service holds the answer back; the stored tab comes first, then the map with
// its stored view, then the map options.
#include "MapBarWait.h"
#include "MapLibRecorder.h"
#include "QuietDisk.h"
#include "MainWindowSite.h"
#include "SimSiteSupport.h"
#include "UiSite.h"

#include "MainWindow/DiskCheck.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/TabWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapSwitch.h"
#include "robot/robot_hash/RobotVisitors.h"

#include <QComboBox>
#include <QTimer>

#include <algorithm>

namespace {

class MainWindowFirstMap : public MainWindowSiteTest
{
protected:
    void SetUp() override { StartMainWindowSite(2); }
    void TearDown() override
    {
        sim->SetAnswerDelay(0);
        StopMainWindowSite();
    }

    // The position of the first recorded call that starts with name; -1 when none.
    static long IndexOf(const MapLibRecorder& lib, const std::string& name)
    {
        const auto found = std::find_if(lib.calls.begin(), lib.calls.end(),
                                        [&](const std::string& line) { return line.rfind(name, 0) == 0; });
        return found == lib.calls.end() ? -1 : static_cast<long>(found - lib.calls.begin());
    }

    ParamSetupInfo m_oldSetup;
};

TEST_F(MainWindowFirstMap, IsPreparedOffTheGuiThreadAndArrivesWithItsTabViewAndOptionsInOrder)
{
    // The last session: the Control tab, this server's map A1 at a view of its own.
    ParamSetupInfo setup = m_oldSetup;
    setup.curMap.strIP = CLoginManage::Instance().GetServerIP();
    setup.curMap.iPort = CLoginManage::Instance().GetServerPort();
    setup.curMap.strMapCode = "A1";
    setup.curMap.fMapScale = 2.5f;
    setup.curMap.fMapPosX = 0.25f;
    setup.curMap.fMapPosY = 0.75f;
    setup.curMap.iTab = 1;
    CXmlParamOperate::Instance().SetParamSetup(setup);
    CMapInfoMgr::Instance().SetCurMapCode("");   // as after the start-up: no map shown yet

    MapLibRecorder lib;
    sim->SetAnswerDelay(1500);
    Qarvel::CMainWindow window(nullptr, QuietDisk());
    Qarvel::CMapTitleWidget& bar = *window.MapTitle();

    // The constructor has returned with the map still being prepared: nothing of it is in
    // the map library yet, and the stored tab is already back.
    EXPECT_TRUE(bar.IsSwitching());
    EXPECT_EQ(-1, IndexOf(lib, "AddMap"));
    EXPECT_EQ("A1", CMapInfoMgr::Instance().GetCurMapCode());
    auto* tabs = window.findChild<Qarvel::CTabWidget*>(QStringLiteral("m_pTabWidget"));
    ASSERT_NE(nullptr, tabs);
    EXPECT_TRUE(tabs->Page(1)->isVisibleTo(tabs));
    EXPECT_FALSE(tabs->Page(0)->isVisibleTo(tabs));

    // The window serves its events meanwhile.
    int ticksWhilePreparing = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (bar.IsSwitching())
            ++ticksWhilePreparing;
    });
    ticker.start(10);
    ASSERT_TRUE(Received("web", "GetMapDateInfo", "A1"));
    ASSERT_TRUE(WaitForMap(bar));
    ticker.stop();
    EXPECT_GT(ticksWhilePreparing, 0);

    // Then the map, at its stored view, and the map options after it.
    const long added = IndexOf(lib, "AddMap");
    const long centred = IndexOf(lib, "SetCenter 2.5 0.25 0.75");
    const long cleared = IndexOf(lib, "ClearMapBlckCoor 0");
    const long directions = IndexOf(lib, "ShowMapDir");
    EXPECT_GE(added, 0);
    EXPECT_GT(centred, added);
    EXPECT_GT(cleared, centred);
    EXPECT_GT(directions, cleared);
    EXPECT_EQ(0, bar.MapCombo()->currentIndex());
}

} // namespace
