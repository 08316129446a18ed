#include "DropShadow.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>

namespace QarvelGUIToolKit {

QGraphicsDropShadowEffect* CreateDialogDropShadow(QObject* parent)
{
    auto* effect = new QGraphicsDropShadowEffect(parent);
    effect->setOffset(2);
    effect->setBlurRadius(10);
    effect->setColor(QColor(32, 38, 51, 128));
    return effect;
}

} // namespace QarvelGUIToolKit
