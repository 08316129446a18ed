/*
 * A details dialog for one charging pile, found by name through CElementControl. SetChargingPile,
 * or each SignalChargingPileInfo received while the dialog is shown, refreshes the coordinate,
 * index, state and robot. The cell and robot are cached in m_iX, m_iY and m_iRobotId. m_bPileKnown
 * records whether the last lookup found the pile and controls the stop button's visibility. The
 * stop button re-reads the pile, then sends the enable or disable command keyed by its cell.
 * Register hands the details manager a factory and a name setter.
 */
#include "Monitor/ChargingPileList/ChargingPileDetailsWidget.h"
#include "Monitor/ChargingPileList/ChargePileCommand.h"

#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"

#include "ElementControl.h"

#include "base/Log.h"
#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QGridLayout>
#include <QPixmap>

namespace Qarvel {

namespace {

const char* const kPictureFolder = ":/Qarvel/Monitor/Images/Qarvel/Monitor/";

} // namespace

// The full path is kept in m_strObjectPicture and shown at once as the title icon.
void CChargingPileDetailsWidget::SetObjectPicture(const char* name)
{
    m_strObjectPicture = QString::fromLatin1(kPictureFolder) + QString::fromLatin1(name);
    m_pWidgetTitle->OnSetObjectIcon(QPixmap(m_strObjectPicture));
}

CChargingPileDetailsWidget::CChargingPileDetailsWidget(const QString& strName, QWidget* parent)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      m_strPileName(strName)
{
    SetupUi();
    setWindowTitle(tr("ChargingPile Details"));
    m_pWidgetTitle->OnSetEnergyVisible(false);
    m_pWidgetTitle->OnSetStopBtnVisible(true);
    connect(m_pWidgetTitle, &CDetailsWidget::SignalCloseClicked, this, &QDialog::accept);
    connect(m_pWidgetTitle, &CDetailsWidget::SignalStopClicked, this, &CChargingPileDetailsWidget::OnBtnStopClicked);

    // Drawn around the title widget, which holds all content. The dialog's own background stays
    // translucent.
    new QarvelGUIToolKit::CDropShadow(m_pWidgetTitle, {QPoint(1, 1), 10, QColor(5, 5, 5, 207)});
    setAttribute(Qt::WA_TranslucentBackground);
    SetObjectPicture("pic_charging_pile.png");
}

CChargingPileDetailsWidget::~CChargingPileDetailsWidget() = default;

void CChargingPileDetailsWidget::SetupUi()
{
    setObjectName(QStringLiteral("CChargingPileDetailsWidget"));
    resize(438, 200);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(10, 10, 10, 10);
    m_pWidgetTitle = new CDetailsWidget(this);
    m_pWidgetTitle->setObjectName(QStringLiteral("m_pWidgetTitle"));
    m_pWidgetTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pWidgetTitle->setFixedSize(438, 200);
    gridLayout->addWidget(m_pWidgetTitle, 0, 0);
}

void CChargingPileDetailsWidget::Register(CDetailsDialogMgr* mgr)
{
    // A null manager is ignored. The factory creates a dialog with no name, and the setter names
    // it later. Widgets of any other type are skipped by the cast.
    if (!mgr)
        return;
    mgr->SetChargingPileDetailsDialog(
        [](QWidget* parent) -> QWidget* { return new CChargingPileDetailsWidget(QString(), parent); },
        [](QWidget* dialog, QString strName) {
            if (auto* details = qobject_cast<CChargingPileDetailsWidget*>(dialog))
                details->SetChargingPile(strName);
        });
}

void CChargingPileDetailsWidget::SetChargingPile(const QString& strName)
{
    m_strPileName = strName;
    OnChargingPileInfo();
}

void CChargingPileDetailsWidget::OnChargingPileInfo()
{
    ChargingPileInfo info;
    if (!CElementControl::Instance().FindChargingPileByName(info, m_strPileName)) {
        QLOG_DEBUG("Qarvel", "%s is not find!", m_strPileName.toLocal8Bit().constData());
        // What is shown stays, but it belongs to no pile of this map: no command may be
        // sent to the cell of a pile shown before.
        m_bPileKnown = false;
        // -1 differs from every cell, so the next successful lookup always redraws the coordinate.
        m_iX = -1;
        m_iY = -1;
        m_iRobotId = 0;
        m_pWidgetTitle->OnSetStopBtnVisible(false);
        return;
    }
    // Only the transition back from unknown re-shows the button. A pile that stays known leaves it
    // alone.
    if (!m_bPileKnown) {
        m_bPileKnown = true;
        m_pWidgetTitle->OnSetStopBtnVisible(true);
    }
    SetCoordinate(info.iXpos, info.iYpos);
    m_pWidgetTitle->OnSetObjectValue(QString::number(info.iIndex));
    SetPileState(info.iState, info.iEnable != 0);
    m_iRobotId = info.iRobotId;
}

void CChargingPileDetailsWidget::SetCoordinate(int x, int y)
{
    // Unchanged coordinates skip the text update.
    if (x == m_iX && y == m_iY)
        return;
    m_iX = x;
    m_iY = y;
    m_pWidgetTitle->OnSetObjectName(tr("Coordinate") + tr(":") + QStringLiteral("%1,%2").arg(x).arg(y));
}

void CChargingPileDetailsWidget::SetPileState(int iState, bool bEnabled)
{
    m_pWidgetTitle->OnSetStopBtnText(bEnabled ? tr("Disable") : tr("Enable"));
    m_pWidgetTitle->OnSetTitleName(CElementControl::Instance().ChargingPileStatusConvert(iState));
    // A disabled pile gives state 2 and the enable picture, whatever iState is. An enabled pile
    // with iState 3 gives 3 and the abnormal picture. Every other enabled state gives 1.
    m_pWidgetTitle->SetTitleState(!bEnabled ? 2 : iState == 3 ? 3 : 1);
    SetObjectPicture(!bEnabled       ? "pic_charging_pile_enable.png"
                     : iState == 3 ? "pic_charging_pile_abnormal.png"
                                   : "pic_charging_pile.png");
}

void CChargingPileDetailsWidget::OnBtnStopClicked()
{
    // The shown pile must still be a pile of the current map; its cell and robot are read now.
    ChargingPileInfo info;
    // A pile missing now, even if known at the last refresh, is refused with a failure toast.
    if (!m_bPileKnown || !CElementControl::Instance().FindChargingPileByName(info, m_strPileName)) {
        QLOG_WARN("Qarvel", "charging pile command refused: %s is not a pile of the current map",
                  m_strPileName.toLocal8Bit().constData());
        // Refreshing hides the stop button while the pile stays missing.
        OnChargingPileInfo();
        QarvelGUIToolKit::CHoverDialog::ShowInfoOperate(false, this);
        return;
    }
    SetCoordinate(info.iXpos, info.iYpos);
    m_iRobotId = info.iRobotId;
    // The button reads "Enable" only for a disabled pile, so 0 re-enables it. Any other text gives
    // 1, which disables.
    const int flag = m_pWidgetTitle->GetStopBtnText() == tr("Enable") ? 0 : 1;
    const QString key = ChargePileCommandKey(flag, m_iX, m_iY);
    // The key is built from the freshly read cell, so the list row and this dialog share one
    // command per pile.
    if (!MayRunRobotCommand(key))
        return;
    // Confirmation is only asked when disabling a pile that has a robot id above 0.
    if (flag == 1 && m_iRobotId > 0 &&
        !QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(
            tr("Please confirm whether to discontinue the charging pile and cancel the charging task of the device?"),
            this))
        return;
    RunRobotCommand(this, key, ChargePileRequest(flag, m_iX, m_iY), ToastOutcome(this));
}

void CChargingPileDetailsWidget::showEvent(QShowEvent* event)
{
    // UniqueConnection stops repeated shows from connecting twice. Nothing refreshes here; the
    // view updates on the next signal or SetChargingPile call.
    connect(&CElementControl::Instance(), &CElementControl::SignalChargingPileInfo, this,
            &CChargingPileDetailsWidget::OnChargingPileInfo, Qt::UniqueConnection);
    QarvelGUIToolKit::CDialog::showEvent(event);
}

void CChargingPileDetailsWidget::hideEvent(QHideEvent* event)
{
    // A hidden dialog receives no refreshes until it is shown again.
    disconnect(&CElementControl::Instance(), &CElementControl::SignalChargingPileInfo, this, nullptr);
    QarvelGUIToolKit::CDialog::hideEvent(event);
}

} // namespace Qarvel
