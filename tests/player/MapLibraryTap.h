#pragma once
// The map library's calls as the player's window makes them, passed on to the library
// itself; notes which robot each element shows.

#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"

#include <map>
#include <set>

namespace PlayerTest {

class MapLibraryTap : public Tovrel::CPlayerMapCalls
{
public:
    std::map<int, int> robotOfElement;

    int AddMapEle(int hostId, float x, float y, int a, int b, float c, float d, const char* picture,
                  const char* text, const char* tip) override
    {
        const int element = CPlayerMapCalls::AddMapEle(hostId, x, y, a, b, c, d, picture, text, tip);
        if (element > 0)
            robotOfElement[element] = hostId;
        return element;
    }
    int DelMapEle(int element) override
    {
        robotOfElement.erase(element);
        return CPlayerMapCalls::DelMapEle(element);
    }
    std::set<int> RobotsShown() const
    {
        std::set<int> robots;
        for (const auto& entry : robotOfElement)
            robots.insert(entry.second);
        return robots;
    }
};

} // namespace PlayerTest
