#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/UI/Application/Application.h"
#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"
#include "Tovrel/UI/MainWindow/PlayerMapWidget.h"
#include "Tovrel/UI/MainWindow/SliderClick.h"

#include "MapPanel/MapEventMrg.h"
#include "base/Log.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/WaitWatcher.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <chrono>

namespace Tovrel {

namespace {
const char kLogger[] = "Tovrel";
#define WINDOW_LOG(level, function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().level(kLogger, __FILE__, function, __LINE__, __VA_ARGS__)

CMainWindow::FileChooser& Chooser()
{
    static CMainWindow::FileChooser chooser;
    return chooser;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    return button;
}

// Start-up made the runner already; a window alone (tests) makes it.
QarvelGUIToolKit::CWaitWatcher& Waiter()
{
    QarvelGUIToolKit::CWaitWatcher* waiter = QarvelGUIToolKit::CWaitWatcher::Instance();
    if (!waiter)
        waiter = QarvelGUIToolKit::CWaitWatcher::CreateInstance(QCoreApplication::instance());
    return *waiter;
}

int RobotMetaType()
{
    static const int id = qRegisterMetaType<ROBOT_DATA>("ROBOT_DATA");
    return id;
}
} // namespace

void CMainWindow::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

CMainWindow::CMainWindow(QWidget* parent, CPlayerMapCalls* calls, std::unique_ptr<IPlayTimer> timer)
    : QarvelGUIToolKit::CWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                            | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    RobotMetaType();
    setObjectName(QStringLiteral("CMainWindow"));
    setAttribute(Qt::WA_StyledBackground);
    m_strPlayTime = tr("Show Play Time:");
    CDbModule& reader = CDbModule::Instance();
    m_controller = std::make_unique<CPlayController>(
        timer ? std::move(timer) : std::make_unique<CKrtPlayTimer>(),
        [&reader](int seq, std::string& playTime) { reader.ReplaySeq(seq, playTime); },
        static_cast<IPlayView*>(this));
    BuildForm();
    m_robots = std::make_unique<CPlayerMapRobots>(*CRcdMapInfo::Instance(), reader,
                                                  calls ? *calls : CPlayerMapCalls::Library());
    setWindowTitle(CApplication::GetDisplayName());
    setResizable(true);
    setMinimumSize(1366, 768);
    resize(1366, 768);
    InitConnections();
    InitTexts();
    ClosePlayFile();
    ShowMapView(false);
    StartRobotMsgThread();
    CPlayParamOperate::Instance().ReadMapOption();
    LoadPlayedFileHistory();
}

CMainWindow::~CMainWindow()
{
    // A quit that never closed the window (a signal, the session's end) still stops the
    // refresh thread and the replay before the members go.
    ExitPlayer();
}

