#include "maplib/MapGrid.h"

#include <cstring>

CMapGrid::CMapGrid(std::function<void()> changed)
    : m_cells(new EMapCell[kCellCount]()), m_changed(std::move(changed))
{
}

CMapGrid::~CMapGrid() = default;

void CMapGrid::Reset()
{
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
    w.width = m_cellWidth * (m_cols + 1) / 1000.0f;
    w.height = m_cellHeight * (m_rows + 1) / 1000.0f;
    w.right = m_cellWidth * (m_cols + 0.5f) / 1000.0f;
    w.top = m_cellHeight * (m_rows + 0.5f) / 1000.0f;
    w.left = w.right - w.width;
    w.bottom = w.top - w.height;
    SetWorld(w);
}
