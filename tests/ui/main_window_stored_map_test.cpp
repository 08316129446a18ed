// The main window's first map when the settings name the map shown last, against the
// simulator: a stored map the server still lists comes back; one it no longer lists (renamed
// or removed there) gives the first map of the list, loaded in the map library with its
// robots on the map and in the robot list, the bar naming it, and a warning in the log. The
// bar never names a map that is not loaded.
#include "MainWindowSite.h"
#include "QuietDisk.h"
#include "ScreenPixels.h"

#include "LogCapture.h"

#include "MainWindow/MainWindow.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "zor/ZorFactory.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"

#include <QComboBox>
#include <QDir>

#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace {

struct StoredMapCase
{
    const char* label;
    const char* storedCode;   // CurMap of the settings, for this server
    const char* shownCode;
    const char* shownName;
    bool warned;
};

void PrintTo(const StoredMapCase& c, std::ostream* out)
{
    *out << c.label;
}

const StoredMapCase kCases[] = {
    {"GoneFromTheServer", "GONE", "A1", "Hall", true},
    {"StillListed", "B2", "B2", "Annex", false},
};

class MainWindowStoredMap : public MainWindowSiteTest, public ::testing::WithParamInterface<StoredMapCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartMainWindowSite(2, TwoHallsScenarioText()));
        ASSERT_NO_FATAL_FAILURE(LoadBaseData());
    }
    void TearDown() override
    {
        window.reset();
        Qarvel::DestroyZorObject();
        StopMainWindowSite();
    }

    std::set<int> RobotsOf(const std::string& code) const
    {
        std::set<int> out;
        for (const SimRobotStart& robot : sim->Scenario().vecRobots)
            if (robot.strMapCode == code)
                out.insert(robot.iId);
        return out;
    }

    // Every robot has its element in the map library.
    static bool OnTheMap(const std::set<int>& robots)
    {
        const CEMapCtrl30* map = EmapDialog()->MapCtrl();
        for (int id : robots) {
            const int element = Qarvel::CElementManage::Instance().GetRobotMapEle(id);
            if (element <= 0 || !map->Element(element))
                return false;
        }
        return true;
    }

    void Keep(const QString& name) const
    {
        const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/stored-map");
        QDir().mkpath(folder);
        OnScreen(*window).save(folder + "/" + name + ".png");
    }

    std::unique_ptr<Qarvel::CMainWindow> window;
};

TEST_P(MainWindowStoredMap, TheBarNamesTheMapThatIsLoadedWithItsRobots)
{
    const StoredMapCase& c = GetParam();
    ParamSetupInfo setup = m_oldSetup;
    setup.curMap.strIP = CLoginManage::Instance().GetServerIP();
    setup.curMap.iPort = CLoginManage::Instance().GetServerPort();
    setup.curMap.strMapCode = c.storedCode;
    setup.curMap.iTab = 0;   // the Monitor tab with the robot list
    CXmlParamOperate::Instance().SetParamSetup(setup);
    CMapInfoMgr::Instance().SetCurMapCode("");   // as after the start-up: no map shown yet

    LogCapture log;
    window = std::make_unique<Qarvel::CMainWindow>(nullptr, QuietDisk());
    ASSERT_TRUE(ShowAtDeskSize(*window, QSize(1366, 768)));
    Qarvel::CMapTitleWidget& bar = *window->MapTitle();

    // The map the bar names is the one in the map library.
    EXPECT_EQ(QString::fromUtf8(c.shownName), bar.MapCombo()->currentText());
    EXPECT_EQ(c.shownCode, CMapInfoMgr::Instance().GetCurMapCode());
    EXPECT_EQ(c.shownName, EmapDialog()->MapCtrl()->MapName());

    // Its robots come onto the map and into the robot list.
    const std::set<int> robots = RobotsOf(c.shownCode);
    ASSERT_FALSE(robots.empty());
    EXPECT_TRUE(WaitUntil([&] { return OnTheMap(robots); }, 30000)) << "the robots never came onto the map";
    auto* list = window->findChild<Qarvel::CDeviceListWidget*>(QStringLiteral("m_pDeviceListWidget"));
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(WaitUntil([&] { return list->Table()->rowCount() == static_cast<int>(robots.size()); }, 30000))
        << "the robot list shows " << list->Table()->rowCount() << " robots of " << robots.size();
    Keep(QString::fromLatin1(c.label));

    if (c.warned)
        EXPECT_EQ("WARN", log.LevelOf(c.storedCode)) << "the stored map's loss was not reported";
    else
        EXPECT_FALSE(log.Contains("not in the server's map list"));
}

INSTANTIATE_TEST_SUITE_P(FirstMap, MainWindowStoredMap, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StoredMapCase>& info) { return info.param.label; });

} // namespace
