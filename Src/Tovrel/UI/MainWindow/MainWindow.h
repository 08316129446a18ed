#pragma once
// The player's main window: the map of the open recording, the replay controls (play,
// pause, direction, speed, seek), the robot panel with the selected robot's table and the
// list of played files.
//
// Threads: every slot, widget and map-library call runs on the GUI thread. The replay timer
// steps the tick on its own thread and hands what follows on the widgets to the GUI thread;
// the refresh thread only wakes the GUI about every 300 ms; a recording is read on the
// thread pool behind the loading dialog, one load at a time: Esc cancels it, and the
// window neither closes nor goes before its load has ended.

#include "Tovrel/Controller/PlayController.h"
#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Public/robot/robot_records.h"

#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetSizeFactory.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QPointer>
#include <QModelIndex>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTableWidgetItem;

Q_DECLARE_METATYPE(ROBOT_DATA)

namespace Tovrel {

class CLoadWaitDialog;
class CMapWidget;
class CPlayerMapCalls;
class CPlayerMapRobots;
class CWaitSplashWidget;
class CWindowTitle;
class SliderClick;

class CMainWindow : public QarvelGUIToolKit::CWidget, public QarvelGUIToolKit::CWidgetSizeFactory, private IPlayView
{
    Q_OBJECT
public:
    // The robot refresh code carried by SignalRobotMsgType.
    static constexpr int kRobotRefreshCode = 1058;
    // The robot status table is emptied when it reaches this many rows (14 columns: the
    // longer limit), so that a long replay keeps it short.
    static constexpr int kMaxStatusRows = 200;
    static constexpr int kMaxSortStatusRows = 1000;
    // The system type whose robot table has the 14 columns; the one with parking pictures.
    static constexpr int kSortSysType = 3;
    static constexpr int kParkingSysType = 5;
    // The folder of the player's pictures.
    static const char kPictureFolder[];

    // calls and timer are for tests; by default the map library and the runtime's timer.
    explicit CMainWindow(QWidget* parent = nullptr, CPlayerMapCalls* calls = nullptr,
                         std::unique_ptr<IPlayTimer> timer = nullptr);
    ~CMainWindow() override;
    // Stops the refresh thread, the replay and the reader's work, and waits for them (every
    // way out of the program that does not close the window does).
    void StopThreads() { ExitPlayer(); }

    // The file dialogs; tests put a chooser in front (multiple: several files).
    using FileChooser = std::function<QStringList(bool multiple)>;
    static void SetFileChooser(FileChooser chooser);

    // Opens a recording behind the loading dialog: the common sequence of the open, previous,
    // next and double-click actions. True when it is open.
    // Starts the load of the recording behind the loading dialog and returns; the recording
    // plays (or the box says why not) once the load has ended. `addToPlayed` lists it among
    // the played files when it opens.
    void OpenRecording(const QString& path, bool addToPlayed = false);
    // A load is under way, or its outcome not yet shown.
    bool IsLoading() const { return m_bLoading; }
    // How many recordings have opened in this window; one more once the loading dialog of
    // the latest has gone.
    int OpenedCount() const { return m_iOpened; }

    CPlayController& Controller() { return *m_controller; }
    CPlayerMapRobots& MapRobots() { return *m_robots; }
    QString PlayTimeText() const { return m_strPlayTime; }
    // The pictures the robot panel shows at the next paint.
    const std::string& RobotPicture() const { return m_strRobotPicture; }
    const std::string& BatteryPicture() const { return m_strBatteryPicture; }
    int SysType() const { return m_iSysType; }

    // The texts of the robot status table's header for a system type.
    static QStringList RobotStatusHeader(int sysType);
    // The picture file (without folder) for a battery level, and for a robot's state in the
    // set of a system type (sort robots: type 3, parking robots: type 5, else pod robots).
    static std::string BatteryPictureFile(int battery);
    static std::string RobotPictureFile(int sysType, int deviceState, bool charging, bool loaded);

signals:
    void SignalZeroResetPlay();
    void SignalOpenUserManual();
    void SignalRobotMsgType(int);
    int SignalRobotStatusRcd(const ROBOT_DATA& stRobotStatus);

public slots:
    void OnSystemIndexChanged(int index);
    void OnCloseWindowImmediately();
    void OnSlotSelectFile();
    void OnSlotAddFile();
    void OnSlotDelFile();
    void OnSlotClearFile();
    void OnSlotStartPlay();
    void OnSlotPausePlay();
    void OnSlotLastPlay();
    void OnSlotNextPlay();
    void OnSlotExitRun();
    void OnSlotNormalRun();
    void OnSlotBackRun();
    void OnSlotRobotLocate();
    void OnSlotMapUpMsg(const quint32 nMsgType, const quintptr wParam, const qintptr lParam);
    void OnSlotRobotStatusRcd(int wparam);
    void OnSlotRobotPathRcd(int wparam);
    void OnSlotRobotBlockCell(int wparam);
    void OnOpenUserManual();
    void OnSliderRelease();
    void OnSliderPressed();
    void OnSliderMoved(int value);
    void OnLocateSlider(double dPos);
    void OnBtnParamSet();
    void OnBtnDevDetail();
    void OnBtnFileDetail();
    void OnDoubleSelectedItem(QTableWidgetItem* item);
    int OnSlotSetRobotStatusRcd(const ROBOT_DATA& stRobotInfo);
    void OnZeroResetPlay();
    void OnShowToolTip(QModelIndex index);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Replay view, called on the timer thread.
    void OnTickShown(int seq, const std::string& playTime) override;
    void OnPlayEnded() override;