void CMainWindow::BuildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("m_pTitleWindow"));
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addSpacerItem(new QSpacerItem(280, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
    titleLayout->addWidget(m_pLabel);
    titleLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    root->addWidget(title);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    auto* mapColumn = new QVBoxLayout;
    m_pPlaceholder = new QWidget(this);
    m_pPlaceholder->setObjectName(QStringLiteral("widget"));
    m_pWidgetMap = new CMapWidget(this);
    mapColumn->addWidget(m_pPlaceholder, 1);
    mapColumn->addWidget(m_pWidgetMap, 1);

    auto* controls = new QGridLayout;
    controls->setObjectName(QStringLiteral("gridLayout_7"));
    auto* buttons = new QHBoxLayout;
    m_pBtnSelectFile = MakeButton(this, "m_pBtnSelectFile", tr("Open File"));
    m_pBtnStartPlay = MakeButton(this, "m_pBtnStartPlay", tr("Normal Play"));
    m_pBtnStopPlay = MakeButton(this, "m_pBtnStopPlay", tr("Pause Play"));
    m_pBtnNormalRun = MakeButton(this, "m_pBtnNormalRun", tr("Broadcast Play"));
    m_pBtnBackRun = MakeButton(this, "m_pBtnBackRun", tr("Back Play"));
    m_pBtnExitRun = MakeButton(this, "m_pBtnExitRun", tr("Exit Play"));
    m_pBtnLastPlay = MakeButton(this, "m_pBtnLastPlay", tr("Last Play"));
    m_pBtnNextPlay = MakeButton(this, "m_pBtnNextPlay", tr("Next Play"));
    m_pBtnDevDetail = MakeButton(this, "m_pBtnDevDetail", tr("Robot Details"));
    m_pBtnFileDetail = MakeButton(this, "m_pBtnFileDetail", tr("Played Files"));
    m_pCbxSpeed = new QComboBox(this);
    m_pCbxSpeed->setObjectName(QStringLiteral("m_pCbxSpeed"));
    m_pLabelTime = new QLabel(this);
    m_pLabelTime->setObjectName(QStringLiteral("m_pLabelTime"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_pBtnSelectFile, m_pBtnLastPlay, m_pBtnStartPlay, m_pBtnStopPlay,
                                                      m_pBtnNextPlay, m_pBtnNormalRun, m_pBtnBackRun, m_pBtnExitRun,
                                                      m_pCbxSpeed, m_pLabelTime})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(m_pBtnDevDetail);
    buttons->addWidget(m_pBtnFileDetail);
    controls->addLayout(buttons, 0, 0);
    m_pSliderClick = new SliderClick(this);
    m_pSliderClick->setObjectName(QStringLiteral("m_pSliderClick"));
    m_pSliderClick->setRange(0, 100);
    m_pSliderClick->setSingleStep(1);
    m_pSliderClick->setPageStep(1);
    controls->addWidget(m_pSliderClick, 2, 0, 1, 1);
    mapColumn->addLayout(controls);
    body->addLayout(mapColumn, 1);

    m_pRobotPanel = new QWidget(this);
    m_pRobotPanel->setObjectName(QStringLiteral("widget_2"));
    auto* robotLayout = new QVBoxLayout(m_pRobotPanel);
    auto* locate = new QHBoxLayout;
    m_pEdtRobotIndex = new QLineEdit(m_pRobotPanel);
    m_pEdtRobotIndex->setObjectName(QStringLiteral("m_pEdtRobotIndex"));
    m_pEdtRobotIndex->setMaxLength(5);
    m_pBtnRobotLocate = MakeButton(m_pRobotPanel, "m_pBtnRobotLocate", tr("Locate"));
    locate->addWidget(m_pEdtRobotIndex);
    locate->addWidget(m_pBtnRobotLocate);
    robotLayout->addLayout(locate);
    m_pTbwRobotStatus = new QTableWidget(m_pRobotPanel);
    m_pTbwRobotStatus->setObjectName(QStringLiteral("m_pTbwRobotStatus"));
    m_pTbwRobotStatus->setColumnCount(7);
    m_pTbwRobotStatus->setHorizontalHeaderLabels(
        {tr("Robot"), tr("X"), tr("Y"), tr("Status"), tr("Action"), tr("Battery"), tr("Pod")});
    m_pTbwRobotStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTbwRobotStatus->verticalHeader()->hide();
    robotLayout->addWidget(m_pTbwRobotStatus);
    body->addWidget(m_pRobotPanel);

    m_pFilePanel = new QWidget(this);
    m_pFilePanel->setObjectName(QStringLiteral("widget_3"));
    auto* fileLayout = new QVBoxLayout(m_pFilePanel);
    auto* fileButtons = new QHBoxLayout;
    m_pBtnAddFile = MakeButton(m_pFilePanel, "m_pBtnAddFile", tr("Add File"));
    m_pBtnDelFile = MakeButton(m_pFilePanel, "m_pBtnDelFile", tr("Delete File"));
    m_pBtnClearFile = MakeButton(m_pFilePanel, "m_pBtnClearFile", tr("Clear Files"));
    fileButtons->addWidget(m_pBtnAddFile);
    fileButtons->addWidget(m_pBtnDelFile);
    fileButtons->addWidget(m_pBtnClearFile);
    fileLayout->addLayout(fileButtons);
    m_pTbwFileName = new QTableWidget(m_pFilePanel);
    m_pTbwFileName->setObjectName(QStringLiteral("m_pTbwFileName"));
    m_pTbwFileName->setColumnCount(2);
    m_pTbwFileName->setHorizontalHeaderLabels({tr("File"), QString()});
    m_pTbwFileName->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTbwFileName->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTbwFileName->setMouseTracking(true);
    m_pTbwFileName->verticalHeader()->hide();
    fileLayout->addWidget(m_pTbwFileName);
    body->addWidget(m_pFilePanel);
    root->addLayout(body, 1);
}

void CMainWindow::InitConnections()
{
    connect(this, &CMainWindow::SignalZeroResetPlay, this, &CMainWindow::OnZeroResetPlay);
    connect(this, &CMainWindow::SignalRobotMsgType, this, &CMainWindow::OnSlotRobotStatusRcd);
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
    connect(m_pCbxSpeed, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMainWindow::OnSystemIndexChanged);
    connect(this, &CMainWindow::SignalRobotStatusRcd, this, &CMainWindow::OnSlotSetRobotStatusRcd);
    connect(m_pTbwFileName, &QTableWidget::entered, this, &CMainWindow::OnShowToolTip);
    connect(m_pTbwFileName, &QTableWidget::itemDoubleClicked, this, &CMainWindow::OnDoubleSelectedItem);
    connect(m_pWidgetMap, &Qarvel::CMapWidget::SignalMapEvent, this, &CMainWindow::OnSlotMapUpMsg);
    connect(Qarvel::CMapEventMrg::Instance(), &Qarvel::CMapEventMrg::SignalMapEvent, this, &CMainWindow::OnMapEvent);
}

void CMainWindow::InitTexts()
{
    m_pBtnStopPlay->hide();
    m_pBtnBackRun->hide();
    m_pRobotPanel->hide();
    m_pFilePanel->hide();
    m_pCbxSpeed->clear();
    for (const auto& [index, item] : CPlayController::SpeedTable())
        m_pCbxSpeed->addItem(QString::fromLatin1(item.first), index);
    m_pCbxSpeed->setCurrentIndex(CPlayController::kNormalSpeedIndex);
    m_pBtnStartPlay->setText(tr("Play"));
    m_pBtnStopPlay->setText(tr("Pause"));
    m_pBtnNormalRun->setText(tr("Forward"));
    m_pBtnBackRun->setText(tr("Backward"));
    m_pBtnExitRun->setText(tr("Close"));
    m_pBtnLastPlay->setText(tr("Last"));
    m_pBtnNextPlay->setText(tr("Next"));
    m_pBtnSelectFile->setText(tr("Open"));
    m_pBtnDevDetail->setText(tr("Robot"));
    m_pBtnFileDetail->setText(tr("Files"));
    m_pEdtRobotIndex->clear();
}

bool CMainWindow::CheckPlayFileOpened()
{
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
    const int state = m_controller->GetState();
    const bool running = state == CPlayController::Forward || state == CPlayController::Backward;
    const bool backward = state == CPlayController::Backward || state == CPlayController::PausedBackward;
    m_pBtnStartPlay->setVisible(!running);
    m_pBtnStopPlay->setVisible(running);
    m_pBtnNormalRun->setVisible(!backward);
    m_pBtnBackRun->setVisible(backward);
}

void CMainWindow::OnSlotStartPlay()
{
    m_robots->SetSysType(CRcdMapInfo::Instance()->GetSysType());
    if (!CheckPlayFileOpened())
        return;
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
    KillPlayTimer();
    m_robots->ClearRobotStatus();
    ClosePlayFile();
    ShowMapView(false);
}

void CMainWindow::OnSystemIndexChanged(int)
{
    if (!CDbModule::Instance().IsOpened())
        return;
    if (m_controller->SetSpeed(m_pCbxSpeed->currentIndex()) == CPlayController::TimerFailed)
        ReportTimerFailure();
}

void CMainWindow::ClosePlayFile()
{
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
    {
        std::lock_guard<std::recursive_mutex> rows(m_csRobotTable);
        m_pTbwRobotStatus->setRowCount(0);
    }
    ShowPlayTime();
    InitSliderRange();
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
    m_pPlaceholder->setVisible(!show);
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
    if (!playTime.empty())
        m_strPlayTime = QString::fromLocal8Bit(playTime.c_str());
}

void CMainWindow::OnTickShown(int, const std::string& playTime)
{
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
    QMetaObject::invokeMethod(this, [this] { StopPlayAtEnd(); }, Qt::QueuedConnection);
}

void CMainWindow::StopPlayAtEnd()
{
    // A start pressed since the end was reached owns the replay now.
    if (m_controller->GetState() != CPlayController::Idle || m_controller->IsExiting())
        return;
    m_robots->ClearRobotStatus();
    m_strPlayTime = tr("Show Play Time:");
    std::string playTime;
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
    if (m_controller->SliderMoved(value, playTime) && !playTime.empty()) {
        TakePlayTime(playTime);
        ShowPlayTime();
    }
}

void CMainWindow::OnSliderRelease()
{
    std::string playTime;
    if (m_controller->SliderReleased(m_pSliderClick->value(), playTime))
        TakePlayTime(playTime);
}

void CMainWindow::OnLocateSlider(double dPos)
{
    std::string playTime;
    if (!m_controller->LocateAt(dPos, playTime))
        return;
    if (!playTime.empty()) {
        TakePlayTime(playTime);
        ShowPlayTime();
    }
    if (m_controller->GetState() != CPlayController::Idle)
        emit SignalRobotMsgType(kRobotRefreshCode);
}

bool CMainWindow::ReadRcdData(std::string path)
{
    CDbModule& reader = CDbModule::Instance();
    reader.ClearRcdData();
    int interval = 500;
    int lastSeq = 0;
    if (reader.OpenRcdFile(path.c_str(), &interval, &lastSeq) != 0) {
        const std::string now = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        WINDOW_LOG(Info, "Tovrel::CMainWindow::ReadRcdData", "GetRobotInfo fail %s", now.c_str());
        m_iLoadedInterval = 500;
        m_iLoadedLastSeq = 0;
        reader.SetOpened(false);
        return false;
    }
    m_iLoadedInterval = interval;
    m_iLoadedLastSeq = lastSeq;
    reader.SetOpened(true);
    return true;
}

bool CMainWindow::OpenRecording(const QString& path)
{
    // The widget and map work before and after the read runs here, on the GUI thread; the
    // read itself runs on the pool behind the loading dialog.
    KillPlayTimer();
    m_robots->ClearRobotStatus();
    ClosePlayFile();
    const std::string local = QarvelGUIToolKit::ConvertFromUnicode(path).toStdString();
    Waiter().RunWithLoading(this, &CMainWindow::ReadRcdData, local, this,
                                                              tr("The play files are being opened..."), -1);
    CDbModule& reader = CDbModule::Instance();
    if (!reader.IsOpened()) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(reader.GetErrorText(), QString(), this);
        return false;
    }
    m_controller->Load(m_iLoadedInterval, m_iLoadedLastSeq);
    InitSliderRange();
    ShowMapView(true);
    m_strOpenPath = path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    m_pLabel->setText(slash < 0 ? path : path.mid(slash + 1));
    m_robots->InitMap();
    return true;
}

