#pragma once
// Map rights: the rights text "ALL" grants every map; any other text grants the map codes
// it lists, separated by ",", ";", "|" or blanks, each matched whole (A1 does not grant A10).

#include <string>
#include <vector>

namespace MapRights {

bool Grants(const std::string& rights, const std::string& mapCode);

// Removes the maps the rights do not grant; the rest keep their order.
template <typename Map>
void Filter(const std::string& rights, std::vector<Map>& maps)
{
    std::vector<Map> kept;
    for (Map& map : maps)
        if (Grants(rights, map.strMapCode))
            kept.push_back(map);
    maps.swap(kept);
}

} // namespace MapRights
