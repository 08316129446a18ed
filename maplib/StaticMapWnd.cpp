/*
 * Implements the map dialog by passing its exported operations to the map window (CEMapCtrl30),
 * first shifting caller coordinates by the current map's offsets, while it keeps its own registry
 * of maps under process-wide ids and its own element-type list. The constructor builds the overlay
 * windows and wires them to the map window. DoLayout places them through the pure ComputeLayout on
 * every resize, legend change or overview-size message. Notifications arrive as CWinMsgEvent in
 * event(), where some are posted on to the host and others handled in place. An application-wide
 * event filter reports each press inside the dialog to the host.
 */
#include "maplib/StaticMapWnd.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/EmapFullScreenWnd.h"
#include "maplib/EmapImage.h"
#include "maplib/EmapNivagationWnd.h"
#include "maplib/EmapToolBarWnd.h"
#include "maplib/EmapZoomInOutWnd.h"
#include "maplib/MapTranslation.h"
#include "maplib/PreparedMap.h"
#include "maplib/StaticMapEagle.h"
#include "maplib/WinMsg.h"

#include "base/CodePage.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <cstdlib>

namespace {

// Process-wide, beside the dialog.
int g_nMapIdCounter = 0;
// Reset to 0 by ClearMapEle, which the destructor also calls, so element indices start again at 1
// after a clear; g_nMapIdCounter is never reset here.
int g_nElementCounter = 0;

// A type code paired with the key that EMapTr translates into the type's display name.
struct TypeEntry { int code; const char* key; };

// Several codes share one key, for example 10 and 21 are both "Picking Orifice", so each code
// still gets its own entry with the same translated name.
const TypeEntry kTypesPlatform3[] = {{1, "Conveyor"}, {10, "Picking Orifice"}, {21, "Picking Orifice"},
                                     {13, "Hole"},     {14, "Hole"},            {29, "Hole"},
                                     {27, "Repair"},   {28, "ConveyorQueue"}};
// Used for platform 3 when the map comes from a map configuration (TPSetMapValue, SetPreparedMap):
// one code per key.
const TypeEntry kTypesPlatform3Topology[] = {
    {1, "Conveyor"}, {10, "Picking Orifice"}, {13, "Hole"}, {27, "Repair"}, {28, "ConveyorQueue"}};
// Used for every platform type other than 3.
const TypeEntry kTypesOther[] = {{2, "Shelf"},        {1, "Bin"},           {20, "Bufferbin"},
                                 {10, "Workcross"},   {21, "Buffercross"},  {22, "Liftcross"},
                                 {23, "Headcross"},   {24, "Endcross"},     {25, "Recovercross"},
                                 {26, "Mapcross"},    {27, "Corridor"},     {31, "Bufferelevate"}};

// Message number that eventFilter sends to the host for each press in the dialog, with one of the
// values below as wParam.
constexpr quint32 kParentNotify = 528;
// wParam values for right and middle presses; every other button is reported as kLeftDown.
constexpr quintptr kLeftDown = 0x201, kRightDown = 0x204, kMiddleDown = 0x207;

} // namespace