bool CMainWindow::OpenWithPreparation(const QString& path)
{
    KillPlayTimer();
    ClosePlayFile();
    ShowMapView(false);
    return OpenRecording(path);
}

void CMainWindow::OnSlotSelectFile()
{
    QStringList chosen;
    if (Chooser()) {
        chosen = Chooser()(false);
    } else {
        QSettings settings(QStringLiteral("./Setting.ini"), QSettings::IniFormat);
        const QString dir = settings.value(QStringLiteral("LastFilePath")).toString();
        const QString file = QFileDialog::getOpenFileName(this, tr("Open File"), dir, tr("Text Files(*.rcd)"));
        if (!file.isEmpty())
            chosen << file;
    }
    // A cancelled choice leaves the recording that is shown open and playable.
    if (chosen.isEmpty())
        return;
    if (OpenRecording(chosen.first()))
        AddPlayedFile(chosen.first());
}

void CMainWindow::AddPlayedFile(const QString& path)
{
    for (int row = 0; row < m_pTbwFileName->rowCount(); ++row)
        if (QTableWidgetItem* item = m_pTbwFileName->item(row, 0); item && item->text() == path)
            return;
    m_pTbwFileName->insertRow(0);
    m_pTbwFileName->setItem(0, 0, new QTableWidgetItem(path));
    m_pTbwFileName->setItem(0, 1, new QTableWidgetItem(QString()));
}

