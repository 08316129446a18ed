#pragma once
// The text panels drawn beside a robot or a point: lines stacked above the thing (or below it
// when they would leave the view at the top), with a small pointer towards it.

#include "maplib/MapMath.h"

#include <QColor>
#include <string>
#include <vector>

class CDrawD2D;

struct CCalloutStyle
{
    QColor fill;
    bool outline = false;  // white outline stroked line by line
    QColor text;
    bool centred = true;   // texts centred in their line, else from its left edge
};

// Draws the lines (first nearest the thing) for the thing's rectangle q in a view whose top is
// viewTop, at the text unit given; nothing below unit 5 or without text.
void DrawCallout(CDrawD2D& draw, const std::vector<std::wstring>& lines, int unit, const CMapRect& q, int viewTop,
                 const CCalloutStyle& style);
// The text unit at a picture scale: 10 x the scale, the scale capped at 1.2, truncated.
int CalloutUnit(float pictureScale);
