#include "Monitor/ChargingPileList/ChargingPileUnfoldWidget.h"

#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "LoginManage/LoginManage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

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
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CChargingPileUnfoldWidget"));
    resize(329, 95);
    setMinimumWidth(329);
    setMaximumWidth(329);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(16);
    gridLayout->setContentsMargins(0, 18, 10, 14);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pLabelCurrentPosition = new QLabel(this);
    m_pLabelCurrentPosition->setObjectName(QStringLiteral("m_pLabelCurrentPosition"));
    m_pLabelCurrentPosition->setMinimumWidth(98);
    horizontalLayout->addWidget(m_pLabelCurrentPosition);
    horizontalLayout->addItem(new QSpacerItem(60, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    m_pLabelCurrentPositionValue = new QLabel(this);
    m_pLabelCurrentPositionValue->setObjectName(QStringLiteral("m_pLabelCurrentPositionValue"));
    horizontalLayout->addWidget(m_pLabelCurrentPositionValue);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(8);
    m_pBtnCancelCharger = new QPushButton(this);
    m_pBtnCancelCharger->setObjectName(QStringLiteral("m_pBtnCancelCharger"));
    horizontalLayout_2->addWidget(m_pBtnCancelCharger);
    m_pBtnMoreDetails = new QPushButton(this);
    m_pBtnMoreDetails->setObjectName(QStringLiteral("m_pBtnMoreDetails"));
    horizontalLayout_2->addWidget(m_pBtnMoreDetails);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout_2, 1, 0);
}

void CChargingPileUnfoldWidget::InitTexts()
{
    m_pBtnCancelCharger->setText(tr("Cancel Charger"));
    m_pLabelCurrentPosition->setText(tr("Current Position"));
    SetRobotId(m_iRobotId);
}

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
    if (button == m_pBtnCancelCharger) {
        if (m_iRobotId > 0)
            mgr->GetControlMsg()->OnCancelTask(m_iRobotId, true, nullptr);
    } else if (button == m_pBtnMoreDetails) {
        mgr->SetPosition(QPoint());
        if (m_iRobotId > 0)
            mgr->ShowDeviceDetails(m_iRobotId);
        else
            mgr->ShowChargingPileDetails(m_strPileName);
    }
}

} // namespace Qarvel
