/*
 * Keeps one instance of each object dialog. Each is built on first use by its plugged-in maker,
 * with the main window as parent, and refilled by its filler every time it is shown. Every Show
 * operation follows the same path: build if absent and a maker is set, warn and return if there is
 * still no dialog, fill, then hand over to ShowDialog. ShowDialog places the dialog at the
 * remembered point, hides the other members of the robot, charging pile and workbench trio, and
 * records it as current.
 */
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "Monitor/ChargingPileList/ChargingPileDetailsWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/DeviceList/DeviceExcludeWidget.h"

#include "base/Log.h"

#include <QApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace Qarvel {

CDetailsDialogMgr* CDetailsDialogMgr::Instance()
{
    // Constructed once, thread-safely, and destroyed at process exit.
    static const std::unique_ptr<CDetailsDialogMgr> s_manager(new CDetailsDialogMgr());
    return s_manager.get();
}

// The command object is owned here through a raw pointer and deleted in the destructor.
CDetailsDialogMgr::CDetailsDialogMgr() : m_pControlMsg(new CControlMsg())
{
    CChargingPileDetailsWidget::Register(this);
}

CDetailsDialogMgr::~CDetailsDialogMgr()
{
    delete m_pControlMsg;
}

namespace {
// A QPointer turns null by itself when the window it points to is destroyed, so MainWindow returns
// null rather than a dangling pointer after that.
QPointer<QWidget> g_mainWindow;
} // namespace

QWidget* CDetailsDialogMgr::MainWindow()
{
    return g_mainWindow;
}

void CDetailsDialogMgr::SetMainWindow(QWidget* window)
{
    g_mainWindow = window;
}

void CDetailsDialogMgr::SetPosition(const QPoint& pt)
{
    m_ptPosition = pt;
}

// A new maker replaces the old one, but a dialog that already exists is kept and is not rebuilt
// with it. The same holds for the other three setters.
void CDetailsDialogMgr::SetDeviceDetailsDialog(Maker make, std::function<void(QWidget*, int)> fill)
{
    m_makeDeviceDetails = std::move(make);
    m_fillDeviceDetails = std::move(fill);
}

void CDetailsDialogMgr::SetChargingPileDetailsDialog(Maker make, std::function<void(QWidget*, QString)> fill)
{
    m_makeChargingPileDetails = std::move(make);
    m_fillChargingPileDetails = std::move(fill);
}

void CDetailsDialogMgr::SetWorkbenchDetailsDialog(Maker make, std::function<void(QWidget*, int, int, int)> fill)
{
    m_makeWorkbenchDetails = std::move(make);
    m_fillWorkbenchDetails = std::move(fill);
}

void CDetailsDialogMgr::SetTaskResendDialog(Maker make, std::function<void(QWidget*, QString)> fill)
{
    m_makeTaskResend = std::move(make);
    m_fillTaskResend = std::move(fill);
}

// The dialog is held through a QPointer, so if it has been destroyed it is built again here on the
// next show. A missing filler only skips the refill.
void CDetailsDialogMgr::ShowDeviceDetails(int iRobotId)
{
    if (!m_pDeviceDetails && m_makeDeviceDetails)
        m_pDeviceDetails = m_makeDeviceDetails(MainWindow());
    if (!m_pDeviceDetails) {
        QLOG_WARN("Qarvel", "no robot details dialog to show robot %d", iRobotId);
        return;
    }
    if (m_fillDeviceDetails)
        m_fillDeviceDetails(m_pDeviceDetails, iRobotId);
    ShowDialog(m_pDeviceDetails);
}

void CDetailsDialogMgr::ShowChargingPileDetails(QString strPileCode)
{
    if (!m_pChargingPileDetails && m_makeChargingPileDetails)
        m_pChargingPileDetails = m_makeChargingPileDetails(MainWindow());
    if (!m_pChargingPileDetails) {
        QLOG_WARN("Qarvel", "no charging pile details dialog to show");
        return;
    }
    if (m_fillChargingPileDetails)
        m_fillChargingPileDetails(m_pChargingPileDetails, strPileCode);
    ShowDialog(m_pChargingPileDetails);
}

