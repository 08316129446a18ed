/*
 * Draws and hit-tests a road between two topology points, or from a start point to a free end.
 * Each operation first maps the ends' stored screen positions from the rectangles they were laid
 * out in into the rectangle in use, and gives up while a view rectangle is still empty. Draw
 * strokes the road, DrawDirection puts an arrowhead at its middle, and HitTest and the IsNear pair
 * serve clicks and snapping.
 */
#include "maplib/DrawLine.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawPoint.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

bool EmptyRect(const CMapRect& r)
{
    return r.Width() == 0 || r.Height() == 0;
}

// Linear map from v into d with 64-bit products; x 400 in a view 0–1000 wide lands at 200 in a
// rectangle 0–500 wide. An empty v returns p unchanged rather than dividing by zero.
QPoint RescaledTo(const QPoint& p, const CMapRect& v, const CMapRect& d)
{
    if (v == d || EmptyRect(v))
        return p;
    return QPoint(static_cast<int>(static_cast<long long>(p.x() - v.left) * d.Width() / v.Width() + d.left),
                  static_cast<int>(static_cast<long long>(p.y() - v.top) * d.Height() / v.Height() + d.top));
}

} // namespace

CDrawLine::CDrawLine(CDrawD2D* draw)
{
    SetSurface(draw, nullptr);
}

bool CDrawLine::Ends(const CMapRect& d, QPointF& p0, QPointF& p1, float& w) const
{
    if (m_pStart == nullptr || EmptyRect(m_pStart->GetViewRect()))
        return false;
    if (m_pEnd != nullptr ? EmptyRect(m_pEnd->GetViewRect()) : EmptyRect(m_rcOwn))
        return false;
    p0 = RescaledTo(m_pStart->GetScreenPos(), m_pStart->GetViewRect(), d);
    const QPointF f1 = m_pStart->GetSizeFractions();
    QPointF f2(1.0, 1.0);
    if (m_pEnd != nullptr) {
        p1 = RescaledTo(m_pEnd->GetScreenPos(), m_pEnd->GetViewRect(), d);
        f2 = m_pEnd->GetSizeFractions();
    } else {
        p1 = RescaledTo(m_ptOwnEnd, m_rcOwn, d);
    }
    // Per axis the smaller fraction of the two ends is used, a free end counting as (1, 1):
    // fractions (0.02, 0.03) and (0.01, 0.04) in a 1000 by 800 rectangle give min(10, 24) = 10 px.
    const double fx = std::min(f1.x(), f2.x()), fy = std::min(f1.y(), f2.y());
    w = static_cast<float>(std::min(d.Width() * fx, d.Height() * fy));
    return true;
}

void CDrawLine::Draw(const CMapRect& d)
{
    QPointF p0, p1;
    float w = 0;
    if (m_pDraw == nullptr || !Ends(d, p0, p1, w))
        return;
    // Axis-aligned roads gain a quarter of the road width at each end; diagonal ones keep their
    // ends. The stroke is half the road width.
    const double grow = w / 4.0;
    if (p0.x() == p1.x()) {
        const double sign = p0.y() <= p1.y() ? 1.0 : -1.0;
        p0.ry() -= sign * grow;
        p1.ry() += sign * grow;
    } else if (p0.y() == p1.y()) {
        const double sign = p0.x() <= p1.x() ? 1.0 : -1.0;
        p0.rx() -= sign * grow;
        p1.rx() += sign * grow;
    }
    m_pDraw->SetColor(255, 255, 255, 0.7f);
    m_pDraw->DrawLine(p0, p1, w / 2);
}

void CDrawLine::DrawDirection(const CMapRect& d)
{
    QPointF p0, p1;
    float w = 0;
    if (m_pDraw == nullptr || !Ends(d, p0, p1, w) || !m_bShowPath)
        return;
    // The ends are passed swapped so the head points from start to end; it is a third of the road
    // wide.
    const int width = static_cast<int>(w);
    DrawArrowHead(static_cast<int>(p1.x()), static_cast<int>(p1.y()), static_cast<int>(p0.x()),
                  static_cast<int>(p0.y()), width / 3);
}

