/*
 * Drives the Control tab. The constructor builds the page through SetupUi, adds the visit-mode
 * switch, wires the buttons to slots, and enables or hides controls by the login's control right
 * and platform type. Editor buttons switch the stack to the operate panel and set a map mode and
 * operate page; OnGoback undoes this and returns the map to normal. Camera and picking-orifice
 * refreshes redraw map marks in callbacks that run when a download or web call ends. An event
 * filter forwards label presses to their buttons and halves row gaps when the viewport is too
 * short.
 */
#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/Camera/CameraEditPage.h"
#include "ControlCenter/Camera/CameraMark.h"
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"

#include "BasicParamManage/MapFileName.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "Controller/NetworkAccessManager/NetworkAccessManager.h"
#include "Controller/SetupControl/SetupControl.h"
#include "Controller/SignalControlMrg.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapData.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "web/WebServerCall.h"
#include "MapPanel/MapEditModeWidget.h"
#include "MapView/MapLibCalls.h"
#include "zor/ZorObject.h"

#include "base/FileUtil.h"
#include "base/Log.h"
#include "toolkit/Button/SwitchButton.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Scroll/ScrollArea.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Qarvel {

using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;
using QarvelGUIToolKit::SwitchButton;

namespace {

// Compares two cell lists as multisets. Both copies, taken by value so the callers' vectors are
// left unsorted, are sorted by x then y and compared element by element. So {(1,2),(0,5)} matches
// {(0,5),(1,2)}, but {(1,2),(1,2)} does not match {(1,2),(0,5)}.
bool SameCells(std::vector<_CLIENT_POINT> a, std::vector<_CLIENT_POINT> b)
{
    if (a.size() != b.size())
        return false;
    const auto byXThenY = [](const _CLIENT_POINT& l, const _CLIENT_POINT& r) {
        return l.x != r.x ? l.x < r.x : l.y < r.y;
    };
    std::sort(a.begin(), a.end(), byXThenY);
    std::sort(b.begin(), b.end(), byXThenY);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

// Map mode 1 when the simple-map option is on, else 0; this is the mode a page restores when it
// hands the map back.
int NormalMapMode()
{
    return CXmlParamOperate::Instance().GetMapOption(MapOption_EnableSimpleness) ? 1 : 0;
}

// A camera picture is looked for by its file name in the program's camera folder, whatever
// folder the camera file names.
std::string CameraPicture(const std::string& path)
{
    const std::string::size_type cut = path.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.empty() || name == "." || name == "..")
        return std::string();
    return Base::FileUtil::GetCurExeDir() + "camera/" + name;
}

} // namespace

