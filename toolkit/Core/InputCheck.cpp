/*
 * Validates typed text: forbidden characters, IPv4 and IPv6 addresses, net masks, MAC addresses
 * and day-of-month pairs. The character checks build one escaped regular expression from a list.
 * The IPv4 checks split on dots, and ParseIpv6 reuses ParseIp4 for a trailing dotted part.
 */
#include "InputCheck.h"

#include <QRegExp>
#include <QStringList>

namespace QarvelGUIToolKit {

namespace {

bool ContainsAny(const QString& text, const QStringList& characters)
{
    QStringList escaped;
    // Escaping makes characters such as ? * | match literally instead of acting as
    // regular-expression operators.
    for (const QString& c : characters)
        escaped << QRegExp::escape(c);
    const QRegExp forbidden(QLatin1Char('(') + escaped.join(QLatin1Char('|')) + QLatin1Char(')'));
    return forbidden.indexIn(text) >= 0;
}

const QStringList& NameForbidden()
{
    static const QStringList characters = {
        QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral(":"), QStringLiteral("*"),
        QStringLiteral("?"), QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"),
        QStringLiteral("|")};
    return characters;
}

int CountOverlapping(const QString& text, const QString& what)
{
    int count = 0;
    // Searching again from at + 1 counts overlapping hits, so ":::" holds "::" twice.
    for (int at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1))
        ++count;
    return count;
}

bool IsHexGroup(const QString& part)
{
    bool ok = false;
    const uint value = part.toUInt(&ok, 16);
    // Base 16 with a 16-bit bound: "ffff" passes and "10000" fails.
    return ok && value <= 0xFFFF;
}

bool MatchesIpv4Multicast(const QString& text)
{
    QRegExp numbers(QStringLiteral("(\\d+)(\\.)(\\d+)(\\.)(\\d+)(\\.)(\\d+)"));
    if (numbers.indexIn(text) != 0)
        return false;
    // The dots are captured too, so the numbers sit in groups 1, 3, 5 and 7.
    for (int group : {1, 3, 5, 7}) {
        if (numbers.cap(group).toInt() >= 256)
            return false;
    }
    const int first = numbers.cap(1).toInt();
    return first >= 224 && first < 240;
}

} // namespace

bool IsInputValid(const QString& text)
{
    QStringList characters = NameForbidden();
    characters.prepend(QStringLiteral("'"));
    return !ContainsAny(text, characters);
}

bool IsInputValidV2(const QString& text)
{
    return !ContainsAny(text, NameForbidden());
}

bool ParseIp4(const QString& text)
{
    // KeepEmptyParts keeps "1..2.3" at four parts; the empty part then fails toUInt.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 10);
        if (!ok || value > 255)
            return false;
    }
    return true;
}

bool IsAvailableIpv4(const QString& text)
{
    if (!ParseIp4(text))
        return false;
    const uint first = text.section(QLatin1Char('.'), 0, 0).toUInt();
    return first >= 1 && first < 224;
}

QString IPToFullString(const QString& text)
{
    if (!ParseIp4(text))
        return QString();
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char('.'), Qt::KeepEmptyParts))
        parts << QString::asprintf("%03u", part.toUInt());
    return parts.join(QLatin1Char('.'));
}

QString FullStringToIP(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return text;
    for (QString& part : parts) {
        // Leading zeros are stripped. A part made only of zeros becomes "0", while an empty part
        // stays empty: "010.000.1." gives "10.0.1.".
        const bool hadDigits = !part.isEmpty();
        while (part.startsWith(QLatin1Char('0')))
            part.remove(0, 1);
        if (part.isEmpty() && hadDigits)
            part = QStringLiteral("0");
    }
    return parts.join(QLatin1Char('.'));
}

bool IsNetMask(const QString& text)
{
    static const QString pattern = QStringList{
        QStringLiteral("(254|252|248|240|224|192|128|0)\\.0\\.0\\.0"),
        QStringLiteral("255\\.(254|252|248|240|224|192|128|0)\\.0\\.0"),
        QStringLiteral("255\\.255\\.(254|252|248|240|224|192|128|0)\\.0"),
        QStringLiteral("255\\.255\\.255\\.(252|248|240|224|192|128|0)")}.join(QLatin1Char('|'));
    return QRegExp(pattern).exactMatch(text);
}

bool ParseIpv4Multicast(const QString& text)
{
    return MatchesIpv4Multicast(text);
}

bool ParseIpv6(const QString& text)
{
    QString address = text;
    const int scope = address.lastIndexOf(QLatin1Char('%'));
    // A zone after "%" is dropped, so "fe80::1%eth0" is checked as "fe80::1".
    if (scope >= 0)
        address.truncate(scope);

    const QStringList parts = address.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const int count = parts.size();
    // "::" alone splits into three empty parts, the fewest possible; eight parts is a full
    // address.
    if (count < 3 || count > 8)
        return false;
    const int doubleColons = CountOverlapping(address, QStringLiteral("::"));
    if (count == 8 && doubleColons > 1)
        return false;
    // Without exactly one "::", all groups must be present: eight parts, or seven when the last
    // part is a dotted IPv4 address standing for two groups.
    if (doubleColons != 1 && count < (address.contains(QLatin1Char('.')) ? 7 : 8))
        return false;

    for (int i = count - 1; i >= 0; --i) {
        const QString& part = parts.at(i);
        // An empty first or last part is allowed only as half of a "::" at that end; an empty part
        // inside comes from the "::" itself.
        if (part.isEmpty()) {
            if (i == count - 1 && !parts.at(i - 1).isEmpty())
                return false;
            if (i == 0 && !parts.at(1).isEmpty())
                return false;
            continue;
        }
        if (IsHexGroup(part))
            continue;
        if (i == count - 1 && ParseIp4(part))
            continue;
        return false;
    }
    return true;
}

bool ParseIpv6Multicast(const QString& text)
{
    return ParseIpv6(text);
}

bool IsMulticast(const QString& text)
{
    return ParseIpv6(text) || MatchesIpv4Multicast(text);
}

bool ParseMacAddress(const QString& text)
{
    static const QString pair = QStringLiteral("[0-9A-Fa-f]{2}");
    static const QString pattern = QStringList{pair, pair, pair, pair, pair, pair}.join(QLatin1Char(':'));
    // Exactly six hex pairs joined by colons, in either case, such as "00:1a:2B:3c:4D:5e"; dashes
    // fail.
    return QRegExp(pattern).exactMatch(text);
}

bool ParseMonthValid(int month, int day)
{
    if (month == 2 && (day == 30 || day == 31))
        return false;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
        return false;
    return true;
}

} // namespace QarvelGUIToolKit
