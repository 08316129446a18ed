/*
 * The player's main window: it builds its form in code, drives playback through the
 * CPlayController it owns, loads recordings through CDbModule and draws robots through
 * CPlayerMapRobots. An open runs in stages. OpenRecording reads on the pool behind a
 * CLoadWaitDialog, OnLoadEnded and OpenStep set up the map on the GUI thread in 20 ms slices,
 * DropRecording frees an abandoned load on the pool, and EndOpen reports the outcome. A background
 * thread asks for a refresh every 300 ms, done in slices by StartRefresh and RefreshStep.
 * closeEvent defers the close until a load ends and StartExit has released the recording.
 */
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/UI/Application/Application.h"
#include "Tovrel/UI/MainWindow/LoadWaitDialog.h"
#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"
#include "Tovrel/UI/MainWindow/PlayerMapWidget.h"
#include "Tovrel/UI/MainWindow/ParamSetUpWidget.h"
#include "Tovrel/UI/MainWindow/SliderClick.h"
#include "Tovrel/UI/MainWindow/StartFolder.h"
#include "Tovrel/UI/MainWindow/WaitSplashWidget.h"
#include "Tovrel/UI/MainWindow/WindowTitle.h"
#include "Tovrel/UI/Application/ApplicationNativeEventFilter.h"
#include "Tovrel/UI/PoolWork.h"

#include "MapView/MapEventMrg.h"
#include "Recordings/RcdPath.h"
#include "base/Log.h"
#include "base/MemoryAccount.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Dialog/WarnDialog.h"

#include "krt/krt_entry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpacerItem>
#include <QUrl>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace Tovrel {

namespace {
const char kLogger[] = "Tovrel";
// Logs at the given level with the caller's function name, this file and line, through the shared
// log object.
#define WINDOW_LOG(level, function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().level(kLogger, __FILE__, function, __LINE__, __VA_ARGS__)

// One chooser for the whole process; while it is set, ChooseRecordings calls it instead of reading
// Setting.ini and opening the file dialog.
CMainWindow::FileChooser& Chooser()
{
    static CMainWindow::FileChooser chooser;
    return chooser;
}

// Pool thread: the reader lets the recording go.
void ReleaseRecording()
{
    // Clears the loaded data, marks the reader closed, then closes the file. It runs on the pool
    // from StartExit, or from ExitPlayer when that exit never completed.
    CDbModule& reader = CDbModule::Instance();
    reader.ClearRcdData();
    reader.SetOpened(false);
    reader.CloseRcdFile();
}

int RobotMetaType()
{
    // Registered once, so ROBOT_DATA can travel as a signal argument across queued connections;
    // the constructor calls this before any connection is made.
    static const int id = qRegisterMetaType<ROBOT_DATA>("ROBOT_DATA");
    return id;
}
} // namespace

void CMainWindow::SetFileChooser(FileChooser chooser)
{
    // An empty chooser brings back the Setting.ini read and the file dialog.
    Chooser() = std::move(chooser);
}

// Order matters here. The controller exists before InitTexts calls ClosePlayFile, which uses it;
// BuildForm and InitTitleLabel create every widget the later steps touch; the refresh thread
// starts only after the signals it feeds are connected; options are read before the settings panel
// loads them.
CMainWindow::CMainWindow(QWidget* parent, CPlayerMapCalls* calls, std::unique_ptr<IPlayTimer> timer)
    : QarvelGUIToolKit::CWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                            | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    RobotMetaType();
    setAttribute(Qt::WA_StyledBackground);
    m_strPlayTime = tr("Show Play Time:");
    ResetRobotPictures();
    CDbModule& reader = CDbModule::Instance();
    // A null timer falls back to the krt play timer. The controller replays a tick by calling the
    // reader's ReplaySeq, and reports back to this window through its IPlayView side.
    m_controller = std::make_unique<CPlayController>(
        timer ? std::move(timer) : std::make_unique<CKrtPlayTimer>(),
        [&reader](int seq, std::string& playTime) { reader.ReplaySeq(seq, playTime); },
        static_cast<IPlayView*>(this));
    // Map calls passed by the caller go to the settings panel and are taken back in the
    // destructor; without them the robots use the library's own calls.
    if (calls) {
        CParamSetUpWidget::SetMapCalls(calls);
        m_bOwnMapCalls = true;
    }
    BuildForm();
    m_robots = std::make_unique<CPlayerMapRobots>(*CRcdMapInfo::Instance(), reader,
                                                  calls ? *calls : CPlayerMapCalls::Library());
    setWindowTitle(CApplication::GetDisplayName());
    m_pTitleWindow->SetTitle(windowTitle());
    setResizable(true);
    setMinimumSize(1366, 768);
    InitTitleLabel();
    QarvelGUIToolKit::MoveToScreenCenter(this);
    ShowNormal(this, QSize(1366, 768));
    // The splash has no parent, so it is deleted by hand: in closeEvent, which sets the pointer to
    // null, or in the destructor.
    m_pSplash = new CWaitSplashWidget(nullptr);
    InitSlider();
    InitConnections();
    InitTables();
    InitTexts();
    ShowMapView(false);
    StartRobotMsgThread();
    // The options are read before the panel shows them; RefreshStep later reads the grid option
    // from the same object.
    CPlayParamOperate::Instance().ReadMapOption();
    CParamSetUpWidget::Instance()->LoadOptions();
    LoadPlayedFileHistory();
}

CMainWindow::~CMainWindow()
{
    // A quit that never closed the window (a signal, the session's end) still stops the
    // refresh thread and the replay before the members go.
    ExitPlayer();
    delete m_pSplash;
    // Only calls that this window installed are cleared from the settings panel.
    if (m_bOwnMapCalls)
        CParamSetUpWidget::SetMapCalls(nullptr);
}

