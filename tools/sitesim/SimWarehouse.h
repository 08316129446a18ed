#pragma once
// A grid map laid out as a storage hall (a map's "layout": "warehouse"): blocks of storage
// places two deep and six long between one-way aisles, a ring road around them, charging
// piles along the bottom wall and workbenches along the left wall, three at the end of
// each aisle that runs toward that wall. The roads carry their one-way direction in the cell
// direction grid, so the map shows it and the robots keep to it.

#include "SimScenario.h"

#include <cstddef>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace SimWarehouse {

// Cell values of the layout (the map library's cell type codes): a storage place is a shelf
// while its pod belongs there, else an empty bin.
enum CellValue : int {
    ValueFloor = 0,
    ValueStorage = 1,
    ValueShelf = 2,
    ValueWorkbench = 10,
    ValueCharger = 11,
    ValueRoad = 16
};

// Direction digits of a cell (decimal digits, 1 where a robot may leave that way).
enum Direction : int { East = 1000, South = 100, West = 10, North = 1, AnyDirection = 1111 };

// Smallest hall the layout fits: two aisles each way around one block of storage places.
constexpr int kMinRows = 5;
constexpr int kMinColumns = 9;

// Draws the layout into the map: its cell values and directions, its charging piles
// (chargers), its storage places with pods (shelves, "S0001" / "P0001", a few places left
// empty, drawn from rng) and its workbench points ("WB1"..., counted from the left bottom
// cell as the web service hands them on).
void Draw(SimMap& map, std::mt19937& rng);

} // namespace SimWarehouse

// The roads of a warehouse map and routes along them. A route leaves its start cell for a
// neighbouring road, follows the roads as their directions allow and enters its goal from
// a neighbouring road; it never crosses a storage place, charger or workbench.
class CSimRoads
{
public:
    explicit CSimRoads(const SimMap& map);

    bool IsRoad(const SimCell& c) const { return Value(c) == SimWarehouse::ValueRoad; }
    // A storage place, with or without its pod.
    bool IsPlace(const SimCell& c) const
    {
        return Value(c) == SimWarehouse::ValueStorage || Value(c) == SimWarehouse::ValueShelf;
    }
    int Value(const SimCell& c) const;
    // The cell's index in the map's grids, -1 off the map.
    int Index(const SimCell& c) const;
    SimCell CellAt(int index) const;
    std::size_t CellCount() const { return m_values.size(); }

    // The cells after start up to and with goal, shortest first; false when none leads there.
    bool Route(const SimCell& start, const SimCell& goal, std::deque<SimCell>& route) const;
    // The shortest route to whichever of goals is nearest along the roads; its index in
    // goals, -1 when none can be reached.
    int RouteToNearest(const SimCell& start, const std::vector<SimCell>& goals, std::deque<SimCell>& route) const;

private:
    // Neighbour of index in direction d (0 east, 1 south, 2 west, 3 north), -1 off the map.
    int Neighbour(int index, int d) const;
    bool MayLeave(int index, int d) const;

    int m_left = 1;
    int m_bottom = 1;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<int> m_values;
    std::vector<int> m_directions;
};
