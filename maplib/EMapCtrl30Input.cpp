// Mouse and keyboard of the map control: what a click hits, which drag or drawing tool a
// press starts, what a release changes, and the messages each action posts.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawObject.h"
#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"
#include "maplib/WinMsg.h"

#include "base/CodePage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <cstring>

namespace {

// True when Shift or Ctrl (or both) are held.
bool ShiftOrCtrl(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
}

// Orders the corners, so (10,5) and (3,8) give left 3, top 5, right 10, bottom 8.
CMapRect Normalised(const QPoint& a, const QPoint& b)
{
    return CMapRect{qMin(a.x(), b.x()), qMin(a.y(), b.y()), qMax(a.x(), b.x()), qMax(a.y(), b.y())};
}

// Inside a normalised rectangle, edges included (a zero-size rectangle holds its corner).
bool InBand(const CMapRect& r, const QPoint& p)
{
    return p.x() >= r.left && p.x() <= r.right && p.y() >= r.top && p.y() <= r.bottom;
}

} // namespace

// Shrinks the element's screen rectangle by an eighth of its size on every side. An 80 by 40
// rectangle gives a 60 by 30 core, so clicks near the edge of an icon do not hit it.
CMapRect CEMapCtrl30::ElementHitRect(const CEMapElement& element)
{
    const CMapRect r = element.GetScreenRect();
    const int dx = r.Width() / 8, dy = r.Height() / 8;
    return CMapRect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// Deselects drawn objects, texts and areas, clears the marked flag on points and empties the
// selection's object list. The selected flag of points and cells, and element selection, are left
// as they are.
void CEMapCtrl30::ClearSelections()
{
    MarkChanged();
    for (CDrawObject* object : m_objects.All()) {
        object->SetObjSelected(false);
        if (object->IsPoint()) {
            auto* point = static_cast<CDrawPoint*>(object);
            point->SetPointFlags(point->GetPointFlags() & ~kCellMarked);
        }
    }
    for (const auto& entry : m_texts.All()) {
        if (entry.second != nullptr)
            entry.second->SetSelected(false);
    }
    for (EMapArea& area : m_areas.Edit())
        area.bSelected = false;
    m_selection.ClearObjects();
}

// Points are tested first, so a point lying over a larger object wins. Otherwise the first object
// in All() order that reports a hit is returned.
CDrawObject* CEMapCtrl30::HitTestObjects(const QPoint& p) const
{
    for (CDrawObject* object : m_objects.All()) {
        if (object->IsPoint() && object->HitTestObject(p))
            return object;
    }
    for (CDrawObject* object : m_objects.All()) {
        if (object->HitTestObject(p))
            return object;
    }
    return nullptr;
}

// The cell size is rounded from the map rectangle, and rows are counted up from the bottom. For
// example, with a 400 by 400 map at (0,0) and 4 by 4 cells, p (250,120) gives column 2 and row
// (400 - 120) / 100 = 2.
bool CEMapCtrl30::CellAt(const QPoint& p, int& column, int& row) const
{
    const int cw = RoundToInt(static_cast<double>(m_view.MapRect().Width()) / m_grid.Cols());
    const int ch = RoundToInt(static_cast<double>(m_view.MapRect().Height()) / m_grid.Rows());
    if (cw <= 0 || ch <= 0)
        return false;
    column = (p.x() - m_view.MapRect().left) / cw;
    row = (m_view.MapRect().bottom - p.y()) / ch;
    return column >= 0 && column < m_grid.Cols() && row >= 0 && row < m_grid.Rows();
}

// The vertices are in map millimetres and are converted to screen points before the test. An empty
// list, or one with more than 1000 vertices, never contains the point.
bool CEMapCtrl30::AreaContains(const std::vector<QPoint>& vertices, const QPoint& p)
{
    if (vertices.empty() || vertices.size() > 1000)
        return false;
    QVector<QPointF> points;
    points.reserve(static_cast<int>(vertices.size()));
    for (const QPoint& v : vertices)
        points << MmToScreenF(v);
    const QPainterPath& path = m_renderer.Draw()->BuildPolygon(points.constData(), points.size());
    return m_renderer.Draw()->GeometryContainsPoint(path, QTransform(), QPointF(p));
}

// The new vertex keeps the earlier one's y when it moved more across than up or down, else its x.
QPoint CEMapCtrl30::LockToAxis(const QPoint& vertex, const QPoint& to) const
{
    // For example, the vertex (0,0) and target (30,10) give (30,0).
    if (std::abs(to.y() - vertex.y()) < std::abs(to.x() - vertex.x()))
        return QPoint(to.x(), vertex.y());
    return QPoint(vertex.x(), to.y());
}

// Returns false when no map is loaded, there is no frame, or the frame refuses the move. On
// success the view takes the new frame rectangle and the linked views are informed. The host is
// notified only when an eagle window exists.
bool CEMapCtrl30::PanByDelta(int dx, int dy)
{
    if (!m_bMapLoaded || !m_view.Frame())
        return false;
    if (!m_view.Frame()->MoveBy(dx, dy))
        return false;
    MarkChanged();
    m_view.TakeFrameRect();
    InformViews(false, false);
    if (m_pEagleWnd)
        PostMessage(m_pHostWnd, WM_EMAP_VIEW_CHANGED, 0, 0);
    return true;
}

// A left press is handled entirely by OnLeftPress and is not forwarded to the base class. A right
// press on a loaded map posts the global cursor position to the host.
void CEMapCtrl30::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        OnLeftPress(e->pos(), e->modifiers());
        return;
    }
    if (e->button() == Qt::RightButton && m_bMapLoaded && m_view.Frame()) {
        const QPoint s = mapToGlobal(e->pos());
        PostMessage(m_pHostWnd, WM_EMAP_RBUTTON, static_cast<quintptr>(s.x()), s.y());
    }
    QWidget::mousePressEvent(e);
}

