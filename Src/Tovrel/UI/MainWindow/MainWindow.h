#pragma once
// The player's main window: the map of the open recording, the replay controls (play,
// pause, direction, speed, seek), the robot panel with the selected robot's table and the
// list of played files.
//
// Threads: every slot, widget and map-library call runs on the GUI thread. The replay timer
// steps the tick on its own thread and hands what follows on the widgets to the GUI thread;
// the refresh thread only wakes the GUI about every 300 ms; a recording is read on the
// thread pool behind the loading dialog.

#include "Tovrel/Controller/PlayController.h"
#include "Tovrel/Public/robot/robot_records.h"

#include "toolkit/Window/Widget.h"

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
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

Q_DECLARE_METATYPE(ROBOT_DATA)

namespace Tovrel {

class CMapWidget;
class CPlayerMapCalls;
class CPlayerMapRobots;
class SliderClick;

class CMainWindow : public QarvelGUIToolKit::CWidget, private IPlayView
{
    Q_OBJECT
public:
    // The robot refresh code carried by SignalRobotMsgType.
    static constexpr int kRobotRefreshCode = 1058;
    // Most rows the robot status table keeps; older rows go first.
    static constexpr int kMaxStatusRows = 2000;

    // calls and timer are for tests; by default the map library and the runtime's timer.
    explicit CMainWindow(QWidget* parent = nullptr, CPlayerMapCalls* calls = nullptr,
                         std::unique_ptr<IPlayTimer> timer = nullptr);
    ~CMainWindow() override;

    // The file dialogs; tests put a chooser in front (multiple: several files).
    using FileChooser = std::function<QStringList(bool multiple)>;
    static void SetFileChooser(FileChooser chooser);

    // Opens a recording behind the loading dialog: the common sequence of the open, previous,
    // next and double-click actions. True when it is open.
    bool OpenRecording(const QString& path);

    CPlayController& Controller() { return *m_controller; }
    CPlayerMapRobots& MapRobots() { return *m_robots; }
    QString PlayTimeText() const { return m_strPlayTime; }

signals:
    void SignalZeroResetPlay();
    void SignalRobotMsgType(int);
    void SignalRobotStatusRcd(const ROBOT_DATA& stRobotStatus);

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
    void OnSliderRelease();
    void OnSliderPressed();
    void OnSliderMoved(int value);
    void OnLocateSlider(double dPos);
    void OnBtnDevDetail();
    void OnBtnFileDetail();
    void OnDoubleSelectedItem(QTableWidgetItem* item);
    void OnSlotSetRobotStatusRcd(const ROBOT_DATA& stRobotInfo);
    void OnZeroResetPlay();
    void OnShowToolTip(QModelIndex index);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Replay view, called on the timer thread.
    void OnTickShown(int seq, const std::string& playTime) override;
    void OnPlayEnded() override;

    void BuildForm();
    void InitConnections();
    void InitTexts();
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
    // Pool thread: reads the recording. Touches no widget.
    bool ReadRcdData(std::string path);
    bool OpenWithPreparation(const QString& path);
    void OpenNeighbour(int step);
    void AddPlayedFile(const QString& path);
    void LoadPlayedFileHistory();
    void SavePlayedFileHistory();
    void StartRobotMsgThread();
    void StopRobotMsgThread();
    void RobotMsgThreadProc();
    void EmitRobotMsgType(int code);
    bool ExitPlayer();

    std::unique_ptr<CPlayController> m_controller;
    std::unique_ptr<CPlayerMapRobots> m_robots;
    QString m_strPlayTime;
    QString m_strOpenPath;   // the open recording, as opened
    std::atomic<int> m_iLoadedInterval{500};
    std::atomic<int> m_iLoadedLastSeq{0};
    std::recursive_mutex m_csRobotTable;

    std::thread m_msgThread;
    std::mutex m_msgMutex;
    std::condition_variable m_msgStop;
    bool m_bMsgStop = false;
    std::atomic<bool> m_bExited{false};

    QLabel* m_pLabel = nullptr;
    QLabel* m_pLabelTime = nullptr;
    QWidget* m_pPlaceholder = nullptr;
    CMapWidget* m_pWidgetMap = nullptr;
    QWidget* m_pRobotPanel = nullptr;
    QWidget* m_pFilePanel = nullptr;
    SliderClick* m_pSliderClick = nullptr;
    QComboBox* m_pCbxSpeed = nullptr;
    QPushButton* m_pBtnSelectFile = nullptr;
    QPushButton* m_pBtnStartPlay = nullptr;
    QPushButton* m_pBtnStopPlay = nullptr;
    QPushButton* m_pBtnNormalRun = nullptr;
    QPushButton* m_pBtnBackRun = nullptr;
    QPushButton* m_pBtnExitRun = nullptr;
    QPushButton* m_pBtnLastPlay = nullptr;
    QPushButton* m_pBtnNextPlay = nullptr;
    QPushButton* m_pBtnDevDetail = nullptr;
    QPushButton* m_pBtnFileDetail = nullptr;
    QPushButton* m_pBtnAddFile = nullptr;
    QPushButton* m_pBtnDelFile = nullptr;
    QPushButton* m_pBtnClearFile = nullptr;
    QPushButton* m_pBtnRobotLocate = nullptr;
    QLineEdit* m_pEdtRobotIndex = nullptr;
    QTableWidget* m_pTbwFileName = nullptr;
    QTableWidget* m_pTbwRobotStatus = nullptr;
};

} // namespace Tovrel
