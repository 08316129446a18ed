#pragma once
// Rounding rules shared by the map's geometry.

#include "maplib/ZandorExport.h"

#include <QRect>
#include <QRectF>
#include <cmath>

// Nearest int; an exact half goes toward zero (2.5 -> 2, -2.5 -> -2).
inline int RoundToInt(double value)
{
    const double whole = std::trunc(value);
    const double fraction = value - whole;
    if (fraction > 0.5)
        return static_cast<int>(whole) + 1;
    if (fraction < -0.5)
        return static_cast<int>(whole) - 1;
    return static_cast<int>(whole);
}

// A rectangle of client pixels by its edges; right and bottom lie outside it
// (the point test takes left and top, not right and bottom).
struct CMapRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    QPoint Centre() const { return QPoint(left + Width() / 2, top + Height() / 2); }
    bool Contains(const QPoint& p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    QRectF ToRectF() const { return QRectF(left, top, Width(), Height()); }
    static CMapRect FromQRect(const QRect& r) { return CMapRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool operator==(const CMapRect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
    bool operator!=(const CMapRect& o) const { return !(*this == o); }
};

// Each edge truncated toward zero.
inline CMapRect RectFromRectF(float left, float top, float right, float bottom)
{
    return CMapRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}
