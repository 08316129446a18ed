#pragma once
// A fixture for tests that build the client's main window on the shell's site: the simulator,
// logged in as "op" on a platform type, the settings and the robot store given back after
// the test, and the window's end not ending the test process.

#include "MapBarWait.h"
#include "SimSiteSupport.h"
#include "UiSite.h"

#include "MainWindow/MainWindow.h"
#include "SignalControlMrg.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapSwitch.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include <gtest/gtest.h>
#include <QTest>

class MainWindowSiteTest : public sim_site::SiteTest
{
protected:
    // Platform type 1 logs in through the task platform, the others through the order system.
    void StartMainWindowSite(int platformType, const char* scenarioText = UiScenarioText())
    {
        StartSite(scenarioText);
        LogInToSite("op", platformType != 1);
        CLoginManage::Instance().SetPlatformType(platformType);
        CXmlParamOperate::Instance().GetParamSetup(m_oldSetup);
        Qarvel::CMainWindow::SetProcessEndsWithWindow(false);
    }
    // The site's base data as the start-up's loader takes it: robots, maps and their elements.
    static void LoadBaseData()
    {
        Qarvel::DestroyZorObject();
        CRobotHash::Instance().Init();
        ASSERT_FALSE(CWebMgr::Instance()->Init());   // true: the maps were not read
        ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
        if (!CSignalControlMrg::Instance())
            CSignalControlMrg::CreateInstance(nullptr);
    }
    void StopMainWindowSite()
    {
        Qarvel::CMapSwitch::LeaveMap();
        CRobotHash::Instance().Init();
        CXmlParamOperate::Instance().SetParamSetup(m_oldSetup);
        StopSite();
    }

    // Shows the window at exactly this desktop size once its first map has gone in, with no
    // minimum of its own standing in the way of a small screen.
    static ::testing::AssertionResult ShowAtDeskSize(Qarvel::CMainWindow& window, const QSize& size)
    {
        if (!WaitForMap(*window.MapTitle()))
            return ::testing::AssertionFailure() << "the first map never went in";
        window.setMinimumSize(0, 0);
        window.resize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return ::testing::AssertionFailure() << "the window was never shown";
        return ::testing::AssertionSuccess();
    }

    ParamSetupInfo m_oldSetup;
};