CControlCenterWidget::CControlCenterWidget(QWidget* parent) : QWidget(parent)
{
    SetupUi();

    m_pSwitchVisitMode = new SwitchButton(m_pWidgetOther);
    m_pSwitchVisitMode->setObjectName(QStringLiteral("m_pSwitchVisitMode"));
    // Index 1 puts the switch after the visit-mode label in the row SetupUi built without it.
    horizontalLayout_36->insertWidget(1, m_pSwitchVisitMode);
    m_pSwitchVisitMode->setButtonStyle(SwitchButton::Picture);
    m_pSwitchVisitMode->setFixedSize(44, 28);
    m_pSwitchVisitMode->setImage(QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_off.png"),
                                 QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_on.png"));

    // The operate panel's camera page.
    auto* cameraPage = new CCameraEditPage;
    cameraPage->SetMapEditModeWidget(m_pPageOperate->MapEditModeWidget());
    m_pPageOperate->SetCameraPage(cameraPage, cameraPage);
    connect(m_pPageOperate, &CControlOperateWidget::SignalGoback, this, &CControlCenterWidget::OnGoback);
    // The five editor buttons share OnOperate, which tells them apart by sender().
    for (QPushButton* b : {m_pBtnKnockOffEdit, m_pBtnBookBootEdit, m_pBtnPickingOrificeSwitchEdit,
                           m_pBtnRuningParamEdit, m_pBtnCameraEdit})
        connect(b, &QPushButton::clicked, this, &CControlCenterWidget::OnOperate);
    connect(m_pBtnBackGroundEdit, &QPushButton::clicked, this, &CControlCenterWidget::OnEditBackGround);
    connect(m_pBtnUpdateBackGround, &QPushButton::clicked, this, &CControlCenterWidget::OnUpdateBackGround);
    connect(m_pBtnAllPause, &QToolButton::clicked, this, &CControlCenterWidget::OnAllPause);
    connect(m_pBtnAllContinue, &QToolButton::clicked, this, &CControlCenterWidget::OnAllContinue);
    connect(m_pBtnAllKnockOff, &QToolButton::clicked, this, &CControlCenterWidget::OnAllKnockOff);
    connect(m_pBtnAllShutDown, &QToolButton::clicked, this, &CControlCenterWidget::OnAllShutDown);
    connect(m_pBtnAllClose, &QToolButton::clicked, this, &CControlCenterWidget::OnAllPickingOrificeOff);
    connect(m_pBtnAllOpen, &QToolButton::clicked, this, &CControlCenterWidget::OnAllPickingOrificeOn);
    connect(m_pBtnAllDisable, &QToolButton::clicked, this, &CControlCenterWidget::OnAllChargingPileDisable);
    connect(m_pBtnAllEnable, &QToolButton::clicked, this, &CControlCenterWidget::OnAllChargingPileEnable);
    connect(m_pBtnUpdateCamera, &QPushButton::clicked, this, &CControlCenterWidget::OnUpdateCamera);
    connect(m_pBtnUpdatePickingOrifice, &QPushButton::clicked, this, &CControlCenterWidget::OnUpdatePickingOrifice);
    connect(m_pBtnSynchronize, &QPushButton::clicked, this, &CControlCenterWidget::OnSynchronize);
    // The bool overload sends the switch's new state to the server. The no-argument overload, run
    // on SignalVIRMode, only reloads the switch from the current map.
    connect(m_pSwitchVisitMode, &SwitchButton::checkedChanged, this,
            static_cast<void (CControlCenterWidget::*)(bool)>(&CControlCenterWidget::OnVisitMode));
    connect(&CSetupControl::Instance(), &CSetupControl::SignalVIRMode, this,
            static_cast<void (CControlCenterWidget::*)()>(&CControlCenterWidget::OnVisitMode));
    // Without a relay instance, map changes and map-edit requests never reach this page.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance()) {
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CControlCenterWidget::OnChangeMap);
        connect(relay, &CSignalControlMrg::SignalShowMapEdit, this, &CControlCenterWidget::OnShowMapEdit);
    }

    ApplyRightAndPlatform();
    RetranslateUi();
    if (CLoginManage::Instance().GetPlatformType() == 3) {
        m_pBtnAllShutDown->setText(tr("All ShutDown"));
    } else {
        m_pBtnAllShutDown->setText(tr("All KnockOn"));
        // The object name is changed along with the text, and unpolish followed by polish makes
        // the style re-read its sheet so rules keyed on the new name take effect.
        m_pBtnAllShutDown->setObjectName(QStringLiteral("m_pBtnAllKnockOn"));
    }
    m_pBtnAllShutDown->style()->unpolish(m_pBtnAllShutDown);
    m_pBtnAllShutDown->style()->polish(m_pBtnAllShutDown);

    // These labels are filtered so a press on one acts as its button or switch; see eventFilter.
    for (QLabel* label : {m_pLabelRuningParamSet, m_pLabelEditCamera, m_pLabelUpdateCamera,
                          m_pLabelUpdatePickingOrifice, m_pLabelSynchronizeDeviceNum, m_pLabelVisitMode,
                          m_pLabelBackGroundEdit})
        label->installEventFilter(this);
    // Runs after ApplyRightAndPlatform has set the platform margins, so only rows with real gaps
    // are recorded, with the values they now have.
    KeepRowGaps();
    // Viewport resizes reach eventFilter, which calls FitRowGaps.
    m_pScrollArea->viewport()->installEventFilter(this);
    m_pStackedWidget->setCurrentWidget(m_pPageContent);
}

