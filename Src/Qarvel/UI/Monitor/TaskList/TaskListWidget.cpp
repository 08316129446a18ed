/*
 * Shows the platform's tasks of one state in a table, under a head of per-state tabs with counts.
 * A tab click resets the columns and rebuilds every row from CTaskControl. A map change does the
 * same by replaying the current tab. While the widget is visible, each SignalTaskInfo refresh
 * updates known rows in place, appends new ones and sweeps rows it no longer lists. m_rows maps
 * task numbers to their hidden Index item and tracks one optional unfolded card row. Clicking a
 * row toggles that card and selects the row's robot on the map.
 */
#include "Monitor/TaskList/TaskListWidget.h"

#include "Common/LabelCopyWidget.h"
#include "MapView/MapEventMrg.h"
#include "MapPanel/SelectRobotOnMap.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/HeadWidget.h"
#include "Monitor/MonitorCommon/NumberSortItem.h"
#include "Monitor/TaskList/TaskUnfoldWidget.h"
#include "SignalControlMrg.h"
#include "TaskControl/TaskControl.h"

#include "LoginManage/LoginManage.h"
#include "task/TaskMgr.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidgetItem>

#include <vector>

namespace Qarvel {

namespace {

// The only map event type OnMapEvent reacts to. Every other type is ignored.
constexpr unsigned kMsgElementClicked = 2024;
// The platform type whose head has a separate Wait Issue tab. Other platforms get four tabs.
constexpr int kPlatformWithWaitIssue = 1;
// Rows of this state hide Device No and carry a ReSend button.
constexpr int kStateWaitResend = 4;

QString RobotText(int iRobotId, const QString& none)
{
    return iRobotId > 0 ? QString::number(iRobotId) : none;
}

// The robot id a "Device No" cell shows, -1 for none.
int RobotOfCell(const QTableWidgetItem* item)
{
    // A null item, or text that is not a number such as "--", gives -1, so callers test for > 0.
    if (!item)
        return -1;
    bool ok = false;
    const int id = item->text().toInt(&ok);
    return ok ? id : -1;
}

// Leaves the item untouched when its text already matches, and skips null items.
void SetTextIfChanged(QTableWidgetItem* item, const QString& text)
{
    if (item && item->text() != text)
        item->setText(text);
}

} // namespace

CTaskListWidget::CTaskListWidget(QWidget* parent) : QWidget(parent)
{
    m_pListWidget = new CCommonListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("m_pListWidget"));
    m_pLayout = new QGridLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(10, 0, 0, 0);
    m_pLayout->addWidget(m_pListWidget, 0, 0);
    m_fontNumber.setPixelSize(15);
    m_fontNumber.setBold(true);

    connect(m_pListWidget, &QTableWidget::itemClicked, this, &CTaskListWidget::OnSelectedItem);
    connect(m_pListWidget->horizontalHeader(), &QHeaderView::sectionClicked, this, &CTaskListWidget::OnSectionClicked);
    // When the relay is absent, map changes do not rebuild the list and row clicks are not
    // forwarded as SignalRobtoInfo.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance()) {
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CTaskListWidget::OnMapChanged);
        connect(this, &CTaskListWidget::SignalRobtoInfo, relay, &CSignalControlMrg::SignalRobtoInfo);
    }
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CTaskListWidget::OnMapEvent);
    // Sets the columns first with the Rack No header, then applies visibility for the current
    // status, which also empties the table.
    InitHeadAndColumns(false);
    ApplyColumnVisibility();
}

CTaskListWidget::~CTaskListWidget() = default;

QString CTaskListWidget::GetListTitle() const
{
    return tr("Task List");
}

QWidget* CTaskListWidget::GetHeadWidget()
{
    return m_pHeadWidget;
}

