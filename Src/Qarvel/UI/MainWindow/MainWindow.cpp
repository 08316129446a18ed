/*
 * Builds the main window's widget tree, wires it to the program's singletons and relays, and
 * restores the stored tab and map. A one-second timer's callback is queued to the GUI thread for
 * the recording-space check. Closing goes through a confirmation in OnRequestClose or closeEvent;
 * CloseWindow then saves the settings and queues the application's quit. Destruction tears down in
 * a fixed order through StopEverything and, unless SetProcessEndsWithWindow(false) was called,
 * ends the process with quick_exit.
 */
#include "MainWindow/MainWindow.h"

#include "Shell/ScreenSize.h"
#include "Shell/ApplicationNativeEventFilter.h"
#include "AlarmCenter/AlarmInfoWidget.h"
#include "AlarmCenter/AlarmMapSelect.h"
#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/Dashboard/DashboardWidget.h"
#include "Lock/AutoLockMrg.h"
#include "MainWindow/TabWidget.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MainWindow/WindowTitle.h"
#include "MapPanel/MapEditModeWidget.h"
#include "MapView/MapEventMrg.h"
#include "MapView/MapLibCalls.h"
#include "MapView/MapWidget.h"
#include "MapPanel/SelectRobotOnMap.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorWidget.h"
#include "Monitor/TaskList/TaskResendWidget.h"
#include "Monitor/WorkbenchList/WorkbenchDetailsWidget.h"
#include "MainWindow/VideoRecordWidget.h"
#include "Monitor/SearchResult/SearchResultWidget.h"

#include "SignalControlMrg.h"
#include "SetupControl/SetupControl.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "DbModule/DbModule.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"

#include "base/Log.h"
#include "krt/krt_timer.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Qarvel {

namespace {

// True by default, so a normal run ends the process when the window is destroyed; read only by the
// destructor and StopEverything.
std::atomic<bool> g_processEndsWithWindow{true};

QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CMainWindow", text);
}

QWidget* NamedWidget(const char* name, QWidget* parent)
{
    // WA_StyledBackground lets a plain QWidget paint the background its style sheet gives it; the
    // object name is what the style sheet selects on.
    QWidget* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

} // namespace

void CMainWindow::SetProcessEndsWithWindow(bool ends)
{
    g_processEndsWithWindow.store(ends);
}

CMainWindow::CMainWindow(QWidget* parent, CDiskCheckSources diskSources)
    : QarvelGUIToolKit::CWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      m_diskSources(std::move(diskSources))
{
    // The map event relay lives as long as the program.
    if (!QarvelGUIToolKit::CObjectSingleton<CMapEventMrg>::Instance())
        QarvelGUIToolKit::CObjectSingleton<CMapEventMrg>::CreateInstance(nullptr);
    // The workbench and key point details dialog, made on first use.
    CWorkbenchDetailsWidget::Register();
    // BuildForm must come before every connect below, because each widget pointer is null until it
    // runs.
    BuildForm();
    // The robot details dialog opens through the details dialog manager.
    Qarvel::CDeviceDetailsWidget::RegisterWithManager();
    setWindowTitle(QCoreApplication::translate("Qarvel::CApplication", "Qarvel Client"));
    m_pTitleWindow->SetTitle(windowTitle());
    setAcceptDrops(true);
    setResizable(true);
    if (ScreenLargeEnough()) {
        setMinimumSize(1366, 768);
        ShowNormal(this, QSize(1366, 768));
    } else {
        setMinimumSize(1280, 720);
        ShowNormal(this, QSize(1280, 720));
    }

    if (CApplicationNativeEventFilter* filter = CApplicationNativeEventFilter::Instance()) {
        connect(filter, &CApplicationNativeEventFilter::SignalF1KeyDown, this, &CMainWindow::OnOpenUserManual);
        connect(filter, &CApplicationNativeEventFilter::SignalESCAPEKeyDown, m_pMapWidget,
                &CMapWidget::OnExitMapFull);
    }
    if (CSignalControlMrg* relay = QarvelGUIToolKit::CObjectSingleton<CSignalControlMrg>::Instance()) {
        connect(relay, &CSignalControlMrg::SignalStartRecord, this, &CMainWindow::OnStartStopRecord);
        connect(relay, &CSignalControlMrg::SignalShowEditWidget, this, &CMainWindow::OnShowEditWidget);
    }
    connect(m_pTitleWindow, &CWindowTitle::SignalCloseRequested, this, &CMainWindow::OnRequestClose);
    connect(m_pMapTitle, &CMapTitleWidget::SignalSearchParam, this, &CMainWindow::OnSearchParam);
    connect(m_pSearchResultWidget, &Qarvel::CSearchResultWidget::SignalClose, this, &CMainWindow::OnCloseSearchResult);
    connect(m_pTabWidget, &CTabWidget::SignalCurrentChanged, this, &CMainWindow::OnTabCurrentChanged);
    connect(m_pTabWidget, &CTabWidget::SignalHide, this, &CMainWindow::OnHide);
    connect(m_pMapWidget, &CMapWidget::SignalMapEvent, this, &CMainWindow::OnMapEvent);
    connect(m_pMapTitle, &CMapTitleWidget::SignalStartRecord, this, &CMainWindow::OnStartStopRecord);
    // The alarm strip follows clicks on the map and robots selected from any window; the
    // alarm windows select a robot through the map event relay.
    if (CMapEventMrg* mapEvents = QarvelGUIToolKit::CObjectSingleton<CMapEventMrg>::Instance()) {
        connect(mapEvents, &CMapEventMrg::SignalMapEvent, m_pWidgetAlarmInfo, &CAlarmInfoWidget::OnMapEvent);
        connect(mapEvents, &CMapEventMrg::SignalSelectMapEle, m_pWidgetAlarmInfo, &CAlarmInfoWidget::OnSelectMapEle);
    }
    // Alarm windows select robots through this function; the destructor resets it to null before
    // anything else.
    SetAlarmSelectRobot(&SelectRobotOnMap);

    // The first map is prepared on the thread pool like every switch: the window is up and
    // serves its events meanwhile; the map options go on once the map is in the map library.
    RestoreState([this] { InitMapOption(); });
    // A failure to start the timer is only logged; the window comes up without the disk check.
    CreateOnTimeThread();
    AnnounceAutoLock();
}

