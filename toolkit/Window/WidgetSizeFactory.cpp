/*
 * Switches a widget among normal, maximized and full-screen geometry, keeping both the state and
 * the normal rectangle as dynamic properties on the widget. Maximizing and going full screen first
 * capture the current global rectangle, then fill the screen's available or whole geometry.
 * ShowNormal moves back to the saved rectangle and clears it. Move keeps that rectangle current
 * while the widget is normal.
 */
#include "WidgetSizeFactory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace QarvelGUIToolKit {

const char* const CWidgetSizeFactory::StateProperty = "_qtk_WidgetSizeFactory_";
const char* const CWidgetSizeFactory::GeometryProperty = "_qtk_WidgetGeometry_";

namespace {

QScreen* ScreenOf(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    // When there is no widget, or the widget has no screen of its own, the primary screen is used.
    return screen ? screen : QGuiApplication::primaryScreen();
}

QRect NormalGeometry(const QWidget* widget)
{
    // The top-left is taken in global coordinates, so a child's rectangle is recorded in screen
    // terms, not in its parent's.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

uint State(const QWidget* widget)
{
    // An unset property reads as 0, which is StateNormal, so an untouched widget counts as normal.
    return widget->property(CWidgetSizeFactory::StateProperty).toUInt();
}

void SetState(QWidget* widget, uint state)
{
    widget->setProperty(CWidgetSizeFactory::StateProperty, state);
}

void SaveGeometry(QWidget* widget, const QRect& rect)
{
    widget->setProperty(CWidgetSizeFactory::GeometryProperty, rect);
}

} // namespace

void CWidgetSizeFactory::ShowMaximized(QWidget* widget)
{
    if (!widget || IsMaximized(widget))
        return;
    QScreen* screen = ScreenOf(widget);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // With no screen or an invalid available area, nothing changes and the state stays as it was.
    if (!available.isValid())
        return;
    // The rectangle is captured before the move and saved after it, so the saved rectangle is the
    // one from before maximizing.
    const QRect normal = NormalGeometry(widget);
    SetWidgetGeometry(widget, available, true);
    SaveGeometry(widget, normal);
    SetState(widget, StateMaximized);
    widget->show();
}

void CWidgetSizeFactory::ShowFullScreen(QWidget* widget)
{
    ShowFullScreen(widget, true);
}

void CWidgetSizeFactory::ShowFullScreen(QWidget* widget, bool topLevel)
{
    if (!widget || IsFullScreen(widget))
        return;
    if (topLevel) {
        SaveGeometry(widget, NormalGeometry(widget));
        QScreen* screen = ScreenOf(widget);
        SetWidgetGeometry(widget, screen ? screen->geometry() : QRect(), true);
        SetState(widget, StateFullScreen);
    } else if (QWidget* parent = widget->parentWidget()) {
        QScreen* screen = ScreenOf(parent);
        if (screen)
            widget->setGeometry(screen->geometry());
        SetState(widget, StateFullScreen);
    }
    widget->show();
}

void CWidgetSizeFactory::ShowNormal(QWidget* widget, const QSize& size)
{
    ShowNormal(widget, size, true);
}

void CWidgetSizeFactory::ShowNormal(QWidget* widget, const QSize& size, bool flag)
{
    if (!widget)
        return;
    const QRect saved = widget->property(GeometryProperty).toRect();
    SetState(widget, StateNormal);
    // Example: a saved (100,80,800x600) with an invalid size moves the widget to (100,80) at
    // 800x600. A size of 1024x768 keeps that place but takes the new size. The saved rectangle is
    // then cleared.
    if (!saved.isEmpty()) {
        widget->move(saved.topLeft());
        SetWidgetSize(widget, size.isValid() ? size : saved.size(), flag);
        widget->show();
        SaveGeometry(widget, QRect());
    } else if (size.isValid()) {
        SetWidgetSize(widget, size, flag);
    }
}

void CWidgetSizeFactory::Move(QWidget* widget, const QPoint& position)
{
    if (!widget)
        return;
    // A maximized or full-screen widget keeps the rectangle saved before it left the normal state.
    if (State(widget) == StateNormal)
        SaveGeometry(widget, QRect(position, widget->size()));
    widget->move(position);
}

bool CWidgetSizeFactory::IsMaximized(QWidget* widget) const
{
    return widget && widget->property(StateProperty).isValid() && State(widget) == StateMaximized;
}

bool CWidgetSizeFactory::IsFullScreen(QWidget* widget) const
{
    return widget && State(widget) == StateFullScreen;
}

bool CWidgetSizeFactory::IsMinimized(QWidget* widget) const
{
    // Minimized comes from Qt's own window state, not from the state property.
    return widget && widget->isMinimized();
}

void CWidgetSizeFactory::SetWidgetGeometry(QWidget* widget, const QRect& rect, bool moveResize)
{
    // A rectangle with zero or negative width or height leaves the widget as it is.
    if (rect.isEmpty())
        return;
    widget->ensurePolished();
    if (moveResize) {
        widget->move(rect.topLeft());
        widget->resize(rect.size());
    } else {
        widget->setGeometry(rect);
    }
}

void CWidgetSizeFactory::SetWidgetSize(QWidget* widget, const QSize& size, bool flag)
{
    Q_UNUSED(flag)
    if (size.isEmpty())
        return;
    widget->ensurePolished();
    widget->resize(size);
}

} // namespace QarvelGUIToolKit