// Operation mode -10 is the free mode. In it, clicking an element selects the element and ends the
// press there. Otherwise the press is used to start drawing tools and rubber bands, to start a
// pan, to pick a cell or point, and to pick background texts, areas and blocks.
void CEMapCtrl30::OnLeftPress(const QPoint& p, Qt::KeyboardModifiers modifiers)
{
    MarkChanged();
    setFocus(Qt::MouseFocusReason);
    PlaceElements();
    m_pointer.Press(p);
    m_selection.SetBackSelected(false);
    m_nClickedCell = -1;
    const bool keep = ShiftOrCtrl(modifiers);
    const bool free = m_nOperMode == -10;

    if (free) {
        for (CEMapElement* element : m_elements.InOrder()) {
            if (!ElementHitRect(*element).Contains(p))
                continue;
            element->SetSelected(true);
            PostMessage(m_pDialogWnd, WM_EMAP_ELEMENT_PICKED, static_cast<quintptr>(element->GetId()),
                        element->GetHostId());
            // ClearSelections does not touch elements, so the element selected just above stays
            // selected.
            if (!keep)
                ClearSelections();
            m_selection.SetDragged(nullptr);
            return;
        }
    }

    // In map mode 6, operation 4 adds a polygon vertex, which is locked to an axis from the last
    // vertex while Shift or Ctrl is held. Operation 5 starts a rectangle, and operation 6 drives
    // the text tool.
    if (m_nMapMode == 6) {
        if (m_nOperMode == 4) {
            QPoint mm = ScreenToMm(p.x(), p.y());
            if (keep && !m_areas.Drawing().points.empty())
                mm = LockToAxis(m_areas.Drawing().points.back(), mm);
            m_areas.EditDrawing().push_back(mm);
        } else if (m_nOperMode == 5) {
            m_pointer.SetRubberBand(true);
        } else if (m_nOperMode == 6) {
            OnTextToolPress(p);
        }
    }
    if (!free && m_nMapType == 1 && m_nMapMode >= 2 && m_nMapMode <= 5)
        m_pointer.SetRubberBand(true);
    if (!free && m_nMapType == 2 && m_nMapMode >= 2 && m_nMapMode <= 5) {
        if (!keep)
            ClearSelections();
        m_pointer.SetRubberBand(true);
        if (m_nMapMode == 2) {
            // In map mode 2 the object under the pointer joins the selection and becomes the
            // dragged object, which OnLeftRelease toggles on a plain click.
            if (CDrawObject* object = HitTestObjects(p)) {
                m_selection.AddObject(object);
                m_selection.SetDragged(object);
            }
        }
    }
    // Everything below runs only in free mode.
    if (!free)
        return;

    // A pan starts only when the map is larger than the client area in either direction. The mouse
    // is grabbed so that the release still arrives when the pointer leaves the widget.
    if (m_bMapLoaded && m_view.Frame()
        && (m_view.MapRect().Width() > m_view.ClientRect().Width() || m_view.MapRect().Height() > m_view.ClientRect().Height())) {
        m_pointer.StartPan(p);
        grabMouse();
    }
    if (m_bMapLoaded && m_view.Frame()) {
        if (m_nMapType == 2) {
            if (!keep)
                ClearSelections();
            CDrawObject* object = HitTestObjects(p);
            if (object != nullptr && object->IsPoint()) {
                auto* point = static_cast<CDrawPoint*>(object);
                m_selection.SetDragged(point);
                point->SetPointFlags(point->GetPointFlags() | kCellMarked);
                const QPointF pos = point->GetPointPos();
                // The picked point's position goes to the dialog scaled by 1000 and rounded, the
                // same form GetMapBlckCoor uses.
                PostMessage(m_pDialogWnd, WM_EMAP_CELL_PICKED, static_cast<quintptr>(RoundToInt(pos.x() * 1000.0)),
                            RoundToInt(pos.y() * 1000.0));
            }
        } else {
            // The cell whose rectangle holds P (on a row boundary the upper one: rectangles
            // take their top edge, not their bottom).
            const int cw = RoundToInt(static_cast<double>(m_view.MapRect().Width()) / m_grid.Cols());
            const int ch = RoundToInt(static_cast<double>(m_view.MapRect().Height()) / m_grid.Rows());
            const int column = cw > 0 && p.x() >= m_view.MapRect().left ? (p.x() - m_view.MapRect().left) / cw : -1;
            const int up = m_view.MapRect().bottom - p.y();
            // With a cell height of 100 and the map bottom at 400, p.y 300 gives up 100 and row 0,
            // p.y 299 gives up 101 and row 1, and p.y 400 gives up 0 and no row.
            const int row = ch > 0 && up > 0 ? (up + ch - 1) / ch - 1 : -1;
            // The final CellRect test checks against the cell's real rectangle, because the
            // rounded cell size can drift from it.
            if (column >= 0 && column < m_grid.Cols() && row >= 0 && row < m_grid.Rows()
                && CellRect(column + row * m_grid.Cols()).Contains(p)) {
                m_nClickedCell = column + row * m_grid.Cols();
                // The dialog receives host coordinates, meaning the column and row plus the
                // negative offset.
                PostMessage(m_pDialogWnd, WM_EMAP_CELL_PICKED, static_cast<quintptr>(column + m_grid.NegOffset().x()),
                            row + m_grid.NegOffset().y());
            }
        }
    }
    // A text hit is tried first; the loop stops at the first one and fills the attributes from it.
    // Colour channels from 0 to 1 are scaled to 255 and truncated, so 0.5 gives 127.
    if (m_nMapMode == 6) {
        ClearSelections();
        bool hit = false;
        for (const auto& entry : m_texts.All()) {
            CDrawWordObject* word = entry.second.get();
            if (word == nullptr || !word->HitTest(p))
                continue;
            float r, g, b, a;
            word->GetColor(r, g, b, a);
            EMapBackObjAttr& attr = m_selection.EditBackAttr();
            attr.nKind = 0;
            attr.nIndex = entry.first;
            attr.fFontSize = word->GetFontSize();
            attr.strFontName = word->GetFontName();
            attr.nRed = static_cast<int>(r * 255);
            attr.nGreen = static_cast<int>(g * 255);
            attr.nBlue = static_cast<int>(b * 255);
            m_selection.SetBackSelected(true);
            hit = true;
            break;
        }
        // The !hit condition stops the area loop after the first area found, so only one area is
        // toggled and described.
        for (size_t i = 0; !hit && i < m_areas.All().size(); ++i) {
            if (!AreaContains(m_areas.All()[i].points, p))
                continue;
            EMapArea& area = m_areas.Edit()[i];
            area.bSelected = !area.bSelected;
            EMapBackObjAttr& attr = m_selection.EditBackAttr();
            attr.nKind = 1;
            attr.nIndex = static_cast<int>(i);
            attr.nRed = static_cast<int>(area.r);
            attr.nGreen = static_cast<int>(area.g);
            attr.nBlue = static_cast<int>(area.b);
            m_selection.SetBackSelected(true);
            hit = true;
        }
    }
    // Every block area that contains the point is toggled, so overlapping areas all flip together.
    if (m_nMapMode == 5) {
        for (auto& entry : m_blocks.EditBlocks()) {
            if (AreaContains(entry.second.points, p))
                entry.second.bSelected = !entry.second.bSelected;
        }
    }
}

