/*
 * Turns a background picture, a map grid (size in cells, aspect, cell base), a zoom and a centre
 * into the rectangle the map is drawn in within the view rectangle; the centre is kept as
 * fractions of the drawn map. The setters end in UpdateDrawRect, which sizes the map from a
 * whole-pixel cell and places each axis through Place, possibly correcting the stored centre.
 * SetMapGrid alone does not recompute the rectangle; Refresh or a later setter does. MoveBy turns
 * a drag into a new centre.
 */
#include "maplib/EmapImage.h"

#include <QString>

bool CEmapImage::LoadPicture(const std::string& path)
{
    QImage picture(QString::fromLocal8Bit(path.c_str()));
    // A failed load keeps the previous picture.
    if (picture.isNull())
        return false;
    m_picture = picture;
    return true;
}

void CEmapImage::SetMapGrid(float width, float height, float aspect, int cellBase)
{
    m_fMapWidth = width;
    m_fMapHeight = height;
    m_fAspect = aspect;
    m_nCellBase = cellBase;
}

void CEmapImage::SetZoomValue(float zoom)
{
    m_fZoom = zoom;
    // At zoom 1 the scale is 1 for any base; with base 5, zoom 0.1 gives (2 + 5) / 25 = 0.28.
    m_fScale = (20.0f * zoom + m_nCellBase) / (20.0f + m_nCellBase);
}

// One axis of the placement: centred when the map fits, else kept inside the view.
void CEmapImage::Place(int viewStart, int viewSize, int size, float& centre, int& start)
{
    if (size <= viewSize) {
        start = viewStart + (viewSize - size) / 2;
        centre = 0;
        return;
    }
    // Example: a view 400 wide and a map 1000 wide with centre 0.1 give c = 100, less than half
    // the view, so the map's left edge meets the view's and the centre becomes 0.2; centre 0.5
    // gives start = viewStart - 300.
    float c = size * centre;
    if (c < viewSize / 2) {
        start = viewStart;
        centre = static_cast<float>(viewSize / 2) / size;
    } else if (c + viewSize / 2 > size) {
        c = static_cast<float>(size - viewSize / 2);
        centre = c / size;
        start = viewStart - static_cast<int>(c - viewSize / 2);
    } else {
        start = viewStart - static_cast<int>(c - viewSize / 2);
    }
}

bool CEmapImage::UpdateDrawRect(const CMapRect& view, CMapRect& destination)
{
    if (m_fCentreX < 0 || m_fCentreX > 1 || m_fCentreY < 0 || m_fCentreY > 1)
        return false;
    if (m_fZoom < 0.1f || m_fZoom > 20.0f || view.IsEmpty())
        return false;
    if (m_picture.width() <= 0 || m_picture.height() <= 0)
        return false;
    // The cell side is cut to whole pixels first: zoom 1 with base 5 gives 25, so a 40 x 20 cell
    // map with aspect 1 is drawn 1000 x 500; a non-positive aspect leaves 1 x 1.
    const float s = static_cast<int>(20.0f * m_fZoom + m_nCellBase);
    int w = 1, h = 1;
    if (m_fAspect > 1) {
        w = static_cast<int>(s * m_fMapWidth * m_fAspect);
        h = static_cast<int>(s * m_fMapHeight);
    } else if (m_fAspect > 0) {
        w = static_cast<int>(s * m_fMapWidth);
        h = static_cast<int>(s * m_fMapHeight / m_fAspect);
    }
    w = qMax(1, w);
    h = qMax(1, h);
    int left = 0, top = 0;
    // Place may rewrite the stored centre even when the result then equals the current rectangle.
    Place(view.left, view.Width(), w, m_fCentreX, left);
    Place(view.top, view.Height(), h, m_fCentreY, top);
    const CMapRect candidate{left, top, left + w, top + h};
    // False also means nothing changed, so callers that pass m_rcDraw as the destination get false
    // for an unchanged rectangle.
    if (candidate == m_rcDraw)
        return false;
    destination = candidate;
    return true;
}

bool CEmapImage::FitRect(const CMapRect& view, CMapRect& destination)
{
    if (view.IsEmpty() || m_picture.width() <= 0 || m_picture.height() <= 0)
        return false;
    // Example: an 800 x 600 picture in a 400 x 400 view scales by 0.5 to 400 x 300 and is placed
    // 50 pixels down.
    const float scale = qMin(static_cast<float>(view.Width()) / m_picture.width(),
                             static_cast<float>(view.Height()) / m_picture.height());
    const int w = static_cast<int>(m_picture.width() * scale);
    const int h = static_cast<int>(m_picture.height() * scale);
    const int left = view.left + (view.Width() - w) / 2;
    const int top = view.top + (view.Height() - h) / 2;
    destination = CMapRect{left, top, left + w, top + h};
    return true;
}

