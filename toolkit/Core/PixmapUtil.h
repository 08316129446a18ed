#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QPixmap>
#include <QString>

namespace QarvelGUIToolKit {

// The picture file as a pixmap through the global pixmap cache; a file that does not
// load gives a null pixmap and is not cached.
QARVELGUITOOLKIT_EXPORT QPixmap QStringCovertPixmap(const QString& path);

} // namespace QarvelGUIToolKit
