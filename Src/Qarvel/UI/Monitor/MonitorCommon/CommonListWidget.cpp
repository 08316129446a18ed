/*
 * Provides the table the Monitor lists share, along with its header and item delegate. The table
 * installs both and fixes selection, editing, sorting and style; the header starts with no export
 * section. UpdateVisibleColumns finds the first and last shown column and hands them to header and
 * delegate, which draw the bottom lines and the shortened end of the last column from them. The
 * header draws an export icon in one section, tracks hover and press over its 24 px button, and
 * emits SignalBtnClicked when a release lands on it.
 */
#include "Monitor/MonitorCommon/CommonListWidget.h"

#include "toolkit/Scroll/FitTextItemDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolTip>

namespace Qarvel {

namespace {

// Icon resources for the normal, hover and pressed states of the export button.
const char* const kImageNormal = ":/Qarvel/Monitor/Images/Qarvel/Monitor/ic_list_derive_normal.svg";
const char* const kImageHover = ":/Qarvel/Monitor/Images/Qarvel/Monitor/ic_list_derive_hover.svg";
const char* const kImageClick = ":/Qarvel/Monitor/Images/Qarvel/Monitor/ic_list_derive_click.svg";

QPen LinePen(const QColor& color, qreal width, Qt::PenStyle style)
{
    // Every line uses a square cap and bevel join; width 0 gives a cosmetic one-pixel line.
    return QPen(QBrush(color), width, style, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// ---- header ------------------------------------------------------------------------------

CExportHeaderView::CExportHeaderView(int iExportSection, Qt::Orientation orientation, QWidget* parent)
    : QarvelGUIToolKit::CHeaderView(orientation, parent),
      m_iExportSection(iExportSection),
      m_penSeparator(LinePen(QColor(221, 224, 232), 1, Qt::SolidLine)),
      m_penBottom(LinePen(QColor(194, 197, 204), 1, Qt::SolidLine))
{
    // Tracking lets mouseMoveEvent arrive without a button held, so the hover icon can follow the
    // cursor.
    setMouseTracking(true);
}

CExportHeaderView::~CExportHeaderView() = default;

void CExportHeaderView::SetExportSection(int iSection)
{
    // -1 means no section carries the button.
    m_iExportSection = iSection;
}

void CExportHeaderView::SetVisibleColumns(int iFirst, int iLast)
{
    m_iFirstSection = iFirst;
    m_iLastSection = iLast;
}

QRect CExportHeaderView::ExportButtonRect() const
{
    int x = 0;
    // x ends at the export section's right edge, summing logical section sizes from 0 with no
    // scroll offset; sizes 100, 80, 120 with section 1 give x 180 and a button spanning 151 to
    // 174, 5 to 28 px down.
    for (int i = 0; i <= m_iExportSection && i < count(); ++i)
        x += sectionSize(i);
    return QRect(x - 29, 5, 24, 24);
}

bool CExportHeaderView::CursorOnButton() const
{
    if (m_iExportSection < 0)
        return false;
    // The cursor is read globally and mapped into the header.
    return ExportButtonRect().contains(mapFromGlobal(QCursor::pos()));
}

void CExportHeaderView::UpdateExportSection()
{
    // Repaints only the export section, and nothing when there is none.
    if (m_iExportSection >= 0)
        updateSection(m_iExportSection);
}

void CExportHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    const bool hover = CursorOnButton();
    // Repaints only when the cursor crosses the button's edge.
    if (hover != m_bHover) {
        m_bHover = hover;
        UpdateExportSection();
    }
    QHeaderView::mouseMoveEvent(event);
}

void CExportHeaderView::mousePressEvent(QMouseEvent* event)
{
    // Presses elsewhere go to the base, so other sections still sort; a press in the export
    // section never reaches the base, so that column is not sorted by it.
    if (m_iExportSection < 0 || visualIndexAt(event->pos().x()) != m_iExportSection) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    m_bPressed = CursorOnButton();
    UpdateExportSection();
}

void CExportHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // The states reset before the check, so the icon returns to normal whether or not a click is
    // emitted.
    m_bPressed = false;
    m_bHover = false;
    UpdateExportSection();
    // A release on the button emits wherever the press landed; the base still gets the release.
    if (m_iExportSection >= 0 && visualIndexAt(event->pos().x()) == m_iExportSection && CursorOnButton())
        emit SignalBtnClicked();
    UpdateExportSection();
    QHeaderView::mouseReleaseEvent(event);
}

void CExportHeaderView::focusOutEvent(QFocusEvent* event)
{
    m_bHover = false;
    m_bPressed = false;
    UpdateExportSection();
    QHeaderView::focusOutEvent(event);
}

void CExportHeaderView::leaveEvent(QEvent* event)
{
    m_bHover = false;
    m_bPressed = false;
    UpdateExportSection();
    QHeaderView::leaveEvent(event);
}

void CExportHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    // save and restore keep the base paint's pen and brush changes out of the icon and lines.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    if (logicalIndex == m_iExportSection) {
        const char* image = kImageNormal;
        // Pressed wins over hover; the tooltip is shown from painting, at each repaint while the
        // cursor hovers.
        if (m_bPressed) {
            image = kImageClick;
        } else if (m_bHover) {
            image = kImageHover;
            QToolTip::showText(QCursor::pos(), tr("Export"));
        }
        const QPixmap pixmap(QString::fromLatin1(image));
        // The icon sits right-aligned, 10 px in from the section's edge.
        style()->drawItemPixmap(painter, rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, pixmap);
    }

