/*
 * Builds the operate panel from its form, sets the map edit toolbar into the title bar with its
 * rectangle and close parts hidden, and wires the buttons, the toolbar and the map host events to
 * this panel. Map events come in as raw message codes and go to a handler for each kind. Each
 * handler then checks m_iOperatePage and m_iMapOperMode to decide what to do. Camera work goes
 * through the seam given to SetCameraPage. A change of map re-enters the current page: the
 * knock-off page after a single-shot delay, the others at once.
 */
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "Controller/SetupControl/SetupControl.h"
#include "Controller/SignalControlMrg.h"
#include "ElementManage/MapInfoMgr.h"
#include "MapPanel/MapEditModeWidget.h"
#include "MapView/MapEventMrg.h"
#include "MapView/MapLibCalls.h"

#include "toolkit/Button/SwitchButton.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaType>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>


namespace Qarvel {

using QarvelGUIToolKit::CWarnDialog;

namespace {

// Map host messages the panel acts on.
constexpr quint32 kEleClick = 2024;
constexpr quint32 kEleDblClick = 2025;
constexpr quint32 kMapClick = 2027;
constexpr quint32 kLeftButtonUp = 2028;
constexpr quint32 kViewChanged = 2037;

QPushButton* ToolbarButton(CMapEditModeWidget* toolbar, const char* name)
{
    return toolbar->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

// SetupUi must run first, since every Init step reaches the widgets through ui; the member
// assignments repeat the header's defaults. The timer exists before InitConnections, and
// InitOperatePages runs before it.
CControlOperateWidget::CControlOperateWidget(QWidget* parent)
    : QWidget(parent), m_now([] { return QDateTime::currentDateTime(); })
{
    ui.SetupUi(this);
    m_iOperatePage = -1;
    m_pSwitchAutoShutDown = nullptr;
    m_pMapEditModeWidget = new CMapEditModeWidget(this);
    m_pMapEditModeWidget->setObjectName(QStringLiteral("m_pMapEditModeWidget"));
    m_iMapOperMode = 0;
    m_iRobotCount = 0;
    m_iKnockOffCount = 0;
    m_iKnockOffCountSaved = 0;
    // The map library finishes loading a new map before the knock-off marks go on it; the
    // GUI thread keeps serving its events meanwhile.
    m_pReenterTimer = new QTimer(this);
    // Single shot, so each map change gives one re-entry; starting a running QTimer restarts its
    // countdown, so a quick series of changes still ends in one re-entry.
    m_pReenterTimer->setSingleShot(true);
    m_pReenterTimer->setInterval(kKnockOffReenterMs);
    connect(m_pReenterTimer, &QTimer::timeout, this, &CControlOperateWidget::ReenterKnockOffPage);
    InitOperatePages();
    InitOperateTexts();
    InitConnections();
}

CControlOperateWidget::~CControlOperateWidget() = default;

void CControlOperateWidget::InitOperatePages()
{
    InitKnockOffTable();
    InitBookBootPage();
    InitRunningParamPage();

    ui.horizontalLayout_title->addWidget(m_pMapEditModeWidget, 0);
    m_pMapEditModeWidget->show();
    // Both lines are looked up before the loop hides them; they stay hidden but still get the new
    // palette below.
    QFrame* lineRect = m_pMapEditModeWidget->findChild<QFrame*>(QStringLiteral("m_pLineRect"));
    QFrame* lineClose = m_pMapEditModeWidget->findChild<QFrame*>(QStringLiteral("m_pLineClose"));
    // A name the toolbar doesn't have is skipped.
    for (const char* name : {"m_pLineRect", "m_pWidgetRect", "m_pLineClose", "m_pBtnClose", "m_pBtnReviseAttr"})
        if (QWidget* w = m_pMapEditModeWidget->findChild<QWidget*>(QString::fromLatin1(name)))
            w->hide();
    if (QLayout* normal = m_pMapEditModeWidget->layout())
        normal->setContentsMargins(0, 0, 14, 0);
    if (lineRect) {
        QPalette palette = lineRect->palette();
        palette.setColor(QPalette::Dark, QColor(180, 217, 255, 255));
        lineRect->setPalette(palette);
        // The close line gets the palette only when the rectangle line was found as well.
        if (lineClose)
            lineClose->setPalette(palette);
    }
}

void CControlOperateWidget::InitOperateTexts()
{
    InitKnockOffText();
    InitBookBootText();
    InitPickingOrificeText();
    InitRunningParamTexts();
}

void CControlOperateWidget::InitConnections()
{
    connect(ui.m_pBtnGoback, &QPushButton::clicked, this, &CControlOperateWidget::SignalGoback);
    // Without the event source the panel gets no map events at all.
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CControlOperateWidget::OnMapEvent);
    connect(ui.m_pBtnKnockOffSave, &QPushButton::clicked, this, &CControlOperateWidget::OnSaveKnockOffInfo);
    connect(ui.m_pBtnKnockOffClear, &QPushButton::clicked, this, &CControlOperateWidget::OnClearKnockOffInfo);
    connect(ui.m_pBtnKnockOffCancel, &QPushButton::clicked, this, &CControlOperateWidget::OnCancelKnockOffInfo);
    connect(ui.m_pBtnPickingOrificeSwitchOn, &QPushButton::clicked, this,
            &CControlOperateWidget::OnPickingOrificeSwitchOn);
    connect(ui.m_pBtnPickingOrificeSwitchOff, &QPushButton::clicked, this,
            &CControlOperateWidget::OnPickingOrificeSwitchOff);
    connect(ui.m_pBtnBookBootOk, &QPushButton::clicked, this, &CControlOperateWidget::OnBookBootOk);
    connect(ui.m_pBtnRunningParamSave, &QPushButton::clicked, this, &CControlOperateWidget::OnRunningParamSave);
    connect(m_pSwitchAutoShutDown, &QarvelGUIToolKit::SwitchButton::checkedChanged, this,
            &CControlOperateWidget::OnAutoShutDownSwitchChanged);
    connect(m_pMapEditModeWidget, &CMapEditModeWidget::SignalMapEditMode, this, &CControlOperateWidget::OnMapEditMode);
    connect(m_pMapEditModeWidget, &CMapEditModeWidget::SignalMapDeleteMode, this,
            &CControlOperateWidget::OnMapDeleteMode);
    connect(m_pMapEditModeWidget, &CMapEditModeWidget::SignalMapFreeMode, this, &CControlOperateWidget::OnMapFreeMode);
    connect(m_pMapEditModeWidget, &CMapEditModeWidget::SignalMapAddRect, this, &CControlOperateWidget::OnMapAddRect);
    connect(m_pMapEditModeWidget, &CMapEditModeWidget::SignalMapDeleteRect, this,
            &CControlOperateWidget::OnMapDeleteRect);
    // Registering std::map<int, int> by name lets SignalZorParam carry it over a queued
    // connection, for example from another thread.
    qRegisterMetaType<std::map<int, int>>("map<int, int>");
    connect(&CSetupControl::Instance(), &CSetupControl::SignalZorParam, this, &CControlOperateWidget::OnZorParam);
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this,
            &CControlOperateWidget::OnChangeMap);
}

void CControlOperateWidget::SetCameraPage(QWidget* page, CCameraPageSeam* seam)
{
    // A null page leaves both the old page and the old seam in place.
    if (!page)
        return;
    QWidget* old = ui.m_pPageCameraEdit;
    // This is tested before the swap, because removing the current widget makes the stack pick
    // another one.
    const bool current = ui.m_pStaWgtControlOperate->currentWidget() == old;
    page->setObjectName(QStringLiteral("m_pPageCameraEdit"));
    // Inserting before removing keeps the page at 4: the old page moves to 5 and is then removed.
    // The stack reparents the page, and deleteLater frees the old one once control is back in the
    // event loop.
    ui.m_pStaWgtControlOperate->insertWidget(4, page);
    ui.m_pStaWgtControlOperate->removeWidget(old);
    old->deleteLater();
    ui.m_pPageCameraEdit = page;
    if (current)
        ui.m_pStaWgtControlOperate->setCurrentWidget(page);
    m_pCameraSeam = seam;
}

void CControlOperateWidget::SetClock(std::function<QDateTime()> now)
{
    // An empty function falls back to the system clock, so m_now is never empty.
    m_now = now ? std::move(now) : std::function<QDateTime()>([] { return QDateTime::currentDateTime(); });
}

void CControlOperateWidget::SetOperatePage(unsigned int index)
{
    // Entry work for pages 0 and 4 runs before the index is stored. For page 0 it reloads and
    // marks the saved points.
    if (index == 0) {
        m_pMapEditModeWidget->SetCameraMode(false);
        EnterKnockOffPage();
    } else if (index == 4) {
        m_pMapEditModeWidget->SetCameraMode(true);
        if (m_pCameraSeam)
            m_pCameraSeam->EnterCameraPage();
    }
    m_iOperatePage = static_cast<int>(index);

    // QT_TR_NOOP only marks the titles for translation; tr() translates them when shown. Their
    // order matches pages[].
    static const char* const titles[] = {QT_TR_NOOP("Edit KnockOff"), QT_TR_NOOP("Book Boot"),
                                         QT_TR_NOOP("Set PickingOrifice Switch"), QT_TR_NOOP("RuningParam Set"),
                                         QT_TR_NOOP("Edit Camera")};
    QWidget* pages[] = {ui.m_pPageKnockOff, ui.m_pPageBookBootEdit, ui.m_pPagePickingOrificeSwitchEdit,
                        ui.m_pPageRuningParamEdit, ui.m_pPageCameraEdit};
    if (index > 4)
        return;
    // For example, index 2 shows the picking-orifice page titled "Set PickingOrifice Switch".
    ui.m_pStaWgtControlOperate->setCurrentWidget(pages[index]);
    ui.m_pLbTitle->setText(tr(titles[index]));
    // Pages 0 to 2 show the toolbar with only the edit and free buttons. Page 3 hides the toolbar.
    // Page 4 shows only the delete button.
    if (index <= 2) {
        m_pMapEditModeWidget->show();
        m_pMapEditModeWidget->SetEditButtonsVisible(false);
        for (const char* name : {"m_pBtnEditMode", "m_pBtnFreeMode"})
            if (QPushButton* b = ToolbarButton(m_pMapEditModeWidget, name))
                b->show();
        if (index == 0)
            ResizeKnockOffTable();
    } else if (index == 3) {
        m_pMapEditModeWidget->hide();
    } else {
        m_pMapEditModeWidget->show();
        m_pMapEditModeWidget->SetEditButtonsVisible(false);
        if (QPushButton* b = ToolbarButton(m_pMapEditModeWidget, "m_pBtnDeleteMode"))
            b->show();
    }
}

void CControlOperateWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    // Positions can be negative: the parameters are read back as signed values.
    const unsigned int w = static_cast<unsigned int>(wParam);
    const long l = static_cast<long>(lParam);
    // Events arrive whatever page is shown; each handler checks the page itself, and unlisted
    // message types are dropped.
    switch (uType) {
    case kEleClick:
        OnMapEleClick(w, l);
        break;
    case kEleDblClick:
        OnMapDBClick(w, l);
        break;
    case kMapClick:
        OnMapClick(w, l);
        break;
    case kLeftButtonUp:
        OnMapLbUp(w, l);
        break;
    case kViewChanged:
        OnMapSizeChanged();
        break;
    default:
        break;
    }
}

