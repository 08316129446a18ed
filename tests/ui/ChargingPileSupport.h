#pragma once
// Charging piles put straight into the element manager, as the robot control server reports them.

#include "ElementManage/ElementManage.h"

#include <cstdint>
#include <string>
#include <vector>

struct PileAt
{
    const char* name;
    int x;
    int y;
    int state;
    int enable;
    int robot;
};

// Puts exactly these piles into the element manager, on the map.
inline void PutPiles(const std::vector<PileAt>& piles, const std::string& mapCode)
{
    Qarvel::CElementManage::Instance().OnChangeMap();
    for (const PileAt& p : piles) {
        ChargingPileElement e;
        e.strName = p.name;
        e.strMapCode = mapCode;
        e.iXpos = p.x;
        e.iYpos = p.y;
        e.iState = p.state;
        e.iEnable = static_cast<std::uint8_t>(p.enable);
        e.iRobotId = p.robot;
        Qarvel::CElementManage::Instance().UpdateChargePile(e);
    }
}