void CDrawLine::DrawArrowHead(int x1, int y1, int x2, int y2, int s)
{
    const int mx = static_cast<int>((static_cast<long long>(x1) + x2) / 2);
    const int my = static_cast<int>((static_cast<long long>(y1) + y2) / 2);
    // sn and cs form the unit vector toward (x2, y2); the base centre sits s/2 back along it from
    // the tip at the midpoint, and the corners lie s/2 to either side of it.
    const double theta = std::atan2(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
    const double sn = std::sin(theta), cs = std::cos(theta);
    const int bx = static_cast<int>(mx + s * sn / 2), by = static_cast<int>(my + s * cs / 2);
    const QPointF triangle[3] = {
        QPointF(static_cast<int>(bx + s * cs / 2), static_cast<int>(by - s * sn / 2)),
        QPointF(mx, my),
        QPointF(static_cast<int>(bx - s * cs / 2), static_cast<int>(by + s * sn / 2)),
    };
    m_pDraw->SetColor(0, 0, 0, 200 / 255.0f);
    m_pDraw->FillGeometry(m_pDraw->BuildPolygon(triangle, 3));
}

bool CDrawLine::HitTestObject(const QPoint& point)
{
    return m_pStart != nullptr && HitTest(point, m_pStart->GetViewRect(), 0);
}

bool CDrawLine::HitTest(const QPoint& c, const CMapRect& d, int)
{
    if (m_pStart == nullptr || m_pEnd == nullptr || EmptyRect(m_pStart->GetViewRect())
        || EmptyRect(m_pEnd->GetViewRect()))
        return false;
    const float sx = m_pStart->Record().x, sy = m_pStart->Record().y;
    const float ex = m_pEnd->Record().x, ey = m_pEnd->Record().y;
    const QPoint p0 = RescaledTo(m_pStart->GetScreenPos(), m_pStart->GetViewRect(), d);
    const QPoint p1 = RescaledTo(m_pEnd->GetScreenPos(), m_pEnd->GetViewRect(), d);
    CMapRect b{std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y()), std::max(p0.x(), p1.x()),
               std::max(p0.y(), p1.y())};
    // For a road that is vertical or horizontal by its record coordinates, a flat box is widened
    // to 12 by 6 px so the road stays clickable.
    if ((b.Width() == 0 || b.Height() == 0) && sx == ex)
        b = CMapRect{b.left - 6, b.top - 3, b.right + 6, b.bottom + 3};
    if ((b.Width() == 0 || b.Height() == 0) && sy == ey)
        b = CMapRect{b.left - 3, b.top - 6, b.right + 3, b.bottom + 6};
    const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    const bool inX = c.x() >= b.left && c.x() <= b.right;
    const bool inY = c.y() >= b.top && c.y() <= b.bottom;
    // Only half the box counts, picked by which end's record coordinate is larger, so opposite
    // roads between the same points answer for different halves; ends sharing both coordinates
    // never hit.
    if (sx == ex) {
        if (sy > ey)
            return inX && c.y() >= b.top && c.y() <= midY;
        if (ey > sy)
            return inX && c.y() >= midY && c.y() <= b.bottom;
        return false;
    }
    if (sy == ey) {
        if (sx > ex)
            return c.x() >= midX && c.x() <= b.right && inY;
        return c.x() >= b.left && c.x() <= midX && inY;
    }
    return inX && inY;
}

// Snaps value to the start's, else the end's, unrescaled screen x when within 3 px; IsNearY does
// the same for y.
bool CDrawLine::IsNearX(int& value, const CMapRect&)
{
    if (m_pStart == nullptr || m_pEnd == nullptr)
        return false;
    for (const CDrawPoint* p : {m_pStart, m_pEnd}) {
        if (std::abs(p->GetScreenPos().x() - value) <= 3) {
            value = p->GetScreenPos().x();
            return true;
        }
    }
    return false;
}

bool CDrawLine::IsNearY(int& value, const CMapRect&)
{
    if (m_pStart == nullptr || m_pEnd == nullptr)
        return false;
    for (const CDrawPoint* p : {m_pStart, m_pEnd}) {
        if (std::abs(p->GetScreenPos().y() - value) <= 3) {
            value = p->GetScreenPos().y();
            return true;
        }
    }
    return false;
}
