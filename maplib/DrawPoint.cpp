#include "maplib/DrawPoint.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"

CDrawPoint::CDrawPoint(CDrawD2D* draw, CDrawImage* pictures) : m_pDraw(draw), m_pPictures(pictures) {}

void CDrawPoint::SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring& d3,
                            const std::wstring& d4)
{
    m_details[0] = d1;
    m_details[1] = d2;
    m_details[2] = d3;
    m_details[3] = d4;
}

CMapRect CDrawPoint::ScreenRect(const CMapRect& mapRect) const
{
    if (m_world.width <= 0 || m_world.height <= 0)
        return CMapRect();
    const double sx = mapRect.Width() / m_world.width;
    const double sy = mapRect.Height() / m_world.height;
    const double cx = mapRect.left + (m_pos.x() - m_world.left) * sx;
    const double cy = mapRect.bottom - (m_pos.y() - m_world.bottom) * sy;
    const int hw = static_cast<int>(m_fWidth * sx / 2);
    const int hh = static_cast<int>(m_fHeight * sy / 2);
    return CMapRect{static_cast<int>(cx) - hw, static_cast<int>(cy) - hh, static_cast<int>(cx) + hw,
                    static_cast<int>(cy) + hh};
}

bool CDrawPoint::HitTestObject(const QPoint& point)
{
    return m_rcBound.Contains(point);
}

void CDrawPoint::DrawObject(const CMapRect& mapRect)
{
    if (m_pDraw == nullptr || m_pPictures == nullptr)
        return;
    const CMapRect r = ScreenRect(mapRect);
    m_rcBound = r;
    if (m_dwFlags & 0x1C) {
        m_pPictures->DrawShelf(r.left, r.top, r.right, r.bottom);
    } else {
        switch (m_nValue) {
        case -1: m_pPictures->DrawBarrier(r.left, r.top, r.right, r.bottom); break;
        case 1: m_pPictures->DrawBin(r.left, r.top, r.right, r.bottom); break;
        case 2: case 3: case 4: m_pPictures->DrawShelf(r.left, r.top, r.right, r.bottom); break;
        case 10: m_pPictures->DrawWorkCross(r.left, r.top, r.right, r.bottom); break;
        case 11: m_pPictures->DrawBattery(r.left, r.top, r.right, r.bottom); break;
        case 16: m_pPictures->DrawHighway(r.left, r.top, r.right, r.bottom); break;
        case 20: m_pPictures->DrawBufferBin(r.left, r.top, r.right, r.bottom); break;
        case 22: m_pPictures->DrawLiftCross(r.left, r.top, r.right, r.bottom); break;
        default:
            if (m_nValue > 0 && m_nValue < 100 && !m_pPictures->m_bSimple) {
                const int g = (m_nValue * 100) % 125 + 125;
                m_pDraw->SetColorArgb(255, g, g, g);
                m_pDraw->FillRectangle(r.ToRectF());
            }
            break;
        }
    }
    if (m_dwFlags & 0x01) {
        m_pDraw->SetColorArgb(200, 255, 0, 0);
        const int radius = qMin(r.Width(), r.Height()) / 3;
        m_pDraw->FillEllipse(QPointF(r.Centre()), radius, radius);
    }
    if (m_bSelected)
        m_pPictures->DrawSelectFrame(r.left, r.top, r.right, r.bottom);
}