void CMainWindow::AnnounceAutoLock()
{
    // The idle lock follows the stored settings from start-up on.
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    // Auto-lock is on only for the stored value 1; the wait time is passed on as stored.
    CSetupControl::Instance().NotifyAutoLockInfo(setup.iAutoLockSwitch == 1, setup.iAutoLockWaitTime);
}

CMainWindow::~CMainWindow()
{
    SetAlarmSelectRobot(nullptr);
    StopEverything();
    // quick_exit skips static destructors and atexit handlers and need not flush stdio buffers, so
    // every open output stream is flushed first.
    if (g_processEndsWithWindow.load()) {
        // Every thread of the program has ended; static objects are not torn down again.
        std::fflush(nullptr);
        std::quick_exit(0);
    }
}

void CMainWindow::StopThreads()
{
    // The timer stops first so no further OnDiskCheckTick is queued; a recording still running is
    // then stopped.
    KillOnTimeThread();
    if (CDbModule::Instance().IsRecording())
        CDbModule::Instance().StartOrStopVedio(false);
}

void CMainWindow::StopEverything()
{
    // The order is threads, then the map title, then the map widget, and only after those the
    // process-wide services.
    StopThreads();
    delete m_pMapTitle;    // no live update reaches the map library after it is gone
    m_pMapTitle = nullptr;
    delete m_pMapWidget;   // the map library's window
    m_pMapWidget = nullptr;
    // When the process outlives the window, the alarm manager, the message queue and the program's
    // own threads are left running.
    if (!g_processEndsWithWindow.load())
        return;
    // No alarm reaches the manager past this point, and it is gone before static teardown.
    Qarvel::CAlarmManager::Instance().Shutdown();
    Qarvel::CAlarmManager::DestroyInstance();
    CZmqMgr::Instance().StopMq();
    if (m_programStop)
        m_programStop();
}

