/*
 * Shows what lies at one map point: the tasks there, or, on platform type 3, the robots there with
 * their current tasks. All data comes through the CWorkbenchSources callbacks. Any of them may be
 * missing, and is then skipped with an empty or zero result; the three-argument constructor takes
 * the program's own sources. The details manager creates one dialog and, on each opening, calls
 * SetPosition and then SetPointType, which fills the title and the table. While the dialog is
 * shown, the controller's signal refreshes the table in place: rows are matched by the text of
 * column 0, updated, appended when new and removed when absent from the latest list.
 */
#include "Monitor/WorkbenchList/WorkbenchDetailsWidget.h"

#include "Common/LabelCopyWidget.h"
#include "Controller/TaskControl/TaskControl.h"
#include "ElementControl.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"

#include "toolkit/Core/TextCodec.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QSet>
#include <QSpacerItem>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <set>
#include <vector>

namespace Qarvel {

namespace {

// The height of each data row and the width of each sized column; the last section also stretches
// to fill the table.
constexpr int kRowHeight = 34;
constexpr int kColumnWidth = 75;
constexpr int kBoldColumns = 3;   // columns 0 to 2

QFont RowFont(bool bold)
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setWeight(bold ? 75 : 50);
    font.setPixelSize(bold ? 15 : 13);
    return font;
}

} // namespace

CWorkbenchDetailsWidget::CWorkbenchDetailsWidget(int iX, int iY, QWidget* parent)
    : CWorkbenchDetailsWidget(iX, iY, parent, CWorkbenchSources::Program())
{
}

// The point given here is ignored; m_iX and m_iY are set only by SetPosition.
CWorkbenchDetailsWidget::CWorkbenchDetailsWidget(int /*iX*/, int /*iY*/, QWidget* parent, CWorkbenchSources sources)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      m_sources(std::move(sources))
{
    SetupUi();

    m_pWidgetTitle->OnSetEnergyVisible(false);
    m_pWidgetTitle->OnSetTitleIconVisible(false);
    connect(m_pWidgetTitle, &CDetailsWidget::SignalCloseClicked, this, &CWorkbenchDetailsWidget::accept);

    m_pTableWidget->setFixedWidth(530);
    // The table is read-only, with no selection, no editing and no row numbers.
    m_pTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidget->horizontalHeader()->setStretchLastSection(true);
    m_pTableWidget->verticalHeader()->setVisible(false);
    m_pTableWidget->setAlternatingRowColors(true);

    // Columns start in the task layout with Rack No, and OnTaskInfo lays them out again on each
    // refresh.
    InitColumns(false);
    CastDetailsShadows(m_pWidgetTitle, m_pWidgetCentral);
    InitWindow();
    InitObjectIcon();
}

CWorkbenchDetailsWidget::~CWorkbenchDetailsWidget() = default;

void CWorkbenchDetailsWidget::Register()
{
    // The factory passes -1,-1, which the constructor ignores; each opening then sets the point
    // and its type.
    CDetailsDialogMgr::Instance()->SetWorkbenchDetailsDialog(
        [](QWidget* parent) { return new CWorkbenchDetailsWidget(-1, -1, parent); },
        [](QWidget* dialog, int iType, int iX, int iY) {
            if (auto* details = qobject_cast<CWorkbenchDetailsWidget*>(dialog)) {
                details->SetPosition(iX, iY);
                details->SetPointType(iType);
            }
        });
}

void CWorkbenchDetailsWidget::SetupUi()
{
    setObjectName(QStringLiteral("CWorkbenchDetailsWidget"));
    resize(574, 523);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(10, 10, 10, 10);

    m_pWidgetCentral = new QWidget(this);
    m_pWidgetCentral->setObjectName(QStringLiteral("m_pWidgetCentral"));
    m_pWidgetCentral->setFixedSize(566, 470);
    gridLayout->addWidget(m_pWidgetCentral, 0, 0);

    verticalLayout_2 = new QVBoxLayout(m_pWidgetCentral);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTitle = new CDetailsWidget(m_pWidgetCentral);
    m_pWidgetTitle->setObjectName(QStringLiteral("m_pWidgetTitle"));
    m_pWidgetTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pWidgetTitle->setMinimumSize(0, 150);
    m_pWidgetTitle->setMaximumSize(16777215, 150);
    verticalLayout_2->addWidget(m_pWidgetTitle);
    verticalLayout_2->addItem(new QSpacerItem(20, 26, QSizePolicy::Minimum, QSizePolicy::Fixed));

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    const QMargins defaults = verticalLayout->contentsMargins();
    verticalLayout->setContentsMargins(18, defaults.top(), 18, defaults.bottom());
    m_pTableWidget = new QarvelGUIToolKit::CTableWidget(m_pWidgetCentral);
    m_pTableWidget->setObjectName(QStringLiteral("m_pTableWidget"));
    verticalLayout->addWidget(m_pTableWidget);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    verticalLayout_2->addLayout(verticalLayout);
}

