// Zoom steps, centring, the windows told of view changes, where the elements lie for the
// current view, and the coordinate tool tip.
#include "maplib/EMapCtrl30.h"

#include "maplib/DrawPoint.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"
#include "maplib/EmapNivagationWnd.h"
#include "maplib/EmapZoomInOutWnd.h"
#include "maplib/MapTranslation.h"
#include "maplib/WinMsg.h"

#include "base/CodePage.h"

#include <QString>

// Zoom steps and centring act on the frame the view holds, and navigation, zoom, rotate and
// overview windows are told of the change. Elements are placed on screen for the current drawn
// rectangle, and the hover tool tip is built here. A zoom or centre change goes through the frame
// first, then TakeFrameRect copies the frame's rectangle into the view before InformViews reports
// the zoom. PlaceElements remembers the last rectangle it used in m_rcElementsPlaced, so repaints
// of an unchanged view skip the loop. Topology maps (type 2) build the tip from a hit point or
// from world coordinates; grid maps describe the cell under the pointer.
void CEMapCtrl30::SetViewWindows(CEmapNivagationWnd* navigation, CEmapZoomInOutWnd* zoomIn,
                                 CEmapZoomInOutWnd* zoomOut, CEmapZoomInOutWnd* rotate)
{
    // Each of these window pointers may be null, and InformViews checks each one before use.
    m_pNavWnd = navigation;
    m_pZoomInWnd = zoomIn;
    m_pZoomOutWnd = zoomOut;
    m_pRotateWnd = rotate;
}

void CEMapCtrl30::InformViews(bool zoomWindows, bool rotateWindow)
{
    MarkChanged();
    // Without a frame, a zoom of 1 is shown.
    const float zoom = m_view.Frame() ? m_view.Frame()->GetZoom() : 1.0f;
    if (m_pNavWnd)
        m_pNavWnd->ShowZoom(zoom);
    // The overview window is refreshed on every call, whatever the flags.
    PostMessage(m_pEagleWnd, WM_EMAP_OVERVIEW_REFRESH, 0, 0);
    if (zoomWindows) {
        if (m_pZoomInWnd)
            m_pZoomInWnd->ShowZoomValue(zoom, 0);
        if (m_pZoomOutWnd)
            m_pZoomOutWnd->ShowZoomValue(zoom, 0);
    }
    if (rotateWindow && m_pRotateWnd)
        m_pRotateWnd->ShowAngle(m_view.Angle());
}

void CEMapCtrl30::ZoomTo(float zoom)
{
    if (!m_view.Frame())
        return;
    MarkChanged();
    // The frame clamps the zoom. Clearing the fitted flag marks the view as no longer fitted to
    // the window.
    m_view.Frame()->SetZoomClamped(zoom);
    m_view.TakeFrameRect();
    m_view.SetFitted(false);
    InformViews(true, true);
}

void CEMapCtrl30::ZoomIn()
{
    if (!m_view.Frame())
        return;
    const float z = m_view.Frame()->GetZoom();
    const CMapRect d = m_view.Frame()->DrawRect();
    // The client rectangle is used unless it is empty, in which case the window rectangle is.
    const CMapRect& paint = m_view.ClientRect().IsEmpty() ? m_view.WindowRect() : m_view.ClientRect();
    // The zoom doubles while the paint area is more than twice the drawn map in either width or
    // height; otherwise it steps by 0.2. With zoom 1 and 800 client pixels, a 300-pixel map gives
    // 2 and a 500-pixel map gives 1.2. A step past 20 is dropped whole, so 19.9 stays 19.9.
    const float next = (paint.Width() > 2 * d.Width() || paint.Height() > 2 * d.Height()) ? z * 2 : z + 0.2f;
    if (next - 20.0f > 0.0001f)
        return;
    ZoomTo(next);
}

void CEMapCtrl30::ZoomOut()
{
    if (!m_view.Frame())
        return;
    const float z = m_view.Frame()->GetZoom();
    const CMapRect d = m_view.Frame()->DrawRect();
    const CMapRect& paint = m_view.ClientRect().IsEmpty() ? m_view.WindowRect() : m_view.ClientRect();
    // The zoom halves while the drawn map is more than twice the paint area; otherwise it drops by
    // 0.2. A step that would reach 0.1 is dropped, so 0.3 stays 0.3.
    const float next = (d.Width() > 2 * paint.Width() || d.Height() > 2 * paint.Height()) ? z / 2 : z - 0.2f;
    if (next - 0.1f < 0.0001f)
        return;
    ZoomTo(next);
}

