/*
 * Builds the search panel's task card. The constructor lays out a five-row table of label and
 * value pairs plus a copyable task number. SetTaskInfo fills the table from a TaskInfo and sets
 * the command button's text and enabled state. While the card is selected, SetTaskInfo also
 * reports the map element at the task's stop cell through SignalAssociatedInfo. OnBtnClicked
 * chooses between cancel and re-send by the button's current text.
 */
#include "Monitor/SearchResult/TaskInfoWidget.h"

#include "Common/LabelCopyWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "toolkit/Button/StyleButtons.h"
#include "toolkit/Scroll/TableWidget.h"

namespace Qarvel {

// Delegates to the full constructor with CSearchResultSources::Program() as the data sources.
CTaskInfoWidget::CTaskInfoWidget(const TaskInfo& info, QWidget* parent)
    : CTaskInfoWidget(info, parent, CSearchResultSources::Program())
{
}

CTaskInfoWidget::CTaskInfoWidget(const TaskInfo& info, QWidget* parent, CSearchResultSources sources)
    : CSearchResultCard(parent, std::move(sources)), m_info(info)
{
    setAttribute(Qt::WA_StyledBackground);
    SetSelected(false);
    m_pCopyTaskNo = new CLabelCopyWidget(this);
    m_pCopyTaskNo->hide();
    BuildCard();
    connect(m_pBtn, &QPushButton::clicked, this, &CTaskInfoWidget::OnBtnClicked);

    // Rows 0 to 3 hold label and value pairs in columns 0 to 3, and row 4 holds the task number.
    // The card height is fixed at 220.
    m_pTableWidget->setRowCount(5);
    setFixedHeight(220);
    AddPair(0, 0, tr("Task Type"));
    AddPair(0, 2, tr("Run Status"));
    AddPair(1, 0, tr("Rack No"));
    AddPair(1, 2, tr("Rack Weight"));
    AddPair(2, 0, tr("Start Position"));
    AddPair(2, 2, tr("Target Position"));
    AddPair(3, 0, tr("Device No"));
    // Row 3 has only the Device No pair, so columns 2 and 3 are merged into one empty cell.
    m_pTableWidget->setSpan(3, 2, 1, 2);
    AddCopyRow(4, tr("Task No"), m_pCopyTaskNo);
    StyleCells({m_pCopyTaskNo});
}

CTaskInfoWidget::~CTaskInfoWidget() = default;

QString CTaskInfoWidget::SelectionKey() const
{
    return m_info.strSubTaskId;
}

void CTaskInfoWidget::SetTaskInfo(const TaskInfo& info)
{
    m_info = info;
    SetCell(0, 1, OrDash(info.strTypeText));
    SetCell(0, 3, OrDash(info.strStatusText));
    SetCell(1, 1, OrDash(QString::fromStdString(info.strPodCode)));
    // A weight of "12" shows as "12(kg)", and an empty weight shows "--".
    SetCell(1, 3, info.strPodWeight.isEmpty() ? QStringLiteral("--") : info.strPodWeight + QStringLiteral("(kg)"));
    SetCell(2, 1, QStringLiteral("%1,%2").arg(info.iStartX).arg(info.iStartY));
    SetCell(2, 3, QStringLiteral("%1,%2").arg(info.iStopX).arg(info.iStopY));
    // A robot id of 0 or below means no robot and shows "--".
    SetCell(3, 1, info.iRobotId > 0 ? QString::number(info.iRobotId) : QStringLiteral("--"));
    m_pCopyTaskNo->SetText(info.strSubTaskId);
    // State 4 is the waiting-for-resend state. The button's text is also what OnBtnClicked reads
    // to decide its action.
    m_pBtn->setText(info.iTaskState == 4 ? tr("ReSend") : tr("Cancel Task"));
    // The button is disabled when the sources have no controlRight callback or the callback
    // returns false.
    m_pBtn->setEnabled(m_sources.controlRight && m_sources.controlRight());

    // Only a selected card goes on to resolve the element at the stop cell, so the bottom area
    // follows each update. The number argument is left empty.
    if (!m_bSelected)
        return;
    const CAssociatedElement found = FindAssociatedElement(m_sources, info.iStopX, info.iStopY);
    emit SignalAssociatedInfo(found.iType, found.strTitle, info.iStopX, info.iStopY, QString());
}

void CTaskInfoWidget::OnBtnClicked()
{
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    // Compares against the same translated text set in SetTaskInfo. Any other text, namely ReSend,
    // opens the resend dialog.
    if (m_pBtn->text() == tr("Cancel Task")) {
        if (CControlMsg* commands = manager->GetControlMsg())
            commands->OnCancelTask(m_info.strSubTaskId, false, nullptr);
        return;
    }
    manager->SetPosition(QPoint());
    manager->ShowTaskResend(m_info.strSubTaskId);
}

} // namespace Qarvel
