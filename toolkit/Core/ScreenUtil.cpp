/*
 * Places points and rectangles on the desktop's screens for pop-ups and dialogs. GetAvailablePoint
 * pulls a point into a screen's available area. GetAvailableGeometry starts from that point, then
 * shifts the rectangle back inside the widget's screen. GetBorderAvailableGeometry opens a
 * widget-sized rectangle below or above an anchor, and MoveToScreenCenter moves a widget by its
 * screen's size. Both helpers fall back to the primary screen, so a null screen reaches the
 * callers only when the application has no screen at all.
 */
#include "ScreenUtil.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace QarvelGUIToolKit {

namespace {

// As the desktop assigns screens: the one holding the point, else the primary one.
QScreen* ScreenAt(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The widget's own screen, else the primary one; a null widget also gets the primary one.
QScreen* ScreenOf(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QPoint GetAvailablePoint(QPoint point)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->availableGeometry().contains(point))
            return point;
    }
    QScreen* screen = ScreenAt(point);
    if (!screen)
        return point;
    const QRect area = screen->availableGeometry();
    // Each coordinate is clamped into the area: with an available area from (0,0) to (1919,1039),
    // the point (2500,-20) becomes (1919,0).
    return QPoint(qMin(qMax(point.x(), area.left()), area.right()),
                  qMin(qMax(point.y(), area.top()), area.bottom()));
}

QRect GetAvailableGeometry(const QRect& rect, const QWidget* widget)
{
    QRect result(GetAvailablePoint(rect.topLeft()), rect.size());
    QScreen* screen = ScreenOf(widget);
    if (!screen)
        return result;
    const QRect area = screen->geometry();
    // Only overflow past the right and bottom edges is corrected; a rectangle that starts left of
    // or above the screen keeps its position.
    if (result.x() + result.width() > area.right())
        result.moveLeft(area.right() - result.width());
    if (result.y() + result.height() > area.bottom())
        result.moveTop(area.bottom() - result.height());
    return result;
}

QRect GetBorderAvailableGeometry(const QRect& anchor, const QWidget* widget)
{
    QSize size;
    if (widget) {
        // Activating the layout first lets the widget take the size its content needs before
        // rect() is read; a null widget gives an empty size.
        if (widget->layout())
            widget->layout()->activate();
        size = widget->rect().size();
    }
    QRect result(anchor.bottomLeft(), size);
    QScreen* screen = ScreenAt(anchor.center());
    if (!screen)
        return result;
    const QRect area = screen->geometry();

    // Opens above only when the pop-up overflows the bottom and fits above: anchor top 900, bottom
    // 920 and height 200 on a screen ending at 1079 give top 700.
    if (anchor.bottom() + size.height() > area.bottom() && anchor.top() - size.height() >= area.top())
        result.moveTop(anchor.top() - size.height());
    else
        result.moveTop(anchor.bottom());

    const int x = qMax(anchor.x(), area.x());
    if (x + size.width() > area.right())
        result.moveLeft(area.right() - size.width());
    else
        result.moveLeft(x);
    return result;
}

void MoveToScreenCenter(QWidget* widget)
{
    if (!widget)
        return;
    QScreen* screen = ScreenOf(widget);
    if (!screen)
        return;
    const QRect area = screen->geometry();
    widget->move((area.width() - widget->width()) / 2, (area.height() - widget->height()) / 2);
}

} // namespace QarvelGUIToolKit
