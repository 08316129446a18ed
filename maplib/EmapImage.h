#pragma once
// The map's view frame: the background picture and the geometry of the view (the
// window rectangle shown, zoom, centre) from which the rectangle the whole map is
// drawn into follows. A cell is a square of whole pixels that grows with the zoom.

#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <QImage>
#include <string>

class ZANDOR_EXPORT CEmapImage
{
public:
    CEmapImage() = default;

    // The background picture (its size only sizes the view).
    bool LoadPicture(const std::string& path);
    void SetPicture(const QImage& picture) { m_picture = picture; }
    const QImage& Picture() const { return m_picture; }

    bool UpdateDrawRect(const CMapRect& view, CMapRect& destination);
    // Recomputes the drawn rectangle after the grid changed.
    bool Refresh() { return UpdateDrawRect(m_rcView, m_rcDraw); }
    bool SetZoomChecked(float zoom);
    bool SetZoomClamped(float zoom);
    bool MoveBy(int dx, int dy);
    void SetViewRect(const CMapRect* rect, int mode);
    bool IsWhollyVisible() const;
    bool SetCentre(float fx, float fy);
    void GetCentre(float& fx, float& fy) const { fx = m_fCentreX; fy = m_fCentreY; }
    // Mode 1: the drawn rectangle; 2: the given one; 3: fitted. False for other modes.
    bool GetDisplayRect(const CMapRect& rect, int mode, CMapRect& out);
    const CMapRect& DrawRect() const { return m_rcDraw; }
    const CMapRect& ViewRect() const { return m_rcView; }
    void SetDrawRect(const CMapRect& rect) { m_rcDraw = rect; }
    void SetMapGrid(float width, float height, float aspect, int cellBase);
    int GetPixelsPerCell() const { return m_nCellBase; }
    float GetZoom() const { return m_fZoom; }
    // The effective zoom the map's drawing scales by: (20 x zoom + base) / (20 + base).
    float GetScale() const { return m_fScale; }

private:
    bool FitRect(const CMapRect& view, CMapRect& destination);
    float FitZoom(const CMapRect& view) const;
    void SetZoomValue(float zoom);
    static void Place(int viewStart, int viewSize, int size, float& centre, int& start);

    QImage m_picture;
    float m_fFitScale = 1.0f;
    float m_fZoom = 0.1f;
    float m_fScale = 0.1f;
    float m_fCentreX = 0;
    float m_fCentreY = 0;
    CMapRect m_rcView;
    CMapRect m_rcDraw;
    int m_nCellBase = 5;
    float m_fMapWidth = 0;
    float m_fMapHeight = 0;
    float m_fAspect = 1.0f;
};