// Works as a two-press cycle, with the armed state flipped on each press that is not on the
// tracker. The first press creates a word if none exists and shows a 100-pixel-wide tracker whose
// height is at least 20. The next press commits the entered text as a new text object inside the
// tracked box, or discards the word when no text was entered.
void CEMapCtrl30::OnTextToolPress(const QPoint& p)
{
    ClearSelections();
    const float scale = m_view.Frame() ? Scale() : 1.0f;
    const int boxHeight = static_cast<int>(qMax(20.0f, 16.0f * scale));
    const CMapRect box{p.x(), p.y(), p.x() + 100, p.y() + boxHeight};
    // The tracker rectangle is copied before OnTracker runs, and the commit below uses this copy.
    const CMapRect tracked = m_textTool.Tracker().m_rect;
    // A press on the tracker returns before ToggleArmed, so the cycle does not advance.
    if (m_textTool.OnTracker(p)) {
        // Moving or sizing the box happens with the drag that follows; the box stays as it is.
        return;
    }
    if (m_textTool.Word() == nullptr) {
        auto word = std::make_unique<CDrawWordObject>();
        word->SetDrawnRect(box.left, box.top, box.right, box.bottom);
        const QPoint a = ScreenToMm(box.left, box.top), b = ScreenToMm(box.right, box.bottom);
        word->SetCorners(a.x(), a.y(), b.x(), b.y());
        word->SetFontSize(16);
        m_textTool.SetWord(std::move(word));
    }
    if (!m_textTool.Armed()) {
        m_textTool.ShowTracker(box);
    } else {
        const std::wstring text = Base::AnsiToUnicode(m_textTool.Text());
        if (!m_textTool.Text().empty()) {
            // A tracker whose top-left corner is at (0,0) is treated as never placed, and nothing
            // is committed for it.
            if (!text.empty() && (tracked.left != 0 || tracked.top != 0)) {
                const QPoint a = ScreenToMm(tracked.left, tracked.top);
                const QPoint b = ScreenToMm(tracked.right, tracked.bottom);
                std::unique_ptr<CDrawWordObject> word = m_textTool.TakeWord();
                word->SetCorners(a.x(), a.y(), b.x(), b.y());
                word->SetText(text);
                const int id = NextTextId();
                word->SetIndex(id);
                if (scale > 0.0001f)
                    word->SetFontSize(0.8f * qMin(tracked.Width(), tracked.Height()) / scale);
                word->SetFitBox(true);
                m_texts.Set(id, std::move(word));
            }
            m_textTool.SetText(std::string());
            m_textTool.HideTracker();
        } else if (m_textTool.Word() != nullptr) {
            m_textTool.SetWord(nullptr);
        }
    }
    m_textTool.ToggleArmed();
}

