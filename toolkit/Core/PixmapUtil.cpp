/*
 * Loads a picture into a pixmap once and serves later calls from the global pixmap cache, keyed by
 * path.
 */
#include "PixmapUtil.h"

#include <QImage>
#include <QPixmapCache>

namespace QarvelGUIToolKit {

QPixmap QStringCovertPixmap(const QString& path)
{
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(QImage(path), Qt::OrderedDither | Qt::OrderedAlphaDither);
    if (!pixmap.isNull())
        QPixmapCache::insert(path, pixmap);
    return pixmap;
}

} // namespace QarvelGUIToolKit
