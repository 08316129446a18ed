/*
 * Splits a code list on commas, semicolons, bars and whitespace and matches only whole tokens;
 * GrantsMap also accepts the exact text ALL.
 */
#include "LoginManage/AuthCodes.h"

namespace AuthCodes {

bool HasCode(const std::string& codes, const std::string& code)
{
    if (code.empty())
        return false;
    static const char kSeparators[] = ",;| \t\r\n";
    size_t start = 0;
    while (start < codes.size()) {
        const size_t end = codes.find_first_of(kSeparators, start);
        const size_t length = (end == std::string::npos ? codes.size() : end) - start;
        // Empty tokens from adjacent separators never match, since an empty code is refused first.
        if (length == code.size() && codes.compare(start, length, code) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool GrantsMap(const std::string& mapRights, const std::string& mapCode)
{
    return mapRights == "ALL" || HasCode(mapRights, mapCode);
}

} // namespace AuthCodes
