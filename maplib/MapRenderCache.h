#pragma once
// What the map's renderer keeps from frame to frame: the cell layer (a ring that pans without
// moving its pixels), the backdrop of bands and cells, and the cell tiles drawn once per look
// and view scale.

#include "maplib/EMapRecords.h"
#include "maplib/MapMath.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <map>
#include <utility>
#include <vector>

// The cell layer as last drawn and what it was drawn from; reused while nothing it shows
// has changed (panning, zooming, a cell, a mode or a picture redraws it).
struct CMapCellLayer
{
    // A ring: a pan moves where the layer's top left lies in the image (`origin`) rather
    // than the pixels; positions in `part` and the areas drawn are the layer's own.
    QImage image;
    QPoint origin;
    QImage spare;  // where changed cells are painted before going into the image
    QRect part;    // where it has anything, in the layer's device pixels
    QRect logical; // the image's area in logical pixels
    bool valid = false;
    quint64 rebuilds = 0, updates = 0, reuses = 0;  // frames: drawn whole, in part, as kept
    quint64 unkept = 0;  // frames whose cells went straight onto the target
    // The frame before: were all cells drawn again, and at which scale.
    bool lastWhole = false;
    float lastScale = 0;
    CMapRect map, client;
    int rows = 0, cols = 0, mapMode = 0, platform = 0, clicked = -1;
    bool simple = false, showDir = false;
    bool setsColour = false;
    QColor colourAfter;
    QColor gridColour;            // set before the cells (grid lines), else invalid
    std::vector<QColor> colours;  // per cell: the colour it left set, invalid if none
    float scale = 0;
    quint64 pictures = 0;
    std::vector<EMapCell> cells;
    std::vector<std::pair<int, QPointF>> pointInfo;  // cell, (fx, fy)
};

// The bands with the cell layer over them, opaque, and the layer's state it was made from.
struct CMapBackdrop
{
    QImage image;
    bool valid = false;
    quint64 frames = 0;
    quint64 rebuilds = 0, updates = 0, unkept = 0;
    QPoint origin;
    QRect part;
};

struct CMapCellTile
{
    QImage image;
    QRect part;  // the painted part, in the tile's pixels
    std::vector<std::pair<int, int>> opaque;  // per row, its opaque run (copied, not blended)
    bool setsColour = false;
    QColor colour;  // as the cell's drawing leaves the brush
};

struct CMapCellTiles
{
    bool active = false;  // while the kept layer, or the cells straight onto the target, are drawn
    QImage* target = nullptr;  // the image being drawn
    int side = -1, margin = 0, mapMode = 0, platform = 0;
    bool simple = false;
    float scale = 0;
    qreal ratio = 0;
    quint64 pictures = 0;
    std::map<quint64, CMapCellTile> tiles;  // by value and shelf bits
    quint64 drawn = 0;
};
