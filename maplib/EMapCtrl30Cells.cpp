// Grid and cell operations of the map control.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawObject.h"
#include "maplib/DrawPoint.h"
#include "maplib/EmapImage.h"

#include "base/CodePage.h"

#include <algorithm>

// Resizes the grid to columns by rows, sets the view angle, then resets each in-use cell to flags
// 0 and value 0 and gives it coordinates from its row-major index. It returns -1 for a size
// outside 1..kMaxGrid on either axis. The change mark is set before that check, so a rejected size
// still marks the control changed.
int CEMapCtrl30::SetMaxValue(int columns, int rows, int angle)
{
    MarkChanged();
    if (columns < 1 || rows < 1 || columns > kMaxGrid || rows > kMaxGrid)
        return -1;
    m_grid.SetSize(columns, rows);
    m_view.SetAngle(angle);
    // Cells are row-major: with 4 columns, index 9 gets nX 9 % 4 = 1 and nY 9 / 4 = 2.
    for (int i = 0; i < CellsInUse(); ++i) {
        EMapCell& cell = m_grid.EditCell(i);
        cell.dwFlags = 0;
        cell.nValue = 0;
        cell.nX = i % m_grid.Cols();
        cell.nY = i / m_grid.Cols();
    }
    // Cell texts are kept by cell position, and a new column count gives each position a different
    // column and row, so all texts are dropped.
    m_cellContent.EditTexts().clear();
    return 0;
}

// Stores the offset that other methods add to a cell's column and row when reporting cells to the
// host (GetMapBlckCoor, OnLeftPress) and subtract when taking host coordinates (SetMapBlock). Each
// axis must lie in -500..500, bounds included, or -1 is returned and the offset is kept.
int CEMapCtrl30::SetMapNegPos(int x, int y)
{
    MarkChanged();
    if (x < -500 || x > 500 || y < -500 || y > 500)
        return -1;
    m_grid.SetNegOffset(QPoint(x, y));
    return 0;
}

// Pushes the grid's column count, row count and cell aspect into the frame. With no frame it does
// nothing.
void CEMapCtrl30::ApplyGridToView()
{
    if (!m_view.Frame())
        return;
    m_view.Frame()->SetMapGrid(static_cast<float>(m_grid.Cols()), static_cast<float>(m_grid.Rows()), m_grid.CellAspect(), 5);
    // When auto-fit is on and the view is already fitted, the view is refitted, which takes the
    // place of the refresh and the rectangle copy below.
    if (m_view.AutoFit() && m_view.Fitted()) {
        FitToWindow(true);   // the fit of the load, now for the map's real grid
        return;
    }
    // The refresh runs before TakeFrameRect, so the view takes the frame's rectangle as it is
    // after the new grid was applied.
    m_view.Frame()->Refresh();
    m_view.TakeFrameRect();
}

// Loads a cell map: the repaint timer is stopped while cells are rewritten and restarted on both
// the success and the failure path. Only the first count cells are rewritten; cells past count
// keep their earlier value, flags and text. A count of 0 with a null array is accepted and only
// marks the map loaded and resizes the view.
int CEMapCtrl30::SetMapValue(const int* values, int count, int cellWidth, int cellHeight, int platformType)
{
    MarkChanged();
    m_timer.stop();
    if (count > CellsInUse() || count < 0 || (count > 0 && values == nullptr)) {
        // A rejected map must not freeze the view: repainting goes on.
        m_timer.start(kRepaintMs);
        return -1;
    }
    // Map type 1 selects the cell branches of the other methods; type 2 selects their drawn-point
    // branches.
    m_nMapType = 1;
    for (int i = 0; i < count; ++i) {
        EMapCell& cell = m_grid.EditCell(i);
        cell.dwFlags = 0;
        cell.nValue = values[i];
        cell.nX = i % m_grid.Cols();
        cell.nY = i / m_grid.Cols();
    }
    m_nPlatformType = platformType;
    // Cell size is set before the grid goes to the view, and the world extent is derived from the
    // cells after it.
    m_grid.SetCellSize(cellWidth, cellHeight);
    ApplyGridToView();
    m_grid.SetWorldFromCells();
    m_bMapLoaded = true;
    // The client rectangle is taken from the widget's current size, with its origin at 0,0.
    m_view.SetClientRect(CMapRect{0, 0, width(), height()});
    m_timer.start(kRepaintMs);
    return 0;
}

