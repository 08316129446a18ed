#pragma once
// The map bar in the main window's title bar: the choice of map, the switch from one map to
// another (the old map's connections closed and robots forgotten, the new map prepared on
// the thread pool under a loading dialog, the first map too, and loaded into the map
// library), and the live picture of the current map: robots added, moved, turned,
// coloured by state, pod and alarm and removed, the cells of pods lifted and put down, the
// charging-pile cells by state, task texts on their target cells, and robots in alarm
// blinking. A click on a robot selects it.
//
// GUI thread only; only the preparation of a switch runs on a pool thread, and it touches
// nothing of the bar.

#include "MapView/MapConfigInfo.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QComboBox;
class QEvent;
class QLineEdit;
class QPushButton;
class QTimer;
struct RobotInfo;

namespace QarvelGUIToolKit {
class CoordinateEdit;
}

namespace Qarvel {

class CCarNumCache;
class CMapOptionWidget;
class CMapSearchWidget;

class CMapTitleWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 600;
    static constexpr int kAlarmForgetMs = 1800000;

    explicit CMapTitleWidget(QWidget* parent = nullptr);
    ~CMapTitleWidget() override;

    // Map code to map name (names in the local code page); mapCode is the map to show, empty
    // for the first of the list. A code the list lacks shows the first map too, with a
    // warning. The map is prepared on the thread pool like every switch; shown() runs on the
    // GUI thread once it is in the map library (at once when nothing is loaded).
    void SetMapList(const std::map<std::string, std::string>& maps, const std::string& mapCode,
                    std::function<void()> shown = nullptr);
    // True while a switch prepares its map on the pool thread.
    bool IsSwitching() const { return m_bSwitching; }

    QComboBox* MapCombo() const { return m_pComboBoxMap; }
    CCarNumCache* CarNums() const { return m_pCarNums; }
    int SelectedRobot() const { return m_iSelRobotId; }
    // Robot id to the blink phase of robots in alarm (true: the alarm picture shows).
    const std::map<int, bool>& AlarmBlink() const { return m_mapAlarmBlink; }

    // The search and its popups (null until made).
    int SearchType() const { return m_iSearchType; }
    QarvelGUIToolKit::CoordinateEdit* CoordinateInput() const { return m_pCoordinateEdit; }
    CMapSearchWidget* SearchChooser() const { return m_pSearchWidget; }
    CMapOptionWidget* OptionPopup() const { return m_pOptionWidget; }
    // The program's main window, which the search and option popups lie over; until it is
    // told, the option popup waits for its first click.
    void SetPopupParent(QWidget* parent) { m_pPopupParent = parent; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SignalCurrentSelected(const std::string& strMapCode);
    void SignalRobtoInfo(int);
    void SignalTitleStartRecord(bool bRecord);
    void SignalStopRecord(bool);
    void SignalStartRecord(bool);
    void SignalCurrentRobotId(int iRobotId);
    void SignalSearchParam(int, const QString&);
    void SignalChangeMapEMap(int);

public slots:
    void OnSetCurrentMap(const std::string& strMapCode);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSignalAlarmChangeMap(const std::string& strMapName);
    void OnTimer();
    void OnClearAlarmInfo();
    void OnActivated(int iIndex);
    void OnRobotInfo();
    void OnChargingPileInfo();
    void OnTaskInfo();
    void ChangeMap_EMap(int iIndex);
    void OnMapSearchSelect(int type);
    void OnMapSearchSelectClicked(bool checked);
    void OnMapOptionClicked(bool checked);
    void OnTimerFreshWidget();
    void OnMapElemSearch();

private:
    void BuildForm();
    void BuildSearch();
    QWidget* PopupParent() const;
    void CreateOptionPopup();
    void OnCoordinateEnter();
    void FilterEvent(QObject* watched, QEvent* event, bool appWide);
    void SetAppFilter(bool on);
    bool SearchRobot(const QString& text, const std::string& mapCode);
    bool SearchPod(const QString& text, const std::string& mapCode);
    // After a confirmed switch, select() is tried every 100 ms, at most 11 times, until it
    // answers true.
    void SelectAfterSwitch(std::function<bool()> select);
    void OnSelectTry();
    // The map's entry in the map choices by its name; -1 when none.
    int MapChoiceOf(const std::string& mapCode) const;
    void ConnectLiveUpdates();
    void DisconnectLiveUpdates();
    void LeaveMap();
    // SetMapList's shown(), once.
    void RunMapShown();
    // Prepares the new map on the pool thread under the loading dialog, then done() on the
    // GUI thread.
    void PrepareMap(const std::string& mapCode, int platformType, std::function<void()> done);
    void LoadCellsOfMap(const std::string& mapCode, int platformType);
    void UpdateRobotElement(const RobotInfo& robot, int platformType);
    void KeepPods(const RobotInfo& robot, int platformType, int cellX, int cellY, int cell);
    // A car number that arrived for a pod put down at (x, y) of the map.
    void ShowCarNum(const std::string& mapCode, const std::string& pod, int x, int y, const std::string& carNum);
    bool IsGridMap() const { return m_config.typeCode == MapTypeGrid; }

    QComboBox* m_pComboBoxMap = nullptr;
    QPushButton* m_pBtnMapSearchSelect = nullptr;
    QLineEdit* m_pEdtMapSearchInfo = nullptr;
    QPushButton* m_pBtnMapSearch = nullptr;
    QPushButton* m_pBtnMapOption = nullptr;

    int m_iSelEleIndex = -1;
    int m_iSelRobotId = 0;
    std::map<int, std::string> m_mapLastPod;
    std::map<int, bool> m_mapCarFlag;
    std::map<int, bool> m_mapAlarmBlink;
    int m_iSearchType = 0;
    MapConfigInfo m_config;
    std::map<int, int> m_mapPileCell;
    CCarNumCache* m_pCarNums = nullptr;

    QarvelGUIToolKit::CoordinateEdit* m_pCoordinateEdit = nullptr;
    CMapSearchWidget* m_pSearchWidget = nullptr;
    CMapOptionWidget* m_pOptionWidget = nullptr;
    QPointer<QWidget> m_pPopupParent;
    QTimer* m_pPopupTimer = nullptr;
    QTimer* m_pSelectTimer = nullptr;
    std::function<bool()> m_selectAfterSwitch;
    int m_iSelectTries = 0;
    bool m_bSwitching = false;   // a map is being prepared off the GUI thread
    int m_iQueuedSwitch = -1;    // the map asked for while it was
    std::function<void()> m_mapShown;   // SetMapList's shown(), until its map is in
    // Filters the whole application while a popup is open. A key press is delivered to the
    // focus widget and then to its parents; only its first delivery starts a search.
    QObject* m_pAppFilter = nullptr;
    bool m_bAppFilterOn = false;
    bool m_bAppFilterSearched = false;   // for the key press now being delivered
};

} // namespace Qarvel
