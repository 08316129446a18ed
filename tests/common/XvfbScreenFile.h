#pragma once
// The screen of an Xvfb started with -fbdir, which keeps it as an XWD file in that folder:
// every window of every program, boxes included, as the screen shows them.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

// The screen now; a null image when the file is missing or not a 32-bit XWD picture.
inline QImage XvfbScreenOf(const QString& fbdir)
{
    QFile file(fbdir + QStringLiteral("/Xvfb_screen0"));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray data = file.readAll();
    if (data.size() < 100)
        return QImage();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const bool bigEndian = bytes[7] == 7;
    const auto field = [&](int index) -> quint32 {
        const uchar* p = bytes + 4 * index;
        return bigEndian ? (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3])
                         : (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]);
    };
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    const qint64 offset = qint64(headerSize) + qint64(colours) * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || offset + qint64(bytesPerLine) * height > data.size())
        return QImage();
    return QImage(bytes + offset, int(width), int(height), int(bytesPerLine), QImage::Format_RGB32).copy();
}
