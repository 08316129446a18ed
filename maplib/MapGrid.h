#pragma once
// The map's grid: its cells (room for the largest grid, the first rows x columns in use), the
// cell size in millimetres, the offset of the host's cell numbers and the world extents in
// metres (for a topology map, those of its objects). Every change is reported to the owner.

#include "maplib/EMapRecords.h"
#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <QPoint>
#include <QPointF>
#include <functional>
#include <memory>

struct CMapWorld
{
    float left = 0, bottom = 0, right = 100, top = 100, width = 100, height = 100;
};

class ZANDOR_EXPORT CMapGrid
{
public:
    static constexpr int kMaxGrid = 500;
    static constexpr int kCellCount = kMaxGrid * kMaxGrid;

    explicit CMapGrid(std::function<void()> changed);
    ~CMapGrid();
    CMapGrid(const CMapGrid&) = delete;
    CMapGrid& operator=(const CMapGrid&) = delete;

    // Every cell emptied, one cell in use, square cells.
    void Reset();
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    int CellsInUse() const { return m_rows * m_cols; }
    // The grid's size; the cells keep what they hold.
    void SetSize(int columns, int rows);

    const EMapCell& Cell(int index) const { return m_cells[index]; }
    const EMapCell* Cells() const { return m_cells.get(); }
    EMapCell& EditCell(int index);
    // Every cell, to change in place.
    EMapCell* EditCells();

    // Millimetres; the aspect (1, 1.5 or 0.667) follows from them.
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    float CellAspect() const { return m_cellAspect; }
    void SetCellSize(int width, int height);

    // Added to a cell's column and row to give the host's numbers.
    const QPoint& NegOffset() const { return m_negOffset; }
    void SetNegOffset(const QPoint& offset);

    const CMapWorld& World() const { return m_world; }
    void SetWorld(const CMapWorld& world);
    // The world of the grid: half a cell beyond the cells on every side.
    void SetWorldFromCells();

    // Where the grid lies on the screen when drawn into `map` (client pixels): a cell's
    // rectangle and the centre of a column and row; map millimetres and world metres to
    // client pixels and back.
    CMapRect CellRectIn(const CMapRect& map, const EMapCell& cell) const;
    QPoint CellCenter(const CMapRect& map, int column, int row) const;
    QPoint MmToScreen(const CMapRect& map, int x, int y) const;
    QPoint ScreenToMm(const CMapRect& map, int x, int y) const;
    QPointF WorldToScreen(const CMapRect& map, float x, float y) const;

private:
    std::unique_ptr<EMapCell[]> m_cells;
    int m_rows = 1;
    int m_cols = 1;
    int m_cellWidth = 1000;
    int m_cellHeight = 1000;
    float m_cellAspect = 1.0f;
    QPoint m_negOffset;
    CMapWorld m_world;
    std::function<void()> m_changed;
};
