/*
 * Keeps a map text's corners, colour and drawn box, and tests client points against that box.
 * HitTest reads whatever box SetDrawnRect last stored.
 */
#include "maplib/DrawWordObject.h"

#include "maplib/MapMath.h"

void CDrawWordObject::SetCorners(int startX, int startY, int endX, int endY)
{
    m_ptStart = QPoint(startX, startY);
    m_ptEnd = QPoint(endX, endY);
}

void CDrawWordObject::SetColor(float r, float g, float b, float a)
{
    m_fR = r;
    m_fG = g;
    m_fB = b;
    m_fA = a;
}

void CDrawWordObject::GetColor(float& r, float& g, float& b, float& a) const
{
    r = m_fR;
    g = m_fG;
    b = m_fB;
    a = m_fA;
}

void CDrawWordObject::SetDrawnRect(float left, float top, float right, float bottom)
{
    // Stored as left, top, right, bottom in slots 0 to 3, the order HitTest passes them to
    // RectFromRectF.
    m_rcDrawn[0] = left;
    m_rcDrawn[1] = top;
    m_rcDrawn[2] = right;
    m_rcDrawn[3] = bottom;
}

bool CDrawWordObject::HitTest(const QPoint& point)
{
    const CMapRect rect = RectFromRectF(m_rcDrawn[0], m_rcDrawn[1], m_rcDrawn[2], m_rcDrawn[3]);
    // A miss also clears an earlier selection.
    m_bSelected = rect.Contains(point);
    return m_bSelected;
}
