/*
 * Draws a black dash-dot frame of width 1 around m_rect, then a 2-by-2 box of width 0.5 at each
 * corner and each edge midpoint; nothing is drawn until SetDraw supplies a surface.
 */
#include "maplib/D2DRectTracker.h"

#include "maplib/DrawD2D.h"

void CD2DRectTracker::DrawD2D()
{
    if (m_pDraw == nullptr)
        return;
    const float l = m_rect.left, t = m_rect.top, r = m_rect.right, b = m_rect.bottom;
    m_pDraw->SetColor(0, 0, 0);
    m_pDraw->DrawRectangle(QRectF(QPointF(l, t), QPointF(r, b)), 1.0f, true);
    const float cx = l + (r - l) / 2;
    const float cy = t + (b - t) / 2;
    const QPointF handles[8] = {{l, t}, {cx, t}, {r, t}, {l, cy}, {r, cy}, {l, b}, {cx, b}, {r, b}};
    for (const QPointF& h : handles)
        m_pDraw->DrawRectangle(QRectF(QPointF(h.x() - 1, h.y() - 1), QPointF(h.x() + 1, h.y() + 1)), 0.5f);
}
