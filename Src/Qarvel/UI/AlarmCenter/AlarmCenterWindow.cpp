/*
 * Builds the alarm-center dialog's widgets in code and keeps a table with one row per alarm key,
 * filled from CAlarmManager::SignalAlarmInfo through OnAlarmInfo. OnAlarmInfo either inserts a row
 * on top or rewrites the existing row, styles it, and hides it when RowPasses rejects it. The
 * filter fields are written only by OnConfirm, which copies the combos and reruns ApplyFilter over
 * every row, so a combo change has no effect until Confirm. showEvent presets the map, level and
 * status combos and clicks Confirm on every show. The constructor connects the combos before
 * InitUi fills them, so filling the type combo already rebuilds the main and sub type lists.
 */
#include "AlarmCenter/AlarmCenterWindow.h"

#include "AlarmCenter/AlarmMapSelect.h"
#include "AlarmCenter/AlarmTips.h"

#include "alarm/AmsMgr.h"
#include "ElementManage/MapInfoMgr.h"
#include "SignalControlMrg.h"

#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Scroll/TableWidget.h"

#include "base/Log.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QModelIndex>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <cstdlib>
#include <map>

namespace Qarvel {

namespace {

// Row facts kept on the column-0 item, for the filter rule.
enum ERole
{
    // Roles start above Qt::UserRole, so they never collide with the display text that FillRow
    // sets on the same item.
    RoleModule = Qt::UserRole + 1,
    RoleMainType,
    RoleSubType,
    RoleLevel,
    RoleEnd,
};

// Converts a locally encoded string, such as a map or type name from the managers, into a QString
// through the toolkit codec.
QString FromLocal(const std::string& text)
{
    return QarvelGUIToolKit::ConvertToUnicode(text.c_str());
}

QString CurrentMapName()
{
    return FromLocal(CMapInfoMgr::Instance().GetCurMapName());
}

// The minimum and maximum widths are set to the same value, so the label keeps that width whatever
// the layout offers.
QLabel* MakeLabel(QWidget* parent, const char* name, int width)
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(width);
    label->setMaximumWidth(width);
    return label;
}

QarvelGUIToolKit::CComboBox* MakeCombo(QWidget* parent, const char* name, int width)
{
    auto* box = new QarvelGUIToolKit::CComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(width);
    box->setMaximumWidth(width);
    return box;
}

// A width of zero or less leaves the button's size to its text and the layout. Only the two toggle
// buttons on the first line get a fixed width.
QPushButton* MakeButton(QWidget* parent, const char* name, int width = -1)
{
    QPushButton* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    if (width > 0) {
        button->setMinimumWidth(width);
        button->setMaximumWidth(width);
    }
    return button;
}

// Adds a fixed-width spacer. Its height of 10 is only a hint, since the vertical policy is
// Minimum.
void Gap(QHBoxLayout* layout, int width)
{
    layout->addItem(new QSpacerItem(width, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

// Packs a module and main type into the key that the main-type combo data is compared with. For
// example, module 1 and main type 5 give 105.
long long MainKey(int module, int mainType)
{
    return static_cast<long long>(module) * 100 + mainType;
}

// Packs module, main type and sub type into the sub-type key. For example, 1, 5 and 7 give 10507.
// Integer division by 100 gives 105, the main key, which is how OnAlarmMainTypeFilter keeps only
// the sub types of the chosen main type.
long long SubKey(int module, int mainType, int subType)
{
    return static_cast<long long>(module) * 10000 + static_cast<long long>(mainType) * 100 + subType;
}

} // namespace

CAlarmCenterWindow::CAlarmCenterWindow(QWidget* parent) : QarvelGUIToolKit::CBaseDialog(parent)
{
    // BuildForm must run first, because every statement below dereferences the widgets it creates.
    BuildForm(GetSetUpUiWidget());
    SetTitle(tr("Alarm Center"));
    setWindowTitle(tr("Alarm Center"));
    setFixedSize(QSize(1234, 576));

    m_pTableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own sorting stays off. Sorting happens only when OnSectionClicked sorts by a
    // clicked header, so a new row inserted at 0 stays on top until the user sorts.
    m_pTableWidget->setSortingEnabled(false);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = m_pTableWidget->horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTableWidget->verticalHeader()->setVisible(false);
    m_pTableWidget->setAlternatingRowColors(true);

    connect(m_pBtnPackUp, &QPushButton::clicked, this, &CAlarmCenterWindow::OnPackUp);
    connect(m_pBtnMoreFilterCondition, &QPushButton::clicked, this, &CAlarmCenterWindow::OnMoreFilterCondition);
    connect(m_pBtnReset, &QPushButton::clicked, this, &CAlarmCenterWindow::OnReset);
    connect(m_pBtnConfirm, &QPushButton::clicked, this, &CAlarmCenterWindow::OnConfirm);
    connect(m_pBtnClear, &QPushButton::clicked, this, &CAlarmCenterWindow::OnClear);
    connect(m_pComboBoxType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CAlarmCenterWindow::OnAlarmTypeFilter);
    connect(m_pComboBoxMainType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CAlarmCenterWindow::OnAlarmMainTypeFilter);
    // This is the only source of rows. Each signalled alarm either adds a row or updates the row
    // with the same key.
    connect(&CAlarmManager::Instance(), &CAlarmManager::SignalAlarmInfo, this, &CAlarmCenterWindow::OnAlarmInfo);
    connect(m_pTableWidget, &QTableWidget::itemClicked, this, &CAlarmCenterWindow::OnSelectedItem);
    connect(header, &QHeaderView::sectionClicked, this, &CAlarmCenterWindow::OnSectionClicked);
    connect(m_pTableWidget, &QAbstractItemView::doubleClicked, this, &CAlarmCenterWindow::OnRowDoubleClicked);
    // The relay connections are made only when the relay instance exists. Otherwise the map-change
    // and robot-id signals reach no relay from here.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance()) {
        connect(this, &CAlarmCenterWindow::SignalAlarmChangeMap, relay, &CSignalControlMrg::SignalAlarmChangeMap);
        connect(this, &CAlarmCenterWindow::SignalCurrentRobotId, relay, &CSignalControlMrg::SignalCurrentRobotId);
    }

    // InitUi runs after the combo connections, so the type combo's first addItem reaches
    // OnAlarmTypeFilter and replaces the main-type list.
    InitUi();
    setAttribute(Qt::WA_StyledBackground);
    // The dialog opens with the second filter line hidden and only the "More Filter Condition"
    // button shown.
    ShowMoreFilter(false);
}

CAlarmCenterWindow::~CAlarmCenterWindow() = default;

void CAlarmCenterWindow::BuildForm(QWidget* host)
{
    // The host's layout holds one central widget. Inside it are the condition area, with two lines
    // of filters, and the table below.
    host->resize(1215, 582);
    if (host->objectName().isEmpty())
        host->setObjectName(QStringLiteral("CAlarmCenterWindow"));
    auto* gridLayout = new QGridLayout(host);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_pWidgetCentral = new QWidget(host);
    m_pWidgetCentral->setObjectName(QStringLiteral("m_pWidgetCentral"));
    gridLayout->addWidget(m_pWidgetCentral, 0, 0);

    auto* verticalLayout3 = new QVBoxLayout(m_pWidgetCentral);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setSpacing(32);
    verticalLayout3->setContentsMargins(0, 32, 0, 0);
    auto* verticalLayout2 = new QVBoxLayout();
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setSpacing(23);
    const QMargins defaults = verticalLayout2->contentsMargins();
    verticalLayout2->setContentsMargins(25, defaults.top(), 25, 34);
    verticalLayout3->addLayout(verticalLayout2);

    m_pWidgetContition = new QWidget(m_pWidgetCentral);
    m_pWidgetContition->setObjectName(QStringLiteral("m_pWidgetContition"));
    verticalLayout2->addWidget(m_pWidgetContition);
    m_pTableWidget = new QarvelGUIToolKit::CTableWidget(m_pWidgetCentral);
    m_pTableWidget->setObjectName(QStringLiteral("m_pTableWidget"));
    verticalLayout2->addWidget(m_pTableWidget);

    auto* verticalLayout = new QVBoxLayout(m_pWidgetContition);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(16);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_pWidgetMain = new QWidget(m_pWidgetContition);
    m_pWidgetMain->setObjectName(QStringLiteral("m_pWidgetMain"));
    m_pWidgetMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pWidgetMain->setMinimumHeight(24);
    verticalLayout->addWidget(m_pWidgetMain);
    auto* line1 = new QHBoxLayout(m_pWidgetMain);
    line1->setObjectName(QStringLiteral("horizontalLayout_2"));
    line1->setSpacing(0);
    line1->setContentsMargins(0, 0, 0, 0);
    m_pLabelMap = MakeLabel(m_pWidgetMain, "m_pLabelMap", 60);
    line1->addWidget(m_pLabelMap);
    Gap(line1, 16);
    m_pComboBoxMap = MakeCombo(m_pWidgetMain, "m_pComboBoxMap", 170);
    line1->addWidget(m_pComboBoxMap);
    Gap(line1, 40);
    m_pLabelType = MakeLabel(m_pWidgetMain, "m_pLabelType", 60);
    line1->addWidget(m_pLabelType);
    Gap(line1, 16);
    m_pComboBoxType = MakeCombo(m_pWidgetMain, "m_pComboBoxType", 140);
    line1->addWidget(m_pComboBoxType);
    Gap(line1, 40);
    m_pLabelLevel = MakeLabel(m_pWidgetMain, "m_pLabelLevel", 60);
    line1->addWidget(m_pLabelLevel);
    Gap(line1, 16);
    m_pComboBoxLevel = MakeCombo(m_pWidgetMain, "m_pComboBoxLevel", 140);
    line1->addWidget(m_pComboBoxLevel);
    Gap(line1, 30);
    m_pBtnMoreFilterCondition = MakeButton(m_pWidgetMain, "m_pBtnMoreFilterCondition", 74);
    line1->addWidget(m_pBtnMoreFilterCondition);
    m_pBtnPackUp = MakeButton(m_pWidgetMain, "m_pBtnPackUp", 74);
    line1->addWidget(m_pBtnPackUp);
    auto* line1Buttons = new QHBoxLayout();
    line1Buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    line1Buttons->setSpacing(10);
    line1Buttons->setContentsMargins(14, 0, 0, 0);
    m_pBtnConfirm = MakeButton(m_pWidgetMain, "m_pBtnConfirm");
    line1Buttons->addWidget(m_pBtnConfirm);
    m_pBtnReset = MakeButton(m_pWidgetMain, "m_pBtnReset");
    line1Buttons->addWidget(m_pBtnReset);
    line1->addLayout(line1Buttons);
    line1->addItem(new QSpacerItem(179, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnClear = MakeButton(m_pWidgetMain, "m_pBtnClear");
    line1->addWidget(m_pBtnClear);

    // This second line holds the main type, sub type and status filters. ShowMoreFilter toggles
    // its visibility as a whole.
    m_pWidgetMore = new QWidget(m_pWidgetContition);
    m_pWidgetMore->setObjectName(QStringLiteral("m_pWidgetMore"));
    m_pWidgetMore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pWidgetMore->setMinimumHeight(24);
    verticalLayout->addWidget(m_pWidgetMore);
    auto* line2 = new QHBoxLayout(m_pWidgetMore);
    line2->setObjectName(QStringLiteral("horizontalLayout_3"));
    line2->setSpacing(0);
    line2->setContentsMargins(0, 0, 0, 0);
    m_pLabelMainType = MakeLabel(m_pWidgetMore, "m_pLabelMainType", 60);
    line2->addWidget(m_pLabelMainType);
    Gap(line2, 16);
    m_pComboBoxMainType = MakeCombo(m_pWidgetMore, "m_pComboBoxMainType", 170);
    line2->addWidget(m_pComboBoxMainType);
    Gap(line2, 40);
    m_pLabelSubType = MakeLabel(m_pWidgetMore, "m_pLabelSubType", 60);
    line2->addWidget(m_pLabelSubType);
    Gap(line2, 16);
    m_pComboBoxSubType = MakeCombo(m_pWidgetMore, "m_pComboBoxSubType", 140);
    line2->addWidget(m_pComboBoxSubType);
    Gap(line2, 40);
    m_pLabelStatus = MakeLabel(m_pWidgetMore, "m_pLabelStatus", 60);
    line2->addWidget(m_pLabelStatus);
    Gap(line2, 16);
    m_pComboBoxStatus = MakeCombo(m_pWidgetMore, "m_pComboBoxStatus", 140);
    line2->addWidget(m_pComboBoxStatus);
    line2->addItem(new QSpacerItem(371, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void CAlarmCenterWindow::InitUi()
{
    m_pLabelMap->setText(tr("Map"));
    m_pLabelType->setText(tr("Alarm Type"));
    m_pLabelLevel->setText(tr("Alarm Level"));
    m_pLabelStatus->setText(tr("Status"));
    m_pLabelMainType->setText(tr("Alarm MainType"));
    m_pLabelSubType->setText(tr("Alarm SubType"));
    m_pBtnMoreFilterCondition->setText(tr("More Filter Condition"));
    m_pBtnPackUp->setText(tr("PackUp"));
    m_pBtnConfirm->setText(tr("Confirm"));
    m_pBtnReset->setText(tr("Reset"));
    m_pBtnClear->setText(tr("Clear"));

    // clear() also drops the header items, so the column count and labels are set again right
    // after.
    m_pTableWidget->clear();
    m_pTableWidget->setColumnCount(ColCount);
    m_pTableWidget->setHorizontalHeaderLabels({tr("Alarm ID"), tr("Map"), tr("Alarm Level"), tr("Alarm Type"),
                                               tr("Alarm Status"), tr("Start Time"), tr("End Time"),
                                               tr("Alarm Source"), tr("Alarm MainType"), tr("Alarm SubType"),
                                               tr("Description"), tr("Alarm Tips")});
    // The key column is hidden but still holds the alarm key text and the filter roles. Its width
    // entry of 0 is skipped by the loop below.
    m_pTableWidget->setColumnHidden(ColKey, true);
    const int widths[ColCount] = {0, 150, 70, 100, 70, 100, 100, 70, 100, 150, 190, 60};
    for (int c = 1; c < ColCount; ++c)
        m_pTableWidget->setColumnWidth(c, widths[c]);

    // The map combo's data counts up from 1, but OnConfirm filters by the combo's text, not its
    // data.
    m_pComboBoxMap->addItem(tr("All"), 0);
    int data = 1;
    for (const std::string& name : CMapInfoMgr::Instance().GetMapNameList())
        m_pComboBoxMap->addItem(FromLocal(name), data++);

    // Signals are blocked so filling the main-type combo does not run OnAlarmMainTypeFilter. This
    // list is replaced anyway once the type combo gets its first item.
    m_pComboBoxMainType->blockSignals(true);
    m_pComboBoxMainType->addItem(tr("All"), 0);
    std::map<int, std::string> mainNames;
    std::map<int, std::string> subNames;
    CAmsMgr::Instance().GetAlarmTypeMaps(mainNames, subNames);
    for (const auto& entry : mainNames)
        m_pComboBoxMainType->addItem(FromLocal(entry.second), entry.first);
    m_pComboBoxMainType->blockSignals(false);

    m_pComboBoxType->addItem(tr("All"), 0);   // runs OnAlarmTypeFilter(0)
    m_pComboBoxType->addItem(tr("Device Alarm"), 1);
    m_pComboBoxType->addItem(tr("Sever Alarm"), 2);

    // Level and status items are added in the order of their data values, because OnConfirm reads
    // the current index rather than the data: index 0 is All, 1 is Serious or Start, 2 is General
    // or End.
    m_pComboBoxLevel->addItem(tr("All"), 0);
    m_pComboBoxLevel->addItem(tr("Serious"), 1);
    m_pComboBoxLevel->addItem(tr("General"), 2);
    m_pComboBoxStatus->addItem(tr("All"), 0);
    m_pComboBoxStatus->addItem(tr("Start"), 1);
    m_pComboBoxStatus->addItem(tr("End"), 2);
}

// Exactly one of the two toggle buttons is visible at a time, matching whether the second filter
// line is shown.
void CAlarmCenterWindow::ShowMoreFilter(bool more)
{
    m_pWidgetMore->setVisible(more);
    m_pBtnPackUp->setVisible(more);
    m_pBtnMoreFilterCondition->setVisible(!more);
}

void CAlarmCenterWindow::OnPackUp()
{
    ShowMoreFilter(false);
}

void CAlarmCenterWindow::OnMoreFilterCondition()
{
    ShowMoreFilter(true);
}

void CAlarmCenterWindow::FillRow(int row, const AlarmInfo& info)
{
    // Reuses an existing cell item on update and creates it only when the cell is empty. This
    // keeps the key item that m_mapAlarmItem points to alive across updates.
    auto item = [this, row](int column) {
        QTableWidgetItem* it = m_pTableWidget->item(row, column);
        if (!it) {
            it = new QTableWidgetItem();
            m_pTableWidget->setItem(row, column, it);
        }
        return it;
    };
    const QString unknown = tr("Unkown");
    // The filter roles sit on the hidden key item, so RowPasses can test numbers instead of the
    // translated texts shown in the other columns.
    QTableWidgetItem* key = item(ColKey);
    key->setText(info.strAlarmKey);
    key->setData(RoleModule, info.iAlarmModule);
    key->setData(RoleMainType, info.iMainType);
    key->setData(RoleSubType, info.iSubType);
    key->setData(RoleLevel, info.iAlarmLevel);
    key->setData(RoleEnd, info.bEnd);
    // The map column shows the map's name looked up from the alarm's map code. RowPasses,
    // OnSelectedItem, OnRowDoubleClicked and GetSeriousAlarmCount all compare against this name.
    item(ColMap)->setText(FromLocal(CMapInfoMgr::Instance().GetMapNameByCode(info.strMapCode.toStdString())));
    // Any level other than 1 is shown as General, matching RowPasses, which maps every non-1 level
    // to filter value 2.
    item(ColLevel)->setText(info.iAlarmLevel == 1 ? tr("Serious") : tr("General"));
    item(ColType)->setText(info.strAlarmType);
    item(ColStatus)->setText(info.bEnd ? tr("End") : tr("Start"));
    item(ColStart)->setText(info.strAlarmTime);
    item(ColEnd)->setText(info.strEndTime);
    item(ColSource)->setText(info.strAlarmSource);
    item(ColMainType)->setText(info.strMainTypeName.isEmpty() ? unknown : info.strMainTypeName);
    item(ColSubType)->setText(info.strSubTypeName.isEmpty() ? unknown : info.strSubTypeName);
    item(ColDescription)->setText(info.strAlarmParam1);
}

void CAlarmCenterWindow::OnAlarmInfo(const AlarmInfo& struAlarmInfo)
{
    int row = -1;
    // The map stores item pointers rather than row numbers, because sorting moves rows.
    // item->row() finds the current row. A null stored pointer is treated as a new alarm.
    auto found = m_mapAlarmItem.find(struAlarmInfo.strAlarmKey);
    if (found != m_mapAlarmItem.end() && found.value())
        row = found.value()->row();
    if (row < 0) {
        // At 1000 rows the bottom row is removed, and its key is dropped from the map first so no
        // pointer to a deleted item remains. After a sort, the bottom row is not necessarily the
        // oldest.
        if (m_pTableWidget->rowCount() >= kMaxRows) {
            const int last = m_pTableWidget->rowCount() - 1;
            if (QTableWidgetItem* evicted = m_pTableWidget->item(last, ColKey))
                m_mapAlarmItem.remove(evicted->text());
            m_pTableWidget->removeRow(last);
        }
        m_pTableWidget->insertRow(0);
        row = 0;
        // Only module 1 alarms whose tip text is non-empty get a tip button. An update of an
        // existing row leaves its button as it was.
        if (struAlarmInfo.iAlarmModule == 1) {
            const QString tip = CAlarmTipsXML::Instance().GetTips(struAlarmInfo.iAlarmModule, struAlarmInfo.iMainType,
                                                                  struAlarmInfo.iSubType);
            if (!tip.isEmpty()) {
                QPushButton* button = new QPushButton(this);
                button->setObjectName(QStringLiteral("m_pBtnTip"));
                // The button carries its alarm's type as string properties, so OnBtnTip can look
                // the tip up again when clicked.
                button->setProperty("SubType", QString::number(struAlarmInfo.iSubType));
                button->setProperty("MainType", QString::number(struAlarmInfo.iMainType));
                button->setProperty("Module", QString::number(struAlarmInfo.iAlarmModule));
                connect(button, &QPushButton::clicked, this, &CAlarmCenterWindow::OnBtnTip);
                m_pTableWidget->setCellWidget(row, ColTips, button);
            }
        }
        FillRow(row, struAlarmInfo);
        // The key item exists only after FillRow, so the pointer is stored after filling.
        m_mapAlarmItem.insert(struAlarmInfo.strAlarmKey, m_pTableWidget->item(row, ColKey));
    } else {
        FillRow(row, struAlarmInfo);
    }
    SetRowStyle(row, struAlarmInfo.iAlarmLevel);
    // A new or updated row is judged by the same rule as OnConfirm, using the filter last
    // confirmed.
    m_pTableWidget->setRowHidden(row, !RowPasses(row));
}

void CAlarmCenterWindow::SetRowStyle(int row, int level)
{
    // Item fonts are set on every call, including updates. Cell widgets such as the tip button are
    // not items and are skipped.
    m_pTableWidget->setRowHeight(row, 36);
    QFont numbers(QStringLiteral("Helvetica"));
    numbers.setPixelSize(14);
    numbers.setWeight(QFont::Normal);
    QFont texts(QStringLiteral("Microsoft YaHei"));
    texts.setPixelSize(13);
    texts.setWeight(QFont::Normal);
    for (int c = 0; c < ColCount; ++c) {
        QTableWidgetItem* item = m_pTableWidget->item(row, c);
        if (!item)
            continue;
        const bool numeric = c == ColKey || c == ColMap || c == ColStart || c == ColEnd || c == ColSource;
        item->setFont(numeric ? numbers : texts);
        // Only the level cell of a level-1 alarm is red. All other cells are gray.
        item->setForeground(c == ColLevel && level == 1 ? QColor(234, 31, 31) : QColor(100, 100, 100));
    }
}

bool CAlarmCenterWindow::RowPasses(int row) const
{
    const QTableWidgetItem* key = m_pTableWidget->item(row, ColKey);
    const QTableWidgetItem* map = m_pTableWidget->item(row, ColMap);
    // A row missing either item is hidden.
    if (!key || !map)
        return false;
    // The map filter compares with the translated "All" text. For example, a filter of "All"
    // passes every map, while any other text must equal the row's map name exactly.
    if (m_strMapFilter != tr("All") && m_strMapFilter != map->text())
        return false;
    const bool ended = key->data(RoleEnd).toBool();
    // Status filter 1 keeps ongoing alarms and 2 keeps ended ones. For example, an ended alarm
    // gives 2, so it is hidden when the filter is 1.
    if (m_iStatusFilter != 0 && m_iStatusFilter != (ended ? 2 : 1))
        return false;
    const int level = key->data(RoleLevel).toInt();
    if (m_iLevelFilter != 0 && m_iLevelFilter != (level == 1 ? 1 : 2))
        return false;
    const int module = key->data(RoleModule).toInt();
    const int mainType = key->data(RoleMainType).toInt();
    const int subType = key->data(RoleSubType).toInt();
    // The type filter is the module number itself: 1 for device and 2 for server. The main and sub
    // filters use the packed keys from MainKey and SubKey.
    if (m_iTypeFilter != 0 && m_iTypeFilter != module)
        return false;
    if (m_iMainTypeFilter != 0 && m_iMainTypeFilter != MainKey(module, mainType))
        return false;
    if (m_iSubTypeFilter != 0 && m_iSubTypeFilter != SubKey(module, mainType, subType))
        return false;
    return true;
}

void CAlarmCenterWindow::ApplyFilter()
{
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row)
        m_pTableWidget->setRowHidden(row, !RowPasses(row));
}

void CAlarmCenterWindow::OnConfirm()
{
    m_strMapFilter = m_pComboBoxMap->currentText();
    m_iTypeFilter = m_pComboBoxType->currentData().toInt();
    m_iMainTypeFilter = m_pComboBoxMainType->currentData().toInt();
    m_iSubTypeFilter = m_pComboBoxSubType->currentData().toInt();
    // These two use the index, which works only because each combo's items were added with data
    // equal to their position.
    m_iLevelFilter = m_pComboBoxLevel->currentIndex();
    m_iStatusFilter = m_pComboBoxStatus->currentIndex();
    ApplyFilter();
}

// Picking an alarm type rebuilds the main-type list for that module with signals blocked and
// resets the sub-type list to "All" alone. The filter itself is untouched until Confirm.
void CAlarmCenterWindow::OnAlarmTypeFilter(int index)
{
    if (index < 0 || index >= m_pComboBoxType->count())
        return;
    const int module = m_pComboBoxType->itemData(index).toInt();
    std::map<int, std::string> mains;
    CAmsMgr::Instance().GetMainTypes(mains, module);
    m_pComboBoxMainType->blockSignals(true);
    m_pComboBoxMainType->clear();
    m_pComboBoxMainType->addItem(tr("All"), 0);
    for (const auto& entry : mains)
        m_pComboBoxMainType->addItem(FromLocal(entry.second), entry.first);
    m_pComboBoxMainType->blockSignals(false);
    m_pComboBoxSubType->clear();
    m_pComboBoxSubType->addItem(tr("All"), 0);
}

void CAlarmCenterWindow::OnAlarmMainTypeFilter(int index)
{
    if (index < 0 || index >= m_pComboBoxMainType->count())
        return;
    const int mainKey = m_pComboBoxMainType->itemData(index).toInt();
    // The sub-type list is always reset. For "All" (key 0) it stays with that one item.
    m_pComboBoxSubType->clear();
    m_pComboBoxSubType->addItem(tr("All"), 0);
    if (mainKey == 0)
        return;
    std::map<int, std::string> subs;
    CAmsMgr::Instance().GetSubTypes(subs, mainKey);
    // Entries whose key divided by 100 differs from the chosen main key are skipped, even if the
    // manager returned them.
    for (const auto& entry : subs)
        if (entry.first / 100 == mainKey)
            m_pComboBoxSubType->addItem(FromLocal(entry.second), entry.first);
}

void CAlarmCenterWindow::OnReset()
{
    // Only the combos go back to index 0, and the table stays filtered as before until Confirm.
    // Resetting the type combo may rebuild the main and sub lists through OnAlarmTypeFilter.
    for (QComboBox* box : {static_cast<QComboBox*>(m_pComboBoxMap), static_cast<QComboBox*>(m_pComboBoxType),
                           static_cast<QComboBox*>(m_pComboBoxMainType), static_cast<QComboBox*>(m_pComboBoxSubType),
                           static_cast<QComboBox*>(m_pComboBoxLevel), static_cast<QComboBox*>(m_pComboBoxStatus)})
        box->setCurrentIndex(0);
}

void CAlarmCenterWindow::OnClear()
{
    // The map is emptied together with the rows, so it never points at deleted items.
    m_pTableWidget->setRowCount(0);
    m_mapAlarmItem.clear();
    emit SignalClearAlarm();
}

void CAlarmCenterWindow::OnBtnTip()
{
    QObject* button = sender();
    if (!button)
        return;
    // The properties were stored as strings, so they are converted back through toString before
    // toInt.
    const int module = button->property("Module").toString().toInt();
    const int subType = button->property("SubType").toString().toInt();
    const int mainType = button->property("MainType").toString().toInt();
    // The tip is fetched again at click time rather than kept from the insert.
    CAlarmTipsDialog::ShowTips(CAlarmTipsXML::Instance().GetTips(module, mainType, subType), this);
}

void CAlarmCenterWindow::OnSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
    const int row = item->row();
    const QTableWidgetItem* map = m_pTableWidget->item(row, ColMap);
    // Clicking acts only on rows whose map is the one currently shown.
    if (!map || map->text() != CurrentMapName())
        return;
    const QTableWidgetItem* source = m_pTableWidget->item(row, ColSource);
    const QString text = source ? source->text() : QString();
    int robotId = 0;
    // The robot id comes from the source text. For example, "12" gives 12, and "AGV(7)" gives 7,
    // because atoi stops at ')'. Text that is not a number gives 0.
    const int open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        bool ok = false;
        robotId = text.toInt(&ok);
        if (!ok)
            robotId = 0;
    } else {
        robotId = std::atoi(text.mid(open + 1).toLatin1().constData());
    }
    // The selection call runs even for id 0. Only the robot-id signal is withheld for it.
    AlarmSelectRobotOnMap(robotId, true, true);
    if (robotId <= 0) {
        QLOG_WARN("Qarvel", "iRobotId <=0 !");
        return;
    }
    emit SignalCurrentRobotId(robotId);
}

void CAlarmCenterWindow::OnRowDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QTableWidgetItem* map = m_pTableWidget->item(index.row(), ColMap);
    // The shown map name is converted back to local encoding, so it can be compared with the
    // current map name and emitted in that form.
    const std::string name = map ? QarvelGUIToolKit::ConvertFromUnicode(map->text()).toStdString() : std::string();
    if (!name.empty() && name != CMapInfoMgr::Instance().GetCurMapName())
        emit SignalAlarmChangeMap(name);
}

void CAlarmCenterWindow::OnSectionClicked(int logicalIndex)
{
    // Sorts by the clicked column in the header's current indicator order. m_mapAlarmItem stays
    // valid because it holds items, not rows.
    m_pTableWidget->sortItems(logicalIndex, m_pTableWidget->horizontalHeader()->sortIndicatorOrder());
}

void CAlarmCenterWindow::SetCurrentMap(const QString& strMapName)
{
    // A name not found in the list leaves the map combo as it was.
    const int index = m_pComboBoxMap->findText(strMapName, Qt::MatchExactly);
    if (index >= 0)
        m_pComboBoxMap->setCurrentIndex(index);
}

// Counting uses the translated cell texts and includes hidden rows, so the count does not depend
// on the current filter.
int CAlarmCenterWindow::GetSeriousAlarmCount(const QString& strMapName) const
{
    const QString start = tr("Start");
    const QString serious = tr("Serious");
    int count = 0;
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
        const QTableWidgetItem* map = m_pTableWidget->item(row, ColMap);
        const QTableWidgetItem* status = m_pTableWidget->item(row, ColStatus);
        const QTableWidgetItem* level = m_pTableWidget->item(row, ColLevel);
        if (map && status && level && map->text() == strMapName && status->text() == start && level->text() == serious)
            ++count;
    }
    return count;
}

void CAlarmCenterWindow::showEvent(QShowEvent* event)
{
    // On every show, the map, level (Serious) and status (Start) are preset and confirmed. The
    // type, main type and sub type combos keep whatever they last held.
    SetCurrentMap(CurrentMapName());
    m_pComboBoxLevel->setCurrentIndex(1);
    m_pComboBoxStatus->setCurrentIndex(1);
    m_pBtnConfirm->click();
    QarvelGUIToolKit::CBaseDialog::showEvent(event);
}

} // namespace Qarvel
