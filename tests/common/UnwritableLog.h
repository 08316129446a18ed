#pragma once
// A program whose log cannot grow: its log file filled to the size its files may take
// (qarvel_fsize_limit runs it), and what its standard error says of it.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <string>

namespace UnwritableLog {

// Files may grow to this size: the log is filled to it, and a run's pictures, settings and
// recordings stay far below it.
constexpr qint64 kLimit = 16 * 1024 * 1024;

// Fills the log file at `path` (its folder made) to kLimit bytes of earlier lines; false when
// it cannot be written.
inline bool Fill(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray line(99, 'x');
    line += '\n';
    qint64 left = kLimit;
    while (left > 0) {
        const QByteArray piece = line.left(static_cast<int>(qMin<qint64>(left, line.size())));
        if (file.write(piece) != piece.size())
            return false;
        left -= piece.size();
    }
    return file.flush();
}

// The lines of `errors` that tell the log cannot be written.
inline QStringList TroubleLines(const QByteArray& errors)
{
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.contains(QLatin1String("cannot be written (")))
            lines << line;
    return lines;
}

// "" when `errors` tells the log cannot be written (a run that logged nothing may say
// nothing unless `required`), with the reason, and never twice within a minute (by the times
// the lines begin with); else what is wrong.
inline std::string ToldAtMostOnceAMinute(const QByteArray& errors, const char* reason, bool required = true)
{
    const QStringList lines = TroubleLines(errors);
    if (lines.isEmpty() && required)
        return "standard error never said the log cannot be written: " + errors.toStdString();
    QDateTime last;
    for (const QString& line : lines) {
        if (!line.contains(QLatin1String(reason)))
            return "no \"" + std::string(reason) + "\" in: " + line.toStdString();
        const QDateTime at = QDateTime::fromString(line.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid())
            return "no time at the start of: " + line.toStdString();
        // Whole seconds on both sides of a minute.
        if (last.isValid() && last.secsTo(at) < 59)
            return "told twice within a minute: " + lines.join(QLatin1Char('\n')).toStdString();
        last = at;
    }
    return std::string();
}

} // namespace UnwritableLog
