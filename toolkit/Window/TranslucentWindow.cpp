/*
 * SetTranslucentWindow switches the translucency attribute and, once per window, attaches a
 * backdrop object as a named direct child that filters the window's events. On each paint of a
 * top-level translucent window, the filter draws the style's PE_Widget primitive clipped to the
 * dirty region. It then lets the event go on to the window's own painting.
 */
#include "TranslucentWindow.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace QarvelGUIToolKit {

namespace {

const char* const BackdropName = "TranslucentWindowBackdrop";

// Installed on the window it is a child of: its paint events reach this filter first.
class CStyledBackdrop : public QObject
{
public:
    explicit CStyledBackdrop(QWidget* window) : QObject(window)
    {
        setObjectName(QLatin1String(BackdropName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || watched != parent())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->testAttribute(Qt::WA_TranslucentBackground))
            return false;
        QPainter painter(window);
        painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        QStyleOption option;
        option.initFrom(window);
        window->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, window);
        // Returning false lets the paint event reach the window, which then paints over the
        // backdrop.
        return false;
    }
};

} // namespace

void SetTranslucentWindow(QWidget* window, bool translucent)
{
    window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    // The name lookup keeps one backdrop per window across repeated calls. After the window is
    // switched back to opaque, the backdrop stays but draws nothing, because its attribute test
    // fails.
    if (!window->findChild<QObject*>(QLatin1String(BackdropName), Qt::FindDirectChildrenOnly))
        new CStyledBackdrop(window);
}

} // namespace QarvelGUIToolKit