// With map type 2, position is a point id looked up through FindPoint, and the change mark is set
// only when the value really differs. Otherwise position is a row-major cell index, checked
// against CellsInUse. The cell branch writes the value without setting the change mark.
int CEMapCtrl30::SetMapPosValue(int position, int value)
{
    if (m_nMapType == 2) {
        CDrawPoint* point = FindPoint(position);
        if (point == nullptr)
            return -1;
        if (point->GetPointValue() != value) {
            point->SetPointValue(value);
            MarkChanged();
        }
        return 0;
    }
    if (position < 0 || position >= CellsInUse())
        return -1;
    // The read-only Cell is compared first, so EditCell is reached only when the value changes.
    if (m_grid.Cell(position).nValue != value)
        m_grid.EditCell(position).nValue = value;
    return 0;
}

// Copies every in-use cell value into destination, which must hold at least CellsInUse entries. It
// returns -2 as soon as a cell with value 26 has no cross-point entry or has a negative
// coordinate; the cells before it have already been written by then.
int CEMapCtrl30::GetMapValue(int* destination, int count) const
{
    if (destination == nullptr || count < CellsInUse())
        return -1;
    for (int i = 0; i < CellsInUse(); ++i) {
        int value = m_grid.Cell(i).nValue;
        if (value == 26) {
            auto cross = m_crossPoints.Crosses().find(i);
            if (cross == m_crossPoints.Crosses().end() || cross->second.fx < 0 || cross->second.fy < 0)
                return -2;
        }
        // Platform type 3 reports some values under other codes: 21 becomes 10, and 14 or 29
        // become 13. Every other value is passed through unchanged.
        if (m_nPlatformType == 3) {
            if (value == 21)
                value = 10;
            else if (value == 14 || value == 29)
                value = 13;
        }
        destination[i] = value;
    }
    return 0;
}

// Text arrives in the local ANSI code page and is widened before it is stored. Points (map type 2)
// are renamed, with the change mark set only if the name differs. Cells keep the text in content
// slot 0, and that write does not set the change mark.
int CEMapCtrl30::SetMapPosContent(int position, const std::string& text)
{
    if (m_nMapType == 2) {
        CDrawPoint* point = FindPoint(position);
        if (point == nullptr)
            return -1;
        const std::wstring name = Base::AnsiToUnicode(text);
        if (point->GetPointName() != name) {
            point->SetName(name);
            MarkChanged();
        }
        return 0;
    }
    if (position < 0 || position >= CellsInUse())
        return -1;
    m_cellContent.SetText(position, 0, Base::AnsiToUnicode(text));
    return 0;
}

// The reverse of SetMapPosContent. It reads the point's name, or the cell's content slot 0, and
// narrows it back to the local code page. It returns -1 for an unknown point or a position outside
// the grid.
int CEMapCtrl30::GetMapPosContent(int position, std::string& out) const
{
    if (m_nMapType == 2) {
        CDrawPoint* point = FindPoint(position);
        if (point == nullptr)
            return -1;
        out = Base::UnicodeToAnsi(point->GetPointName());
        return 0;
    }
    if (position < 0 || position >= CellsInUse())
        return -1;
    out = Base::UnicodeToAnsi(m_cellContent.Text(position, 0));
    return 0;
}

