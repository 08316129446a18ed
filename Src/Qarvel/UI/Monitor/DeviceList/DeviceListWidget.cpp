/*
 * Shows the current map's robots of one chosen device status as a table under a head widget of
 * status tabs with counts, and keeps it current while visible. A tab click rebuilds columns and
 * rows (OnRobotStatus, InitColumns, BuildRows). Each SignalRobotInfo, connected only between
 * showEvent and hideEvent, runs OnRobotInfo, which refills changed rows, appends new robots and
 * removes absent ones. Rows are found through m_mapRobotItems, whose cached row index is checked
 * against the column-0 item before use. One card row, spanning the table with no column-0 item,
 * can open below a robot; map clicks and alarms select rows and toggle it.
 */
#include "Monitor/DeviceList/DeviceListWidget.h"

#include "ElementControl.h"
#include "MapView/MapEventMrg.h"
#include "MapPanel/SelectRobotOnMap.h"
#include "Monitor/DeviceList/DeviceUnfoldWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/ExcelHelper.h"
#include "Monitor/MonitorCommon/HeadWidget.h"
#include "Monitor/MonitorCommon/NumberSortItem.h"
#include "SignalControlMrg.h"

#include "base/StringUtil.h"
#include "toolkit/Core/TextCodec.h"

#include <QDateTime>
#include <QGridLayout>
#include <QIcon>
#include <QTableWidgetItem>

#include <algorithm>
#include <functional>

namespace Qarvel {

namespace {

// Map event codes OnMapEvent handles: for a click lParam carries the robot id, for a double click
// wParam and lParam are taken as the details dialog position.
constexpr unsigned kMsgElementClicked = 2024;
constexpr unsigned kMsgElementDoubleClicked = 2025;
// Column-0 items carry the robot id under this role, so a row keeps its robot after sorting;
// RobotIdOfRow reads it back.
constexpr int kRobotIdRole = Qt::UserRole + 1;

// A refresh that brings the same text leaves the item untouched.
void SetTextIfChanged(QTableWidgetItem* item, const QString& text)
{
    if (item->text() != text)
        item->setText(text);
}

// An item without a foreground yet (invalid variant) always gets the color; otherwise only a
// different color is written.
void SetColorIfChanged(QTableWidgetItem* item, const QColor& color)
{
    const QVariant current = item->data(Qt::ForegroundRole);
    if (!current.isValid() || current.value<QBrush>().color() != color)
        item->setForeground(color);
}

} // namespace

CDeviceListWidget::CDeviceListWidget(QWidget* parent) : CDeviceListWidget(parent, CDeviceListSources::Program()) {}

CDeviceListWidget::CDeviceListWidget(QWidget* parent, CDeviceListSources sources)
    : QWidget(parent), m_sources(std::move(sources))
{
    m_pListWidget = new CCommonListWidget(this);
    // Null if the header isn't a CExportHeaderView; each later use of m_pHeaderView checks for
    // that.
    m_pHeaderView = qobject_cast<CExportHeaderView*>(m_pListWidget->horizontalHeader());

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(m_pListWidget, 0, 0);

    connect(m_pListWidget, &QTableWidget::itemClicked, this, &CDeviceListWidget::OnSelectedItem);
    if (m_pHeaderView) {
        connect(m_pHeaderView, &QHeaderView::sectionClicked, this, &CDeviceListWidget::OnSectionClicked);
        connect(m_pHeaderView, &CExportHeaderView::SignalBtnClicked, this, &CDeviceListWidget::OnMaintainExport);
    }
    // Without the relay or map-event singleton the list simply misses map changes, alarm
    // selections and map clicks.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance()) {
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CDeviceListWidget::OnMapChanged);
        connect(relay, &CSignalControlMrg::SignalCurrentRobotId, this, &CDeviceListWidget::OnCurrentAlarmRobotId);
        connect(this, &CDeviceListWidget::SignalRobtoInfo, relay, &CSignalControlMrg::SignalRobtoInfo);
    }
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CDeviceListWidget::OnMapEvent);

    m_fontNumber.setPixelSize(15);
    m_fontNumber.setBold(true);
    m_pixmapBattery.load(QStringLiteral(":/Qarvel/Monitor/Images/Qarvel/Monitor/battery.svg"));
    m_strDash = tr("--");
    // Cached for the charging rule in TextOfColumn; BuildRows and OnRobotInfo read it again.
    m_iPlatformType = PlatformType();

    // InitLabels must come first, since InitColumns picks among the label lists it fills; no rows
    // are built here.
    InitLabels();
    InitColumns();
}

