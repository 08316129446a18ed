#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace QarvelGUIToolKit {

// Normal, maximized and full-screen states of a frameless window, switched by geometry.
// The state and the normal geometry to return to live in the widget itself (dynamic
// properties), so any number of factories acting on one widget agree.
class QARVELGUITOOLKIT_EXPORT CWidgetSizeFactory
{
public:
    enum SizeState { StateNormal = 0, StateMaximized = 1, StateFullScreen = 2 };

    static const char* const StateProperty;     // "_qtk_WidgetSizeFactory_"
    static const char* const GeometryProperty;  // "_qtk_WidgetGeometry_"

    CWidgetSizeFactory() = default;
    CWidgetSizeFactory(const CWidgetSizeFactory&) = default;
    CWidgetSizeFactory& operator=(const CWidgetSizeFactory&) = default;
    virtual ~CWidgetSizeFactory() = default;

    void ShowMaximized(QWidget* widget);
    void ShowFullScreen(QWidget* widget);
    // Back to the saved normal geometry, at `size` when it is valid; without a saved
    // geometry only resizes to a valid `size`, and does not show.
    void ShowNormal(QWidget* widget, const QSize& size);
    // Moves in every state; in the normal state the new place becomes the saved geometry.
    void Move(QWidget* widget, const QPoint& position);

    bool IsMaximized(QWidget* widget) const;
    bool IsFullScreen(QWidget* widget) const;
    bool IsMinimized(QWidget* widget) const;

protected:
    // topLevel false: the widget has just been lifted out of its parent; it takes the
    // parent's screen and no normal geometry is saved.
    void ShowFullScreen(QWidget* widget, bool topLevel);
    void ShowNormal(QWidget* widget, const QSize& size, bool flag);

private:
    void SetWidgetGeometry(QWidget* widget, const QRect& rect, bool moveResize);
    void SetWidgetSize(QWidget* widget, const QSize& size, bool flag);
};

} // namespace QarvelGUIToolKit
