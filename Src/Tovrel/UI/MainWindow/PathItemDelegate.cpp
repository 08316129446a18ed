#include "Tovrel/UI/MainWindow/PathItemDelegate.h"

#include "toolkit/Scroll/FitTextItemDelegate.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Tovrel {

namespace {

const QChar kEllipsis(0x2026);

// The width a view item's text takes, measured as the style measures it before it decides to
// elide (a text layout's natural width, not a rounded advance).
qreal TextAdvance(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

// `path` within `width` pixels: whole when it fits, else its folders elided in the middle
// before its whole name, down to "…/" before the name.
QString ElidedPath(const QString& path, const QFont& font, int width)
{
    if (TextAdvance(path, font) <= width)
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return path;
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const QString least = QString(kEllipsis) + QLatin1Char('/') + name;
    const QFontMetricsF metrics(font);
    // Shaping across the join can make the two parts wider than their sum: the whole is
    // measured, and the folder given a little less room until it fits.
    for (qreal room = width - TextAdvance(name, font); room > 0; room -= 1) {
        const QString shown = metrics.elidedText(folder, Qt::ElideMiddle, room);
        if (!shown.endsWith(QLatin1Char('/')) || shown.size() < 2)
            break;
        if (TextAdvance(shown + name, font) <= width)
            return shown + name;
    }
    return least;
}

} // namespace

CPathItemDelegate::CPathItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CPathItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    int width = QarvelGUIToolKit::CFitTextItemDelegate::TextWidth(*option);
    // A column kept wide for a longer name reaches past the list's edge: the text ends where
    // the list does.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option->widget)) {
        const int hidden = option->rect.right() + 1 - view->viewport()->width();
        if (hidden > 0)
            width -= hidden;
    }
    option->text = ElidedPath(option->text, option->font, width);
    // The name is never cut: a text a fraction of a pixel too wide is clipped, not elided.
    option->textElideMode = Qt::ElideNone;
}

int CPathItemDelegate::LeastWidth(const QTableView& view, const QModelIndex& index) const
{
    // The option a table view paints the cell with, at some width.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = view.font();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.showDecorationSelected = true;
    option.rect = QRect(0, 0, 1000, std::max(1, view.rowHeight(index.row())));
    QStyledItemDelegate::initStyleOption(&option, index);
    const int margins = option.rect.width() - QarvelGUIToolKit::CFitTextItemDelegate::TextWidth(option);
    const QString path = option.text;
    const QString least = QString(kEllipsis) + QLatin1Char('/') + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qreal text = std::min(TextAdvance(path, option.font), TextAdvance(least, option.font));
    return margins + static_cast<int>(std::ceil(text));
}

void CPathItemDelegate::KeepNamesWhole(QTableView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    auto widest = std::make_shared<int>(0);
    // Rows that come or change can only widen the column (each is measured once); one that
    // goes may narrow it, and all are measured again.
    const auto widen = [this, view, header, column, widest](int first, int last) {
        const QAbstractItemModel* rows = view->model();
        for (int row = std::max(0, first); row <= last && row < rows->rowCount(); ++row)
            *widest = std::max(*widest, LeastWidth(*view, rows->index(row, column)));
        header->setMinimumSectionSize(std::max(*widest, header->defaultSectionSize() / 4));
    };
    const auto refit = [view, widest, widen] {
        *widest = 0;
        widen(0, view->model()->rowCount() - 1);
    };
    // The header as the receiver: the table's model, which goes last, speaks to nobody.
    const QAbstractItemModel* model = view->model();
    connect(model, &QAbstractItemModel::rowsInserted, header,
            [widen](const QModelIndex&, int first, int last) { widen(first, last); });
    connect(model, &QAbstractItemModel::dataChanged, header,
            [widen, column](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (topLeft.column() <= column && column <= bottomRight.column())
                    widen(topLeft.row(), bottomRight.row());
            });
    connect(model, &QAbstractItemModel::rowsRemoved, header, refit);
    // What each row shows depends on how far the list is scrolled sideways, pixel by pixel
    // within the one wide column.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QWidget* viewport = view->viewport();
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, viewport, [viewport] { viewport->update(); });
    refit();
}

} // namespace Tovrel
