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
    : QWidget(parent), m_pCells(new EMapCell[kCellCount]()), m_pCrossInfo(std::make_unique<EMapCrossInfo>())
{
    setObjectName(QStringLiteral("EMapCtrl30"));
    setWindowTitle(QStringLiteral("EMapCtrl30"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // every frame paints the whole area
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // the coordinate tool tip follows the pointer without a button held
    FillCellTypeNames();

    m_hPanCursor = QCursor(QPixmap(QStringLiteral(":/maplib/pictures/246.svg")));
    m_pEmapImage = std::make_unique<CEmapImage>();
    m_pDraw = std::make_unique<CDrawD2D>();
    m_pImageCache = std::make_unique<CDrawImage>(m_pDraw.get());
    m_tracker.m_nStyle = 18;
    m_tracker.m_nHandleSize = 12;
    m_tracker.SetDraw(m_pDraw.get());

    m_timer.setInterval(kRepaintMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_bChanged)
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
    m_mapCellTypeName.clear();
    for (const CellTypeKey& entry : kCellTypeKeys)
        m_mapCellTypeName[entry.code] = EMapCellTypeName{entry.code, EMapTr(entry.key)};
}

void CEMapCtrl30::RefreshCellTypeNames(const std::map<int, std::string>& businessTypes)
{
    MarkChanged();
    FillCellTypeNames();
    m_mapCellTypeName[29] = EMapCellTypeName{29, EMapTr("Hole")};
    if (m_nPlatformType == 3)
        m_mapCellTypeName[21] = EMapCellTypeName{21, EMapTr("Picking Orifice")};
    for (const auto& entry : businessTypes)
        m_mapCellTypeName[entry.first] = EMapCellTypeName{entry.first, entry.second};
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
    m_rcWindow = CMapRect{0, 0, width(), height()};
    if (m_pEmapImage && m_bAutoFit && m_bFitted)
        FitToWindow(true);
    else if (m_pEmapImage)
        m_pEmapImage->SetViewRect(&m_rcWindow, 2);
    if (m_pEmapImage && m_bMapLoaded) {
        m_rcMap = m_pEmapImage->DrawRect();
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
    std::memset(static_cast<void*>(m_pCells.get()), 0, sizeof(EMapCell) * kCellCount);
    m_nRows = 1;
    m_nCols = 1;
    m_fCellAspect = 1.0f;
    m_nOperMode = -10;
    m_nClickedCell = -1;
    m_bRubberBand = false;
    m_rcMap = CMapRect();
    if (m_pEmapImage)
        m_pEmapImage->SetCentre(0.5f, 0.5f);
    ClearContent();
}

void CEMapCtrl30::ClearContent()
{
    MarkChanged();
    for (auto* list : {&m_vecObjects, &m_vecLines, &m_vecObjects4, &m_vecObjects9}) {
        for (CDrawObject* object : *list)
            delete object;
        list->clear();
    }
    m_vecSelObjects.clear();
    m_mapAreaBlocks.clear();
    m_vecBlockPoints.clear();
    m_mapCellContent.clear();
    m_mapCross.clear();
    m_mapPointInfo.clear();
    m_vecBackAreas.clear();
    for (auto& entry : m_mapTextObjects)
        delete entry.second;
    m_mapTextObjects.clear();
    m_pDragObject = nullptr;
    DropTextInPlacement();
    m_pSelElement = nullptr;
}

void CEMapCtrl30::DropTextInPlacement()
{
    delete m_pEditWord;
    m_pEditWord = nullptr;
    m_bTextToolArmed = false;
    m_tracker.m_rect = CMapRect();
    m_bTrackerShown = false;
}

void CEMapCtrl30::DeleteAllElements()
{
    MarkChanged();
    for (auto& entry : m_mapElements) {
        entry.second->MarkRemoved();
        delete entry.second;
    }
    m_mapElements.clear();
    m_elementsById.clear();
    m_bElementListStale = true;
    m_pSelElement = nullptr;
}

const std::vector<CEMapElement*>& CEMapCtrl30::ElementList()
{
    if (m_bElementListStale || m_elementList.size() != m_mapElements.size()) {
        m_elementList.clear();
        m_elementList.reserve(m_mapElements.size());
        for (const auto& entry : m_mapElements)
            m_elementList.push_back(entry.second);
        m_bElementListStale = false;
    }
    return m_elementList;
}

CEMapElement* CEMapCtrl30::FindElement(int elementId) const
{
    const size_t key = static_cast<size_t>(elementId & 0xFFFF);
    return key < m_elementsById.size() ? m_elementsById[key] : nullptr;
}

void CEMapCtrl30::SetMapMode(int mode)
{
    MarkChanged();
    if ((mode == 0 || mode == 1) && m_pImageCache)
        m_pImageCache->m_bSimple = (mode == 1);
    for (auto& entry : m_mapAreaBlocks)
        entry.second.bSelected = false;
    m_nMapMode = mode;
    m_areaDrawing.points.clear();
    m_vecAreaUndo.clear();
    for (QPoint& p : m_ptSelArea)
        p = QPoint();
    m_ptDragStart = m_ptDragEnd = QPoint();
    if (m_nMapType == 1) {
        for (int i = 0; i < kCellCount; ++i)
            m_pCells[i].dwFlags &= ~kCellSelected;
    } else {
        for (CDrawObject* object : m_vecObjects) {
            if (auto* point = dynamic_cast<CDrawPoint*>(object))
                point->SetPointFlags(point->GetPointFlags() & ~kCellSelected);
        }
    }
    for (auto& entry : m_mapElements)
        entry.second->SetSelected(false);
}

void CEMapCtrl30::SetMapOperMode(int mode)
{
    MarkChanged();
    m_ptDragStart = m_ptDragEnd = QPoint();
    m_nOperMode = mode;
    m_areaDrawing.points.clear();
    m_vecAreaUndo.clear();
    for (QPoint& p : m_ptSelArea)
        p = QPoint();
}

bool CEMapCtrl30::GetMapRect(CMapRect& out) const
{
    if (!m_pEmapImage)
        return false;
    out = m_pEmapImage->DrawRect();
    return true;
}

float CEMapCtrl30::Scale() const
{
    return m_pEmapImage ? m_pEmapImage->GetScale() : 1.0f;
}

void CEMapCtrl30::NotifyViewChanged(bool toHost)
{
    MarkChanged();
    if (m_pEmapImage)
        m_rcMap = m_pEmapImage->DrawRect();
    InformViews(false, false);
    if (toHost)
        PostMessage(m_pHostWnd, WM_EMAP_VIEW_CHANGED, 0, 0);
}

// Applied only with a loaded map and a zoom the picture takes unclamped; the rotate window
// is not told.
bool CEMapCtrl30::SetZoom(float zoom)
{
    if (!m_bMapLoaded || !m_pEmapImage || zoom < 0.1f || zoom > 20.0f)
        return false;
    MarkChanged();
    m_pEmapImage->SetZoomChecked(zoom);
    m_rcMap = m_pEmapImage->DrawRect();
    m_bFitted = false;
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
    m_nAngle += 90;
    if (m_nAngle > 360)
        m_nAngle = 0;
    if (m_nAngle > 180)
        m_nAngle -= 360;
    if (m_pEmapImage) {
        if (m_nMapType == 2)
            m_pEmapImage->SetMapGrid(m_fWorldWidth, m_fWorldHeight, m_fCellAspect, 5);
        else
            m_pEmapImage->SetMapGrid(static_cast<float>(m_nCols), static_cast<float>(m_nRows), m_fCellAspect, 5);
    }
    if (m_pRotateWnd)
        m_pRotateWnd->ShowAngle(m_nAngle);
    PostMessage(m_pDialogWnd, WM_EMAP_CROSS_OR_ROTATE, static_cast<quintptr>(m_nAngle), 0);
}

// The view moves by (dx, dy); the host hears of it only when an overview window exists.
void CEMapCtrl30::Pan(int dx, int dy)
{
    if (m_pEmapImage && m_pEmapImage->MoveBy(-dx, -dy)) {
        MarkChanged();
        m_rcMap = m_pEmapImage->DrawRect();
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
    m_bAutoFit = m_bFitted = fit;
    // A hidden widget gets its resize event only when shown; take the size now.
    m_rcWindow = CMapRect{0, 0, width(), height()};
    if (m_pEmapImage) {
        m_pEmapImage->SetViewRect(&m_rcWindow, fit ? 3 : 2);
        m_rcMap = m_pEmapImage->DrawRect();
        if (m_pNavWnd)
            m_pNavWnd->ShowZoom(m_pEmapImage->GetZoom());
    }
    PostMessage(m_pEagleWnd, WM_EMAP_OVERVIEW_REFRESH, 0, 1);
}

QPoint CEMapCtrl30::CellCenter(int column, int row) const
{
    const int w = m_rcMap.Width(), h = m_rcMap.Height();
    return QPoint(m_rcMap.left + column * w / m_nCols + w / m_nCols / 2,
                  m_rcMap.bottom - row * h / m_nRows - h / m_nRows / 2);
}

CMapRect CEMapCtrl30::CellRect(int index) const
{
    return CellRectOf(m_pCells[index]);
}

CMapRect CEMapCtrl30::CellRectOf(const EMapCell& cell) const
{
    const int cw = RoundToInt(static_cast<double>(m_rcMap.Width()) / m_nCols);
    const int ch = RoundToInt(static_cast<double>(m_rcMap.Height()) / m_nRows);
    const int left = m_rcMap.left + cw * cell.nX;
    const int bottom = m_rcMap.bottom - ch * cell.nY;
    return CMapRect{left, bottom - ch, left + cw, bottom};
}

QPoint CEMapCtrl30::MmToScreen(int x, int y) const
{
    const float fx = m_fWorldWidth != 0 ? m_rcMap.Width() / m_fWorldWidth : 0;
    const float fy = m_fWorldHeight != 0 ? m_rcMap.Height() / m_fWorldHeight : 0;
    return QPoint(static_cast<int>(m_rcMap.left + fx * (x / 1000.0f - m_fWorldLeft)),
                  static_cast<int>(m_rcMap.bottom - fy * (y / 1000.0f - m_fWorldBottom)));
}

QPointF CEMapCtrl30::MmToScreenF(const QPoint& mm) const
{
    return QPointF(MmToScreen(mm.x(), mm.y()));
}

QPoint CEMapCtrl30::ScreenToMm(int x, int y) const
{
    const float w = m_rcMap.Width(), h = m_rcMap.Height();
    if (w == 0 || h == 0)
        return QPoint();
    return QPoint(static_cast<int>(((x - m_rcMap.left) * m_fWorldWidth / w + m_fWorldLeft) * 1000),
                  static_cast<int>(((m_rcMap.bottom - y) * m_fWorldHeight / h + m_fWorldBottom) * 1000));
}

QPointF CEMapCtrl30::WorldToScreen(float x, float y) const
{
    return QPointF(m_rcMap.left + m_rcMap.Width() * (x - m_fWorldLeft) / m_fWorldWidth,
                   m_rcMap.top + m_rcMap.Height() * (m_fWorldTop - y) / m_fWorldHeight);
}

CDrawPoint* CEMapCtrl30::FindPoint(int id) const
{
    for (CDrawObject* object : m_vecObjects) {
        auto* point = object->IsPoint() ? dynamic_cast<CDrawPoint*>(object) : nullptr;
        if (point != nullptr && point->GetPointId() == id)
            return point;
    }
    return nullptr;
}