bool CControlOperateWidget::CamerasActive() const
{
    // Cameras take clicks when the map is set to show them or when the camera page is shown.
    return CXmlParamOperate::Instance().GetMapOption(MapOption_ShowCamera) || m_iOperatePage == 4;
}

void CControlOperateWidget::RefreshCameraTable()
{
    // The table is reread from the stored parameters on each call, so each click sees the latest
    // cameras.
    CXmlParamOperate::Instance().GetCameraInfo(m_mapCameraInfo);
}

const CameraItem* CControlOperateWidget::FindCamera(const std::function<bool(const CameraItem&)>& match) const
{
    // Only the current map's cameras are searched and the first match wins. The pointer stays
    // valid until the next RefreshCameraTable.
    auto it = m_mapCameraInfo.find(CMapInfoMgr::Instance().GetCurMapCode());
    if (it == m_mapCameraInfo.end())
        return nullptr;
    for (const CameraItem& camera : it->second)
        if (match(camera))
            return &camera;
    return nullptr;
}

void CControlOperateWidget::OnMapEleClick(unsigned int wParam, long)
{
    if (!CamerasActive())
        return;
    RefreshCameraTable();
    const int element = static_cast<int>(wParam);
    // The clicked element's id is matched against iPlayHandle. The camera's position is kept so
    // that a following double click can find it by place.
    const CameraItem* camera = FindCamera([element](const CameraItem& c) { return c.iPlayHandle == element; });
    if (!camera)
        return;
    m_ptLastClick.x = camera->iX;
    m_ptLastClick.y = camera->iY;
    if (m_iOperatePage == 4 && m_pCameraSeam)
        m_pCameraSeam->ShowCameraItem(*camera);
}