void CEMapCtrl30::CentreAt(float x, float y)
{
    if (!m_view.Frame())
        return;
    MarkChanged();
    if (m_bMapLoaded)
        m_view.TakeFrameRect();
    const CMapRect d = m_view.MapRect();
    // The widget size stands in when the window rectangle is empty.
    const CMapRect client = m_view.WindowRect().IsEmpty() ? CMapRect{0, 0, width(), height()} : m_view.WindowRect();
    // A map coordinate becomes a fraction of the map. A map that fits the client, or has no
    // extent, gives 0. The point is held at least half a client from the end, so start 0, end
    // 2000, client 800 and at 1900 give X 1600 and 0.8.
    const auto fraction = [](float at, int start, int end, int size, int clientSize) {
        if (end - start <= clientSize || end == start)
            return 0.0f;
        float X = qMax(static_cast<float>(start), at);
        if (X + clientSize / 2 > end)
            X = static_cast<float>(end - clientSize / 2);
        return (X - start) / size;
    };
    const float fx = qBound(0.0f, fraction(x, d.left, d.right, d.Width(), client.Width()), 1.0f);
    const float fy = qBound(0.0f, fraction(y, d.top, d.bottom, d.Height(), client.Height()), 1.0f);
    // The windows are told only when SetCentre reports the centre moved.
    if (m_view.Frame()->SetCentre(fx, fy)) {
        m_view.TakeFrameRect();
        InformViews(false, false);
        PostMessage(m_pHostWnd, WM_EMAP_VIEW_CHANGED, 0, 0);
    }
}

// The element's place for the current drawn rectangle, as a move to its map position gives it.
void CEMapCtrl30::PlaceElement(CEMapElement& element, float x, float y)
{
    const int width = m_view.MapRect().Width(), height = m_view.MapRect().Height();
    QPoint p;
    int r = 0;
    if (m_nMapType == 2) {
        // World coordinates map linearly onto the drawn rectangle, with y flipped because the
        // world grows upwards. With world left 0 and width 100, and a map left of 50 and width
        // 400, x 25 gives 150.
        p.setX(static_cast<int>(m_view.MapRect().left + (x - m_grid.World().left) * width / m_grid.World().width));
        p.setY(static_cast<int>(m_view.MapRect().bottom - (y - m_grid.World().bottom) * height / m_grid.World().height));
        const QPointF size = element.GetSize();
        // The radius is half the smaller of the element's size scaled by the drawn width and by
        // the drawn height.
        r = static_cast<int>(qMin(width * size.x() / 2, height * size.y() / 2));
    } else {
        // The point is the centre of the cell, with rows counted from the bottom. With a width of
        // 400 and 10 columns, column 3 gives left + 120 + 20. With 10 rows, row 0 is the lowest.
        p.setX(static_cast<int>(m_view.MapRect().left + width * x / m_grid.Cols() + width / m_grid.Cols() / 2));
        p.setY(static_cast<int>(m_view.MapRect().top + height * (m_grid.Rows() - 1 - y) / m_grid.Rows() + height / m_grid.Rows() / 2));
        // The radius is half the smaller cell side in pixels.
        r = qMin(width / m_grid.Cols(), height / m_grid.Rows()) / 2;
    }
    element.SetRadius(r);
    // Storing the drawn rectangle marks the element as placed for this view, so PlaceElements
    // skips it until the view changes.
    element.SetMapRect(m_view.MapRect());
    element.SetScreenPoint(p);
}

void CEMapCtrl30::PlaceElements()
{
    // An empty view, or one already placed, leaves the elements as they are.
    if (m_view.MapRect().IsEmpty() || m_view.MapRect() == m_rcElementsPlaced)
        return;
    for (CEMapElement* each : m_elements.InOrder()) {
        CEMapElement& element = *each;
        if (element.GetMapRect() == m_view.MapRect() || element.GetMapRect().IsEmpty())
            continue;  // placed for this view, or never placed (not moved onto the map yet)
        const QPointF at = element.GetWorldPos();
        PlaceElement(element, static_cast<float>(at.x()), static_cast<float>(at.y()));
    }
    m_rcElementsPlaced = m_view.MapRect();
}

