#include "maplib/PreparedMap.h"

#include "maplib/DrawLine.h"
#include "maplib/DrawPoint.h"

#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "base/MemoryAccount.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

// The prepared map itself, beside what it holds.
bool ChargePreparedMap(Base::CMemoryHold& hold)
{
    return hold.Take(Base::HeapBytes(sizeof(EMapPreparedMap) + 2 * sizeof(void*) + sizeof(long)));
}

// A prepared table of cells: its entries by cell number, the records moved into them.
bool FillCells(int columns, std::vector<MapCrossPoint>& cells, std::map<int, MapCrossPoint>& table,
               Base::CMemoryHold& hold)
{
    for (MapCrossPoint& cell : cells) {
        const long long index = static_cast<long long>(cell.y) * columns + cell.x;
        if (index < 0 || index > INT_MAX)
            continue;
        const auto found = table.find(static_cast<int>(index));
        if (found != table.end()) {
            found->second = std::move(cell);
            continue;
        }
        if (!hold.Take(Base::TreeNodeBytes<int, MapCrossPoint>()))
            return false;
        table.emplace(static_cast<int>(index), std::move(cell));
    }
    // The list itself is the host's to free.
    cells.clear();
    return true;
}

} // namespace

int BuildTopology(MapXml::MapCfgDoc& doc, EMapTopology& out)
{
    out.objects.Clear();
    out.world = CMapWorld();
    const std::int64_t points = static_cast<std::int64_t>(doc.points.size());
    const std::int64_t lines = static_cast<std::int64_t>(doc.lines.size());
    const std::size_t objects = doc.points.size() + doc.lines.size();
    // Every object and the lists that hold and find them, taken at once: a map that does not
    // fit is refused before any of it is built.
    Base::CMemoryHold hold;
    if (!hold.Take(points * Base::HeapBytes(sizeof(CDrawPoint)) + lines * Base::HeapBytes(sizeof(CDrawLine))
                   + Base::HeapBytes(objects * sizeof(std::unique_ptr<CDrawObject>))
                   + Base::HeapBytes(objects * sizeof(CDrawObject*))
                   + Base::HeapBytes(doc.points.size() * CMapObjectList::kBytesPerPoint))) {
        if (Base::CurrentWorkStopped())
            QLOG_WARN("Qarvel", "topology map not built: the work was stopped");
        else
            QLOG_WARN("Qarvel", "topology map not built: %lld points and %lld lines would take more memory than "
                                "there is room for",
                      static_cast<long long>(points), static_cast<long long>(lines));
        return -1;
    }
    // The account is asked now and then: a work that is to stop takes nothing more.
    const auto stopped = [&hold](std::size_t made) {
        if (made % 4096 != 0 || hold.Take(0))
            return false;
        QLOG_WARN("Qarvel", "topology map not built: the work was stopped");
        return true;
    };
    std::vector<std::unique_ptr<CDrawObject>> made;
    made.reserve(objects);
    bool placed = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (MapXml::TopoPoint& rec : doc.points) {
        if (stopped(made.size()))
            return -1;
        // The extents of the points that have a place.
        if (rec.x >= 0 && rec.y >= 0) {
            if (!placed) {
                minX = maxX = rec.x;
                minY = maxY = rec.y;
                placed = true;
            }
            minX = std::min(minX, rec.x);
            maxX = std::max(maxX, rec.x);
            minY = std::min(minY, rec.y);
            maxY = std::max(maxY, rec.y);
        }
        auto point = std::make_unique<CDrawPoint>();
        point->Record() = std::move(rec);
        made.push_back(std::move(point));
    }
    for (const MapXml::TopoLine& rec : doc.lines) {
        if (stopped(made.size()))
            return -1;
        auto line = std::make_unique<CDrawLine>();
        line->SetPoints(static_cast<CDrawPoint*>(made[rec.start].get()), static_cast<CDrawPoint*>(made[rec.end].get()));
        line->Attrs() = rec.attrs;
        made.push_back(std::move(line));
    }
    out.objects.AddAll(std::move(made));
    minX -= 5;
    maxX += 5;
    minY -= 5;
    maxY += 5;
    out.world = CMapWorld{minX, minY, maxX, maxY, maxX - minX, maxY - minY};
    // The records' lists are left empty: what they took goes back to the account they were
    // charged to as they were read (MapXml::ReadMapCfg, on this thread).
    const auto drop = [](auto& list) {
        using Item = typename std::decay_t<decltype(list)>::value_type;
        if (list.capacity() > 0)
            Base::CreditCurrent(Base::HeapBytes(list.capacity() * sizeof(Item)));
        std::decay_t<decltype(list)>().swap(list);
    };
    drop(doc.points);
    drop(doc.lines);
    hold.Keep();
    return 0;
}

int PrepareTopology(Base::CMarkupSTL& document, std::shared_ptr<EMapPreparedMap>& out)
{
    out.reset();
    Base::CMemoryHold hold;
    auto map = std::make_shared<EMapPreparedMap>();
    if (!ChargePreparedMap(hold))
        return -1;
    map->kind = EMapPreparedMap::Kind::Topology;
    if (MapXml::ReadMapCfg(document, map->topology) != 0 || BuildTopology(map->topology, map->built) != 0)
        return -1;
    hold.Keep();
    out = std::move(map);
    return 0;
}

int PrepareGridCells(int columns, std::vector<MapCrossPoint>& crosses, std::vector<MapCrossPoint>& pointInfo,
                     std::shared_ptr<EMapPreparedMap>& out)
{
    out.reset();
    Base::CMemoryHold hold;
    auto map = std::make_shared<EMapPreparedMap>();
    if (!ChargePreparedMap(hold))
        return -1;
    map->kind = EMapPreparedMap::Kind::GridCells;
    map->columns = columns;
    if (!FillCells(columns, crosses, map->crosses, hold) || !FillCells(columns, pointInfo, map->pointInfo, hold)) {
        QLOG_WARN("Qarvel", "grid cells not prepared: %s",
                  Base::CurrentWorkStopped() ? "the work was stopped"
                                             : "they would take more memory than there is room for");
        return -1;
    }
    hold.Keep();
    out = std::move(map);
    return 0;
}