    void BuildForm();
    void InitTitleLabel();
    void InitSlider();
    void InitConnections();
    void InitTables();
    void InitTexts();
    void OnCloseRequested();

    // The robot panel and its table.
    void SetRobotStatusTableStyle();
    void InitRobotStatusHeader();
    void ClearRobotStatusTable();
    void ResetRobotPanel();
    void ResetRobotPictures();
    void ShowRobotStatus(const ROBOT_DATA& data);
    void ShowSortRobotStatus(const ROBOT_DATA& data);
    QString RunStatusText(int status) const;
    QString DeviceStateText(int deviceState) const;
    QString FindTaskId(const std::vector<_ROBOT_TASK>& tasks) const;
    struct RobotRow
    {
        QString status;
        QString battery;
        QString task;
    };
    RobotRow ShowRobotPanel(const ROBOT_DATA& data, const QString& noBattery);
    void EndStatusRow(int taskColumn, const QString& task, int maxRows);
    void SetBatteryPicture(int battery);
    void SetPodRobotPicture(int deviceState, bool charging, bool loaded);
    void SetSortRobotPicture(int deviceState, bool charging, bool loaded);
    void SetParkingRobotPicture(int deviceState, bool charging, bool loaded);
    void ShowRobotPicture();
    void ShowBatteryPicture();
    // Removes every robot from the map and the store, and empties the robot table.
    void ClearRobotStatus();
    bool CheckPlayFileOpened();
    void KillPlayTimer();
    void ClosePlayFile();
    void ResetPlayState();
    void StopPlayAtEnd();
    void ShowMapView(bool show);
    void ShowPlayTime();
    void ShowPlaySeq();
    void InitSliderRange();
    void ReportTimerFailure();
    void TakePlayTime(const std::string& playTime);
    void SyncPlayButtons();
    struct LoadResult
    {
        bool opened = false;
        bool cancelled = false;
        bool timedOut = false;
        bool cellsLeftOut = false;   // no room for the cells of the map's elements
        int interval = 500;
        int lastSeq = 0;
    };
    // Pool thread: reads the recording at the path on disk into the reader, and finds the
    // cells of its map's elements. Touches nothing of the window.
    static LoadResult ReadRcdData(const std::string& path, const std::atomic<bool>& cancel,
                                  const CDbModule::MapPreparation& prepareMap);
    // GUI thread, when the load has ended: the map is set up a slice at a time behind the
    // loading dialog (OpenStep), then the recording plays (EndOpen); or the box says why not.
    void OnLoadEnded(LoadResult result);
    void OpenStep();
    void EndOpen(LoadResult result);
    // An open that ends after the reading: the reader lets the recording go on the pool, then
    // EndOpen with `result`.
    void DropRecording(LoadResult result);
    // Starts a refresh of the robots on the map; while one is under way, another follows it
    // when `afterOneUnderWay`, else nothing.
    void StartRefresh(bool afterOneUnderWay);
    // The refresh of the robots on the map, a slice at a time (pass: the refresh it belongs to).
    void RefreshStep(unsigned pass);
    void OpenWithPreparation(const QString& path);
    void OpenNeighbour(int step);
    void AddPlayedFile(const QString& path);
    void LoadPlayedFileHistory();
    void SavePlayedFileHistory();
    void StartRobotMsgThread();
    void StopRobotMsgThread();
    void RobotMsgThreadProc();
    void EmitRobotMsgType(int code);
    // The replay and the refresh thread stop, and a load under way is asked to stop.
    void StopPlaying();
    // Closing: the threads stop, the reader lets the recording go behind the loading dialog,
    // then the window closes.
    void StartExit();
    void ExitPlayer();
    // The operator's choice of recordings (several when `multiple`; empty when cancelled),
    // handed to `then` on the GUI thread: the file dialog, once the folder it starts in is
    // read off the GUI thread, or the tests' chooser at once.
    void ChooseRecordings(bool multiple, std::function<void(const QStringList&)> then);
    // Stores the folder of a chosen recording as the open dialogs' start, off the GUI thread.
    void RememberStartFolder(const QString& file);