void CMainWindow::OnSlotAddFile()
{
    QStringList chosen;
    if (Chooser()) {
        chosen = Chooser()(true);
    } else {
        QSettings settings(QStringLiteral("./Setting.ini"), QSettings::IniFormat);
        const QString dir = settings.value(QStringLiteral("LastFilePath")).toString();
        chosen = QFileDialog::getOpenFileNames(this, tr("Open File"), dir, tr("Text Files(*.rcd)"));
    }
    for (const QString& path : chosen)
        AddPlayedFile(path);
}

void CMainWindow::OnSlotDelFile()
{
    if (QTableWidgetItem* item = m_pTbwFileName->currentItem())
        m_pTbwFileName->removeRow(item->row());
}

void CMainWindow::OnSlotClearFile()
{
    m_pTbwFileName->clearContents();
    m_pTbwFileName->setRowCount(0);
}

void CMainWindow::OnDoubleSelectedItem(QTableWidgetItem* item)
{
    if (!item)
        return;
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
    for (int row = 0; row < rows && current < 0; ++row)
        if (QTableWidgetItem* item = m_pTbwFileName->item(row, 0); item && item->text() == m_strOpenPath)
            current = row;
    const int target = current < 0 ? -1 : current + step;
    if (target < 0 || target >= rows) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(step < 0 ? tr("There is no last file.") : tr("There is no next file."),
                                                      QString(), this);
        return;
    }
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
    if (m_pRobotPanel->isVisible()) {
        m_pRobotPanel->hide();
    } else {
        m_pFilePanel->hide();
        m_pRobotPanel->show();
    }
}

