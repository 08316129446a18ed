// View restore, picking by position, selected hosts and background-object attributes.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/EmapImage.h"
#include "maplib/WinMsg.h"

#include <cmath>

// Restores and reports the view, finds a picked point or cell and centres on it, sets or clears
// point selections, and applies attributes to background texts and areas. In topology maps (map
// type 2), picking searches the point objects by world position. In other maps, the two
// coordinates are a column and a row of the grid. Most setters call MarkChanged first so that the
// next tick redraws. View changes post messages to the host window, and to the overview window
// when the centre moved.
void CEMapCtrl30::SetView(float zoom, float cx, float cy)
{
    MarkChanged();
    // The frame's rectangle is taken into the view before the zoom and centre are changed, but
    // only when a map is loaded and a frame exists.
    if (m_bMapLoaded && m_view.Frame())
        m_view.TakeFrameRect();
    // A zoom outside (0, 20), such as 0, keeps the current zoom.
    if (zoom > 0 && zoom < 20)
        SetZoom(zoom);
    // A centre within 0.01 of (0, 0) means zoom only, so no window is told of a change.
    if (std::fabs(cx) < 0.01f && std::fabs(cy) < 0.01f)
        return;
    // The centre is a fraction of the map, so 1.4 becomes 1 and -0.2 becomes 0.
    cx = qBound(0.0f, cx, 1.0f);
    cy = qBound(0.0f, cy, 1.0f);
    // The overview window is refreshed only when SetCentre reports a move, but the host hears of a
    // view change either way.
    if (m_view.Frame() && m_view.Frame()->SetCentre(cx, cy)) {
        m_view.TakeFrameRect();
        PostMessage(m_pEagleWnd, WM_EMAP_OVERVIEW_REFRESH, 0, 0);
    }
    PostMessage(m_pHostWnd, WM_EMAP_VIEW_CHANGED, 0, 0);
}

bool CEMapCtrl30::GetView(float& zoom, float& cx, float& cy) const
{
    // Without a frame or a loaded map, the outputs are left untouched and false is returned.
    if (!m_view.Frame() || !m_bMapLoaded)
        return false;
    zoom = m_view.Frame()->GetZoom();
    m_view.Frame()->GetCentre(cx, cy);
    return true;
}

void CEMapCtrl30::ClearPointSelections()
{
    // Only the kCellSelected bit is cleared on each point; its other flags stay.
    for (CDrawObject* object : m_objects.All()) {
        if (auto* point = dynamic_cast<CDrawPoint*>(object))
            point->SetPointFlags(point->GetPointFlags() & ~kCellSelected);
    }
}

int CEMapCtrl30::SetSelPod(float x, float y)
{
    MarkChanged();
    // Topology maps need a point within 0.002 world units on both axes. The first match is centred
    // on screen but not flagged as selected, and -1 means no point matched.
    if (m_nMapType == 2) {
        ClearPointSelections();
        for (CDrawObject* object : m_objects.All()) {
            auto* point = object->IsPoint() ? dynamic_cast<CDrawPoint*>(object) : nullptr;
            if (point == nullptr)
                continue;
            const QPointF pos = point->GetPointPos();
            if (std::fabs(pos.x() - x) < 0.002 && std::fabs(pos.y() - y) < 0.002) {
                const QPointF s = WorldToScreen(static_cast<float>(pos.x()), static_cast<float>(pos.y()));
                CenterOn(static_cast<int>(s.x()), static_cast<int>(s.y()));
                return 0;
            }
        }
        return -1;
    }
    // Grid coordinates are truncated to a column and row, so 3.7 gives 3. The dialog is told of
    // the cell, and the view centres on the cell rectangle's top-left corner.
    const int column = static_cast<int>(x), row = static_cast<int>(y);
    PostMessage(m_pDialogWnd, WM_EMAP_CELL_PICKED, static_cast<quintptr>(column), row);
    const CMapRect r = CellRectOf(EMapCell{column, row, 0, 0, 0, false, false});
    CenterOn(r.left, r.top);
    return 0;
}

