#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QDesktopWidget>

namespace QarvelGUIToolKit {

class QARVELGUITOOLKIT_EXPORT CDesktopWidget : public QDesktopWidget
{
    Q_OBJECT
public:
    CDesktopWidget();

    // Index in QGuiApplication::screens() of the screen holding the point, edges
    // included; -1 when none does.
    int screenNumber(const QPoint& point) const;
    static int ScreenNumberAt(const QPoint& point);
};

} // namespace QarvelGUIToolKit