void CControlOperateWidget::OnMapDBClick(unsigned int, long)
{
    if (!CamerasActive())
        return;
    RefreshCameraTable();
    const _CLIENT_POINT at = m_ptLastClick;
    // The double click's own parameters are ignored; it plays the camera at the position the
    // previous click stored.
    const CameraItem* camera = FindCamera([at](const CameraItem& c) { return c.iX == at.x && c.iY == at.y; });
    if (camera && m_pCameraSeam)
        m_pCameraSeam->PlayCamera(*camera);
}

void CControlOperateWidget::OnMapClick(unsigned int wParam, long lParam)
{
    if (!CamerasActive())
        return;
    // The click position is stored even off the camera page whenever cameras are shown on the map.
    m_ptLastClick.x = static_cast<int>(wParam);
    m_ptLastClick.y = static_cast<int>(lParam);
    if (m_iOperatePage == 4 && m_pCameraSeam)
        m_pCameraSeam->ShowCameraAt(m_ptLastClick.x, m_ptLastClick.y);
}

void CControlOperateWidget::OnMapLbUp(unsigned int, long)
{
    // Releasing the button picks robots on page 1 and rebuilds the knock-off list from the map's
    // marks on page 0.
    if (m_iOperatePage == 1)
        SelectRobotsOnCells();
    else if (m_iOperatePage == 0)
        RebuildKnockOffFromMap();
}

