#include "Monitor/DeviceList/DeviceUnfoldWidget.h"

#include "MapPanel/MapEventMrg.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace Qarvel {

namespace {
constexpr unsigned kMsgElementClicked = 2024;
}

CDeviceUnfoldWidget::CDeviceUnfoldWidget(int iRobotId, QWidget* parent)
    : CDeviceUnfoldWidget(iRobotId, parent, CDeviceListSources::Program())
{
}

CDeviceUnfoldWidget::CDeviceUnfoldWidget(int iRobotId, QWidget* parent, CDeviceListSources sources)
    : QWidget(parent), m_sources(std::move(sources)), m_iRobotId(iRobotId)
{
    SetupUi();
    connect(m_pBtnExclude, &QPushButton::clicked, this, &CDeviceUnfoldWidget::OnBtnClicked);
    connect(m_pBtnCancelCharger, &QPushButton::clicked, this, &CDeviceUnfoldWidget::OnBtnClicked);
    connect(m_pBtnMoreDetails, &QPushButton::clicked, this, &CDeviceUnfoldWidget::OnBtnClicked);
    if (CMapEventMrg* relay = CMapEventMrg::Instance())
        connect(relay, &CMapEventMrg::SignalMapEvent, this, &CDeviceUnfoldWidget::OnMapEvent);
    InitTexts();
}

CDeviceUnfoldWidget::~CDeviceUnfoldWidget() = default;

void CDeviceUnfoldWidget::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CDeviceUnfoldWidget"));
    resize(329, 95);
    setMinimumWidth(329);
    setMaximumWidth(329);
    setMaximumHeight(16777215);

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
    m_pBtnExclude = new QPushButton(this);
    m_pBtnExclude->setObjectName(QStringLiteral("m_pBtnExclude"));
    horizontalLayout_2->addWidget(m_pBtnExclude);
    m_pBtnCancelCharger = new QPushButton(this);
    m_pBtnCancelCharger->setObjectName(QStringLiteral("m_pBtnCancelCharger"));
    horizontalLayout_2->addWidget(m_pBtnCancelCharger);
    m_pBtnMoreDetails = new QPushButton(this);
    m_pBtnMoreDetails->setObjectName(QStringLiteral("m_pBtnMoreDetails"));
    horizontalLayout_2->addWidget(m_pBtnMoreDetails);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout_2, 1, 0);
}

void CDeviceUnfoldWidget::InitTexts()
{
    UpdateButtons();
    m_pBtnMoreDetails->setText(tr("More Details"));
    m_pLabelCurrentPosition->setText(tr("Current Position"));
}

bool CDeviceUnfoldWidget::RobotHasTask() const
{
    return m_sources.robotTaskId && !m_sources.robotTaskId(m_iRobotId).empty();
}

void CDeviceUnfoldWidget::UpdateButtons()
{
    switch (m_iStatus) {
    case 5:
        m_pBtnExclude->setText(tr("Cancel Exclude"));
        m_pBtnExclude->setEnabled(false);
        break;
    case 2:
        m_pBtnExclude->setText(tr("ReMove"));
        m_pBtnExclude->setEnabled(true);
        break;
    case 4:
        m_pBtnExclude->setText(tr("Cancel Exclude"));
        m_pBtnExclude->setEnabled(true);
        break;
    default:
        m_pBtnExclude->setText(tr("Exclude"));
        m_pBtnExclude->setEnabled(true);
        break;
    }

    m_pBtnCancelCharger->setVisible(m_iStatus != 2);
    const int platformType = m_sources.platformType ? m_sources.platformType() : 0;
    m_pBtnCancelCharger->setText(IsChargingAction(platformType, m_iAction) ? tr("Cancel Charger")
                                                                          : tr("Cancel Task"));
    m_bHasTask = RobotHasTask();
    const bool right = m_sources.controlRight ? m_sources.controlRight() : false;
    m_pBtnCancelCharger->setEnabled(m_bHasTask && right);
}

void CDeviceUnfoldWidget::SetStatus(int iStatus)
{
    if (iStatus == m_iStatus)
        return;
    m_iStatus = iStatus;
    UpdateButtons();
}

void CDeviceUnfoldWidget::SetAction(int iAction)
{
    if (iAction == m_iAction)
        return;
    m_iAction = iAction;
    UpdateButtons();
}

void CDeviceUnfoldWidget::SetRunStatus(int iRunStatus)
{
    if (iRunStatus == m_iRunStatus)
        return;
    m_iRunStatus = iRunStatus;
    UpdateButtons();
}

void CDeviceUnfoldWidget::SetPosition(int iX, int iY, int iHeading)
{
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
        const int type = m_iStatus == 2 ? 0 : (m_iStatus == 4 ? 2 : 1);
        if (CControlMsg* msg = mgr->GetControlMsg())
            msg->OnControlRobot(m_iRobotId, type);
    } else if (from == m_pBtnCancelCharger) {
        const bool charger = m_pBtnCancelCharger->text() != tr("Cancel Task");
        if (CControlMsg* msg = mgr->GetControlMsg())
            msg->OnCancelTask(m_iRobotId, charger);
    } else if (from == m_pBtnMoreDetails) {
        mgr->SetPosition(QPoint());
        mgr->ShowDeviceDetails(m_iRobotId);
    }
}

void CDeviceUnfoldWidget::OnMapEvent(const quint32 uType, const quintptr, const qintptr lParam)
{
    if (uType == kMsgElementClicked)
        m_iRobotId = static_cast<int>(lParam);
}

} // namespace Qarvel
