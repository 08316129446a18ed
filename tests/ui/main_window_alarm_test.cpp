// The alarm strip and the dashboard page in the main window: the strip sits under the map
// and follows clicks on the map's robots.
#include "AlarmUiSupport.h"

#include "AlarmCenter/AlarmInfoWidget.h"
#include "ControlCenter/Dashboard/DashboardWidget.h"
#include "MapView/MapWidget.h"
#include "MainWindow/MainWindow.h"

#include <gtest/gtest.h>

using Qarvel::CAlarmInfoWidget;
using Qarvel::CMainWindow;

TEST(MainWindowAlarms, StripUnderTheMapFollowsRobotClicks)
{
    CMainWindow::SetProcessEndsWithWindow(false);
    SetAlarmSettings(1, 0);
    CMainWindow window;
    auto* strip = window.findChild<CAlarmInfoWidget*>(QStringLiteral("m_pWidgetAlarmInfo"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->parentWidget(), window.findChild<QWidget*>(QStringLiteral("m_pWidgetMap")));
    EXPECT_NE(window.findChild<Qarvel::CDashboardWidget*>(), nullptr);
    window.show();
    emit window.MapHost()->SignalMapEvent(2024, 0, 31);
    EXPECT_TRUE(strip->IsSelectedView());
    EXPECT_EQ(StateText(strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm"}), QStringLiteral("31"));
    SetAlarmSettings(2, 0);
}