namespace {

// In the spacer helpers, width and height form the size hint, and the two policies decide which
// way the spacer grows.
QSpacerItem* Spacer(int w, int h, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(w, h, horizontal, vertical);
}
QSpacerItem* FixedH(int w, int h)
{
    return Spacer(w, h, QSizePolicy::Fixed, QSizePolicy::Minimum);
}
QSpacerItem* ExpandingH(int w, int h)
{
    return Spacer(w, h, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
QSpacerItem* FixedV(int w, int h)
{
    return Spacer(w, h, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// Object names let style sheet rules and findChild reach the widget.
template <typename T>
T* Named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Equal minimum and maximum sizes pin the widget to exactly width by height.
void FixSize(QWidget* w, int width, int height)
{
    w->setMinimumSize(width, height);
    w->setMaximumSize(width, height);
}

// With sized set, the font is a 9-point regular upright face; otherwise only the family is set and
// the rest stays at the defaults.
QFont AgencyFont(bool sized)
{
    QFont font;
    font.setFamily(QStringLiteral("Agency FB"));
    if (sized) {
        font.setPointSize(9);
        font.setBold(false);
        font.setItalic(false);
        font.setWeight(50);
    }
    return font;
}

} // namespace

// The form: title bar; the map (or the placeholder with the logo and the open button) with
// the robot panel and the played-file panel at its right; the seek slider; the control bar.
void CMainWindow::BuildForm()
{
    setObjectName(QStringLiteral("CMainWindow"));
    resize(964, 566);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout_7 = new QGridLayout(this);
    gridLayout_7->setObjectName(QStringLiteral("gridLayout_7"));
    gridLayout_7->setSpacing(0);
    gridLayout_7->setContentsMargins(0, 0, 0, 0);

    m_pTitleWindow = new CWindowTitle(this);
    m_pTitleWindow->setObjectName(QStringLiteral("m_pTitleWindow"));
    m_pTitleWindow->setFrameShape(QFrame::NoFrame);
    m_pTitleWindow->setFrameShadow(QFrame::Plain);
    gridLayout_7->addWidget(m_pTitleWindow, 0, 0, 1, 1);

    auto* horizontalLayout_6 = new QHBoxLayout;
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    horizontalLayout_6->setSpacing(0);
    QSizePolicy mainPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The map and the placeholder share one slot of the row; ShowMapView shows exactly one of
    // them.
    m_pWidgetMap = new CMapWidget(this);
    m_pWidgetMap->setSizePolicy(mainPolicy);
    horizontalLayout_6->addWidget(m_pWidgetMap);

    // The placeholder while no map is shown.
    widget = Named<QWidget>(this, "widget");
    widget->setSizePolicy(mainPolicy);
    auto* gridLayout_3 = new QGridLayout(widget);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    auto* verticalLayout_5 = new QVBoxLayout;
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    auto* horizontalLayout_8 = new QHBoxLayout;
    horizontalLayout_8->setObjectName(QStringLiteral("horizontalLayout_8"));
    horizontalLayout_8->addItem(ExpandingH(88, 20));
    m_pBtnShowFileIco = Named<QPushButton>(widget, "m_pBtnShowFileIco");
    m_pBtnShowFileIco->setEnabled(true);
    m_pBtnShowFileIco->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_8->addWidget(m_pBtnShowFileIco);
    horizontalLayout_8->addItem(ExpandingH(88, 20));
    verticalLayout_5->addLayout(horizontalLayout_8);
    verticalLayout_5->addItem(FixedV(20, 24));
    auto* horizontalLayout_7 = new QHBoxLayout;
    horizontalLayout_7->setObjectName(QStringLiteral("horizontalLayout_7"));
    horizontalLayout_7->addItem(ExpandingH(88, 20));
    m_pBtnSelectFile = Named<QPushButton>(widget, "m_pBtnSelectFile");
    m_pBtnSelectFile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnSelectFile->setFont(AgencyFont(true));
    horizontalLayout_7->addWidget(m_pBtnSelectFile);
    horizontalLayout_7->addItem(ExpandingH(88, 20));
    verticalLayout_5->addLayout(horizontalLayout_7);
    gridLayout_3->addLayout(verticalLayout_5, 0, 0, 1, 1);
    horizontalLayout_6->addWidget(widget);

    // The robot panel.
    widget_2 = Named<QWidget>(this, "widget_2");
    widget_2->setSizePolicy(mainPolicy);
    // Both side panels are capped at 340 pixels, so the map or the placeholder takes the rest of
    // the width.
    widget_2->setMaximumWidth(340);
    auto* gridLayout_6 = new QGridLayout(widget_2);
    gridLayout_6->setObjectName(QStringLiteral("gridLayout_6"));
    auto* verticalLayout_6 = new QVBoxLayout;
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    m_pWidgetRobotStatus = Named<QWidget>(widget_2, "m_pWidgetRobotStatus");
    auto* gridLayout_2 = new QGridLayout(m_pWidgetRobotStatus);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    auto* verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->addItem(FixedH(12, 32));
    m_pLbDevText = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevText");
    FixSize(m_pLbDevText, 40, 32);
    horizontalLayout_3->addWidget(m_pLbDevText);
    m_pEdtRobotIndex = Named<QLineEdit>(m_pWidgetRobotStatus, "m_pEdtRobotIndex");
    m_pEdtRobotIndex->setStyleSheet(QString::fromUtf8("font: 14pt \"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\";"));
    horizontalLayout_3->addWidget(m_pEdtRobotIndex);
    m_pBtnRobotLocate = Named<QPushButton>(m_pWidgetRobotStatus, "m_pBtnRobotLocate");
    horizontalLayout_3->addWidget(m_pBtnRobotLocate);
    horizontalLayout_3->addItem(FixedH(8, 32));
    verticalLayout_3->addLayout(horizontalLayout_3);
    verticalLayout_3->addItem(FixedV(20, 20));
    auto* horizontalLayout_5 = new QHBoxLayout;
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->addItem(FixedH(24, 20));
    m_pLbRobotStatus = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbRobotStatus");
    horizontalLayout_5->addWidget(m_pLbRobotStatus);
    auto* verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pLbDevCode = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevCode");
    verticalLayout_2->addWidget(m_pLbDevCode);
    verticalLayout_2->addItem(FixedV(70, 6));
    m_pLbDevStatus = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevStatus");
    verticalLayout_2->addWidget(m_pLbDevStatus);
    horizontalLayout_5->addLayout(verticalLayout_2);
    horizontalLayout_5->addItem(FixedH(32, 20));
    m_pLbRobotBattery = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbRobotBattery");
    horizontalLayout_5->addWidget(m_pLbRobotBattery);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pLbDevPowerValue = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevPowerValue");
    FixSize(m_pLbDevPowerValue, 70, 30);
    verticalLayout->addWidget(m_pLbDevPowerValue);
    verticalLayout->addItem(FixedV(70, 6));
    m_pLbDevPowerValue_2 = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevPowerValue_2");
    FixSize(m_pLbDevPowerValue_2, 70, 20);
    verticalLayout->addWidget(m_pLbDevPowerValue_2);
    horizontalLayout_5->addLayout(verticalLayout);
    horizontalLayout_5->addItem(FixedH(40, 20));
    verticalLayout_3->addLayout(horizontalLayout_5);
    verticalLayout_3->addItem(FixedV(20, 20));
    auto* horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->addItem(FixedH(24, 20));
    m_pLbDevName = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevName");
    horizontalLayout_4->addWidget(m_pLbDevName);
    m_pLbDevNameValue = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevNameValue");
    horizontalLayout_4->addWidget(m_pLbDevNameValue);
    m_pLbRobotListName = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbRobotListName");
    horizontalLayout_4->addWidget(m_pLbRobotListName);
    horizontalLayout_4->addItem(FixedH(80, 20));
    m_pLbDevIP = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevIP");
    FixSize(m_pLbDevIP, 60, 20);
    horizontalLayout_4->addWidget(m_pLbDevIP);
    m_pLbDevIPValue = Named<QLabel>(m_pWidgetRobotStatus, "m_pLbDevIPValue");
    FixSize(m_pLbDevIPValue, 100, 32);
    horizontalLayout_4->addWidget(m_pLbDevIPValue);
    horizontalLayout_4->addItem(ExpandingH(12, 20));
    verticalLayout_3->addLayout(horizontalLayout_4);
    gridLayout_2->addLayout(verticalLayout_3, 0, 0, 1, 1);
    verticalLayout_6->addWidget(m_pWidgetRobotStatus);
    m_pTbwRobotStatus = Named<QTableWidget>(widget_2, "m_pTbwRobotStatus");
    verticalLayout_6->addWidget(m_pTbwRobotStatus);
    gridLayout_6->addLayout(verticalLayout_6, 0, 0, 1, 1);
    horizontalLayout_6->addWidget(widget_2);

    // The played-file panel.
    widget_3 = Named<QWidget>(this, "widget_3");
    widget_3->setMaximumWidth(340);
    auto* gridLayout_5 = new QGridLayout(widget_3);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    auto* verticalLayout_4 = new QVBoxLayout;
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    widget_5 = Named<QWidget>(widget_3, "widget_5");
    auto* gridLayout = new QGridLayout(widget_5);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->addItem(FixedH(20, 20));
    m_pLbFileNameHead = Named<QLabel>(widget_5, "m_pLbFileNameHead");
    horizontalLayout_2->addWidget(m_pLbFileNameHead);
    m_pBtnAddFile = Named<QPushButton>(widget_5, "m_pBtnAddFile");
    horizontalLayout_2->addWidget(m_pBtnAddFile);
    horizontalLayout_2->addItem(FixedH(4, 20));
    m_pBtnDelFile = Named<QPushButton>(widget_5, "m_pBtnDelFile");
    horizontalLayout_2->addWidget(m_pBtnDelFile);
    horizontalLayout_2->addItem(FixedH(4, 20));
    m_pBtnClearFile = Named<QPushButton>(widget_5, "m_pBtnClearFile");
    horizontalLayout_2->addWidget(m_pBtnClearFile);
    horizontalLayout_2->addItem(FixedH(12, 20));
    gridLayout->addLayout(horizontalLayout_2, 0, 0, 1, 1);
    verticalLayout_4->addWidget(widget_5);
    m_pTbwFileName = Named<QTableWidget>(widget_3, "m_pTbwFileName");
    verticalLayout_4->addWidget(m_pTbwFileName);
    gridLayout_5->addLayout(verticalLayout_4, 0, 0, 1, 1);
    horizontalLayout_6->addWidget(widget_3);
    gridLayout_7->addLayout(horizontalLayout_6, 1, 0, 1, 1);

    // This plain slider is hidden in InitTexts; the SliderClick made in InitSlider takes the same
    // grid cell and is the one wired to the controller.
    m_pSlider = Named<QSlider>(this, "m_pSlider");
    m_pSlider->setOrientation(Qt::Horizontal);
    gridLayout_7->addWidget(m_pSlider, 2, 0, 1, 1);

    // The control bar.
    widget_4 = Named<QWidget>(this, "widget_4");
    auto* gridLayout_4 = new QGridLayout(widget_4);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setSpacing(0);
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    const int top = horizontalLayout->contentsMargins().top();
    horizontalLayout->setContentsMargins(0, top, 0, 0);
    horizontalLayout->addItem(FixedH(24, 20));
    m_pLabelTime = Named<QLabel>(widget_4, "m_pLabelTime");
    FixSize(m_pLabelTime, 202, 32);
    horizontalLayout->addWidget(m_pLabelTime);
    horizontalLayout->addItem(ExpandingH(40, 20));
    m_pCbxSpeed = Named<QComboBox>(widget_4, "m_pCbxSpeed");
    horizontalLayout->addWidget(m_pCbxSpeed);
    horizontalLayout->addItem(FixedH(12, 20));
    m_pBtnNormalRun = Named<QPushButton>(widget_4, "m_pBtnNormalRun");
    horizontalLayout->addWidget(m_pBtnNormalRun);
    m_pBtnBackRun = Named<QPushButton>(widget_4, "m_pBtnBackRun");
    m_pBtnBackRun->setFont(AgencyFont(true));
    horizontalLayout->addWidget(m_pBtnBackRun);
    horizontalLayout->addItem(FixedH(6, 20));
    m_pBtnLastPlay = Named<QPushButton>(widget_4, "m_pBtnLastPlay");
    m_pBtnLastPlay->setFont(AgencyFont(false));
    horizontalLayout->addWidget(m_pBtnLastPlay);
    horizontalLayout->addItem(FixedH(7, 20));
    m_pBtnStartPlay = Named<QPushButton>(widget_4, "m_pBtnStartPlay");
    horizontalLayout->addWidget(m_pBtnStartPlay);
    m_pBtnStopPlay = Named<QPushButton>(widget_4, "m_pBtnStopPlay");
    m_pBtnStopPlay->setFont(AgencyFont(false));
    horizontalLayout->addWidget(m_pBtnStopPlay);
    horizontalLayout->addItem(FixedH(7, 20));
    m_pBtnNextPlay = Named<QPushButton>(widget_4, "m_pBtnNextPlay");
    horizontalLayout->addWidget(m_pBtnNextPlay);
    horizontalLayout->addItem(FixedH(6, 20));
    m_pBtnExitRun = Named<QPushButton>(widget_4, "m_pBtnExitRun");
    horizontalLayout->addWidget(m_pBtnExitRun);
    horizontalLayout->addItem(FixedH(183, 20));
    horizontalLayout->addItem(ExpandingH(40, 20));
    m_pBtnParamSet = Named<QPushButton>(widget_4, "m_pBtnParamSet");
    horizontalLayout->addWidget(m_pBtnParamSet);
    horizontalLayout->addItem(FixedH(12, 20));
    m_pBtnDevDetail = Named<QPushButton>(widget_4, "m_pBtnDevDetail");
    horizontalLayout->addWidget(m_pBtnDevDetail);
    horizontalLayout->addItem(FixedH(12, 20));
    m_pBtnFileDetail = Named<QPushButton>(widget_4, "m_pBtnFileDetail");
    horizontalLayout->addWidget(m_pBtnFileDetail);
    horizontalLayout->addItem(FixedH(21, 20));
    gridLayout_4->addLayout(horizontalLayout, 0, 0, 1, 1);
    gridLayout_7->addWidget(widget_4, 4, 0, 1, 1);

    // The application style sheet alone decides the look of these.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pBtnSelectFile, m_pWidgetRobotStatus, m_pBtnRobotLocate,
                                                      m_pLbDevCode, m_pBtnBackRun, m_pBtnLastPlay, m_pBtnStartPlay,
                                                      m_pBtnStopPlay, m_pBtnNextPlay, m_pBtnExitRun})
        w->setStyleSheet(QString());
}

// The name of the open recording in the middle of the title bar.
void CMainWindow::InitTitleLabel()
{
    // The holder centres the label between two expanding spacers before the title bar takes it in.
    auto* holder = new QWidget(this);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(ExpandingH(280, 20));
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
    layout->addWidget(m_pLabel);
    layout->addItem(ExpandingH(40, 20));
    m_pTitleWindow->InsertTitleWidget(holder);
}

void CMainWindow::InitSlider()
{
    m_pSliderClick = new SliderClick(this);
    m_pSliderClick->setObjectName(QStringLiteral("m_pSliderClick"));
    m_pSliderClick->setOrientation(Qt::Horizontal);
    // InitSliderRange replaces this range with 0 to the last sequence as soon as ClosePlayFile or
    // a load runs.
    m_pSliderClick->setMinimum(0);
    m_pSliderClick->setMaximum(100);
    m_pSliderClick->setSingleStep(1);
    m_pSliderClick->setPageStep(1);
    m_pSliderClick->setSliderDown(true);
    gridLayout_7->addWidget(m_pSliderClick, 2, 0, 1, 1);
}

void CMainWindow::InitConnections()
{
    connect(this, &CMainWindow::SignalOpenUserManual, this, &CMainWindow::OnOpenUserManual);
    connect(this, &CMainWindow::SignalZeroResetPlay, this, &CMainWindow::OnZeroResetPlay);
    // SignalRobotMsgType is emitted on the refresh thread. With the default connection it is
    // queued, so OnSlotRobotStatusRcd runs on the GUI thread.
    connect(this, &CMainWindow::SignalRobotMsgType, this, &CMainWindow::OnSlotRobotStatusRcd);
    connect(m_pBtnParamSet, &QPushButton::clicked, this, &CMainWindow::OnBtnParamSet);
    connect(m_pBtnDevDetail, &QPushButton::clicked, this, &CMainWindow::OnBtnDevDetail);
    connect(m_pBtnFileDetail, &QPushButton::clicked, this, &CMainWindow::OnBtnFileDetail);
    connect(m_pBtnAddFile, &QPushButton::clicked, this, &CMainWindow::OnSlotAddFile);
    connect(m_pBtnDelFile, &QPushButton::clicked, this, &CMainWindow::OnSlotDelFile);
    connect(m_pBtnClearFile, &QPushButton::clicked, this, &CMainWindow::OnSlotClearFile);
    connect(m_pBtnSelectFile, &QPushButton::clicked, this, &CMainWindow::OnSlotSelectFile);
    connect(m_pBtnStartPlay, &QPushButton::clicked, this, &CMainWindow::OnSlotStartPlay);
    connect(m_pBtnStopPlay, &QPushButton::clicked, this, &CMainWindow::OnSlotPausePlay);
    connect(m_pBtnLastPlay, &QPushButton::clicked, this, &CMainWindow::OnSlotLastPlay);
    connect(m_pBtnNextPlay, &QPushButton::clicked, this, &CMainWindow::OnSlotNextPlay);
    connect(m_pBtnExitRun, &QPushButton::clicked, this, &CMainWindow::OnSlotExitRun);
    connect(m_pBtnBackRun, &QPushButton::clicked, this, &CMainWindow::OnSlotBackRun);
    connect(m_pBtnNormalRun, &QPushButton::clicked, this, &CMainWindow::OnSlotNormalRun);
    connect(m_pBtnRobotLocate, &QPushButton::clicked, this, &CMainWindow::OnSlotRobotLocate);
    connect(m_pSliderClick, &SliderClick::SignalLocateSlider, this, &CMainWindow::OnLocateSlider);
    connect(m_pSliderClick, &QSlider::sliderReleased, this, &CMainWindow::OnSliderRelease);
    connect(m_pSliderClick, &QSlider::sliderPressed, this, &CMainWindow::OnSliderPressed);
    connect(m_pSliderClick, &QSlider::sliderMoved, this, &CMainWindow::OnSliderMoved);
    // QOverload picks the int overload of currentIndexChanged.
    connect(m_pCbxSpeed, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMainWindow::OnSystemIndexChanged);
    connect(this, &CMainWindow::SignalRobotStatusRcd, this, &CMainWindow::OnSlotSetRobotStatusRcd);
    connect(m_pTbwFileName, &QTableWidget::entered, this, &CMainWindow::OnShowToolTip);
    connect(m_pTbwFileName, &QTableWidget::itemDoubleClicked, this, &CMainWindow::OnDoubleSelectedItem);
    connect(m_pWidgetMap, &Qarvel::CMapWidget::SignalMapEvent, this, &CMainWindow::OnSlotMapUpMsg);
    // Map events from the map widget and from the global map event manager take the same path into
    // OnSlotMapUpMsg.
    connect(Qarvel::CMapEventMrg::Instance(), &Qarvel::CMapEventMrg::SignalMapEvent, this, &CMainWindow::OnMapEvent);
    if (CApplicationNativeEventFilter* filter = CApplicationNativeEventFilter::Instance())
        connect(filter, &CApplicationNativeEventFilter::SignalESCAPEKeyDown, m_pWidgetMap, &CMapWidget::OnExitMapFull);
    // The title bar's close button asks first.
    connect(m_pTitleWindow, &CWindowTitle::SignalCloseRequested, this, &CMainWindow::OnCloseRequested);
}

void CMainWindow::InitTexts()
{
    // Both side panels stay hidden until their buttons open them; the pause and back-run buttons
    // appear through SyncPlayButtons.
    for (QWidget* w : std::initializer_list<QWidget*>{widget_2, widget_3, m_pWidgetMap, m_pBtnStopPlay, m_pBtnBackRun,
                                                      m_pLbDevName, m_pLbDevNameValue, m_pSlider})
        w->hide();
    m_pLbRobotListName->setText(tr("Live Data"));
    m_pLbDevText->setText(tr("Device"));
    m_pEdtRobotIndex->setMaxLength(5);
    m_pEdtRobotIndex->setText(QString());

    m_pCbxSpeed->clear();
    // Each speed entry's label becomes the item text and its key the item data, in the order of
    // the controller's table.
    for (const auto& [index, item] : CPlayController::SpeedTable())
        m_pCbxSpeed->addItem(QString::fromLatin1(item.first), index);
    m_pCbxSpeed->setCurrentIndex(CPlayController::kNormalSpeedIndex);

    m_pBtnSelectFile->setText(tr("Open File"));
    m_pBtnStartPlay->setToolTip(tr("Normal Play"));
    m_pBtnStopPlay->setToolTip(tr("Pause Play"));
    m_pBtnLastPlay->setToolTip(tr("Last Play"));
    m_pBtnNextPlay->setToolTip(tr("Next Play"));
    m_pBtnExitRun->setToolTip(tr("Exit Play"));
    m_pBtnNormalRun->setToolTip(tr("Broadcast Play"));
    m_pBtnBackRun->setToolTip(tr("Back Play"));
    m_pBtnParamSet->setToolTip(tr("Param SetUp"));
    m_pBtnDevDetail->setToolTip(tr("Device Details"));
    m_pBtnFileDetail->setToolTip(tr("File Detail"));

    m_pEdtRobotIndex->setText(QString());
    m_pLbDevCode->setText(QStringLiteral("0000"));
    m_pLbDevIPValue->setText(QStringLiteral("0.0.0.0"));
    m_pLbDevStatus->setText(tr("Device Status"));
    m_pLbDevPowerValue->setText(QStringLiteral("0%"));
    m_pLbDevPowerValue_2->setText(tr("Energy Status"));
    m_pLbDevName->setText(tr("Device Name"));
    m_pLbDevIP->setText(tr("Device IP"));
    m_pLbFileNameHead->setText(tr("PlayFileList"));
    m_pBtnAddFile->setToolTip(tr("Add File"));
    m_pBtnDelFile->setToolTip(tr("Del File"));
    m_pBtnClearFile->setToolTip(tr("Clear"));

    // Puts the window into its no-recording state: controller unloaded, labels cleared, slider and
    // speed reset.
    ClosePlayFile();
}

void CMainWindow::OnCloseRequested()
{
    // Any answer other than 1 keeps the window open; close then goes through closeEvent's deferred
    // exit.
    if (QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(tr("Are you sure close the client?"), QString(), this) != 1)
        return;
    close();
}

void CMainWindow::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped, true);
    QarvelGUIToolKit::CWidget::showEvent(event);
}

