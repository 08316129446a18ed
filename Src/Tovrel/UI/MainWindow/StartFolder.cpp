#include "Tovrel/UI/MainWindow/StartFolder.h"

#include "base/FileReadNote.h"
#include "base/FileReplacement.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace Tovrel {

const char kSettingIni[] = "./Setting.ini";

namespace {

const char kKey[] = "LastFilePath";
const char kLogger[] = "Tovrel";
const char kWhat[] = "Start folder";

// The escapes of a string value in an INI file, one table for both ways: a character and the
// letter after its backslash. QSettings also reads "\?" and "\'", never writes them.
const struct
{
    char character;
    char letter;
    bool written;
} kEscapes[] = {
    {'\a', 'a', true}, {'\b', 'b', true}, {'\f', 'f', true}, {'\n', 'n', true},   {'\r', 'r', true},
    {'\t', 't', true}, {'\v', 'v', true}, {'"', '"', true},   {'\\', '\\', true}, {'?', '?', false},
    {'\'', '\'', false},
};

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

// The value's start in a line that sets LastFilePath, -1 for any other line.
int StartFolderValueAt(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('#'))
        return -1;
    const int equals = line.indexOf('=');
    return equals > 0 && line.left(equals).trimmed() == kKey ? equals + 1 : -1;
}

// Where the key lives: the lines that set it in the part before any section and in
// [General] sections (the keys QSettings reads bare), and the first [General] header (-1
// when there is none).
struct KeyLines
{
    QList<int> lines;
    int firstGeneral = -1;
};

KeyLines FindKeyLines(const QList<Line>& lines)
{
    KeyLines found;
    bool bare = true;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (SectionName(lines[i].text, &name)) {
            bare = name.compare("general", Qt::CaseInsensitive) == 0;
            if (bare && found.firstGeneral < 0)
                found.firstGeneral = i;
        } else if (bare && StartFolderValueAt(lines[i].text) >= 0) {
            found.lines << i;
        }
    }
    return found;
}