void CDetailsDialogMgr::ShowTaskResend(QString strTaskId)
{
    if (!m_pTaskResend && m_makeTaskResend)
        m_pTaskResend = m_makeTaskResend(MainWindow());
    if (!m_pTaskResend) {
        QLOG_WARN("Qarvel", "no task re-send dialog to show");
        return;
    }
    if (m_fillTaskResend)
        m_fillTaskResend(m_pTaskResend, strTaskId);
    ShowDialog(m_pTaskResend);
}

void CDetailsDialogMgr::ShowWorkbenchDetails(int iType, int iX, int iY)
{
    if (!m_pWorkbenchDetails && m_makeWorkbenchDetails)
        m_pWorkbenchDetails = m_makeWorkbenchDetails(MainWindow());
    if (!m_pWorkbenchDetails) {
        QLOG_WARN("Qarvel", "no workbench details dialog to show");
        return;
    }
    if (m_fillWorkbenchDetails)
        m_fillWorkbenchDetails(m_pWorkbenchDetails, iType, iX, iY);
    ShowDialog(m_pWorkbenchDetails);
}

// Built once and reused; later calls only change its robot and its mode, with the robot set before
// the mode. It does not go through ShowDialog, so it neither hides the other dialogs nor becomes
// current.
CDeviceExcludeWidget* CDetailsDialogMgr::GetDeviceExcludeWidget(int iMode, int iRobotId)
{
    if (!m_pDeviceExclude)
        m_pDeviceExclude = new CDeviceExcludeWidget(0, -1, MainWindow());
    m_pDeviceExclude->SetRobotId(iRobotId);
    m_pDeviceExclude->SetMode(iMode);
    return m_pDeviceExclude;
}

// Only hides the dialog; it stays recorded as current.
void CDetailsDialogMgr::HideCurrent()
{
    if (m_pCurrentDialog)
        m_pCurrentDialog->hide();
}

void CDetailsDialogMgr::ShowDialog(QWidget* pDialog)
{
    if (!pDialog)
        return;
    // The clamp is written back into m_ptPosition, so later placements start from the clamped
    // point. Example: screen right edge 1919, dialog width 400, x 1700; 1700 + 400 = 2100 > 1919,
    // so x becomes 1919 - 400 - 10 = 1509.
    if (!m_ptPosition.isNull()) {
        QWidget* mainWindow = MainWindow();
        QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect();
        if (m_ptPosition.x() + pDialog->width() > area.right())
            m_ptPosition.setX(area.right() - pDialog->width() - 10);
        if (m_ptPosition.y() + pDialog->height() > area.bottom())
            m_ptPosition.setY(area.bottom() - pDialog->height() - 10);
        pDialog->move(m_ptPosition);
    }

    auto hide = [](QWidget* dialog) {
        if (dialog)
            dialog->hide();
    };
    // Only the robot, charging pile and workbench dialogs hide one another. Showing the task
    // re-send dialog hides nothing, and it is never hidden here.
    if (m_pWorkbenchDetails && pDialog == m_pWorkbenchDetails) {
        hide(m_pDeviceDetails);
        hide(m_pChargingPileDetails);
    } else if (m_pDeviceDetails && pDialog == m_pDeviceDetails) {
        hide(m_pWorkbenchDetails);
        hide(m_pChargingPileDetails);
    } else if (m_pChargingPileDetails && pDialog == m_pChargingPileDetails) {
        hide(m_pWorkbenchDetails);
        hide(m_pDeviceDetails);
    }

    // Recorded before showing, so HideCurrent reaches the dialog shown last, whichever kind it is.
    m_pCurrentDialog = pDialog;
    pDialog->show();
    QApplication::setActiveWindow(pDialog);
}

} // namespace Qarvel