void CMainWindow::OnBtnParamSet()
{
    CParamSetUpWidget* panel = CParamSetUpWidget::Instance();
    // The panel is centred over the button and its bottom sits 10 pixels above the button row.
    // Example: window height 768, button height 32 and panel height 200 give y = 526 in window
    // coordinates, mapped to the screen after.
    const int x = m_pBtnParamSet->x() + m_pBtnParamSet->width() / 2 - panel->width() / 2;
    const int y = height() - m_pBtnParamSet->height() - panel->height() - 10;
    panel->move(mapToGlobal(QPoint(x, y)));
    panel->show();
}

void CMainWindow::OnSlotRobotPathRcd(int) {}

void CMainWindow::OnSlotRobotBlockCell(int) {}

void CMainWindow::OnOpenUserManual()
{
    const QString path = QarvelGUIToolKit::GetTargetPathFile(QStringLiteral("User Manual of Tovrel.chm"));
    if (!QFileInfo::exists(path))
        return;
    // The manual is opened by the desktop's handler for file URLs; a missing file does nothing.
    QUrl url(QStringLiteral("file:///") + path);
    url.setPath(url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority), QUrl::DecodedMode);
    QDesktopServices::openUrl(url);
}

bool CMainWindow::CheckPlayFileOpened()
{
    // Every playback control starts with this check; without an open recording the operator gets
    // the prompt and nothing else happens.
    if (CDbModule::Instance().IsOpened())
        return true;
    QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("Please open the play file first."), QString(), this);
    return false;
}