void CTaskListWidget::InitHeadAndColumns(bool bBoxNo)
{
    // On other platforms the second-to-last name, Wait Issue, is removed. That leaves All,
    // Executing, Wait Execute and Wait Resend, so tab 3 stands for state 4.
    m_listStatusNames = QStringList{tr("All"), tr("Executing"), tr("Wait Execute"), tr("Wait Issue"), tr("Wait Resend")};
    if (CLoginManage::Instance().GetPlatformType() != kPlatformWithWaitIssue)
        m_listStatusNames.removeAt(m_listStatusNames.size() - 2);
    m_listColumnNames = QStringList{tr("Index"),       bBoxNo ? tr("Box No") : tr("Rack No"), tr("Device No"),
                                    tr("Task Type"),   tr("Task Status"),
                                    tr("Task No"),     tr("Operation")};
    // The head is created only once, with the tab count of that first call. Later calls only
    // rename its tabs.
    if (!m_pHeadWidget) {
        m_pHeadWidget = new CHeadWidget(this);
        m_pHeadWidget->setObjectName(QStringLiteral("m_pHeadWidget"));
        m_pHeadWidget->InitItems(m_listStatusNames.size());
        m_pHeadWidget->OnSetCurrentSelected(0);
        connect(m_pHeadWidget, &CHeadWidget::SignalClicked, this, &CTaskListWidget::OnTaskStatus);
    }
    m_pHeadWidget->SetNames(m_listStatusNames);
    m_pListWidget->setColumnCount(m_listColumnNames.size());
    m_pListWidget->setColumnHidden(ColIndex, true);
    m_pListWidget->setHorizontalHeaderLabels(m_listColumnNames);
    // Each column from ColRackNo onward takes widths[column - 1]. The Index column stays hidden.
    const int widths[] = {78, 78, 79, 78, 78, 78};
    for (int column = ColRackNo; column < ColCount; ++column)
        m_pListWidget->setColumnWidth(column, widths[column - 1]);
}

void CTaskListWidget::ApplyColumnVisibility()
{
    // Rows are dropped first, because Task No and Operation cell widgets exist only for the status
    // they were built under.
    m_pListWidget->setRowCount(0);
    m_pListWidget->setColumnHidden(ColIndex, true);
    // All (0) shows the status column and hides Task No. Other tabs show Task No instead. Wait
    // Resend (4) also hides Device No and shows Operation.
    m_pListWidget->setColumnHidden(ColDeviceNo, m_iCurrentStatus == kStateWaitResend);
    m_pListWidget->setColumnHidden(ColTaskStatus, m_iCurrentStatus != 0);
    m_pListWidget->setColumnHidden(ColTaskNo, m_iCurrentStatus == 0);
    m_pListWidget->setColumnHidden(ColOperation, m_iCurrentStatus != kStateWaitResend);
    m_pListWidget->UpdateVisibleColumns();
}

void CTaskListWidget::OnTaskStatus(int index)
{
    // Any index outside the five tab slots is ignored.
    if (index < 0 || index > 4)
        return;
    // The card hangs under rows that are about to be rebuilt, so m_rows forgets it first.
    m_rows.ForgetCard();
    int state = index;
    // On a four-tab platform, tab 3 (Wait Resend) gives state 4. On the five-tab platform, tab 3
    // is Wait Issue and gives state 3.
    if (CLoginManage::Instance().GetPlatformType() != kPlatformWithWaitIssue && index == 3)
        state = kStateWaitResend;
    m_iCurrentStatus = state;
    // Syncs the head highlight when this is called other than by a tab click, as OnMapChanged
    // does.
    if (m_pHeadWidget && m_pHeadWidget->GetCurrentSelected() != index)
        m_pHeadWidget->OnSetCurrentSelected(index);
    ApplyColumnVisibility();
    RebuildRows();
}

void CTaskListWidget::OnMapChanged(const std::string&)
{
    // A map change replays the selected tab, rebuilding the rows. Without a head, nothing happens.
    const int selected = m_pHeadWidget ? m_pHeadWidget->GetCurrentSelected() : -1;
    if (selected >= 0)
        OnTaskStatus(selected);
}

void CTaskListWidget::RebuildRows()
{
    m_rows.Clear();
    std::vector<TaskInfo> tasks;
    bool boxNo = false;
    // The boxNo flag reported with the list decides whether the second header reads Box No or Rack
    // No.
    CTaskControl::Instance().GetTaskInfoList(tasks, m_iCurrentStatus, boxNo);
    InitHeadAndColumns(boxNo);
    // Read once and applied to every ReSend button built in this rebuild.
    const bool controlRight = CLoginManage::Instance().HasControlRight();
    // Rows of a rebuild wait, like every row, for the next refresh to confirm them.
    for (const TaskInfo& task : tasks)
        AppendRow(task, controlRight, true);
    UpdateCounts();
}

