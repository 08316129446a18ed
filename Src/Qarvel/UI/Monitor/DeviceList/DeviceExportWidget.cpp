/*
 * Implements the device-list export dialog: a status filter, a table of device number, status,
 * address and version, and an Export button that saves the filtered list as an .xls workbook.
 * Robots come from CDeviceListSources, filtered by the combo box's item data. FillTable builds the
 * table when ShowExportDialog opens the dialog. While the dialog is shown, each robot refresh of
 * the element controller runs OnRobotInfo, which updates rows in place, appends new ones and
 * removes rows of robots no longer listed. Rows are tracked per robot id through their column-0
 * item, because sorting moves row indexes, and a filter change empties the table until the next
 * refresh.
 */
#include "Monitor/DeviceList/DeviceExportWidget.h"

#include "ElementControl.h"
#include "Monitor/MonitorCommon/ExcelHelper.h"
#include "Monitor/MonitorCommon/NumberSortItem.h"

#include "toolkit/Button/PushButton.h"
#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Label/Label.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpacerItem>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Qarvel {

// Each cell is drawn with its rectangle's left edge moved 10 pixels right, indenting the text from
// the cell border.
void CExportItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem moved(option);
    moved.rect.setLeft(moved.rect.left() + 10);
    QStyledItemDelegate::paint(painter, moved, index);
}

CDeviceExportWidget::CDeviceExportWidget(QWidget* parent) : CDeviceExportWidget(parent, CDeviceListSources::Program()) {}

