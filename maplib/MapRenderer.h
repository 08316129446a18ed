#pragma once
// Draws the frames of a map window: the bands, the layers in their fixed order and the
// overlays, from the model parts it reads. It owns the drawing surface, the pictures and what
// it keeps from frame to frame (the cell layer ring, the backdrop, the cell tiles); the window
// only asks for a frame and tells it when the device's resources are gone.

#include "maplib/EMapRecords.h"
#include "maplib/MapMath.h"
#include "maplib/MapRenderCache.h"
#include "maplib/ZandorExport.h"

#include <QPoint>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

class CDrawD2D;
class CDrawImage;
class CDrawObject;
class CDrawWordObject;
class CMapAreaBlocks;
class CMapAreas;
class CMapCellContent;
class CMapCrossPoints;
class CMapElementSet;
class CMapGrid;
class CMapObjectList;
class CMapPointerState;
class CMapTextObjects;
class CMapTextTool;
class CMapViewState;
class QImage;
class QWidget;

// The model parts a frame is drawn from; they outlive the renderer. Drawing places the texts'
// boxes and the text tool's tracker, so those two are not read-only.
struct CMapRenderModel
{
    const CMapGrid& grid;
    const CMapElementSet& elements;
    const CMapObjectList& objects;
    CMapViewState& view;
    const CMapPointerState& pointer;
    CMapTextTool& textTool;
    const CMapAreas& areas;
    const CMapAreaBlocks& blocks;
    const CMapCrossPoints& crossPoints;
    const CMapCellContent& cellContent;
    const CMapTextObjects& texts;
};

// The window's modes and switches as one frame is drawn.
struct CMapFrameModes
{
    int mapType = 1;
    int mapMode = 0;
    int operMode = -10;
    int platform = 0;
    int clickedCell = -1;
    bool showDir = false;
    bool showPosDetails = false;
    bool showPosName = false;
    CDrawObject* drag = nullptr;  // the object being dragged, drawn over the layers
};

class ZANDOR_EXPORT CMapRenderer
{
public:
    explicit CMapRenderer(const CMapRenderModel& model);
    ~CMapRenderer();
    CMapRenderer(const CMapRenderer&) = delete;
    CMapRenderer& operator=(const CMapRenderer&) = delete;

    // The surface every drawn object of the map draws on, and the map's pictures.
    CDrawD2D* Draw() const { return m_pDraw.get(); }
    CDrawImage* Pictures() const { return m_pImageCache.get(); }

    // A frame in two steps, so that the window can bring the view and the elements up to date
    // between them. BeginFrame readies the surface (`image`, else `window`) and clears it; it
    // returns false when the frame ends there, with `result` (0 or the surface's failure).
    bool BeginFrame(QWidget* window, QImage* image, long& result);
    long DrawLayers(const CMapFrameModes& modes);

    // The device is gone: the pictures are loaded and drawn again on the next frame.
    void DiscardDeviceResources();

    // How the frames so far took their cells: the kept layer drawn whole, brought up to date
    // in part, or used as it was, and frames whose cells went straight onto the target.
    quint64 CellLayerRebuilds() const { return m_cellLayer.rebuilds; }
    quint64 CellLayerUpdates() const { return m_cellLayer.updates; }
    quint64 CellLayerReuses() const { return m_cellLayer.reuses; }
    quint64 CellLayerUnkept() const { return m_cellLayer.unkept; }
    // Frames whose bands and cells were put down as one kept picture.
    quint64 KeptBackdropFrames() const { return m_backdrop.frames; }

private:
    float Scale() const;
    QPointF MmToScreenF(const QPoint& mm) const;
    CMapRect CellRectOf(const EMapCell& cell) const;
    int CellsInUse() const;

    void DrawText(const std::wstring& text, float size, float width, float height, const std::wstring& family);
    void DrawBands();
    void DrawTrafficBlock();
    void DrawShelfLabels();
    void DrawCompass(const CMapRect& client);
    void DrawRubberBand();
    void DrawTextBox();
    void DrawBackAreas();
    void DrawTextObjects();
    void DrawCells();
    // A frame whose cells are the kept layer as it is, with nothing between the bands and the
    // cells, puts down the bands and the layer as one kept picture; false when it cannot.
    bool DrawKeptBackdrop();
    bool BackdropKeepable() const;
    // Every cell, or with `only` just the cells whose drawing reaches that area (the caller
    // keeps only what lands in it). With `kept`, notes the colour each drawn cell leaves set.
    void DrawCellsDirect(const QRegion* only = nullptr, CMapCellLayer* kept = nullptr);
    void DrawCell(int index, const EMapCell& cell, const CMapRect& r);
    // The square a cell's symbol is drawn into, and the symbol alone (false: too small for
    // anything, marks included).
    static CMapRect CellSquare(const CMapRect& r);
    bool DrawCellBody(const EMapCell& cell, const CMapRect& s);
    // The kept layer takes cells that carry no marks from a tile per look, drawn once per
    // view scale; false when the cell must be drawn shape by shape.
    // With `layer`, notes there the colour the cell leaves set.
    bool CellFromTile(int index, const EMapCell& cell, const CMapRect& r, CMapCellLayer* layer);
    bool DrawCellsOntoTarget();
    bool CellLayerViewCurrent() const;
    bool CellLayerLookCurrent() const;
    bool CellLayerShifted(QPoint& by) const;
    void ScrollCellLayer(const QPoint& by);
    QRegion CellBandsAcross(const QRect& area, const QPoint& shift) const;
    void ChangedCells(std::vector<int>& changed) const;
    QRegion ChangedArea(const std::vector<int>& changed) const;
    QRect CellReach(const CMapRect& r) const;
    void KeepCellLayerState();
    void KeepCellLayerColour();
    void DrawCellPainter(const EMapCell& cell, const CMapRect& s);
    void DrawCellMarks(int index, const EMapCell& cell, const CMapRect& r, const CMapRect& s);
    void DrawPosDetails();
    void DrawBlockPoints();
    void DrawAreaBlocks();
    void DrawElements();
    void DrawTopology();

    const CMapRenderModel m_model;

    CMapFrameModes m_modes;  // of the frame being drawn
    QImage* m_pRenderImage = nullptr;
    std::unique_ptr<CDrawD2D> m_pDraw;
    std::unique_ptr<CDrawImage> m_pImageCache;
    CMapCellLayer m_cellLayer;
    CMapBackdrop m_backdrop;
    CMapCellTiles m_cellTiles;
};
