#include "SimWarehouse.h"

#include <cstdio>

namespace SimWarehouse {

namespace {

// Storage blocks are two places deep between aisle rows and six long between aisle columns.
constexpr int kRowPitch = 3;
constexpr int kColumnPitch = 7;
// Share of storage places left without a pod, in percent.
constexpr int kEmptyPercent = 8;

// Aisles from offset 1 (row or column 0 holds the chargers or workbenches) every pitch
// cells, an even number of them, so that the outermost two run opposite ways and close the
// ring road.
std::vector<int> Aisles(int cells, int pitch)
{
    std::vector<int> aisles;
    for (int at = 1; at < cells; at += pitch)
        aisles.push_back(at);
    if (aisles.size() % 2 == 1)
        aisles.pop_back();
    return aisles;
}

std::string Numbered(const char* prefix, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
}

} // namespace

void Draw(SimMap& map, std::mt19937& rng)
{
    const int columns = map.iColumns;
    const int rows = map.iRows;
    const std::vector<int> aisleRows = Aisles(rows, kRowPitch);
    const std::vector<int> aisleColumns = Aisles(columns, kColumnPitch);
    map.vecCellValues.assign(static_cast<std::size_t>(rows) * columns, ValueFloor);
    map.vecCellDirections.assign(map.vecCellValues.size(), AnyDirection);
    map.vecChargers.clear();
    map.shelves = Json::Value(Json::arrayValue);
    map.workbench = Json::Value(Json::arrayValue);
    if (aisleRows.size() < 2 || aisleColumns.size() < 2)
        return;   // Load refuses such maps
    const int firstRow = aisleRows.front(), lastRow = aisleRows.back();
    const int firstColumn = aisleColumns.front(), lastColumn = aisleColumns.back();
    auto at = [columns](int cx, int cy) { return static_cast<std::size_t>(cy) * columns + cx; };

    // Roads: even aisle rows run east, odd ones west; even aisle columns south, odd ones
    // north. With an even number of each the ring runs anticlockwise and every road
    // reaches every other.
    for (std::size_t k = 0; k < aisleRows.size(); ++k) {
        for (int cx = firstColumn; cx <= lastColumn; ++cx) {
            map.vecCellValues[at(cx, aisleRows[k])] = ValueRoad;
            map.vecCellDirections[at(cx, aisleRows[k])] = k % 2 == 0 ? East : West;
        }
    }
    for (std::size_t j = 0; j < aisleColumns.size(); ++j) {
        for (int cy = firstRow; cy <= lastRow; ++cy) {
            const std::size_t cell = at(aisleColumns[j], cy);
            const int way = j % 2 == 0 ? South : North;
            // A crossing lets robots go on or turn.
            map.vecCellDirections[cell] = map.vecCellValues[cell] == ValueRoad ? map.vecCellDirections[cell] + way : way;
            map.vecCellValues[cell] = ValueRoad;
        }
    }

    // Storage places between the aisles, numbered row by row from the bottom left.
    int place = 0;
    for (int cy = firstRow + 1; cy < lastRow; ++cy) {
        if ((cy - firstRow) % kRowPitch == 0)
            continue;   // an aisle
        for (int cx = firstColumn + 1; cx < lastColumn; ++cx) {
            if ((cx - firstColumn) % kColumnPitch == 0)
                continue;
            map.vecCellValues[at(cx, cy)] = ValueStorage;
            ++place;
            std::uniform_int_distribution<int> percent(0, 99);
            if (percent(rng) < kEmptyPercent)
                continue;
            map.vecCellValues[at(cx, cy)] = ValueShelf;
            Json::Value shelf(Json::objectValue);
            shelf["x"] = map.iLeftBottomX + cx;
            shelf["y"] = map.iLeftBottomY + cy;
            shelf["name"] = Numbered("S", place);
            shelf["podCode"] = Numbered("P", place);
            shelf["text3"] = "";
            shelf["text4"] = shelf["name"];
            shelf["mapCode"] = map.strCode;
            map.shelves.append(shelf);
        }
    }

    // Charging piles along the bottom wall, under the first road.
    for (int cx = firstColumn + 1; cx < lastColumn; ++cx) {
        map.vecCellValues[at(cx, 0)] = ValueCharger;
        map.vecChargers.push_back(SimCell{map.iLeftBottomX + cx, map.iLeftBottomY});
    }

    // Workbenches along the left wall: three where each westbound aisle meets the ring
    // road, entered from the road beside them.
    for (std::size_t k = 1; k < aisleRows.size(); k += 2) {
        for (int cy = aisleRows[k] - 1; cy <= aisleRows[k] + 1 && cy <= lastRow; ++cy) {
            map.vecCellValues[at(0, cy)] = ValueWorkbench;
            Json::Value bench(Json::objectValue);
            bench["index"] = map.workbench.size();
            // Workbench points count from the map's left bottom cell.
            bench["x"] = 0;
            bench["y"] = cy;
            bench["value"] = 0;
            bench["fx"] = 0;
            bench["fy"] = 0;
            bench["qrcode"] = "";
            bench["code"] = "WB" + std::to_string(map.workbench.size() + 1);
            map.workbench.append(bench);
        }
    }
}

} // namespace SimWarehouse

