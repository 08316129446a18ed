#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <Qt>

namespace QarvelGUIToolKit {

// Border hit-testing of a frameless window, kept free of widgets so that the rules can be
// checked by table. The codes keep the values of the Windows hit-test codes.
enum FrameHitCode : unsigned int {
    HitClient = 1,
    HitLeft = 10,
    HitRight = 11,
    HitTop = 12,
    HitTopLeft = 13,
    HitTopRight = 14,
    HitBottom = 15,
    HitBottomLeft = 16,
    HitBottomRight = 17,
};

struct FrameBorders
{
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
};

// Unsigned arithmetic on purpose: a point beyond the far edge lies on no border. The zone is
// margin + 1 pixels wide at the left and top, margin pixels at the right and bottom.
QARVELGUITOOLKIT_EXPORT FrameBorders FrameBordersAt(unsigned int x, unsigned int y, unsigned int width,
                                                    unsigned int height, unsigned int margin);
// Corners first, then edges, else HitClient.
QARVELGUITOOLKIT_EXPORT FrameHitCode FrameHitTest(const FrameBorders& borders);
// The edges that a system resize for the code moves; none for HitClient.
QARVELGUITOOLKIT_EXPORT Qt::Edges FrameHitEdges(unsigned int code);
QARVELGUITOOLKIT_EXPORT Qt::CursorShape FrameCursor(const FrameBorders& borders);

} // namespace QarvelGUIToolKit