void CEMapCtrl30::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->pos();
    // Ctrl is masked out before the test, so only Shift locks vertices to an axis while dragging.
    const bool shift = ShiftOrCtrl(e->modifiers() & Qt::ShiftModifier);
    if (m_pointer.ButtonDown()) {
        if (m_nMapMode == 6 && m_nOperMode == 5) {
            m_pointer.DragTo(p);
            MarkChanged();
        } else if (m_nMapMode == 6 && m_nOperMode == 4 && !m_areas.Drawing().points.empty()) {
            QPoint mm = ScreenToMm(p.x(), p.y());
            std::vector<QPoint>& v = m_areas.EditDrawing();
            // The first move after the first vertex adds a second vertex. Later moves replace the
            // last vertex, which is locked against the fixed vertex before it.
            if (v.size() == 1) {
                if (shift)
                    mm = LockToAxis(v[0], mm);
                v.push_back(mm);
            } else {
                if (shift)
                    mm = LockToAxis(v[v.size() - 2], mm);
                v.back() = mm;
            }
            MarkChanged();
        } else if (m_nMapType == 1 && ((m_nMapMode >= 2 && m_nMapMode <= 4) || (m_nMapMode == 5 && m_pointer.RubberBand()))) {
            m_pointer.DragTo(p);
            MarkChanged();
        } else if (m_nMapType == 2 && m_pointer.RubberBand() && m_nOperMode != -10
                   && ((m_nMapMode >= 3 && m_nMapMode <= 5) || (m_nMapMode == 2 && m_nOperMode == 2))) {
            m_pointer.DragTo(p);
            MarkChanged();
        }
    }
    // PanTo returns the movement since the last pan step. A zero step returns early, which also
    // skips the tooltip update and the base handler.
    if (m_nOperMode == -10 && m_pointer.Panning()) {
        setCursor(m_pointer.PanCursor());
        const QPoint delta = m_pointer.PanTo(p);
        if (delta.isNull())
            return;
        PanByDelta(delta.x(), delta.y());
    }
    UpdateToolTip(p);
    QWidget::mouseMoveEvent(e);
}

