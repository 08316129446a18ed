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
    QFont fitted;
    if (FitFontToWidth(option->font, option->text, TextWidth(*option), 0, fitted) && fitted != option->font) {
        option->font = fitted;
        option->fontMetrics = QFontMetrics(fitted);
    }
}

int CFitTextItemDelegate::TextWidth(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() - 2 * margin;
}

void CFitTextItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    FitText(option);
}

} // namespace QarvelGUIToolKit
