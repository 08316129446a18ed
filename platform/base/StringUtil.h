#pragma once
// Small text helpers and input checks.

#include <map>
#include <string>

namespace Base {

// Pieces of `text` between occurrences of `separator`, keyed by position from 0. Empty
// pieces are kept ("a,,b" gives 3 pieces); empty text or separator gives no piece.
std::map<int, std::string> split(const std::string& text, const std::string& separator);

// True when the text (local code page) may be used as a name: no control character and
// none of \ / : * ? " < > |  ("*" also separates exported fields).
bool g_CheckLegalityAndProcesEx(const std::string& text);

// True when `name` contains one of the characters of `forbidden`, i.e. the name fails.
bool g_IsVaildNameEx(const wchar_t* name, const wchar_t* forbidden);

// False when the text (local code page) contains a Chinese character: a CJK unified or
// compatibility ideograph, including the supplementary-plane extensions.
bool g_CantIncludeChinese(const std::string& text);

// Nearest whole number, halves away from zero; out-of-range values are clamped and NaN
// gives 0.
int GetLatestInt(double value);

} // namespace Base