void CEMapCtrl30::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        OnLeftRelease(e->pos());
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// Ends any pan and grab, and then completes the current tool: a mode 6 rectangle or polygon, or a
// toggle, corner store or element selection by click or band. The release is then posted to the
// host. The short-rectangle path and the element path return before ResetDrag and that post.
void CEMapCtrl30::OnLeftRelease(const QPoint& p)
{
    MarkChanged();
    if (m_pointer.Panning() || QWidget::mouseGrabber() == this) {
        releaseMouse();
        m_pointer.StopPan();
        unsetCursor();
    }
    m_pointer.Release();

    if (m_nMapMode == 6) {
        if (m_nOperMode == 5 && m_pointer.RubberBand()) {
            m_pointer.SetRubberBand(false);
            // A drag shorter than 10 pixels on both axes creates no rectangle.
            if (std::abs(m_pointer.DragStart().x() - p.x()) < 10 && std::abs(m_pointer.DragStart().y() - p.y()) < 10)
                return;
            EMapArea area;
            const QPoint corners[4] = {m_pointer.DragStart(), QPoint(p.x(), m_pointer.DragStart().y()), p,
                                       QPoint(m_pointer.DragStart().x(), p.y())};
            for (const QPoint& c : corners)
                area.points.push_back(ScreenToMm(c.x(), c.y()));
            m_areas.AddDrawn(area);
        } else if (m_nOperMode == 4) {
            const QPoint mm = ScreenToMm(p.x(), p.y());
            std::vector<QPoint>& v = m_areas.EditDrawing();
            // A release within 500 map units on both axes of the first vertex closes the polygon.
            // The trailing moving vertex is dropped, and an area is kept only if more than two
            // vertices remain; the drawing is cleared in every case.
            if (v.size() > 1 && std::abs(mm.x() - v[0].x()) < 500 && std::abs(mm.y() - v[0].y()) < 500) {
                if (v.size() > 2) {
                    v.pop_back();
                    EMapArea area;
                    area.points = v;
                    m_areas.AddDrawn(area);
                }
                v.clear();
            }
        }
    }

    const CMapRect band = Normalised(m_pointer.DragStart(), p);
    // A zero-size band means a plain click rather than a drag.
    const bool empty = band.Width() == 0 && band.Height() == 0;
    if (m_nMapType == 1 && m_pointer.RubberBand()) {
        m_pointer.SetRubberBand(false);
        const int mode = m_nMapMode, oper = m_nOperMode;
        const bool rule3 = mode == 3 && oper == 1;
        const bool all = (mode == 4 && oper == 2) || (mode == 5 && oper != -10);
        const bool rule2 = mode == 2 && oper != -10;
        // In mode 3 with operation 1, only cells of value 10 or 21 toggle. In mode 2, cells of
        // value -1, 11, 1011 or 2011 never toggle. A click toggles the cell that contains p; a
        // drag toggles cells whose centre lies in the band.
        if (rule3 || all || rule2) {
            for (int i = 0; i < CellsInUse(); ++i) {
                EMapCell& cell = m_grid.EditCell(i);
                const bool caught = empty ? CellRect(i).Contains(p) : InBand(band, CellCenter(cell.nX, cell.nY));
                if (!caught)
                    continue;
                const int v = cell.nValue;
                if (rule3 && v != 10 && v != 21)
                    continue;
                if (rule2 && (v == -1 || v == 11 || v == 1011 || v == 2011))
                    continue;
                cell.dwFlags ^= kCellSelected;
            }
        }
    } else if (m_nMapType == 2) {
        const bool dragged = m_pointer.RubberBand();
        m_pointer.SetRubberBand(false);
        const int mode = m_nMapMode, oper = m_nOperMode;
        // A click with a dragged object toggles only that object, if it is a point. Otherwise
        // every point whose screen centre lies in the band and whose value passes accepts is
        // toggled and added to the selection.
        const auto togglePoints = [&](bool (*accepts)(int)) {
            if (empty && m_selection.Dragged() != nullptr) {
                if (m_selection.Dragged()->IsPoint()) {
                    auto* point = static_cast<CDrawPoint*>(m_selection.Dragged());
                    point->SetPointFlags(point->GetPointFlags() ^ kCellSelected);
                }
                return;
            }
            for (CDrawObject* object : m_objects.All()) {
                if (!object->IsPoint())
                    continue;
                auto* point = static_cast<CDrawPoint*>(object);
                const CMapRect r = point->ScreenRect(m_view.MapRect());
                if (!InBand(band, r.Centre()) || !accepts(point->GetPointValue()))
                    continue;
                point->SetPointFlags(point->GetPointFlags() ^ kCellSelected);
                m_selection.AddObject(point);
            }
        };
        if (mode == 3 && dragged && oper == 1) {
            togglePoints([](int v) { return v == 40 || v == 42; });
        } else if (mode == 2 && oper != -10) {
            togglePoints([](int v) { return v != 11 && v != 1011 && v != 2011; });
        } else if (mode == 5 && oper != -10) {
            // The band's four corners are stored in map millimetres; GetMapBlckCoor later reports
            // corners 0 and 2.
            const QPoint corners[4] = {{band.left, band.top}, {band.right, band.top}, {band.right, band.bottom},
                                       {band.left, band.bottom}};
            QPoint selected[4];
            for (int i = 0; i < 4; ++i)
                selected[i] = ScreenToMm(corners[i].x(), corners[i].y());
            m_blocks.SetSelectedCorners(selected);
        } else if (mode == 4 && oper != -10) {
            // A click on an object skips toggling, but the selected host list is rebuilt in either
            // case.
            if (!(empty && m_selection.Dragged() != nullptr)) {
                PlaceElements();
                for (CEMapElement* element : m_elements.InOrder()) {
                    if (InBand(band, element->GetScreenPoint()))
                        element->SetSelected(!element->IsSelected());
                }
            }
            std::vector<int> hosts;
            for (CEMapElement* element : m_elements.InOrder()) {
                if (element->IsSelected())
                    hosts.push_back(element->GetHostId());
            }
            m_selection.SetHosts(std::move(hosts));
            return;
        }
    }
    m_pointer.ResetDrag();
    PostMessage(m_pHostWnd, WM_EMAP_LBUTTON_UP, 0, 0);
}

