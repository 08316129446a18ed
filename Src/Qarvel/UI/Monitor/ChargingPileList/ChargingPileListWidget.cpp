/*
 * Keeps a table of the current map's charging piles for one state filter in step with the element
 * controller. Rows are keyed by pile name through m_mapPileRows, which holds each row's hidden
 * name item, so a row can be found again after sorting or a card row has moved it. A filter or map
 * change clears and rebuilds the table. A refresh signal, connected only while the widget is
 * shown, updates rows in place, appends new piles, drops vanished ones and recounts the filter
 * bar. At most one card row sits directly below one pile's row; m_pUnfoldWidget and
 * m_strUnfoldPile name it and must be dropped whenever that row goes.
 */
#include "Monitor/ChargingPileList/ChargingPileListWidget.h"
#include "MapView/MapEventParam.h"

#include "Monitor/ChargingPileList/ChargePileCommand.h"
#include "Monitor/ChargingPileList/ChargingPileUnfoldWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/HeadWidget.h"
#include "Monitor/MonitorCommon/NumberSortItem.h"

#include "ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "MapView/MapEventMrg.h"
#include "MapView/MapLibCalls.h"
#include "SignalControlMrg.h"

#include "toolkit/Dialog/WarnDialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableWidgetItem>

#include <vector>

namespace Qarvel {

namespace {

// Map event types that OnMapEvent reacts to; it ignores every other type.
constexpr unsigned kMsgMapClicked = 2027;
constexpr unsigned kMsgMapDoubleClicked = 2036;

// Writes only when the text differs, so a refresh that changes nothing leaves the item untouched;
// a null item is skipped.
void SetTextIfChanged(QTableWidgetItem* item, const QString& text)
{
    if (item && item->text() != text)
        item->setText(text);
}

// Ids of 0 or below show as "--". OpenCard later reads this text back, fails to parse "--" and
// hands the card -1.
QString RobotText(int iRobotId)
{
    return iRobotId > 0 ? QString::number(iRobotId) : QStringLiteral("--");
}

// Gives "x,y", e.g. "12,-3" for cell (12,-3); OnBtnOperate splits the button's copy of it at the
// comma to get the cell back.
QString CoordinateText(int x, int y)
{
    return QStringLiteral("%1,%2").arg(x).arg(y);
}

} // namespace

// Builds the table and wires row clicks, header clicks, map switches and map events. It then
// prepares the bold number font and a 16x16 battery icon before setting up the columns. The pile
// refresh is connected only in showEvent.
CChargingPileListWidget::CChargingPileListWidget(QWidget* parent) : QWidget(parent)
{
    m_pListWidget = new CCommonListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("m_pListWidget"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->addWidget(m_pListWidget, 0, 0);

    connect(m_pListWidget, &QTableWidget::itemClicked, this, &CChargingPileListWidget::OnSelectedItem);
    connect(m_pListWidget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CChargingPileListWidget::OnSectionClicked);
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CChargingPileListWidget::OnMapChanged);
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CChargingPileListWidget::OnMapEvent);

    m_fontNumber.setPixelSize(15);
    m_fontNumber.setBold(true);
    // If the picture fails to load, the pixmap stays null and status cells get an empty icon.
    if (m_pixBattery.load(QStringLiteral(":/Qarvel/Monitor/Images/Qarvel/Monitor/battery.svg")))
        m_pixBattery = m_pixBattery.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    InitHeadAndColumns();
}

CChargingPileListWidget::~CChargingPileListWidget() = default;

QString CChargingPileListWidget::GetListTitle() const
{
    return tr("ChargingPile List");
}

QWidget* CChargingPileListWidget::GetHeadWidget()
{
    return m_pHeadWidget;
}

