#pragma once
// A map read into the library's own records off the GUI thread, to be handed in on it
// without a document read there (Emap_Prepare..., Emap_SetPreparedMap): a topology map's
// points and lines, built as the control draws them, or a grid map's crossings and cells with
// offsets or attributes, keyed by cell for the grid's columns.

#include "maplib/EMapRecords.h"
#include "maplib/MapGrid.h"
#include "maplib/MapObjectList.h"
#include "maplib/xml/MapXml.h"

#include <map>
#include <memory>
#include <vector>

// A topology map's drawing objects, built from its records: the points in their order, then
// the lines; and the extents of the points that have a place (x and y not negative), 5 map
// units beyond them on each side. The control takes the objects over as they are and only
// lays them out in its window.
struct EMapTopology
{
    CMapObjectList objects;
    CMapWorld world;
};

struct EMapPreparedMap
{
    enum class Kind { Topology, GridCells };
    Kind kind = Kind::Topology;
    // The map's header fields; its points and lines are in `built`.
    MapXml::MapCfgDoc topology;
    EMapTopology built;
    int columns = 0;
    std::map<int, MapCrossPoint> crosses;
    std::map<int, MapCrossPoint> pointInfo;
};

namespace Base {
class CMarkupSTL;
}

// Builds the objects of the document's points and lines, which move into them (the
// document's lists are emptied), on any thread: what they take is charged to the thread's
// memory account before they are built, and the work stops when the account says it is to.
// 0 with `out` filled, -1 refused (no room, or stopped) with `out` empty.
int BuildTopology(MapXml::MapCfgDoc& doc, EMapTopology& out);

// The preparations behind the exports: 0 with `out` set, -1 refused (no MapCfg root, or no
// room on the thread's memory account for the records and their objects, or stopped).
int PrepareTopology(Base::CMarkupSTL& document, std::shared_ptr<EMapPreparedMap>& out);
int PrepareGridCells(int columns, std::vector<MapCrossPoint>& crosses, std::vector<MapCrossPoint>& pointInfo,
                     std::shared_ptr<EMapPreparedMap>& out);
