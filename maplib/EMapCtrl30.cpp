#include "maplib/EMapCtrl30.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawObject.h"
#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"
#include "maplib/EmapNivagationWnd.h"
#include "maplib/EmapZoomInOutWnd.h"
#include "maplib/MapTranslation.h"
#include "maplib/WinMsg.h"

#include <QDebug>
#include <QPixmap>
#include <cstring>

namespace {

struct CellTypeKey { int code; const char* key; };

const CellTypeKey kCellTypeKeys[] = {
    {-1, "Barrier"}, {1, "Bin"}, {2, "Shelf"}, {3, "Shelfhalf"}, {4, "Shelffull"}, {10, "Workcross"},
    {11, "Battery"}, {12, "Buffer"}, {13, "Spin"}, {14, "Spin"}, {15, "Block"}, {16, "Highway"},
    {17, "Turnning"}, {19, "Rest"}, {20, "Bufferbin"}, {21, "Buffercross"}, {22, "Liftcross"},
    {23, "Headcross"}, {24, "Endcross"}, {25, "Recovercross"}, {26, "Mapcross"}, {27, "Corridor"},
    {28, "Selfcross"}, {31, "Bufferelevate"}, {40, "Space"}, {42, "Space1"}, {43, "Hole1"},
    {44, "Hole2"}, {41, "Rest"},
};

} // namespace

