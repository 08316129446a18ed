#include "Shell/ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>

namespace Qarvel {

bool ScreensLargeEnough(const QList<QRect>& screens)
{
    bool wide = false;
    bool tall = false;
    for (const QRect& screen : screens) {
        if (screen.x() + screen.width() >= kLeastScreenWidth)
            wide = true;
        if (screen.y() + screen.height() >= kLeastScreenHeight)
            tall = true;
    }
    return wide && tall;
}

bool ScreenLargeEnough()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    return ScreensLargeEnough(screens);
}

} // namespace Qarvel