void CControlOperateWidget::OnMapSizeChanged()
{
    // The whole setup is read so that only the current map's scale and centre change before it is
    // written back.
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    MapLib().GetCenter(&setup.curMap.fMapScale, &setup.curMap.fMapPosX, &setup.curMap.fMapPosY);
    CXmlParamOperate::Instance().SetParamSetup(setup);
}

void CControlOperateWidget::OnMapClickPos(unsigned int wParam, long lParam)
{
    if (m_iOperatePage != 1)
        return;
    const int x = static_cast<int>(wParam);
    const int y = static_cast<int>(lParam);
    // A cell already selected is not added twice; outside page 1 clicks are ignored.
    for (const _CLIENT_POINT& p : m_vtSelectedCells)
        if (p.x == x && p.y == y)
            return;
    _CLIENT_POINT cell;
    cell.x = x;
    cell.y = y;
    m_vtSelectedCells.push_back(cell);
}

void CControlOperateWidget::OnMapEditMode()
{
    // The library's mode changes only on pages 1 and 2; elsewhere only m_iMapOperMode becomes 1.
    ClearSelectesInfo();
    m_iMapOperMode = 1;
    if (m_iOperatePage == 1)
        MapLib().SetMapOperMode(2);
    else if (m_iOperatePage == 2)
        MapLib().SetMapOperMode(1);
}