CDeviceListWidget::~CDeviceListWidget() = default;

QString CDeviceListWidget::GetListTitle() const
{
    return tr("Device List");
}

QWidget* CDeviceListWidget::GetHeadWidget()
{
    return m_pHeadWidget;
}

// Status 3 red, 4 brown, 5 green, any other value dark grey; TextOfColumn also asks for 1 to get
// the grey.
QColor CDeviceListWidget::GetStatusColor(int iStatus)
{
    switch (iStatus) {
    case 3:
        return QColor(234, 31, 31);
    case 4:
        return QColor(167, 79, 0);
    case 5:
        return QColor(38, 107, 0);
    default:
        return QColor(45, 45, 45);
    }
}

// Without a platformType source the type is 0, so charging means action 1 and the Maintain tab
// stays.
int CDeviceListWidget::PlatformType() const
{
    return m_sources.platformType ? m_sources.platformType() : 0;
}

void CDeviceListWidget::InitLabels()
{
    m_listStatusNames = QStringList{tr("All"), tr("Online"), tr("Offline"), tr("Abnormal"), tr("Exclude"), tr("Maintain")};
    // Platform type 3 drops the sixth tab, so OnRobotStatus then rejects index 5 through its size
    // check.
    if (PlatformType() == 3)
        m_listStatusNames.removeLast();
    m_listDeviceLabels = QStringList{tr("Device No"), tr("Status"), tr("Device Task"), tr("Run Status"), tr("Energy")};
    m_listExcludeLabels = QStringList{tr("Device No"), tr("Status"), tr("Exclude Person"), tr("Description")};
    m_listMaintainLabels = QStringList{tr("Device No"), tr("Status"), tr("Create Person"), tr("Description")};

    // The head widget is made once and later calls only rename its tabs; tab 1 is preselected.
    if (!m_pHeadWidget) {
        m_pHeadWidget = new CHeadWidget(this);
        m_pHeadWidget->InitItems(m_listStatusNames.size());
        m_pHeadWidget->OnSetCurrentSelected(1);
        connect(m_pHeadWidget, &CHeadWidget::SignalClicked, this, &CDeviceListWidget::OnRobotStatus);
    }
    m_pHeadWidget->SetNames(m_listStatusNames);
}

void CDeviceListWidget::InitColumns()
{
    // Statuses 0 to 3 use the device columns, 4 the exclude columns, 5 the maintenance columns;
    // any other value leaves the table as it is.
    if (m_iCurrentStatus < 0 || m_iCurrentStatus > 5)
        return;
    const QStringList& labels = m_iCurrentStatus <= 3 ? m_listDeviceLabels
                                : m_iCurrentStatus == 4 ? m_listExcludeLabels
                                                        : m_listMaintainLabels;
    // This discards every item, so m_mapRobotItems points at deleted items until BuildRows clears
    // it; a rebuild must follow.
    m_pListWidget->clear();
    m_pListWidget->setRowCount(0);
    if (m_pHeaderView)
        m_pHeaderView->SetExportSection(m_iCurrentStatus == 5 ? labels.size() - 1 : -1);
    m_pListWidget->setColumnCount(labels.size());
    m_pListWidget->setHorizontalHeaderLabels(labels);
    // Five widths for the device view, four for both record views, matching the label counts so
    // widths[i] stays in range.
    static const int kDeviceWidths[] = {70, 50, 73, 70, 57};
    static const int kMaintainWidths[] = {70, 50, 70, 80};
    const int* widths = m_iCurrentStatus <= 3 ? kDeviceWidths : kMaintainWidths;
    for (int i = 0; i < labels.size(); ++i)
        m_pListWidget->setColumnWidth(i, widths[i]);
    m_pListWidget->UpdateVisibleColumns();
}

// Exclude view asks for the removal record, Maintain view for the repair record; other views
// return the record as default-constructed.
FINDAGVREPAIRE CDeviceListWidget::MaintainRecord(int iRobotId) const
{
    FINDAGVREPAIRE record;
    if (m_iCurrentStatus == 4 && m_sources.removedRecord)
        m_sources.removedRecord(iRobotId, record);
    else if (m_iCurrentStatus == 5 && m_sources.repairRecord)
        m_sources.repairRecord(iRobotId, record);
    return record;
}

