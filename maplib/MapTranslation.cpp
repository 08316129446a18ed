/*
 * One process-wide table lives in a function-local static; EMapTr inserts an empty entry for an
 * unknown key and returns a reference that callers can write through.
 */
#include "maplib/MapTranslation.h"

#include "base/CodePage.h"

namespace {
std::map<std::string, std::string>& Table()
{
    static std::map<std::string, std::string> table;
    return table;
}
} // namespace

std::string& EMapTr(const std::string& key)
{
    return Table()[key];
}

void EMapSetTranslation(const std::map<std::string, std::string>& utf8Texts)
{
    // Only the given keys are overwritten; other entries stay.
    for (const auto& entry : utf8Texts)
        Table()[entry.first] = Base::u82mb(entry.second);
}

void EMapClearTranslation()
{
    Table().clear();
}