int CEMapCtrl30::SetSelPos(float x, float y, bool centre)
{
    MarkChanged();
    if (m_view.Frame())
        m_view.TakeFrameRect();
    if (m_nMapType == 2) {
        if (centre)
            ClearPointSelections();
        // The first pass, within 5 units, selects only the first close point. If it finds none,
        // the second pass, within 2000, flags every point in range and returns 0 after the pass.
        // With centre set, each of those points re-centres the view, so the last one wins.
        for (double tolerance : {5.0, 2000.0}) {
            bool found = false;
            for (CDrawObject* object : m_objects.All()) {
                auto* point = object->IsPoint() ? dynamic_cast<CDrawPoint*>(object) : nullptr;
                if (point == nullptr)
                    continue;
                const QPointF pos = point->GetPointPos();
                if (std::fabs(pos.x() - x) >= tolerance || std::fabs(pos.y() - y) >= tolerance)
                    continue;
                point->SetPointFlags(point->GetPointFlags() | kCellSelected);
                found = true;
                if (centre) {
                    const QPointF s = WorldToScreen(static_cast<float>(pos.x()), static_cast<float>(pos.y()));
                    CenterOn(static_cast<int>(s.x()), static_cast<int>(s.y()));
                }
                if (tolerance < 10)
                    return 0;  // the first close point only
            }
            if (found)
                return 0;
        }
        return -1;
    }
    const int column = static_cast<int>(x), row = static_cast<int>(y);
    // A cell outside the grid returns -1 and leaves the clicked cell as it was.
    if (column < 0 || column >= m_grid.Cols() || row < 0 || row >= m_grid.Rows())
        return -1;
    // The index is row-major, so with 10 columns, column 3 and row 2 give 23.
    m_nClickedCell = static_cast<int>(m_grid.Cols() * y + x);
    if (centre) {
        const CMapRect r = CellRect(m_nClickedCell);
        CenterOn(r.left, r.top);
    }
    return 0;
}

int CEMapCtrl30::SetSelectedHostsEmpty()
{
    // In map mode 4 the host list is kept. The result is 1 in every case.
    if (m_nMapMode != 4)
        m_selection.SetHosts({});
    return 1;
}

int CEMapCtrl30::SetBackObjectAttr(const EMapBackObjAttr& attr)
{
    MarkChanged();
    // The attribute is stored even when its index matches no text or area.
    m_selection.EditBackAttr() = attr;
    // Kind 0 finds a text by id, and kind 1 indexes the background areas with a bounds check. Any
    // other kind is only stored.
    if (attr.nKind == 0) {
        if (CDrawWordObject* text = m_texts.Find(attr.nIndex)) {
            // A colour alone leaves the layout, and so the box, as it is.
            if (text->GetFontName() != attr.strFontName || text->GetFontSize() != attr.fFontSize)
                text->SetFitBox(true);
            text->SetFontName(attr.strFontName);
            // Text colours are scaled from 0–255 to 0–1, so 255 gives 1.0, while areas keep the
            // 0–255 values with an opaque alpha of 255.
            text->SetColor(attr.nRed / 255.0f, attr.nGreen / 255.0f, attr.nBlue / 255.0f, 1.0f);
            text->SetFontSize(attr.fFontSize);
        }
    } else if (attr.nKind == 1 && attr.nIndex >= 0 && static_cast<size_t>(attr.nIndex) < m_areas.All().size()) {
        EMapArea& area = m_areas.Edit()[static_cast<size_t>(attr.nIndex)];
        area.r = static_cast<float>(attr.nRed);
        area.g = static_cast<float>(attr.nGreen);
        area.b = static_cast<float>(attr.nBlue);
        area.a = 255;
    }
    return 1;
}
