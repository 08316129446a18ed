/*
 * Shows one robot's position and drives its three buttons from the status, action and run status
 * the robot list feeds in. UpdateButtons sets the exclude button's caption and enabled state from
 * the status, and the cancel button's caption from the action and platform type. Both buttons are
 * enabled only with the control right the sources report, and the cancel button only while the
 * robot has a task. SetPosition also rechecks that task. Clicks go to the control messenger or the
 * details dialog of the CDetailsDialogMgr singleton, for m_iRobotId, which an element click on the
 * map replaces.
 */
#include "Monitor/DeviceList/DeviceUnfoldWidget.h"

#include "MapView/MapEventMrg.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/UnfoldCardForm.h"

#include <QLabel>
#include <QPushButton>

namespace Qarvel {

namespace {
constexpr unsigned kMsgElementClicked = 2024;
}

// Delegates with the program-wide sources; the other constructor takes any sources.
CDeviceUnfoldWidget::CDeviceUnfoldWidget(int iRobotId, QWidget* parent)
    : CDeviceUnfoldWidget(iRobotId, parent, CDeviceListSources::Program())
{
}

CDeviceUnfoldWidget::CDeviceUnfoldWidget(int iRobotId, QWidget* parent, CDeviceListSources sources)
    : QWidget(parent), m_sources(std::move(sources)), m_iRobotId(iRobotId)
{
    // SetupUi must come first: the connects below and InitTexts use the buttons and labels it
    // stores.
    SetupUi();
    connect(m_pBtnExclude, &QPushButton::clicked, this, &CDeviceUnfoldWidget::OnBtnClicked);
    connect(m_pBtnCancelCharger, &QPushButton::clicked, this, &CDeviceUnfoldWidget::OnBtnClicked);
    connect(m_pBtnMoreDetails, &QPushButton::clicked, this, &CDeviceUnfoldWidget::OnBtnClicked);
    // Without the relay singleton the card never follows map clicks.
    if (CMapEventMrg* relay = CMapEventMrg::Instance())
        connect(relay, &CMapEventMrg::SignalMapEvent, this, &CDeviceUnfoldWidget::OnMapEvent);
    InitTexts();
}

CDeviceUnfoldWidget::~CDeviceUnfoldWidget() = default;

void CDeviceUnfoldWidget::SetupUi()
{
    // The shared form builds the layout and writes the three button pointers through the addresses
    // given, each with its object name; the two labels are taken from the result.
    const CUnfoldCardForm form = SetupUnfoldCardForm(this, QStringLiteral("CDeviceUnfoldWidget"),
                                                     {{&m_pBtnExclude, QStringLiteral("m_pBtnExclude")},
                                                      {&m_pBtnCancelCharger, QStringLiteral("m_pBtnCancelCharger")},
                                                      {&m_pBtnMoreDetails, QStringLiteral("m_pBtnMoreDetails")}});
    m_pLabelCurrentPosition = form.pLabelCurrentPosition;
    m_pLabelCurrentPositionValue = form.pLabelCurrentPositionValue;
}

void CDeviceUnfoldWidget::InitTexts()
{
    // Captions and enabled states start from the default status 0 and action 0, with the current
    // control right and task.
    UpdateButtons();
    m_pBtnMoreDetails->setText(tr("More Details"));
    m_pLabelCurrentPosition->setText(tr("Current Position"));
}

bool CDeviceUnfoldWidget::RobotHasTask() const
{
    // No task id source, or an empty task id, counts as no task.
    return m_sources.robotTaskId && !m_sources.robotTaskId(m_iRobotId).empty();
}

void CDeviceUnfoldWidget::UpdateButtons()
{
    // As in the robot's details dialog: what changes the robot needs the control right.
    const bool right = m_sources.controlRight ? m_sources.controlRight() : false;
    // Status 5 shows Cancel Exclude but is never enabled; 2 reads ReMove, 4 Cancel Exclude and any
    // other Exclude, each enabled only with the control right.
    switch (m_iStatus) {
    case 5:
        m_pBtnExclude->setText(tr("Cancel Exclude"));
        m_pBtnExclude->setEnabled(false);
        break;
    case 2:
        m_pBtnExclude->setText(tr("ReMove"));
        m_pBtnExclude->setEnabled(right);
        break;
    case 4:
        m_pBtnExclude->setText(tr("Cancel Exclude"));
        m_pBtnExclude->setEnabled(right);
        break;
    default:
        m_pBtnExclude->setText(tr("Exclude"));
        m_pBtnExclude->setEnabled(right);
        break;
    }

    // The cancel button is hidden in status 2 but still gets its caption and enabled state below,
    // ready for when the status changes.
    m_pBtnCancelCharger->setVisible(m_iStatus != 2);
    const int platformType = m_sources.platformType ? m_sources.platformType() : 0;
    m_pBtnCancelCharger->setText(IsChargingAction(platformType, m_iAction) ? tr("Cancel Charger")
                                                                          : tr("Cancel Task"));
    // Cached so SetPosition can tell when a task appears or goes and only then rebuild the
    // buttons.
    m_bHasTask = RobotHasTask();
    m_pBtnCancelCharger->setEnabled(m_bHasTask && right);
}

void CDeviceUnfoldWidget::SetPosition(int iX, int iY, int iHeading)
{
    // Status 2 shows a dash instead of coordinates; otherwise (1200, 340, 90) shows "1200,  340,
    // 90" followed by the translated unit.
    if (m_iStatus == 2)
        m_pLabelCurrentPositionValue->setText(tr("--"));
    else
        m_pLabelCurrentPositionValue->setText(
            QStringLiteral("%1,  %2,  %3").arg(iX).arg(iY).arg(iHeading) + tr("du"));
    // A robot can get or lose its task while status, action and run status stay: the
    // cancel button must follow the task too.
    if (RobotHasTask() != m_bHasTask)
        UpdateButtons();
}

void CDeviceUnfoldWidget::OnBtnClicked()
{
    QObject* from = sender();
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    if (!mgr)
        return;
    if (from == m_pBtnExclude) {
        // Status 2 (ReMove) sends type 0, status 4 (Cancel Exclude) sends 2, and any other status
        // sends 1; for example, status 3 sends 1.
        const int type = m_iStatus == 2 ? 0 : (m_iStatus == 4 ? 2 : 1);
        if (CControlMsg* msg = mgr->GetControlMsg())
            msg->OnControlRobot(m_iRobotId, type);
    } else if (from == m_pBtnCancelCharger) {
        // Decided from the caption UpdateButtons set: anything but the translated Cancel Task
        // means the charger, so both texts must come from the same tr call.
        const bool charger = m_pBtnCancelCharger->text() != tr("Cancel Task");
        if (CControlMsg* msg = mgr->GetControlMsg())
            msg->OnCancelTask(m_iRobotId, charger);
    } else if (from == m_pBtnMoreDetails) {
        // The dialog position is reset to a null QPoint before the dialog opens.
        mgr->SetPosition(QPoint());
        mgr->ShowDeviceDetails(m_iRobotId);
    }
}

void CDeviceUnfoldWidget::OnMapEvent(const quint32 uType, const quintptr, const qintptr lParam)
{
    // Every element click replaces the robot id the buttons act on; status, action and captions
    // are not reloaded here.
    if (uType == kMsgElementClicked)
        m_iRobotId = static_cast<int>(lParam);
}

} // namespace Qarvel