    const QPen old = painter->pen();
    QRect r = rect;
    // Every section except the last, and the first even when it is also the last, gets the bottom
    // line and a separator on its right, inset 8 px top and bottom.
    if (logicalIndex == m_iFirstSection || logicalIndex != m_iLastSection) {
        painter->setPen(m_penBottom);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        r.setTop(r.top() + 8);
        r.setBottom(r.bottom() - 8);
        painter->setPen(m_penSeparator);
        painter->drawLine(r.topRight(), r.bottomRight());
    }
    if (logicalIndex == m_iLastSection) {
        // The last section's bottom line stops 10 px short; when first and last are one section, r
        // is already inset above, so this line lies 8 px higher.
        r.setWidth(r.width() - 10);
        painter->setPen(m_penBottom);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter->setPen(old);
}

// ---- delegate ----------------------------------------------------------------------------

CCommonListItemDelegate::CCommonListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_pTable(qobject_cast<QTableWidget*>(parent))
{
    // Without a table parent the grid style is solid and the column bounds stay 0.
    const Qt::PenStyle style = m_pTable ? m_pTable->gridStyle() : Qt::SolidLine;
    m_penGrid = LinePen(m_gridColor, 0, style);
    m_penEnd = LinePen(m_endColor, 0, style);
}

CCommonListItemDelegate::~CCommonListItemDelegate() = default;

void CCommonListItemDelegate::SetVisibleColumns(int iFirst, int iLast)
{
    // Without a table both bounds are 0.
    m_iFirstColumn = 0;
    m_iLastColumn = 0;
    if (m_pTable) {
        m_iFirstColumn = iFirst;
        m_iLastColumn = iLast;
    }
}

void CCommonListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    // The decoration goes right of the text, left-aligned and centred vertically, and is not
    // highlighted with the selection.
    copy.decorationAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    copy.decorationPosition = QStyleOptionViewItem::Right;
    copy.showDecorationSelected = false;
    QStyledItemDelegate::paint(painter, copy, index);

    const QPen old = painter->pen();
    QRect r = option.rect;
    if (m_pTable) {
        int last = m_iLastColumn;
        if (index.column() == 0 && !m_pTable->item(index.row(), 0))
            last = 0;   // a row carried by one widget across all columns
        // In the last column the grid line stops 10 px short and the end pen draws the rest; a
        // cell from 0 to 99 gets grid from 0 to 89 and end pen from 89 to 99.
        if (index.column() == last) {
            r.setWidth(r.width() - 10);
            QRect end = option.rect;
            end.setLeft(r.right());
            painter->setPen(m_penEnd);
            painter->drawLine(end.bottomLeft(), end.bottomRight());
        }
    }
    painter->setPen(m_penGrid);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->setPen(old);
}

void CCommonListItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The toolkit's FitText adjusts the option after the base has filled it.
    QarvelGUIToolKit::CFitTextItemDelegate::FitText(option);
}

// ---- table -------------------------------------------------------------------------------

CCommonListWidget::CCommonListWidget(QWidget* parent) : QarvelGUIToolKit::CTableWidget(parent)
{
    setObjectName(QStringLiteral("CCommonListWidget"));
    // No export section (-1) until a list sets one through the header.
    setHorizontalHeader(new CExportHeaderView(-1, Qt::Horizontal, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting stays off, so inserted rows keep their place; the key point list sorts on a section
    // click with sortItems.
    setSortingEnabled(false);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    QHeaderView* header = horizontalHeader();
    // The last section stretches to fill the width.
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* delegate = new CCommonListItemDelegate(this);
    delegate->setObjectName(QStringLiteral("pCommonListItemDelegate"));
    // The delegate's parent is the table, which is how the delegate finds it.
    setItemDelegate(delegate);

    setFrameShape(QFrame::NoFrame);
    verticalHeader()->setVisible(false);
    setStyleSheet(QStringLiteral("QAbstractItemView::item { padding-left:8px; border: none; font-size:13px;;"
                                 "background:rgb(248, 249, 251);} QAbstractItemView::item:selected "
                                 "{background:rgb(96, 116, 156); color:rgb(255,255,255)}"));

    // The scroll range follows the rows only at the next layout, after the event: rows
    // removed and built again within one event would keep the offset of those they
    // replaced, and another row would lie under the one an operator clicks.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        // Only an empty table jumps to the top; partial removals keep their offset.
        if (rowCount() == 0)
            scrollToTop();
    });
}

CCommonListWidget::~CCommonListWidget() = default;

void CCommonListWidget::UpdateVisibleColumns()
{
    // With every column hidden, both bounds stay 0.
    m_iFirstColumn = 0;
    m_iLastColumn = 0;
    const int columns = columnCount();
    // Five columns with 0 and 4 hidden give first 1 and last 3.
    for (int i = 0; i < columns; ++i) {
        if (!isColumnHidden(i)) {
            m_iFirstColumn = i;
            break;
        }
    }
    for (int i = columns - 1; i >= 0; --i) {
        if (!isColumnHidden(i)) {
            m_iLastColumn = i;
            break;
        }
    }
    // Both painters take the same bounds; call this again after hiding or showing a column.
    if (auto* header = qobject_cast<CExportHeaderView*>(horizontalHeader()))
        header->SetVisibleColumns(m_iFirstColumn, m_iLastColumn);
    if (auto* delegate = qobject_cast<CCommonListItemDelegate*>(itemDelegate()))
        delegate->SetVisibleColumns(m_iFirstColumn, m_iLastColumn);
}

} // namespace Qarvel