// Gives one cell's text and reports its foreground (invalid for none) and charging flag through
// the out-parameters; MakeRow and UpdateRow share it so new and refreshed rows match.
QString CDeviceListWidget::TextOfColumn(int column, const RobotInfo& r, QColor* color, bool* charging) const
{
    const QString& dash = m_strDash;
    *color = QColor();
    *charging = false;
    switch (column) {
    case 0:
        return r.iRobotId > 0 ? QString::number(r.iRobotId) : dash;
    case 1: {
        *color = GetStatusColor(r.iDeviceStatus);
        const QString text = m_sources.deviceStatusText ? m_sources.deviceStatusText(r.iDeviceStatus) : QString();
        return text.isEmpty() ? dash : text;
    }
    default:
        break;
    }
    // Record views show the record's strDevice in column 2 and strDescription in column 3, fetched
    // anew on every call.
    if (m_iCurrentStatus >= 4) {
        const FINDAGVREPAIRE record = MaintainRecord(r.iRobotId);
        const std::string& text = column == 2 ? record.strDevice : record.strDescription;
        return QarvelGUIToolKit::ConvertToUnicode(text.c_str());
    }
    switch (column) {
    case 2:
        return r.strAction.isEmpty() ? dash : r.strAction;
    case 3:
        *color = GetStatusColor(r.iDeviceStatus == 3 ? 3 : 1);
        return r.strStatus.isEmpty() ? dash : r.strStatus;
    case 4:
        // Device status 2 gives a dash whatever the battery; otherwise a value outside 0 to 100 is
        // also a dash, though color and charging are still set. E.g. platform 3, action 2, battery
        // 64 gives "64" with the battery icon; platform 1, same values, gives "64%".
        if (r.iDeviceStatus == 2) {
            *color = GetEnergyColor(-1);
            return dash;
        }
        *charging = IsChargingAction(m_iPlatformType, r.iAction);
        *color = GetEnergyColor(r.iBattery);
        if (r.iBattery < 0 || r.iBattery > 100)
            return dash;
        return *charging ? QString::number(r.iBattery) : QString::number(r.iBattery) + QLatin1Char('%');
    default:
        return QString();
    }
}

// Fills a freshly inserted row and points the robot's cache entry at its column-0 item; the cached
// row index is rechecked by RowOfEntry before use.
void CDeviceListWidget::MakeRow(int row, const RobotInfo& info)
{
    m_pListWidget->setRowHeight(row, kRowHeight);
    const int columns = m_iCurrentStatus >= 4 ? 4 : 5;
    for (int column = 0; column < columns; ++column) {
        QColor color;
        bool charging = false;
        const QString text = TextOfColumn(column, info, &color, &charging);
        // Columns 0 and 4, device number and energy, get CNumberSortItem items, the others plain
        // items.
        QTableWidgetItem* item = (column == 0 || column == 4) ? new CNumberSortItem() : new QTableWidgetItem();
        item->setText(text);
        if (color.isValid())
            item->setForeground(color);
        if (column == 0) {
            item->setFont(m_fontNumber);
            item->setData(kRobotIdRole, info.iRobotId);
        }
        if (column == 4 && info.iDeviceStatus != 2 && charging)
            item->setIcon(QIcon(m_pixmapBattery));
        m_pListWidget->setItem(row, column, item);
    }
    // operator[] creates the entry for a new robot; Remember stores what the row now shows so an
    // unchanged robot is skipped next time.
    RobotRowEntry& entry = m_mapRobotItems[info.iRobotId];
    entry.pItem = m_pListWidget->item(row, 0);
    entry.bStale = false;
    entry.iRow = row;
    Remember(entry, info);
}

// A row counts as current only if it was shown and every field its cells depend on is equal;
// bShown cleared on a platform change forces a refill.
bool CDeviceListWidget::SameAsShown(const RobotRowEntry& entry, const RobotInfo& info)
{
    return entry.bShown && entry.iDeviceStatus == info.iDeviceStatus && entry.iBattery == info.iBattery &&
           entry.iAction == info.iAction && entry.strAction == info.strAction && entry.strStatus == info.strStatus;
}

