#include "Tovrel/UI/MainWindow/PathItemDelegate.h"

#include "toolkit/Scroll/FitTextItemDelegate.h"

#include <QFontMetrics>

namespace Tovrel {

namespace {

// `path` shortened to `width` pixels: its folders elided in the middle while the name fits
// beside them, else the whole elided in the middle.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    // Shaping across the join can make the two parts a pixel wider than their sum.
    for (int room = width - metrics.horizontalAdvance(name); slash >= 0 && room > 0; --room) {
        const QString shown = metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, room) + name;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

} // namespace

CPathItemDelegate::CPathItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CPathItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int width = QarvelGUIToolKit::CFitTextItemDelegate::TextWidth(*option);
    option->text = ElidedPath(option->text, QFontMetrics(option->font), width);
}

} // namespace Tovrel