// A value as QSettings reads it from the rest of its line: blanks before it and after a
// closing quote dropped, those at its end too when it holds no quote; quotes removed; the
// escapes of kEscapes, "\x" with hex digits and "\0".."\7" with octal digits read, any other
// escaped character dropped; bytes outside escapes are Latin-1. An unquoted ';' starts a
// comment; an unquoted ',' makes the value a list, which is no folder.
QString UnescapedValue(const QByteArray& text)
{
    QString value;
    bool inQuotes = false;
    bool quoted = false;   // a quote was met: no blank at the end is cut
    int keep = 0;          // else trailing blanks are cut, back to here at most (an escape's end)
    int i = 0;
    const int size = text.size();
    const auto skipBlanks = [&] {
        while (i < size && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    const auto readDigits = [&](int base, ushort first) {
        ushort code = first;
        for (; i < size; ++i) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digit >= base)
                break;
            code = ushort(code * base + digit);
        }
        value += QChar(code);
    };
    skipBlanks();
    while (i < size) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            if (i >= size)
                break;
            const char letter = text[i++];
            const auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                             [letter](const auto& e) { return e.letter == letter; });
            if (escape != std::end(kEscapes))
                value += QLatin1Char(escape->character);
            else if (letter == 'x' && i < size && IsHexDigit(uchar(text[i])))
                readDigits(16, 0);
            else if (letter >= '0' && letter <= '7')
                readDigits(8, ushort(letter - '0'));
            keep = value.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (!inQuotes && (c == ';' || c == '\r')) {
            break;
        } else if (!inQuotes && c == ',') {
            return QString();
        } else {
            value += QLatin1Char(c);
            ++i;
        }
    }
    if (!quoted) {
        int end = value.size();
        while (end > keep && (value[end - 1] == QLatin1Char(' ') || value[end - 1] == QLatin1Char('\t')))
            --end;
        value.truncate(end);
    }
    // What QSettings makes of a leading '@': a typed value, taken as a string where it is one.
    if (value.startsWith(QLatin1Char('@'))) {
        if (value.startsWith(QLatin1String("@String(")) && value.endsWith(QLatin1Char(')')))
            return value.mid(8, value.size() - 9);
        if (value.startsWith(QLatin1String("@ByteArray(")) && value.endsWith(QLatin1Char(')')))
            return QString::fromUtf8(value.mid(11, value.size() - 12).toLatin1());
        if (value.startsWith(QLatin1String("@@")))
            return value.mid(1);
        if (value.endsWith(QLatin1Char(')')) &&
            (value.startsWith(QLatin1String("@Variant(")) ||
             value.startsWith(QLatin1String("@DateTime(")) || value.startsWith(QLatin1String("@Rect(")) ||
             value.startsWith(QLatin1String("@Size(")) || value.startsWith(QLatin1String("@Point(")) ||
             value == QLatin1String("@Invalid()")))
            return QString();
    }
    return value;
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
        if (c == 0) {
            // Read as an octal escape: a digit after it is escaped too.
            out += "\\0";
            escapeNextIfDigit = true;
            continue;
        }
        const auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                         [c](const auto& e) { return e.written && ushort(uchar(e.character)) == c; });
        if (escape != std::end(kEscapes)) {
            out += '\\';
            out += escape->letter;
        } else if (c <= 0x1F || c >= 0x7F) {
            out += "\\x" + QByteArray::number(c, 16);
            escapeNextIfDigit = true;
        } else {
            out += char(c);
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
    const KeyLines key = FindKeyLines(lines);
    for (const int i : key.lines)
        lines[i].text = entry;
    const bool found = !key.lines.isEmpty();
    const int firstGeneral = key.firstGeneral;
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

QString StartFolderIn(const QByteArray& ini)
{
    const QList<Line> lines = Lines(ini);
    const KeyLines key = FindKeyLines(lines);
    if (key.lines.isEmpty())
        return QString();
    const QByteArray& line = lines[key.lines.last()].text;
    return UnescapedValue(line.mid(StartFolderValueAt(line)));
}

QString ReadStartFolder(const QString& iniPath, Base::ReadOutcome* read)
{
    QByteArray ini;
    QString reason;
    const Base::ReadOutcome outcome = Base::ReadBounded(iniPath, kMaxSettingIniBytes, &ini, &reason);
    Base::NoteRead(kLogger, kWhat, iniPath, outcome, reason);
    if (read)
        *read = outcome;
    return StartFolderIn(ini);
}

bool StoreStartFolder(const QString& iniPath, const QString& folder, QString* error, QString* warning,
                      Base::ReadOutcome* read)
{
    // A file that is not read is left alone: its other lines would be lost.
    QByteArray ini;
    QString reason;
    const Base::ReadOutcome outcome = Base::ReadBounded(iniPath, kMaxSettingIniBytes, &ini, &reason);
    Base::NoteRead(kLogger, kWhat, iniPath, outcome, reason);
    if (read)
        *read = outcome;
    if (outcome == Base::ReadOutcome::Refused) {
        if (error)
            *error = reason;
        return false;
    }
    // What the reader would refuse is not written: the file stays as it is.
    const QByteArray text = WithStartFolder(ini, folder);
    if (text.size() > kMaxSettingIniBytes) {
        if (error)
            *error = QStringLiteral("%1 would hold %2 bytes, more than the %3 it may; the file is left as it is")
                         .arg(iniPath)
                         .arg(text.size())
                         .arg(kMaxSettingIniBytes);
        return false;
    }
    const Base::SaveOutcome saved = Base::SaveFile(iniPath, text);
    if (!saved.saved && error)
        *error = saved.error;
    if (warning)
        *warning = saved.warning;
    return saved.saved;
}

} // namespace Tovrel
