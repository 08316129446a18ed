#include "FitTextItemDelegate.h"

#include "toolkit/Core/TextFit.h"

#include <QApplication>
#include <QStyle>

namespace QarvelGUIToolKit {

CFitTextItemDelegate::CFitTextItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

CFitTextItemDelegate::~CFitTextItemDelegate() = default;

void CFitTextItemDelegate::FitText(QStyleOptionViewItem* option)
{
    if (!option || option->text.isEmpty() || option->text.contains(QLatin1Char('\n')))
        return;
    // Tables wrap their cells' texts by default; a row of one line then shows a cut first word,
    // so there a text that narrowing fits stays on its line. Taller rows take the second line.
    if ((option->features & QStyleOptionViewItem::WrapText) &&
        option->rect.height() >= 2 * QFontMetrics(option->font).lineSpacing())
        return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The text's place in the cell as the view's style lays it out, less the text margins.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
    QFont fitted;
    if (FitFontToWidth(option->font, option->text, width, 0, fitted) && fitted != option->font) {
        option->font = fitted;
        option->fontMetrics = QFontMetrics(fitted);
    }
}

void CFitTextItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    FitText(option);
}

} // namespace QarvelGUIToolKit
