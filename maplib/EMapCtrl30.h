#pragma once
// The window that shows one warehouse map: the grid of a grid map or the objects of a
// topology map, the host's elements on it, the overlays, and the view state. It
// repaints from its own 50 ms timer, on a tick after something changed; data calls
// never paint.

#include "maplib/D2DRectTracker.h"
#include "maplib/EMapRecords.h"
#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CDrawD2D;
class CDrawImage;
class CDrawObject;
class CDrawPoint;
class CDrawWordObject;
class CEMapElement;
class CEmapImage;
class CEmapNivagationWnd;
class CEmapZoomInOutWnd;

class ZANDOR_EXPORT CEMapCtrl30 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxGrid = 500;
    static constexpr int kCellCount = kMaxGrid * kMaxGrid;
    static constexpr int kRepaintMs = 50;
    static constexpr int kControlId = 13110;

    explicit CEMapCtrl30(QWidget* parent = nullptr);
    ~CEMapCtrl30() override;

    // Where the control's notifications go: the map dialog (2030) and the host (2037),
    // the overview window (1125).
    void SetMessageTargets(QObject* dialog, QObject* host, QObject* overview);
    bool IsRepaintTimerActive() const { return m_timer.isActive(); }
    // Something the frame shows has changed: the next tick repaints. Every operation of the
    // control notes its own changes; code that writes the model's members directly calls it.
    void MarkChanged() { m_bChanged = true; }
    bool HasPendingChange() const { return m_bChanged; }
    // Frames painted into the window so far.
    quint64 PaintCount() const { return m_nPaints; }

    // Grid and cells.
    int SetMaxValue(int columns, int rows, int angle);
    int SetMapNegPos(int x, int y);
    int SetMapValue(const int* values, int count, int cellWidth, int cellHeight, int platformType);
    int SetMapPosValue(int position, int value);
    int GetMapValue(int* destination, int count) const;
    int SetMapPosContent(int position, const std::string& text);
    int GetMapPosContent(int position, std::string& out) const;
    int SetMapPosType(int position, int kind, const std::string& picture, const std::string& text, bool set);
    int SetMapDir(const int* directions, int count);
    int GetMapDir(int* destination, int count) const;
    int SetPosDetails(int position, const std::string& t1, const std::string& t2, const std::string& t3,
                      const std::string& t4);
    void ShowMapDir(bool on);
    void ShowPosDetails(bool on);
    void ShowPosNameDetails(bool on);
    int SetMapBlock(int element, const int* xs, const int* ys, int count, int kind);
    int ClearMapBlckCoor(int kind);
    // The points array is allocated with new[] here and released by the caller with delete[].
    int GetMapBlckCoor(QPoint*& points, int& count, std::vector<std::string>* areaKeys);
    int OnNavigate(quintptr command, qintptr zoomTimesTen);

    // Elements, areas, background.
    bool AddMapEle(int hostId, const std::wstring& text1, const std::wstring& text2, const std::wstring& picture,
                   int elementId, float x, float y, float heading, int extra, float scaleX, float scaleY);
    int MoveMapEle(int elementId, float x, float y, float heading);
    bool ChangeMapEle(int elementId, const std::wstring& text1, const std::wstring& picture);
    bool ChangeMapEleByStatus(int elementId, const std::wstring& picture, float heading, int value1, int value2);
    int DelMapEle(int elementId);
    int SelectMapEle(int elementId, int unused, bool centre);
    // The id array is the caller's new[] and is released here with delete[].
    int SelectMapEleEx(int* ids, int count, int unused, bool flag);
    int GetSelectMapEle() const;
    int UnSelectMapEle(bool flag);
    int SetMapEleTrack(int elementId, const int* xs, const int* ys, int count, bool show);
    int SetEleDetails(int elementId, const std::string& t1, const std::string& t2, const std::string& t3,
                      const std::string& t4);
    int SetBoxDetails(int elementId, int count, const std::map<int, std::string>& lines);
    void ShowEleDetails(bool on);
    int SetMapAreaBlock(std::map<std::string, EMapAreaBlockDef> areas);
    int SetTrpAreaBlock(EMapTrpAreaBlock record);
    bool LoadBackground(int mapId, const std::wstring& mapName, const std::wstring& path);
    void FitToWindow(bool fit);

    // View restore: zoom (ignored unless 0 < zoom < 20) and centre fractions (a zero centre
    // keeps the current one). GetView is false before a map is loaded, writing nothing.
    void SetView(float zoom, float cx, float cy);
    bool GetView(float& zoom, float& cx, float& cy) const;
    // Picks by map position (grid: column and row; topology: map units). 0 found, -1 not.
    int SetSelPod(float x, float y);
    int SetSelPos(float x, float y, bool centre);
    // Empties the selected hosts outside map mode 4; 1.
    int SetSelectedHostsEmpty();
    // The attributes become current and go to the text (kind 0) or area (kind 1) named; 1.
    int SetBackObjectAttr(const EMapBackObjAttr& attr);

    // Map documents. The getters' text lives in the control's output document and stays valid
    // until the next getter call. Setters: 0, or -1 when refused.
    int SetMapCfg(const char* text, int unitWidth, int unitHeight);
    const char* GetMapCfg();
    void ClearDrawObjects();
    int SetMapRetCfg(const char* text);
    const char* GetMapRetCfg();
    int SetMapSpinInfo(const char* text);
    int SetMapQRCodes(const char* text);
    int SetMapPointInfo(const char* text);
    const char* GetMapPointInfo();
    int SetMapCorss(const char* text);
    const char* GetMapCorss();
    // Lays the topology points out in the drawn map rectangle (extents with a margin of 5 map
    // units); -1 without objects or without a background picture.
    int LayoutTopology();
    // The process-wide id counter of background texts (a text's key is its id).
    static int NextTextId();

    // View and modes shared with the rest of the library.
    void Reset();
    void ClearContent();
    // Frees a text begun with the text tool and not placed; the tool starts again.
    void DropTextInPlacement();
    void DeleteAllElements();
    void SetMapMode(int mode);
    void SetMapOperMode(int mode);
    void RefreshCellTypeNames(const std::map<int, std::string>& businessTypes);
    bool GetMapRect(CMapRect& out) const;
    bool SetZoom(float zoom);
    void ResetZoom();
    void Rotate90();
    void Pan(int dx, int dy);
    void CenterOn(int x, int y);
    QPoint CellCenter(int column, int row) const;
    CMapRect CellRect(int index) const;
    QPoint MmToScreen(int x, int y) const;
    QPoint ScreenToMm(int x, int y) const;
    QPointF WorldToScreen(float x, float y) const;
    float Scale() const;

    // Input, view steps and the coordinate tool tip.
    // The navigation panel and the zoom-in, zoom-out and rotate windows, told of view changes
    // (any may be null).
    void SetViewWindows(CEmapNivagationWnd* navigation, CEmapZoomInOutWnd* zoomIn, CEmapZoomInOutWnd* zoomOut,
                        CEmapZoomInOutWnd* rotate);
    // One zoom step: a map much smaller (larger) than the window doubles (halves), else +-0.2.
    void ZoomIn();
    void ZoomOut();
    // The zoom clamped into 0.1..20 about the same centre; every view window is told.
    void ZoomTo(float zoom);
    // Centres the view on the map point under a client position.
    void CentreAt(float x, float y);
    // The grid cell under a client point; false outside the grid.
    bool CellAt(const QPoint& p, int& column, int& row) const;
    // The tool tip's text for a client point (local code page) and the text the tip shows.
    std::string ToolTipText(const QPoint& p);
    void UpdateToolTip(const QPoint& p);
    QString ToolTipShown() const { return m_strTipShown; }
    void ClearSelections();
    // The first point under p, else the first object (points before lines), else null.
    CDrawObject* HitTestObjects(const QPoint& p) const;
    // Every element put where the current drawn rectangle shows its map position.
    void PlaceElements();
    // The element's hit area: its screen rectangle shrunk by an eighth on each side.
    static CMapRect ElementHitRect(const CEMapElement& element);
    // What the text tool keeps between presses.
    bool TextToolArmed() const { return m_bTextToolArmed; }
    CDrawWordObject* TextInPlacement() const { return m_pEditWord; }
    const EMapCrossInfo* CrossBuffer() const { return m_pCrossInfo.get(); }
    int SetTextInfo(const std::string& text) { m_strTextInfo = text; return 0; }
    const std::vector<int>& SelectedHosts() const { return m_vecSelRobots; }
    const EMapBackObjAttr& BackObjectAttr() const { return m_backObjAttr; }
    bool BackObjectSelected() const { return m_bBackObjSelected; }

    // Painting.
    long DrawFrame();
    // Draws one frame into an image of the widget's size (tests, screenshots, benchmarks).
    long RenderTo(QImage& image);
    void DiscardDeviceResources();
    CDrawD2D* Draw() const { return m_pDraw.get(); }
    // How the frames so far took their cells: the kept layer drawn whole, brought up to date
    // in part, or used as it was.
    quint64 CellLayerRebuilds() const { return m_cellLayer.rebuilds; }
    quint64 CellLayerUpdates() const { return m_cellLayer.updates; }
    quint64 CellLayerReuses() const { return m_cellLayer.reuses; }
    quint64 CellLayerUnkept() const { return m_cellLayer.unkept; }
    // Frames whose bands and cells were put down as one kept picture.
    quint64 KeptBackdropFrames() const { return m_backdrop.frames; }
    CDrawImage* ImageCache() const { return m_pImageCache.get(); }
    CEmapImage* ViewFrame() const { return m_pEmapImage.get(); }

    // Model, read by the layers and the rest of the library.
    std::map<int, CEMapElement*> m_mapElements;  // element id (16 bits) -> element, owned
    CEMapElement* m_pSelElement = nullptr;
    QPoint m_ptPanLast;
    bool m_bMapLoaded = false;
    bool m_bPanning = false;
    bool m_bFitted = true;
    bool m_bAutoFit = true;
    CMapRect m_rcWindow;
    CD2DRectTracker m_tracker;
    bool m_bTrackerShown = false;
    QCursor m_hPanCursor;
    QPoint m_ptDragStart, m_ptDragEnd;
    bool m_bRubberBand = false;
    bool m_bShowMapDir = false;
    bool m_bShowEleDetails = false;
    bool m_bShowPosDetails = false;
    bool m_bShowPosName = false;
    std::string m_strMapName;
    int m_nOperMode = -10;
    int m_nMapMode = 0;
    int m_nMapType = 1;
    int m_nPlatformType = 0;
    QPoint m_ptNegOffset;
    int m_nRows = 1;
    int m_nCols = 1;
    float m_fWorldWidth = 100.0f;
    float m_fWorldHeight = 100.0f;
    float m_fWorldRight = 100.0f;
    float m_fWorldLeft = 0.0f;
    float m_fWorldBottom = 0.0f;
    float m_fWorldTop = 100.0f;
    int m_nCellWidth = 1000;
    int m_nCellHeight = 1000;
    float m_fCellAspect = 1.0f;
    int m_nAngle = 0;
    std::unique_ptr<EMapCell[]> m_pCells;
    int m_nClickedCell = -1;
    QImage* m_pBackImage = nullptr;
    CMapRect m_rcClient;
    CMapRect m_rcMap;
    bool m_bLButtonDown = false;
    std::vector<CDrawObject*> m_vecSelObjects;
    std::vector<CDrawObject*> m_vecLines;
    std::vector<CDrawObject*> m_vecObjects;
    std::vector<CDrawObject*> m_vecObjects4;
    std::vector<CDrawObject*> m_vecObjects9;
    CDrawObject* m_pDragObject = nullptr;
    std::string m_strMainQRCode;
    std::vector<std::string> m_vecQRCodes;
    std::unique_ptr<EMapCrossInfo> m_pCrossInfo;
    std::map<int, MapCrossPoint> m_mapCross;
    std::map<int, MapCrossPoint> m_mapPointInfo;
    std::map<int, EMapCellTypeName> m_mapCellTypeName;
    std::vector<EMapArea> m_vecBackAreas;
    std::vector<EMapArea> m_vecAreaUndo;
    EMapArea m_areaDrawing;
    std::map<int, CDrawWordObject*> m_mapTextObjects;
    CDrawWordObject* m_pEditWord = nullptr;
    std::map<int, std::map<int, std::wstring>> m_mapCellContent;
    std::vector<QPoint> m_vecBlockPoints;
    std::map<std::string, EMapArea> m_mapAreaBlocks;
    EMapTrpAreaBlock m_trpAreaBlock;
    QPoint m_ptSelArea[4];
    std::string m_strTextInfo;
    EMapBackObjAttr m_backObjAttr;
    bool m_bBackObjSelected = false;
    std::vector<int> m_vecSelRobots;
    std::string m_strOutputDoc;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void FillCellTypeNames();
    void ClearPointSelections();
    int CellsInUse() const { return m_nRows * m_nCols; }
    CDrawPoint* FindPoint(int id) const;
    void ComputeGridWorld();
    void ApplyGridToView();
    void NotifyViewChanged(bool toHost);
    // Tells the navigation panel, the overview and, as asked, the zoom and rotate windows.
    void InformViews(bool zoomWindows, bool rotateWindow);
    // Pans the picture by a mouse or key delta (the content follows); true when it moved.
    bool PanByDelta(int dx, int dy);
    void PlaceElement(CEMapElement& element, float x, float y);
    void OnLeftPress(const QPoint& p, Qt::KeyboardModifiers modifiers);
    void OnLeftRelease(const QPoint& p);
    void OnTextToolPress(const QPoint& p);
    bool AreaContains(const std::vector<QPoint>& vertices, const QPoint& p);
    QPoint LockToAxis(const QPoint& vertex, const QPoint& to) const;

    // Paint frame and layers.
    long PrepareTarget();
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
    struct CCellLayer;
    // Every cell, or with `only` just the cells whose drawing reaches that area (the caller
    // keeps only what lands in it). With `kept`, notes the colour each drawn cell leaves set.
    void DrawCellsDirect(const QRegion* only = nullptr, CCellLayer* kept = nullptr);
    void DrawCell(int index, const EMapCell& cell, const CMapRect& r);
    // The square a cell's symbol is drawn into, and the symbol alone (false: too small for
    // anything, marks included).
    static CMapRect CellSquare(const CMapRect& r);
    bool DrawCellBody(const EMapCell& cell, const CMapRect& s);
    // The kept layer takes cells that carry no marks from a tile per look, drawn once per
    // view scale; false when the cell must be drawn shape by shape.
    // With `layer`, notes there the colour the cell leaves set.
    bool CellFromTile(int index, const EMapCell& cell, const CMapRect& r, CCellLayer* layer);
    bool DrawCellsOntoTarget();
    quint64 CellTilesDrawn() const { return m_cellTiles.drawn; }
    bool CellLayerViewCurrent() const;
    bool CellLayerLookCurrent() const;
    bool CellLayerShifted(QPoint& by) const;
    void ScrollCellLayer(const QPoint& by);
    QRegion CellBandsAcross(const QRect& area, const QPoint& shift) const;
    void ChangedCells(std::vector<int>& changed) const;
    QRegion ChangedArea(const std::vector<int>& changed) const;
    QRect CellReach(const CMapRect& r) const;
    CMapRect CellRectOf(const EMapCell& cell) const;
    void KeepCellLayerState();
    void KeepCellLayerColour();
    void DrawCellPainter(const EMapCell& cell, const CMapRect& s);
    void DrawCellMarks(int index, const EMapCell& cell, const CMapRect& r, const CMapRect& s);
    void DrawPosDetails();
    void DrawBlockPoints();
    void DrawAreaBlocks();
    void DrawElements();
    void DrawTopology();
    QPointF MmToScreenF(const QPoint& mm) const;

    // The elements in id order, as m_mapElements holds them, for the walks of each frame, and
    // by id for the thousands of moves a live site sends between two frames.
    const std::vector<CEMapElement*>& ElementList();
    CEMapElement* FindElement(int elementId) const;
    std::vector<CEMapElement*> m_elementList;
    // Every element is placed for this drawn rectangle or not yet at all (empty: not known).
    CMapRect m_rcElementsPlaced;
    std::vector<CEMapElement*> m_elementsById;  // by the 16-bit id, null where none; kept with m_mapElements
    bool m_bElementListStale = true;

    std::unique_ptr<CDrawD2D> m_pDraw;
    std::unique_ptr<CEmapImage> m_pEmapImage;
    std::unique_ptr<CDrawImage> m_pImageCache;
    std::unique_ptr<QImage> m_backImage;
    QImage* m_pRenderImage = nullptr;
    // The cell layer as last drawn and what it was drawn from; reused while nothing it shows
    // has changed (panning, zooming, a cell, a mode or a picture redraws it).
    struct CCellLayer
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
    CCellLayer m_cellLayer;
    // The bands with the cell layer over them, opaque, and the layer's state it was made from.
    struct CBackdrop
    {
        QImage image;
        bool valid = false;
        quint64 frames = 0;
        quint64 rebuilds = 0, updates = 0, unkept = 0;
        QPoint origin;
        QRect part;
    };
    CBackdrop m_backdrop;
    struct CCellTile
    {
        QImage image;
        QRect part;  // the painted part, in the tile's pixels
        std::vector<std::pair<int, int>> opaque;  // per row, its opaque run (copied, not blended)
        bool setsColour = false;
        QColor colour;  // as the cell's drawing leaves the brush
    };
    struct CCellTiles
    {
        bool active = false;  // while the kept layer, or the cells straight onto the target, are drawn
        QImage* target = nullptr;  // the image being drawn
        int side = -1, margin = 0, mapMode = 0, platform = 0;
        bool simple = false;
        float scale = 0;
        qreal ratio = 0;
        quint64 pictures = 0;
        std::map<quint64, CCellTile> tiles;  // by value and shelf bits
        quint64 drawn = 0;
    };
    CCellTiles m_cellTiles;
    QTimer m_timer;
    bool m_bChanged = true;
    quint64 m_nPaints = 0;
    QPointer<QObject> m_pDialogWnd;
    QPointer<QObject> m_pHostWnd;
    QPointer<QObject> m_pEagleWnd;
    QPointer<CEmapNivagationWnd> m_pNavWnd;
    QPointer<CEmapZoomInOutWnd> m_pZoomInWnd, m_pZoomOutWnd, m_pRotateWnd;
    std::set<int> m_arrowKeys;  // arrow keys held now, from key presses and releases
    std::string m_strLastTip;
    QString m_strTipShown;
    bool m_bTextToolArmed = false;
};
