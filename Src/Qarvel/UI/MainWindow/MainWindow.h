#pragma once
// The client's main window after start-up: the title bar, the side panel (tab pages or
// search results) at the left of the map area, and the map area (the map above the alarm
// strip). It restores the stored map, follows the F1 and Escape keys, shows the recording
// indicator, checks the recording folder's free space every second and stops a recording
// that runs out of room. Closing it, after the operator confirmed, saves the settings and
// quits; its destruction stops the program's threads in order and ends the process.

#include "MainWindow/DiskCheck.h"

#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetSizeFactory.h"

#include <functional>

class QCloseEvent;
class QShowEvent;
class QStackedWidget;

namespace Qarvel {

class CAlarmInfoWidget;
class CDashboardWidget;
class CMapTitleWidget;
class CMapWidget;
class CSearchResultWidget;
class CTabWidget;
class CWindowTitle;
class CVideoRecordWidget;

class CMainWindow : public QarvelGUIToolKit::CWidget, public QarvelGUIToolKit::CWidgetSizeFactory
{
    Q_OBJECT
public:
    static constexpr int kPanelOpenWidth = 384;
    static constexpr int kPanelFoldedWidth = 53;

    explicit CMainWindow(QWidget* parent = nullptr, CDiskCheckSources diskSources = DefaultDiskCheckSources());
    ~CMainWindow() override;

    // Tests keep their process: the window's destruction then only stops what it started.
    static void SetProcessEndsWithWindow(bool ends);
    // Stops the program's own threads when the process ends with the window (the
    // application shell's, which made the window).
    void SetProgramStop(std::function<void()> stop) { m_programStop = std::move(stop); }

    void ShowMain();
    bool CloseWindow();
    bool CreateOnTimeThread();
    void KillOnTimeThread();
    // Stops the threads the window started: the disk check and a running recording.
    void StopThreads();
    void InitMapOption();

    int SidePanelWidth() const;
    int SidePanelPage() const;
    CVideoRecordWidget* RecordWidget() const { return m_pVideoRecordWidget; }
    CMapWidget* MapHost() const { return m_pMapWidget; }
    CMapTitleWidget* MapTitle() const { return m_pMapTitle; }
    bool DiskCheckRunning() const { return m_nOnTimeId != -1; }

signals:
    void SignalMsgType(int);

public slots:
    void OnCloseWindowImmediately();
    void OnHide(bool bHide);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    // The close button and the window manager: asks, then closes.
    void OnRequestClose();
    // One disk check, on the GUI thread.
    void OnDiskCheckTick();

private slots:
    void OnOpenUserManual();
    void OnStartStopRecord(bool bRecord = true);
    void OnStopRecord(bool bRecover = true);
    void OnShowEditWidget(int nType);
    void OnTabCurrentChanged(int nType);
    void OnCloseSearchResult();
    void OnSearchParam(int nType, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    // The stored tab, map list and first map; mapShown() runs once that map is in the map
    // library (it is prepared on the thread pool).
    void RestoreState(std::function<void()> mapShown);
    void AnnounceAutoLock();
    void SetPanelWidth(int width);
    static int OnTimeCallback(void* user);
    void StopEverything();

    CWindowTitle* m_pTitleWindow = nullptr;
    QWidget* m_pMainWidget = nullptr;
    QWidget* m_pFrame = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    CTabWidget* m_pTabWidget = nullptr;
    Qarvel::CSearchResultWidget* m_pSearchResultWidget = nullptr;
    QWidget* m_pWidgetMap = nullptr;
    CMapWidget* m_pMapWidget = nullptr;
    CMapTitleWidget* m_pMapTitle = nullptr;
    CAlarmInfoWidget* m_pWidgetAlarmInfo = nullptr;
    CDashboardWidget* m_pDashboardWidget = nullptr;

    CVideoRecordWidget* m_pVideoRecordWidget = nullptr;
    int m_nOnTimeId = -1;
    CDiskCheckSources m_diskSources;
    std::function<void()> m_programStop;
    bool m_bTabPagesFolded = false;
    bool m_bCloseConfirmed = false;
};

} // namespace Qarvel
