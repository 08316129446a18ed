/*
 * Lists the tasks at the point chosen in the head selector and keeps them in step with task
 * refreshes, map switches and map clicks. A map switch fills the head with workbench cells, or for
 * key points with the first task's stop cell. The head's selection arrives in OnWorkbench, which
 * rebuilds the rows for that cell. OnTaskInfo is connected only while the widget is shown; it
 * updates rows in place by task id and drops rows a refresh no longer lists. Clicking a row
 * toggles a card row beneath it.
 */
#include "Monitor/WorkbenchList/WorkbenchListWidget.h"

#include "Controller/TaskControl/TaskControl.h"
#include "MapView/MapEventMrg.h"
#include "MapPanel/SelectRobotOnMap.h"
#include "MapView/MapLibCalls.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "MapView/MapEventParam.h"
#include "Monitor/MonitorCommon/NumberSortItem.h"
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"
#include "SignalControlMrg.h"

#include "toolkit/Core/TextCodec.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidgetItem>

#include <vector>

namespace Qarvel {

namespace {

constexpr quint32 kMsgElementClicked = 2024;
constexpr quint32 kMsgMapClicked = 2027;
constexpr quint32 kMsgDoubleClickedElsewhere = 2036;

// ColTaskNo is hidden and holds the sub-task id that each row is looked up by.
enum Column
{
    ColTaskNo = 0,
    ColPod = 1,
    ColRobot = 2,
    ColType = 3,
    ColStatus = 4,
    ColumnCount = 5,
};

} // namespace

CWorkbenchListWidget::CWorkbenchListWidget(QWidget* parent) : CWorkbenchListWidget(parent, CWorkbenchSources::Program())
{
}

CWorkbenchListWidget::CWorkbenchListWidget(QWidget* parent, CWorkbenchSources sources)
    : QWidget(parent), m_sources(std::move(sources))
{
    m_pListWidget = new CCommonListWidget(this);
    auto* layout = new QGridLayout(this);
    layout->setMargin(0);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(m_pListWidget, 0, 0);

    m_fontNumber.setPixelSize(15);
    m_fontNumber.setBold(true);

    connect(m_pListWidget, &QTableWidget::itemClicked, this, &CWorkbenchListWidget::OnSelectedItem);
    connect(m_pListWidget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CWorkbenchListWidget::OnSectionClicked);
    // Either hookup is skipped when its manager instance is null.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CWorkbenchListWidget::OnMapChanged);
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CWorkbenchListWidget::OnMapEvent);

    InitHeadAndColumns(false);
}

CWorkbenchListWidget::~CWorkbenchListWidget() = default;

void CWorkbenchListWidget::SetListType(int type)
{
    m_iListType = type;
    if (m_pHeadWidget)
        m_pHeadWidget->SetDropDownVisible(type != KeyPoint);
}

QString CWorkbenchListWidget::GetListTitle() const
{
    if (m_iListType == Workbench)
        return tr("Workbench List");
    if (m_iListType == KeyPoint)
        return tr("Key Point");
    return QString();
}

QWidget* CWorkbenchListWidget::GetHeadWidget()
{
    return m_pHeadWidget;
}

void CWorkbenchListWidget::InitHeadAndColumns(bool bBoxNo)
{
    // Runs on every refresh: the second column is relabelled Box No or Rack No from the box flag
    // the task source returns. The head is created and connected only once.
    m_listColumnNames = QStringList{tr("Task No"), bBoxNo ? tr("Box No") : tr("Rack No"), tr("Device No"),
                                    tr("Task Type"), tr("Task Status")};
    if (!m_pHeadWidget) {
        m_pHeadWidget = new CWorkbenchHeadWidget(this);
        connect(m_pHeadWidget, &CWorkbenchHeadWidget::SignalWorkbench, this, &CWorkbenchListWidget::OnWorkbench);
    }
    m_pListWidget->setColumnCount(ColumnCount);
    m_pListWidget->setColumnHidden(ColTaskNo, true);
    m_pListWidget->setHorizontalHeaderLabels(m_listColumnNames);
    m_pListWidget->setColumnWidth(ColPod, 78);
    m_pListWidget->setColumnWidth(ColRobot, 78);
    m_pListWidget->setColumnWidth(ColType, 79);
    m_pListWidget->setColumnWidth(ColStatus, 78);
    m_pListWidget->UpdateVisibleColumns();
}

