// The main window's Monitor tab (offscreen): it holds the robot list under its status
// filter bar and the export button that opens the list export dialog.
#include "QuietDisk.h"

#include "MainWindow/DiskCheck.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/TabWidget.h"
#include "Monitor/DeviceList/DeviceExportWidget.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/MonitorCommon/HeadWidget.h"

#include "BasicParamManage/XmlParamOperate.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using Qarvel::CMainWindow;

TEST(MonitorTab, HoldsTheRobotListAndItsExport)
{
    // Both calls run before the window is built, and the test relies on it to build the whole main
    // window offscreen.
    CMainWindow::SetProcessEndsWithWindow(false);
    CXmlParamOperate::Instance().ReadParamSetup();
    CMainWindow window(nullptr, QuietDisk());
    window.resize(1400, 900);
    window.show();
    // Processing the events queued by show() lets the window lay itself out before the lookups and
    // the screenshot.
    QApplication::processEvents();

    auto* tabs = window.findChild<Qarvel::CTabWidget*>(QStringLiteral("m_pTabWidget"));
    ASSERT_NE(tabs, nullptr);
    QWidget* page = tabs->Page(0);
    ASSERT_NE(page, nullptr);
    auto* list = page->findChild<Qarvel::CDeviceListWidget*>(QStringLiteral("m_pDeviceListWidget"));
    ASSERT_NE(list, nullptr);
    // qobject_cast yields null for anything that is not a CHeadWidget, so the assert checks the
    // head's type as well as its presence.
    auto* head = qobject_cast<Qarvel::CHeadWidget*>(list->GetHeadWidget());
    ASSERT_NE(head, nullptr);
    // The head must lie inside the Monitor page rather than in a window of its own.
    EXPECT_TRUE(page->isAncestorOf(head));
    // At least five status filter entries are required.
    EXPECT_GE(head->ItemCount(), 5);
    EXPECT_EQ(list->GetListTitle(), QStringLiteral("Device List"));

#ifdef QARVEL_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR));
    window.grab().save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/monitor_tab.png"));
#endif

    auto* exportButton = page->findChild<QPushButton*>(QStringLiteral("m_pBtnDeviceListExport"));
    ASSERT_NE(exportButton, nullptr);
    // The export dialog already exists as a child of the page before any click, so it is found by
    // type alone.
    auto* dialog = page->findChild<Qarvel::CDeviceExportWidget*>();
    ASSERT_NE(dialog, nullptr);
    bool opened = false;
    // The zero-delay timer fires only once an event loop runs. So opened becomes true only if
    // clicking runs a loop while the dialog shows, as a modal exec does. The reject() then ends
    // that loop so that click() returns.
    QTimer::singleShot(0, dialog, [&] {
        opened = dialog->isVisible();
        dialog->reject();
    });
    exportButton->click();
    EXPECT_TRUE(opened);
    // Once rejected, the dialog is hidden again.
    EXPECT_FALSE(dialog->isVisible());
}