void CWorkbenchDetailsWidget::InitWindow()
{
    setWindowTitle(tr("Workbench Details"));
    setFixedSize(586, 490);
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void CWorkbenchDetailsWidget::InitObjectIcon()
{
    m_pWidgetTitle->OnSetObjectIcon(QPixmap(QStringLiteral(":/Qarvel/Monitor/Images/Qarvel/Monitor/pic_workbench.png")));
}

int CWorkbenchDetailsWidget::PlatformType() const
{
    // Without a platform callback the type reads 0, which selects the task table.
    return m_sources.platformType ? m_sources.platformType() : 0;
}

void CWorkbenchDetailsWidget::InitColumns(bool bBoxNo)
{
    QStringList headers;
    // Platform type 3 gets seven robot columns. Any other type gets eight task columns: the first
    // holds the sub task id as the row key, and the last holds a copy widget with the same id.
    if (PlatformType() == 3) {
        headers << tr("Device No") << tr("Device Task") << tr("Run Status") << tr("Start Position")
                << tr("Target Position") << tr("Task No") << tr("Waybill No");
    } else {
        headers << tr("Task No") << (bBoxNo ? tr("Box No") : tr("Rack No")) << tr("Device No") << tr("Task Type")
                << tr("Task Status") << tr("Start Position") << tr("Target Position") << tr("Task No");
    }
    m_pTableWidget->setColumnCount(headers.size());
    m_pTableWidget->setHorizontalHeaderLabels(headers);
    const bool robots = PlatformType() == 3;
    // Column 0 is the row key in both layouts, and it is shown only for robots, where it holds the
    // device number.
    m_pTableWidget->setColumnHidden(0, !robots);
    // Widths are set from the first shown column onward; the stretched last section can still grow
    // past its width.
    for (int column = robots ? 0 : 1; column < headers.size(); ++column)
        m_pTableWidget->setColumnWidth(column, kColumnWidth);
}

void CWorkbenchDetailsWidget::FormatRow(int iRow)
{
    // FormatRow is called once per new row, so the fonts and colors set here stay until the row is
    // removed.
    m_pTableWidget->setRowHeight(iRow, kRowHeight);
    for (int column = 0; column < m_pTableWidget->columnCount(); ++column) {
        const bool bold = column < kBoldColumns;
        const QFont font = RowFont(bold);
        // A cell holding a widget gets only the font; a plain item also gets its color, darker on
        // the bold columns.
        if (QWidget* widget = m_pTableWidget->cellWidget(iRow, column)) {
            widget->setFont(font);
        } else if (QTableWidgetItem* item = m_pTableWidget->item(iRow, column)) {
            item->setFont(font);
            item->setForeground(bold ? QColor(65, 71, 82) : QColor(90, 90, 90));
        }
    }
}

void CWorkbenchDetailsWidget::SetPosition(int iX, int iY)
{
    // An unchanged point keeps its rows for SetPointType to update in place; a new point clears
    // them first.
    if (iX == m_iX && iY == m_iY)
        return;
    m_iX = iX;
    m_iY = iY;
    // Example: point 12,7 titles the dialog with the translated Coordinate word, a colon and
    // "12,7".
    m_pWidgetTitle->OnSetObjectName(tr("Coordinate") + tr(":") + QStringLiteral("%1,%2").arg(iX).arg(iY));
    m_pTableWidget->setRowCount(0);
}

void CWorkbenchDetailsWidget::SetPointType(int iType)
{
    m_iPointType = iType;
    // Point type 3 is titled T plus the one-based workbench index, so index 0 shows T1. Type 4
    // uses the point's name, or K when it has none. Other types leave the title value as it was.
    if (iType == 3) {
        WorkbenchCell cell;   // all zeros: an unknown workbench reads as the first
        if (m_sources.findWorkbenchPoint)
            m_sources.findWorkbenchPoint(cell, m_iX, m_iY);
        m_pWidgetTitle->OnSetObjectValue(tr("T") + QString::number(cell.index + 1));
    } else if (iType == 4) {
        const std::string name = m_sources.pointName ? m_sources.pointName(m_iX, m_iY) : std::string();
        m_pWidgetTitle->OnSetObjectValue(name.empty() ? tr("K") : QarvelGUIToolKit::ConvertToUnicode(name.c_str()));
    }
    // The table is filled at once rather than waiting for the next controller signal.
    if (PlatformType() == 3)
        OnRobotInfo();
    else
        OnTaskInfo();
}

int CWorkbenchDetailsWidget::FindRow(const QString& key) const
{
    // Only the key column is searched: another column may hold the same text.
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
        QTableWidgetItem* item = m_pTableWidget->item(row, 0);
        // The match ignores case, which agrees with the removal pass in OnTaskInfo comparing
        // case-folded keys.
        if (item && item->text().compare(key, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void CWorkbenchDetailsWidget::SetCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* item = m_pTableWidget->item(row, column);
    if (!item) {
        // A missing item is created, so SetCellText also works on freshly inserted rows.
        m_pTableWidget->setItem(row, column, new QTableWidgetItem(text));
        return;
    }
    // Text is written only when it differs, so unchanged cells are left untouched on each refresh.
    if (item->text() != text)
        item->setText(text);
}

void CWorkbenchDetailsWidget::OnTaskInfo()
{
    std::vector<TaskInfo> tasks;
    bool box = false;
    if (m_sources.taskListAtPoint)
        m_sources.taskListAtPoint(tasks, m_iX, m_iY, box);
    // Headers follow the latest list: Box No in column 1 when the source reports box, Rack No
    // otherwise. The column count does not change, so existing cells are kept.
    InitColumns(box);

    QSet<QString> keys;
    for (const TaskInfo& task : tasks) {
        // Keys are case-folded, so "AB-1" and "ab-1" count as one task, matching FindRow.
        keys.insert(task.strSubTaskId.toCaseFolded());
        // The pod code is converted with ConvertToUnicode, and an empty result shows --.
        const QString pod = QarvelGUIToolKit::ConvertToUnicode(task.strPodCode.c_str());
        // Seven texts fill columns 0 to 6; column 7 holds a copy widget rather than an item.
        const QString texts[7] = {
            task.strSubTaskId,
            pod.isEmpty() ? tr("--") : pod,
            task.iRobotId > 0 ? QString::number(task.iRobotId) : tr("--"),
            task.strTypeText,
            task.strStatusText,
            QStringLiteral("%1,%2").arg(task.iStartX).arg(task.iStartY),
            QStringLiteral("%1,%2").arg(task.iStopX).arg(task.iStopY),
        };
        // An existing row is updated in place, and a new one is appended at the bottom.
        int row = FindRow(task.strSubTaskId);
        const bool fresh = row < 0;
        if (fresh) {
            row = m_pTableWidget->rowCount();
            m_pTableWidget->insertRow(row);
        }
        for (int column = 0; column < 7; ++column)
            SetCellText(row, column, texts[column]);
        // The copy widget and the row formatting are made once, when the row is new.
        if (fresh) {
            auto* copy = new CLabelCopyWidget(this);
            copy->SetText(task.strSubTaskId);
            copy->SetContentsMargins(5, 0, 0, 0);
            m_pTableWidget->setCellWidget(row, 7, copy);
            FormatRow(row);
        }
    }

    // Removal runs bottom-up so that removing a row does not shift rows still to be checked. A row
    // with no key item, or with a key not in this list, is removed. Example: rows A, B and C with
    // a new list of A and C lose B.
    for (int row = m_pTableWidget->rowCount() - 1; row >= 0; --row) {
        QTableWidgetItem* item = m_pTableWidget->item(row, 0);
        if (!item || !keys.contains(item->text().toCaseFolded()))
            m_pTableWidget->removeRow(row);
    }
}

void CWorkbenchDetailsWidget::OnRobotInfo()
{
    std::vector<RobotInfo> robots;
    if (m_sources.robotListAtPoint)
        m_sources.robotListAtPoint(robots, m_iX, m_iY);

    std::set<int> ids;
    for (const RobotInfo& robot : robots) {
        ids.insert(robot.iRobotId);
        _ROBOT_TASK task;
        // A missing callback or a result of -1 leaves a default-constructed task, so the copy
        // widgets get empty text.
        if (!m_sources.robotTask || m_sources.robotTask(robot.iRobotId, task) == -1)
            task = _ROBOT_TASK();
        const QString key = QString::number(robot.iRobotId);
        // Column 0 holds the id, or -- when the id is 0 or less.
        const QString texts[5] = {
            robot.iRobotId > 0 ? key : tr("--"),
            robot.strAction.isEmpty() ? tr("--") : robot.strAction,
            robot.strStatus.isEmpty() ? tr("--") : robot.strStatus,
            QStringLiteral("%1,%2").arg(task.iStation_X).arg(task.iStation_Y),
            QStringLiteral("%1,%2").arg(task.iTarget_X).arg(task.iTarget_Y),
        };
        const QString taskId = QString::fromStdString(task.strTaskId);
        const QString waybill = QString::fromStdString(task.strWayBillNo);

        int row = FindRow(key);
        if (row < 0) {
            row = m_pTableWidget->rowCount();
            m_pTableWidget->insertRow(row);
            for (int column = 0; column < 5; ++column)
                SetCellText(row, column, texts[column]);
            // Columns 5 and 6 hold copy widgets for the task and waybill numbers; they are made
            // once per row and later updated through SetText.
            int column = 5;
            for (const QString& text : {taskId, waybill}) {
                auto* copy = new CLabelCopyWidget(this);
                copy->SetText(text);
                copy->SetContentsMargins(5, 0, 0, 0);
                m_pTableWidget->setCellWidget(row, column++, copy);
            }
            FormatRow(row);
        } else {
            for (int column = 0; column < 5; ++column)
                SetCellText(row, column, texts[column]);
            if (auto* copy = qobject_cast<CLabelCopyWidget*>(m_pTableWidget->cellWidget(row, 5)))
                copy->SetText(taskId);
            if (auto* copy = qobject_cast<CLabelCopyWidget*>(m_pTableWidget->cellWidget(row, 6)))
                copy->SetText(waybill);
        }
    }

    for (int row = m_pTableWidget->rowCount() - 1; row >= 0; --row) {
        QTableWidgetItem* item = m_pTableWidget->item(row, 0);
        // The key is read back as an integer, and a row whose id is not in the latest list is
        // removed, bottom-up as in OnTaskInfo.
        if (!item || ids.count(item->text().toInt()) == 0)
            m_pTableWidget->removeRow(row);
    }
}

void CWorkbenchDetailsWidget::showEvent(QShowEvent* event)
{
    // Only the signal for the current mode is connected, and UniqueConnection keeps repeated shows
    // from connecting it twice.
    if (PlatformType() == 3) {
        if (m_sources.elementControl)
            connect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this,
                    &CWorkbenchDetailsWidget::OnRobotInfo, Qt::UniqueConnection);
    } else if (m_sources.taskControl) {
        connect(m_sources.taskControl, &CTaskControl::SignalTaskInfo, this, &CWorkbenchDetailsWidget::OnTaskInfo,
                Qt::UniqueConnection);
    }
    QarvelGUIToolKit::CDialog::showEvent(event);
}

void CWorkbenchDetailsWidget::hideEvent(QHideEvent* event)
{
    // Both links are cut whatever the mode, so a hidden dialog follows neither source.
    if (m_sources.elementControl)
        disconnect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this,
                   &CWorkbenchDetailsWidget::OnRobotInfo);
    if (m_sources.taskControl)
        disconnect(m_sources.taskControl, &CTaskControl::SignalTaskInfo, this, &CWorkbenchDetailsWidget::OnTaskInfo);
    QarvelGUIToolKit::CDialog::hideEvent(event);
}

} // namespace Qarvel
