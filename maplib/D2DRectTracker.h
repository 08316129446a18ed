#pragma once
// The frame of the text box being edited, with its eight handles.

#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

class CDrawD2D;

class ZANDOR_EXPORT CD2DRectTracker
{
public:
    CD2DRectTracker() = default;
    virtual ~CD2DRectTracker() = default;

    void SetDraw(CDrawD2D* draw) { m_pDraw = draw; }
    void SetLogicalRect(int left, int top, int right, int bottom) { m_rcLogical = CMapRect{left, top, right, bottom}; }
    CMapRect GetLogicalRect() const { return m_rcLogical; }
    void DrawD2D();

    CMapRect m_rect;
    int m_nStyle = 0;
    int m_nHandleSize = 0;

private:
    CDrawD2D* m_pDraw = nullptr;
    CMapRect m_rcLogical;
};