// The overlays are created before the map window, and the map window is lowered after creation so
// that every overlay stacks above it. The map window gets the dialog, the host and the overview as
// message targets.
CStaticMapWnd::CStaticMapWnd(QWidget* host) : CBaseMapWnd(host)
{
    setObjectName(QStringLiteral("StaticMapWnd"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the map window covers the dialog
    auto* navigation = new CEmapNivagationWnd(this);
    navigation->SetZoomRange(0.1f, 20.0f);
    navigation->hide();
    m_pNavigation = navigation;
    auto* legend = new CEmapToolBarElementWnd(this);
    legend->hide();
    m_pLegend = legend;
    m_pToolBar = new CEmapToolBarWnd(this);
    CEmapZoomInOutWnd* zoom[4];
    // Four zoom windows indexed by kind; only the first three get the 0.1 to 20 range and a place
    // in DoLayout, and the fourth is hidden there on every layout.
    for (int kind = 0; kind < 4; ++kind) {
        zoom[kind] = new CEmapZoomInOutWnd(kind, this);
        if (kind < 3)
            zoom[kind]->SetZoomRange(0.1f, 20.0f);
        m_pZoom[kind] = zoom[kind];
    }
    zoom[CEmapZoomInOutWnd::KindRotate]->hide();
    m_pFullScreen = new CEmapFullScreenWnd(this);
    m_pFullScreen->resize(32, 28);
    m_pEagle = new CStaticMapEagle(this);
    m_pEagle->resize(32, 28);
    // The 10 x 10 size lasts only until DoLayout below gives the map window the whole client
    // rectangle.
    m_pMapCtrl = new CEMapCtrl30(this);
    m_pMapCtrl->resize(10, 10);
    m_pEagle->SetMapCtrl(m_pMapCtrl);
    m_pMapCtrl->SetMessageTargets(this, host, m_pEagle);
    m_pMapCtrl->SetViewWindows(navigation, zoom[CEmapZoomInOutWnd::KindZoomIn], zoom[CEmapZoomInOutWnd::KindZoomOut],
                               zoom[CEmapZoomInOutWnd::KindRotate]);
    // The overlays lie over the map window.
    m_pMapCtrl->lower();
    // Installed on the application so eventFilter sees presses aimed at any widget, including this
    // dialog's descendants; removed again in the destructor.
    qApp->installEventFilter(this);
    // Uses the default 32 x 28 overview and button sizes until the overview reports its own size.
    DoLayout();
}

CStaticMapWnd::~CStaticMapWnd()
{
    qApp->removeEventFilter(this);
    ClearMapEle();
}

// AddMap pre-increments, so the first id is 1 and 0 means no map has been added in this process.
int CStaticMapWnd::LastMapId()
{
    return g_nMapIdCounter;
}

int CStaticMapWnd::LastElementIndex()
{
    return g_nElementCounter;
}

// Null when no map is current: at start, after the last map is deleted, or if the id were missing.
// Callers then skip the offset shift.
const CStaticMapWnd::MapRecord* CStaticMapWnd::CurrentMap() const
{
    auto found = m_mapRecords.find(m_nCurMapId);
    return found == m_mapRecords.end() ? nullptr : &found->second;
}

int CStaticMapWnd::ZoomIn()
{
    m_pMapCtrl->ZoomIn();
    return 0;
}

int CStaticMapWnd::ZoomOut()
{
    m_pMapCtrl->ZoomOut();
    return 0;
}

int CStaticMapWnd::SetZoom(double zoom)
{
    m_pMapCtrl->SetZoom(static_cast<float>(zoom));
    return 0;
}

int CStaticMapWnd::SetCenter(float zoom, float x, float y)
{
    m_pMapCtrl->SetView(zoom, x, y);
    return 0;
}

int CStaticMapWnd::GetCenter(float& zoom, float& x, float& y)
{
    m_pMapCtrl->GetView(zoom, x, y);
    return 0;
}

// Offsets from SetMapNegPos are subtracted. With offsets (100, -50), x = 130 and y = 20 become 30
// and 70. Only the id, position and heading reach the map window; 0 on success, -1 when it
// refuses.
int CStaticMapWnd::MoveMapEle(int elementId, float x, float y, float heading, int value, bool b1, bool b2, bool b3,
                              bool b4, int value2)
{
    Q_UNUSED(value); Q_UNUSED(b1); Q_UNUSED(b2); Q_UNUSED(b3); Q_UNUSED(b4); Q_UNUSED(value2);
    if (const MapRecord* map = CurrentMap()) {
        x -= map->xOffset;
        y -= map->yOffset;
    }
    return m_pMapCtrl->MoveMapEle(elementId, x, y, heading) ? 0 : -1;
}

int CStaticMapWnd::ChangeMapEle(int elementId, const std::wstring& text1, const std::wstring& text2,
                                const std::wstring& picture)
{
    Q_UNUSED(text2);
    return m_pMapCtrl->ChangeMapEle(elementId, text1, picture) ? 0 : -1;
}

int CStaticMapWnd::DelMapEle(int elementId)
{
    m_pMapCtrl->DelMapEle(elementId);
    return 0;
}

// Resets the element counter even when there is no map window.
int CStaticMapWnd::ClearMapEle()
{
    if (m_pMapCtrl != nullptr)
        m_pMapCtrl->DeleteAllElements();
    g_nElementCounter = 0;
    return 0;
}

// Accepts only kinds 24 and 30, and stores nothing either way.
int CStaticMapWnd::SetMapKind(int kind)
{
    return kind == 24 || kind == 30 ? 0 : -2;
}

void CStaticMapWnd::PrintMapBk()
{
    if (const MapRecord* map = CurrentMap())
        m_printer.Print(map->path, this);
}

int CStaticMapWnd::SetMaxValue(int columns, int rows, int angle)
{
    return m_pMapCtrl->SetMaxValue(columns, rows, angle);
}

// A missing background returns -1 without using up an id. The path is stored in the local code
// page and cut to 259 chars. The new map is made current through ChangeMap, so the returned id
// equals CurrentMapId afterwards.
int CStaticMapWnd::AddMap(const std::wstring& name, const std::wstring& picturePath)
{
    if (!QFileInfo::exists(QString::fromStdWString(picturePath))) {
        QLOG_ERROR("Qarvel", "The map background %s is missing: no map can be shown until the program folder is "
                             "installed again", Base::UnicodeToAnsi(picturePath).c_str());
        return -1;
    }
    const int id = ++g_nMapIdCounter;
    MapRecord record;
    record.id = id;
    record.path = Base::UnicodeToAnsi(picturePath);
    if (record.path.size() > 259)
        record.path.resize(259);
    record.name = name;
    m_mapRecords[id] = record;
    ChangeMap(id);
    return id;
}

// An unknown id returns -1 with nothing changed. Elements are dropped because they belong to the
// displayed map only. The overview is handed the new view frame before the id becomes current.
int CStaticMapWnd::ChangeMap(int mapId)
{
    auto found = m_mapRecords.find(mapId);
    if (found == m_mapRecords.end())
        return -1;
    m_pMapCtrl->Reset();
    m_pMapCtrl->DeleteAllElements();
    m_pMapCtrl->LoadBackground(mapId, found->second.name, Base::AnsiToUnicode(found->second.path));
    m_pEagle->SetPicture(m_pMapCtrl->ViewFrame());
    m_nCurMapId = mapId;
    return 0;
}

// All elements are dropped even when the deleted map is not the one shown.
int CStaticMapWnd::DeleteMap(int mapId)
{
    auto found = m_mapRecords.find(mapId);
    if (found == m_mapRecords.end())
        return -1;
    m_pMapCtrl->DeleteAllElements();
    // With one map left, deleting it leaves an empty registry, a reset map window and no current
    // map.
    if (m_mapRecords.size() == 1) {
        m_mapRecords.clear();
        m_pMapCtrl->Reset();
        m_nCurMapId = -1;
        return 0;
    }
    m_mapRecords.erase(found);
    // The lowest remaining id is loaded whatever was current: with maps 1, 2 and 3 and map 3
    // current, deleting 2 shows map 1.
    const MapRecord& first = m_mapRecords.begin()->second;
    m_pMapCtrl->LoadBackground(first.id, first.name, Base::AnsiToUnicode(first.path));
    m_pEagle->SetPicture(m_pMapCtrl->ViewFrame());
    m_nCurMapId = first.id;
    return 0;
}

// Uses the offsets of the map named by mapId, which need not be the current map. Returns -1 for an
// unregistered map and 0 when the map window refuses the element.
int CStaticMapWnd::AddMapEle(int hostId, const std::wstring& text1, const std::wstring& text2,
                             const std::wstring& picture, int mapId, int flag, int otherMapId, float x, float y,
                             float heading, int value, float scaleX, float scaleY)
{
    Q_UNUSED(flag); Q_UNUSED(otherMapId);
    auto found = m_mapRecords.find(mapId);
    if (found == m_mapRecords.end())
        return -1;
    x -= found->second.xOffset;
    y -= found->second.yOffset;
    // The index is taken before the add is tried, so 0 never becomes a valid index.
    const int index = ++g_nElementCounter;
    if (!m_pMapCtrl->AddMapEle(hostId, text1, text2, picture, index, x, y, heading, value, scaleX, scaleY))
        return 0;  // the index is skipped, not reused
    return index;
}

// Offsets are stored only when the map window does not return -1 and a map is current. They go on
// the current map, so each map keeps its own.
int CStaticMapWnd::SetMapNegPos(int x, int y)
{
    const int result = m_pMapCtrl->SetMapNegPos(x, y);
    if (result == -1)
        return -1;
    auto found = m_mapRecords.find(m_nCurMapId);
    if (found != m_mapRecords.end()) {
        found->second.xOffset = x;
        found->second.yOffset = y;
    }
    return result;
}

int CStaticMapWnd::SetSelPod(float x, float y)
{
    if (const MapRecord* map = CurrentMap()) {
        x -= map->xOffset;
        y -= map->yOffset;
    }
    return m_pMapCtrl->SetSelPod(x, y);
}

int CStaticMapWnd::SetSelPos(float x, float y, bool centre)
{
    if (const MapRecord* map = CurrentMap()) {
        x -= map->xOffset;
        y -= map->yOffset;
    }
    return m_pMapCtrl->SetSelPos(x, y, centre);
}

// Replaces the whole list. Entries are keyed by code, so a repeated code would keep only its last
// name.
void CStaticMapWnd::FillElementTypes(int platformType, bool topology)
{
    m_mapElementTypes.clear();
    const auto fill = [this](const TypeEntry* first, size_t count) {
        for (size_t i = 0; i < count; ++i)
            m_mapElementTypes[first[i].code] = ElementType{first[i].code, EMapTr(first[i].key)};
    };
    if (platformType == 3 && topology)
        fill(kTypesPlatform3Topology, sizeof(kTypesPlatform3Topology) / sizeof(TypeEntry));
    else if (platformType == 3)
        fill(kTypesPlatform3, sizeof(kTypesPlatform3) / sizeof(TypeEntry));
    else
        fill(kTypesOther, sizeof(kTypesOther) / sizeof(TypeEntry));
}

// If the legend is gone or is not a CEmapToolBarElementWnd, m_nLegendItems keeps its old value.
void CStaticMapWnd::HandTypesToLegend()
{
    auto* legend = qobject_cast<CEmapToolBarElementWnd*>(m_pLegend.data());
    if (legend == nullptr)
        return;
    std::map<int, std::pair<int, std::string>> types;
    for (const auto& entry : m_mapElementTypes)
        types[entry.first] = std::make_pair(entry.second.code, entry.second.name);
    legend->SetPlatformType(m_nPlatformType);
    // The legend is as high as the rows it draws: its fixed rows and every type it gathered.
    m_nLegendItems = legend->SetTypeList(types);
}

void CStaticMapWnd::HandTypesToControl()
{
    std::map<int, std::string> names;
    for (const auto& entry : m_mapElementTypes)
        names[entry.first] = entry.second.name;
    m_pMapCtrl->RefreshCellTypeNames(names);
}

// The platform type is stored and the types refilled even when the map window fails. The layout is
// redone because the legend's item count may change. Returns the map window's result.
int CStaticMapWnd::SetMapValue(const int* values, int count, int cellWidth, int cellHeight, int platformType)
{
    const int result = m_pMapCtrl->SetMapValue(values, count, cellWidth, cellHeight, platformType);
    m_nPlatformType = platformType;
    FillElementTypes(platformType, false);
    HandTypesToControl();
    HandTypesToLegend();
    DoLayout();
    return result;
}

// The text is converted from UTF-8 to the local code page before both parsing and hand-over.
// Without a MapCfg/MapType child the previous platform type stays. Unlike SetMapValue, the legend
// and layout are not updated.
int CStaticMapWnd::TPSetMapValue(const std::string& utf8Text, int cellWidth, int cellHeight)
{
    const std::string text = Base::u82mb(utf8Text);
    Base::CMarkupSTL xml;
    if (xml.SetDoc(text) && xml.FindElem("MapCfg") && xml.FindChildElem("MapType"))
        m_nPlatformType = std::atoi(xml.GetChildData().c_str());
    FillElementTypes(m_nPlatformType, true);
    HandTypesToControl();
    return m_pMapCtrl->SetMapCfg(text.c_str(), cellWidth, cellHeight);
}

int CStaticMapWnd::SetPreparedMap(EMapPreparedMap& map, int cellWidth, int cellHeight)
{
    // Grid-cell maps leave the platform type and the type list untouched.
    if (map.kind == EMapPreparedMap::Kind::GridCells)
        return m_pMapCtrl->SetPreparedCells(map.columns, std::move(map.crosses), std::move(map.pointInfo));
    if (map.topology.hasMapType)
        m_nPlatformType = map.topology.mapType;
    FillElementTypes(m_nPlatformType, true);
    HandTypesToControl();
    return m_pMapCtrl->ApplyMapCfg(map.topology, map.built, cellWidth, cellHeight);
}

// Returns 0 once at least one MapEleTyp was read, else -1. The list is cleared only when the
// MapEleTyps root is found, but the old list is handed on in either case.
int CStaticMapWnd::SetDisplayBizEleTyp(const std::string& text)
{
    m_pMapCtrl->SetPlatformType(m_nPlatformType);
    int result = -1;
    Base::CMarkupSTL xml;
    if (xml.SetDoc(text) && xml.FindElem("MapEleTyps")) {
        m_mapElementTypes.clear();
        xml.IntoElem();
        while (xml.FindElem("MapEleTyp")) {
            ElementType type;
            xml.IntoElem();
            if (xml.FindElem("Type", true))
                type.code = std::atoi(xml.GetData().c_str());
            // Rewinds so Name is found whether it comes before or after Type. A MapEleTyp without
            // Type keeps code 0, so several such entries merge into one.
            xml.ResetMainPos();
            if (xml.FindElem("Name", true))
                type.name = xml.GetData();
            xml.OutOfElem();
            m_mapElementTypes[type.code] = type;
            result = 0;
        }
        xml.OutOfElem();
    }
    HandTypesToControl();
    HandTypesToLegend();
    DoLayout();
    return result;
}

// Both the map window and the legend get the mode; the legend always gets the value 1 here.
int CStaticMapWnd::SetMapMode(int mode)
{
    m_pMapCtrl->SetMapMode(mode);
    if (auto* legend = qobject_cast<CEmapToolBarElementWnd*>(m_pLegend.data()))
        legend->SetMode(mode, 1);
    return 0;
}

int CStaticMapWnd::SetMapOperMode(int mode)
{
    m_pMapCtrl->SetMapOperMode(mode);
    return 0;
}

int CStaticMapWnd::SetToolBarMapMsg(const std::string& t1, const std::string& t2, const std::string& t3,
                                    const std::string& t4)
{
    if (auto* legend = qobject_cast<CEmapToolBarElementWnd*>(m_pLegend.data())) {
        legend->SetCaptions(t1.c_str(), t2.c_str(), t3.c_str(), t4.c_str());
        legend->update();
    }
    // Always 1, even when there is no legend.
    return 1;
}

bool CStaticMapWnd::ChangeMapEleByStatus(int elementId, const std::string& overlay, float heading, int flags,
                                         int roller)
{
    return m_pMapCtrl->ChangeMapEleByStatus(elementId, Base::AnsiToUnicode(overlay), heading, flags, roller);
}

int CStaticMapWnd::SetFullScreen(bool fullScreen)
{
    return m_pFullScreen->SetFullScreen(fullScreen);
}

// Example with w = 800, h = 600, 32 x 28 overview and buttons and 7 legend items. The overview
// sits at (759, 563). Full screen spans y 531 to 558. Zoom out starts at 503, restore at 475, zoom
// in at 447 and the toolbar at 415. Three legend rows give legendTop = 563 - 75 - 110 = 378, so
// the legend is (456, 378) by 300 x 185.
CStaticMapWnd::COverlayLayout CStaticMapWnd::ComputeLayout(int w, int h, int eagleWidth, int eagleHeight,
                                                            int buttonWidth, int buttonHeight, int legendItems)
{
    COverlayLayout l;
    l.control = QRect(0, 0, w, h);
    l.navigation = QRect(0, 0, 84, 228);
    const int rightLeft = w - eagleWidth - 9;
    const int eagleTop = h - eagleHeight - 9;
    l.eagle = QRect(QPoint(rightLeft, eagleTop), QSize(eagleWidth, eagleHeight));
    const int buttonLeft = w - buttonWidth - 9;
    // Each rectangle as (left, top)-(right, bottom) with the height given: rows above rows.
    auto above = [buttonLeft, buttonWidth, buttonHeight](int bottom) {
        return QRect(QPoint(buttonLeft, bottom - buttonHeight), QSize(buttonWidth, buttonHeight));
    };
    l.fullScreen = above(eagleTop - 4);
    l.zoomOut = above(l.fullScreen.top());
    l.zoomRestore = above(l.zoomOut.top());
    l.zoomIn = above(l.zoomRestore.top());
    l.toolbar = above(l.zoomIn.top() - 4);
    const int legendRight = buttonLeft - 3;
    const int rows = legendItems / 3 + (legendItems % 3 != 0 ? 1 : 0);
    const int legendBottom = eagleTop;
    const int legendTop = legendBottom - rows * 25 - 110;
    // Three columns of 93 pixels between margins of 10.
    l.legend = QRect(QPoint(legendRight - 300, legendTop), QSize(300, legendBottom - legendTop));
    return l;
}

// The zoom shown is the view frame's scale only when a map is loaded, else 1.
void CStaticMapWnd::DoLayout()
{
    m_layout = ComputeLayout(width(), height(), m_nEagleWidth, m_nEagleHeight, m_nButtonWidth, m_nButtonHeight,
                             m_nLegendItems);
    if (m_pMapCtrl != nullptr) {
        m_fZoom = m_pMapCtrl->ViewFrame() && m_pMapCtrl->MapLoaded() ? m_pMapCtrl->ViewFrame()->GetScale() : 1.0f;
        m_pMapCtrl->setGeometry(m_layout.control);
    }
    if (m_pNavigation)
        m_pNavigation->setGeometry(m_layout.navigation);
    if (m_pEagle != nullptr)
        m_pEagle->setGeometry(m_layout.eagle);
    if (m_pFullScreen != nullptr)
        m_pFullScreen->setGeometry(m_layout.fullScreen);
    // Index 0 of m_pZoom is placed at zoomIn, 1 at zoomOut and 2 at zoomRestore.
    const QRect* zoomPlaces[3] = {&m_layout.zoomIn, &m_layout.zoomOut, &m_layout.zoomRestore};
    for (int kind = 0; kind < 3; ++kind) {
        if (m_pZoom[kind])
            m_pZoom[kind]->setGeometry(*zoomPlaces[kind]);
    }
    for (int kind : {CEmapZoomInOutWnd::KindZoomOut, CEmapZoomInOutWnd::KindZoomIn}) {
        if (auto* window = qobject_cast<CEmapZoomInOutWnd*>(m_pZoom[kind].data()))
            window->ShowZoomValue(m_fZoom, 0);
    }
    if (m_pToolBar)
        m_pToolBar->setGeometry(m_layout.toolbar);
    if (m_pZoom[3])
        m_pZoom[3]->hide();
    // The legend gets its rectangle even while hidden, so toggling it needs no new layout.
    if (m_pLegend) {
        m_pLegend->setGeometry(m_layout.legend);
        m_pLegend->update();
    }
}

void CStaticMapWnd::resizeEvent(QResizeEvent* e)
{
    CBaseMapWnd::resizeEvent(e);
    DoLayout();
}

void CStaticMapWnd::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);  // the map window covers the dialog
}

