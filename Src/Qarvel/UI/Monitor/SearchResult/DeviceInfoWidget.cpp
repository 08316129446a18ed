#include "Monitor/SearchResult/DeviceInfoWidget.h"

#include "Common/LabelCopyWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "Controller/TaskControl/TaskControl.h"
#include "robot/robot_hash/XovRobot.h"

#include "base/StringUtil.h"
#include "toolkit/Button/StyleButtons.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidgetItem>

namespace Qarvel {

namespace {

QString OrDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

QString Local(const std::string& text)
{
    return QarvelGUIToolKit::ConvertToUnicode(text.c_str());
}

} // namespace

CDeviceInfoWidget::CDeviceInfoWidget(const RobotInfo& info, QWidget* parent)
    : CDeviceInfoWidget(info, parent, CSearchResultSources::Program())
{
}

CDeviceInfoWidget::CDeviceInfoWidget(const RobotInfo& info, QWidget* parent, CSearchResultSources sources)
    : QWidget(parent), m_sources(std::move(sources)), m_info(info)
{
    setAttribute(Qt::WA_StyledBackground);
    SetSelected(false);
    m_pCopyTaskNo = new CLabelCopyWidget(this);
    m_pCopyWaybillNo = new CLabelCopyWidget(this);
    m_pCopyRaiseNo = new CLabelCopyWidget(this);
    m_pCopyLowerNo = new CLabelCopyWidget(this);
    for (CLabelCopyWidget* label : {m_pCopyTaskNo, m_pCopyWaybillNo, m_pCopyRaiseNo, m_pCopyLowerNo})
        label->hide();
    BuildForm();
    connect(m_pBtn, &QPushButton::clicked, this, &CDeviceInfoWidget::OnBtnClicked);
    qApp->installEventFilter(this);

    m_pTableWidget->setColumnCount(4);
    m_pTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidget->horizontalHeader()->hide();
    m_pTableWidget->verticalHeader()->hide();
    m_pTableWidget->verticalHeader()->setDefaultSectionSize(34);
    m_pTableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableWidget->setAlternatingRowColors(true);
    m_pTableWidget->horizontalHeader()->setStretchLastSection(true);

    m_iPlatformType = m_sources.platformType ? m_sources.platformType() : 0;
    auto caption = [this](int row, int column, const QString& text) {
        m_pTableWidget->setItem(row, column, new QTableWidgetItem(text));
    };
    auto pair = [&](int row, int column, const QString& text) {
        caption(row, column, text);
        m_pTableWidget->setItem(row, column + 1, new QTableWidgetItem(tr("--")));
    };
    auto copyRow = [&](int row, const QString& text, CLabelCopyWidget* label) {
        caption(row, 0, text);
        m_pTableWidget->setSpan(row, 1, 1, m_pTableWidget->columnCount() - 1);
        m_pTableWidget->setCellWidget(row, 1, label);
    };
    if (m_iPlatformType == 3) {
        m_pTableWidget->setRowCount(9);
        setFixedHeight(352);
        pair(0, 0, tr("Energy"));
        pair(0, 2, tr("Device IP"));
        pair(1, 0, tr("Device Task"));
        pair(1, 2, tr("Run Status"));
        pair(2, 0, tr("Waybill Time") + QStringLiteral("(s)"));
        pair(2, 2, tr("Extra Status"));
        pair(3, 0, tr("Raise CargoPort Name"));
        pair(3, 2, tr("Lower CargoPort Name"));
        pair(4, 0, tr("Start Position"));
        pair(4, 2, tr("Target Position"));
        copyRow(5, tr("Raise CargoPort No"), m_pCopyRaiseNo);
        copyRow(6, tr("Lower CargoPort No"), m_pCopyLowerNo);
        copyRow(7, tr("Waybill No"), m_pCopyWaybillNo);
        copyRow(8, tr("Task No"), m_pCopyTaskNo);
    } else {
        m_pTableWidget->setRowCount(6);
        setFixedHeight(252);
        pair(0, 0, tr("Energy"));
        pair(0, 2, tr("Device IP"));
        pair(1, 0, tr("Device Task"));
        pair(1, 2, tr("Run Status"));
        pair(2, 0, tr("Start Position"));
        pair(2, 2, tr("Target Position"));
        pair(3, 0, tr("plat task"));
        pair(3, 2, tr("Rack No"));
        pair(4, 0, tr("Rack Weight"));
        m_pTableWidget->setSpan(4, 2, 1, 2);
        copyRow(5, tr("Task No"), m_pCopyTaskNo);
    }

    QFont captionFont(QStringLiteral("Microsoft YaHei"));
    captionFont.setPixelSize(13);
    captionFont.setWeight(50);
    QFont valueFont = captionFont;
    valueFont.setWeight(75);
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row)
        for (int column = 0; column < m_pTableWidget->columnCount(); ++column)
            if (QTableWidgetItem* item = m_pTableWidget->item(row, column)) {
                item->setFont(column % 2 == 0 ? captionFont : valueFont);
                item->setForeground(column % 2 == 0 ? QColor(90, 90, 90) : QColor(65, 71, 82));
            }
    for (int column = 0; column < 4; ++column)
        m_pTableWidget->setColumnWidth(column, column % 2 == 0 ? 82 : 84);
    for (CLabelCopyWidget* label : {m_pCopyTaskNo, m_pCopyWaybillNo, m_pCopyRaiseNo, m_pCopyLowerNo}) {
        label->SetTextFont(valueFont);
        label->SetContentsMargins(5, 0, 0, 0);
    }
}