// Records every layout under the contents that has a nonzero top or bottom margin, together with
// those margins; this is the base SetRowGapsHalved scales from. A layout whose margins change
// later is put back to the recorded values by the next SetRowGapsHalved.
void CControlCenterWidget::KeepRowGaps()
{
    m_rowGaps.clear();
    for (QLayout* row : m_pSAreaWidgetContents->findChildren<QLayout*>()) {
        const QMargins gaps = row->contentsMargins();
        if (gaps.top() > 0 || gaps.bottom() > 0)
            m_rowGaps.emplace_back(row, gaps);
    }
}

// Halving uses integer division on top and bottom and leaves left and right alone, so 23, 8, 7, 18
// becomes 23, 4, 7, 9. Passing false restores the recorded margins exactly.
void CControlCenterWidget::SetRowGapsHalved(bool halved)
{
    for (const auto& row : m_rowGaps) {
        const QMargins& gaps = row.second;
        row.first->setContentsMargins(halved ? QMargins(gaps.left(), gaps.top() / 2, gaps.right(), gaps.bottom() / 2)
                                             : gaps);
    }
}

// Acts only when the viewport height has changed since the last fit. It restores the full gaps,
// activates each section's layout and invalidates the column, so the minimum height is measured
// with full gaps. It then halves the gaps only when that height exceeds the viewport. A tall
// window keeps full gaps and a short one gets half, decided again at each height change.
void CControlCenterWidget::FitRowGaps()
{
    const int height = m_pScrollArea->viewport()->height();
    if (height == m_iFittedHeight)
        return;
    m_iFittedHeight = height;
    // What the rows need with their gaps as built, measured now rather than at the next layout pass.
    SetRowGapsHalved(false);
    for (QWidget* section : {m_pWidgetDevice, m_pWidgetChargingPile, m_pWidgetPickingOrifice, m_pWidgetOther})
        section->layout()->activate();
    verticalLayout_Content->invalidate();
    SetRowGapsHalved(m_pSAreaWidgetContents->minimumSizeHint().height() > height);
}

CControlCenterWidget::~CControlCenterWidget() = default;

void CControlCenterWidget::ApplyRightAndPlatform()
{
    // Platform type 3 selects the shut-down, book-boot, picking-orifice, running-parameter and
    // visit-mode controls; other types get the knock-off controls instead.
    const bool right = CLoginManage::Instance().HasControlRight();
    const bool zorC = CLoginManage::Instance().GetPlatformType() == 3;
    QWidget* const needRight[] = {
        m_pBtnAllPause, m_pBtnAllContinue, m_pBtnAllKnockOff, m_pBtnKnockOffEdit, m_pBtnAllShutDown,
        m_pBtnBookBootEdit, m_pBtnAllDisable, m_pBtnAllEnable, m_pBtnAllClose, m_pBtnAllOpen,
        m_pBtnPickingOrificeSwitchEdit, m_pLabelBackGroundEdit, m_pBtnBackGroundEdit, m_pLabelUpdateBackGround,
        m_pBtnUpdateBackGround, m_pBtnRuningParamEdit, m_pLabelEditCamera, m_pBtnCameraEdit, m_pBtnUpdateCamera,
        m_pBtnUpdatePickingOrifice, m_pLabelSynchronizeDeviceNum, m_pBtnSynchronize, m_pLabelVisitMode,
        m_pSwitchVisitMode};
    // Without the control right, every listed control is disabled, labels included, and
    // eventFilter forwards no press to a disabled button or switch.
    for (QWidget* w : needRight)
        w->setEnabled(right);
    // Reset without a signal, so nothing is sent to the server here.
    m_pSwitchVisitMode->setCheckedNoSignal(false);

    m_pBtnAllKnockOff->setVisible(!zorC);
    m_pBtnKnockOffEdit->setVisible(!zorC);
    // On other platforms this button is the knock-on command; UpdateKnockOnVisible then shows it
    // only while the knock-on file exists.
    m_pBtnAllShutDown->setVisible(zorC);
    m_pBtnBookBootEdit->setVisible(zorC);
    QWidget* const zorCOnly[] = {m_pLabelPickingOrifice, m_pBtnAllClose, m_pBtnAllOpen,
                                 m_pBtnPickingOrificeSwitchEdit, m_pLabelRuningParamSet, m_pBtnRuningParamEdit,
                                 m_pLabelUpdatePickingOrifice, m_pBtnUpdatePickingOrifice};
    for (QWidget* w : zorCOnly)
        w->setVisible(zorC);
    if (!zorC) {
        m_pLineChargeBottom->hide();
        m_pWidgetPickingOrifice->hide();
        m_pLabelVisitMode->hide();
        m_pSwitchVisitMode->hide();
        // These two rows are hidden on this platform, so their 6 px top and bottom margins are
        // removed to leave no empty band.
        m_pHLayoutRuningParamEdit->setContentsMargins(0, 0, 0, 0);
        m_pHLayoutUpdatePickingOrifice->setContentsMargins(0, 0, 0, 0);
    } else {
        // Restores the 23, 6, 7, 6 margins that SettingRow gave the rows.
        m_pHLayoutRuningParamEdit->setContentsMargins(23, 6, 7, 6);
        m_pHLayoutUpdatePickingOrifice->setContentsMargins(23, 6, 7, 6);
    }
}