void CDeviceListWidget::Remember(RobotRowEntry& entry, const RobotInfo& info)
{
    entry.bShown = true;
    entry.iDeviceStatus = info.iDeviceStatus;
    entry.iBattery = info.iBattery;
    entry.iAction = info.iAction;
    entry.strAction = info.strAction;
    entry.strStatus = info.strStatus;
}

// Missing items are skipped. Color is reapplied only on columns 1, 3 and 4, and the icon only
// changes when its wanted visibility differs from the item's.
void CDeviceListWidget::UpdateRow(int row, const RobotInfo& info)
{
    const int columns = m_iCurrentStatus >= 4 ? 4 : 5;
    for (int column = 0; column < columns; ++column) {
        QTableWidgetItem* item = m_pListWidget->item(row, column);
        if (!item)
            continue;
        QColor color;
        bool charging = false;
        SetTextIfChanged(item, TextOfColumn(column, info, &color, &charging));
        if (color.isValid() && (column == 1 || column == 3 || column == 4))
            SetColorIfChanged(item, color);
        if (column == 4) {
            const bool showIcon = info.iDeviceStatus != 2 && charging;
            if (showIcon != !item->icon().isNull())
                item->setIcon(showIcon ? QIcon(m_pixmapBattery) : QIcon());
        }
    }
}

// Expects the table InitColumns just cleared: the stale cache is dropped and one row appended per
// listed robot.
void CDeviceListWidget::BuildRows()
{
    m_mapRobotItems.clear();
    m_iPlatformType = PlatformType();
    std::vector<RobotInfo> robots;
    if (m_sources.robotList)
        m_sources.robotList(robots, m_iCurrentStatus);
    for (const RobotInfo& info : robots) {
        const int row = m_pListWidget->rowCount();
        m_pListWidget->insertRow(row);
        MakeRow(row, info);
    }
}

// One pass maps each column-0 item to its row, then every cached entry takes its row from it;
// entries whose item is gone get -1.
void CDeviceListWidget::RebuildRowCache()
{
    std::map<QTableWidgetItem*, int> rows;
    for (int r = 0; r < m_pListWidget->rowCount(); ++r)
        if (QTableWidgetItem* item = m_pListWidget->item(r, 0))
            rows.emplace(item, r);
    for (auto& kv : m_mapRobotItems) {
        auto found = rows.find(kv.second.pItem);
        kv.second.iRow = found == rows.end() ? -1 : found->second;
    }
}

// The cached index is trusted only while that row's column-0 item is still the entry's item;
// sorting or a card row moving rows triggers the full rebuild.
int CDeviceListWidget::RowOfEntry(RobotRowEntry& entry)
{
    if (!entry.pItem)
        return -1;
    if (entry.iRow >= 0 && entry.iRow < m_pListWidget->rowCount() && m_pListWidget->item(entry.iRow, 0) == entry.pItem)
        return entry.iRow;
    RebuildRowCache();
    return entry.iRow;
}

int CDeviceListWidget::RowOf(int iRobotId)
{
    auto found = m_mapRobotItems.find(iRobotId);
    return found == m_mapRobotItems.end() ? -1 : RowOfEntry(found->second);
}

// Card rows have no column-0 item and so give -1.
int CDeviceListWidget::RobotIdOfRow(int row) const
{
    const QTableWidgetItem* item = m_pListWidget->item(row, 0);
    return item ? item->data(kRobotIdRole).toInt() : -1;
}

// Ids of 0 or below are never looked up.
QTableWidgetItem* CDeviceListWidget::GetRowItem(int iRobotId)
{
    if (iRobotId <= 0)
        return nullptr;
    auto found = m_mapRobotItems.find(iRobotId);
    return found == m_mapRobotItems.end() ? nullptr : found->second.pItem;
}

