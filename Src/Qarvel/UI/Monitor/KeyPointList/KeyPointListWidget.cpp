/*
 * Lists the robots whose task targets the chosen key point, and offers key points in a selector
 * head widget. OnMapChanged fills the selector from the targets of the robots; a pick there calls
 * OnKeyPoint, which stores the cell, rebuilds the rows and selects the cell on the map. While the
 * list is shown, each robot info signal runs OnRobotInfo, which updates, adds and sweeps rows
 * through m_rows and feeds the open task card. Clicks on rows or map elements toggle the card
 * below a row; map clicks and double clicks drive the selector and the details dialog.
 */
#include "Monitor/KeyPointList/KeyPointListWidget.h"

#include "ElementControl.h"
#include "MapView/MapEventMrg.h"
#include "MapPanel/SelectRobotOnMap.h"
#include "MapView/MapLibCalls.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "MapView/MapEventParam.h"
#include "Monitor/MonitorCommon/NumberSortItem.h"
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"
#include "SignalControlMrg.h"


#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidgetItem>

#include <vector>

namespace Qarvel {

namespace {

// Map event types OnMapEvent acts on; any other type is ignored.
constexpr quint32 kMsgElementClicked = 2024;
constexpr quint32 kMsgMapClicked = 2027;
constexpr quint32 kMsgDoubleClickedElsewhere = 2036;
constexpr int kColumnCount = 3;

} // namespace

// Delegates with the program-wide sources.
CKeyPointListWidget::CKeyPointListWidget(QWidget* parent) : CKeyPointListWidget(parent, CWorkbenchSources::Program()) {}

CKeyPointListWidget::CKeyPointListWidget(QWidget* parent, CWorkbenchSources sources)
    : QWidget(parent), m_sources(std::move(sources))
{
    m_pListWidget = new CCommonListWidget(this);
    auto* layout = new QGridLayout(this);
    layout->setMargin(0);
    // These margins replace the zero margin set just before, leaving 10 px on the left only.
    layout->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(m_pListWidget, 0, 0);

    m_fontNumber.setPixelSize(15);
    m_fontNumber.setBold(true);

    // A click on a row toggles its card and selects its robot on the map.
    connect(m_pListWidget, &QTableWidget::itemClicked, this, &CKeyPointListWidget::OnSelectedItem);
    connect(m_pListWidget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CKeyPointListWidget::OnSectionClicked);
    // A change of the current map refills the selector's key points.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CKeyPointListWidget::OnMapChanged);
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CKeyPointListWidget::OnMapEvent);

    InitHeadAndColumns();
}

CKeyPointListWidget::~CKeyPointListWidget() = default;

QString CKeyPointListWidget::GetListTitle() const
{
    return tr("Key Point");
}

QWidget* CKeyPointListWidget::GetHeadWidget()
{
    return m_pHeadWidget;
}

void CKeyPointListWidget::InitHeadAndColumns()
{
    m_listColumnNames = QStringList{tr("Device No"), tr("Device Task"), tr("Run Status")};
    // The guard keeps a repeat call from making a second head widget and a second connection; the
    // column names are read again on each call.
    if (!m_pHeadWidget) {
        m_pHeadWidget = new CWorkbenchHeadWidget(this);
        m_pHeadWidget->SetDropDownVisible(false);
        connect(m_pHeadWidget, &CWorkbenchHeadWidget::SignalWorkbench, this, &CKeyPointListWidget::OnKeyPoint);
    }
    m_pListWidget->setColumnCount(kColumnCount);
    m_pListWidget->setHorizontalHeaderLabels(m_listColumnNames);
    // Fixed widths for the three columns; the last section also stretches to the table's width.
    m_pListWidget->setColumnWidth(0, 78);
    m_pListWidget->setColumnWidth(1, 78);
    m_pListWidget->setColumnWidth(2, 79);
    // Must follow the column setup: the header and delegate draw their end lines from the first
    // and last visible column this computes.
    m_pListWidget->UpdateVisibleColumns();
}

void CKeyPointListWidget::OnMapChanged(const std::string& /*strMapCode*/)
{
    // The map code is unused: the robots come from the robotList source whatever map was named.
    std::vector<RobotInfo> robots;
    if (m_sources.robotList)
        m_sources.robotList(robots);
    std::vector<WorkbenchPoint> points;
    // Each kept point gets index points.size(), so kept points are numbered 0, 1, 2 with no gaps
    // where robots were skipped; two robots heading to one cell each add a point.
    for (const RobotInfo& robot : robots) {
        _ROBOT_TASK task;
        // A failing lookup (-1) resets the task to its default before the target check.
        if (m_sources.robotTask && m_sources.robotTask(robot.iRobotId, task) == -1)
            task = _ROBOT_TASK();
        // Robots without a positive target on both axes offer no point; for example, target (0,
        // 500) is skipped.
        if (task.iTarget_X <= 0 || task.iTarget_Y <= 0)
            continue;
        // Each point carries its own position: the selector selects by it.
        points.push_back(
            m_sources.KeyPoint(task.iTarget_X, task.iTarget_Y, static_cast<int>(points.size()), tr("K")));
    }
    // The selector's points are replaced by this list, even an empty one.
    m_pHeadWidget->SetPoints(points);
}