void CChargingPileListWidget::InitHeadAndColumns()
{
    // The order of these names is the filter index 0 to 3 that OnChargingPileStatus accepts and
    // UpdateHeadCounts fills.
    m_listStatusNames = QStringList{tr("All"), tr("Charging"), tr("Leisure"), tr("Abnormal")};
    m_listColumnNames = QStringList{QStringLiteral("Index"), tr("Number"), tr("Device No"), tr("Status"), tr("Operation")};

    // The head is made only once and starts on filter 1, matching m_iCurrentStatus; a later call
    // only renames its items.
    if (!m_pHeadWidget) {
        m_pHeadWidget = new CHeadWidget(this);
        m_pHeadWidget->InitItems(m_listStatusNames.size());
        m_pHeadWidget->OnSetCurrentSelected(1);
        connect(m_pHeadWidget, &CHeadWidget::SignalClicked, this, &CChargingPileListWidget::OnChargingPileStatus);
    }
    m_pHeadWidget->SetNames(m_listStatusNames);

    m_pListWidget->setColumnCount(m_listColumnNames.size());
    // The name column stays hidden: its item is the anchor each row is found by, not text for the
    // operator.
    m_pListWidget->setColumnHidden(ColumnName, true);
    m_pListWidget->setHorizontalHeaderLabels(m_listColumnNames);
    m_pListWidget->setColumnWidth(ColumnNumber, 78);
    m_pListWidget->setColumnWidth(ColumnRobot, 78);
    m_pListWidget->setColumnWidth(ColumnStatus, 57);
    m_pListWidget->setColumnWidth(ColumnOperation, 98);
    m_pListWidget->UpdateVisibleColumns();
}

// State 1 shows the robot's battery level with the battery icon, coloured by level; a level
// outside 0..100 shows "--", so 57 gives "57" and 130 gives "--". Any other state shows the
// controller's text for it in the colour for -1. Text, colour and icon are each written only when
// they differ from what the item already holds.
void CChargingPileListWidget::SetStatusCell(QTableWidgetItem* item, const ChargingPileInfo& info) const
{
    QString text;
    QColor color;
    bool withIcon = false;
    if (info.iState == 1) {
        const int level = info.iRobotBattery;
        text = (level < 0 || level > 100) ? QStringLiteral("--") : QString::number(level);
        color = GetEnergyColor(level);
        withIcon = true;
    } else {
        text = CElementControl::Instance().ChargingPileStatusConvert(info.iState);
        color = GetEnergyColor(-1);
    }
    SetTextIfChanged(item, text);
    const QVariant current = item->data(Qt::ForegroundRole);
    if (!current.isValid() || current.value<QBrush>().color() != color)
        item->setForeground(color);
    // Compares wanting an icon with having one, so the icon is set or cleared only on a change.
    if (withIcon != !item->icon().isNull())
        item->setIcon(withIcon ? QIcon(m_pixBattery) : QIcon());
}

// The button is made with this list as parent. Adding it to the holder's layout moves it into the
// holder, which is what lets SetOperationButton find it by object name.
QWidget* CChargingPileListWidget::MakeOperationCell(const ChargingPileInfo& info)
{
    auto* holder = new QWidget(this);
    holder->setFixedSize(50, 36);
    auto* layout = new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("bEnable"));
    layout->addWidget(button, 0, 0);
    connect(button, &QPushButton::clicked, this, &CChargingPileListWidget::OnBtnOperate);
    SetOperationButton(holder, info);
    return holder;
}

// The button keeps the pile's coordinate and robot id as properties because its row number changes
// with sorting and card rows; OnBtnOperate reads them back. The caption also tells OnBtnOperate
// which way to switch: an enabled pile offers Disable.
void CChargingPileListWidget::SetOperationButton(QWidget* holder, const ChargingPileInfo& info)
{
    QPushButton* button = holder ? holder->findChild<QPushButton*>(QStringLiteral("bEnable")) : nullptr;
    if (!button)
        return;
    const QString text = info.iEnable ? tr("Disable") : tr("Enable");
    if (button->text() != text)
        button->setText(text);
    button->setProperty("strCoordinate", CoordinateText(info.iXpos, info.iYpos));
    button->setProperty("iRobotId", QString::number(info.iRobotId));
}

// Adds a row at the end and records its name item in the map. It leaves bStale alone, so the
// caller decides it.
void CChargingPileListWidget::AppendRow(const ChargingPileInfo& info)
{
    const int row = m_pListWidget->rowCount();
    m_pListWidget->insertRow(row);
    m_pListWidget->setRowHeight(row, kRowHeight);

    auto* name = new QTableWidgetItem(info.strName);
    m_pListWidget->setItem(row, ColumnName, name);
    m_mapPileRows[info.strName].pItem = name;

    auto* number = new CNumberSortItem();
    number->setText(QString::number(info.iIndex));
    number->setFont(m_fontNumber);
    m_pListWidget->setItem(row, ColumnNumber, number);

    auto* robot = new CNumberSortItem();
    robot->setText(RobotText(info.iRobotId));
    m_pListWidget->setItem(row, ColumnRobot, robot);

    auto* status = new CNumberSortItem();
    SetStatusCell(status, info);
    m_pListWidget->setItem(row, ColumnStatus, status);

    m_pListWidget->setCellWidget(row, ColumnOperation, MakeOperationCell(info));
}