void CDeviceListWidget::OnRobotInfo()
{
    // A platform change clears bShown so every row is rewritten under the new charging rule.
    const int platformType = PlatformType();
    if (platformType != m_iPlatformType) {
        m_iPlatformType = platformType;
        for (auto& kv : m_mapRobotItems)
            kv.second.bShown = false;
    }
    std::vector<RobotInfo> robots;
    if (m_sources.robotList)
        m_sources.robotList(robots, m_iCurrentStatus);

    for (const RobotInfo& info : robots) {
        RobotRowEntry& entry = m_mapRobotItems[info.iRobotId];
        // An entry just created by operator[] has no item and goes straight to a new bottom row.
        int row = entry.pItem ? RowOfEntry(entry) : -1;
        // Marks the robot seen this round; the sweep below erases entries left stale from the
        // previous round.
        entry.bStale = false;
        if (row < 0) {
            row = m_pListWidget->rowCount();
            m_pListWidget->insertRow(row);
            MakeRow(row, info);
        } else if (m_iCurrentStatus >= 4 || !SameAsShown(entry, info)) {
            // The maintenance columns come from other records: those rows are always refilled.
            UpdateRow(row, info);
            Remember(entry, info);
        }
        // The open card follows its robot's data on each refresh.
        if (m_iUnfoldRobotId != -1 && m_pUnfoldWidget && info.iRobotId == m_iUnfoldRobotId)
            FeedCard(info);
    }

    // An empty list empties the table, card row included, so the card is only forgotten.
    if (robots.empty()) {
        ForgetCard();
        m_pListWidget->setRowCount(0);
        m_mapRobotItems.clear();
    } else {
        // Two-phase sweep: an entry seen this round is rearmed as stale for the next; one still
        // stale was absent from the list and loses its row, and the card row too if it holds the
        // open card.
        std::vector<int> rowsToRemove;
        for (auto it = m_mapRobotItems.begin(); it != m_mapRobotItems.end();) {
            RobotRowEntry& entry = it->second;
            if (!entry.bStale) {
                entry.bStale = true;
                ++it;
                continue;
            }
            const int row = RowOfEntry(entry);
            if (it->first == m_iUnfoldRobotId && m_pUnfoldWidget) {
                // The row below counts as the card row only when it has no column-0 item.
                if (row >= 0 && row + 1 < m_pListWidget->rowCount() && !m_pListWidget->item(row + 1, 0))
                    rowsToRemove.push_back(row + 1);
                ForgetCard();
            }
            if (row >= 0)
                rowsToRemove.push_back(row);
            it = m_mapRobotItems.erase(it);
        }
        // Removing from the highest row down keeps the other indices valid: with rows 3 and 7,
        // removing 7 first leaves 3 in place, while removing 3 first would shift 7 to 6.
        std::sort(rowsToRemove.begin(), rowsToRemove.end(), std::greater<int>());
        for (int row : rowsToRemove)
            m_pListWidget->removeRow(row);
    }

    // Counts cover the whole map, not just the shown view; the source's argument order differs
    // from the tab order, and tab 0 shows the sum, e.g. 4+1+2+0+3 gives 10.
    int online = 0, exclude = 0, offline = 0, abnormal = 0, maintain = 0;
    if (m_sources.robotStatusCount)
        m_sources.robotStatusCount(online, exclude, offline, abnormal, maintain);
    m_pHeadWidget->OnSetValue(0, QString::number(online + exclude + offline + abnormal + maintain));
    m_pHeadWidget->OnSetValue(1, QString::number(online));
    m_pHeadWidget->OnSetValue(2, QString::number(offline));
    m_pHeadWidget->OnSetValue(3, QString::number(abnormal));
    m_pHeadWidget->OnSetValue(4, QString::number(exclude));
    // Platform 3 has no Maintain tab, so that count is not set, though the total still includes
    // it.
    if (m_iPlatformType != 3)
        m_pHeadWidget->OnSetValue(5, QString::number(maintain));
}

// Drops only the references; the card widget stays in its cell until its row goes, so callers
// keeping rows remove the card row first.
void CDeviceListWidget::ForgetCard()
{
    m_pUnfoldWidget = nullptr;
    m_iUnfoldRobotId = -1;
}

// Rejects indices outside 0 to 5 or past the tab count.
void CDeviceListWidget::OnRobotStatus(int i)
{
    if (i < 0 || i > 5 || i >= m_listStatusNames.size())
        return;
    ForgetCard();
    m_iCurrentStatus = i;
    InitColumns();
    BuildRows();
}

// A map change hides the details dialog and rebuilds the current tab for the new map.
void CDeviceListWidget::OnMapChanged(const std::string&)
{
    if (CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance())
        mgr->HideCurrent();
    const int current = m_pHeadWidget->GetCurrentSelected();
    if (current >= 0)
        OnRobotStatus(current);
}