bool CControlCenterWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_pScrollArea->viewport())
        FitRowGaps();
    if (event->type() == QEvent::MouseButtonPress) {
        // A label stands for its button and does only what the button may do: a button
        // disabled for want of the operate right is not pressed through its label.
        QPushButton* target = nullptr;
        if (watched == m_pLabelRuningParamSet)
            target = m_pBtnRuningParamEdit;
        else if (watched == m_pLabelEditCamera)
            target = m_pBtnCameraEdit;
        else if (watched == m_pLabelUpdateCamera)
            target = m_pBtnUpdateCamera;
        else if (watched == m_pLabelUpdatePickingOrifice)
            target = m_pBtnUpdatePickingOrifice;
        else if (watched == m_pLabelSynchronizeDeviceNum)
            target = m_pBtnSynchronize;
        else if (watched == m_pLabelBackGroundEdit)
            target = m_pBtnBackGroundEdit;
        if (target) {
            if (target->isEnabled())
                emit target->clicked();
        } else if (watched == m_pLabelVisitMode && m_pSwitchVisitMode->isEnabled()) {
            // Toggles with a signal, so OnVisitMode(bool) sends the new state exactly as a click
            // on the switch would.
            m_pSwitchVisitMode->setChecked(!m_pSwitchVisitMode->getChecked());
        }
    }
    // The base filter does not consume the event, so labels and the viewport still handle their
    // own events.
    return QWidget::eventFilter(watched, event);
}

void CControlCenterWidget::showEvent(QShowEvent* event)
{
    UpdateKnockOnVisible();
    QWidget::showEvent(event);
}

// Platform type 3 keeps the visibility ApplyRightAndPlatform set. On other platforms the knock-on
// button is shown only while the knock-on file exists, checked on each show and each map change.
void CControlCenterWidget::UpdateKnockOnVisible()
{
    if (CLoginManage::Instance().GetPlatformType() == 3)
        return;
    m_pBtnAllShutDown->setVisible(CXmlParamOperate::Instance().IsKnockOnFileExist());
}

void CControlCenterWidget::ShowEditWidget(int type)
{
    // Asks for the edit widget of the given type through the relay's signal; nothing happens when
    // there is no relay.
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        emit relay->SignalShowEditWidget(type);
}

