#include "Shell/ScreenSize.h"

#include <QApplication>
#include <QDesktopWidget>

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
    const QDesktopWidget* desktop = QApplication::desktop();
    for (int i = 0; i < desktop->screenCount(); ++i)
        screens << desktop->screenGeometry(i);
    return ScreensLargeEnough(screens);
}

} // namespace Qarvel