// The kind value is treated as a bit mask that is OR'd into the flags when set is true and cleared
// when it is false. For example, flags 0b0101 with kind 4 and set false give 0b0001.
int CEMapCtrl30::SetMapPosType(int position, int kind, const std::string& picture, const std::string& text, bool set)
{
    const auto withKind = [kind, set](quint32 flags) {
        return set ? (flags | static_cast<quint32>(kind)) : (flags & ~static_cast<quint32>(kind));
    };
    if (m_nMapType == 2) {
        CDrawPoint* point = FindPoint(position);
        if (point == nullptr)
            return -1;
        // The point's state is captured before any setter runs, so that any difference found
        // afterwards in the mark type, text, picture or flags triggers the change mark.
        const bool typed = point->GetMarkType();
        const std::wstring pointText = point->GetPointText();
        const std::string podPicture = point->GetPodPicture();
        const quint32 flags = point->GetPointFlags();
        // A kind of 1 only toggles the flag bit. Every other kind also sets the point's mark type
        // from set and replaces its text and picture.
        if (kind != 1) {
            point->SetMarkType(set);
            point->SetPointText(Base::AnsiToUnicode(text));
            point->SetPictureName(Base::AnsiToUnicode(picture));
        }
        point->SetPointFlags(withKind(flags));
        if (typed != point->GetMarkType() || pointText != point->GetPointText()
            || podPicture != point->GetPodPicture() || flags != point->GetPointFlags())
            MarkChanged();
        return 0;
    }
    if (position < 0 || position >= CellsInUse())
        return -1;
    // Cells store only the flag bits and the text. The picture argument plays no part in this
    // branch.
    const quint32 flags = withKind(m_grid.Cell(position).dwFlags);
    if (flags != m_grid.Cell(position).dwFlags)
        m_grid.EditCell(position).dwFlags = flags;
    // Content slot 3 is written on every call, even when the flags did not change.
    m_cellContent.SetText(position, 3, Base::AnsiToUnicode(text));
    return 0;
}

// Copies one direction value per cell into the first count cells, using the same count and null
// checks as SetMapValue. Later cells keep their earlier direction.
int CEMapCtrl30::SetMapDir(const int* directions, int count)
{
    MarkChanged();
    if (count > CellsInUse() || count < 0 || (count > 0 && directions == nullptr))
        return -1;
    for (int i = 0; i < count; ++i)
        m_grid.EditCell(i).nDir = directions[i];
    return 0;
}

// Copies every in-use cell's direction into destination, which must hold at least CellsInUse
// entries, or -1 is returned.
int CEMapCtrl30::GetMapDir(int* destination, int count) const
{
    if (destination == nullptr || count < CellsInUse())
        return -1;
    for (int i = 0; i < CellsInUse(); ++i)
        destination[i] = m_grid.Cell(i).nDir;
    return 0;
}

// A negative position returns -1. With map type 2, every point that ForEachPoint yields for this
// position gets all four details. A point is rewritten only when detail 0 or 1 differs, so a call
// that changes only t3 or t4 leaves it as it is. Cells keep t1 and t2 in content slots 1 and 2,
// and a position past the grid is ignored but still returns 0.
int CEMapCtrl30::SetPosDetails(int position, const std::string& t1, const std::string& t2, const std::string& t3,
                               const std::string& t4)
{
    if (position < 0)
        return -1;
    if (m_nMapType == 2) {
        const std::wstring d1 = Base::AnsiToUnicode(t1), d2 = Base::AnsiToUnicode(t2);
        m_objects.ForEachPoint(position, [&](CDrawPoint* point) {
            if (point->GetDetail(0) != d1 || point->GetDetail(1) != d2) {
                point->SetDetails(d1, d2, Base::AnsiToUnicode(t3), Base::AnsiToUnicode(t4));
                MarkChanged();
            }
        });
        return 0;
    }
    if (position < CellsInUse()) {
        m_cellContent.SetText(position, 1, Base::AnsiToUnicode(t1));
        m_cellContent.SetText(position, 2, Base::AnsiToUnicode(t2));
    }
    return 0;
}

// Stores the flag and sets show-path on every drawn object, points included.
void CEMapCtrl30::ShowMapDir(bool on)
{
    MarkChanged();
    m_bShowMapDir = on;
    for (CDrawObject* object : m_objects.All())
        object->SetShowPath(on);
}

// The flag goes on every in-use cell, and with map type 2 also on every drawn point. Objects that
// are not CDrawPoint are skipped by the cast.
void CEMapCtrl30::ShowPosDetails(bool on)
{
    MarkChanged();
    for (int i = 0; i < CellsInUse(); ++i)
        m_grid.EditCell(i).bShowDetails = on;
    m_bShowPosDetails = on;
    if (m_nMapType == 2) {
        for (CDrawObject* object : m_objects.All()) {
            if (auto* point = dynamic_cast<CDrawPoint*>(object))
                point->SetShowDetails(on);
        }
    }
}