void CKeyPointListWidget::OnKeyPoint(int iX, int iY, bool bClicked)
{
    // A negative coordinate is ignored, keeping the previous point and rows.
    if (iX < 0 || iY < 0)
        return;
    m_iX = iX;
    m_iY = iY;
    // The card is let go before RebuildRows empties the row map and the table.
    m_rows.ForgetCard();
    RebuildRows();
    // bClicked is passed on to the map selection.
    MapLib().SetSelPos(static_cast<float>(iX), static_cast<float>(iY), bClicked);
}

void CKeyPointListWidget::RebuildRows()
{
    // Rows and row map start empty; with no cell chosen the source is asked about -1, -1.
    m_rows.Clear();
    m_pListWidget->setRowCount(0);
    std::vector<RobotInfo> robots;
    if (m_sources.robotListAtPoint)
        m_sources.robotListAtPoint(robots, m_iX, m_iY);
    for (const RobotInfo& robot : robots) {
        AppendRow(robot);
        // Not seen yet: the first refresh without the robot removes its row.
        m_rows.Entry(robot.iRobotId).bStale = true;
    }
}

void CKeyPointListWidget::AppendRow(const RobotInfo& robot)
{
    // Sorting is off in the table, so the new row stays at the end where it is inserted.
    const int row = m_pListWidget->rowCount();
    m_pListWidget->insertRow(row);
    m_pListWidget->setRowHeight(row, kRowHeight);
    // The robot id column uses CNumberSortItem with the bold 15 px number font.
    auto* itemId = new CNumberSortItem();
    itemId->setFont(m_fontNumber);
    m_pListWidget->setItem(row, 0, itemId);
    m_pListWidget->setItem(row, 1, new QTableWidgetItem());
    m_pListWidget->setItem(row, 2, new QTableWidgetItem());
    // Columns 1 and 2 get empty items first so SetRowTexts finds an item in every column.
    SetRowTexts(row, robot);
    // The row map keeps the column-0 item, not the row, so the robot's row is found again after a
    // sort or a card row insert.
    m_rows.Entry(robot.iRobotId).pItem = itemId;
}

void CKeyPointListWidget::SetRowTexts(int row, const RobotInfo& robot)
{
    // An id of 0 or below, or an empty text, shows a translated dash.
    const QString texts[kColumnCount] = {
        robot.iRobotId > 0 ? QString::number(robot.iRobotId) : tr("--"),
        robot.strAction.isEmpty() ? tr("--") : robot.strAction,
        robot.strStatus.isEmpty() ? tr("--") : robot.strStatus,
    };
    for (int column = 0; column < kColumnCount; ++column) {
        QTableWidgetItem* item = m_pListWidget->item(row, column);
        // Only changed texts are set, so an unchanged robot's items are not touched at each
        // refresh.
        if (item && item->text() != texts[column])
            item->setText(texts[column]);
    }
}

int CKeyPointListWidget::RobotIdOfRow(int row) const
{
    QTableWidgetItem* item = m_pListWidget->item(row, 0);
    // A missing item or non-numeric text, such as the dash or a card row with no column-0 item,
    // gives 0.
    return item ? item->text().toInt() : 0;
}

void CKeyPointListWidget::OnRobotInfo()
{
    // With no point chosen, each refresh first refills the selector from the current targets.
    if (m_iX == -1 || m_iY == -1)
        OnMapChanged(std::string());

    std::vector<RobotInfo> robots;
    if (m_sources.robotListAtPoint)
        m_sources.robotListAtPoint(robots, m_iX, m_iY);

    for (const RobotInfo& robot : robots) {
        // Entry makes the robot's entry when it is missing; the robot is then marked as seen.
        auto& entry = m_rows.Entry(robot.iRobotId);
        entry.bStale = false;
        // The row is read from the item each time, since sorting and card rows move it.
        if (entry.pItem)
            SetRowTexts(entry.pItem->row(), robot);
        else
            AppendRow(robot);

        // The open card follows its robot: it is fed again, and its row, directly below the
        // robot's row, is resized to the card's height.
        if (m_rows.IsCardOf(robot.iRobotId)) {
            if (m_sources.cardRobot)
                m_sources.cardRobot(m_rows.CardWidget(), robot.iRobotId);
            if (QTableWidgetItem* item = m_rows.Find(robot.iRobotId)) {
                if (m_sources.cardHeight)
                    m_pListWidget->setRowHeight(item->row() + 1, m_sources.cardHeight(m_rows.CardWidget()));
            }
        }
    }

    // An empty list drops every row; otherwise SweepStale acts on the entries still marked stale,
    // such as those from RebuildRows that this refresh did not list.
    if (robots.empty())
        m_rows.DropAll(m_pListWidget);
    else
        m_rows.SweepStale(m_pListWidget);
}

