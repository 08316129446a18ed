/*
 * Reads whole files into strings, either one by path or several joined from a folder.
 */
#include "File.h"

#include <QFile>
#include <QtDebug>

namespace QarvelGUIToolKit {

QString CFile::ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("Unable to open %1: %2").arg(path, file.errorString());
        return QString();
    }
    QByteArray bytes = file.readAll();
    file.close();
    // Text after a zero byte is dropped: bytes "ab\0cd" give "ab".
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

QString CFile::ReadAll(const QStringList& names, const QString& folder)
{
    QString base = folder;
    // Folder "res" and "res/" both give "res/" + name.
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    QString text;
    for (const QString& name : names)
        text.append(ReadAll(base + name));
    return text;
}

} // namespace QarvelGUIToolKit