void CMainWindow::KillPlayTimer()
{
    m_controller->KillTimer();
}

void CMainWindow::ReportTimerFailure()
{
    QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("Create Play Robot Date Thread timer fail."), QString(), this);
}

void CMainWindow::SyncPlayButtons()
{
    // Start shows while not running and pause while running; the back-run button shows for
    // Backward and PausedBackward. Example: PausedForward shows start and normal-run.
    const int state = m_controller->GetState();
    const bool running = state == CPlayController::Forward || state == CPlayController::Backward;
    const bool backward = state == CPlayController::Backward || state == CPlayController::PausedBackward;
    m_pBtnStartPlay->setVisible(!running);
    m_pBtnStopPlay->setVisible(running);
    m_pBtnNormalRun->setVisible(!backward);
    m_pBtnBackRun->setVisible(backward);
}

void CMainWindow::ClearRobotStatus()
{
    m_robots->ClearRobotStatus();
    ClearRobotStatusTable();
}

void CMainWindow::OnSlotStartPlay()
{
    // Every press rebuilds the robot table for the recording's system type.
    m_iSysType = CRcdMapInfo::Instance()->GetSysType();
    m_robots->SetSysType(m_iSysType);
    InitRobotStatusHeader();
    if (!CheckPlayFileOpened())
        return;
    // A timer that could not be created is reported, and the buttons still follow whatever state
    // the controller kept.
    if (m_controller->Start() == CPlayController::TimerFailed)
        ReportTimerFailure();
    SyncPlayButtons();
}

