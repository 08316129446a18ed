/*
 * Records the map drawing calls a player makes, so a test can check what would be shown without
 * any map window. Elements are kept under the handle AddMapEle returns, which starts at 101 and
 * rises by one. Later move, change and delete calls take that handle and so update or drop the
 * same entry; deletions are also listed in call order. Position types, map modes, direction
 * toggles and cleared block kinds are appended as they arrive, and every other drawing call just
 * answers zero. OfRobot tells a test how a robot looks now by scanning the elements for its id.
 */
#pragma once
// A stand-in for the map library's calls that keeps what the player asked it to show.

#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"

#include <map>
#include <string>
#include <vector>

namespace PlayerTest {

// Keeps what the player asked the map library to show of each element; every call that
// draws answers success without a map window.
class MapCallRecorder : public Tovrel::CPlayerMapCalls
{
public:
    struct Element
    {
        int robotId = 0;
        float x = 0;
        float y = 0;
        std::string picture;
    };
    // Keyed by handle. An element removed by DelMapEle leaves this map but stays listed in
    // deleted.
    std::map<int, Element> elements;
    std::vector<int> deleted;
    std::vector<std::string> posTypes;
    // Pre-incremented before use, so the first handle given out is 101.
    int nextHandle = 100;
    int addMaps = 0;
    std::vector<int> mapModes;
    std::vector<bool> mapDirs;
    std::vector<int> clearedBlocks;

    // Answers the running count of maps added, so the first map gets 1.
    int AddMap(const char*, int) override { return ++addMaps; }
    int AddMapEle(int hostId, float x, float y, int, int, float, float, const char* picture, const char*,
                  const char*) override
    {
        elements[++nextHandle] = {hostId, x, y, picture};
        return nextHandle;
    }
    int MoveMapEle(int element, float x, float y, int, int, bool, bool, bool, bool, int) override
    {
        // operator[] creates a default entry for a handle it does not hold, so moving such a
        // handle leaves an element with robot id 0.
        elements[element].x = x;
        elements[element].y = y;
        return 0;
    }
    int ChangeMapEle(int element, const char* picture, const char*, const char*) override
    {
        elements[element].picture = picture;
        return 0;
    }
    int DelMapEle(int element) override
    {
        deleted.push_back(element);
        elements.erase(element);
        return 0;
    }
    int SetMapPosType(int cell, int kind, const char* picture, const char* text, int flag) override
    {
        // Each call becomes one string of its fields joined by '|'. For example, cell 5, kind 2,
        // picture "p", text "t" and flag 0 give "5|2|p|t|0".
        posTypes.push_back(std::to_string(cell) + "|" + std::to_string(kind) + "|" + picture + "|" + text + "|"
                           + std::to_string(flag));
        return 0;
    }
    int SetMapMode(int mode) override
    {
        mapModes.push_back(mode);
        return 0;
    }
    int SetMapBlock(int, const int*, const int*, int, int) override { return 0; }
    int SetMaxValue(int, int, int) override { return 0; }
    int SetMapValue(const int*, int, int, int, int) override { return 0; }
    int SetMapNegPos(int, int) override { return 0; }
    int SetMapDir(const int*, int) override { return 0; }
    int SetMapCross(const char*) override { return 0; }
    int SetAllQRCodes(const char*) override { return 0; }
    int SetMapPoint(const char*, int) override { return 0; }
    int TPSetMapValue(const char*, int, int) override { return 0; }
    int SetPreparedMap(const std::shared_ptr<EMapPreparedMap>&, int, int) override { return 0; }
    void ShowMapDir(bool show) override { mapDirs.push_back(show); }
    int SetDisplayBizEleTyp(const char*) override { return 0; }
    int SetToolBarMapMsg(const char*, const char*, const char*, const char*) override { return 0; }
    int SetMapPosContent(int, const char*) override { return 0; }
    int SetMapPosValue(int, int) override { return 0; }
    int ClearMapBlckCoor(int kind) override
    {
        clearedBlocks.push_back(kind);
        return 0;
    }
    int ChangeMapEleByStatus(int, const char*, int, int, int) override { return 0; }
    int SetBoxDetails(int, int, const std::map<int, std::string>&) override { return 0; }
    int SetMapEleTrack(int, const int*, const int*, int, bool) override { return 0; }
    int SelectMapEle(int, bool, bool) override { return 0; }

    // Returns the first matching element in handle order, or null. The pointer is valid only until
    // that element is erased.
    const Element* OfRobot(int robotId) const
    {
        for (const auto& entry : elements)
            if (entry.second.robotId == robotId)
                return &entry.second;
        return nullptr;
    }
};

} // namespace PlayerTest
