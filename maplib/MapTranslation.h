#pragma once
// The library's translation table: English keys to texts in the local code page.
// A missing key reads as an empty text and is added, so the table lists every key used.

#include "maplib/ZandorExport.h"

#include <map>
#include <string>

ZANDOR_EXPORT std::string& EMapTr(const std::string& key);
// Replaces entries from UTF-8 texts (converted to the local code page).
ZANDOR_EXPORT void EMapSetTranslation(const std::map<std::string, std::string>& utf8Texts);
ZANDOR_EXPORT void EMapClearTranslation();