void CMainWindow::OnBtnFileDetail()
{
    if (m_pFilePanel->isVisible()) {
        m_pFilePanel->hide();
    } else {
        m_pRobotPanel->hide();
        m_pFilePanel->show();
    }
}

void CMainWindow::LoadPlayedFileHistory()
{
    std::vector<std::string> list;
    CPlayParamOperate::Instance().ReadHistoryFiles(list);
    for (const std::string& entry : list) {
        const int row = m_pTbwFileName->rowCount();
        m_pTbwFileName->insertRow(row);
        m_pTbwFileName->setItem(row, 0, new QTableWidgetItem(QarvelGUIToolKit::ConvertToUnicode(entry.c_str())));
        m_pTbwFileName->setItem(row, 1, new QTableWidgetItem(QString()));
    }
}

void CMainWindow::SavePlayedFileHistory()
{
    std::vector<std::string> list;
    for (int row = 0; row < m_pTbwFileName->rowCount(); ++row)
        if (QTableWidgetItem* item = m_pTbwFileName->item(row, 0))
            list.push_back(QarvelGUIToolKit::ConvertFromUnicode(item->text()).toStdString());
    CPlayParamOperate::Instance().SaveHistoryFiles(std::move(list));
}

void CMainWindow::OnSlotRobotLocate()
{
    if (!CheckPlayFileOpened())
        return;
    const int id = m_pEdtRobotIndex->text().toInt();
    const int element = m_robots->ElementOf(id);
    if (element == -1) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("Can't find the car."), QString(), this);
        return;
    }
    const std::optional<ROBOT_DATA> record = m_robots->SelectRobotElement(element, id, true);
    const int state = m_controller->GetState();
    if (record && (state == CPlayController::PausedForward || state == CPlayController::PausedBackward))
        emit SignalRobotStatusRcd(*record);
}