// Works the same way as ShowPosDetails, but for the name display: all cells and, on a point map,
// all points.
void CEMapCtrl30::ShowPosNameDetails(bool on)
{
    MarkChanged();
    for (int i = 0; i < CellsInUse(); ++i)
        m_grid.EditCell(i).bShowName = on;
    m_bShowPosName = on;
    if (m_nMapType == 2) {
        for (CDrawObject* object : m_objects.All()) {
            if (auto* point = dynamic_cast<CDrawPoint*>(object))
                point->SetShowName(on);
        }
    }
}

// True only when the last recorded block clear was for this kind, and the marks, paints and ticks
// counters all still equal the values snapshotted at that clear.
bool CEMapCtrl30::BlockClearUndoable(int kind) const
{
    return m_blockClear.kind == kind && m_blockClear.marks == m_nMarks && m_blockClear.paints == m_nPaints
           && m_blockClear.ticks == m_nTicks;
}

// Kinds 0 and 1 on a cell map set blocked flag 0 or 1 on each listed cell; they never clear one.
// Kind 2 replaces the list of block points. When an undoable clear of the same kind exists and
// this call puts back exactly what it removed, m_bChanged returns to its value before the clear.
int CEMapCtrl30::SetMapBlock(int element, const int* xs, const int* ys, int count, int kind)
{
    Q_UNUSED(element);
    const bool undoable = BlockClearUndoable(kind);
    bool restored = false;
    const bool none = xs == nullptr || ys == nullptr || count <= 0;
    if ((kind == 0 || kind == 1) && m_nMapType == 1 && !none) {
        const quint32 flag = kind == 0 ? kCellBlocked0 : kCellBlocked1;
        std::vector<int> cells;
        for (int j = 0; j < count; ++j) {
            // Host coordinates have the negative offset removed. For example, with offset (-2,-3),
            // the host point (0,0) becomes column 2, row 3.
            const int column = xs[j] - m_grid.NegOffset().x();
            const int row = ys[j] - m_grid.NegOffset().y();
            // A column or row outside the grid must not land in a neighbouring row.
            if (column < 0 || column >= m_grid.Cols() || row < 0 || row >= m_grid.Rows())
                continue;
            const int index = column + row * m_grid.Cols();
            if (!(m_grid.Cell(index).dwFlags & flag))
                m_grid.EditCell(index).dwFlags |= flag;
            // Cells that already had the flag are collected as well, because the comparison is
            // against every cell that carries the mark.
            cells.push_back(index);
        }
        if (undoable) {
            // Since the clear no cell had the mark: it now marks exactly these.
            std::sort(cells.begin(), cells.end());
            cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
            restored = cells == m_blockClear.cells;
        }
    } else if (kind == 2) {
        std::vector<QPoint> points;
        // When no points are given, the list stays empty, so kind 2 with no points clears the
        // block points.
        for (int j = 0; !none && j < count; ++j)
            points.emplace_back(xs[j], ys[j]);
        if (points != m_blocks.Points())
            m_blocks.EditPoints() = points;
        restored = undoable && points == m_blockClear.points;
    }
    if (restored)
        m_bChanged = m_blockClear.pendingBefore;
    // The clear record for this kind is dropped whether or not it was restored, so only the first
    // set after a clear can restore the change mark.
    if (m_blockClear.kind == kind)
        m_blockClear = CBlockClear();
    return 0;
}

// Removes one kind of block mark and records what it removed, so that a following SetMapBlock of
// the same kind can recognise an exact restore. Cell flags and block points are removed without
// setting the change mark. Clearing point block marks on a map that is not a cell map sets the
// change mark and makes no record.
int CEMapCtrl30::ClearMapBlckCoor(int kind)
{
    CBlockClear cleared;
    cleared.kind = kind;
    cleared.pendingBefore = m_bChanged;
    if ((kind == 0 || kind == 1) && m_nMapType == 1) {
        const quint32 flag = kind == 0 ? kCellBlocked0 : kCellBlocked1;
        // Cells are visited in ascending index order, so the recorded list is already sorted for
        // the comparison in SetMapBlock.
        for (int i = 0; i < CellsInUse(); ++i) {
            if (m_grid.Cell(i).dwFlags & flag) {
                m_grid.EditCell(i).dwFlags &= ~flag;
                cleared.cells.push_back(i);
            }
        }
    } else if (kind == 0) {
        for (CDrawObject* object : m_objects.All()) {
            auto* point = dynamic_cast<CDrawPoint*>(object);
            if (point != nullptr && point->GetBlockMark() != 0) {
                point->SetBlockMark(0);
                MarkChanged();
            }
        }
    } else if (kind == 2 && !m_blocks.Points().empty()) {
        cleared.points = m_blocks.Points();
        m_blocks.EditPoints().clear();
    }
    // A record is stored only when something was removed. A clear that found nothing keeps the
    // earlier record in place.
    if (!cleared.cells.empty() || !cleared.points.empty()) {
        cleared.marks = m_nMarks;
        cleared.paints = m_nPaints;
        cleared.ticks = m_nTicks;
        m_blockClear = std::move(cleared);
    }
    return 0;
}

