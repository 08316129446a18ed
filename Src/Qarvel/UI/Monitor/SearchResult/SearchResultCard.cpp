/*
 * Builds and drives the frame both cards share. A subclass constructor calls BuildCard, then
 * AddPair or AddCopyRow for each row, then StyleCells, and later updates values through SetCell.
 * Selection comes by two paths: mouseReleaseEvent for releases on the card itself, and an
 * application-wide event filter for releases over the table. BuildCard installs the filter and the
 * destructor removes it. Both paths emit SignalSelected with the subclass's SelectionKey, and
 * SetSelected then swaps the object name so the style sheet redraws the frame.
 */
#include "Monitor/SearchResult/SearchResultCard.h"

#include "Common/LabelCopyWidget.h"

#include "toolkit/Button/StyleButtons.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidgetItem>

namespace Qarvel {

CSearchResultCard::CSearchResultCard(QWidget* parent, CSearchResultSources sources)
    : QWidget(parent), m_sources(std::move(sources))
{
}

CSearchResultCard::~CSearchResultCard()
{
    // m_bWatching matches the removal to BuildCard: a card that never called BuildCard installed
    // no filter.
    if (m_bWatching)
        qApp->removeEventFilter(this);
}

void CSearchResultCard::BuildCard()
{
    BuildForm();
    // The filter sees every event in the application. Each card therefore tests the release's
    // global position against its own table only.
    qApp->installEventFilter(this);
    m_bWatching = true;

    m_pTableWidget->setColumnCount(4);
    m_pTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidget->horizontalHeader()->hide();
    m_pTableWidget->verticalHeader()->hide();
    // Each row is 34 pixels high, and the robot card's fixed height is counted from this value.
    m_pTableWidget->verticalHeader()->setDefaultSectionSize(34);
    // There are no scroll bars, so the card's fixed height has to show every row.
    m_pTableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableWidget->setAlternatingRowColors(true);
    m_pTableWidget->horizontalHeader()->setStretchLastSection(true);
}

void CSearchResultCard::BuildForm()
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(1, 1, 1, 1);
    m_pTableWidget = new QarvelGUIToolKit::CTableWidget(this);
    m_pTableWidget->setObjectName(QStringLiteral("m_pTableWidget"));
    grid->addWidget(m_pTableWidget, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pWidget"));
    // The command bar's 44 pixels are the other part of the card heights.
    bar->setFixedHeight(44);
    auto* barGrid = new QGridLayout(bar);
    barGrid->setHorizontalSpacing(8);
    barGrid->setVerticalSpacing(0);
    barGrid->setContentsMargins(8, 10, 8, 10);
    m_pBtn = new QarvelGUIToolKit::CBtn01(bar);
    m_pBtn->setObjectName(QStringLiteral("m_pBtn"));
    barGrid->addWidget(m_pBtn, 0, 0);
    barGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addWidget(bar, 1, 0);
    // This text and the disabled state hold until a subclass first refreshes. The robot card reads
    // its cancel kind back from the text.
    m_pBtn->setText(tr("Cancel Task"));
    m_pBtn->setEnabled(false);
}

void CSearchResultCard::AddPair(int row, int column, const QString& caption)
{
    m_pTableWidget->setItem(row, column, new QTableWidgetItem(caption));
    // Value cells start as "--" so that SetCell, which only changes existing items, finds an item
    // there.
    m_pTableWidget->setItem(row, column + 1, new QTableWidgetItem(tr("--")));
}

void CSearchResultCard::AddCopyRow(int row, const QString& caption, CLabelCopyWidget* label)
{
    m_pTableWidget->setItem(row, 0, new QTableWidgetItem(caption));
    // With four columns, the label spans columns 1 to 3.
    m_pTableWidget->setSpan(row, 1, 1, m_pTableWidget->columnCount() - 1);
    m_pTableWidget->setCellWidget(row, 1, label);
}

void CSearchResultCard::StyleCells(std::initializer_list<CLabelCopyWidget*> labels)
{
    QFont captionFont(QStringLiteral("Microsoft YaHei"));
    captionFont.setPixelSize(13);
    // In Qt 5, weight 50 is Normal and 75 is Bold: captions are normal and values are bold.
    captionFont.setWeight(50);
    QFont valueFont = captionFont;
    valueFont.setWeight(75);
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row)
        for (int column = 0; column < m_pTableWidget->columnCount(); ++column)
            if (QTableWidgetItem* item = m_pTableWidget->item(row, column)) {
                // Even columns hold captions and odd columns hold values, following AddPair's
                // layout.
                item->setFont(column % 2 == 0 ? captionFont : valueFont);
                item->setForeground(column % 2 == 0 ? QColor(90, 90, 90) : QColor(65, 71, 82));
            }
    for (int column = 0; column < 4; ++column)
        m_pTableWidget->setColumnWidth(column, column % 2 == 0 ? 82 : 84);
    for (CLabelCopyWidget* label : labels) {
        label->SetTextFont(valueFont);
        label->SetContentsMargins(5, 0, 0, 0);
    }
}

void CSearchResultCard::SetCell(int row, int column, const QString& text)
{
    // Cells without an item, such as those under a copy label or a spanned empty value, are left
    // alone.
    if (QTableWidgetItem* item = m_pTableWidget->item(row, column))
        item->setText(text);
}

QString CSearchResultCard::OrDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

void CSearchResultCard::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
    setObjectName(bSelected ? QStringLiteral("pWidgetMainSelected") : QStringLiteral("pWidgetMain"));
    // Unpolish and then polish make the style sheet re-evaluate its object name selectors for the
    // new name.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

bool CSearchResultCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Wherever the release lands: the table's cells would keep it from the card.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The isVisible check keeps hidden cards from selecting. Because the release's global
        // position is mapped into table coordinates, releases anywhere else, including over
        // another card, are ignored.
        if (mouse->button() == Qt::LeftButton && m_pTableWidget->isVisible() &&
            m_pTableWidget->rect().contains(m_pTableWidget->mapFromGlobal(mouse->globalPos())))
            emit SignalSelected(SelectionKey());
    }
    // The event is passed on, not consumed, so the table and other widgets still receive it.
    return QWidget::eventFilter(watched, event);
}

void CSearchResultCard::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A left release anywhere on the card outside the table, such as on the command bar, also
    // selects it.
    if (event->button() == Qt::LeftButton)
        emit SignalSelected(SelectionKey());
}

} // namespace Qarvel
