#include "Monitor/SearchResult/TaskInfoWidget.h"

#include "Common/LabelCopyWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "toolkit/Button/StyleButtons.h"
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

} // namespace

CTaskInfoWidget::CTaskInfoWidget(const TaskInfo& info, QWidget* parent)
    : CTaskInfoWidget(info, parent, CSearchResultSources::Program())
{
}

CTaskInfoWidget::CTaskInfoWidget(const TaskInfo& info, QWidget* parent, CSearchResultSources sources)
    : QWidget(parent), m_sources(std::move(sources)), m_info(info)
{
    setAttribute(Qt::WA_StyledBackground);
    SetSelected(false);
    m_pCopyTaskNo = new CLabelCopyWidget(this);
    m_pCopyTaskNo->hide();
    BuildForm();
    connect(m_pBtn, &QPushButton::clicked, this, &CTaskInfoWidget::OnBtnClicked);
    qApp->installEventFilter(this);

    m_pTableWidget->setColumnCount(4);
    m_pTableWidget->setRowCount(5);
    m_pTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidget->horizontalHeader()->hide();
    m_pTableWidget->verticalHeader()->hide();
    m_pTableWidget->verticalHeader()->setDefaultSectionSize(34);
    m_pTableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableWidget->setAlternatingRowColors(true);
    m_pTableWidget->horizontalHeader()->setStretchLastSection(true);
    setFixedHeight(220);

    auto caption = [this](int row, int column, const QString& text) {
        m_pTableWidget->setItem(row, column, new QTableWidgetItem(text));
    };
    auto pair = [&](int row, int column, const QString& text) {
        caption(row, column, text);
        m_pTableWidget->setItem(row, column + 1, new QTableWidgetItem(tr("--")));
    };
    pair(0, 0, tr("Task Type"));
    pair(0, 2, tr("Run Status"));
    pair(1, 0, tr("Rack No"));
    pair(1, 2, tr("Rack Weight"));
    pair(2, 0, tr("Start Position"));
    pair(2, 2, tr("Target Position"));
    pair(3, 0, tr("Device No"));
    m_pTableWidget->setSpan(3, 2, 1, 2);
    caption(4, 0, tr("Task No"));
    m_pTableWidget->setSpan(4, 1, 1, m_pTableWidget->columnCount() - 1);
    m_pTableWidget->setCellWidget(4, 1, m_pCopyTaskNo);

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
    m_pCopyTaskNo->SetTextFont(valueFont);
    m_pCopyTaskNo->SetContentsMargins(5, 0, 0, 0);
}

CTaskInfoWidget::~CTaskInfoWidget()
{
    qApp->removeEventFilter(this);
}

void CTaskInfoWidget::BuildForm()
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

void CTaskInfoWidget::SetCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = m_pTableWidget->item(row, column))
        item->setText(text);
}

void CTaskInfoWidget::SetTaskInfo(const TaskInfo& info)
{
    m_info = info;
    SetCell(0, 1, OrDash(info.strTypeText));
    SetCell(0, 3, OrDash(info.strStatusText));
    SetCell(1, 1, OrDash(QString::fromStdString(info.strPodCode)));
    SetCell(1, 3, info.strPodWeight.isEmpty() ? QStringLiteral("--") : info.strPodWeight + QStringLiteral("(kg)"));
    SetCell(2, 1, QStringLiteral("%1,%2").arg(info.iStartX).arg(info.iStartY));
    SetCell(2, 3, QStringLiteral("%1,%2").arg(info.iStopX).arg(info.iStopY));
    SetCell(3, 1, info.iRobotId > 0 ? QString::number(info.iRobotId) : QStringLiteral("--"));
    m_pCopyTaskNo->SetText(info.strSubTaskId);
    m_pBtn->setText(info.iTaskState == 4 ? tr("ReSend") : tr("Cancel Task"));
    m_pBtn->setEnabled(m_sources.controlRight && m_sources.controlRight());

    if (!m_bSelected)
        return;
    const CAssociatedElement found = FindAssociatedElement(m_sources, info.iStopX, info.iStopY);
    emit SignalAssociatedInfo(found.iType, found.strTitle, info.iStopX, info.iStopY, QString());
}

void CTaskInfoWidget::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
    setObjectName(bSelected ? QStringLiteral("pWidgetMainSelected") : QStringLiteral("pWidgetMain"));
    style()->unpolish(this);
    style()->polish(this);
    update();
}

bool CTaskInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Wherever the release lands: the table's cells would keep it from the card.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_pTableWidget->isVisible() &&
            m_pTableWidget->rect().contains(m_pTableWidget->mapFromGlobal(mouse->globalPos())))
            emit SignalSelected(m_info.strSubTaskId);
    }
    return QWidget::eventFilter(watched, event);
}

void CTaskInfoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit SignalSelected(m_info.strSubTaskId);
}

void CTaskInfoWidget::OnBtnClicked()
{
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    if (m_pBtn->text() == tr("Cancel Task")) {
        if (CControlMsg* commands = manager->GetControlMsg())
            commands->OnCancelTask(m_info.strSubTaskId, false, nullptr);
        return;
    }
    manager->SetPosition(QPoint());
    manager->ShowTaskResend(m_info.strSubTaskId);
}

} // namespace Qarvel
