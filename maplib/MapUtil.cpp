#include "maplib/MapUtil.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

std::string GetModulePath()
{
    return QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
}

bool ResizeImageFile(const std::string& path, int width, int height)
{
    const QString file = QString::fromLocal8Bit(path.c_str());
    QImage source(file);
    if (source.isNull() || width <= 0 || height <= 0)
        return false;
    QImage resized = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB888);
    if (resized.isNull())
        return false;
    if (!SaveImageFile(resized, file)) {
        QLOG_ERROR("Qarvel", "resized picture not saved: %s", path.c_str());
        return false;
    }
    return true;
}

bool SaveImageFile(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
