#pragma once
// The window that shows one warehouse map: the grid of a grid map or the objects of a
// topology map, the host's elements on it, the overlays, and the view state. It
// repaints from its own 50 ms timer, on a tick after something changed; data calls
// never paint.

#include "maplib/D2DRectTracker.h"
#include "maplib/EMapRecords.h"
#include "maplib/MapAreaBlocks.h"
#include "maplib/MapAreas.h"
#include "maplib/MapCellContent.h"
#include "maplib/MapCrossPoints.h"
#include "maplib/MapElementSet.h"
#include "maplib/MapGrid.h"
#include "maplib/MapObjectList.h"
#include "maplib/MapPointerState.h"
#include "maplib/MapQRCodes.h"
#include "maplib/MapRenderer.h"
#include "maplib/MapSelection.h"
#include "maplib/MapTextObjects.h"
#include "maplib/MapTextTool.h"
#include "maplib/MapViewState.h"
#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"
#include "maplib/xml/MapXml.h"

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
struct EMapTopology;
class CDrawWordObject;
class CEMapElement;
class CEmapImage;
class CEmapNivagationWnd;
class CEmapZoomInOutWnd;

class ZANDOR_EXPORT CEMapCtrl30 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxGrid = CMapGrid::kMaxGrid;
    static constexpr int kCellCount = CMapGrid::kCellCount;
    static constexpr int kRepaintMs = 50;
    static constexpr int kControlId = 13110;

    explicit CEMapCtrl30(QWidget* parent = nullptr);
    ~CEMapCtrl30() override;

    // Where the control's notifications go: the map dialog (2030) and the host (2037),
    // the overview window (1125).
    void SetMessageTargets(QObject* dialog, QObject* host, QObject* overview);
    bool IsRepaintTimerActive() const { return m_timer.isActive(); }
    // Something the frame shows has changed: the next tick repaints. Every operation of the
    // control notes its own changes, and only those: data given again as it stands changes
    // nothing; code that writes the model's members directly calls it.
    void MarkChanged()
    {
        m_bChanged = true;
        ++m_nMarks;
    }
    // A change that no tick has yet asked to paint.
    bool HasPendingChange() const { return m_bChanged; }
    // Frames painted into the window so far, and ticks of the repaint timer.
    quint64 PaintCount() const { return m_nPaints; }
    quint64 RepaintTicks() const { return m_nTicks; }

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
    // The same from a document read and built before (off the GUI thread, maplib/PreparedMap.h):
    // its header's fields, and its objects, which the control takes over from `built`.
    int ApplyMapCfg(const MapXml::MapCfgDoc& header, EMapTopology& built, int unitWidth, int unitHeight);
    const char* GetMapCfg();
    void ClearDrawObjects();
    int SetMapRetCfg(const char* text);
    const char* GetMapRetCfg();
    int SetMapSpinInfo(const char* text);
    int SetMapQRCodes(const char* text);
    int SetMapPointInfo(const char* text);
    const char* GetMapPointInfo();
    int SetMapCorss(const char* text);
    // Crossings and point information read before, as SetMapCorss and SetMapPointInfo set
    // them, keyed by cell for a grid of `columns` columns.
    int SetPreparedCells(int columns, std::map<int, MapCrossPoint> crosses, std::map<int, MapCrossPoint> pointInfo);
    const char* GetMapCorss();
    // Gives the topology objects the control's surface and modes and lays the points out in
    // the drawn map rectangle (the world's extents); -1 without objects or without a
    // background picture (the points are not placed then).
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
    QString ToolTipShown() const { return m_pointer.TipShown(); }
    void ClearSelections();
    // The first point under p, else the first object (points before lines), else null.
    CDrawObject* HitTestObjects(const QPoint& p) const;
    // Every element put where the current drawn rectangle shows its map position.
    void PlaceElements();
    // The element's hit area: its screen rectangle shrunk by an eighth on each side.
    static CMapRect ElementHitRect(const CEMapElement& element);
    // What the text tool keeps between presses.
    bool TextToolArmed() const { return m_textTool.Armed(); }
    CDrawWordObject* TextInPlacement() const { return m_textTool.Word(); }
    const EMapCrossInfo* CrossBuffer() const { return &m_crossPoints.Picked(); }
    int SetTextInfo(const std::string& text);
    const std::vector<int>& SelectedHosts() const { return m_selection.Hosts(); }
    const EMapBackObjAttr& BackObjectAttr() const { return m_selection.BackAttr(); }
    bool BackObjectSelected() const { return m_selection.BackSelected(); }

    // Painting.
    long DrawFrame();
    // Draws one frame into an image of the widget's size (tests, screenshots, benchmarks).
    long RenderTo(QImage& image);
    void DiscardDeviceResources();
    CDrawD2D* Draw() const { return m_renderer.Draw(); }
    // How the frames so far took their cells: the kept layer drawn whole, brought up to date
    // in part, or used as it was.
    quint64 CellLayerRebuilds() const { return m_renderer.CellLayerRebuilds(); }
    quint64 CellLayerUpdates() const { return m_renderer.CellLayerUpdates(); }
    quint64 CellLayerReuses() const { return m_renderer.CellLayerReuses(); }
    quint64 CellLayerUnkept() const { return m_renderer.CellLayerUnkept(); }
    // Frames whose bands and cells were put down as one kept picture.
    quint64 KeptBackdropFrames() const { return m_renderer.KeptBackdropFrames(); }
    CDrawImage* ImageCache() const { return m_renderer.Pictures(); }
    CEmapImage* ViewFrame() const { return m_view.Frame(); }

    // What the control holds, for the library's windows, the exports and tests. Setters and
    // the Edit calls (a part to change in place) note the change for the next tick.
    bool MapLoaded() const { return m_bMapLoaded; }
    const std::string& MapName() const { return m_strMapName; }
    const QImage* BackImage() const { return m_backImage.get(); }
    int MapType() const { return m_nMapType; }
    int MapMode() const { return m_nMapMode; }
    int OperMode() const { return m_nOperMode; }
    int PlatformType() const { return m_nPlatformType; }
    void SetPlatformType(int platform);
    int Rows() const { return m_grid.Rows(); }
    int Cols() const { return m_grid.Cols(); }
    int CellWidth() const { return m_grid.CellWidth(); }
    int CellHeight() const { return m_grid.CellHeight(); }
    void SetCellSize(int width, int height) { m_grid.SetCellSize(width, height); }
    float CellAspect() const { return m_grid.CellAspect(); }
    const CMapWorld& World() const { return m_grid.World(); }
    // A topology map whose objects the caller lays out in these extents (map units).
    void SetTopologyWorld(float left, float bottom, float width, float height);
    const EMapCell& Cell(int index) const { return m_grid.Cell(index); }
    EMapCell& EditCell(int index) { return m_grid.EditCell(index); }
    int ClickedCell() const { return m_nClickedCell; }
    void SetClickedCell(int index);
    // The drawn map rectangle in client pixels.
    const CMapRect& MapRect() const { return m_view.MapRect(); }
    void SetMapRect(const CMapRect& r) { m_view.SetMapRect(r); }
    CEMapElement* Element(int elementId) const { return m_elements.Find(elementId); }
    size_t ElementCount() const { return m_elements.Size(); }
    // The elements in id order.
    const std::vector<CEMapElement*>& ElementsInOrder() const { return m_elements.InOrder(); }
    CEMapElement* SelectedElement() const { return m_elements.Selected(); }
    // Topology objects and background texts; the control owns what it is given.
    const std::vector<CDrawObject*>& Objects() const { return m_objects.All(); }
    void AddObject(std::unique_ptr<CDrawObject> object);
    const std::map<int, std::unique_ptr<CDrawWordObject>>& TextObjects() const { return m_texts.All(); }
    void AddTextObject(int id, std::unique_ptr<CDrawWordObject> text);
    const std::vector<EMapArea>& BackAreas() const { return m_areas.All(); }
    std::vector<EMapArea>& EditBackAreas();
    const EMapArea& AreaDrawing() const { return m_areas.Drawing(); }
    const std::map<std::string, EMapArea>& AreaBlocks() const { return m_blocks.Blocks(); }
    EMapArea& EditAreaBlock(const std::string& key);
    const std::map<int, MapCrossPoint>& Crosses() const { return m_crossPoints.Crosses(); }
    std::map<int, MapCrossPoint>& EditCrosses();
    const std::map<int, MapCrossPoint>& PointInfo() const { return m_crossPoints.PointInfo(); }
    std::map<int, MapCrossPoint>& EditPointInfo();
    const std::map<int, std::map<int, std::wstring>>& CellContent() const { return m_cellContent.Texts(); }
    std::map<int, std::map<int, std::wstring>>& EditCellContent();
    const std::vector<QPoint>& BlockPoints() const { return m_blocks.Points(); }
    const std::map<int, EMapCellTypeName>& CellTypeNames() const { return m_cellContent.TypeNames(); }
    const std::string& MainQRCode() const { return m_qrCodes.Main(); }
    void SetMainQRCode(const std::string& code);
    const std::vector<std::string>& QRCodes() const { return m_qrCodes.All(); }
    void SetSelectedHosts(std::vector<int> hosts);
    const std::string& TextInfo() const { return m_textTool.Text(); }
    // A rubber band dragged from one client point to another, as the mouse leaves it.
    void SetRubberBand(const QPoint& from, const QPoint& to);
    // The text box tracker shown over a client rectangle.
    void ShowTracker(const CMapRect& r);
    const CD2DRectTracker& Tracker() const { return m_textTool.Tracker(); }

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
    // The parts of the model, the view and the input; each reports its own changes.
    CMapGrid m_grid{[this] { MarkChanged(); }};
    CMapElementSet m_elements{[this] { MarkChanged(); }};
    CMapObjectList m_objects;  // changed only by the control's operations, which note it
    CMapViewState m_view{[this] { MarkChanged(); }};
    CMapPointerState m_pointer{[this] { MarkChanged(); }};
    CMapTextTool m_textTool{[this] { MarkChanged(); }};
    CMapAreas m_areas{[this] { MarkChanged(); }};
    CMapAreaBlocks m_blocks{[this] { MarkChanged(); }};
    CMapCrossPoints m_crossPoints{[this] { MarkChanged(); }};
    CMapCellContent m_cellContent{[this] { MarkChanged(); }};
    CMapQRCodes m_qrCodes{[this] { MarkChanged(); }};
    CMapSelection m_selection{[this] { MarkChanged(); }};  // points into m_objects
    CMapTextObjects m_texts{[this] { MarkChanged(); }};
    // Whether and which map is loaded, the modes and switches, and the text the document
    // getters hand out.
    bool m_bMapLoaded = false;
    bool m_bShowMapDir = false;
    bool m_bShowEleDetails = false;
    bool m_bShowPosDetails = false;
    bool m_bShowPosName = false;
    std::string m_strMapName;
    int m_nOperMode = -10;
    int m_nMapMode = 0;
    int m_nMapType = 1;
    int m_nPlatformType = 0;
    int m_nClickedCell = -1;
    std::string m_strOutputDoc;

    void FillCellTypeNames();
    void ClearPointSelections();
    int CellsInUse() const { return m_grid.CellsInUse(); }
    CDrawPoint* FindPoint(int id) const;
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

    // The frame onto the window, or onto `image` when one is given.
    long DrawFrameOn(QImage* image);
    CMapFrameModes FrameModes() const;
    CMapRect CellRectOf(const EMapCell& cell) const;
    QPointF MmToScreenF(const QPoint& mm) const;

    // Every element is placed for this drawn rectangle or not yet at all (empty: not known).
    CMapRect m_rcElementsPlaced;

    std::unique_ptr<QImage> m_backImage;  // the loaded map's picture, owned here
    // Reads the parts above; the drawn objects the parts own draw on its surface.
    CMapRenderer m_renderer{CMapRenderModel{m_grid, m_elements, m_objects, m_view, m_pointer, m_textTool, m_areas,
                                            m_blocks, m_crossPoints, m_cellContent, m_texts}};
    QTimer m_timer;
    bool m_bChanged = true;
    quint64 m_nMarks = 0;  // changes noted so far
    quint64 m_nPaints = 0;
    quint64 m_nTicks = 0;
    // The last clear of a kind of blocked marks that removed some. The host replaces a kind's
    // marks by a clear and a SetMapBlock on every update: a set that puts back just these,
    // with nothing else noted, painted or ticked since, leaves the change as it was before.
    struct CBlockClear
    {
        int kind = -1;  // none
        quint64 marks = 0, paints = 0, ticks = 0;
        bool pendingBefore = false;
        std::vector<int> cells;       // kinds 0 and 1 of a grid map, ascending
        std::vector<QPoint> points;   // kind 2
    };
    CBlockClear m_blockClear;
    // Whether the clear noted last can be taken back by a set of this kind.
    bool BlockClearUndoable(int kind) const;
    QPointer<QObject> m_pDialogWnd;
    QPointer<QObject> m_pHostWnd;
    QPointer<QObject> m_pEagleWnd;
    QPointer<CEmapNivagationWnd> m_pNavWnd;
    QPointer<CEmapZoomInOutWnd> m_pZoomInWnd, m_pZoomOutWnd, m_pRotateWnd;
};