void CTaskListWidget::AppendRow(const TaskInfo& task, bool bControlRight, bool bStale)
{
    // Rows are always appended at the end. Sorting can reorder them later, so rows are located
    // through their Index item's row().
    const int row = m_pListWidget->rowCount();
    m_pListWidget->insertRow(row);
    m_pListWidget->setRowHeight(row, kRowHeight);
    // The hidden Index item receives the task number in FillRow and is the row's handle in m_rows.
    // ToggleUnfold reads the task back from it.
    auto* index = new QTableWidgetItem();
    m_pListWidget->setItem(row, ColIndex, index);
    auto* rack = new CNumberSortItem();
    rack->setFont(m_fontNumber);
    m_pListWidget->setItem(row, ColRackNo, rack);
    m_pListWidget->setItem(row, ColDeviceNo, new CNumberSortItem());
    m_pListWidget->setItem(row, ColTaskType, new QTableWidgetItem());
    m_pListWidget->setItem(row, ColTaskStatus, new QTableWidgetItem());
    FillRow(row, task);
    // Records the row's handle together with its stale flag, keyed by task number.
    m_rows.Entry(task.strSubTaskId) = {index, bStale};

    // The copy widget appears only on tabs other than All, matching ApplyColumnVisibility.
    if (m_iCurrentStatus != 0) {
        auto* number = new CLabelCopyWidget(task.strSubTaskId, true, this);
        m_pListWidget->setCellWidget(row, ColTaskNo, number);
    }
    if (m_iCurrentStatus == kStateWaitResend) {
        auto* holder = new QWidget(this);
        holder->setFixedSize(50, 36);
        auto* layout = new QGridLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* button = new QPushButton(tr("ReSend"), holder);
        button->setObjectName(QStringLiteral("ReSend"));
        // The task number travels on the button as the taskid property, read back in OnBtnResend.
        button->setProperty("taskid", task.strSubTaskId);
        button->setEnabled(bControlRight);
        connect(button, &QPushButton::clicked, this, &CTaskListWidget::OnBtnResend);
        layout->addWidget(button, 0, 0);
        m_pListWidget->setCellWidget(row, ColOperation, holder);
    }
}

void CTaskListWidget::FillRow(int iRow, const TaskInfo& task)
{
    SetTextIfChanged(m_pListWidget->item(iRow, ColIndex), task.strSubTaskId);
    SetTextIfChanged(m_pListWidget->item(iRow, ColRackNo),
                     task.strPodCode.empty() ? tr("--") : QString::fromStdString(task.strPodCode));
    SetTextIfChanged(m_pListWidget->item(iRow, ColDeviceNo), RobotText(task.iRobotId, tr("--")));
    SetTextIfChanged(m_pListWidget->item(iRow, ColTaskType), task.strTypeText);
    SetTextIfChanged(m_pListWidget->item(iRow, ColTaskStatus), task.strStatusText);
}

void CTaskListWidget::OnTaskInfo()
{
    std::vector<TaskInfo> tasks;
    bool boxNo = false;   // the header changes only on a rebuild
    CTaskControl::Instance().GetTaskInfoList(tasks, m_iCurrentStatus, boxNo);
    // Control right is read at most once per refresh, and only when a new row has to be appended.
    bool rightRead = false;
    bool controlRight = false;
    for (const TaskInfo& task : tasks) {
        // For an unknown task the entry has no item yet. Clearing its stale flag keeps a confirmed
        // row out of the sweep.
        auto& entry = m_rows.Entry(task.strSubTaskId);
        entry.bStale = false;
        if (entry.pItem) {
            // The row is taken from the item each time, since sorting and card rows shift it.
            const int row = entry.pItem->row();
            FillRow(row, task);
            if (m_iCurrentStatus != 0)
                if (auto* number = qobject_cast<CLabelCopyWidget*>(m_pListWidget->cellWidget(row, ColTaskNo)))
                    number->SetText(task.strSubTaskId);
        } else {
            if (!rightRead) {
                controlRight = CLoginManage::Instance().HasControlRight();
                rightRead = true;
            }
            m_rows.Rows().erase(task.strSubTaskId);   // AppendRow enters it with its item
            AppendRow(task, controlRight, false);
        }
        // When this task's card is open, it gets the refreshed robot id. The card row just below
        // the task row (row + 1) is then resized to the card's height.
        if (m_rows.IsCardOf(task.strSubTaskId)) {
            m_rows.CardWidget()->SetRobotId(task.iRobotId);
            if (QTableWidgetItem* item = m_rows.Find(m_rows.CardKey()))
                m_pListWidget->setRowHeight(item->row() + 1, m_rows.CardWidget()->GetHeight());
        }
    }

    // An empty refresh drops every row. Otherwise only rows left stale in this pass, including
    // unconfirmed rebuild rows, are swept.
    if (tasks.empty())
        m_rows.DropAll(m_pListWidget);
    else
        m_rows.SweepStale(m_pListWidget);
    UpdateCounts();
}