void CMainWindow::OnSlotPausePlay()
{
    if (!CheckPlayFileOpened())
        return;
    m_controller->Pause();
    SyncPlayButtons();
}

void CMainWindow::OnSlotNormalRun()
{
    if (!CheckPlayFileOpened())
        return;
    // NotStarted means there is nothing to switch the direction of; either failure gets its own
    // prompt, and the buttons resync after.
    const CPlayController::Result result = m_controller->NormalRun();
    if (result == CPlayController::NotStarted)
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("Do not open the play file or no start play."), QString(),
                                                      this);
    else if (result == CPlayController::TimerFailed)
        ReportTimerFailure();
    SyncPlayButtons();
}

void CMainWindow::OnSlotBackRun()
{
    if (!CheckPlayFileOpened())
        return;
    if (m_controller->BackRun() == CPlayController::TimerFailed)
        ReportTimerFailure();
    SyncPlayButtons();
}

void CMainWindow::OnSlotExitRun()
{
    // The timer goes first, so no tick replays while the robots and the reader are being cleared.
    KillPlayTimer();
    ClearRobotStatus();
    ClosePlayFile();
    ShowMapView(false);
}

void CMainWindow::OnSystemIndexChanged(int)
{
    // With no recording open the change is dropped. ClosePlayFile marks the reader closed before
    // ResetPlayState resets the combo, so that reset never reaches SetSpeed.
    if (!CDbModule::Instance().IsOpened())
        return;
    if (m_controller->SetSpeed(m_pCbxSpeed->currentIndex()) == CPlayController::TimerFailed)
        ReportTimerFailure();
}

void CMainWindow::ClosePlayFile()
{
    // The controller lets the recording go first; the reader is marked closed, and ResetPlayState
    // redraws from that state.
    m_controller->Unload();
    m_strPlayTime = tr("Show Play Time:");
    m_pLabel->clear();
    m_strOpenPath.clear();
    CDbModule::Instance().SetOpened(false);
    ResetPlayState();
}

void CMainWindow::ResetPlayState()
{
    m_controller->Reset();
    m_pCbxSpeed->setCurrentIndex(CPlayController::kNormalSpeedIndex);
    ClearRobotStatusTable();
    ResetRobotPanel();
    ResetRobotPictures();
    update();
    ShowPlayTime();
    InitSliderRange();
    // OnZeroResetPlay, reached through this signal, shows the start and normal-run buttons and
    // hides the other two.
    emit SignalZeroResetPlay();
}

void CMainWindow::OnZeroResetPlay()
{
    m_pBtnStopPlay->hide();
    m_pBtnStartPlay->show();
    m_pBtnBackRun->hide();
    m_pBtnNormalRun->show();
}

void CMainWindow::ShowMapView(bool show)
{
    m_pWidgetMap->setVisible(show);
    widget->setVisible(!show);
}

void CMainWindow::ShowPlayTime()
{
    m_pLabelTime->setText(m_strPlayTime);
}

void CMainWindow::ShowPlaySeq()
{
    m_pSliderClick->setValue(m_controller->GetCurSeq());
}

void CMainWindow::InitSliderRange()
{
    m_pSliderClick->setRange(0, m_controller->GetLastSeq());
    m_pSliderClick->setSingleStep(1);
    m_pSliderClick->setPageStep(1);
    m_pSliderClick->setValue(0);
}

void CMainWindow::TakePlayTime(const std::string& playTime)
{
    // An empty text keeps the previous time, so a tick without one leaves the label as it was; the
    // text is decoded in the local code page.
    if (!playTime.empty())
        m_strPlayTime = QString::fromLocal8Bit(playTime.c_str());
}

void CMainWindow::OnTickShown(int, const std::string& playTime)
{
    // Called off the GUI thread. The lambda holds its own copy of playTime and runs queued on the
    // GUI thread, where widgets may be touched; the slider follows the controller's current
    // sequence.
    QMetaObject::invokeMethod(
        this,
        [this, playTime] {
            TakePlayTime(playTime);
            ShowPlayTime();
            ShowPlaySeq();
        },
        Qt::QueuedConnection);
}

void CMainWindow::OnPlayEnded()
{
    // Queued, so StopPlayAtEnd runs on the GUI thread after events already posted, such as a start
    // press.
    QMetaObject::invokeMethod(this, [this] { StopPlayAtEnd(); }, Qt::QueuedConnection);
}

void CMainWindow::StopPlayAtEnd()
{
    // A start pressed since the end was reached owns the replay now.
    if (m_controller->GetState() != CPlayController::Idle || m_controller->IsExiting())
        return;
    ClearRobotStatus();
    m_strPlayTime = tr("Show Play Time:");
    std::string playTime;
    // Tick 0 is replayed, so the map and the time show the recording's start before the state is
    // reset.
    m_controller->ReplayTick(0, playTime);
    TakePlayTime(playTime);
    ResetPlayState();
}

void CMainWindow::OnSliderPressed()
{
    m_controller->SliderPressed();
}

void CMainWindow::OnSliderMoved(int value)
{
    std::string playTime;
    // The label changes only when the controller took the move and gave a time for it.
    if (m_controller->SliderMoved(value, playTime) && !playTime.empty()) {
        TakePlayTime(playTime);
        ShowPlayTime();
    }
}

void CMainWindow::OnSliderRelease()
{
    std::string playTime;
    // The time is only stored here; the label shows it at the next ShowPlayTime.
    if (m_controller->SliderReleased(m_pSliderClick->value(), playTime))
        TakePlayTime(playTime);
}

void CMainWindow::OnLocateSlider(double dPos)
{
    std::string playTime;
    // The controller returns false when it does not take the click, and then nothing changes.
    if (!m_controller->LocateAt(dPos, playTime))
        return;
    if (!playTime.empty()) {
        TakePlayTime(playTime);
        ShowPlayTime();
    }
    // The place the operator went to is drawn, also when a refresh is under way.
    if (m_controller->GetState() != CPlayController::Idle)
        StartRefresh(true);
}

// Runs on the pool and touches no widget; it must be static, because the pool lambda does not
// capture this. It returns opened only when the file was read, no cancel came, and the cells were
// prepared or found too large. Otherwise everything read is cleared, and the result is cancelled,
// or timedOut when the file was read but the cell step stopped.
CMainWindow::LoadResult CMainWindow::ReadRcdData(const std::string& path, const std::atomic<bool>& cancel,
                                                 const CDbModule::MapPreparation& prepareMap)
{
    const auto started = std::chrono::steady_clock::now();
    CDbModule& reader = CDbModule::Instance();
    // The reader is emptied before the open, so nothing of an earlier recording is mixed into this
    // one.
    reader.ClearRcdData();
    LoadResult result;
    const bool read = reader.OpenRcdFile(path.c_str(), &result.interval, &result.lastSeq, &cancel, prepareMap) == 0;
    if (!read) {
        const std::string now = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        WINDOW_LOG(Error, "Tovrel::CMainWindow::ReadRcdData", "GetRobotInfo fail %s", now.c_str());
    }
    CRcdMapInfo::CellsOutcome cells = CRcdMapInfo::CellsOutcome::Ready;
    if (read && !cancel.load()) {
        // The cells the map's elements mark, found here rather than on the GUI thread, within
        // the load's deadline and what it left of its budget.
        const auto deadline = started + reader.LoadDeadline();
        const auto stop = [&cancel, deadline] { return cancel.load() || std::chrono::steady_clock::now() >= deadline; };
        // The cell step may charge only what the read left of the load's budget, clamped at zero.
        // Example: a budget of 1000 MB with 700 MB charged leaves 300 MB; with 1200 MB charged, 0
        // is left.
        Base::CMemoryAccount account(std::max<std::int64_t>(0, reader.LoadBudget() - reader.ChargedBytes()));
        Base::CMemoryAccountScope scope(account);
        account.SetStop(stop);
        cells = CRcdMapInfo::Instance()->PrepareElementCells(stop);
    }
    // Example: a read that succeeds and a cell step that hits the deadline without a cancel give
    // timedOut true; a failed read without a cancel gives both false, so EndOpen shows the
    // reader's error.
    if (!read || cancel.load() || cells == CRcdMapInfo::CellsOutcome::Stopped) {
        // A load that did not end keeps nothing.
        reader.ClearRcdData();
        CRcdMapInfo::Instance()->DropElementCells();
        LoadResult none;
        none.cancelled = cancel.load();
        none.timedOut = read && !none.cancelled;
        return none;
    }
    // Cells too large to mark still open the recording; EndOpen warns that part of the map is left
    // out.
    result.cellsLeftOut = cells == CRcdMapInfo::CellsOutcome::TooLarge;
    result.opened = true;
    return result;
}