// SetPoints selects the first point without a click, which reaches OnWorkbench and fills the rows.
// With no points nothing is selected and the rows stay as they were.
void CWorkbenchListWidget::OnMapChanged(const std::string& /*strMapCode*/)
{
    if (!m_pHeadWidget)
        return;
    std::vector<WorkbenchPoint> points;
    if (m_iListType == KeyPoint) {
        std::vector<TaskInfo> tasks;
        bool box = false;
        if (m_sources.taskList)
            m_sources.taskList(tasks, box);
        InitHeadAndColumns(box);
        // A key point list holds one point, the stop cell of the first task the source returns.
        if (!tasks.empty())
            points.push_back(m_sources.KeyPoint(tasks.front().iStopX, tasks.front().iStopY, 0, tr("K")));
        m_pHeadWidget->SetPoints(points);
        m_pHeadWidget->SetDropDownVisible(false);
        return;
    }

    std::vector<WorkbenchCell> cells;
    if (m_sources.workbenchPoints)
        m_sources.workbenchPoints(cells);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        WorkbenchPoint point;
        point.iX = cells[i].x;
        point.iY = cells[i].y;
        // The selector takes iIndex as the point's position in the list it holds.
        point.iIndex = static_cast<int>(i);
        // Names are 1-based from the cell's own index, so index 0 becomes T1.
        point.strName = tr("T") + QString::number(cells[i].index + 1);
        points.push_back(point);
    }
    m_pHeadWidget->SetPoints(points);
    m_pHeadWidget->SetDropDownVisible(!points.empty());
}

void CWorkbenchListWidget::OnWorkbench(int iX, int iY, bool bClicked)
{
    // Negative cells are ignored. An open card is forgotten before the rows are rebuilt, then
    // bClicked is passed on to SetSelPos.
    if (iX < 0 || iY < 0)
        return;
    m_iX = iX;
    m_iY = iY;
    m_rows.ForgetCard();
    RebuildRows();
    MapLib().SetSelPos(static_cast<float>(iX), static_cast<float>(iY), bClicked);
}

void CWorkbenchListWidget::RebuildRows()
{
    m_rows.Clear();
    m_pListWidget->setRowCount(0);
    std::vector<TaskInfo> tasks;
    bool box = false;
    if (m_sources.taskListAtPoint)
        m_sources.taskListAtPoint(tasks, m_iX, m_iY, box);
    for (const TaskInfo& task : tasks) {
        AppendRow(task);
        // Marked as not seen: the first refresh that does not list the task removes it.
        m_rows.Entry(task.strSubTaskId).bStale = true;
    }
}

void CWorkbenchListWidget::AppendRow(const TaskInfo& task)
{
    const int row = m_pListWidget->rowCount();
    m_pListWidget->insertRow(row);
    m_pListWidget->setRowHeight(row, kRowHeight);
    auto* itemId = new QTableWidgetItem();
    auto* itemPod = new QTableWidgetItem();
    itemPod->setFont(m_fontNumber);
    auto* itemRobot = new CNumberSortItem();
    m_pListWidget->setItem(row, ColTaskNo, itemId);
    m_pListWidget->setItem(row, ColPod, itemPod);
    m_pListWidget->setItem(row, ColRobot, itemRobot);
    m_pListWidget->setItem(row, ColType, new QTableWidgetItem());
    m_pListWidget->setItem(row, ColStatus, new QTableWidgetItem());
    SetRowTexts(row, task);
    // The hidden task-number item is the row's handle. OnTaskInfo finds the row's current position
    // through its row().
    m_rows.Entry(task.strSubTaskId).pItem = itemId;
}

