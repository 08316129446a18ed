#include "maplib/PreparedMap.h"

#include "maplib/DrawLine.h"
#include "maplib/DrawPoint.h"

#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "base/MemoryAccount.h"

#include <climits>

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

int PrepareTopology(Base::CMarkupSTL& document, std::shared_ptr<EMapPreparedMap>& out)
{
    out.reset();
    Base::CMemoryHold hold;
    auto map = std::make_shared<EMapPreparedMap>();
    if (!ChargePreparedMap(hold))
        return -1;
    map->kind = EMapPreparedMap::Kind::Topology;
    if (MapXml::ReadMapCfg(document, map->topology) != 0)
        return -1;
    // What handing it in builds on the GUI thread: a drawing object per point (with its two
    // empty labels) and per line, and their places in the object lists.
    const std::int64_t points = static_cast<std::int64_t>(map->topology.points.size());
    const std::int64_t lines = static_cast<std::int64_t>(map->topology.lines.size());
    const std::int64_t objects = points + lines;
    if (!hold.Take(points * (Base::HeapBytes(sizeof(CDrawPoint)) + 2 * Base::TreeNodeBytes<int, std::wstring>())
                   + lines * Base::HeapBytes(sizeof(CDrawLine))
                   + 2 * Base::HeapBytes(static_cast<std::size_t>(objects) * sizeof(void*))
                   + Base::HeapBytes(static_cast<std::size_t>(points) * sizeof(void*)))) {
        if (Base::CurrentWorkStopped())
            QLOG_WARN("Qarvel", "topology map not prepared: the work was stopped");
        else
            QLOG_WARN("Qarvel", "topology map not prepared: %lld points and %lld lines would take more memory than "
                                "there is room for",
                      static_cast<long long>(points), static_cast<long long>(lines));
        return -1;
    }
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