CDeviceExportWidget::CDeviceExportWidget(QWidget* parent, CDeviceListSources sources)
    : QarvelGUIToolKit::CBaseDialog(parent), m_sources(std::move(sources))
{
    SetupUi();
    SetTitle(tr("List Export"));
    setFixedSize(454, 500);

    QHeaderView* header = m_pTableWidgetExport->horizontalHeader();
    m_pTableWidgetExport->setItemDelegate(new CExportItemDelegate(m_pTableWidgetExport));
    m_pTableWidgetExport->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableWidgetExport->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableWidgetExport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidgetExport->setAlternatingRowColors(true);
    // The widget's own sorting is off; rows are ordered only by the explicit sortByColumn calls
    // here and in OnSectionClicked.
    m_pTableWidgetExport->setSortingEnabled(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    m_pTableWidgetExport->verticalHeader()->setVisible(false);
    m_pTableWidgetExport->verticalHeader()->setDefaultSectionSize(28);

    connect(m_pBtnExport, &QPushButton::clicked, this, &CDeviceExportWidget::OnBtnClicked);
    // A filter change empties the table; rows for the new filter arrive with the next robot
    // refresh.
    connect(m_pComBoxStatus, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDeviceExportWidget::OnCurrentStatusChanged);
    connect(header, &QHeaderView::sectionClicked, this, &CDeviceExportWidget::OnSectionClicked);
    Init();
    // The table starts sorted ascending by the stored sort column.
    m_pTableWidgetExport->sortByColumn(m_iSortColumn, Qt::AscendingOrder);
}

CDeviceExportWidget::~CDeviceExportWidget() = default;

void CDeviceExportWidget::SetupUi()
{
    QWidget* content = GetSetUpUiWidget();
    gridLayout = new QGridLayout(content);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(22);
    gridLayout->setContentsMargins(25, 22, 25, 25);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(16);
    m_pLableStatus = new QarvelGUIToolKit::CLabel(content);
    m_pLableStatus->setObjectName(QStringLiteral("m_pLableStatus"));
    horizontalLayout->addWidget(m_pLableStatus);
    m_pComBoxStatus = new QarvelGUIToolKit::CComboBox(content);
    m_pComBoxStatus->setObjectName(QStringLiteral("m_pComBoxStatus"));
    m_pComBoxStatus->setFixedWidth(100);
    horizontalLayout->addWidget(m_pComBoxStatus);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnExport = new QarvelGUIToolKit::CPushButton(content);
    m_pBtnExport->setObjectName(QStringLiteral("m_pBtnExport"));
    m_pBtnExport->setMinimumWidth(76);
    horizontalLayout->addWidget(m_pBtnExport);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    m_pTableWidgetExport = new QarvelGUIToolKit::CTableWidget(content);
    m_pTableWidgetExport->setObjectName(QStringLiteral("m_pTableWidgetExport"));
    m_pTableWidgetExport->setFrameShape(QFrame::NoFrame);
    gridLayout->addWidget(m_pTableWidgetExport, 1, 0);
}

void CDeviceExportWidget::Init()
{
    m_pLableStatus->setText(tr("Status"));
    m_pBtnExport->setText(tr("Export"));

    // The blocker keeps the items added below from firing currentIndexChanged, which would empty
    // the table.
    const QSignalBlocker quiet(m_pComBoxStatus);
    static const char* const names[] = {QT_TR_NOOP("All"),      QT_TR_NOOP("Online"),  QT_TR_NOOP("Offline"),
                                        QT_TR_NOOP("Abnormal"), QT_TR_NOOP("Exclude"), QT_TR_NOOP("Maintain")};
    const int platformType = m_sources.platformType ? m_sources.platformType() : 0;
    // Platform type 3 lists only the first five filters, leaving out Maintain. Each item's data is
    // its index, which CurrentState passes to robotList as the filter.
    const int count = platformType == 3 ? 5 : 6;
    for (int i = 0; i < count; ++i)
        m_pComBoxStatus->addItem(tr(names[i]), i);

    m_listLabels = QStringList{tr("Device No"), tr("Status"), tr("IP"), tr("Device Version")};
    m_pTableWidgetExport->setColumnCount(m_listLabels.size());
    m_pTableWidgetExport->setHorizontalHeaderLabels(m_listLabels);
    // The first head holds its sort arrow beside its caption; the addresses need less.
    const int widths[] = {92, 68, 112, 110};
    for (int i = 0; i < 4; ++i)
        m_pTableWidgetExport->setColumnWidth(i, widths[i]);
}

int CDeviceExportWidget::CurrentState() const
{
    return m_pComBoxStatus->currentData().toInt();
}

void CDeviceExportWidget::SetRowTexts(int row, const RobotInfo& r)
{
    const QString dash = tr("--");
    const QString status = m_sources.deviceStatusText ? m_sources.deviceStatusText(r.iDeviceStatus) : QString();
    // A missing value shows as the dash: a robot id of 0 or below, or an empty status text,
    // address or version.
    const QString texts[4] = {r.iRobotId > 0 ? QString::number(r.iRobotId) : dash, status.isEmpty() ? dash : status,
                              r.strIp.isEmpty() ? dash : r.strIp, r.strVersion.isEmpty() ? dash : r.strVersion};
    for (int column = 0; column < 4; ++column) {
        QTableWidgetItem* item = m_pTableWidgetExport->item(row, column);
        if (!item) {
            // Cells are created once per row: column 0 gets a CNumberSortItem, the other columns
            // plain items.
            item = column == 0 ? new CNumberSortItem() : new QTableWidgetItem();
            m_pTableWidgetExport->setItem(row, column, item);
        }
        // A text is rewritten only when it differs, so unchanged cells are left alone on each
        // refresh.
        if (item->text() != texts[column])
            item->setText(texts[column]);
    }
}

void CDeviceExportWidget::AppendRow(const RobotInfo& info, RowEntry& entry)
{
    const int row = m_pTableWidgetExport->rowCount();
    m_pTableWidgetExport->insertRow(row);
    m_pTableWidgetExport->setRowHeight(row, 28);
    SetRowTexts(row, info);
    // The column-0 item is stored for the robot because it stays with its row when sorting
    // reorders the table, while the row index does not.
    entry.pItem = m_pTableWidgetExport->item(row, 0);
}

void CDeviceExportWidget::FillTable()
{
    // The table and the row map are emptied first, so the fill starts from nothing for the current
    // filter.
    OnCurrentStatusChanged(m_pComBoxStatus->currentIndex());
    std::vector<RobotInfo> robots;
    if (m_sources.robotList)
        m_sources.robotList(robots, CurrentState());
    for (const RobotInfo& info : robots)
        AppendRow(info, m_mapRows[info.iRobotId]);
}

int CDeviceExportWidget::ShowExportDialog()
{
    FillTable();
    // The dialog is modal; this returns exec's result when it closes.
    return exec();
}

void CDeviceExportWidget::OnRobotInfo()
{
    std::vector<RobotInfo> robots;
    if (m_sources.robotList)
        m_sources.robotList(robots, CurrentState());
    // Rows move with every sort: find them all once instead of asking the table per item.
    std::unordered_map<const QTableWidgetItem*, int> rowOf;
    for (int row = 0; row < m_pTableWidgetExport->rowCount(); ++row)
        rowOf.emplace(m_pTableWidgetExport->item(row, 0), row);
    for (const RobotInfo& info : robots) {
        // operator[] adds an entry for a robot not yet tracked, and marking it seen keeps it out
        // of this round's sweep.
        RowEntry& entry = m_mapRows[info.iRobotId];
        entry.bStale = false;
        // An entry with no item, or whose item is no longer in the table, gets a new appended row.
        const auto found = entry.pItem ? rowOf.find(entry.pItem) : rowOf.end();
        if (found != rowOf.end())
            SetRowTexts(found->second, info);
        else
            AppendRow(info, entry);
    }
    // An empty list clears the table and every entry at once.
    if (robots.empty()) {
        m_pTableWidgetExport->setRowCount(0);
        m_mapRows.clear();
    } else {
        std::vector<int> gone;
        // Mark and sweep: an entry seen this round is set back to stale for the next round, while
        // one still stale was not listed and loses its row and entry.
        for (auto it = m_mapRows.begin(); it != m_mapRows.end();) {
            if (!it->second.bStale) {
                it->second.bStale = true;
                ++it;
                continue;
            }
            const auto found = it->second.pItem ? rowOf.find(it->second.pItem) : rowOf.end();
            if (found != rowOf.end())
                gone.push_back(found->second);
            it = m_mapRows.erase(it);
        }
        // Rows are removed from the highest index down, so each removal leaves the indexes still
        // to remove valid. For rows 2 and 5, removing 5 first keeps 2 correct, whereas removing 2
        // first would shift row 5 to 4.
        std::sort(gone.begin(), gone.end(), std::greater<int>());
        for (int row : gone)
            m_pTableWidgetExport->removeRow(row);
    }
    // The table is re-sorted by the last clicked column, which also places the appended rows.
    OnSectionClicked(m_iSortColumn);
    // Export is possible only while at least one row is shown.
    m_pBtnExport->setEnabled(m_pTableWidgetExport->rowCount() > 0);
}

void CDeviceExportWidget::OnSectionClicked(int iColumn)
{
    m_iSortColumn = iColumn;
    // Sorts the clicked column in the order the header's sort indicator currently shows.
    m_pTableWidgetExport->sortByColumn(iColumn, m_pTableWidgetExport->horizontalHeader()->sortIndicatorOrder());
}

void CDeviceExportWidget::OnCurrentStatusChanged(int)
{
    // Any filter change drops all rows and their entries; FillTable also calls this to start
    // empty.
    m_pTableWidgetExport->setRowCount(0);
    m_mapRows.clear();
}

void CDeviceExportWidget::OnBtnClicked()
{
    // The proposed name joins the translated caption, the server address and the current time with
    // underscores and ends in .xls. The time is written as yyyy-MM-dd HH-mm-ss, so the name holds
    // no colons.
    const QString proposed = tr("Device List") + QLatin1Char('_') +
                             (m_sources.serverAddress ? m_sources.serverAddress() : QString()) + QLatin1Char('_') +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) +
                             QStringLiteral(".xls");
    // Without a file-dialog source nothing is saved.
    if (!m_sources.saveFileName)
        return;
    const QString path = m_sources.saveFileName(this, tr("Save File"), proposed, QStringLiteral("xls (*.xls)"));
    // An empty path, as from a cancelled file dialog, ends the export.
    if (path.isEmpty())
        return;

    // Cells are handed over one by one, so no text can split a row.
    std::vector<RobotInfo> robots;
    // The list is read again with the current filter rather than taken from the table. Rows
    // therefore follow the list's order, not the table's sort, and missing values stay empty
    // instead of showing the dash.
    if (m_sources.robotList)
        m_sources.robotList(robots, CurrentState());
    QList<QStringList> rows;
    for (const RobotInfo& r : robots)
        rows << QStringList{QString::number(r.iRobotId),
                            m_sources.deviceStatusText ? m_sources.deviceStatusText(r.iDeviceStatus) : QString(),
                            r.strIp, r.strVersion};
    const QString headers[4] = {m_listLabels.value(0), m_listLabels.value(1), m_listLabels.value(2),
                                m_listLabels.value(3)};
    // These column widths apply to the workbook only, not to the table.
    const int widths[4] = {50, 50, 100, 300};
    // Written off the GUI thread; a failure is told with its reason, the former file kept.
    CExcelHelper::SaveInBackground(this, path, CExcelHelper::Workbook(QString(), QString(), headers, widths, 4, rows),
                                   CExcelHelper::TellOperator(this, tr("Export Succ"), tr("Export failed")));
}

void CDeviceExportWidget::showEvent(QShowEvent* event)
{
    // UniqueConnection keeps repeated showings from connecting OnRobotInfo twice; the connection
    // lasts only while the dialog is shown.
    if (m_sources.elementControl)
        connect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, &CDeviceExportWidget::OnRobotInfo,
                Qt::UniqueConnection);
    QarvelGUIToolKit::CBaseDialog::showEvent(event);
}

void CDeviceExportWidget::hideEvent(QHideEvent* event)
{
    // Disconnecting on hide stops the refreshes while the dialog is not visible.
    if (m_sources.elementControl)
        disconnect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, nullptr);
    QarvelGUIToolKit::CBaseDialog::hideEvent(event);
}

} // namespace Qarvel