CDeviceInfoWidget::~CDeviceInfoWidget()
{
    qApp->removeEventFilter(this);
}

void CDeviceInfoWidget::BuildForm()
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(1, 1, 1, 1);
    m_pTableWidget = new QarvelGUIToolKit::CTableWidget(this);
    m_pTableWidget->setObjectName(QStringLiteral("m_pTableWidget"));
    grid->addWidget(m_pTableWidget, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pWidget"));
    bar->setFixedHeight(44);
    auto* barGrid = new QGridLayout(bar);
    barGrid->setHorizontalSpacing(8);
    barGrid->setVerticalSpacing(0);
    barGrid->setContentsMargins(8, 10, 8, 10);
    m_pBtn = new QarvelGUIToolKit::CBtn01(bar);
    m_pBtn->setObjectName(QStringLiteral("m_pBtn"));
    barGrid->addWidget(m_pBtn, 0, 0);
    barGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addWidget(bar, 1, 0);
    m_pBtn->setText(tr("Cancel Task"));
    m_pBtn->setEnabled(false);
}

void CDeviceInfoWidget::SetCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = m_pTableWidget->item(row, column))
        item->setText(text);
}

QString CDeviceInfoWidget::CellText(int x, int y) const
{
    float cx = -1.0f;
    float cy = -1.0f;
    if (m_sources.posToCell)
        m_sources.posToCell(x, y, cx, cy);
    return QStringLiteral("%1,%2").arg(Base::GetLatestInt(cx)).arg(Base::GetLatestInt(cy));
}