bool CEmapImage::GetDisplayRect(const CMapRect& rect, int mode, CMapRect& out)
{
    switch (mode) {
    case 1: out = m_rcDraw; return true;
    case 2: out = rect; return true;
    case 3:
        // Returns true even when fitting fails, leaving out and the drawn rectangle unchanged.
        if (FitRect(rect, out))
            m_rcDraw = out;
        return true;
    default: return false;
    }
}

bool CEmapImage::SetZoomChecked(float zoom)
{
    // An out-of-range zoom is rejected and the zoom stays as it was; SetZoomClamped pulls it to
    // the nearest limit instead.
    if (zoom < 0.1f || zoom > 20.0f)
        return false;
    SetZoomValue(zoom);
    UpdateDrawRect(m_rcView, m_rcDraw);
    return true;
}

bool CEmapImage::SetZoomClamped(float zoom)
{
    SetZoomValue(qBound(0.1f, zoom, 20.0f));
    UpdateDrawRect(m_rcView, m_rcDraw);
    return true;
}

bool CEmapImage::IsWhollyVisible() const
{
    return m_rcView.Width() >= m_rcDraw.Width() && m_rcView.Height() >= m_rcDraw.Height();
}

bool CEmapImage::MoveBy(int dx, int dy)
{
    if (IsWhollyVisible())
        return false;
    const int vw = m_rcView.Width(), vh = m_rcView.Height();
    if (vw < m_rcDraw.Width()) {
        // c is the new view centre in window pixels, moved against the drag and held inside the
        // drawn map. Example: view 0 to 400, map drawn from -300 to 700, dx 50 gives c = 150 and
        // centre 0.45, and UpdateDrawRect then puts the map at -250, 50 pixels further right.
        int c = qMax(m_rcDraw.left, m_rcView.left + vw / 2 - dx);
        if (c + vw / 2 > m_rcDraw.right)
            c = m_rcDraw.right - vw / 2;
        m_fCentreX = static_cast<float>(c - m_rcDraw.left) / m_rcDraw.Width();
    } else {
        m_fCentreX = 0;
    }
    if (vh < m_rcDraw.Height()) {
        int c = qMax(m_rcDraw.top, m_rcView.top + vh / 2 - dy);
        if (c + vh / 2 > m_rcDraw.bottom)
            c = m_rcDraw.bottom - vh / 2;
        m_fCentreY = static_cast<float>(c - m_rcDraw.top) / m_rcDraw.Height();
    } else {
        m_fCentreY = 0;
    }
    m_fCentreX = qBound(0.0f, m_fCentreX, 1.0f);
    m_fCentreY = qBound(0.0f, m_fCentreY, 1.0f);
    return UpdateDrawRect(m_rcView, m_rcDraw);
}

void CEmapImage::SetViewRect(const CMapRect* rect, int mode)
{
    // A null rect returns with both rectangles left empty.
    m_rcView = CMapRect();
    m_rcDraw = CMapRect();
    if (rect == nullptr)
        return;
    m_rcView = *rect;
    // Mode 3 recentres and fits the zoom to the view; other modes keep the current zoom and
    // centre.
    if (mode == 2) {
        m_fFitScale = 1.0f;
    } else if (mode == 3) {
        if (m_picture.width() > 0 && m_picture.height() > 0)
            m_fFitScale = qMin(static_cast<float>(rect->Width()) / m_picture.width(),
                               static_cast<float>(rect->Height()) / m_picture.height());
        m_fCentreX = 0;
        m_fCentreY = 0;
        SetZoomValue(FitZoom(*rect));
    }
    UpdateDrawRect(m_rcView, m_rcDraw);
}

// Fitting shows the whole map as large as the view holds it: the largest whole cell at which
// the map's width and height both lie inside the view, no smaller than the smallest zoom's.
float CEmapImage::FitZoom(const CMapRect& view) const
{
    const float across = m_fAspect > 1 ? m_fMapWidth * m_fAspect : m_fMapWidth;
    const float down = m_fAspect > 1 || m_fAspect <= 0 ? m_fMapHeight : m_fMapHeight / m_fAspect;
    if (across <= 0 || down <= 0 || view.IsEmpty())
        return 0.1f;
    // Example: a 1000 x 600 view and a 40 x 20 map with aspect 1 give cell min(25, 30) = 25 and,
    // with base 5, zoom 1.0005.
    const int cell = static_cast<int>(qMin(view.Width() / across, view.Height() / down));
    // A hair above the cell's zoom, so that the cell size taken back from it is the whole cell.
    return qBound(0.1f, (cell - m_nCellBase + 0.01f) / 20.0f, 20.0f);
}

bool CEmapImage::SetCentre(float fx, float fy)
{
    if (fx < 0 || fx > 1 || fy < 0 || fy > 1)
        return false;
    m_fCentreX = fx;
    m_fCentreY = fy;
    UpdateDrawRect(m_rcView, m_rcDraw);
    return true;
}
