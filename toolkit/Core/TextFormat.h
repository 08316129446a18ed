#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QEvent>
#include <QString>

namespace QarvelGUIToolKit {

// Values as display text; stateless, any thread.

QARVELGUITOOLKIT_EXPORT QString ParsePathName(QString path);
// The text in double quotes; "&quot;" entities inside become double quotes too.
QARVELGUITOOLKIT_EXPORT QString ParseUrl(const QString& text);
// "1.5 KB" and the like in the default locale. unit "TB", "GB", "MB", "KB" or "bytes"
// forces that unit, anything else picks it from the size. A non-zero size never reads 0.
QARVELGUITOOLKIT_EXPORT QString GetFileSize(quint64 size, const QString& unit, int precision);
// The event type's name, or its number for types outside the common set.
QARVELGUITOOLKIT_EXPORT QString GetEventName(QEvent::Type type);
// Local time minus UTC in seconds (28800 for UTC+8).
QARVELGUITOOLKIT_EXPORT int SystemTimeZoneToSecond();

} // namespace QarvelGUIToolKit
