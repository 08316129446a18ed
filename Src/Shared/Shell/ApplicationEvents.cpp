#include "Shell/ApplicationEvents.h"

#include "base/Log.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMetaEnum>
#include <QString>
#include <QStringList>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <exception>
#include <string>

namespace Qarvel {

namespace {
constexpr int kToolTipWidth = 540;
}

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
    if (event->type() == QEvent::ApplicationFontChange)
        return true;
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
        const QVariant toolTip = receiver->property("toolTip");
        if (!toolTip.isNull()) {
            QString text = toolTip.toString();
            WrapToolTipText(text, QToolTip::font(), kToolTipWidth);
            QToolTip::showText(at, text);
        } else if (!receiver->inherits("QLineEdit")) {
            const QVariant textValue = receiver->property("text");
            const QVariant current = receiver->property("currentText");
            if (!textValue.isNull() || !current.isNull()) {
                QString text = (!textValue.isNull() ? textValue : current).toString();
                WrapToolTipText(text, QToolTip::font(), kToolTipWidth);
                QToolTip::showText(at, text);
                return true;
            }
        }
    }
    if (receiver->isWidgetType()) {
        for (QWidget* widget = static_cast<QWidget*>(receiver); widget; widget = widget->parentWidget())
            if (!widget->testAttribute(Qt::WA_Mapped))
                widget->setAttribute(Qt::WA_Mapped);
    }
    return false;
}

namespace {

// "ClassName \"objectName\"" of the receiver, and the event's type by name and number.
std::string DescribeDelivery(QObject* receiver, QEvent* event)
{
    std::string where = receiver ? receiver->metaObject()->className() : "no receiver";
    if (receiver && !receiver->objectName().isEmpty())
        where += " \"" + receiver->objectName().toStdString() + "\"";
    const int type = event ? static_cast<int>(event->type()) : -1;
    const char* name = event ? QMetaEnum::fromType<QEvent::Type>().valueToKey(type) : nullptr;
    return where + ", event " + (name ? name : "user") + " (" + std::to_string(type) + ")";
}

// Nothing leaves an event handler: what would have is told in the log.
void TellEscaped(const char* logger, QObject* receiver, QEvent* event, const char* what) noexcept
{
    std::string where;
    try {
        where = DescribeDelivery(receiver, event);
    } catch (...) {
        where = "a receiver";   // no room to describe it
    }
    QLOG_ERROR(logger, "exception escaped the delivery to %s: %s", where.c_str(),
               what ? what : "not a standard exception");
}

} // namespace

bool DeliverEvent(const char* logger, QObject* receiver, QEvent* event, const std::function<bool()>& deliver)
{
    try {
        if (HandleBeforeDelivery(receiver, event))
            return true;
        return deliver();
    } catch (const std::exception& e) {
        TellEscaped(logger, receiver, event, e.what());
    } catch (...) {
        TellEscaped(logger, receiver, event, nullptr);
    }
    return false;
}

} // namespace Qarvel