// Refreshes an existing row. Each write is skipped when the value is unchanged, and a missing
// status item or operation widget is left alone.
void CChargingPileListWidget::UpdateRow(int row, const ChargingPileInfo& info)
{
    SetTextIfChanged(m_pListWidget->item(row, ColumnName), info.strName);
    SetTextIfChanged(m_pListWidget->item(row, ColumnNumber), QString::number(info.iIndex));
    SetTextIfChanged(m_pListWidget->item(row, ColumnRobot), RobotText(info.iRobotId));
    if (QTableWidgetItem* status = m_pListWidget->item(row, ColumnStatus))
        SetStatusCell(status, info);
    SetOperationButton(m_pListWidget->cellWidget(row, ColumnOperation), info);
}

// Fills the map afresh from the controller's list for the current filter. The caller must empty
// the table first, or old rows would remain without map entries.
void CChargingPileListWidget::RebuildRows()
{
    m_mapPileRows.clear();
    std::vector<ChargingPileInfo> piles;
    CElementControl::Instance().GetChargingPileList(piles, m_iCurrentStatus);
    for (const ChargingPileInfo& info : piles)
        AppendRow(info);
}

// Indexes outside 0..3 are ignored. The card pointer is dropped before the rows are cleared,
// because clearing deletes the card widget along with its row.
void CChargingPileListWidget::OnChargingPileStatus(int index)
{
    if (index < 0 || index > 3)
        return;
    ForgetCard();
    m_iCurrentStatus = index;
    m_pListWidget->setRowCount(0);
    RebuildRows();
}

// A negative selection from the head means no filter is chosen, and the table is left as it is.
void CChargingPileListWidget::OnMapChanged(const std::string&)
{
    const int current = m_pHeadWidget->GetCurrentSelected();
    if (current >= 0)
        OnChargingPileStatus(current);
}

// Each listed pile is marked seen and is either updated in its row or appended; the open card also
// gets the pile's robot and position. Piles not seen this round then lose their row, and a
// vanished pile's card goes with it. Example: rows A and B with a new list of B and C update B,
// append C and remove A.
void CChargingPileListWidget::OnChargingPileInfo()
{
    std::vector<ChargingPileInfo> piles;
    CElementControl::Instance().GetChargingPileList(piles, m_iCurrentStatus);

    for (const ChargingPileInfo& info : piles) {
        // operator[] creates an empty entry for a new name, and its null item leads to AppendRow
        // below.
        PileRow& entry = m_mapPileRows[info.strName];
        entry.bStale = false;
        const int row = entry.pItem ? m_pListWidget->row(entry.pItem) : -1;
        if (row < 0) {
            AppendRow(info);
            continue;
        }
        UpdateRow(row, info);
        if (m_pUnfoldWidget && m_strUnfoldPile == info.strName) {
            m_pUnfoldWidget->SetRobotId(info.iRobotId);
            m_pUnfoldWidget->SetCurrentPosition(info.iXpos, info.iYpos);
        }
    }

    // An empty list, including one that the filter emptied, clears the whole table, card included.
    if (piles.empty()) {
        ForgetCard();
        m_pListWidget->setRowCount(0);
        m_mapPileRows.clear();
    } else {
        // Mark and sweep on bStale: entries untouched since the last round are removed, and the
        // rest are re-armed for the next one.
        for (auto it = m_mapPileRows.begin(); it != m_mapPileRows.end();) {
            if (!it->second.bStale) {
                it->second.bStale = true;
                ++it;
                continue;
            }
            // The card row must go before the pile row, so that RemoveCardRow can still find it
            // directly below.
            if (!m_strUnfoldPile.isEmpty() && m_strUnfoldPile == it->first) {
                RemoveCardRow(it->first);
                ForgetCard();
            }
            // The row is read before the entry is erased, because the entry holds the only pointer
            // to the name item.
            const int row = it->second.pItem ? m_pListWidget->row(it->second.pItem) : -1;
            it = m_mapPileRows.erase(it);
            if (row >= 0)
                m_pListWidget->removeRow(row);
        }
    }
    UpdateHeadCounts();
}