void CMainWindow::OpenRecording(const QString& path, bool addToPlayed)
{
    // One load at a time, and none once the window goes.
    if (m_bLoading || m_bExited)
        return;
    // The widget and map work before and after the read runs here, on the GUI thread; the
    // read itself runs on the pool behind the loading dialog, and the window goes on with
    // its outcome in OnLoadEnded.
    KillPlayTimer();
    ClearRobotStatus();
    ClosePlayFile();
    // The flag is shared by the dialog's callback, the pool task and m_loadCancel, so it lives as
    // long as any of them needs it.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_loadCancel = cancel;
    m_bLoading = true;
    m_strLoadingPath = path;
    m_bAddWhenLoaded = addToPlayed;
    m_pLoadDialog = new CLoadWaitDialog(this, [cancel] { cancel->store(true); });
    // The dialog deletes itself once finished; EndOpen clears m_pLoadDialog when it stops the
    // dialog.
    connect(m_pLoadDialog, &QDialog::finished, m_pLoadDialog, &QObject::deleteLater);
    m_pLoadDialog->Show(tr("The play files are being opened..."));
    // OpenStep measures the load deadline from here, so the map set-up gets only what the read
    // left of it.
    m_openClock.start();
    // The displayed text is turned into the path as it is on disk, which is what the reader opens.
    const std::string disk = Recordings::PathFromText(path);
    // The map library reads the map on the load's thread too, under its budget.
    CPlayerMapRobots* robots = m_robots.get();
    const CDbModule::MapPreparation prepareMap = [robots](CRcdMapInfo& map, Base::CMarkupSTL* document) {
        robots->PrepareMap(map, document);
    };
    // The task holds copies of the path, the flag and the map preparation, not the window. Its
    // result comes back through OnLoadEnded, which the comments above place on the GUI thread.
    m_load = RunOnPool(
        this, [disk, cancel, prepareMap] { return ReadRcdData(disk, *cancel, prepareMap); },
        [this](LoadResult result) { OnLoadEnded(std::move(result)); });
}

void CMainWindow::OnLoadEnded(LoadResult result)
{
    // The finished future is dropped, so ExitPlayer's wait has nothing left to wait on.
    m_load = QFuture<LoadResult>();
    // A cancel asked once the reading had ended still wins: the operator saw it asked.
    const bool cancelAsked = m_pLoadDialog && m_pLoadDialog->CancelAsked();
    if (cancelAsked && result.opened) {
        LoadResult none;
        none.cancelled = true;
        DropRecording(none);
        return;
    }
    // A failed load, or a close asked during it, skips the map and goes straight to EndOpen, which
    // keeps the close for after.
    if (!result.opened || m_bCloseWhenLoaded) {
        EndOpen(result);
        return;
    }
    // The map is set up behind the loading dialog, which still answers Esc.
    m_openResult = result;
    ShowMapView(true);
    // The map is initialised once; its elements are then added slice by slice in OpenStep.
    m_robots->InitMap();
    OpenStep();
}

void CMainWindow::OpenStep()
{
    // What one slice of the map's set-up may take before the events have their turn.
    constexpr qint64 kSliceMs = 20;
    const auto cancelAsked = [this] {
        return m_bCloseWhenLoaded || (m_loadCancel && m_loadCancel->load()) || (m_pLoadDialog && m_pLoadDialog->CancelAsked());
    };
    bool cancelled = cancelAsked();
    // Example: with a 60-second deadline and a read that took 50 s, the map set-up has 10 s left
    // before the open counts as timed out.
    const bool timedOut = !cancelled && m_openClock.elapsed() >= CDbModule::Instance().LoadDeadline().count();
    if (!cancelled && !timedOut) {
        QElapsedTimer slice;
        slice.start();
        // InitMapElements returns false while work remains. The next slice is queued with a zero
        // timer, so pending events, Esc among them, run in between.
        if (!m_robots->InitMapElements([&slice] { return slice.elapsed() >= kSliceMs; })) {
            QTimer::singleShot(0, this, [this] { OpenStep(); });
            return;
        }
        // A cancel asked while the last slice ran still wins: the operator saw it asked.
        cancelled = cancelAsked();
        if (!cancelled) {
            EndOpen(m_openResult);
            return;
        }
    }
    // The open ends here: the recording goes, and so does the map that was being set up.
    m_robots->AbandonMapElements();
    ShowMapView(false);
    LoadResult none;
    none.cancelled = cancelled;
    none.timedOut = timedOut;
    DropRecording(none);
}

void CMainWindow::DropRecording(LoadResult result)
{
    // What the load read can be a gigabyte in many pieces: freed on the pool, behind the
    // loading dialog, and the open ends after.
    m_load = RunOnPool(
        this,
        [result] {
            CDbModule::Instance().ClearRcdData();
            return result;
        },
        [this](LoadResult ended) {
            m_load = QFuture<LoadResult>();
            EndOpen(ended);
        });
}

void CMainWindow::EndOpen(LoadResult result)
{
    // OnStopLoading ends the dialog, and its finished signal then deletes it.
    if (m_pLoadDialog)
        m_pLoadDialog->OnStopLoading();
    m_pLoadDialog = nullptr;
    m_loadCancel.reset();
    m_openResult = LoadResult();
    // IsLoading stays true until the outcome has been shown. A close asked meanwhile, while
    // the load ran or while its box was up, is taken once the load has ended.
    const auto loaded = qScopeGuard([this] {
        m_bLoading = false;
        if (std::exchange(m_bCloseWhenLoaded, false))
            QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
    });
    CDbModule& reader = CDbModule::Instance();
    // A load that did not end keeps no map of its own.
    if (!result.opened) {
        m_robots->DropPreparedMap();
        CRcdMapInfo::Instance()->DropElementCells();
    }
    // The window was closed during the load: it closes without a word about the load.
    if (m_bCloseWhenLoaded)
        return;
    if (!result.opened) {
        QString text = result.cancelled ? CDbModule::CancelledText()
                                        : result.timedOut ? CDbModule::TimedOutText() : reader.GetErrorText();
        if (text.isEmpty())
            text = CDbModule::OpenFailedText();
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(text, QString(), this);
        return;
    }
    const QString path = m_strLoadingPath;
    // The reader is marked open before the controller loads the interval and the last sequence,
    // and before the slider takes that range.
    reader.SetOpened(true);
    m_controller->Load(result.interval, result.lastSeq);
    InitSliderRange();
    m_strOpenPath = path;
    ++m_iOpened;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: /data/run/a.rcd shows as a.rcd, and a text without a slash shows whole.
    m_pLabel->setText(slash < 0 ? path : path.mid(slash + 1));
    // Only opens through Open File ask for this; a double-click or a neighbour opens from a row
    // that is already listed.
    if (m_bAddWhenLoaded)
        AddPlayedFile(path);
    // The recording plays; what it left out, or why its map is blank, is said once.
    QString warning = reader.GetWarningText();
    if (result.cellsLeftOut || CRcdMapInfo::Instance()->ShelvesLeftOut()) {
        if (!warning.isEmpty())
            warning += QLatin1Char('\n');
        warning += tr("Not every shelf, space, hole and point of the map is shown: marking them would take more "
                      "memory than a recording may.");
    }
    if (!warning.isEmpty())
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(warning, QString(), this);
}

