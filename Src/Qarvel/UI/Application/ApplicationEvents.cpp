/*
 * Runs before each event reaches its receiver: it takes over application font changes and tool
 * tips and marks widgets mapped. WrapToolTipText breaks tool-tip text into lines by measured pixel
 * width. HandleBeforeDelivery returns true only when it has handled the event itself.
 */
#include "Application/ApplicationEvents.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QString>
#include <QStringList>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

namespace Qarvel {

namespace {
// Pixel width of a tool-tip line, measured in QToolTip::font().
constexpr int kToolTipWidth = 540;
}

// Cuts by characters, not words: each line ends at the first prefix whose width reaches maxWidth,
// and that line is kept whole. With 10-pixel characters and maxWidth 540, 120 characters give
// lines of 54, 54 and 12.
void WrapToolTipText(QString& text, const QFont& font, int maxWidth)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return;
    QStringList lines;
    int start = 0;
    const int count = text.size();
    for (int i = 1; i <= count; ++i) {
        const QString part = text.mid(start, i - start);
        if (metrics.horizontalAdvance(part) >= maxWidth) {
            lines << part;
            start = i;
        } else if (i == count && start != i) {
            lines << part;
        }
    }
    text = lines.join(QLatin1Char('\n'));
}

bool HandleBeforeDelivery(QObject* receiver, QEvent* event)
{
    // The font-change event is answered true, the value that marks an event as taken here.
    if (event->type() == QEvent::ApplicationFontChange)
        return true;
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
        const QVariant toolTip = receiver->property("toolTip");
        // A tool tip from the receiver's own toolTip property is shown, yet the event still goes
        // on: this branch does not return true.
        if (!toolTip.isNull()) {
            QString text = toolTip.toString();
            WrapToolTipText(text, QToolTip::font(), kToolTipWidth);
            QToolTip::showText(at, text);
        } else if (!receiver->inherits("QLineEdit")) {
            const QVariant textValue = receiver->property("text");
            const QVariant current = receiver->property("currentText");
            if (!textValue.isNull() || !current.isNull()) {
                // "text" wins over "currentText" when the receiver has both; the tool tip is shown
                // here and the event is taken (true).
                QString text = (!textValue.isNull() ? textValue : current).toString();
                WrapToolTipText(text, QToolTip::font(), kToolTipWidth);
                QToolTip::showText(at, text);
                return true;
            }
        }
    }
    // Runs for every widget event not taken above: the receiver and each of its ancestors get
    // WA_Mapped set.
    if (receiver->isWidgetType()) {
        for (QWidget* widget = static_cast<QWidget*>(receiver); widget; widget = widget->parentWidget())
            if (!widget->testAttribute(Qt::WA_Mapped))
                widget->setAttribute(Qt::WA_Mapped);
    }
    return false;
}

} // namespace Qarvel