// The counts come from the element manager for all piles, not the filtered rows, and item 0 gets
// their sum. For example, 2 charging, 5 leisure and 1 abnormal show as 8, 2, 5, 1.
void CChargingPileListWidget::UpdateHeadCounts()
{
    int charging = 0, leisure = 0, abnormal = 0;
    CElementManage::Instance().GetChargePileStateCount(charging, leisure, abnormal);
    m_pHeadWidget->OnSetValue(0, QString::number(charging + leisure + abnormal));
    m_pHeadWidget->OnSetValue(1, QString::number(charging));
    m_pHeadWidget->OnSetValue(2, QString::number(leisure));
    m_pHeadWidget->OnSetValue(3, QString::number(abnormal));
}

// Uses find rather than operator[], so looking up an unknown or empty name never adds an entry.
QTableWidgetItem* CChargingPileListWidget::FindRowItem(const QString& strName) const
{
    if (strName.isEmpty())
        return nullptr;
    auto found = m_mapPileRows.find(strName);
    return found == m_mapPileRows.end() ? nullptr : found->second.pItem;
}

int CChargingPileListWidget::RowOf(const QString& strName) const
{
    QTableWidgetItem* item = FindRowItem(strName);
    return item ? m_pListWidget->row(item) : -1;
}

void CChargingPileListWidget::ForgetCard()
{
    m_pUnfoldWidget = nullptr;
    m_strUnfoldPile.clear();
}

// Only an item-less row directly below the pile counts as its card, so a pile row in that place is
// never removed.
void CChargingPileListWidget::RemoveCardRow(const QString& strName)
{
    const int row = RowOf(strName);
    // The card row is the one below that holds no items.
    if (row >= 0 && row + 1 < m_pListWidget->rowCount() && !m_pListWidget->item(row + 1, ColumnName))
        m_pListWidget->removeRow(row + 1);
}

void CChargingPileListWidget::CloseCard()
{
    RemoveCardRow(m_strUnfoldPile);
    ForgetCard();
}

// Does nothing when the pile has no row. The card's robot comes from the row's robot text, and is
// -1 when that is "--" or otherwise not a number; its position comes from the controller's pile
// lookup. The card row is inserted directly below, spans every column and is taller than a pile
// row, and the table then owns the card.
void CChargingPileListWidget::OpenCard(const QString& strName)
{
    QTableWidgetItem* item = FindRowItem(strName);
    const int row = item ? m_pListWidget->row(item) : -1;
    if (row < 0)
        return;
    m_strUnfoldPile = strName;
    auto* card = new CChargingPileUnfoldWidget(strName, this);
    m_pUnfoldWidget = card;

    bool isNumber = false;
    const QTableWidgetItem* robot = m_pListWidget->item(row, ColumnRobot);
    const int robotId = robot ? robot->text().toInt(&isNumber) : 0;
    card->SetRobotId(isNumber ? robotId : -1);
    ChargingPileInfo info;
    CElementControl::Instance().FindChargingPileByName(info, strName);
    card->SetCurrentPosition(info.iXpos, info.iYpos);

    m_pListWidget->insertRow(row + 1);
    m_pListWidget->setSpan(row + 1, 0, 1, m_pListWidget->columnCount());
    m_pListWidget->setRowHeight(row + 1, kCardRowHeight);
    m_pListWidget->setCellWidget(row + 1, 0, card);
}

// With an item, opens that row's pile card, closes it if it is already open, or moves the card
// there from another pile; with null, closes any open card. Closing first lets OpenCard find the
// row again after the card row is gone. Example: card below row 2 and a click on row 5, which
// becomes row 4.
void CChargingPileListWidget::ToggleUnfold(QTableWidgetItem* item)
{
    QString name;
    if (item) {
        const QTableWidgetItem* nameItem = m_pListWidget->item(m_pListWidget->row(item), ColumnName);
        if (!nameItem)
            return;
        name = nameItem->text();
    } else {
        if (m_strUnfoldPile.isEmpty())
            return;
        name = m_strUnfoldPile;
    }

    if (m_strUnfoldPile.isEmpty() || !m_pUnfoldWidget) {
        OpenCard(name);
        return;
    }
    const bool same = m_strUnfoldPile == name;
    CloseCard();
    if (!same)
        OpenCard(name);
}

// The name is read before ToggleUnfold inserts or removes rows. The map selection then moves to
// the pile's cell if the controller still knows the pile.
void CChargingPileListWidget::OnSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
    const QTableWidgetItem* nameItem = m_pListWidget->item(m_pListWidget->row(item), ColumnName);
    const QString name = nameItem ? nameItem->text() : QString();
    ToggleUnfold(item);
    ChargingPileInfo info;
    if (!name.isEmpty() && CElementControl::Instance().FindChargingPileByName(info, name))
        MapLib().SetSelPos(static_cast<float>(info.iXpos), static_cast<float>(info.iYpos), true);
}