void CMainWindow::OnSlotMapUpMsg(const quint32 nMsgType, const quintptr wParam, const qintptr lParam)
{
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
    if (m_bExited)
        return;
    const std::optional<ROBOT_DATA> selected =
        m_robots->Refresh(CPlayParamOperate::Instance().GetMapOption(CPlayParamOperate::ShowMapGrid));
    if (selected)
        emit SignalRobotStatusRcd(*selected);
}

void CMainWindow::OnSlotSetRobotStatusRcd(const ROBOT_DATA& stRobotInfo)
{
    std::lock_guard<std::recursive_mutex> rows(m_csRobotTable);
    if (m_pTbwRobotStatus->rowCount() >= kMaxStatusRows)
        m_pTbwRobotStatus->removeRow(m_pTbwRobotStatus->rowCount() - 1);
    m_pTbwRobotStatus->insertRow(0);
    const QStringList cells = {QString::number(stRobotInfo.iRobotId),  QString::number(stRobotInfo.iPosX),
                               QString::number(stRobotInfo.iPosY),     QString::number(stRobotInfo.iStatus),
                               QString::number(stRobotInfo.iAction),   QString::number(stRobotInfo.iBattery),
                               QString::fromStdString(stRobotInfo.strPodCode)};
    for (int column = 0; column < cells.size(); ++column)
        m_pTbwRobotStatus->setItem(0, column, new QTableWidgetItem(cells.at(column)));
}

void CMainWindow::StartRobotMsgThread()
{
    m_bMsgStop = false;
    m_msgThread = std::thread([this] { RobotMsgThreadProc(); });
}

void CMainWindow::RobotMsgThreadProc()
{
    std::unique_lock<std::mutex> lock(m_msgMutex);
    while (!m_msgStop.wait_for(lock, std::chrono::milliseconds(300), [this] { return m_bMsgStop; })) {
        lock.unlock();
        EmitRobotMsgType(kRobotRefreshCode);
        lock.lock();
    }
}

void CMainWindow::EmitRobotMsgType(int code)
{
    if (m_controller->IsExiting() || !m_controller->WantsRefresh())
        return;
    emit SignalRobotMsgType(code);
}

void CMainWindow::StopRobotMsgThread()
{
    {
        std::lock_guard<std::mutex> lock(m_msgMutex);
        m_bMsgStop = true;
    }
    m_msgStop.notify_all();
    if (m_msgThread.joinable())
        m_msgThread.join();
}

bool CMainWindow::ExitPlayer()
{
    if (m_bExited)
        return true;
    m_bExited = true;
    m_controller->SetExit();
    StopRobotMsgThread();
    KillPlayTimer();
    CDbModule& reader = CDbModule::Instance();
    reader.ClearRcdData();
    reader.SetOpened(false);
    reader.CloseRcdFile();
    return true;
}

void CMainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_bExited) {
        // The thread and timer stop behind the loading dialog; the history needs the table,
        // so it is saved here on the GUI thread.
        Waiter().RunWithLoading(
            this, &CMainWindow::ExitPlayer, this, tr("the client is being exitted,Please waitting..."), -1);
        SavePlayedFileHistory();
    }
    event->accept();
    OnCloseWindowImmediately();
}

void CMainWindow::OnCloseWindowImmediately()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
}

} // namespace Tovrel