void CDeviceInfoWidget::SetRobotInfo(const RobotInfo& info)
{
    m_info = info;
    if (m_sources.robotInfo)
        m_sources.robotInfo(m_info, m_info.iRobotId);
    _ROBOT_TASK task;
    if (m_sources.robotTask)
        m_sources.robotTask(m_info.iRobotId, task);
    const bool offline = m_info.iDeviceStatus == 2;

    SetCell(0, 1, offline || m_info.iBattery < 0 || m_info.iBattery > 100
                      ? QStringLiteral("--")
                      : QString::number(m_info.iBattery) + QStringLiteral("%"));
    SetCell(0, 3, OrDash(m_info.strIp));
    SetCell(1, 1, OrDash(m_info.strAction));
    SetCell(1, 3, OrDash(m_info.strStatus));
    const QString target = QStringLiteral("%1,%2").arg(task.iTarget_X).arg(task.iTarget_Y);
    bool charger = false;
    if (m_iPlatformType == 3) {
        SetCell(2, 1, task.iRunTime < 0 ? QStringLiteral("--") : QString::number(task.iRunTime));
        SetCell(2, 3, OrDash(m_info.strFaultModule));
        SetCell(3, 1, OrDash(Local(task.strStationName)));
        SetCell(3, 3, OrDash(Local(task.strTargetName)));
        SetCell(4, 1, offline ? QStringLiteral("--") : CellText(m_info.iXpos, m_info.iYpos));
        SetCell(4, 3, offline ? QStringLiteral("--") : target);
        m_pCopyRaiseNo->SetText(Local(task.strStationId));
        m_pCopyLowerNo->SetText(Local(task.strTargetId));
        m_pCopyWaybillNo->SetText(QString::fromStdString(task.strWayBillNo));
        m_pCopyTaskNo->SetText(QString::fromStdString(task.strTaskId));
        charger = m_info.iAction == 2;
    } else {
        SetCell(2, 1, offline ? QStringLiteral("--") : CellText(m_info.iXpos, m_info.iYpos));
        SetCell(2, 3, offline ? QStringLiteral("--") : target);
        TaskInfo platTask;
        if (m_sources.taskInfo)
            m_sources.taskInfo(platTask, task.strTaskId);
        SetCell(3, 1, OrDash(platTask.strTypeText));
        SetCell(3, 3, OrDash(QString::fromStdString(m_info.strPodId)));
        SetCell(4, 1, platTask.strPodWeight.isEmpty() ? QStringLiteral("--") : platTask.strPodWeight + QStringLiteral("(kg)"));
        m_pCopyTaskNo->SetText(QString::fromStdString(task.strTaskId));
        charger = m_info.iAction == 1;
    }
    m_pBtn->setText(charger ? tr("Cancel Charger") : tr("Cancel Task"));
    const bool right = m_sources.controlRight && m_sources.controlRight();
    m_pBtn->setEnabled(!task.strTaskId.empty() && right);

    if (!m_bSelected)
        return;
    const int x = task.iTarget_X;
    const int y = task.iTarget_Y;
    CAssociatedElement found;
    if (m_sources.isHole && m_sources.isHole(x, y)) {
        found.iType = 0;
        found.strTitle = tr("Associated LowerCargoPort");
        if (!task.strTargetName.empty())
            found.strTitle += QStringLiteral("(") + Local(task.strTargetName) + QStringLiteral(")");
        found.strNo = QString::fromStdString(task.strTargetId);
    } else if (m_sources.isSpace && m_sources.isSpace(x, y)) {
        found.iType = 1;
        found.strTitle = tr("Associated RaiseCargoPort");
        if (!task.strStationName.empty())
            found.strTitle += QStringLiteral("(") + Local(task.strStationName) + QStringLiteral(")");
        found.strNo = Local(task.strStationId);
    } else {
        found = FindAssociatedElement(m_sources, x, y);
    }
    emit SignalAssociatedInfo(found.iType, found.strTitle, x, y, found.strNo);
}

void CDeviceInfoWidget::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
    setObjectName(bSelected ? QStringLiteral("pWidgetMainSelected") : QStringLiteral("pWidgetMain"));
    style()->unpolish(this);
    style()->polish(this);
    update();
}

bool CDeviceInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Wherever the release lands: the table's cells would keep it from the card.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_pTableWidget->isVisible() &&
            m_pTableWidget->rect().contains(m_pTableWidget->mapFromGlobal(mouse->globalPos())))
            emit SignalSelected(QString::number(m_info.iRobotId));
    }
    return QWidget::eventFilter(watched, event);
}

void CDeviceInfoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit SignalSelected(QString::number(m_info.iRobotId));
}

void CDeviceInfoWidget::OnBtnClicked()
{
    const bool charger = m_pBtn->text() != tr("Cancel Task");
    if (CControlMsg* commands = CDetailsDialogMgr::Instance()->GetControlMsg())
        commands->OnCancelTask(m_info.iRobotId, charger, nullptr);
}

} // namespace Qarvel