void CKeyPointListWidget::ToggleUnfold(QTableWidgetItem* item)
{
    // A null item means close the open card, taking its robot id from the card key; with no card
    // open nothing happens.
    int robotId = 0;
    if (item) {
        robotId = RobotIdOfRow(item->row());
    } else {
        if (!m_rows.CardWidget())
            return;
        robotId = m_rows.CardKey();
    }

    // CloseCard returning true ends here, so a second click on the same row folds its card.
    if (m_rows.CloseCard(m_pListWidget, robotId))
        return;
    // Only a clicked row can open a card, and only with a makeCard source.
    if (!item || !m_sources.makeCard)
        return;

    _ROBOT_TASK task;
    if (m_sources.robotTask && m_sources.robotTask(robotId, task) == -1)
        task = _ROBOT_TASK();
    // The card is made for the robot's task id; a failed lookup gives the default task's id.
    QWidget* card = m_sources.makeCard(QString::fromStdString(task.strTaskId), this);
    if (!card)
        return;
    if (m_sources.cardRobot)
        m_sources.cardRobot(card, robotId);
    // The row height comes from the cardHeight source, or else from the card's size hint.
    m_rows.OpenCard(m_pListWidget, item, robotId, card,
                    m_sources.cardHeight ? m_sources.cardHeight(card) : card->sizeHint().height());
}

void CKeyPointListWidget::OnSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
    ToggleUnfold(item);
    const int robotId = RobotIdOfRow(item->row());
    // Card rows and dash ids give 0 and select nothing on the map.
    if (robotId > 0) {
        SelectRobotOnMap(robotId);
    }
}

void CKeyPointListWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    switch (uType) {
    // lParam carries the clicked element's id; FollowNumber looks for it in column 0 and toggles
    // that row's card through ToggleUnfold.
    case kMsgElementClicked: {
        // Rows are keyed by the robot id their first column shows.
        m_rows.FollowNumber(m_pListWidget, 0, SignedParam(lParam), [this](QTableWidgetItem* item) { ToggleUnfold(item); });
        break;
    }
    case kMsgMapClicked: {
        // wParam and lParam are the clicked cell's coordinates; the selector then offers just that
        // point, at index 0.
        const WorkbenchPoint point = m_sources.KeyPoint(SignedParam(wParam), SignedParam(lParam), 0, tr("K"));
        m_pHeadWidget->SetPoints(std::vector<WorkbenchPoint>{point});
        // Remembers whether the selector accepted the point, with bClicked false; a later double
        // click needs this.
        m_bPointClicked = m_pHeadWidget->SelectPoint(point.iX, point.iY, false);
        break;
    }
    case kMsgDoubleClickedElsewhere: {
        // Acts only after an accepted map click and when the chosen cell is a key point cell;
        // clearing the flag means one click opens the dialog once.
        if (!m_bPointClicked || !m_sources.isKeyPointCell || !m_sources.isKeyPointCell(m_iX, m_iY))
            return;
        m_bPointClicked = false;
        CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
        // The dialog opens at the double-clicked position for the chosen cell.
        manager->SetPosition(QPoint(SignedParam(wParam), SignedParam(lParam)));
        manager->ShowWorkbenchDetails(KeyPoint, m_iX, m_iY);
        break;
    }
    default:
        break;
    }
}

void CKeyPointListWidget::OnSectionClicked(int logicalIndex)
{
    // The card row is closed before sorting, which reorders rows without keeping the card below
    // its robot; the order follows the header's sort indicator.
    m_rows.CloseCardForSort(m_pListWidget, kRowHeight);
    m_pListWidget->sortItems(logicalIndex, m_pListWidget->horizontalHeader()->sortIndicatorOrder());
}

void CKeyPointListWidget::showEvent(QShowEvent* event)
{
    // UniqueConnection keeps repeated shows from connecting twice; refreshes run only while the
    // list is shown.
    if (m_sources.elementControl)
        connect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, &CKeyPointListWidget::OnRobotInfo,
                Qt::UniqueConnection);
    QWidget::showEvent(event);
}

void CKeyPointListWidget::hideEvent(QHideEvent* event)
{
    // While hidden the list stops refreshing; the next show resumes it.
    if (m_sources.elementControl)
        disconnect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, &CKeyPointListWidget::OnRobotInfo);
    QWidget::hideEvent(event);
}

} // namespace Qarvel
