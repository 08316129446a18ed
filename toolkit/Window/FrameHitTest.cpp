/*
 * Turns a point in a window into border flags, then turns the flags into a hit code or a resize
 * cursor, and a hit code into the Qt edges that a system resize moves. FrameBordersAt feeds both
 * FrameHitTest and FrameCursor, and FrameHitEdges takes FrameHitTest's result.
 */
#include "FrameHitTest.h"

namespace QarvelGUIToolKit {

FrameBorders FrameBordersAt(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                            unsigned int margin)
{
    FrameBorders borders;
    // Example with width 200, height 100 and margin 4: the point (3, 50) sets only left, and (198,
    // 98) sets right and bottom, since 200 - 198 = 2 and 100 - 98 = 2.
    borders.left = x <= margin;
    borders.right = width - x <= margin;
    borders.top = y <= margin;
    borders.bottom = height - y <= margin;
    return borders;
}

FrameHitCode FrameHitTest(const FrameBorders& b)
{
    if (b.left && b.top)
        return HitTopLeft;
    if (b.right && b.top)
        return HitTopRight;
    if (b.left && b.bottom)
        return HitBottomLeft;
    if (b.right && b.bottom)
        return HitBottomRight;
    if (b.left)
        return HitLeft;
    if (b.right)
        return HitRight;
    if (b.top)
        return HitTop;
    if (b.bottom)
        return HitBottom;
    return HitClient;
}

Qt::Edges FrameHitEdges(unsigned int code)
{
    switch (code) {
    case HitLeft: return Qt::LeftEdge;
    case HitRight: return Qt::RightEdge;
    case HitTop: return Qt::TopEdge;
    case HitTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case HitTopRight: return Qt::TopEdge | Qt::RightEdge;
    case HitBottom: return Qt::BottomEdge;
    case HitBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case HitBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    // HitClient, and any value outside the enumeration, gives no edges.
    default: return Qt::Edges();
    }
}

Qt::CursorShape FrameCursor(const FrameBorders& b)
{
    // Diagonal pairs share a cursor: bottom-left and top-right slope one way, bottom-right and
    // top-left the other. A corner wins over its two edges.
    if ((b.left && b.bottom) || (b.right && b.top))
        return Qt::SizeBDiagCursor;
    if ((b.right && b.bottom) || (b.left && b.top))
        return Qt::SizeFDiagCursor;
    if (b.left || b.right)
        return Qt::SizeHorCursor;
    if (b.top || b.bottom)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace QarvelGUIToolKit
