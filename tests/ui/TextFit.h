#pragma once
// Whether the texts of a window are drawn whole, judged by font metrics rather than pixels:
// a label's text, laid out at the label's width as the label lays it out, fits the label's
// contents, and a button gets at least the size its text and icon ask for; neither is cut by
// a parent. Hidden widgets do not count.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <climits>

namespace text_fit {

// The part of the widget's rectangle that its parents up to its window leave visible, in the
// widget's coordinates.
inline QRect VisiblePart(const QWidget* widget)
{
    QRect visible = widget->rect();
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); parent && !child->isWindow();
         child = parent, parent = parent->parentWidget()) {
        const QRect parentArea(widget->mapFrom(parent, QPoint(0, 0)), parent->size());
        visible &= parentArea;
    }
    return visible;
}

inline QString Describe(const QWidget* widget, const QString& text, const QString& fault)
{
    return QStringLiteral("%1 \"%2\": %3").arg(widget->objectName(), text, fault);
}

// What is wrong with one label or button; empty when its text is drawn whole.
inline QString Fault(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText)
            return QString();
        const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                            -label->margin());
        const QFontMetrics metrics(label->font());
        // Measured from the top left as the label measures itself (centring would round).
        const int flags = (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop;
        const QRect needed = metrics.boundingRect(QRect(0, 0, inside.width(), INT_MAX), flags, text);
        if (needed.height() > inside.height())
            return Describe(label, text, QStringLiteral("needs %1 px of height, has %2").arg(needed.height()).arg(inside.height()));
        if (needed.width() > inside.width())
            return Describe(label, text, QStringLiteral("needs %1 px of width, has %2").arg(needed.width()).arg(inside.width()));
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return QString();
        const QSize hint = button->sizeHint();
        if (button->width() < hint.width() || button->height() < hint.height())
            return Describe(button, button->text(),
                            QStringLiteral("is %1 x %2, its text asks for %3 x %4")
                                .arg(button->width()).arg(button->height()).arg(hint.width()).arg(hint.height()));
    } else {
        return QString();
    }
    if (VisiblePart(widget) != widget->rect())
        return Describe(widget, widget->property("text").toString(), QStringLiteral("is cut by a parent"));
    return QString();
}

// The faults of every shown label and button in the window below root.
inline QStringList CutTexts(const QWidget* root)
{
    QStringList faults;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root->window()))
            continue;
        const QString fault = Fault(widget);
        if (!fault.isEmpty())
            faults << fault;
    }
    return faults;
}

} // namespace text_fit