void CMainWindow::OpenWithPreparation(const QString& path)
{
    // A load under way wins; otherwise playback stops and the placeholder shows before
    // OpenRecording starts the load.
    if (m_bLoading)
        return;
    KillPlayTimer();
    ClosePlayFile();
    ShowMapView(false);
    OpenRecording(path);
}

void CMainWindow::ChooseRecordings(bool multiple, std::function<void(const QStringList&)> then)
{
    if (Chooser()) {
        // With a chooser set, the answer comes synchronously and Setting.ini is not read.
        then(Chooser()(multiple));
        return;
    }
    // The dialog starts where the last choice was made: Setting.ini is read on the pool (a
    // FIFO or a device there must not hold the window), one choice at a time.
    if (m_bChoosing)
        return;
    m_bChoosing = true;
    m_startFolderRead = RunOnPool(
        this, [] { return ReadStartFolder(QString::fromLatin1(kSettingIni)); },
        [this, multiple, then = std::move(then)](const QString& dir) {
            m_bChoosing = false;
            // An exit that began while Setting.ini was being read drops the choice, so no file
            // dialog opens over a closing window.
            if (m_bExitStarted)
                return;
            QStringList chosen;
            // A cancelled dialog yields an empty list, which the callbacks treat as no choice.
            if (multiple) {
                chosen = QFileDialog::getOpenFileNames(this, tr("Open File"), dir, tr("Text Files(*.rcd)"));
            } else if (const QString file = QFileDialog::getOpenFileName(this, tr("Open File"), dir, tr("Text Files(*.rcd)"));
                       !file.isEmpty()) {
                chosen << file;
            }
            then(chosen);
        });
}

void CMainWindow::OnSlotSelectFile()
{
    ChooseRecordings(false, [this](const QStringList& chosen) {
        // A cancelled choice leaves the recording that is shown open and playable.
        if (chosen.isEmpty())
            return;
        RememberStartFolder(chosen.first());
        OpenRecording(chosen.first(), true);
    });
}

void CMainWindow::AddPlayedFile(const QString& path)
{
    // Paths are compared by exact text, so a path already listed is not added twice; a new one
    // goes in at the top row.
    for (int row = 0; row < m_pTbwFileName->rowCount(); ++row)
        if (QTableWidgetItem* item = m_pTbwFileName->item(row, 0); item && item->text() == path)
            return;
    m_pTbwFileName->insertRow(0);
    m_pTbwFileName->setItem(0, 0, new QTableWidgetItem(path));
    m_pTbwFileName->setItem(0, 1, new QTableWidgetItem(QString()));
}

void CMainWindow::OnSlotAddFile()
{
    ChooseRecordings(true, [this](const QStringList& chosen) {
        // Only the first chosen file's folder is remembered; every chosen file is added.
        if (!chosen.isEmpty())
            RememberStartFolder(chosen.first());
        for (const QString& path : chosen)
            AddPlayedFile(path);
    });
}

void CMainWindow::RememberStartFolder(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    // The store runs on the pool. The worker builds the log text there and returns it, and the GUI
    // side only writes it to the log when it is not empty.
    m_startFolderSave = RunOnPool(
        this,
        [folder] {
            QString error, warning;
            Base::ReadOutcome read;
            if (!StoreStartFolder(QString::fromLatin1(kSettingIni), folder, &error, &warning, &read)) {
                // A file that is not read is left as it is; the log has said why already.
                if (read == Base::ReadOutcome::Refused)
                    return QString();
                return QStringLiteral("The chosen recording's folder is not remembered: ") + error;
            }
            if (!warning.isEmpty())
                return QStringLiteral("The chosen recording's folder is remembered, but may not survive a power cut: ") +
                       warning;
            return QString();
        },
        [](const QString& trouble) {
            if (!trouble.isEmpty())
                QLOG_WARN(kLogger, "%s", trouble.toLocal8Bit().constData());
        });
}

void CMainWindow::OnSlotDelFile()
{
    // Removes the row of the current item; nothing happens without a current item.
    if (QTableWidgetItem* item = m_pTbwFileName->currentItem())
        m_pTbwFileName->removeRow(item->row());
}

void CMainWindow::OnSlotClearFile()
{
    // clearContents keeps the rows, so the row count is set to 0 after it to remove them.
    m_pTbwFileName->clearContents();
    m_pTbwFileName->setRowCount(0);
}

void CMainWindow::OnDoubleSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
    // The path is always read from column 0, whichever cell of the row was double-clicked.
    QTableWidgetItem* pathItem = m_pTbwFileName->item(item->row(), 0);
    if (pathItem)
        OpenWithPreparation(pathItem->text());
}

// The open recording is found by its whole path, so that a file whose name is part of
// another's (a.rcd in data.rcd) does not pick the wrong neighbour.
void CMainWindow::OpenNeighbour(int step)
{
    if (!CheckPlayFileOpened())
        return;
    const int rows = m_pTbwFileName->rowCount();
    if (rows == 0) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("There is no file."), QString(), this);
        return;
    }
    int current = -1;
    // The first row whose text equals the open path counts.
    for (int row = 0; row < rows && current < 0; ++row)
        if (QTableWidgetItem* item = m_pTbwFileName->item(row, 0); item && item->text() == m_strOpenPath)
            current = row;
    // A recording no longer in the list gives no neighbour. Example: with three rows and the open
    // file at row 0, step -1 gives -1 and the no-last-file prompt, while step 1 gives row 1.
    const int target = current < 0 ? -1 : current + step;
    if (target < 0 || target >= rows) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(step < 0 ? tr("There is no last file.") : tr("There is no next file."),
                                                      QString(), this);
        return;
    }
    // The row is selected before the open, so the list shows the file being loaded.
    m_pTbwFileName->selectRow(target);
    OpenWithPreparation(m_pTbwFileName->item(target, 0)->text());
}

void CMainWindow::OnSlotLastPlay()
{
    OpenNeighbour(-1);
}

void CMainWindow::OnSlotNextPlay()
{
    OpenNeighbour(1);
}

void CMainWindow::OnShowToolTip(QModelIndex index)
{
    if (index.isValid())
        QToolTip::showText(QCursor::pos(), index.data().toString());
}

void CMainWindow::OnBtnDevDetail()
{
    // The two panels share the space: opening one hides the other, and pressing the button of an
    // open panel hides it.
    if (widget_2->isVisible()) {
        widget_2->hide();
    } else {
        widget_3->hide();
        widget_2->show();
    }
}

void CMainWindow::OnBtnFileDetail()
{
    if (widget_3->isVisible()) {
        widget_3->hide();
    } else {
        widget_2->hide();
        widget_3->show();
    }
}

void CMainWindow::LoadPlayedFileHistory()
{
    std::vector<std::string> list;
    CPlayParamOperate::Instance().ReadHistoryFiles(list);
    for (const std::string& entry : list) {
        const int row = m_pTbwFileName->rowCount();
        m_pTbwFileName->insertRow(row);
        // Each stored path becomes the displayed text, appended in the history's order;
        // SavePlayedFileHistory turns the texts back into paths.
        m_pTbwFileName->setItem(row, 0, new QTableWidgetItem(Recordings::TextFromPath(entry)));
        m_pTbwFileName->setItem(row, 1, new QTableWidgetItem(QString()));
    }
}

void CMainWindow::SavePlayedFileHistory()
{
    std::vector<std::string> list;
    // Rows without a path item are skipped; the rows from top to bottom become the whole history.
    for (int row = 0; row < m_pTbwFileName->rowCount(); ++row)
        if (QTableWidgetItem* item = m_pTbwFileName->item(row, 0))
            list.push_back(Recordings::PathFromText(item->text()));
    CPlayParamOperate::Instance().SaveHistoryFiles(std::move(list));
}