// Allocates the result with new[] and hands it over through points; the caller owns it and must
// free it with delete[]. The array always has at least one element, even when count is 0. A point
// map in mode 5 yields corners 0 and 2 of the selected rectangle (opposite corners) plus the names
// of the selected areas.
int CEMapCtrl30::GetMapBlckCoor(QPoint*& points, int& count, std::vector<std::string>* areaKeys)
{
    std::vector<QPoint> found;
    if (m_nMapType == 2 && m_nMapMode == 5) {
        found.push_back(m_blocks.SelectedCorners()[0]);
        found.push_back(m_blocks.SelectedCorners()[2]);
        if (areaKeys != nullptr) {
            for (const auto& entry : m_blocks.Blocks()) {
                if (entry.second.bSelected)
                    areaKeys->push_back(entry.first);
            }
        }
    } else if (m_nMapType == 2) {
        for (CDrawObject* object : m_objects.All()) {
            auto* point = dynamic_cast<CDrawPoint*>(object);
            if (point != nullptr && (point->GetPointFlags() & kCellSelected)) {
                const QPointF pos = point->GetPointPos();
                // Point positions are scaled by 1000 and rounded; for example, x 2.5 gives 2500.
                found.emplace_back(RoundToInt(pos.x() * 1000.0), RoundToInt(pos.y() * 1000.0));
            }
        }
    } else {
        // In map cells, as the functions that take cells read them (SetMapBlock, SetSelPos).
        for (int i = 0; i < CellsInUse(); ++i) {
            if (m_grid.Cell(i).dwFlags & kCellSelected)
                found.emplace_back(m_grid.Cell(i).nX + m_grid.NegOffset().x(), m_grid.Cell(i).nY + m_grid.NegOffset().y());
        }
    }
    count = static_cast<int>(found.size());
    points = new QPoint[found.empty() ? 1 : found.size()];
    std::copy(found.begin(), found.end(), points);
    return 0;
}

// Runs a navigation command and always returns 0. Commands 1001-1004 pan by 12 up, down, left or
// right. Commands 1005, 1006 and 1008 set the zoom from tenths, so 25 gives 2.5, and a value below
// 0.1 (such as 0) is ignored. Commands 1007, 1009 and 1010 centre on the map, after resetting the
// zoom (1009) or rotating by 90 degrees (1010). Other codes do nothing but still set the change
// mark.
int CEMapCtrl30::OnNavigate(quintptr command, qintptr zoomTimesTen)
{
    MarkChanged();
    // Centring is skipped while the map rectangle has no width or height.
    auto centreOnMap = [this] {
        if (m_view.MapRect().Width() > 0 && m_view.MapRect().Height() > 0)
            CenterOn(m_view.MapRect().Centre().x(), m_view.MapRect().Centre().y());
    };
    switch (command) {
    case 1001: Pan(0, -12); break;
    case 1002: Pan(0, 12); break;
    case 1003: Pan(-12, 0); break;
    case 1004: Pan(12, 0); break;
    case 1005:
    case 1006:
    case 1008: {
        const float zoom = zoomTimesTen / 10.0f;
        if (zoom >= 0.1f)
            SetZoom(zoom);
        break;
    }
    case 1007: centreOnMap(); break;
    case 1009:
        if (m_view.Frame())
            ResetZoom();
        centreOnMap();
        break;
    case 1010:
        Rotate90();
        centreOnMap();
        break;
    default: break;
    }
    return 0;
}
