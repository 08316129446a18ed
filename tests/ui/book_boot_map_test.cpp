// The Book Boot page of the Control tab with the real map library in a shown map panel: the
// map bar puts the simulator's robots on the map as elements, the operator marks the cells
// they stand on with the mouse and releases it; the page picks those robots, the map marks
// their elements, and the booking goes to the robot control server.
#include "ControlCenterSite.h"
#include "WaitUntil.h"

#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapWidget.h"

#include "Controller/ElementControl.h"
#include "ElementManage/MapSwitch.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/EMapElement.h"
#include "maplib/StaticMapWnd.h"

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <set>

using Qarvel::CControlCenterWidget;
using Qarvel::CControlOperateWidget;
using Qarvel::CElementManage;

namespace {

CEMapCtrl30* MapCtrl()
{
    return EmapDialog() ? EmapDialog()->MapCtrl() : nullptr;
}

// The robots the map bar has put on the map library as elements.
std::set<int> RobotsOnTheMap()
{
    std::set<int> out;
    std::vector<RobotInfo> robots;
    CElementControl::Instance().GetRobotInfoList(robots, 1);
    for (const RobotInfo& robot : robots)
        if (CElementManage::Instance().GetRobotMapEle(robot.iRobotId) > 0)
            out.insert(robot.iRobotId);
    return out;
}

// The host ids of the map library's elements that carry the second mark.
std::set<int> MarkedOnTheMap()
{
    std::set<int> out;
    if (CEMapCtrl30* ctrl = MapCtrl())
        for (const CEMapElement* element : ctrl->ElementsInOrder())
            if (element->IsHighlighted())
                out.insert(element->GetHostId());
    return out;
}

class BookBootOnTheMap : public ControlCenterSite
{
protected:
    void SetUp() override
    {
        ControlCenterSite::SetUp();
        // The map library itself answers: the recorder's scripted selection stays out.
        Qarvel::SetMapLib(nullptr);
    }
    void TearDown() override
    {
        bar.reset();
        map.reset();
        Qarvel::CMapSwitch::LeaveMap();
        ControlCenterSite::TearDown();
    }

    // The map panel shown with map A1 loaded by the map bar, whose robots come onto it.
    void ShowMapWithRobots(int robots)
    {
        host.resize(900, 650);
        map = std::make_unique<Qarvel::CMapWidget>(&host);
        map->resize(900, 650);
        host.show();
        bar = std::make_unique<Qarvel::CMapTitleWidget>();
        bar->SetMapList({{"A1", "Hall"}, {"B2", "Annex"}}, "A1");
        ASSERT_NE(nullptr, MapCtrl());
        ASSERT_TRUE(WaitUntil([&] { return RobotsOnTheMap().size() == static_cast<std::size_t>(robots); }, 20000))
            << "the robots never came onto the map";
    }

    QWidget host;
    std::unique_ptr<Qarvel::CMapWidget> map;
    std::unique_ptr<Qarvel::CMapTitleWidget> bar;
};

TEST_F(BookBootOnTheMap, CellsMarkedWithTheMousePickTheRobotsOnThem)
{
    LogIn("op", 2, false);
    ASSERT_TRUE(CElementManage::Instance().Init());
    ASSERT_NO_FATAL_FAILURE(ShowMapWithRobots(3));

    CControlCenterWidget page;
    page.show();
    page.findChild<QAbstractButton*>(QStringLiteral("m_pBtnBookBootEdit"))->click();
    CControlOperateWidget* operate = page.OperateWidget();
    ASSERT_EQ(1, operate->GetOperatePage());
    QAbstractButton* editMode = operate->findChild<QAbstractButton*>(QStringLiteral("m_pBtnEditMode"));
    ASSERT_NE(nullptr, editMode);
    editMode->click();

    // A band over the whole map: every cell is marked, the robots' cells among them.
    const std::set<int> robots = RobotsOnTheMap();
    CEMapCtrl30* ctrl = MapCtrl();
    QTest::mousePress(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseMove(ctrl, QPoint(ctrl->width() / 2, ctrl->height() / 2));
    QTest::mouseRelease(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(ctrl->width() - 2, ctrl->height() - 2));
    ASSERT_TRUE(WaitUntil([&] { return operate->SelectedRobots().size() == robots.size(); }, 5000))
        << "picked " << operate->SelectedRobots().size() << " of " << robots.size();
    const std::vector<int> picked = operate->SelectedRobots();
    EXPECT_EQ(robots, std::set<int>(picked.begin(), picked.end()));
    EXPECT_EQ(robots, MarkedOnTheMap());
#ifdef QARVEL_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR));
    host.grab().save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/book-boot-marked.png"));
#endif

    // The same cells released again: the pick is made anew, the marks switch off.
    QTest::mousePress(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(ctrl->width() - 2, ctrl->height() - 2));
    EXPECT_TRUE(WaitUntil([&] { return operate->SelectedRobots().empty(); }, 5000));
    EXPECT_TRUE(MarkedOnTheMap().empty());
    QTest::mousePress(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(ctrl->width() - 2, ctrl->height() - 2));
    ASSERT_TRUE(WaitUntil([&] { return operate->SelectedRobots().size() == robots.size(); }, 5000));

    // The booking of an immediate shut-down goes out for the picked robots.
    op.answers = {};
    operate->Form().m_pBtnBookBootOk->click();
    const std::vector<std::string> sent = WaitRequests({"CLOSE_ROBOT_REQ"}, 1);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent.back().find("CLOSE_ROBOT_REQ count=3")) << sent.back();
    for (int id : robots)
        EXPECT_NE(std::string::npos, sent.back().find(" " + std::to_string(id) + "/1/0/0")) << sent.back();
}

} // namespace