void CWorkbenchListWidget::SetRowTexts(int row, const TaskInfo& task)
{
    // Empty rack or box codes and robot ids of 0 or below show as --. Cells are rewritten only
    // when their text changes.
    const QString pod = QarvelGUIToolKit::ConvertToUnicode(task.strPodCode.c_str());
    const QString texts[ColumnCount] = {
        task.strSubTaskId,
        pod.isEmpty() ? tr("--") : pod,
        task.iRobotId > 0 ? QString::number(task.iRobotId) : tr("--"),
        task.strTypeText,
        task.strStatusText,
    };
    for (int column = 0; column < ColumnCount; ++column) {
        QTableWidgetItem* item = m_pListWidget->item(row, column);
        if (item && item->text() != texts[column])
            item->setText(texts[column]);
    }
}

void CWorkbenchListWidget::OnTaskInfo()
{
    // A key point list with no point yet builds the point through OnMapChanged instead of
    // refreshing the rows.
    if (m_iListType == KeyPoint && (m_iX == -1 || m_iY == -1)) {
        OnMapChanged(std::string());
        return;
    }

    std::vector<TaskInfo> tasks;
    bool box = false;
    if (m_sources.taskListAtPoint)
        m_sources.taskListAtPoint(tasks, m_iX, m_iY, box);
    InitHeadAndColumns(box);

    for (const TaskInfo& task : tasks) {
        // Each listed task is marked seen. A known task has its row updated in place, and an
        // unknown task gets a new row.
        auto& entry = m_rows.Entry(task.strSubTaskId);
        entry.bStale = false;
        if (entry.pItem)
            SetRowTexts(entry.pItem->row(), task);
        else
            AppendRow(task);

        // For the task whose card is open, the card gets the task's current robot. The row under
        // the task row, where the card sits, is resized to the card's height.
        if (m_rows.IsCardOf(task.strSubTaskId)) {
            if (m_sources.cardRobot)
                m_sources.cardRobot(m_rows.CardWidget(), task.iRobotId);
            if (QTableWidgetItem* item = m_rows.Find(task.strSubTaskId)) {
                if (m_sources.cardHeight)
                    m_pListWidget->setRowHeight(item->row() + 1, m_sources.cardHeight(m_rows.CardWidget()));
            }
        }
    }

    // An empty refresh goes to DropAll. Otherwise SweepStale removes the entries this pass left
    // marked stale.
    if (tasks.empty())
        m_rows.DropAll(m_pListWidget);
    else
        m_rows.SweepStale(m_pListWidget);
}

// With an item, the task id and robot come from that item's row; a robot cell of -- fails to parse
// and leaves -1. Without an item, only the open card's key is tried. If CloseCard returns true the
// call ends there. Otherwise a card is built and opened under the item.
void CWorkbenchListWidget::ToggleUnfold(QTableWidgetItem* item)
{
    QString id;
    int robotId = -1;
    if (item) {
        const int row = item->row();
        if (QTableWidgetItem* itemId = m_pListWidget->item(row, ColTaskNo))
            id = itemId->text();
        if (QTableWidgetItem* itemRobot = m_pListWidget->item(row, ColRobot)) {
            bool ok = false;
            const int value = itemRobot->text().toInt(&ok);
            if (ok)
                robotId = value;
        }
    } else {
        if (!m_rows.CardWidget())
            return;
        id = m_rows.CardKey();
    }

    if (m_rows.CloseCard(m_pListWidget, id))
        return;
    if (!item || !m_sources.makeCard)
        return;

    QWidget* card = m_sources.makeCard(id, this);
    if (!card)
        return;
    if (m_sources.cardRobot)
        m_sources.cardRobot(card, robotId);
    m_rows.OpenCard(m_pListWidget, item, id, card,
                    m_sources.cardHeight ? m_sources.cardHeight(card) : card->sizeHint().height());
}