void CMainWindow::BuildForm()
{
    setObjectName(QStringLiteral("CMainWindow"));
    QGridLayout* gridLayout4 = new QGridLayout(this);
    gridLayout4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout4->setSpacing(0);
    gridLayout4->setContentsMargins(0, 0, 0, 0);
    m_pTitleWindow = new CWindowTitle(this);
    gridLayout4->addWidget(m_pTitleWindow, 0, 0);
    m_pMapTitle = new CMapTitleWidget(m_pTitleWindow);
    m_pTitleWindow->SetCenterWidget(m_pMapTitle);
    m_pMainWidget = NamedWidget("m_pMainWidget", this);
    gridLayout4->addWidget(m_pMainWidget, 1, 0);
    gridLayout4->setRowStretch(1, 1);

    QGridLayout* gridLayout3 = new QGridLayout(m_pMainWidget);
    gridLayout3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout3->setSpacing(0);
    gridLayout3->setContentsMargins(0, 0, 0, 0);
    m_pFrame = NamedWidget("m_pFrame", m_pMainWidget);
    gridLayout3->addWidget(m_pFrame, 0, 0);

    QGridLayout* gridLayout2 = new QGridLayout(m_pFrame);
    gridLayout2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout2->setSpacing(0);
    // Inside the frame, column 0 holds the side panel at kPanelOpenWidth (384) and column 1 the
    // map area, which takes the spare width.
    gridLayout2->setContentsMargins(10, 16, 0, 13);
    m_pStackedWidget = new QStackedWidget(m_pFrame);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    m_pStackedWidget->setMinimumWidth(kPanelOpenWidth);
    m_pStackedWidget->setMaximumWidth(kPanelOpenWidth);
    gridLayout2->addWidget(m_pStackedWidget, 0, 0);
    m_pWidgetMap = NamedWidget("m_pWidgetMap", m_pFrame);
    gridLayout2->addWidget(m_pWidgetMap, 0, 1);
    gridLayout2->setColumnStretch(1, 1);

    // Page 0 of the right-hand panel: the tabs; page 1: the search results.
    CTabWidget* tabs = new CTabWidget(m_pStackedWidget);
    tabs->setObjectName(QStringLiteral("m_pTabWidget"));
    m_pTabWidget = tabs;
    m_pDashboardWidget = new CDashboardWidget(tabs);
    tabs->SetPage(2, m_pDashboardWidget);   // the dashboard tab
    CControlCenterWidget* controlPage = new CControlCenterWidget(tabs);
    controlPage->setObjectName(QStringLiteral("m_pPageControlCenter"));
    tabs->SetPage(1, controlPage);   // the control tab
    // The Monitor tab: the lists the platform type offers, one at a time.
    CTaskResendWidget::RegisterWithDetailsDialogMgr();
    CMonitorWidget* monitorPage = new CMonitorWidget(tabs);
    monitorPage->setObjectName(QStringLiteral("m_pMonitorWidget"));
    tabs->SetPage(0, monitorPage);
    m_pSearchResultWidget = new Qarvel::CSearchResultWidget(m_pStackedWidget);
    m_pSearchResultWidget->setObjectName(QStringLiteral("m_pSearchResultWidget"));
    // Insertion order gives the tabs index 0 and the search results index 1, the values
    // SidePanelPage reports.
    m_pStackedWidget->addWidget(m_pTabWidget);
    m_pStackedWidget->addWidget(m_pSearchResultWidget);

    QGridLayout* gridLayout = new QGridLayout(m_pWidgetMap);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_pMapWidget = new CMapWidget(m_pWidgetMap);
    gridLayout->addWidget(m_pMapWidget, 0, 0);
    m_pWidgetAlarmInfo = new CAlarmInfoWidget(m_pWidgetMap);
    m_pWidgetAlarmInfo->setObjectName(QStringLiteral("m_pWidgetAlarmInfo"));
    gridLayout->addWidget(m_pWidgetAlarmInfo, 1, 0);
    gridLayout->setRowStretch(0, 1);
}

void CMainWindow::RestoreState(std::function<void()> mapShown)
{
    CLoginManage& login = CLoginManage::Instance();
    // The login's start map is the default; the stored current map replaces it only when the
    // stored server IP and port equal the login's. For example, a stored port 9000 against a login
    // port 9001 keeps the login's start map.
    std::string mapCode = login.GetStartMapCode();
    ParamSetupInfo setup;
    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    settings.GetParamSetup(setup);
    settings.ReadKnockOffInfo();
    settings.ReadMapOption();
    if (setup.curMap.strIP == login.GetServerIP() && setup.curMap.iPort == login.GetServerPort())
        mapCode = setup.curMap.strMapCode;
    std::map<std::string, std::string> maps;
    CMapInfoMgr::Instance().GetMapCodeNameMap(maps);
    // An empty map list is only logged; the empty list and the map code still go to the map title.
    if (maps.empty())
        QLOG_ERROR("Qarvel", "no map to show");
    // The stored tab, then the map; mapShown() once the map is in.
    m_pTabWidget->SetCurrentTab(setup.curMap.iTab);
    // The map title keeps mapShown and calls it once the map is in the map library; the
    // constructor passes InitMapOption through here.
    m_pMapTitle->SetMapList(maps, mapCode, std::move(mapShown));
}

