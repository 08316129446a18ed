#include "Tovrel/UI/MainWindow/StartFolder.h"

#include "base/FileReplacement.h"

#include <QFile>
#include <QList>

namespace Tovrel {

const char kSettingIni[] = "./Setting.ini";

namespace {

const char kKey[] = "LastFilePath";

bool IsHexDigit(ushort c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A line with its end ("\n", "\r\n" or none, the last line).
struct Line
{
    QByteArray text;
    QByteArray end;
};

QList<Line> Lines(const QByteArray& ini)
{
    QList<Line> lines;
    int from = 0;
    while (from < ini.size()) {
        const int newline = ini.indexOf('\n', from);
        Line line;
        if (newline < 0) {
            line.text = ini.mid(from);
            from = ini.size();
        } else {
            const bool crlf = newline > from && ini.at(newline - 1) == '\r';
            line.text = ini.mid(from, newline - from - (crlf ? 1 : 0));
            line.end = crlf ? QByteArray("\r\n") : QByteArray("\n");
            from = newline + 1;
        }
        lines << line;
    }
    return lines;
}

// A section header's name, trimmed; false when the line is none.
bool SectionName(const QByteArray& line, QByteArray* name)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return false;
    const int close = trimmed.indexOf(']');
    *name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return true;
}

bool IsStartFolderLine(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('#'))
        return false;
    const int equals = trimmed.indexOf('=');
    return equals > 0 && trimmed.left(equals).trimmed() == kKey;
}

} // namespace

QByteArray IniValue(const QString& value)
{
    // As QSettings turns a string into its text: a NUL needs the typed form, a leading '@'
    // is doubled so that it is not read as a type.
    QString text = value;
    if (text.contains(QChar::Null))
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    else if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));

    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (const QChar qc : text) {
        const ushort c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // The reader takes every hex digit after "\x": one right after an escape is escaped too.
        if (escapeNextIfDigit && IsHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0': out += "\\0"; escapeNextIfDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F || c >= 0x7F) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else {
                out += char(c);
            }
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

QByteArray WithStartFolder(const QByteArray& ini, const QString& folder)
{
    const QByteArray entry = QByteArray(kKey) + '=' + IniValue(folder);
    QList<Line> lines = Lines(ini);
    QByteArray end = "\n";
    for (const Line& line : lines) {
        if (!line.end.isEmpty()) {
            end = line.end;
            break;
        }
    }
    // Keys before any section, and those of [General], are the ones QSettings reads bare.
    bool bare = true;
    bool found = false;
    int firstGeneral = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (SectionName(lines[i].text, &name)) {
            bare = name.compare("general", Qt::CaseInsensitive) == 0;
            if (bare && firstGeneral < 0)
                firstGeneral = i;
        } else if (bare && IsStartFolderLine(lines[i].text)) {
            lines[i].text = entry;
            found = true;
        }
    }
    if (!found && firstGeneral >= 0) {
        if (lines[firstGeneral].end.isEmpty())
            lines[firstGeneral].end = end;
        lines.insert(firstGeneral + 1, Line{entry, end});
    } else if (!found) {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = end;
        lines << Line{"[General]", end} << Line{entry, end};
    }
    QByteArray out;
    out.reserve(ini.size() + entry.size() + 16);
    for (const Line& line : lines)
        out += line.text + line.end;
    return out;
}

bool StoreStartFolder(const QString& iniPath, const QString& folder, QString* error, QString* warning)
{
    QByteArray ini;
    QFile current(iniPath);
    if (current.exists()) {
        // A file that cannot be read is left alone: its other lines would be lost.
        if (!current.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2").arg(iniPath, current.errorString());
            return false;
        }
        ini = current.readAll();
        if (current.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2").arg(iniPath, current.errorString());
            return false;
        }
        current.close();
    }
    const Base::SaveOutcome outcome = Base::SaveFile(iniPath, WithStartFolder(ini, folder));
    if (!outcome.saved && error)
        *error = outcome.error;
    if (warning)
        *warning = outcome.warning;
    return outcome.saved;
}

} // namespace Tovrel