void CMainWindow::OnSlotRobotLocate()
{
    if (!CheckPlayFileOpened())
        return;
    // Text that is not a number gives id 0.
    const int id = m_pEdtRobotIndex->text().toInt();
    const int element = m_robots->ElementOf(id);
    if (element == -1) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("Can't find the car."), QString(), this);
        return;
    }
    const std::optional<ROBOT_DATA> record = m_robots->SelectRobotElement(element, id, true);
    const int state = m_controller->GetState();
    // The status panel is filled from here only while paused; during play the refresh sends the
    // selected robot's record.
    if (record && (state == CPlayController::PausedForward || state == CPlayController::PausedBackward))
        emit SignalRobotStatusRcd(*record);
}

void CMainWindow::OnSlotMapUpMsg(const quint32 nMsgType, const quintptr wParam, const qintptr lParam)
{
    // Only the one map message type is handled. Its wParam is taken as the element and its lParam
    // as the robot id, in the same order OnSlotRobotLocate passes them.
    if (nMsgType != 2024)
        return;
    const std::optional<ROBOT_DATA> record =
        m_robots->SelectRobotElement(static_cast<int>(wParam), static_cast<int>(lParam));
    const int state = m_controller->GetState();
    if (record && (state == CPlayController::PausedForward || state == CPlayController::PausedBackward))
        emit SignalRobotStatusRcd(*record);
}

void CMainWindow::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    OnSlotMapUpMsg(uType, wParam, lParam);
}

void CMainWindow::OnSlotRobotStatusRcd(int)
{
    // Play's periodic refresh: one under way goes on, and the next period asks again.
    StartRefresh(false);
}

void CMainWindow::StartRefresh(bool afterOneUnderWay)
{
    if (m_bExited)
        return;
    // While a refresh runs, a periodic request is dropped; one asked after a move of the slider is
    // kept in m_bRefreshAgain and runs when the current refresh ends.
    if (m_robots->Refreshing()) {
        // One more after it, with what the store holds then.
        m_bRefreshAgain = m_bRefreshAgain || afterOneUnderWay;
        return;
    }
    m_robots->BeginRefresh();
    // Each refresh gets a new pass number, so slices still queued from an earlier pass find a
    // different number and stop.
    RefreshStep(++m_refreshPass);
}

void CMainWindow::RefreshStep(unsigned pass)
{
    // What one slice of a refresh may take before the events have their turn.
    constexpr qint64 kSliceMs = 20;
    // The robots were cleared (or another refresh began) meanwhile: this one has ended.
    if (m_bExited || pass != m_refreshPass || !m_robots->Refreshing())
        return;
    QElapsedTimer slice;
    slice.start();
    // RefreshSome returns false while robots remain; the next slice is queued so events run in
    // between.
    if (!m_robots->RefreshSome([&slice] { return slice.elapsed() >= kSliceMs; })) {
        QTimer::singleShot(0, this, [this, pass] { RefreshStep(pass); });
        return;
    }
    const std::optional<ROBOT_DATA> selected =
        m_robots->EndRefresh(CPlayParamOperate::Instance().GetMapOption(CPlayParamOperate::ShowMapGrid));
    if (m_bRefreshAgain) {
        m_bRefreshAgain = false;
        m_robots->BeginRefresh();
        // The extra pass takes a new number and reads what the store holds when it begins.
        QTimer::singleShot(0, this, [this, next = ++m_refreshPass] { RefreshStep(next); });
    }
    if (selected)
        emit SignalRobotStatusRcd(*selected);
}

void CMainWindow::StartRobotMsgThread()
{
    m_bMsgStop = false;
    // When the thread cannot start, the error is logged and no periodic refresh comes;
    // StopRobotMsgThread then finds nothing to join.
    try {
        m_msgThread = std::thread([this] { KRT_RunEntry("the player's refresh thread", [this] { RobotMsgThreadProc(); }); });
    } catch (const std::system_error& e) {
        QLOG_ERROR(kLogger, "The robots' refresh thread did not start: %s", e.what());
    }
}

void CMainWindow::RobotMsgThreadProc()
{
    std::unique_lock<std::mutex> lock(m_msgMutex);
    // wait_for returns true as soon as m_bMsgStop is set, which ends the loop; a timeout returns
    // false and runs one pass every 300 ms. The lock is released around the pass, so
    // StopRobotMsgThread can set the flag without waiting for the emit.
    while (!m_msgStop.wait_for(lock, std::chrono::milliseconds(300), [this] { return m_bMsgStop; })) {
        lock.unlock();
        // A pass that throws is told; the refresh goes on.
        KRT_RunEntry("a pass of the player's refresh thread", [this] { EmitRobotMsgType(kRobotRefreshCode); });
        lock.lock();
    }
}

void CMainWindow::EmitRobotMsgType(int code)
{
    // A controller that is exiting, or that wants no refresh, gets no request.
    if (m_controller->IsExiting() || !m_controller->WantsRefresh())
        return;
    emit SignalRobotMsgType(code);
}

void CMainWindow::StopRobotMsgThread()
{
    {
        std::lock_guard<std::mutex> lock(m_msgMutex);
        // The flag is set under the mutex, so the waiting thread cannot miss it between its check
        // and its sleep; notify_all then wakes the thread at once and join waits for it to end.
        m_bMsgStop = true;
    }
    m_msgStop.notify_all();
    if (m_msgThread.joinable())
        m_msgThread.join();
}

void CMainWindow::StopPlaying()
{
    // Runs once. m_bExited stops new opens and refreshes, the load's flag is raised, the
    // controller is told it is exiting, and the refresh thread is joined before the timer goes.
    if (m_bExited)
        return;
    m_bExited = true;
    if (m_loadCancel)
        m_loadCancel->store(true);
    m_controller->SetExit();
    StopRobotMsgThread();
    KillPlayTimer();
}

void CMainWindow::ExitPlayer()
{
    StopPlaying();
    // The reader's work under way (a load, the exit's release) ends first. After a close
    // these have ended already; a quit that never closed the window waits for them here.
    m_load.waitForFinished();
    m_exitWork.waitForFinished();
    m_startFolderRead.waitForFinished();
    m_startFolderSave.waitForFinished();
    // ReleaseRecording runs here only when the pool exit never completed.
    if (!m_bExitDone)
        ReleaseRecording();
    m_bExitDone = true;
}

void CMainWindow::StartExit()
{
    // Set before anything else, so a file choice that ends meanwhile opens no dialog.
    m_bExitStarted = true;
    StopPlaying();
    // The history needs the table: saved here.
    SavePlayedFileHistory();
    // QPointer becomes null if the dialog is deleted before the pool work ends, so the callback
    // stops only a dialog that still exists.
    QPointer<CLoadWaitDialog> dialog = new CLoadWaitDialog(this);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->Show(tr("the client is being exitted,Please waitting..."));
    // The chosen folder's save under way ends there too, not on this thread.
    m_exitWork = RunOnPool(this, [save = m_startFolderSave]() mutable {
        save.waitForFinished();
        ReleaseRecording();
    }, [this, dialog] {
        if (dialog)
            dialog->OnStopLoading();
        m_bExitDone = true;
        // m_bExitDone is set first, so this close passes closeEvent's checks and the window
        // closes.
        close();
    });
}

void CMainWindow::closeEvent(QCloseEvent* event)
{
    // Three cases: a load under way is cancelled and the close kept for EndOpen; a first close
    // starts the exit; a close after the exit is accepted.
    if (m_bLoading) {
        // The load stops first; the window closes once it has.
        m_bCloseWhenLoaded = true;
        if (m_loadCancel)
            m_loadCancel->store(true);
        event->ignore();
        return;
    }
    if (!m_bExitDone) {
        // The replay and the refresh thread stop now; the reader lets the recording go on the
        // pool behind the loading dialog, and the window closes once it has.
        event->ignore();
        if (!m_bExitStarted)
            StartExit();
        return;
    }
    delete m_pSplash;
    m_pSplash = nullptr;
    event->accept();
    // The quit is queued, so it runs after closeEvent returns; with quit on last window closed
    // turned off, this is what ends the program.
    OnCloseWindowImmediately();
}

void CMainWindow::OnCloseWindowImmediately()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

} // namespace Tovrel
