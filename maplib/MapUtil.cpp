#include "maplib/MapUtil.h"

#include "base/CodePage.h"
#include "base/FileReplacement.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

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
    QString error;
    if (!SaveImageFile(resized, file, &error)) {
        QLOG_ERROR("Qarvel", "resized picture not saved: %s", Base::QStringToLocal(error).c_str());
        return false;
    }
    return true;
}

bool SaveImageFile(const QImage& image, const QString& path, QString* error)
{
    Base::CFileReplacement file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.ErrorText();
        return false;
    }
    QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
    // A write the file refused fails the commit, whatever the encoder made of it.
    const bool encoded = writer.write(image);
    if (encoded && file.Commit())
        return true;
    if (error)
        *error = !file.ErrorText().isEmpty() ? file.ErrorText()
                                             : QStringLiteral("cannot save %1: %2").arg(path, writer.errorString());
    return false;
}