// Other events go to the base class. Every window message is consumed, even unknown ones, with
// result 0 unless a case changes it.
bool CStaticMapWnd::event(QEvent* e)
{
    CWinMsgEvent* msg = CWinMsgEvent::From(e);
    if (msg == nullptr)
        return CBaseMapWnd::event(e);
    QObject* host = parent();
    const CWinMsg& m = msg->msg;
    msg->result = 0;
    switch (m.message) {
    case WM_EMAP_ELEMENT_PICKED:
        PostMessage(host, WM_EMAP_ELEMENT_CLICKED, m.wParam, m.lParam);
        break;
    case WM_EMAP_CELL_PICKED:
        // With no current map the cell pick is not relayed, and a sender gets 1.
        if (CurrentMap() != nullptr)
            PostMessage(host, WM_EMAP_MAP_CLICKED, m.wParam, m.lParam);
        else
            msg->result = 1;
        break;
    case WM_EMAP_CROSS_OR_ROTATE:
        // The two parameters are exchanged on the way to the host.
        PostMessage(host, WM_EMAP_CROSS_OR_ROTATE, static_cast<quintptr>(m.lParam), static_cast<qintptr>(m.wParam));
        break;
    case WM_EMAP_FULLSCREEN:
        PostMessage(host, WM_EMAP_FULLSCREEN, m.wParam, m.lParam);
        break;
    case WM_EMAP_TOOLBAR:
        // The toolbar message toggles the legend.
        if (m_pLegend)
            m_pLegend->setVisible(!m_pLegend->isVisible());
        DoLayout();
        break;
    case WM_EMAP_LEGEND_MODE:
        m_pMapCtrl->SetMapMode(static_cast<int>(m.wParam));
        if (auto* legend = qobject_cast<CEmapToolBarElementWnd*>(m_pLegend.data()))
            legend->SetMode(static_cast<int>(m.wParam), m.lParam != 0);
        break;
    // The overview reports its own size. Expanded to 200 x 130 in an 800 x 600 dialog, eagleTop
    // becomes 461, so the buttons and legend move up by 102 pixels; the button size is set back to
    // 32 x 28 each time.
    case WM_EMAP_OVERVIEW_SIZE:
        m_nEagleWidth = static_cast<int>(m.wParam);
        m_nEagleHeight = static_cast<int>(m.lParam);
        m_nButtonHeight = 28;
        m_nButtonWidth = 32;
        DoLayout();
        update();
        break;
    case WM_EMAPCTRL_NAVIGATE:
        PostMessage(m_pMapCtrl, WM_EMAPCTRL_NAVIGATE, m.wParam, m.lParam);
        break;
    default:
        break;
    }
    return true;
}

