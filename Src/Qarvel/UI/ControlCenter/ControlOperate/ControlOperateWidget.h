#pragma once
// The operate panel of the Control tab: a title bar with the back button, the page title and
// the map edit toolbar over five operate pages: knock-off points (0), timed boot and
// shut-down (1), picking-orifice switch (2), running parameters (3) and cameras (4).
//
// The panel receives every map event for its whole life and hands each to the page shown.
// The camera page is a widget of its own, put into place 4 with SetCameraPage; until then
// the place holds an empty page and the camera work of the frame does nothing.
// GUI thread only.

#include "BasicParamManage/CameraItem.h"
#include "BasicParamManage/ClientPoint.h"
#include "ControlCenter/ControlOperate/CameraPageSeam.h"
#include "ControlCenter/ControlOperate/ControlOperateForm.h"
#include "webservice/WsRecords.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QButtonGroup;
class QPixmap;

namespace QarvelGUIToolKit { class SwitchButton; }

namespace Qarvel {

class CMapEditModeWidget;

class CControlOperateWidget : public QWidget
{
    Q_OBJECT

public:
    using PointTable = std::map<std::string, std::vector<_CLIENT_POINT>>;
    using CameraTable = std::map<std::string, std::vector<CameraItem>>;

    explicit CControlOperateWidget(QWidget* parent = nullptr);
    ~CControlOperateWidget() override;

    // Shows page index (any value is stored; above 4 nothing else changes).
    void SetOperatePage(unsigned int index);
    int GetOperatePage() const { return m_iOperatePage; }
    void SetOperatePageIndex(int index) { m_iOperatePage = index; }
    int GetMapOperMode() const { return m_iMapOperMode; }
    void SetMapOperMode(int mode) { m_iMapOperMode = mode; }
    PointTable& KnockOffInfo() { return m_mapKnockOffInfo; }
    CameraTable& CameraInfo() { return m_mapCameraInfo; }
    CMapEditModeWidget* MapEditModeWidget() const { return m_pMapEditModeWidget; }
    const CControlOperateForm& Form() const { return ui; }
    QarvelGUIToolKit::SwitchButton* AutoShutDownSwitch() const { return m_pSwitchAutoShutDown; }
    const std::vector<_CLIENT_POINT>& SelectedCells() const { return m_vtSelectedCells; }
    const std::vector<int>& SelectedRobots() const { return m_vtSelectedRobots; }
    const std::vector<_CLIENT_POINT>& SelectedSpaces() const { return m_vtSelectedSpaces; }
    _CLIENT_POINT LastClick() const { return m_ptLastClick; }

    // Puts the camera page into place 4 (the panel takes the widget) with what it does for
    // the frame; the seam must live as long as the panel.
    void SetCameraPage(QWidget* page, CCameraPageSeam* seam);

    // The wall clock the timed boot page reads; the system's unless replaced.
    void SetClock(std::function<QDateTime()> now);

signals:
    void SignalGoback();

public slots:
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSaveKnockOffInfo();
    void OnClearKnockOffInfo();
    void OnCancelKnockOffInfo();
    void OnPickingOrificeSwitchOn();
    void OnPickingOrificeSwitchOff();
    void OnBookBootOk();
    void OnRunningParamSave();
    void OnAutoShutDownSwitchChanged(bool on);
    void OnZorParam(std::map<int, int> mpZorParam);
    void OnMapClick(unsigned int wParam, long lParam);
    void OnMapClickPos(unsigned int wParam, long lParam);
    void OnMapLbUp(unsigned int wParam, long lParam);
    void OnMapEleClick(unsigned int wParam, long lParam);
    void OnMapDBClick(unsigned int wParam, long lParam);
    void OnMapSizeChanged();
    void OnMapEditMode();
    void OnMapDeleteMode();
    void OnMapFreeMode();
    void OnMapAddRect();
    void OnMapDeleteRect();
    void ClearSelectesInfo();
    void ChangeMapSpaceInfo(std::vector<ElementPointInfo> vtSwitchSpaceInfo);
    void OnChangeMap(const std::string& mapCode);

public:
    // Tests every running-parameter field in order; the first failure is shown and focused.
    bool CheckRunningParamInput();

private:
    void InitOperatePages();
    void InitOperateTexts();
    void InitConnections();

    // Knock-off points.
    void InitKnockOffTable();
    void InitKnockOffText();
    void ResizeKnockOffTable();
    void EnterKnockOffPage();
    void RebuildKnockOffFromMap();
    void SetKnockOffCountText(const QString& text);
    void MarkCell(int x, int y, bool on);

    // Timed boot and shut-down.
    void InitBookBootPage();
    void InitBookBootText();
    void SelectRobotsOnCells();

    // Picking orifices.
    void InitPickingOrificeText();
    void SwitchPickingOrifices(int switchValue, const QString& failure);

    // Running parameters.
    void InitRunningParamPage();
    void InitRunningParamTexts();

    // Cameras.
    void RefreshCameraTable();
    const CameraItem* FindCamera(const std::function<bool(const CameraItem&)>& match) const;
    bool CamerasActive() const;

    // Reads the map's marked cells.
    std::vector<_CLIENT_POINT> ReadMarkedCells();

    PointTable m_mapKnockOffInfo;
    CameraTable m_mapCameraInfo;
    int m_iOperatePage = -1;
    int m_iMapOperMode = 0;
    QarvelGUIToolKit::SwitchButton* m_pSwitchAutoShutDown = nullptr;
    int m_iKnockOffCount = 0;
    int m_iKnockOffCountSaved = 0;
    CMapEditModeWidget* m_pMapEditModeWidget = nullptr;
    CControlOperateForm ui;
    int m_iRobotCount = 0;
    std::mutex m_mutexKnockOff;
    QButtonGroup* m_pShutDownGroup = nullptr;
    QButtonGroup* m_pBootStrapGroup = nullptr;
    _CLIENT_POINT m_ptLastClick;
    std::vector<_CLIENT_POINT> m_vtSelectedCells;
    std::vector<int> m_vtSelectedRobots;
    std::vector<_CLIENT_POINT> m_vtSelectedSpaces;
    bool m_bSpaceSwitchOut = false;   // a picking-orifice switch waits for its answer
    CCameraPageSeam* m_pCameraSeam = nullptr;
    std::function<QDateTime()> m_now;
};

} // namespace Qarvel
