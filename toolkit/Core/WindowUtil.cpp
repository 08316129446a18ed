/*
 * Finds the windows that own a widget or object, hands window drags to the window system, and
 * builds rounded clip regions. The region functions join two rectangles inset by the radius with
 * circles of diameter twice the radius in the chosen corners; corners not chosen stay square.
 */
#include "WindowUtil.h"

#include <QWidget>
#include <QWindow>

namespace QarvelGUIToolKit {

namespace {

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// The circle's bounding square has side 2*radius and shares the named corner with rect, so the
// quarter of the ellipse region in that corner rounds it.
QRegion CornerEllipse(const QRect& rect, int radius, Corner corner)
{
    const int d = 2 * radius;
    QRect square(0, 0, d, d);
    switch (corner) {
    case TopLeft: square.moveTopLeft(rect.topLeft()); break;
    case TopRight: square.moveTopRight(rect.topRight()); break;
    case BottomLeft: square.moveBottomLeft(rect.bottomLeft()); break;
    case BottomRight: square.moveBottomRight(rect.bottomRight()); break;
    }
    return QRegion(square, QRegion::Ellipse);
}

} // namespace

QWidget* GetIndependentWindow(QWidget* widget, const char* className)
{
    QWidget* current = widget;
    // Climbs past non-window widgets and, when className is given, past windows inheriting it; the
    // widget itself is returned when it qualifies.
    while (current && (!current->isWindow() || (className && current->inherits(className))))
        current = current->parentWidget();
    return current;
}

QWidget* GetParentWindow(QObject* object)
{
    for (QObject* current = object; current; current = current->parent()) {
        if (!current->isWidgetType())
            continue;
        QWidget* widget = static_cast<QWidget*>(current);
        // Qt::Tool, Qt::ToolTip and Qt::SplashScreen contain all of Popup's bits, so they are
        // passed over too; a plain child widget has none of them and is returned.
        if ((widget->windowFlags() & Qt::Popup) != Qt::Popup)
            return widget;
    }
    return nullptr;
}

bool StartWindowSystemMove(QWidget* window)
{
    // windowHandle is null for a widget that has no native window yet, and the call then returns
    // false.
    QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

QRegion RoundedRect(const QRect& rect, int radius)
{
    QRegion region;
    // With rect 100x40 at the origin and radius 8, the bands cover x 8..91 over the full height
    // and y 8..31 over the full width; the four circles fill the corners between them.
    region += rect.adjusted(radius, 0, -radius, 0);
    region += rect.adjusted(0, radius, 0, -radius);
    for (Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight})
        region += CornerEllipse(rect, radius, corner);
    return region;
}

QRegion RoundedLeftRect(const QRect& rect, int radius)
{
    QRegion region;
    // Only the left edge is inset in the horizontal band, so the right corners stay square.
    region += rect.adjusted(radius, 0, 0, 0);
    region += rect.adjusted(0, radius, 0, -radius);
    for (Corner corner : {TopLeft, BottomLeft})
        region += CornerEllipse(rect, radius, corner);
    return region;
}

QRegion RoundedRightRect(const QRect& rect, int radius)
{
    QRegion region;
    region += rect.adjusted(0, 0, -radius, 0);
    region += rect.adjusted(0, radius, 0, -radius);
    for (Corner corner : {TopRight, BottomRight})
        region += CornerEllipse(rect, radius, corner);
    return region;
}

QRegion RoundedTopRect(const QRect& rect, int radius)
{
    QRegion region;
    // The band below the radius runs down to the bottom edge, so the bottom corners stay square.
    region += rect.adjusted(0, radius, 0, 0);
    region += rect.adjusted(radius, 0, -radius, 0);
    for (Corner corner : {TopLeft, TopRight})
        region += CornerEllipse(rect, radius, corner);
    return region;
}

} // namespace QarvelGUIToolKit
