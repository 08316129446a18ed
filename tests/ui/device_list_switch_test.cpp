// The robot list of the main window across a real map switch against the simulator (two maps,
// each with a robot control server of its own): an operator who scrolled the list on one map
// and clicks its first row right after switching to the other acts on the robot the row shows,
// the new map's first robot, on the list and on the map.
#include "MainWindowSite.h"
#include "QuietDisk.h"

#include "MainWindow/MainWindow.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/HeadWidget.h"
#include "Common/IconWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "zor/ZorFactory.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTableWidgetItem>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <set>
#include <string>

namespace {

// Two maps with more robots than the list shows at once.
const char* TwoFleetsScenarioText()
{
    return R"({
      "seed": 23,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1, "robots": 30,
          "motion": "still" },
        { "code": "B2", "name": "Annex", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1, "robots": 30,
          "motion": "still" }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

class DeviceListSwitch : public MainWindowSiteTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartMainWindowSite(2, TwoFleetsScenarioText()));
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
    // The robot of the list's row at `at` (viewport coordinates), 0 for none.
    static int RobotAt(Qarvel::CCommonListWidget& table, const QPoint& at)
    {
        const QTableWidgetItem* item = table.itemAt(at);
        return item ? table.item(item->row(), 0)->text().toInt() : 0;
    }

    // The main window on "Hall" with its Monitor tab, the robot list showing every robot of
    // the map whatever its state, scrolled one turn of the wheel down: its top row is the
    // fourth robot.
    void OpenHallScrolled()
    {
        ParamSetupInfo setup = m_oldSetup;
        setup.curMap.strIP = CLoginManage::Instance().GetServerIP();
        setup.curMap.iPort = CLoginManage::Instance().GetServerPort();
        setup.curMap.strMapCode = "A1";
        setup.curMap.iTab = 0;   // the Monitor tab with the robot list
        CXmlParamOperate::Instance().SetParamSetup(setup);
        CMapInfoMgr::Instance().SetCurMapCode("");

        window = std::make_unique<Qarvel::CMainWindow>(nullptr, QuietDisk());
        ASSERT_TRUE(ShowAtDeskSize(*window, QSize(1366, 768)));
        list = window->findChild<Qarvel::CDeviceListWidget*>(QStringLiteral("m_pDeviceListWidget"));
        ASSERT_NE(nullptr, list);
        table = list->Table();
        auto* head = qobject_cast<Qarvel::CHeadWidget*>(list->GetHeadWidget());
        ASSERT_NE(nullptr, head);
        QTest::mouseClick(head->Item(0), Qt::LeftButton);
        ASSERT_EQ(0, list->CurrentStatus());
        const std::set<int> hall = RobotsOf("A1");
        ASSERT_TRUE(WaitUntil([&] { return Listed(hall); }, 30000)) << "the list shows " << table->rowCount() << " robots";

        QApplication::processEvents();
        ASSERT_GT(table->verticalScrollBar()->maximum(), 3) << "the list shows every robot at once";
        const QPoint wheelAt = table->viewport()->rect().center();
        QWheelEvent wheel(wheelAt, table->viewport()->mapToGlobal(wheelAt), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &wheel);
        QApplication::processEvents();
        ASSERT_EQ(3, table->rowAt(0)) << "the wheel did not scroll the list";
    }

    // Switches to "Annex" as the map bar does, until the list shows its robots, each on the map.
    void SwitchToAnnex()
    {
        Qarvel::CMapTitleWidget& bar = *window->MapTitle();
        const std::set<int> annex = RobotsOf("B2");
        bar.OnActivated(bar.MapCombo()->findText(QStringLiteral("Annex")));
        ASSERT_TRUE(WaitForMap(bar));
        ASSERT_EQ("B2", CMapInfoMgr::Instance().GetCurMapCode());
        ASSERT_TRUE(WaitUntil([&] { return Listed(annex) && OnTheMap(annex); }, 30000))
            << "the list shows " << table->rowCount() << " robots";
        QApplication::processEvents();
    }

    // Every one of the robots has its row.
    bool Listed(const std::set<int>& robots) const
    {
        for (int id : robots)
            if (list->RowOf(id) < 0)
                return false;
        return true;
    }

    // Where the operator points at the list's top row.
    QPoint TopRow() const { return QPoint(table->columnViewportPosition(0) + 10, table->rowHeight(0) / 2); }

    std::unique_ptr<Qarvel::CMainWindow> window;
    Qarvel::CDeviceListWidget* list = nullptr;
    Qarvel::CCommonListWidget* table = nullptr;
};

} // namespace

// An operator who turned the list down on one map clicks its first row right after the
// switch: the click acts on the robot that row shows, the new map's first robot, in the list
// and on the map.
TEST_F(DeviceListSwitch, TheFirstRowClickedRightAfterASwitchActsOnTheNewMapsFirstRobot)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallScrolled());
    ASSERT_NO_FATAL_FAILURE(SwitchToAnnex());

    const int shown = RobotAt(*table, TopRow());
    const int first = table->item(0, 0)->text().toInt();
    EXPECT_EQ(first, shown) << "the list opened the new map scrolled to row " << table->rowAt(0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, TopRow());
    EXPECT_EQ(shown, list->UnfoldRobotId()) << "the click acted on another robot than the row it landed on";
    EXPECT_EQ(first, list->UnfoldRobotId());
    // On the map too, where the robot has reported (the list shows robots yet to report).
    if (RobotsOf("B2").count(first))
        EXPECT_EQ(first, EmapDialog()->MapCtrl()->GetSelectMapEle()) << "the map selected another robot";
}

// A press on a row of one map whose release comes after the switch rebuilt the list under it
// acts on no robot: neither the one pressed, gone with its map, nor the one now under the
// pointer.
TEST_F(DeviceListSwitch, APressBeforeASwitchAndItsReleaseAfterActOnNoRobot)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallScrolled());
    const int pressed = RobotAt(*table, TopRow());
    ASSERT_NE(0, pressed);
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, TopRow());
    ASSERT_NO_FATAL_FAILURE(SwitchToAnnex());
    ASSERT_NE(pressed, RobotAt(*table, TopRow()));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, TopRow());
    EXPECT_EQ(-1, list->UnfoldRobotId()) << "the click acted on robot " << list->UnfoldRobotId();
    EXPECT_EQ(-1, EmapDialog()->MapCtrl()->GetSelectMapEle()) << "the map selected a robot";
}
