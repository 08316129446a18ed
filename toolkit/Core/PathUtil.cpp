/*
 * Builds paths from the program's folder and pulls local file paths out of drag-and-drop data.
 */
#include "PathUtil.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace QarvelGUIToolKit {

QString GetTargetPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString GetTargetPathFile(const QString& path)
{
    return QFileInfo(path).isRelative() ? GetTargetPath() + path : path;
}

QString GetResources()
{
    // Same folder as GetTargetPath.
    return GetTargetPath();
}

QStringList GetDragFiles(const QMimeData* mimeData)
{
    QStringList files;
    if (!mimeData)
        return files;
    const auto urls = mimeData->urls();
    for (const QUrl& url : urls) {
        // toLocalFile gives an empty string for a non-file URL, which is then skipped.
        const QString file = url.toLocalFile();
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

} // namespace QarvelGUIToolKit