void CControlCenterWidget::OnOperate()
{
    // The stack switches before the sender is checked, so even a call without a button sender
    // leaves the operate panel shown.
    m_pStackedWidget->setCurrentWidget(m_pPageOperate);
    QPushButton* button = qobject_cast<QPushButton*>(sender());
    if (!button) {
        QLOG_WARN("Qarvel", "sender Btn not exist!");
        return;
    }
    if (button == m_pBtnKnockOffEdit) {
        ShowEditWidget(0);
        MapLib().SetMapMode(2);
        m_pPageOperate->SetOperatePage(0);
    } else if (button == m_pBtnBookBootEdit) {
        ShowEditWidget(0);
        // Book-boot editing clears the robot selection before entering map mode 4.
        MapLib().SetSelectedRobotEmpty();
        MapLib().SetMapMode(4);
        m_pPageOperate->SetOperatePage(1);
    } else if (button == m_pBtnPickingOrificeSwitchEdit) {
        ShowEditWidget(0);
        MapLib().SetMapMode(3);
        m_pPageOperate->SetOperatePage(2);
    } else if (button == m_pBtnRuningParamEdit) {
        // The server's parameters come back as a notification that fills the page.
        RunRobotCommand(this, QString(), [](CZorObject& zor) { return zor.QueryConfigPara(); }, nullptr);
        m_pPageOperate->SetOperatePage(3);
    } else if (button == m_pBtnCameraEdit) {
        ShowEditWidget(0);
        MapLib().SetMapMode(NormalMapMode());
        m_pPageOperate->SetOperatePage(4);
    }
}

void CControlCenterWidget::OnGoback()
{
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    const int page = m_pPageOperate->GetOperatePage();
    // Leaving the knock-off page (0) asks before discarding edits when the saved and edited cells
    // of the current map differ. A map missing from either table counts as an empty list, so no
    // saved cells and no edits leaves without a prompt. Declining the prompt stays on the page.
    if (page == 0) {
        CXmlParamOperate::PointTable saved;
        CXmlParamOperate::Instance().GetKnockOffInfo(saved);
        const auto& edited = m_pPageOperate->KnockOffInfo();
        const auto s = saved.find(mapCode);
        const auto e = edited.find(mapCode);
        const std::vector<_CLIENT_POINT> none;
        if (!SameCells(s == saved.end() ? none : s->second, e == edited.end() ? none : e->second) &&
            !CWarnDialog::ShowInquiryInfo(tr("The current operation has not been saved. Is it sure to quit?"), this))
            return;
    }
    // Resets the operate panel, returns the map to normal mode with oper mode -10, and frees the
    // map-edit widget before the content page is shown.
    m_pPageOperate->SetOperatePageIndex(-1);
    m_pPageOperate->SetMapOperMode(0);
    MapLib().SetMapMode(NormalMapMode());
    MapLib().SetMapOperMode(-10);
    m_pPageOperate->MapEditModeWidget()->OnMapFreeMode();
    m_pPageOperate->ClearSelectesInfo();
    m_pStackedWidget->setCurrentWidget(m_pPageContent);
    // After knock-off editing, each edited cell is marked with position type 1; a point
    // GetCellIndex cannot resolve (nonzero return) is skipped.
    if (page == 0) {
        const auto& edited = m_pPageOperate->KnockOffInfo();
        const auto e = edited.find(mapCode);
        if (e != edited.end()) {
            for (const _CLIENT_POINT& p : e->second) {
                int cell = -1;
                if (CMapInfoMgr::Instance().GetCellIndex(p.x, p.y, cell) == 0)
                    MapLib().SetMapPosType(cell, 1, "", "", 0);
            }
        }
    }
    // Camera marks placed for the camera page stay only when the show-camera option is on.
    if (page == 4 && !CXmlParamOperate::Instance().GetMapOption(MapOption_ShowCamera))
        RemoveCameraMarks();
}

