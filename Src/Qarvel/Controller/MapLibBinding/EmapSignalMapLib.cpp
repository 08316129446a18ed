/*
 * Binds the signal relay's map-library hooks to the map library. Four hooks point straight at the
 * library's exports. The other two go through adapters that turn the relay's area records and
 * transport-block record into the library's own structures before calling it.
 */
#include "MapLibBinding/EmapSignalMapLib.h"

#include "maplib/Emap.h"

#include <algorithm>
#include <array>

namespace Qarvel {

namespace {

// An area entry holds two corners; a larger count would read past them.
constexpr int kAreaCorners = 2;

int SetMapAreaBlock(const std::map<std::string, SignalAreaBlock>& areas)
{
    // The corner arrays live in their own map because each block only points at its points.
    // std::map nodes do not move, so those pointers stay valid until the library call returns.
    std::map<std::string, std::array<EMapPoint, kAreaCorners>> corners;
    std::map<std::string, EMapAreaBlock> blocks;
    for (const auto& entry : areas) {
        const SignalAreaBlock& area = entry.second;
        std::array<EMapPoint, kAreaCorners>& points = corners[entry.first];
        points[0] = EMapPoint{area.aCorners[0], area.aCorners[1]};
        points[1] = EMapPoint{area.aCorners[2], area.aCorners[3]};
        EMapAreaBlock& block = blocks[entry.first];
        // The count is held to what the array holds: a count of 5 sends 2 points, and -1 sends
        // none.
        block.nCount = std::clamp(area.iPointCount, 0, kAreaCorners);
        block.strText = area.strArea;
        block.pPoints = points.data();
    }
    return Emap_SetMapAreaBlock(blocks);
}

int SetTrpAreaBlock(const SignalTrpBlock& trp)
{
    EMapTrpAreaBlock block;
    block.strText = trp.strMapCode;
    // The seven values go to the library in this fixed order: robot id, form, width, length, x, y,
    // th.
    const int values[7] = {trp.iRobotId, trp.iForm, trp.iWidth, trp.iLength, trp.iX, trp.iY, trp.iTh};
    std::copy(std::begin(values), std::end(values), block.nValues);
    return Emap_SetTrpAreaBlock(block);
}

} // namespace

CSignalMapLib EmapSignalMapLib()
{
    // Each of the six hooks is filled. Hooks without an adapter take the export's address
    // directly, so their signatures must match the relay's.
    CSignalMapLib lib;
    lib.ClearMapBlckCoor = &Emap_ClearMapBlckCoor;
    lib.SetMapBlock = &Emap_SetMapBlock;
    lib.SetMapAreaBlock = &SetMapAreaBlock;
    lib.GetSelectMapEle = &Emap_GetSelectMapEle;
    lib.SetTrpAreaBlock = &SetTrpAreaBlock;
    lib.SetMapEleTrack = &Emap_SetMapEleTrack;
    return lib;
}

} // namespace Qarvel