void CControlOperateWidget::OnMapFreeMode()
{
    ClearSelectesInfo();
    MapLib().SetMapOperMode(-10);
    m_iMapOperMode = 0;
}

void CControlOperateWidget::OnMapDeleteMode()
{
    // Any answer but 1 leaves the mode and the selections as they were.
    if (CWarnDialog::ShowInquiryInfo(tr("Please make sure that all the cameras are deleted?"), QString(), this) != 1)
        return;
    ClearSelectesInfo();
    m_iMapOperMode = 2;
    if (m_iOperatePage == 4 && m_pCameraSeam)
        m_pCameraSeam->DeleteAllCameras();
}

void CControlOperateWidget::OnMapAddRect()
{
    // Adding and deleting rectangles only record the mode here.
    ClearSelectesInfo();
    m_iMapOperMode = 3;
}

void CControlOperateWidget::OnMapDeleteRect()
{
    ClearSelectesInfo();
    m_iMapOperMode = 4;
}

void CControlOperateWidget::ReenterKnockOffPage()
{
    // The operator may have left the page meanwhile.
    if (m_iOperatePage != 0)
        return;
    // The free-mode button goes back to roaming before the map mode is set and page 0 runs its
    // entry again, marking the saved points on the new map.
    if (QPushButton* freeMode = ToolbarButton(m_pMapEditModeWidget, "m_pBtnFreeMode"))
        freeMode->click();
    MapLib().SetMapMode(2);
    SetOperatePage(0);
}

void CControlOperateWidget::OnChangeMap(const std::string&)
{
    // Looked up once; if the button is missing, roam does nothing.
    QPushButton* freeMode = ToolbarButton(m_pMapEditModeWidget, "m_pBtnFreeMode");
    auto roam = [freeMode] {
        if (freeMode)
            freeMode->click();
    };
    // The map code is not used; pages 3 and 4 are only shown again, and a panel with no page shown
    // ignores the change.
    switch (m_iOperatePage) {
    case 0:
        m_pReenterTimer->start();   // a later change of map waits afresh
        break;
    case 1:
        roam();
        MapLib().SetMapMode(4);
        SetOperatePage(1);
        break;
    case 2:
        roam();
        MapLib().SetMapMode(3);
        SetOperatePage(2);
        break;
    case 3:
        SetOperatePage(3);
        break;
    case 4:
        SetOperatePage(4);
        break;
    default:
        break;
    }
}

void CControlOperateWidget::ClearSelectesInfo()
{
    m_vtSelectedSpaces.clear();
    m_vtSelectedRobots.clear();
    m_vtSelectedCells.clear();
}

void CControlOperateWidget::ChangeMapSpaceInfo(std::vector<ElementPointInfo> vtSwitchSpaceInfo)
{
    for (const ElementPointInfo& space : vtSwitchSpaceInfo) {
        int value = 0;
        // An iParam2 of 1 or 0 picks the value written to the cell; spaces with any other iParam2
        // are skipped.
        if (space.iParam2 == 1)
            value = 42;
        else if (space.iParam2 == 0)
            value = 40;
        else
            continue;
        int cell = -1;
        // A space whose position has no cell, or whose lookup fails, is skipped.
        if (CMapInfoMgr::Instance().GetCellIndex(space.iX, space.iY, cell) != 0 || cell == -1)
            continue;
        MapLib().SetMapPosValue(cell, value);
    }
}

std::vector<_CLIENT_POINT> CControlOperateWidget::ReadMarkedCells()
{
    std::vector<_CLIENT_POINT> out;
    std::vector<EMapPoint> points;
    std::vector<std::string> names;
    MapLib().GetMapBlckCoor(points, &names);
    // Only x and y of each marked point are copied.
    for (const EMapPoint& point : points) {
        _CLIENT_POINT p;
        p.x = point.x;
        p.y = point.y;
        out.push_back(p);
    }
    return out;
}

} // namespace Qarvel