bool CStaticMapWnd::eventFilter(QObject* watched, QEvent* e)
{
    // A press anywhere in the dialog tells the host first, as a child window tells its parent.
    if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* host = parentWidget();
        auto* mouse = static_cast<QMouseEvent*>(e);
        // A press a child ignores reaches its parents too: told once.
        const bool again = mouse->timestamp() == m_nLastPressTime && mouse->globalPos() == m_ptLastPress;
        // Only presses on the dialog or its descendants are reported, and only when it has a
        // parent widget.
        if (host != nullptr && !again && (widget == this || isAncestorOf(widget))) {
            m_nLastPressTime = mouse->timestamp();
            m_ptLastPress = mouse->globalPos();
            const QPoint at = widget->mapTo(host, mouse->pos());
            const quintptr kind = mouse->button() == Qt::RightButton    ? kRightDown
                                  : mouse->button() == Qt::MiddleButton ? kMiddleDown
                                                                        : kLeftDown;
            // Sent at once, before the pressed widget handles the event. Host coordinates are
            // packed as x in the low 16 bits and y in the high 16 bits: (10, 20) gives 10 + 20 *
            // 65536 = 1310730.
            SendMessage(host, kParentNotify, kind,
                        static_cast<qintptr>((at.x() & 0xFFFF) | ((at.y() & 0xFFFF) << 16)));
        }
    }
    // The base class's answer decides whether the press goes on; reporting alone never stops it.
    return CBaseMapWnd::eventFilter(watched, e);
}