// Any clicked item toggles the card under its row and selects the row's robot on the map.
void CDeviceListWidget::OnSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
    ToggleUnfold(item);
    const int row = m_pListWidget->row(item);
    const int id = row >= 0 ? RobotIdOfRow(row) : -1;
    SelectRobotOnMap(id);
}

void CDeviceListWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    // A map click selects the robot's row and opens its card unless that card is already open; a
    // robot not in the list clears the selection and closes the open card.
    if (uType == kMsgElementClicked) {
        m_iSelectedRobotId = static_cast<int>(lParam);
        if (QTableWidgetItem* item = GetRowItem(m_iSelectedRobotId)) {
            const int row = RowOf(m_iSelectedRobotId);
            if (row >= 0)
                m_pListWidget->selectRow(row);
            if (m_pUnfoldWidget && m_iUnfoldRobotId == m_iSelectedRobotId)
                return;
            ToggleUnfold(item);
        } else {
            m_pListWidget->setCurrentItem(nullptr);
            ToggleUnfold(nullptr);
        }
    } else if (uType == kMsgElementDoubleClicked) {
        // A double click opens details only for the robot the preceding click selected, then
        // forgets it, so a second double click does nothing.
        if (m_iSelectedRobotId <= 0)
            return;
        if (CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance()) {
            mgr->SetPosition(QPoint(static_cast<int>(wParam), static_cast<int>(lParam)));
            mgr->ShowDeviceDetails(m_iSelectedRobotId);
        }
        m_iSelectedRobotId = -1;
    }
}

void CDeviceListWidget::OnCurrentAlarmRobotId(int iRobotId)
{
    // An alarm's robot is handled as a map click on it.
    OnMapEvent(kMsgElementClicked, 0, iRobotId);
}

// Removes the card row below the unfolded robot but leaves the card state to the caller.
void CDeviceListWidget::RemoveCardRow()
{
    const int row = RowOf(m_iUnfoldRobotId);
    if (row >= 0 && row + 1 < m_pListWidget->rowCount() && !m_pListWidget->item(row + 1, 0))
        m_pListWidget->removeRow(row + 1);
}

// The target is the clicked item's robot, or with null the open card's robot. No open card opens
// one, the same robot closes it, another moves it and emits SignalRobtoInfo; the old card row goes
// before RowOf, so the new robot's shifted row is found.
void CDeviceListWidget::ToggleUnfold(QTableWidgetItem* item)
{
    int robotId = -1;
    if (item) {
        robotId = RobotIdOfRow(m_pListWidget->row(item));
    } else {
        if (m_iUnfoldRobotId == -1)
            return;
        robotId = m_iUnfoldRobotId;
    }

    if (m_iUnfoldRobotId == -1 || !m_pUnfoldWidget) {
        m_iUnfoldRobotId = robotId;
        InsertCard(robotId, RowOf(robotId));
        return;
    }
    if (m_iUnfoldRobotId == robotId) {
        RemoveCardRow();
        ForgetCard();
        return;
    }
    RemoveCardRow();
    emit SignalRobtoInfo(robotId);
    m_iUnfoldRobotId = robotId;
    InsertCard(robotId, RowOf(robotId));
}

// A robot without a row gets no card and the state resets. Otherwise the card is filled from the
// robot's record, then placed in a new spanning row below, whose missing column-0 item marks it as
// the card row elsewhere.
void CDeviceListWidget::InsertCard(int iRobotId, int row)
{
    if (row < 0) {
        ForgetCard();
        return;
    }
    auto* card = new CDeviceUnfoldWidget(iRobotId, this, m_sources);
    card->setObjectName(QStringLiteral("UnfoldItem"));
    m_pUnfoldWidget = card;
    RobotInfo info;
    if (m_sources.robotInfo)
        m_sources.robotInfo(info, iRobotId);
    FeedCard(info);
    m_pListWidget->insertRow(row + 1);
    m_pListWidget->setSpan(row + 1, 0, 1, m_pListWidget->columnCount());
    m_pListWidget->setRowHeight(row + 1, kCardRowHeight);
    m_pListWidget->setCellWidget(row + 1, 0, card);
}

