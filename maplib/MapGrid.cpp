/*
 * Holds a fixed array of cells sized for the largest grid, the grid's columns and rows, the cell
 * size, the offset of the host's numbers and the world extents. It converts between cells, map
 * millimetres, world metres and client pixels for a given map rectangle. Every setter and edit
 * accessor calls the owner's change callback.
 */
#include "maplib/MapGrid.h"

#include <cstring>

CMapGrid::CMapGrid(std::function<void()> changed)
    : m_cells(new EMapCell[kCellCount]()), m_changed(std::move(changed))
{
}

CMapGrid::~CMapGrid() = default;

void CMapGrid::Reset()
{
    // All kMaxGrid x kMaxGrid cells are zeroed, not only those in use.
    std::memset(static_cast<void*>(m_cells.get()), 0, sizeof(EMapCell) * kCellCount);
    m_rows = 1;
    m_cols = 1;
    m_cellAspect = 1.0f;
    m_changed();
}

void CMapGrid::SetSize(int columns, int rows)
{
    m_cols = columns;
    m_rows = rows;
    m_changed();
}

EMapCell& CMapGrid::EditCell(int index)
{
    m_changed();
    return m_cells[index];
}

EMapCell* CMapGrid::EditCells()
{
    m_changed();
    return m_cells.get();
}

void CMapGrid::SetCellSize(int width, int height)
{
    m_cellWidth = width;
    m_cellHeight = height;
    // Only which side is longer counts. For example, 1200 x 800 gives 1.5, 800 x 1200 gives 0.667,
    // and any square size gives 1.
    m_cellAspect = width == height ? 1.0f : (width > height ? 1.5f : 0.667f);
    m_changed();
}

void CMapGrid::SetNegOffset(const QPoint& offset)
{
    m_negOffset = offset;
    m_changed();
}

void CMapGrid::SetWorld(const CMapWorld& world)
{
    m_world = world;
    m_changed();
}

void CMapGrid::SetWorldFromCells()
{
    CMapWorld w;
    // For example, cells 1000 mm wide in 10 columns give a width of 11 m and a right edge of 10.5
    // m. The left edge is then -0.5 m, half a cell before column 0.
    w.width = m_cellWidth * (m_cols + 1) / 1000.0f;
    w.height = m_cellHeight * (m_rows + 1) / 1000.0f;
    w.right = m_cellWidth * (m_cols + 0.5f) / 1000.0f;
    w.top = m_cellHeight * (m_rows + 0.5f) / 1000.0f;
    w.left = w.right - w.width;
    w.bottom = w.top - w.height;
    SetWorld(w);
}

CMapRect CMapGrid::CellRectIn(const CMapRect& map, const EMapCell& cell) const
{
    // The cell size is rounded once, so every cell shares one width and the last column can end
    // short of or beyond map.right. For example, 1000 pixels over 3 columns gives 333.
    const int cw = RoundToInt(static_cast<double>(map.Width()) / m_cols);
    const int ch = RoundToInt(static_cast<double>(map.Height()) / m_rows);
    const int left = map.left + cw * cell.nX;
    // Rows count upward from the map's bottom edge.
    const int bottom = map.bottom - ch * cell.nY;
    return CMapRect{left, bottom - ch, left + cw, bottom};
}

QPoint CMapGrid::CellCenter(const CMapRect& map, int column, int row) const
{
    const int w = map.Width(), h = map.Height();
    // The integer division truncates here rather than rounding as CellRectIn does. For example,
    // width 1000 with 3 columns puts column 1's centre at 333 + 166 = 499 from the left.
    return QPoint(map.left + column * w / m_cols + w / m_cols / 2, map.bottom - row * h / m_rows - h / m_rows / 2);
}

QPoint CMapGrid::MmToScreen(const CMapRect& map, int x, int y) const
{
    // A zero world extent gives a factor of 0, which puts every point on the map's left or bottom
    // edge instead of dividing by zero.
    const float fx = m_world.width != 0 ? map.Width() / m_world.width : 0;
    const float fy = m_world.height != 0 ? map.Height() / m_world.height : 0;
    return QPoint(static_cast<int>(map.left + fx * (x / 1000.0f - m_world.left)),
                  static_cast<int>(map.bottom - fy * (y / 1000.0f - m_world.bottom)));
}

QPoint CMapGrid::ScreenToMm(const CMapRect& map, int x, int y) const
{
    const float w = map.Width(), h = map.Height();
    // An empty map rectangle gives the null point.
    if (w == 0 || h == 0)
        return QPoint();
    // This is the inverse of MmToScreen: pixels to metres through the world extents, then times
    // 1000.
    return QPoint(static_cast<int>(((x - map.left) * m_world.width / w + m_world.left) * 1000),
                  static_cast<int>(((map.bottom - y) * m_world.height / h + m_world.bottom) * 1000));
}

QPointF CMapGrid::WorldToScreen(const CMapRect& map, float x, float y) const
{
    // Here y is measured down from the map's top against the world's top, where MmToScreen
    // measures up from the bottom.
    return QPointF(map.left + map.Width() * (x - m_world.left) / m_world.width,
                   map.top + map.Height() * (m_world.top - y) / m_world.height);
}