// Passes each camera's iPlayHandle to DelMapEle, sets it to -1, and writes the whole table back so
// the cleared handles are what later readers see. A map with no cameras still writes the table
// back unchanged.
void CControlCenterWidget::RemoveCameraMarks()
{
    CXmlParamOperate::CameraTable cameras;
    CXmlParamOperate::Instance().GetCameraInfo(cameras);
    auto it = cameras.find(CMapInfoMgr::Instance().GetCurMapCode());
    if (it != cameras.end()) {
        for (CameraItem& camera : it->second) {
            MapLib().DelMapEle(camera.iPlayHandle);
            camera.iPlayHandle = -1;
        }
    }
    CXmlParamOperate::Instance().SetCameraInfo(cameras);
}

void CControlCenterWidget::OnShowMapEdit()
{
    // A map-edit request leaves any operate page exactly as the back button does, including the
    // unsaved-changes prompt.
    OnGoback();
}

// On a map change the edit widget is closed, the visit switch is reloaded from the new map, and
// knock-on visibility is checked again.
void CControlCenterWidget::OnChangeMap(const std::string&)
{
    ShowEditWidget(0);
    OnVisitMode();
    UpdateKnockOnVisible();
}

void CControlCenterWidget::OnEditBackGround()
{
    MapLib().SetMapMode(6);
    ShowEditWidget(2);
}

void CControlCenterWidget::OnUpdateBackGround()
{
    // The map shows the background once every map's file has come.
    QPointer<CControlCenterWidget> self(this);
    // The QPointer lets the callback see whether this widget still exists; if it is gone when the
    // files arrive, the background is not set.
    CSetupControl::Instance().UpdateMapBackGround([self] {
        if (self)
            MapLib().SetMapBk(CXmlParamOperate::Instance().GetBackGroundFromXml().c_str());
    });
}

void CControlCenterWidget::OnUpdateCamera()
{
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    const std::string localFile = MapFileName::CameraFile(Base::FileUtil::GetCurExeDir(), mapCode);
    if (mapCode.empty() || localFile.empty()) {
        // A map code that is no plain file name names no camera file, here or on the server.
        CHoverDialog::ShowInfoOperate(false, this);
        return;
    }
    const QString serverPath =
        QStringLiteral("/update/monitor/bin/camera_info_") + QString::fromStdString(mapCode) + QStringLiteral(".xml");

    // The old marks are removed before the download starts, whatever its outcome.
    RemoveCameraMarks();

    // The marks come back once the server's camera file is here (or failed to come).
    CNetworkAccessManager::Instance().StartDownloadFiles(
        serverPath, QString::fromStdString(localFile), this, [this, mapCode](bool ok, const QString& error) {
            if (ok)
                CHoverDialog::ShowInfoOperate(true, this);
            else if (!error.isEmpty())
                CHoverDialog::ShowInfoFail(error, this);
            else
                CHoverDialog::ShowInfoOperate(false, this);

            // The camera file is reread and the operate panel's table refilled even after a failed
            // download, so the marks follow whatever file is on disk.
            CXmlParamOperate::Instance().ReadCameraInfo();
            CXmlParamOperate::CameraTable& table = m_pPageOperate->CameraInfo();
            CXmlParamOperate::Instance().GetCameraInfo(table);
            // Marks come back only when the show-camera option is on or the camera page (4) is
            // open.
            if (!CXmlParamOperate::Instance().GetMapOption(MapOption_ShowCamera) && m_pPageOperate->GetOperatePage() != 4)
                return;
            auto it = table.find(mapCode);
            if (it != table.end())
                RelayCameraMarks(it->second, [](const CameraItem& camera) { return CameraPicture(camera.strImgPath); });
            // The redrawn table is written back as the shared camera info.
            CXmlParamOperate::Instance().SetCameraInfo(table);
        });
}

void CControlCenterWidget::OnVisitMode()
{
    // The switch follows the current map's VIR mode, on when it is 1, without sending anything;
    // with no map data it is left as it is.
    if (CMapData* map = CMapInfoMgr::Instance().GetMapData(CMapInfoMgr::Instance().GetCurMapCode()))
        m_pSwitchVisitMode->setCheckedNoSignal(map->GetVirMode() == 1);
}

