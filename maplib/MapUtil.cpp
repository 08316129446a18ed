/*
 * Qt-based file helpers: the running program's path, and saving pictures by encoding them into
 * memory first and handing the bytes to Base::SaveFile. ResizeImageFile reads a picture, scales it
 * and writes it back through SaveImageFile.
 */
#include "maplib/MapUtil.h"

#include "base/CodePage.h"
#include "base/FileReplacement.h"
#include "base/Log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

std::string GetModulePath()
{
    // Converted to the local 8-bit encoding, the same one ResizeImageFile decodes paths from.
    return QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
}

bool ResizeImageFile(const std::string& path, int width, int height)
{
    const QString file = QString::fromLocal8Bit(path.c_str());
    QImage source(file);
    // The file is decoded before the sizes are checked; an unreadable file and a size of zero or
    // less both give false.
    if (source.isNull() || width <= 0 || height <= 0)
        return false;
    // The aspect ratio is ignored: a 400x300 picture asked for 100x100 comes out 100x100,
    // stretched. RGB888 drops any alpha.
    QImage resized = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB888);
    if (resized.isNull())
        return false;
    QString error, warning;
    if (!SaveImageFile(resized, file, &error, &warning)) {
        QLOG_ERROR("Qarvel", "resized picture not saved: %s", Base::QStringToLocal(error).c_str());
        return false;
    }
    // A save with a warning still counts as success; the warning is only logged.
    if (!warning.isEmpty())
        QLOG_WARN("Qarvel", "resized picture saved, but may not survive a power cut: %s",
                  Base::QStringToLocal(warning).c_str());
    return true;
}

bool SaveImageFile(const QImage& image, const QString& path, QString* error, QString* warning)
{
    // Encoded in memory first: an encoder that meets a refused write leaks (libpng's error
    // path), and a picture is small beside what the disk must take.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The encoder is picked from the lower-cased suffix, so photo.PNG is written as png; a suffix
    // with no writer makes write fail with the writer's error.
    QImageWriter writer(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    if (!writer.write(image)) {
        if (error)
            *error = QStringLiteral("cannot save %1: %2").arg(path, writer.errorString());
        return false;
    }
    // The target file is touched only once encoding has succeeded.
    const Base::SaveOutcome outcome = Base::SaveFile(path, bytes);
    if (!outcome.saved && error)
        *error = outcome.error;
    // The warning is copied whenever a string is given, even on failure, so the caller's string is
    // overwritten, possibly with an empty one.
    if (warning)
        *warning = outcome.warning;
    return outcome.saved;
}
