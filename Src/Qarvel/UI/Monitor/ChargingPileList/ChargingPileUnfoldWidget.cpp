/*
 * A card that shows one pile's position and two buttons whose meaning follows the robot id the
 * list feeds it. With an id of 1 or more, the details button opens that robot's details and the
 * cancel button cancels its task as a charger cancel. Otherwise only the details button shows, and
 * it opens the pile's details. Both buttons lead to OnBtnClicked, which tells them apart by
 * sender.
 */
#include "Monitor/ChargingPileList/ChargingPileUnfoldWidget.h"

#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/UnfoldCardForm.h"

#include "LoginManage/LoginManage.h"

#include <QLabel>
#include <QPushButton>

namespace Qarvel {

CChargingPileUnfoldWidget::CChargingPileUnfoldWidget(const QString& strName, QWidget* parent)
    : QWidget(parent), m_strPileName(strName), m_iRobotId(-1)
{
    SetupUi();
    connect(m_pBtnCancelCharger, &QPushButton::clicked, this, &CChargingPileUnfoldWidget::OnBtnClicked);
    connect(m_pBtnMoreDetails, &QPushButton::clicked, this, &CChargingPileUnfoldWidget::OnBtnClicked);
    InitTexts();
}

CChargingPileUnfoldWidget::~CChargingPileUnfoldWidget() = default;

void CChargingPileUnfoldWidget::SetupUi()
{
    const CUnfoldCardForm form = SetupUnfoldCardForm(this, QStringLiteral("CChargingPileUnfoldWidget"),
                                                     {{&m_pBtnCancelCharger, QStringLiteral("m_pBtnCancelCharger")},
                                                      {&m_pBtnMoreDetails, QStringLiteral("m_pBtnMoreDetails")}});
    m_pLabelCurrentPosition = form.pLabelCurrentPosition;
    m_pLabelCurrentPositionValue = form.pLabelCurrentPositionValue;
}

// Calls SetRobotId with the stored id, which is -1 right after construction, so the captions and
// visibility are set before the list sends an id.
void CChargingPileUnfoldWidget::InitTexts()
{
    m_pBtnCancelCharger->setText(tr("Cancel Charger"));
    m_pLabelCurrentPosition->setText(tr("Current Position"));
    SetRobotId(m_iRobotId);
}

// Runs at every refresh, so the cancel button's enabled state follows the current control right.
void CChargingPileUnfoldWidget::SetRobotId(int iRobotId)
{
    m_iRobotId = iRobotId;
    if (iRobotId < 1) {
        m_pBtnMoreDetails->setText(tr("More Details"));
        m_pBtnCancelCharger->hide();
        return;
    }
    m_pBtnMoreDetails->setText(tr("Device Details"));
    m_pBtnCancelCharger->show();
    m_pBtnCancelCharger->setEnabled(CLoginManage::Instance().HasControlRight());
}

void CChargingPileUnfoldWidget::SetCurrentPosition(int x, int y)
{
    m_pLabelCurrentPositionValue->setText(QStringLiteral("%1,%2").arg(x).arg(y));
}

void CChargingPileUnfoldWidget::OnBtnClicked()
{
    QObject* button = sender();
    CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
    // The cancel goes through the shared CControlMsg with no parent, so its dialogs fall back to
    // the main window.
    if (button == m_pBtnCancelCharger) {
        if (m_iRobotId > 0)
            mgr->GetControlMsg()->OnCancelTask(m_iRobotId, true, nullptr);
    } else if (button == m_pBtnMoreDetails) {
        // Clears the manager's position before either dialog is shown.
        mgr->SetPosition(QPoint());
        if (m_iRobotId > 0)
            mgr->ShowDeviceDetails(m_iRobotId);
        else
            mgr->ShowChargingPileDetails(m_strPileName);
    }
}

} // namespace Qarvel