// Position goes through posToCell and then Base::GetLatestInt; without the source both start at
// -1.0.
void CDeviceListWidget::FeedCard(const RobotInfo& info)
{
    if (!m_pUnfoldWidget)
        return;
    float fx = -1.0f;
    float fy = -1.0f;
    if (m_sources.posToCell)
        m_sources.posToCell(info.iXpos, info.iYpos, fx, fy);
    const int x = Base::GetLatestInt(fx);
    const int y = Base::GetLatestInt(fy);
    m_pUnfoldWidget->SetStatus(info.iDeviceStatus);
    m_pUnfoldWidget->SetAction(info.iAction);
    m_pUnfoldWidget->SetRunStatus(info.iStatus);
    m_pUnfoldWidget->SetPosition(x, y, info.iDirection);
}

// Sorting would part the card row from its robot, so the card is closed first; the row now under
// the robot gets row 0's height, and the sort order comes from the header's indicator.
void CDeviceListWidget::OnSectionClicked(int logicalIndex)
{
    if (m_iUnfoldRobotId != -1 && m_pUnfoldWidget) {
        const int row = RowOf(m_iUnfoldRobotId);
        if (row >= 0) {
            RemoveCardRow();
            if (row + 1 < m_pListWidget->rowCount())
                m_pListWidget->setRowHeight(row + 1,
                                            m_pListWidget->rowCount() > 0 ? m_pListWidget->rowHeight(0) : kRowHeight);
        }
        ForgetCard();
    }
    const Qt::SortOrder order = m_pHeaderView ? m_pHeaderView->sortIndicatorOrder() : Qt::AscendingOrder;
    m_pListWidget->sortByColumn(logicalIndex, order);
}

void CDeviceListWidget::OnMaintainExport()
{
    // The proposed name joins tab name, map name and the current time, written with hyphens so no
    // colons reach the file name.
    const QString proposed = tr("Maintain List") + QLatin1Char('_') + (m_sources.mapName ? m_sources.mapName() : QString()) +
                             QLatin1Char('_') +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) +
                             QStringLiteral(".xls");
    // No saveFileName source, or a cancelled dialog, ends without writing.
    if (!m_sources.saveFileName)
        return;
    const QString path = m_sources.saveFileName(this, tr("Save File"), proposed, QStringLiteral("xls (*.xls)"));
    if (path.isEmpty())
        return;

    // Rows are handed over cell by cell, so a description holding the writer's cell
    // separator stays one cell.
    std::vector<RobotInfo> robots;
    // Status 5 is read directly, so the export holds the maintenance robots whatever tab is shown.
    if (m_sources.robotList)
        m_sources.robotList(robots, 5);
    QList<QStringList> rows;
    const QString statusText = m_sources.deviceStatusText ? m_sources.deviceStatusText(5) : QString();
    for (const RobotInfo& info : robots) {
        FINDAGVREPAIRE record;
        if (m_sources.repairRecord)
            m_sources.repairRecord(info.iRobotId, record);
        rows << QStringList{QString::number(info.iRobotId), statusText,
                            QarvelGUIToolKit::ConvertToUnicode(record.strDevice.c_str()),
                            QarvelGUIToolKit::ConvertToUnicode(record.strDescription.c_str())};
    }
    // value() gives an empty header for a missing label instead of failing.
    const QString headers[4] = {m_listMaintainLabels.value(0), m_listMaintainLabels.value(1),
                                m_listMaintainLabels.value(2), m_listMaintainLabels.value(3)};
    const int widths[4] = {50, 50, 50, 200};
    // Written off the GUI thread; a failure is told with its reason, the former file kept.
    CExcelHelper::SaveInBackground(this, path, CExcelHelper::Workbook(QString(), QString(), headers, widths, 4, rows),
                                   CExcelHelper::TellOperator(this, tr("Export Succ!"), tr("Export failed!")));
}

void CDeviceListWidget::showEvent(QShowEvent* event)
{
    // Refreshes flow only while shown; UniqueConnection keeps repeated show events from connecting
    // twice, so each signal runs OnRobotInfo once.
    if (m_sources.elementControl)
        connect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, &CDeviceListWidget::OnRobotInfo,
                Qt::UniqueConnection);
    QWidget::showEvent(event);
}

void CDeviceListWidget::hideEvent(QHideEvent* event)
{
    // While hidden the table stands still; the first signal after the next show brings it up to
    // date.
    if (m_sources.elementControl)
        disconnect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, &CDeviceListWidget::OnRobotInfo);
    QWidget::hideEvent(event);
}

} // namespace Qarvel