std::string CEMapCtrl30::ToolTipText(const QPoint& p)
{
    const auto f3 = [](double v) { return QString::asprintf("%.3f", v).toStdString(); };
    const auto d = [](int v) { return QString::asprintf("%d", v).toStdString(); };
    // The QR prefix appears only when a main code is set.
    const std::string qr = m_qrCodes.Main().empty() ? std::string() : EMapTr("QR") + "(" + m_qrCodes.Main() + ") ";
    // The type line comes from the cell content's type names and is empty when the code is unknown
    // or unnamed.
    const auto typeLine = [this](int code) {
        auto found = m_cellContent.TypeNames().find(code);
        return found != m_cellContent.TypeNames().end() && !found->second.strName.empty() ? "\r\n" + found->second.strName
                                                                                   : std::string();
    };
    const auto nameAndRack = [](const std::string& name, const std::string& rack) {
        std::string text;
        if (!name.empty())
            text += " (" + name + " )";
        // A rack of "0" is treated as no rack.
        if (!rack.empty() && rack != "0")
            text += "\r\n" + EMapTr("Rack No") + EMapTr(":") + rack;
        return text;
    };
    const CMapRect& D = m_view.MapRect();
    // A drawn rectangle of zero size gives an empty tip and also keeps the divisions below from
    // dividing by zero.
    if (D.Width() <= 0 || D.Height() <= 0)
        return std::string();
    if (m_nMapType == 2) {
        CDrawObject* object = HitTestObjects(p);
        if (object == nullptr) {
            // With no object hit, the pointer is turned back into world coordinates, the inverse
            // of PlaceElement's mapping.
            const double x = (p.x() - D.left) * static_cast<double>(m_grid.World().width) / D.Width() + m_grid.World().left;
            const double y = (D.bottom - p.y()) * static_cast<double>(m_grid.World().height) / D.Height() + m_grid.World().bottom;
            return EMapTr("Coordinate") + "(" + f3(x) + "," + f3(y) + ") ";
        }
        // A hit on an object that is not a point shows no tip.
        if (!object->IsPoint())
            return std::string();
        auto* point = static_cast<CDrawPoint*>(object);
        const QPointF pos = point->GetPointPos();
        std::string text = qr;
        // Relative coordinates appear only when a cell is not 1000 by 1000 and are scaled by 1000
        // over the cell size, so x 250 with a cell width of 500 shows 500.
        if (m_grid.CellWidth() != 1000 || m_grid.CellHeight() != 1000)
            text += EMapTr("Relative Coordinate") + "(" + d(RoundToInt(pos.x() * 1000 / m_grid.CellWidth())) + ","
                    + d(RoundToInt(pos.y() * 1000 / m_grid.CellHeight())) + ") ";
        text += EMapTr("Coordinate") + "(" + f3(pos.x()) + "," + f3(pos.y()) + ") ";
        text += typeLine(point->GetPointValue());
        text += nameAndRack(Base::UnicodeToAnsi(point->GetPointName()), Base::UnicodeToAnsi(point->GetLabel()));
        return text;
    }
    int column = 0, row = 0;
    if (!D.Contains(p) || !CellAt(p, column, row))
        return std::string();
    const int index = column + row * m_grid.Cols();
    // The column and row shown are shifted by the grid's negative offset.
    const std::string cell = "(" + d(column + m_grid.NegOffset().x()) + "," + d(row + m_grid.NegOffset().y()) + ") ";
    std::string text = qr + EMapTr("Coordinate") + cell;
    const EMapCell& c = m_grid.Cell(index);
    auto cross = m_crossPoints.Crosses().find(index);
    // A cell of value 26 with a cross entry also shows the cross point's QR code and world
    // coordinates.
    if (c.nValue == 26 && cross != m_crossPoints.Crosses().end())
        text += qr + EMapTr("Coordinate") + cell + "->" + EMapTr("QR") + "(" + cross->second.qrcode + ") "
                + EMapTr("Coordinate") + "(" + f3(cross->second.fx) + "," + f3(cross->second.fy) + ") ";
    text += typeLine(c.nValue);
    std::string name, rack;
    auto content = m_cellContent.Texts().find(index);
    if (content != m_cellContent.Texts().end()) {
        // Content key 0 holds the name and key 3 the rack.
        auto a0 = content->second.find(0), a3 = content->second.find(3);
        if (a0 != content->second.end())
            name = Base::UnicodeToAnsi(a0->second);
        if (a3 != content->second.end())
            rack = Base::UnicodeToAnsi(a3->second);
    }
    text += nameAndRack(name, rack);
    return text;
}

void CEMapCtrl30::UpdateToolTip(const QPoint& p)
{
    // Outside the drawn map the tip is cleared only once, while one is still shown.
    if (!m_view.MapRect().Contains(p)) {
        // The last text stays: coming back to the same text leaves the tip empty.
        if (!m_pointer.TipShown().isEmpty()) {
            m_pointer.ClearTip();
            setToolTip(QString());
        }
        return;
    }
    const std::string text = ToolTipText(p);
    // The tip is set only when ShowTip reports it should be, and CRLF line breaks become plain
    // newlines for Qt.
    if (m_pointer.ShowTip(text, Base::LocalToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))))
        setToolTip(m_pointer.TipShown());
}
