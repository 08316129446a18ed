#pragma once
// A map read into the library's own records off the GUI thread, to be handed in on it
// without a document read there (Emap_Prepare..., Emap_SetPreparedMap): a topology map's
// points and lines, or a grid map's crossings and cells with offsets or attributes, keyed by
// cell for the grid's columns.

#include "maplib/EMapRecords.h"
#include "maplib/xml/MapXml.h"

#include <map>
#include <memory>
#include <vector>

struct EMapPreparedMap
{
    enum class Kind { Topology, GridCells };
    Kind kind = Kind::Topology;
    MapXml::MapCfgDoc topology;
    int columns = 0;
    std::map<int, MapCrossPoint> crosses;
    std::map<int, MapCrossPoint> pointInfo;
};

namespace Base {
class CMarkupSTL;
}

// The preparations behind the exports: 0 with `out` set, -1 refused (no MapCfg root, or no
// room on the thread's memory account for the records and what handing them in builds).
int PrepareTopology(Base::CMarkupSTL& document, std::shared_ptr<EMapPreparedMap>& out);
int PrepareGridCells(int columns, std::vector<MapCrossPoint>& crosses, std::vector<MapCrossPoint>& pointInfo,
                     std::shared_ptr<EMapPreparedMap>& out);
