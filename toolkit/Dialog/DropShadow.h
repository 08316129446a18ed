#pragma once

class QGraphicsDropShadowEffect;
class QObject;

namespace QarvelGUIToolKit {

// The shadow every toolkit dialog panel carries.
QGraphicsDropShadowEffect* CreateDialogDropShadow(QObject* parent);

} // namespace QarvelGUIToolKit
