/*
 * Judges local code-page text character by character after converting it to a QString. Also splits
 * text on a separator and rounds with clamping. Every function is stateless.
 */
#include "base/StringUtil.h"

#include "base/CodePage.h"

#include <QString>
#include <QVector>

#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace Base {

std::map<int, std::string> split(const std::string& text, const std::string& separator)
{
    std::map<int, std::string> pieces;
    if (text.empty() || separator.empty())
        return pieces;
    size_t start = 0;
    int index = 0;
    for (;;) {
        const size_t found = text.find(separator, start);
        // For "a,,b" split on ",": a match at 1 gives "a", a match at 2 gives "", and no further
        // match gives "b", which runs to the end of the text. The keys are 0 to 2.
        pieces[index++] = text.substr(start, found == std::string::npos ? std::string::npos : found - start);
        if (found == std::string::npos)
            break;
        start = found + separator.size();
    }
    return pieces;
}

bool g_CheckLegalityAndProcesEx(const std::string& text)
{
    // Judged on characters, not bytes: the second byte of a double-byte character
    // (GBK "\x81\x5C") may equal '\\' or '|'.
    static const char16_t kForbidden[] = u"\\/:*?\"<>|";
    for (const QChar c : LocalToQString(text)) {
        const char16_t code = c.unicode();
        // Rejects C0 control characters and DEL, as well as the nine characters in kForbidden.
        // Characters from 0x80 up, Chinese text included, pass.
        if (code < 0x20 || code == 0x7F || std::char_traits<char16_t>::find(kForbidden, 9, code))
            return false;
    }
    return true;
}

bool g_IsVaildNameEx(const wchar_t* name, const wchar_t* forbidden)
{
    if (!name || !forbidden)
        return false;
    return std::wcspbrk(name, forbidden) != nullptr;
}

bool g_CantIncludeChinese(const std::string& text)
{
    // toUcs4 joins surrogate pairs, so an ideograph above U+FFFF reaches the last range as a
    // single code point.
    for (const uint code : LocalToQString(text).toUcs4()) {
        const bool ideograph = (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF)
            || (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x3134F);
        if (ideograph)
            return false;
    }
    return true;
}

int GetLatestInt(double value)
{
    if (std::isnan(value))
        return 0;
    // std::round rounds halves away from zero before the clamp: 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

} // namespace Base
