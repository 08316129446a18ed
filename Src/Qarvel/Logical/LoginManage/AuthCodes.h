#pragma once
// Right codes and map codes as the web service hands them over: codes separated by
// ",", ";", "|" or blanks. A code counts only as a whole: "19002" is not "9002".

#include <string>

namespace AuthCodes {

bool HasCode(const std::string& codes, const std::string& code);

// Map rights: the text "ALL" (exactly) grants every map; any other text grants the map
// codes it lists (A1 does not grant A10).
bool GrantsMap(const std::string& mapRights, const std::string& mapCode);

} // namespace AuthCodes
