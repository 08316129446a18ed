#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QString>
#include <QStringList>

class QMimeData;

namespace QarvelGUIToolKit {

// The program's folder with a final "/".
QARVELGUITOOLKIT_EXPORT QString GetTargetPath();
// A relative path taken from the program's folder; an absolute one unchanged.
QARVELGUITOOLKIT_EXPORT QString GetTargetPathFile(const QString& path);
QARVELGUITOOLKIT_EXPORT QString GetResources();
// Local file paths of the dropped URLs, in order; other URLs are skipped.
QARVELGUITOOLKIT_EXPORT QStringList GetDragFiles(const QMimeData* mimeData);

} // namespace QarvelGUIToolKit
