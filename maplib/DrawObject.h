#pragma once
// Base of the free-standing objects of a topology map (points and lines).

#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <QPoint>

class CDrawD2D;
class CDrawImage;

class ZANDOR_EXPORT CDrawObject
{
public:
    CDrawObject() = default;
    virtual ~CDrawObject() = default;
    CDrawObject(const CDrawObject&) = delete;
    CDrawObject& operator=(const CDrawObject&) = delete;

    virtual void DrawObject(const CMapRect& mapRect) = 0;
    virtual bool HitTestObject(const QPoint& point) = 0;
    virtual bool IsPoint() const = 0;
    // The direction arrow of a line; points have none.
    virtual void DrawArrow(const CMapRect& mapRect) {}
    // Whether the object's details are on (the frame draws it again on top then).
    virtual bool GetShowDetails() const { return false; }

    // Topology points and lines: a click at a client point in the drawing rectangle, with the
    // view turned by 0, 90, -90 or 180 degrees.
    virtual bool HitTest(const QPoint& click, const CMapRect& drawRect, int rotation) { return false; }
    virtual bool DragTo(QPoint& from, const QPoint& to, CMapRect& repaint, CMapRect& bounds) { return false; }
    virtual bool IsNearX(int& value, const CMapRect& drawRect) { return false; }
    virtual bool IsNearY(int& value, const CMapRect& drawRect) { return false; }
    virtual bool GetScreenPoint(QPoint& out, const CMapRect& drawRect) { return false; }
    virtual void MoveAlong(int mode, const QPoint& point, const CMapRect& bounds) {}

    // The surface it draws on and the pictures it draws with: those of the control that shows
    // it (none while a map is built off the GUI thread; the control gives them as it lays the
    // map out).
    void SetSurface(CDrawD2D* draw, CDrawImage* pictures)
    {
        m_pDraw = draw;
        m_pPictures = pictures;
    }
    // Where the screen position was last computed (empty: not laid out yet).
    void SetViewRect(const CMapRect& rect) { m_rcView = rect; }
    const CMapRect& GetViewRect() const { return m_rcView; }
    void SetMapType(int mapType, int operMode) { m_nMapType = mapType; m_nOperMode = operMode; }
    int GetMapType() const { return m_nMapType; }

    void SetBoundRect(const CMapRect& rect) { m_rcBound = rect; }
    const CMapRect& GetBoundRect() const { return m_rcBound; }
    void SetShowPath(bool show) { m_bShowPath = show; }
    bool GetShowPath() const { return m_bShowPath; }
    void SetPair(int first, int second) { m_nFirst = first; m_nSecond = second; }
    void SetClientRect(const CMapRect& rect) { m_rcClient = rect; }
    const CMapRect& GetClientRect() const { return m_rcClient; }
    void SetObjSelected(bool selected) { m_bSelected = selected; }
    bool IsObjSelected() const { return m_bSelected; }
    void SetObjHover(bool hover) { m_bHover = hover; }
    bool IsObjHover() const { return m_bHover; }

    // The area to repaint after a move from one point to another: both points, 50 px around.
    static CMapRect MoveRect(const QPoint& from, const QPoint& to)
    {
        return CMapRect{qMin(from.x(), to.x()) - 50, qMin(from.y(), to.y()) - 50,
                        qMax(from.x(), to.x()) + 50, qMax(from.y(), to.y()) + 50};
    }

protected:
    CDrawD2D* m_pDraw = nullptr;
    CDrawImage* m_pPictures = nullptr;
    CMapRect m_rcBound;
    bool m_bShowPath = true;
    int m_nFirst = 0;
    int m_nSecond = 0;
    CMapRect m_rcClient;
    bool m_bSelected = false;
    bool m_bHover = false;
    CMapRect m_rcView;
    int m_nMapType = 0;
    int m_nOperMode = 0;
};
