#pragma once
// A road of a topology map: from a start point to an end point, with the road attributes of
// its MapCfg neighbour entry.

#include "maplib/DrawObject.h"
#include "maplib/xml/MapXml.h"

#include <QPointF>

class CDrawPoint;

class ZANDOR_EXPORT CDrawLine : public CDrawObject
{
public:
    // Nothing in it needs the GUI thread: a map's lines are built on a load's thread.
    explicit CDrawLine(CDrawD2D* draw = nullptr);

    void DrawObject(const CMapRect& mapRect) override { Draw(mapRect); }
    void DrawArrow(const CMapRect& mapRect) override { DrawDirection(mapRect); }
    bool HitTestObject(const QPoint& point) override;
    bool IsPoint() const override { return false; }
    bool HitTest(const QPoint& click, const CMapRect& drawRect, int rotation) override;
    bool IsNearX(int& value, const CMapRect& drawRect) override;
    bool IsNearY(int& value, const CMapRect& drawRect) override;

    void Draw(const CMapRect& drawRect);
    void DrawDirection(const CMapRect& drawRect);
    // The arrowhead at the middle of (x1, y1)-(x2, y2), pointing from (x2, y2) to (x1, y1).
    void DrawArrowHead(int x1, int y1, int x2, int y2, int size);

    void SetPoints(CDrawPoint* start, CDrawPoint* end) { m_pStart = start; m_pEnd = end; }
    CDrawPoint* GetStart() const { return m_pStart; }
    CDrawPoint* GetEnd() const { return m_pEnd; }
    // The free end of a line without an end point.
    void SetOwnEnd(const QPoint& end, const CMapRect& view) { m_ptOwnEnd = end; m_rcOwn = view; }
    MapXml::TopoLineAttrs& Attrs() { return m_attrs; }
    const MapXml::TopoLineAttrs& Attrs() const { return m_attrs; }
    void SetPodDir(int dir) { m_attrs.podDir = dir; }
    int GetPodDir() const { return m_attrs.podDir; }

private:
    // Both ends in the drawing rectangle and the road width; false when not drawable.
    bool Ends(const CMapRect& d, QPointF& p0, QPointF& p1, float& w) const;

    CDrawPoint* m_pStart = nullptr;
    CDrawPoint* m_pEnd = nullptr;
    CMapRect m_rcOwn;
    QPoint m_ptOwnEnd;
    MapXml::TopoLineAttrs m_attrs;
};