void CTaskListWidget::UpdateCounts()
{
    if (!m_pHeadWidget)
        return;
    int executing = 0, waiting = 0, waitIssue = 0, waitResend = 0;
    CTaskMgr::Instance().GetTaskCount(&executing, &waiting, &waitIssue, &waitResend);
    // The All count is the sum of the four counts from CTaskMgr, not the table's row count.
    m_pHeadWidget->OnSetValue(0, QString::number(executing + waiting + waitIssue + waitResend));
    m_pHeadWidget->OnSetValue(1, QString::number(executing));
    m_pHeadWidget->OnSetValue(2, QString::number(waiting));
    // On four-tab platforms slot 3 shows the Wait Resend count, matching the tab mapping in
    // OnTaskStatus, and waitIssue is not shown.
    if (CLoginManage::Instance().GetPlatformType() == kPlatformWithWaitIssue) {
        m_pHeadWidget->OnSetValue(3, QString::number(waitIssue));
        m_pHeadWidget->OnSetValue(4, QString::number(waitResend));
    } else {
        m_pHeadWidget->OnSetValue(3, QString::number(waitResend));
    }
}

int CTaskListWidget::RowOf(const QString& strTaskId) const
{
    QTableWidgetItem* item = m_rows.Find(strTaskId);
    // Returns -1 when the task has no row.
    return item ? item->row() : -1;
}

void CTaskListWidget::ToggleUnfold(QTableWidgetItem* item)
{
    QString taskId;
    int robotId = -1;
    // With an item, the task and robot come from that item's row. With null, the open card's task
    // is used, which closes that card.
    if (item) {
        const int row = item->row();
        if (QTableWidgetItem* index = m_pListWidget->item(row, ColIndex))
            taskId = index->text();
        robotId = RobotOfCell(m_pListWidget->item(row, ColDeviceNo));
    } else {
        if (!m_rows.CardWidget())
            return;
        taskId = m_rows.CardKey();
    }
    if (taskId.isEmpty())
        return;

    // If this task's card is open, CloseCard closes it and the call ends. Otherwise a new card is
    // opened under the row.
    if (m_rows.CloseCard(m_pListWidget, taskId))
        return;

    QTableWidgetItem* rowItem = m_rows.Find(taskId);
    if (!rowItem)
        return;
    auto* card = new CTaskUnfoldWidget(taskId, this);
    // The card shows the task number only on the All tab, where the Task No column is hidden.
    card->SetTaskNoVisible(m_iCurrentStatus == 0);
    card->SetRobotId(robotId);
    m_rows.OpenCard(m_pListWidget, rowItem, taskId, card, card->GetHeight());
}

void CTaskListWidget::OnSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
    ToggleUnfold(item);
    // Closing a card above the row moves the row up: read it where it stands now.
    const int robotId = RobotOfCell(m_pListWidget->item(item->row(), ColDeviceNo));
    // Rows with no robot, showing "--", select nothing on the map.
    if (robotId > 0) {
        emit SignalRobtoInfo(robotId);
        SelectRobotOnMap(robotId);
    }
}

void CTaskListWidget::OnMapEvent(const quint32 uType, const quintptr, const qintptr lParam)
{
    if (uType != kMsgElementClicked)
        return;
    // The event's lParam is matched against the Device No column, and the matching row is toggled
    // through ToggleUnfold.
    m_rows.FollowNumber(m_pListWidget, ColDeviceNo, static_cast<long long>(lParam),
                        [this](QTableWidgetItem* item) { ToggleUnfold(item); });
}

void CTaskListWidget::OnSectionClicked(int logicalIndex)
{
    // Closes the card row before the sort reorders the rows.
    m_rows.CloseCardForSort(m_pListWidget, kRowHeight);
    m_pListWidget->sortByColumn(logicalIndex, m_pListWidget->horizontalHeader()->sortIndicatorOrder());
}

void CTaskListWidget::OnBtnResend()
{
    // The task number comes from the clicked button's taskid property, set in AppendRow.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    manager->SetPosition(QPoint());
    manager->ShowTaskResend(button->property("taskid").toString());
}

void CTaskListWidget::showEvent(QShowEvent* event)
{
    // Refreshes are received only while the widget is visible. UniqueConnection keeps repeated
    // show events from connecting twice.
    connect(&CTaskControl::Instance(), &CTaskControl::SignalTaskInfo, this, &CTaskListWidget::OnTaskInfo,
            Qt::UniqueConnection);
    QWidget::showEvent(event);
}

void CTaskListWidget::hideEvent(QHideEvent* event)
{
    // Drops every SignalTaskInfo connection to this widget, so rows are not updated while it is
    // hidden.
    disconnect(&CTaskControl::Instance(), &CTaskControl::SignalTaskInfo, this, nullptr);
    QWidget::hideEvent(event);
}

} // namespace Qarvel