    std::unique_ptr<CPlayController> m_controller;
    std::unique_ptr<CPlayerMapRobots> m_robots;
    QString m_strPlayTime;
    QString m_strOpenPath;   // the open recording, as opened
    // The load under way, its cancel and its dialog (GUI thread).
    QFuture<LoadResult> m_load;
    std::shared_ptr<std::atomic<bool>> m_loadCancel;
    QPointer<CLoadWaitDialog> m_pLoadDialog;
    // The open's clock (its deadline is the load's) and the load's result while the map is
    // being set up.
    QElapsedTimer m_openClock;
    LoadResult m_openResult;
    unsigned m_refreshPass = 0;
    bool m_bRefreshAgain = false;   // a seek's refresh was asked for while one was under way
    QString m_strLoadingPath;
    bool m_bAddWhenLoaded = false;
    bool m_bLoading = false;
    int m_iOpened = 0;
    bool m_bCloseWhenLoaded = false;   // a close asked while a load or its box was under way
    std::recursive_mutex m_csRobotTable;
    std::string m_strRobotPicture;
    std::string m_strBatteryPicture;
    std::string m_strShownRobotPicture;
    std::string m_strShownBatteryPicture;
    int m_iSysType = 1;
    bool m_bOwnMapCalls = false;

    std::thread m_msgThread;
    std::mutex m_msgMutex;
    std::condition_variable m_msgStop;
    bool m_bMsgStop = false;
    std::atomic<bool> m_bExited{false};
    // The exit's work on the pool, and whether it has begun and ended (GUI thread).
    QFuture<void> m_exitWork;
    // The dialogs' start folder being read, and a file dialog coming or open (GUI thread).
    QFuture<QString> m_startFolderRead;
    bool m_bChoosing = false;
    // The chosen recording's folder being stored as the dialogs' start (its failure, if any).
    QFuture<QString> m_startFolderSave;
    bool m_bExitStarted = false;
    bool m_bExitDone = false;

    // The form.
    QGridLayout* gridLayout_7 = nullptr;
    CWindowTitle* m_pTitleWindow = nullptr;
    CMapWidget* m_pWidgetMap = nullptr;
    QWidget* widget = nullptr;
    QPushButton* m_pBtnShowFileIco = nullptr;
    QPushButton* m_pBtnSelectFile = nullptr;
    QWidget* widget_2 = nullptr;
    QWidget* m_pWidgetRobotStatus = nullptr;
    QLabel* m_pLbDevText = nullptr;
    QLineEdit* m_pEdtRobotIndex = nullptr;
    QPushButton* m_pBtnRobotLocate = nullptr;
    QLabel* m_pLbRobotStatus = nullptr;
    QLabel* m_pLbDevCode = nullptr;
    QLabel* m_pLbDevStatus = nullptr;
    QLabel* m_pLbRobotBattery = nullptr;
    QLabel* m_pLbDevPowerValue = nullptr;
    QLabel* m_pLbDevPowerValue_2 = nullptr;
    QLabel* m_pLbDevName = nullptr;
    QLabel* m_pLbDevNameValue = nullptr;
    QLabel* m_pLbRobotListName = nullptr;
    QLabel* m_pLbDevIP = nullptr;
    QLabel* m_pLbDevIPValue = nullptr;
    QTableWidget* m_pTbwRobotStatus = nullptr;
    QWidget* widget_3 = nullptr;
    QWidget* widget_5 = nullptr;
    QLabel* m_pLbFileNameHead = nullptr;
    QPushButton* m_pBtnAddFile = nullptr;
    QPushButton* m_pBtnDelFile = nullptr;
    QPushButton* m_pBtnClearFile = nullptr;
    QTableWidget* m_pTbwFileName = nullptr;
    QSlider* m_pSlider = nullptr;
    QWidget* widget_4 = nullptr;
    QLabel* m_pLabelTime = nullptr;
    QComboBox* m_pCbxSpeed = nullptr;
    QPushButton* m_pBtnNormalRun = nullptr;
    QPushButton* m_pBtnBackRun = nullptr;
    QPushButton* m_pBtnLastPlay = nullptr;
    QPushButton* m_pBtnStartPlay = nullptr;
    QPushButton* m_pBtnStopPlay = nullptr;
    QPushButton* m_pBtnNextPlay = nullptr;
    QPushButton* m_pBtnExitRun = nullptr;
    QPushButton* m_pBtnParamSet = nullptr;
    QPushButton* m_pBtnDevDetail = nullptr;
    QPushButton* m_pBtnFileDetail = nullptr;
    // Made by the window itself.
    QLabel* m_pLabel = nullptr;
    SliderClick* m_pSliderClick = nullptr;
    CWaitSplashWidget* m_pSplash = nullptr;
};

} // namespace Tovrel