void CMainWindow::InitMapOption()
{
    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    CMapLibCalls& lib = MapLib();
    // Applies the stored map options; it runs from RestoreState's callback because the map must be
    // in the map library first.
    lib.ClearMapBlckCoor(0);
    lib.ShowMapDir(settings.GetMapOption(MapOption_ShowMapPath));
    lib.ShowEleDetails(settings.GetMapOption(MapOption_ShowDeviceInfo));
    lib.ShowPosDetails(settings.GetMapOption(MapOption_ShowTaskInfo));
    lib.ShowPosNameDetails(settings.GetMapOption(6));
    lib.SetMapMode(settings.GetMapOption(5) ? 1 : 0);
}

void CMainWindow::ShowMain()
{
    show();
    QarvelGUIToolKit::MoveToScreenCenter(this);
    ShowMaximized(this);
}

// Runs on the timer's thread. Invoking by name works because OnDiskCheckTick is declared a slot,
// and the queued call runs later in the GUI event loop.
int CMainWindow::OnTimeCallback(void* user)
{
    // The check and the stop it may ask for belong to the GUI thread.
    QMetaObject::invokeMethod(static_cast<CMainWindow*>(user), "OnDiskCheckTick", Qt::QueuedConnection);
    return 0;
}

bool CMainWindow::CreateOnTimeThread()
{
    m_nOnTimeId = -1;
    // Any nonzero return counts as failure; the id goes back to -1, so DiskCheckRunning reports
    // false and KillOnTimeThread does nothing.
    if (KRT_SetTimer(&CMainWindow::OnTimeCallback, this, 1000, &m_nOnTimeId, 0) != 0) {
        QLOG_ERROR("Qarvel", "Create OnTime Check Thread fail.");
        m_nOnTimeId = -1;
        return false;
    }
    return true;
}

void CMainWindow::KillOnTimeThread()
{
    // -1 means no timer, so repeated calls (CloseWindow, then StopThreads on destruction) kill it
    // only once.
    if (m_nOnTimeId != -1) {
        KRT_KillTimer(m_nOnTimeId);
        m_nOnTimeId = -1;
    }
}

void CMainWindow::OnDiskCheckTick()
{
    // The check runs only while the disk sources report a recording; a stop it asks for passes
    // bRecover false, which goes on to SetRecording.
    if (m_diskSources.isRecording && DiskCheckWantsStop(m_diskSources)) {
        QLOG_WARN("Qarvel", "the recording folder is nearly full: the recording stops");
        OnStopRecord(false);
    }
}