CSimRoads::CSimRoads(const SimMap& map)
    : m_left(map.iLeftBottomX),
      m_bottom(map.iLeftBottomY),
      m_columns(map.iColumns),
      m_rows(map.iRows),
      m_values(map.vecCellValues),
      m_directions(map.vecCellDirections)
{
}

int CSimRoads::Index(const SimCell& c) const
{
    const int cx = c.x - m_left, cy = c.y - m_bottom;
    if (cx < 0 || cy < 0 || cx >= m_columns || cy >= m_rows)
        return -1;
    const int index = cy * m_columns + cx;
    return static_cast<std::size_t>(index) < m_values.size() ? index : -1;
}

SimCell CSimRoads::CellAt(int index) const
{
    return SimCell{m_left + index % m_columns, m_bottom + index / m_columns};
}

int CSimRoads::Value(const SimCell& c) const
{
    const int index = Index(c);
    return index < 0 ? -1 : m_values[static_cast<std::size_t>(index)];
}

int CSimRoads::Neighbour(int index, int d) const
{
    const int cx = index % m_columns, cy = index / m_columns;
    static const int dx[] = {1, 0, -1, 0};
    static const int dy[] = {0, -1, 0, 1};
    const int nx = cx + dx[d], ny = cy + dy[d];
    if (nx < 0 || ny < 0 || nx >= m_columns || ny >= m_rows)
        return -1;
    return ny * m_columns + nx;
}

bool CSimRoads::MayLeave(int index, int d) const
{
    static const int digit[] = {SimWarehouse::East, SimWarehouse::South, SimWarehouse::West, SimWarehouse::North};
    return (m_directions[static_cast<std::size_t>(index)] / digit[d]) % 10 == 1;
}

bool CSimRoads::Route(const SimCell& start, const SimCell& goal, std::deque<SimCell>& route) const
{
    return RouteToNearest(start, {goal}, route) == 0;
}

int CSimRoads::RouteToNearest(const SimCell& start, const std::vector<SimCell>& goals, std::deque<SimCell>& route) const
{
    route.clear();
    const int from = Index(start);
    if (from < 0)
        return -1;
    std::vector<int> goalAt(m_values.size(), -1);
    for (std::size_t g = goals.size(); g-- > 0;) {
        const int at = Index(goals[g]);
        if (at >= 0)
            goalAt[static_cast<std::size_t>(at)] = static_cast<int>(g);   // the first of equals
    }
    if (goalAt[static_cast<std::size_t>(from)] >= 0)
        return goalAt[static_cast<std::size_t>(from)];
    std::vector<int> previous(m_values.size(), -1);
    std::deque<int> open{from};
    previous[static_cast<std::size_t>(from)] = from;
    int to = -1;
    while (!open.empty() && to < 0) {
        const int cell = open.front();
        open.pop_front();
        const bool onRoad = m_values[static_cast<std::size_t>(cell)] == SimWarehouse::ValueRoad;
        for (int d = 0; d < 4 && to < 0; ++d) {
            const int next = Neighbour(cell, d);
            if (next < 0 || previous[static_cast<std::size_t>(next)] >= 0)
                continue;
            // Off the start cell any way to a road, from a road into a goal beside it; along
            // the roads only their own ways.
            const bool goal = goalAt[static_cast<std::size_t>(next)] >= 0;
            if (!goal && (m_values[static_cast<std::size_t>(next)] != SimWarehouse::ValueRoad ||
                          (onRoad && !MayLeave(cell, d))))
                continue;
            previous[static_cast<std::size_t>(next)] = cell;
            if (goal)
                to = next;
            else
                open.push_back(next);
        }
    }
    if (to < 0)
        return -1;
    for (int cell = to; cell != from; cell = previous[static_cast<std::size_t>(cell)])
        route.push_front(CellAt(cell));
    return goalAt[static_cast<std::size_t>(to)];
}
