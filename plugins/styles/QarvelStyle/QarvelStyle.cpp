/*
 * A proxy style that fits single-line item text to its rect. It shrinks the font when that fits,
 * elides the text when it does not, never draws focus rectangles and sets the menu panel width to
 * 3 pixels.
 */
#include "QarvelStyle.h"

#include "toolkit/Core/TextFit.h"

#include <QFontMetrics>
#include <QPainter>

namespace QarvelStyle {

// With a null base, QProxyStyle uses an instance of the application's style as its base.
CQarvelStyle::CQarvelStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

void CQarvelStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty())
        return;
    // Text with line breaks or either wrap flag goes to the base style unchanged, since fitting
    // measures one line against the width.
    const bool multiLine = text.contains(QLatin1Char('\n')) || (flags & Qt::TextWrapAnywhere);
    if (multiLine || (flags & Qt::TextWordWrap)) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    QFont fitted;
    // When no fitted font is found, the text is elided at the right to the rect width, measured
    // with the painter's current font.
    if (!QarvelGUIToolKit::FitFontToWidth(painter->font(), text, rect.width(), flags, fitted)) {
        const QString shown =
            painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width(), flags | Qt::TextShowMnemonic);
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, shown, textRole);
        return;
    }
    // When the fitted font equals the current one, the text is drawn without changing the
    // painter's font.
    if (fitted == painter->font()) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const QFont before = painter->font();
    painter->setFont(fitted);
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    // The painter's font is restored, so later drawing with the same painter keeps its font.
    painter->setFont(before);
}

void CQarvelStyle::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element == QStyle::PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int CQarvelStyle::pixelMetric(QStyle::PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Every other metric comes from the base style.
    if (metric == QStyle::PM_MenuPanelWidth)
        return 3;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace QarvelStyle
