/*
 * Builds the toolkit push button on QPushButton. The event handler drops tool tips, and the enter
 * and leave handlers emit their signals before the base handling. paintEvent rebuilds the style
 * option itself so that it can escape ampersands and drop an icon that does not fit.
 */
#include "PushButton.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace QarvelGUIToolKit {

CPushButton::CPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
}

CPushButton::CPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

CPushButton::CPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

CPushButton::~CPushButton() = default;

bool CPushButton::IconFitsBesideText(int pixmapWidth, int textWidth, int contentsWidth)
{
    // The test is strict. With contents 100 and text 60, a 36 px pixmap gives 36+60+4 = 100, which
    // is not below 100, so the icon is dropped; a 35 px pixmap stays.
    return pixmapWidth + textWidth + 4 < contentsWidth;
}

bool CPushButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QPushButton::event(event);
}

void CPushButton::enterEvent(QEvent* event)
{
    emit SignalMouseEnter();
    QPushButton::enterEvent(event);
}

void CPushButton::leaveEvent(QEvent* event)
{
    emit SignalMouseLeave();
    QPushButton::leaveEvent(event);
}

void CPushButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    // Doubling each '&' makes the style draw it as a character instead of reading it as a mnemonic
    // marker.
    if (option.text.contains(QLatin1Char('&')))
        option.text.replace(QLatin1Char('&'), QStringLiteral("&&"));

    if (!option.icon.isNull() && !text().isEmpty()) {
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        // The mode and state mirror what the style will use, so the pixmap width measured here
        // matches the pixmap that would be drawn.
        const QIcon::Mode mode = !(option.state & QStyle::State_Enabled) ? QIcon::Disabled
                               : (option.state & QStyle::State_HasFocus) ? QIcon::Active
                                                                         : QIcon::Normal;
        const QIcon::State state = (option.state & QStyle::State_On) ? QIcon::On : QIcon::Off;
        const int pixmapWidth = option.icon.pixmap(option.iconSize, mode, state).width();
        const int textWidth = fontMetrics().boundingRect(text()).width();
        if (!IconFitsBesideText(pixmapWidth, textWidth, contents.width())) {
            option.icon = QIcon();
            option.iconSize = QSize();
        }
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace QarvelGUIToolKit
