#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QRect>
#include <QRegion>

class QObject;
class QWidget;

namespace QarvelGUIToolKit {

// From the widget itself up: the first window that does not inherit className (any
// window when className is null); null when the chain ends.
QARVELGUITOOLKIT_EXPORT QWidget* GetIndependentWindow(QWidget* widget, const char* className = nullptr);
// The nearest widget up the object chain that is not a pop-up type window.
QARVELGUITOOLKIT_EXPORT QWidget* GetParentWindow(QObject* object);

// Hands a drag of the window to the window system's own move; false where the platform
// has none (the caller then moves the window itself).
QARVELGUITOOLKIT_EXPORT bool StartWindowSystemMove(QWidget* window);

QARVELGUITOOLKIT_EXPORT QRegion RoundedRect(const QRect& rect, int radius);
QARVELGUITOOLKIT_EXPORT QRegion RoundedLeftRect(const QRect& rect, int radius);
QARVELGUITOOLKIT_EXPORT QRegion RoundedRightRect(const QRect& rect, int radius);
QARVELGUITOOLKIT_EXPORT QRegion RoundedTopRect(const QRect& rect, int radius);

} // namespace QarvelGUIToolKit