// Acts only in map mode 0 or in simple picture mode. The host double-click is posted before the
// element test, so an element hit produces both messages. Otherwise a cross-point hit (value 26)
// sends the dialog the address of the picked record, which stays valid only while this control
// lives; anything else posts an area click.
void CEMapCtrl30::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(e);
        return;
    }
    const QPoint p = e->pos();
    m_pointer.ResetDrag(p);
    const bool simple = m_renderer.Pictures()->m_bSimple;
    if (m_nMapMode != 0 && !simple)
        return;
    if (m_bMapLoaded)
        PostMessage(m_pHostWnd, WM_EMAP_HOST_DBLCLICK, static_cast<quintptr>(p.x()), p.y());
    else if (m_view.Frame())
        PostMessage(m_pHostWnd, WM_EMAP_HOST_DBLCLICK_NOMAP, 0, 0);
    const QPoint s = mapToGlobal(p);
    PlaceElements();
    for (CEMapElement* element : m_elements.InOrder()) {
        if (ElementHitRect(*element).Contains(p)) {
            PostMessage(m_pHostWnd, WM_EMAP_ELEMENT_DBLCLICKED, static_cast<quintptr>(s.x()), s.y());
            return;
        }
    }
    if (m_nOperMode == 4) {
        m_areas.ClearDrawing();
        MarkChanged();
    }
    // The message carries the address of m_crossPoints.Picked(), so the receiver must read it
    // before the next pick overwrites it.
    const auto fillCross = [this](int id, const std::string& name) {
        m_crossPoints.SetPicked(id, name);
        PostMessage(m_pDialogWnd, WM_EMAP_CROSS_OR_ROTATE, 0, reinterpret_cast<qintptr>(&m_crossPoints.Picked()));
    };
    if (m_nMapType == 2) {
        CDrawObject* object = HitTestObjects(p);
        if (object != nullptr && object->IsPoint() && static_cast<CDrawPoint*>(object)->GetPointValue() == 26) {
            auto* point = static_cast<CDrawPoint*>(object);
            fillCross(point->GetPointId(), Base::UnicodeToAnsi(point->GetPointText()));
            return;
        }
    } else {
        for (int i = 0; i < CellsInUse(); ++i) {
            if (m_grid.Cell(i).nValue != 26 || !CellRect(i).Contains(p))
                continue;
            auto cross = m_crossPoints.Crosses().find(i);
            if (cross == m_crossPoints.Crosses().end())
                continue;
            fillCross(i, cross->second.qrcode);
            return;
        }
    }
    PostMessage(m_pHostWnd, WM_EMAP_AREA_CLICKED, static_cast<quintptr>(s.x()), s.y());
}

