#pragma once
// The loader's map filter over the login state's map-rights rule (AuthCodes::GrantsMap).

#include "LoginManage/AuthCodes.h"

#include <string>
#include <vector>

namespace MapRights {

// Removes the maps the rights do not grant; the rest keep their order.
template <typename Map>
void Filter(const std::string& rights, std::vector<Map>& maps)
{
    std::vector<Map> kept;
    for (Map& map : maps)
        if (AuthCodes::GrantsMap(rights, map.strMapCode))
            kept.push_back(map);
    maps.swap(kept);
}

} // namespace MapRights