CEMapCtrl30::CEMapCtrl30(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EMapCtrl30"));
    setWindowTitle(QStringLiteral("EMapCtrl30"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // every frame paints the whole area
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // the coordinate tool tip follows the pointer without a button held
    FillCellTypeNames();

    m_textTool.SetDraw(m_renderer.Draw());

    m_timer.setInterval(kRepaintMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_nTicks;
        if (!m_bChanged)
            return;
        // The tick's update is of the whole window, so the frame it brings shows the change,
        // although Qt leaves the overlay windows lying over this one out of what it paints
        // (a paint event never covers the whole window then). Taken here, not when painted: a
        // change made from now on, while painting or during a paint of a part, waits for the
        // next tick.
        m_bChanged = false;
        update();
    });
    m_timer.start();
}

CEMapCtrl30::~CEMapCtrl30()
{
    m_timer.stop();
    ClearContent();
    DeleteAllElements();
}

void CEMapCtrl30::SetMessageTargets(QObject* dialog, QObject* host, QObject* overview)
{
    m_pDialogWnd = dialog;
    m_pHostWnd = host;
    m_pEagleWnd = overview;
}

void CEMapCtrl30::FillCellTypeNames()
{
    std::map<int, EMapCellTypeName>& names = m_cellContent.EditTypeNames();
    names.clear();
    for (const CellTypeKey& entry : kCellTypeKeys)
        names[entry.code] = EMapCellTypeName{entry.code, EMapTr(entry.key)};
}

void CEMapCtrl30::RefreshCellTypeNames(const std::map<int, std::string>& businessTypes)
{
    std::map<int, EMapCellTypeName>& names = m_cellContent.EditTypeNames();
    MarkChanged();
    FillCellTypeNames();
    names[29] = EMapCellTypeName{29, EMapTr("Hole")};
    if (m_nPlatformType == 3)
        names[21] = EMapCellTypeName{21, EMapTr("Picking Orifice")};
    for (const auto& entry : businessTypes)
        names[entry.first] = EMapCellTypeName{entry.first, entry.second};
}

bool CEMapCtrl30::event(QEvent* e)
{
    if (CWinMsgEvent* msg = CWinMsgEvent::From(e)) {
        MarkChanged();
        if (msg->msg.message == WM_EMAPCTRL_NAVIGATE)
            msg->result = OnNavigate(msg->msg.wParam, msg->msg.lParam);
        return true;
    }
    return QWidget::event(e);
}

void CEMapCtrl30::resizeEvent(QResizeEvent* e)
{
    MarkChanged();
    QWidget::resizeEvent(e);
    m_view.SetWindowRect(CMapRect{0, 0, width(), height()});
    if (m_view.Frame() && m_view.AutoFit() && m_view.Fitted())
        FitToWindow(true);
    else if (m_view.Frame())
        m_view.Frame()->SetViewRect(&m_view.WindowRect(), 2);
    if (m_view.Frame() && m_bMapLoaded) {
        m_view.TakeFrameRect();
        InformViews(false, false);
    }
}

void CEMapCtrl30::Reset()
{
    // The repaint tick keeps running: the emptied map is painted on the next one, so that a
    // map change whose load is refused (or no load at all) never leaves the previous map's
    // last frame on the screen. A load that follows stops and restarts the tick itself.
    MarkChanged();
    m_bMapLoaded = false;
    m_grid.Reset();
    m_nOperMode = -10;
    m_nClickedCell = -1;
    m_pointer.SetRubberBand(false);
    m_view.SetMapRect(CMapRect());
    if (m_view.Frame())
        m_view.Frame()->SetCentre(0.5f, 0.5f);
    ClearContent();
}

void CEMapCtrl30::ClearContent()
{
    MarkChanged();
    m_selection.ClearObjects();
    m_objects.Clear();
    m_blocks.EditBlocks().clear();
    m_blocks.EditPoints().clear();
    m_cellContent.EditTexts().clear();
    m_crossPoints.Clear();
    m_areas.Clear();
    m_texts.Clear();
    DropTextInPlacement();
    m_elements.Select(nullptr);
}

void CEMapCtrl30::DropTextInPlacement()
{
    m_textTool.Drop();
}

void CEMapCtrl30::DeleteAllElements()
{
    m_elements.Clear();
}

void CEMapCtrl30::SetMapMode(int mode)
{
    MarkChanged();
    if (mode == 0 || mode == 1)
        m_renderer.Pictures()->m_bSimple = (mode == 1);
    for (auto& entry : m_blocks.EditBlocks())
        entry.second.bSelected = false;
    m_nMapMode = mode;
    m_areas.ClearDrawing();
    m_areas.ForgetDrawn();
    m_blocks.ClearSelectedCorners();
    m_pointer.ResetDrag();
    if (m_nMapType == 1) {
        EMapCell* cells = m_grid.EditCells();
        for (int i = 0; i < kCellCount; ++i)
            cells[i].dwFlags &= ~kCellSelected;
    } else {
        for (CDrawObject* object : m_objects.All()) {
            if (auto* point = dynamic_cast<CDrawPoint*>(object))
                point->SetPointFlags(point->GetPointFlags() & ~kCellSelected);
        }
    }
    for (CEMapElement* element : m_elements.InOrder())
        element->SetSelected(false);
}

void CEMapCtrl30::SetMapOperMode(int mode)
{
    MarkChanged();
    m_pointer.ResetDrag();
    m_nOperMode = mode;
    m_areas.ClearDrawing();
    m_areas.ForgetDrawn();
    m_blocks.ClearSelectedCorners();
}

bool CEMapCtrl30::GetMapRect(CMapRect& out) const
{
    if (!m_view.Frame())
        return false;
    out = m_view.Frame()->DrawRect();
    return true;
}

float CEMapCtrl30::Scale() const
{
    return m_view.Scale();
}

void CEMapCtrl30::NotifyViewChanged(bool toHost)
{
    MarkChanged();
    if (m_view.Frame())
        m_view.TakeFrameRect();
    InformViews(false, false);
    if (toHost)
        PostMessage(m_pHostWnd, WM_EMAP_VIEW_CHANGED, 0, 0);
}

// Applied only with a loaded map and a zoom the picture takes unclamped; the rotate window
// is not told.
bool CEMapCtrl30::SetZoom(float zoom)
{
    if (!m_bMapLoaded || !m_view.Frame() || zoom < 0.1f || zoom > 20.0f)
        return false;
    MarkChanged();
    m_view.Frame()->SetZoomChecked(zoom);
    m_view.TakeFrameRect();
    m_view.SetFitted(false);
    InformViews(true, false);
    return true;
}

void CEMapCtrl30::ResetZoom()
{
    ZoomTo(1.0f);
}

void CEMapCtrl30::Rotate90()
{
    MarkChanged();
    m_view.Rotate90();
    if (m_view.Frame()) {
        if (m_nMapType == 2)
            m_view.Frame()->SetMapGrid(m_grid.World().width, m_grid.World().height, m_grid.CellAspect(), 5);
        else
            m_view.Frame()->SetMapGrid(static_cast<float>(m_grid.Cols()), static_cast<float>(m_grid.Rows()), m_grid.CellAspect(), 5);
    }
    if (m_pRotateWnd)
        m_pRotateWnd->ShowAngle(m_view.Angle());
    PostMessage(m_pDialogWnd, WM_EMAP_CROSS_OR_ROTATE, static_cast<quintptr>(m_view.Angle()), 0);
}

// The view moves by (dx, dy); the host hears of it only when an overview window exists.
void CEMapCtrl30::Pan(int dx, int dy)
{
    if (m_view.Frame() && m_view.Frame()->MoveBy(-dx, -dy)) {
        MarkChanged();
        m_view.TakeFrameRect();
        InformViews(false, false);
        if (m_pEagleWnd)
            PostMessage(m_pHostWnd, WM_EMAP_VIEW_CHANGED, 0, 0);
    }
}

void CEMapCtrl30::CenterOn(int x, int y)
{
    CentreAt(static_cast<float>(x), static_cast<float>(y));
}

void CEMapCtrl30::FitToWindow(bool fit)
{
    MarkChanged();
    m_view.SetAutoFit(fit);
    m_view.SetFitted(fit);
    // A hidden widget gets its resize event only when shown; take the size now.
    m_view.SetWindowRect(CMapRect{0, 0, width(), height()});
    if (m_view.Frame()) {
        m_view.Frame()->SetViewRect(&m_view.WindowRect(), fit ? 3 : 2);
        m_view.TakeFrameRect();
        if (m_pNavWnd)
            m_pNavWnd->ShowZoom(m_view.Frame()->GetZoom());
    }
    PostMessage(m_pEagleWnd, WM_EMAP_OVERVIEW_REFRESH, 0, 1);
}

QPoint CEMapCtrl30::CellCenter(int column, int row) const
{
    return m_grid.CellCenter(m_view.MapRect(), column, row);
}

CMapRect CEMapCtrl30::CellRect(int index) const
{
    return CellRectOf(m_grid.Cell(index));
}

CMapRect CEMapCtrl30::CellRectOf(const EMapCell& cell) const
{
    return m_grid.CellRectIn(m_view.MapRect(), cell);
}

QPoint CEMapCtrl30::MmToScreen(int x, int y) const
{
    return m_grid.MmToScreen(m_view.MapRect(), x, y);
}

QPointF CEMapCtrl30::MmToScreenF(const QPoint& mm) const
{
    return QPointF(MmToScreen(mm.x(), mm.y()));
}

QPoint CEMapCtrl30::ScreenToMm(int x, int y) const
{
    return m_grid.ScreenToMm(m_view.MapRect(), x, y);
}

QPointF CEMapCtrl30::WorldToScreen(float x, float y) const
{
    return m_grid.WorldToScreen(m_view.MapRect(), x, y);
}

CDrawPoint* CEMapCtrl30::FindPoint(int id) const
{
    return m_objects.FirstPoint(id);
}
