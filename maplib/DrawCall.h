#pragma once
// One drawing operation as the surface records it, so that tests check geometry
// instead of pixels.

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QString>

struct CDrawCall
{
    QString op;        // "FillRectangle", "DrawLine", "FillGeometry", "DrawText", ...
    QRectF rect;       // rectangles, ellipse bounds, text boxes, picture targets
    QPolygonF points;  // lines and polygons
    QString brush;     // "solid", "topband", "bottomband", "darkband", "track"
    QColor color;      // the solid brush's colour at the time of the call
    float width = 0;   // stroke width
    QString text;      // laid-out text or picture name
};
