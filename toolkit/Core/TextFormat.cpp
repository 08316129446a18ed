/*
 * Turns values into display text: file sizes in a chosen or forced unit, event types as names,
 * quoted strings, and the local time zone offset in seconds. The functions are independent of each
 * other; the only state is function-local statics built once on first use.
 */
#include "TextFormat.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <cmath>

namespace QarvelGUIToolKit {

QString ParsePathName(QString path)
{
    return path;
}

QString ParseUrl(const QString& text)
{
    // The text is wrapped in &quot; entities, then every &quot;, both added and already present,
    // becomes a double quote: a&quot;b gives "a"b" with three double quotes.
    return QStringLiteral("&quot;%1&quot;").arg(text).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

QString GetFileSize(quint64 size, const QString& unit, int precision)
{
    // Binary units, each 1024 times the one before.
    static const quint64 KB = 1024ULL;
    static const quint64 MB = KB << 10;
    static const quint64 GB = MB << 10;
    static const quint64 TB = GB << 10;

    // The smallest value shown at this precision, or the size when that is smaller: precision 2
    // gives 0.01, so a non-zero size never rounds to zero while a zero size stays 0.
    const double floorValue = qMin(1.0 / std::pow(10.0, precision), static_cast<double>(size));

    QString chosen = unit;
    // Any unit other than the five known names, an empty one included, picks the largest unit the
    // size reaches: 1536 gives KB, 1023 gives bytes.
    if (chosen != QLatin1String("TB") && chosen != QLatin1String("GB") && chosen != QLatin1String("MB")
        && chosen != QLatin1String("KB") && chosen != QLatin1String("bytes")) {
        if (size >= TB)
            chosen = QStringLiteral("TB");
        else if (size >= GB)
            chosen = QStringLiteral("GB");
        else if (size >= MB)
            chosen = QStringLiteral("MB");
        else if (size >= KB)
            chosen = QStringLiteral("KB");
        else
            chosen = QStringLiteral("bytes");
    }

    // The default locale sets digit grouping and the decimal sign, so the text may read 1,50 KB
    // under a locale with a decimal comma.
    const QLocale locale;
    // Bytes are shown as a whole number; precision does not apply.
    if (chosen == QLatin1String("bytes"))
        return QStringLiteral("%1 bytes").arg(locale.toString(static_cast<qulonglong>(size)));

    const quint64 divisor = chosen == QLatin1String("TB") ? TB
                          : chosen == QLatin1String("GB") ? GB
                          : chosen == QLatin1String("MB") ? MB
                                                          : KB;
    // With unit MB, precision 2 and size 1, 1/1048576 is below 0.01, so the text reads 0.01 MB;
    // size 1536 with KB gives 1.50 KB.
    const double value = qMax(static_cast<double>(size) / static_cast<double>(divisor), floorValue);
    return QStringLiteral("%1 %2").arg(locale.toString(value, 'f', precision), chosen);
}

QString GetEventName(QEvent::Type type)
{
    static const QHash<int, QString> names = {
        {0, QStringLiteral("None")},
        {1, QStringLiteral("Timer")},
        {2, QStringLiteral("MouseButtonPress")},
        {3, QStringLiteral("MouseButtonRelease")},
        {4, QStringLiteral("MouseButtonDblClick")},
        {5, QStringLiteral("MouseMove")},
        {6, QStringLiteral("KeyPress")},
        {7, QStringLiteral("KeyRelease")},
        {8, QStringLiteral("FocusIn")},
        {9, QStringLiteral("FocusOut")},
        {10, QStringLiteral("Enter")},
        {11, QStringLiteral("Leave")},
        {12, QStringLiteral("Paint")},
        {13, QStringLiteral("Move")},
        {14, QStringLiteral("Resize")},
        {17, QStringLiteral("Show")},
        {18, QStringLiteral("Hide")},
        {19, QStringLiteral("Close")},
        {24, QStringLiteral("WindowActivate")},
        {25, QStringLiteral("WindowDeactivate")},
        {27, QStringLiteral("HideToParent")},
        {31, QStringLiteral("Wheel")},
        {60, QStringLiteral("DragEnter")},
        {61, QStringLiteral("DragMove")},
        {62, QStringLiteral("DragLeave")},
        {63, QStringLiteral("Drop")},
        {64, QStringLiteral("DragResponse")},
        {68, QStringLiteral("ChildAdded")},
        {69, QStringLiteral("ChildPolished")},
        {77, QStringLiteral("UpdateRequest")},
        {127, QStringLiteral("HoverEnter")},
        {128, QStringLiteral("HoverLeave")},
        {129, QStringLiteral("HoverMove")},
    };
    // Types outside the table give their number as text, so a type 1000 gives 1000.
    return names.value(static_cast<int>(type), QString::number(static_cast<int>(type)));
}

int SystemTimeZoneToSecond()
{
    static const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime now = QDateTime::currentDateTime();
    const QString local = now.toString(format);
    const QString utc = now.toUTC().toString(format);
    // Both times are printed to the second and parsed back with the same format, so both become
    // local date-times and their difference is the offset: local 08:00:00 against UTC 00:00:00
    // gives 28800.
    return static_cast<int>(QDateTime::fromString(utc, format).secsTo(QDateTime::fromString(local, format)));
}

} // namespace QarvelGUIToolKit