// Each wheel event zooms by a single step in the direction of its sign, whatever the size of the
// delta.
void CEMapCtrl30::wheelEvent(QWheelEvent* e)
{
    if (m_bMapLoaded && m_view.Frame()) {
        const int delta = e->angleDelta().y();
        if (delta > 0)
            ZoomIn();
        else if (delta < 0)
            ZoomOut();
    }
    QWidget::wheelEvent(e);
}

// Arrow keys are remembered while held. Ctrl+Z in mode 6 removes the last polygon vertex, or the
// last drawn area when no polygon is in progress, and Delete removes the selected texts and areas.
void CEMapCtrl30::keyPressEvent(QKeyEvent* e)
{
    MarkChanged();
    const int key = e->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        m_pointer.KeyDown(key);
    if ((e->modifiers() & Qt::ControlModifier) && key == Qt::Key_Z && m_nMapMode == 6) {
        if (!m_areas.Drawing().points.empty())
            m_areas.EditDrawing().pop_back();
        else
            m_areas.UndoDrawn();
    }
    // Later arrows in this order replace earlier ones.
    QPoint delta;
    // For example, Left and Up held together give (0,50), because Up is tested later and replaces
    // Left.
    if (m_pointer.KeyHeld(Qt::Key_Left))
        delta = QPoint(50, 0);
    if (m_pointer.KeyHeld(Qt::Key_Right))
        delta = QPoint(-50, 0);
    if (m_pointer.KeyHeld(Qt::Key_Up))
        delta = QPoint(0, 50);
    if (m_pointer.KeyHeld(Qt::Key_Down))
        delta = QPoint(0, -50);
    if (m_bMapLoaded && m_view.Frame() && m_view.Frame()->MoveBy(delta.x(), delta.y())) {
        m_view.TakeFrameRect();
        InformViews(false, false);
        PostMessage(m_pHostWnd, WM_EMAP_VIEW_CHANGED, 0, 0);
    }
    if (key == Qt::Key_Delete) {
        m_texts.RemoveSelected();
        m_areas.RemoveSelected();
    }
}

void CEMapCtrl30::keyReleaseEvent(QKeyEvent* e)
{
    // Auto-repeat releases are ignored, so a key held down stays recorded as held.
    if (!e->isAutoRepeat())
        m_pointer.KeyUp(e->key());
    QWidget::keyReleaseEvent(e);
}

// Leaving the widget releases a mouse grab and clears both the pointer's tip and the widget
// tooltip.
void CEMapCtrl30::leaveEvent(QEvent* e)
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_pointer.ClearTip();
    setToolTip(QString());
    QWidget::leaveEvent(e);
}