void CWorkbenchListWidget::MarkChosenPoint(bool bCenter)
{
    MapLib().SetSelPos(static_cast<float>(m_iX), static_cast<float>(m_iY), bCenter);
}

// A row click toggles the row's card, then selects the row's robot on the map. With no robot, or
// when SelectRobotOnMap fails, the chosen point is marked instead.
void CWorkbenchListWidget::OnSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
    ToggleUnfold(item);
    bool ok = false;
    int robotId = 0;
    if (QTableWidgetItem* itemRobot = m_pListWidget->item(item->row(), ColRobot))
        robotId = itemRobot->text().toInt(&ok);
    if (ok && robotId > 0) {
        if (SelectRobotOnMap(robotId))
            return;
    }
    MarkChosenPoint(true);
}

void CWorkbenchListWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    switch (uType) {
    case kMsgElementClicked: {
        // The number from lParam is handed to FollowNumber along with the robot column, and
        // ToggleUnfold is the action.
        m_rows.FollowNumber(m_pListWidget, ColRobot, SignedParam(lParam),
                            [this](QTableWidgetItem* item) { ToggleUnfold(item); });
        break;
    }
    case kMsgMapClicked: {
        const int x = SignedParam(wParam);
        const int y = SignedParam(lParam);
        // In a key point list only key point cells count. The head is replaced with that one cell,
        // and SetPoints already selects it.
        if (m_iListType == KeyPoint) {
            if (!m_sources.isKeyPointCell || !m_sources.isKeyPointCell(x, y))
                return;
            m_pHeadWidget->SetPoints(std::vector<WorkbenchPoint>{m_sources.KeyPoint(x, y, 0, tr("K"))});
            m_pHeadWidget->SetDropDownVisible(false);
        }
        // Records whether the click hit one of the head's points. The next double-click opens the
        // details dialog only after such a click, and only once.
        m_bPointClicked = m_pHeadWidget->SelectPoint(x, y, false);
        break;
    }
    case kMsgDoubleClickedElsewhere: {
        if (!m_bPointClicked || !m_sources.isKeyPointCell || !m_sources.isKeyPointCell(m_iX, m_iY))
            return;
        m_bPointClicked = false;
        const bool workbench = m_sources.isWorkbenchPoint && m_sources.isWorkbenchPoint(m_iX, m_iY);
        CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
        // The dialog opens at the double-click's coordinates. It shows as a workbench when the
        // chosen cell is one, and as a key point otherwise.
        manager->SetPosition(QPoint(SignedParam(wParam), SignedParam(lParam)));
        manager->ShowWorkbenchDetails(workbench ? Workbench : KeyPoint, m_iX, m_iY);
        break;
    }
    default:
        break;
    }
}

void CWorkbenchListWidget::OnSectionClicked(int logicalIndex)
{
    // An open card is closed before the rows are sorted by the clicked column, in the header's
    // current sort order.
    m_rows.CloseCardForSort(m_pListWidget, kRowHeight);
    m_pListWidget->sortItems(logicalIndex, m_pListWidget->horizontalHeader()->sortIndicatorOrder());
}

void CWorkbenchListWidget::showEvent(QShowEvent* event)
{
    // UniqueConnection keeps repeated shows from connecting the task refresh twice, and hideEvent
    // disconnects it.
    if (m_sources.taskControl)
        connect(m_sources.taskControl, &CTaskControl::SignalTaskInfo, this, &CWorkbenchListWidget::OnTaskInfo,
                Qt::UniqueConnection);
    QWidget::showEvent(event);
}

void CWorkbenchListWidget::hideEvent(QHideEvent* event)
{
    if (m_sources.taskControl)
        disconnect(m_sources.taskControl, &CTaskControl::SignalTaskInfo, this, &CWorkbenchListWidget::OnTaskInfo);
    QWidget::hideEvent(event);
}

} // namespace Qarvel
