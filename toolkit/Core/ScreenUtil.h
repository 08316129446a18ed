#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QPoint>
#include <QRect>

class QWidget;

namespace QarvelGUIToolKit {

// The point itself when some screen's available area holds it, else clamped into the
// available area of the screen the desktop assigns to it.
QARVELGUITOOLKIT_EXPORT QPoint GetAvailablePoint(QPoint point);
// The rectangle placed at GetAvailablePoint of its corner and pushed back inside the
// widget's screen; it keeps its size.
QARVELGUITOOLKIT_EXPORT QRect GetAvailableGeometry(const QRect& rect, const QWidget* widget);
// Where a pop-up of the widget's size goes next to the anchor: below it, above it when
// only there it fits, and inside the anchor's screen horizontally.
QARVELGUITOOLKIT_EXPORT QRect GetBorderAvailableGeometry(const QRect& anchor, const QWidget* widget);
// Centres by the screen's size only; the screen's origin is not added.
QARVELGUITOOLKIT_EXPORT void MoveToScreenCenter(QWidget* widget);

} // namespace QarvelGUIToolKit
