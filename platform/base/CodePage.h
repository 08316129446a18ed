#pragma once
// The process-wide "local 8-bit code page".
//
// One codec serves the whole process: it defaults to the locale's codec (UTF-8 when the
// locale is plain ASCII), the environment variable QARVEL_CODEPAGE (for example GBK)
// overrides it, and the toolkit's GUI codec functions read and set this same codec.

#include <string>

class QTextCodec;
class QString;

namespace Base {

QTextCodec* LocalCodec();
void SetLocalCodec(QTextCodec* codec);   // null restores the default rule

std::string u82mb(const std::string& utf8);   // UTF-8 -> local code page
std::string mb2u8(const std::string& local);  // local code page -> UTF-8
// Conversions with the wide form give empty text when a character has no counterpart
// (no replacement character is made up).
std::wstring AnsiToUnicode(const std::string& local);
std::string UnicodeToAnsi(const std::wstring& wide);
std::string WideToLocal(const std::wstring& wide);
std::wstring StringToWstring(const std::string& local);   // same as AnsiToUnicode
std::wstring UTF8ToWide(const std::string& utf8);
QString LocalToQString(const std::string& local);
std::string QStringToLocal(const QString& text);

} // namespace Base
