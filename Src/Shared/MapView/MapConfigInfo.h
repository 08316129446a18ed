#pragma once
// One map's configuration and the small per-map records kept beside it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

enum MapTypeCode
{
    MapTypeGrid = 1,
    MapTypePoint = 2,
};

struct MapConfigInfo
{
    std::string mapCode;
    std::string mapName;
    std::string zorIP;
    std::string spareText1;
    std::string spareText2;
    std::string content;
    std::string tpsMapCode;
    std::string groundTypeCode;
    std::int32_t sysType = 0;
    std::int32_t pubPort = 0;
    std::int32_t ctrlPort = 0;
    // The map library's id of the map, -1 until it holds the map. Atomic: the map panel
    // sets it on the GUI thread while message threads copy the record.
    std::atomic<std::int32_t> mapHandle{-1};
    std::int32_t orgType = 0;
    std::int32_t typeCode = MapTypeGrid;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::int32_t unitWidth = 0;
    std::int32_t unitHeight = 0;
    std::int32_t cellCount = 0;   // cells each grid holds
    // The map's grids; every copy of the record keeps them alive (gridOwner), also after
    // a later load has replaced the map.
    std::int32_t* cellValues = nullptr;
    std::int32_t* cellDirections = nullptr;
    std::shared_ptr<const void> gridOwner;
    std::int32_t leftBottomX = 0;
    std::int32_t leftBottomY = 0;

    MapConfigInfo() = default;
    MapConfigInfo(const MapConfigInfo& other) { *this = other; }
    MapConfigInfo& operator=(const MapConfigInfo& other);

    void SetMapHandle(int handle) { mapHandle.store(handle, std::memory_order_relaxed); }
    int GetMapHandle() const { return mapHandle.load(std::memory_order_relaxed); }
};

inline MapConfigInfo& MapConfigInfo::operator=(const MapConfigInfo& other)
{
    if (this == &other)
        return *this;
    mapCode = other.mapCode;
    mapName = other.mapName;
    zorIP = other.zorIP;
    spareText1 = other.spareText1;
    spareText2 = other.spareText2;
    content = other.content;
    tpsMapCode = other.tpsMapCode;
    groundTypeCode = other.groundTypeCode;
    sysType = other.sysType;
    pubPort = other.pubPort;
    ctrlPort = other.ctrlPort;
    mapHandle.store(other.GetMapHandle(), std::memory_order_relaxed);
    orgType = other.orgType;
    typeCode = other.typeCode;
    rows = other.rows;
    columns = other.columns;
    unitWidth = other.unitWidth;
    unitHeight = other.unitHeight;
    cellCount = other.cellCount;
    cellValues = other.cellValues;
    cellDirections = other.cellDirections;
    gridOwner = other.gridOwner;
    leftBottomX = other.leftBottomX;
    leftBottomY = other.leftBottomY;
    return *this;
}

struct WorkbenchCell
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t index = 0;
};

struct MapTopoPoint
{
    std::string code;
    std::int32_t index = -1;
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t value = 0;
};