void CMainWindow::OnOpenUserManual()
{
    const QString path = QarvelGUIToolKit::GetTargetPathFile(Tr("User Manual of Qarvel Client.doc"));
    if (!QFileInfo::exists(path)) {
        QarvelGUIToolKit::CHoverDialog::ShowInfoFail(Tr("Cannot find the user manual"), this);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        QarvelGUIToolKit::CHoverDialog::ShowInfoFail(Tr("Open failed"), this);
}

void CMainWindow::OnStartStopRecord(bool bRecord)
{
    // The recording indicator is made on first use as a child of the map area, and made again
    // after a full-screen event has deleted it.
    if (!m_pVideoRecordWidget)
        m_pVideoRecordWidget = new CVideoRecordWidget(m_pWidgetMap);
    if (bRecord) {
        CDbModule::Instance().StartOrStopVedio(true);
        m_pVideoRecordWidget->ResetTime();
        m_pVideoRecordWidget->StartTime();
        m_pVideoRecordWidget->show();
    } else {
        CDbModule::Instance().StartOrStopVedio(false);
        m_pVideoRecordWidget->ResetTime();
        m_pVideoRecordWidget->hide();
        QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Stop Record Video success"), true, this);
    }
}

void CMainWindow::OnStopRecord(bool bRecover)
{
    // Stops the video and sets the recording flag to bRecover: true by default, false from the
    // disk check.
    CDbModule::Instance().StartOrStopVedio(false);
    CDbModule::Instance().SetRecording(bRecover);
    if (m_pVideoRecordWidget)
        m_pVideoRecordWidget->ResetTime();
}

void CMainWindow::OnShowEditWidget(int nType)
{
    // One edit toolbar over the map, made on first use; editing always starts in free mode.
    auto* toolbar = m_pMapWidget ? m_pMapWidget->findChild<CMapEditModeWidget*>(QString(), Qt::FindDirectChildrenOnly)
                                 : nullptr;
    if (!toolbar && m_pMapWidget) {
        toolbar = new CMapEditModeWidget(m_pMapWidget);
        toolbar->move(0, 50);
        if (auto* deleteMode = toolbar->findChild<QPushButton*>("m_pBtnDeleteMode"))
            deleteMode->hide();
    }
    if (!toolbar)
        return;
    // Types 1 and 2 show the toolbar above its siblings; any other type hides it and also hides
    // its word widget.
    if (nType == 1 || nType == 2) {
        toolbar->show();
        toolbar->raise();
    } else {
        toolbar->hide();
        toolbar->HideWordWidget();
        toolbar->OnWidgetClose();
    }
    // The type is set and free mode is clicked in every case, including the hiding ones.
    toolbar->SetEditType(nType);
    if (auto* freeMode = toolbar->findChild<QPushButton*>("m_pBtnFreeMode"))
        freeMode->click();
}

void CMainWindow::OnTabCurrentChanged(int nType)
{
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    // Reads, changes and writes back the whole stored setup, so only the tab changes; RestoreState
    // reads iTab again at the next start.
    setup.curMap.iTab = nType;
    CXmlParamOperate::Instance().SetParamSetup(setup);
}

void CMainWindow::SetPanelWidth(int width)
{
    // setFixedWidth sets both minimum and maximum, which is why SidePanelWidth can read the width
    // back from maximumWidth.
    m_pStackedWidget->setFixedWidth(width);
}

int CMainWindow::SidePanelWidth() const
{
    return m_pStackedWidget->maximumWidth();
}

int CMainWindow::SidePanelPage() const
{
    return m_pStackedWidget->currentIndex();
}

void CMainWindow::OnSearchParam(int nType, const QString& text)
{
    // Search results always open at full width, even when the tab pages are folded.
    SetPanelWidth(kPanelOpenWidth);
    m_pStackedWidget->setCurrentWidget(m_pSearchResultWidget);
    m_pSearchResultWidget->SetSearchParam(nType, text);
}

void CMainWindow::OnCloseSearchResult()
{
    m_pStackedWidget->setCurrentWidget(m_pTabWidget);
    // The folded width comes back only if the tabs were folded and the panel is visible: folded
    // and visible gives 53, any other case 384.
    SetPanelWidth(m_bTabPagesFolded && m_pStackedWidget->isVisible() ? kPanelFoldedWidth : kPanelOpenWidth);
}

void CMainWindow::OnHide(bool bHide)
{
    m_bTabPagesFolded = bHide;
    SetPanelWidth(bHide ? kPanelFoldedWidth : kPanelOpenWidth);
}

void CMainWindow::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    Q_UNUSED(wParam)
    Q_UNUSED(lParam)
    if (uType != WM_EMAP_FULLSCREEN)
        return;
    delete m_pVideoRecordWidget;
    m_pVideoRecordWidget = nullptr;
    CDbModule::Instance().StartOrStopVedio(false);
}

void CMainWindow::OnCloseWindowImmediately()
{
    // Queued, so the quit happens after the current event, such as the closeEvent that led here,
    // has returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

bool CMainWindow::CloseWindow()
{
    // The settings are saved and the timer stopped before the quit is queued; it returns true, so
    // closeEvent accepts.
    CXmlParamOperate::Instance().SaveParamSetup();
    KillOnTimeThread();
    OnCloseWindowImmediately();
    return true;
}

void CMainWindow::OnRequestClose()
{
    // Only answer 1 closes; m_bCloseConfirmed then keeps closeEvent from asking a second time.
    if (QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(Tr("Are you sure close the client?"), QString(), this) != 1)
        return;
    m_bCloseConfirmed = true;
    close();
}

void CMainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing closes the client behind the screen lock.
    if (CAutoLockMrg::Instance().IsLocked()) {
        // While the screen lock is up, every close is ignored before any question is asked.
        event->ignore();
        return;
    }
    // The window manager's close asks as the close button does.
    if (!m_bCloseConfirmed &&
        QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(Tr("Are you sure close the client?"), QString(), this) != 1) {
        event->ignore();
        return;
    }
    // Reset here, so a later close asks again.
    m_bCloseConfirmed = false;
    if (CloseWindow())
        event->accept();
}

void CMainWindow::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped);
    QarvelGUIToolKit::CWidget::showEvent(event);
}

} // namespace Qarvel
