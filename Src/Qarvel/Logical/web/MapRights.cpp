/*
 * Matches a map code against a map-rights text: "ALL" grants every map, even an empty code;
 * otherwise any exact piece between separators grants it.
 */
#include "MapRights.h"

#include <cstring>

namespace MapRights {

bool Grants(const std::string& rights, const std::string& mapCode)
{
    if (rights == "ALL")
        return true;
    if (mapCode.empty())
        return false;
    static const char* const kSeparators = ",;| \t\r\n";
    // For "A1, B2" and map code "B2", the pieces are "A1" then "B2", and the second one matches.
    std::string::size_type start = rights.find_first_not_of(kSeparators);
    while (start != std::string::npos) {
        const std::string::size_type end = rights.find_first_of(kSeparators, start);
        const std::string code = rights.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (code == mapCode)
            return true;
        start = end == std::string::npos ? end : rights.find_first_not_of(kSeparators, end);
    }
    return false;
}

} // namespace MapRights
