/*
 * Builds the CSignalMapLib table of callbacks that the signal relay uses to reach the map library.
 * Most entries forward their arguments unchanged to MapLib(). Two entries first convert signal
 * records into map-library records: area blocks and the TRP area block. Every lambda calls
 * MapLib() when it is invoked, not when the table is built.
 */
#include "MapPanel/EmapSignalMapLib.h"

#include "MapView/MapLibCalls.h"

#include <algorithm>
#include <array>

namespace Qarvel {

namespace {

// An area entry holds two corners; a larger count would read past them.
constexpr int kAreaCorners = 2;

// For each named area, its two corners are stored in a map that lives until this function returns.
// Each block points into that map. This works because std::map never relocates existing nodes on
// insert, so earlier pPoints stay valid while later areas are added.
int SetMapAreaBlock(const std::map<std::string, SignalAreaBlock>& areas)
{
    std::map<std::string, std::array<EMapPoint, kAreaCorners>> corners;
    std::map<std::string, EMapAreaBlock> blocks;
    for (const auto& entry : areas) {
        const SignalAreaBlock& area = entry.second;
        std::array<EMapPoint, kAreaCorners>& points = corners[entry.first];
        points[0] = EMapPoint{area.aCorners[0], area.aCorners[1]};
        points[1] = EMapPoint{area.aCorners[2], area.aCorners[3]};
        EMapAreaBlock& block = blocks[entry.first];
        // Clamped to the two stored corners, so an iPointCount of 5 gives 2 and -1 gives 0.
        block.nCount = std::clamp(area.iPointCount, 0, kAreaCorners);
        block.strText = area.strArea;
        block.pPoints = points.data();
    }
    return MapLib().SetMapAreaBlock(blocks);
}

int SetTrpAreaBlock(const SignalTrpBlock& trp)
{
    EMapTrpAreaBlock block;
    block.strText = trp.strMapCode;
    // The seven fields are copied in this order into the first seven slots of nValues.
    const int values[7] = {trp.iRobotId, trp.iForm, trp.iWidth, trp.iLength, trp.iX, trp.iY, trp.iTh};
    std::copy(std::begin(values), std::end(values), block.nValues);
    return MapLib().SetTrpAreaBlock(block);
}

} // namespace

CSignalMapLib EmapSignalMapLib()
{
    CSignalMapLib lib;
    lib.ClearMapBlckCoor = [](int kind) { return MapLib().ClearMapBlckCoor(kind); };
    lib.SetMapBlock = [](int element, const int* xs, const int* ys, int count, int kind) {
        return MapLib().SetMapBlock(element, xs, ys, count, kind);
    };
    lib.SetMapAreaBlock = &SetMapAreaBlock;
    lib.GetSelectMapEle = [] { return MapLib().GetSelectMapEle(); };
    lib.SetTrpAreaBlock = &SetTrpAreaBlock;
    lib.SetMapEleTrack = [](int element, const int* xs, const int* ys, int count, bool show) {
        return MapLib().SetMapEleTrack(element, xs, ys, count, show);
    };
    return lib;
}

} // namespace Qarvel