void CControlCenterWidget::OnVisitMode(bool on)
{
    // Each change of the switch goes out behind the last, so the server ends in the state shown.
    const int way = on ? 1 : 0;
    RunRobotCommand(this, QString(), [way](CZorObject& zor) { return zor.SendVirtualTask(way); }, ToastOutcome(this));
}

void CControlCenterWidget::OnSynchronize()
{
    // The outcome of the device-count sync is shown as a toast through ToastOutcome.
    RunRobotCommand(this, QStringLiteral("sync robot count"), [](CZorObject& zor) { return zor.SyncValidRobotNum(); },
                    ToastOutcome(this));
}

void CControlCenterWidget::OnUpdatePickingOrifice()
{
    // The flag is set before the call and cleared only in the done callback, so overlapping
    // presses make no second request.
    if (m_bSpaceSwitchOut)
        return;   // a switch or a refresh of the picking orifices is still out
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    struct Loaded
    {
        int spaces = -1;
        int holes = -1;
    };
    m_bSpaceSwitchOut = true;
    // The web service answers on the call thread; the holes are asked only after the spaces
    // were loaded, as the map shows them in that order.
    CWebServerCall::Run(
        this,
        [mapCode] {
            Loaded loaded;
            CElementManage& elements = CElementManage::Instance();
            loaded.spaces = elements.LoadSpaces(mapCode);
            // Holes are loaded only when spaces returned 0, so after a space failure holes stays
            // at -1.
            if (loaded.spaces == 0)
                loaded.holes = elements.LoadHoles(mapCode);
            return loaded;
        },
        [this, mapCode](Loaded loaded) {
            m_bSpaceSwitchOut = false;
            ShowPickingOrifices(mapCode, loaded.spaces, loaded.holes);
        },
        CWebServerCall::Lane::Commands);
}

void CControlCenterWidget::ShowPickingOrifices(const std::string& mapCode, int spacesLoaded, int holesLoaded)
{
    CElementManage& elements = CElementManage::Instance();
    // A space failure shows a failure toast and draws nothing.
    if (spacesLoaded != 0) {
        CHoverDialog::ShowInfoOperate(false, this);
        return;
    }
    auto cellOf = [](const _ELEMENT_DATA& e) {
        int cell = -1;
        if (CMapInfoMgr::Instance().GetCellIndex(e.iX, e.iY, cell) != 0)
            cell = -1;
        return cell;
    };
    std::vector<_ELEMENT_DATA> spaces;
    elements.GetSpaceList(mapCode, spaces);
    for (const _ELEMENT_DATA& space : spaces) {
        const int cell = cellOf(space);
        if (cell < 0)
            continue;
        // Spaces with iParam2 1 get value 42 and those with 0 get value 40; any other iParam2
        // leaves the cell unchanged.
        if (space.iParam2 == 1)
            MapLib().SetMapPosValue(cell, 42);
        else if (space.iParam2 == 0)
            MapLib().SetMapPosValue(cell, 40);
    }
    // A hole failure warns only after the spaces are drawn, so those stay on the map.
    if (holesLoaded != 0) {
        CWarnDialog::ShowPromptInfo(tr("warning"), tr("Get HoleInfo failed!"), this);
        return;
    }
    std::vector<_ELEMENT_DATA> holes;
    elements.GetHoleList(mapCode, holes);
    for (const _ELEMENT_DATA& hole : holes) {
        const int cell = cellOf(hole);
        if (cell < 0)
            continue;
        // iParam1 1 gives 44; otherwise iParam2 1 gives 43, and anything else gives 1. So a hole
        // with iParam1 0 and iParam2 1 is set to 43.
        MapLib().SetMapPosValue(cell, hole.iParam1 == 1 ? 44 : (hole.iParam2 == 1 ? 43 : 1));
    }
    CHoverDialog::ShowInfoOperate(true, this);
}

} // namespace Qarvel
