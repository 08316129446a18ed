// Knock-off points page: the cells to which "All KnockOff" sends the robots, edited on the
// map and kept per map code.
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "MapView/MapLibCalls.h"

#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>

namespace Qarvel {

namespace {

QTableWidgetItem* CountItem(const QString& text)
{
    // setItem hands the item to the table, which owns it from then on.
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

void CControlOperateWidget::InitKnockOffTable()
{
    QarvelGUIToolKit::CTableWidget* table = ui.m_pTbwKnockOffList;
    table->setWindowTitle(QStringLiteral("KnockOffList"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setColumnCount(2);
    table->setRowCount(0);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Columns and rows take halves of the table's size at this time; ResizeKnockOffTable sets the
    // widths again each time page 0 is shown.
    const int width = table->width();
    const int height = table->height();
    table->setColumnWidth(0, width / 2);
    table->setColumnWidth(1, width / 2);
    table->insertRow(0);
    table->setRowHeight(0, height / 2);
    // Row 0 holds the robot count and row 1 the knock-off count; SetKnockOffCountText and
    // EnterKnockOffPage depend on this layout.
    table->setItem(0, 0, new QTableWidgetItem(tr("Robots Number")));
    table->setItem(0, 1, CountItem(QString::number(m_iRobotCount)));
    table->insertRow(1);
    table->setRowHeight(1, height / 2);
    table->setItem(1, 0, new QTableWidgetItem(tr("KnockOff Points Number")));
    table->setItem(1, 1, CountItem(QString::number(m_iKnockOffCount)));
}

void CControlOperateWidget::InitKnockOffText()
{
    ui.m_pBtnKnockOffSave->setText(tr("Save"));
    ui.m_pBtnKnockOffClear->setText(tr("Clean Up"));
    ui.m_pBtnKnockOffCancel->setText(tr("Cancel"));
}

void CControlOperateWidget::ResizeKnockOffTable()
{
    // For example, a width of 430 gives two columns of 200.
    const int column = (ui.m_pTbwKnockOffList->width() - 30) / 2;
    ui.m_pTbwKnockOffList->setColumnWidth(0, column);
    ui.m_pTbwKnockOffList->setColumnWidth(1, column);
    update();
}

void CControlOperateWidget::SetKnockOffCountText(const QString& text)
{
    // Nothing changes if the count cell is missing.
    if (QTableWidgetItem* item = ui.m_pTbwKnockOffList->item(1, 1))
        item->setText(text);
}

void CControlOperateWidget::MarkCell(int x, int y, bool on)
{
    int cell = -1;
    // A position with no cell index is left unmarked.
    if (CMapInfoMgr::Instance().GetCellIndex(x, y, cell) == 0)
        MapLib().SetMapPosType(cell, 1, "", "", on ? 1 : 0);
}

void CControlOperateWidget::EnterKnockOffPage()
{
    // The whole table is reread from storage, so unsaved edits for every map are dropped. The
    // saved count becomes the baseline for the +/- display.
    CXmlParamOperate::Instance().GetKnockOffInfo(m_mapKnockOffInfo);
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    auto it = m_mapKnockOffInfo.find(mapCode);
    if (it != m_mapKnockOffInfo.end()) {
        m_iKnockOffCount = static_cast<int>(it->second.size());
        for (const _CLIENT_POINT& p : it->second)
            MarkCell(p.x, p.y, true);
    } else {
        m_iKnockOffCount = 0;
    }
    if (QTableWidgetItem* robots = ui.m_pTbwKnockOffList->item(0, 1))
        robots->setText(QString::number(CElementManage::Instance().GetRobotCountAll()));
    SetKnockOffCountText(QString::number(m_iKnockOffCount));
    m_iKnockOffCountSaved = m_iKnockOffCount;
}

void CControlOperateWidget::RebuildKnockOffFromMap()
{
    const std::vector<_CLIENT_POINT> marked = ReadMarkedCells();
    std::lock_guard<std::mutex> guard(m_mutexKnockOff);
    // The current map's list is replaced by what is marked on the map now.
    std::vector<_CLIENT_POINT>& points = m_mapKnockOffInfo[CMapInfoMgr::Instance().GetCurMapCode()];
    points.clear();
    for (const _CLIENT_POINT& cell : marked) {
        // Cells are checked only when a map mode other than 0 is in use.
        if (m_iMapOperMode != 0 && CMapInfoMgr::Instance().CheckTargetCell(cell.x, cell.y) != 0) {
            // No robot can be sent there: the mark goes again.
            MarkCell(cell.x, cell.y, false);
            continue;
        }
        _CLIENT_POINT p;
        p.x = cell.x;
        p.y = cell.y;
        p.th = -1000;
        points.push_back(p);
    }
    m_iKnockOffCount = static_cast<int>(points.size());
    const int saved = m_iKnockOffCountSaved;
    const int count = m_iKnockOffCount;
    // With 3 saved and 5 marked the count reads "3+2"; with 1 marked it reads "3-2".
    if (saved == count)
        SetKnockOffCountText(QStringLiteral("%1").arg(saved));
    else if (saved < count)
        SetKnockOffCountText(QStringLiteral("%1+%2").arg(saved).arg(count - saved));
    else
        SetKnockOffCountText(QStringLiteral("%1-%2").arg(saved).arg(saved - count));
}

void CControlOperateWidget::OnSaveKnockOffInfo()
{
    // A save that fails keeps the page and its marks: the operator may try again.
    QString reason;
    // The table for every map is saved in one call.
    if (!CXmlParamOperate::Instance().SetKnockOffInfo(m_mapKnockOffInfo, &reason))
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("The knock-off points were not saved"), reason, this);
}

void CControlOperateWidget::OnClearKnockOffInfo()
{
    // Only the current map's points are unmarked and dropped; storage is untouched until Save.
    auto it = m_mapKnockOffInfo.find(CMapInfoMgr::Instance().GetCurMapCode());
    if (it != m_mapKnockOffInfo.end()) {
        for (const _CLIENT_POINT& p : it->second)
            MarkCell(p.x, p.y, false);
        m_mapKnockOffInfo.erase(it);
    }
    m_iKnockOffCount = 0;
    SetKnockOffCountText(QStringLiteral("0"));
}

void CControlOperateWidget::OnCancelKnockOffInfo()
{
    // Rereading storage discards the page's unsaved edits before the panel goes back.
    CXmlParamOperate::Instance().GetKnockOffInfo(m_mapKnockOffInfo);
    emit SignalGoback();
}

} // namespace Qarvel