// The card is closed before sorting, because sorting would move the item-less card row away from
// its pile and RemoveCardRow looks only directly below. The sort keeps the header's current
// direction.
void CChargingPileListWidget::OnSectionClicked(int logicalIndex)
{
    if (!m_strUnfoldPile.isEmpty() && m_pUnfoldWidget) {
        const int row = RowOf(m_strUnfoldPile);
        if (row >= 0) {
            RemoveCardRow(m_strUnfoldPile);
            if (row + 1 < m_pListWidget->rowCount())
                m_pListWidget->setRowHeight(row + 1, m_pListWidget->rowCount() > 0 ? m_pListWidget->rowHeight(0)
                                                                                    : kRowHeight);
        }
        ForgetCard();
    }
    m_pListWidget->sortByColumn(logicalIndex, m_pListWidget->horizontalHeader()->sortIndicatorOrder());
}

// A map click remembers the pile at that cell even when the filter hides it, so a following double
// click can still open its details. A listed pile gets its row selected and its card opened,
// unless that card is already open. Otherwise the selection is cleared and any card is closed.
void CChargingPileListWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    if (uType == kMsgMapClicked) {
        // The map reports cells as machine words; a cell left of or below the origin is negative.
        const int x = SignedParam(wParam);
        const int y = SignedParam(lParam);
        m_strSelectedPile.clear();
        ChargingPileInfo info;
        if (CElementControl::Instance().FindChargingPileByPos(info, x, y) && !info.strName.isEmpty()) {
            m_strSelectedPile = info.strName;
            if (QTableWidgetItem* item = FindRowItem(info.strName)) {
                m_pListWidget->selectRow(m_pListWidget->row(item));
                if (!(m_pUnfoldWidget && m_strUnfoldPile == info.strName))
                    ToggleUnfold(item);
                return;
            }
        }
        m_pListWidget->setCurrentItem(nullptr);
        ToggleUnfold(nullptr);
    } else if (uType == kMsgMapDoubleClicked) {
        if (m_strSelectedPile.isEmpty())
            return;
        CDetailsDialogMgr* mgr = CDetailsDialogMgr::Instance();
        // The double click's cell parameters become the dialog position; the remembered name is
        // used once and then forgotten.
        mgr->SetPosition(QPoint(SignedParam(wParam), SignedParam(lParam)));
        mgr->ShowChargingPileDetails(m_strSelectedPile);
        m_strSelectedPile.clear();
    }
}

// The caption sets the direction: "Enable" sends flag 0 and anything else flag 1. Taking a pile
// out of service while a robot is at it asks for confirmation first. One key built from flag and
// cell goes to both MayRunRobotCommand and RunRobotCommand.
void CChargingPileListWidget::OnBtnOperate()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const QStringList coordinate = button->property("strCoordinate").toString().split(QLatin1Char(','));
    const int x = coordinate.value(0).toInt();
    const int y = coordinate.value(1).toInt();
    const int flag = button->text() == tr("Enable") ? 0 : 1;
    const QString key = ChargePileCommandKey(flag, x, y);
    if (!MayRunRobotCommand(key))
        return;
    if (flag == 1) {
        const int robotId = button->property("iRobotId").toString().toInt();
        if (robotId > 0 &&
            !QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(
                tr("Please confirm whether to discontinue the charging pile and cancel the charging task of the device?"),
                this))
            return;
    }
    RunRobotCommand(this, key, ChargePileRequest(flag, x, y), ToastOutcome(this));
}

// Refresh signals are taken only while visible. UniqueConnection stops repeated shows from
// connecting twice, and hideEvent drops the connection again.
void CChargingPileListWidget::showEvent(QShowEvent* event)
{
    connect(&CElementControl::Instance(), &CElementControl::SignalChargingPileInfo, this,
            &CChargingPileListWidget::OnChargingPileInfo, Qt::UniqueConnection);
    QWidget::showEvent(event);
}

void CChargingPileListWidget::hideEvent(QHideEvent* event)
{
    disconnect(&CElementControl::Instance(), &CElementControl::SignalChargingPileInfo, this, nullptr);
    QWidget::hideEvent(event);
}

} // namespace Qarvel
