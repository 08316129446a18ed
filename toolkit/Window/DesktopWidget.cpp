/*
 * Finds which screen holds a point, returning its index in QGuiApplication::screens(). It returns
 * -1 when there are no screens or no screen contains the point.
 */
#include "DesktopWidget.h"

#include <QGuiApplication>
#include <QScreen>

namespace QarvelGUIToolKit {

CDesktopWidget::CDesktopWidget() = default;

int CDesktopWidget::screenNumber(const QPoint& point) const
{
    return ScreenNumberAt(point);
}

int CDesktopWidget::ScreenNumberAt(const QPoint& point)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return -1;
    // Screens of the first screen's virtual desktop are searched first. The rest are searched only
    // when some screen lies outside that desktop.
    const QList<QScreen*> siblings = screens.first()->virtualSiblings();
    for (QScreen* screen : siblings) {
        if (screen->geometry().contains(point))
            return screens.indexOf(screen);
    }
    if (screens.size() != siblings.size()) {
        for (int index = 1; index < screens.size(); ++index) {
            if (screens.at(index)->geometry().contains(point))
                return index;
        }
    }
    return -1;
}

} // namespace QarvelGUIToolKit
