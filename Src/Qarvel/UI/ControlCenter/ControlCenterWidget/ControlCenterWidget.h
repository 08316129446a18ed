#pragma once
// The Control tab page: fleet-wide commands on robots, charging piles and picking orifices,
// the entries to the operate pages, and other settings (map background, cameras, picking
// orifices, robot count, visit mode). Which rows exist follows the platform type; which
// controls work follows the operate right. The page keeps no data of its own.
// GUI thread only.

#include "Common/RobotCommand.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace QarvelGUIToolKit {
class CScrollArea;
class SwitchButton;
}

namespace Qarvel {

class CControlOperateWidget;

class CControlCenterWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CControlCenterWidget(QWidget* parent = nullptr);
    ~CControlCenterWidget() override;

    CControlOperateWidget* OperateWidget() const { return m_pPageOperate; }
    QarvelGUIToolKit::SwitchButton* VisitModeSwitch() const { return m_pSwitchVisitMode; }
    QStackedWidget* Stack() const { return m_pStackedWidget; }

public slots:
    void OnOperate();
    void OnGoback();
    void OnChangeMap(const std::string& mapCode);
    void OnSynchronize();
    void OnAllPause();
    void OnAllContinue();
    void OnAllKnockOff();
    void OnAllShutDown();
    void OnAllPickingOrificeOff();
    void OnAllPickingOrificeOn();
    void OnAllChargingPileDisable();
    void OnAllChargingPileEnable();
    void OnUpdateCamera();
    void OnUpdatePickingOrifice();
    void OnEditBackGround();
    void OnUpdateBackGround();
    void OnVisitMode(bool on);
    void OnVisitMode();
    void OnShowMapEdit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetupUi();
    void RetranslateUi();
    void ApplyRightAndPlatform();
    void UpdateKnockOnVisible();
    // Asks, then sends the fleet command unless one of the same key is still out.
    void RunSimpleCommand(const QString& key, const QString& question, RobotRequest request);
    void SwitchAllPickingOrifices(int switchValue, const QString& question);
    // The refreshed spaces and holes on the map (their loads' results, 0 loaded).
    void ShowPickingOrifices(const std::string& mapCode, int spacesLoaded, int holesLoaded);
    void ShowEditWidget(int type);
    void RemoveCameraMarks();
    // The rows' gaps as built, or halved when the command page is shorter than its rows need
    // with them (a 1366 x 768 desktop), so that every entry shows without scrolling there.
    void KeepRowGaps();
    void FitRowGaps();
    void SetRowGapsHalved(bool halved);

    QGridLayout* gridLayout = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    QWidget* m_pPageContent = nullptr;
    QarvelGUIToolKit::CScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pSAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_Content = nullptr;

    QWidget* m_pWidgetDevice = nullptr;
    QLabel* m_pLabelDevice = nullptr;
    QToolButton* m_pBtnAllPause = nullptr;
    QToolButton* m_pBtnAllContinue = nullptr;
    QToolButton* m_pBtnAllKnockOff = nullptr;
    QToolButton* m_pBtnAllShutDown = nullptr;
    QPushButton* m_pBtnKnockOffEdit = nullptr;
    QPushButton* m_pBtnBookBootEdit = nullptr;
    QFrame* m_pLineRobotBottom = nullptr;

    QWidget* m_pWidgetChargingPile = nullptr;
    QLabel* m_pLabelChargingPile = nullptr;
    QToolButton* m_pBtnAllDisable = nullptr;
    QToolButton* m_pBtnAllEnable = nullptr;
    QFrame* m_pLineChargeBottom = nullptr;

    QWidget* m_pWidgetPickingOrifice = nullptr;
    QLabel* m_pLabelPickingOrifice = nullptr;
    QToolButton* m_pBtnAllClose = nullptr;
    QToolButton* m_pBtnAllOpen = nullptr;
    QPushButton* m_pBtnPickingOrificeSwitchEdit = nullptr;
    QFrame* m_pLinePickBottom = nullptr;

    QWidget* m_pWidgetOther = nullptr;
    QLabel* m_pLabelOtherSet = nullptr;
    QHBoxLayout* m_pHLayoutBackGroundEdit = nullptr;
    QLabel* m_pLabelBackGroundEdit = nullptr;
    QPushButton* m_pBtnBackGroundEdit = nullptr;
    QLabel* m_pLabelUpdateBackGround = nullptr;
    QPushButton* m_pBtnUpdateBackGround = nullptr;
    QHBoxLayout* m_pHLayoutRuningParamEdit = nullptr;
    QLabel* m_pLabelRuningParamSet = nullptr;
    QPushButton* m_pBtnRuningParamEdit = nullptr;
    QLabel* m_pLabelEditCamera = nullptr;
    QPushButton* m_pBtnCameraEdit = nullptr;
    QLabel* m_pLabelUpdateCamera = nullptr;
    QPushButton* m_pBtnUpdateCamera = nullptr;
    QHBoxLayout* m_pHLayoutUpdatePickingOrifice = nullptr;
    QLabel* m_pLabelUpdatePickingOrifice = nullptr;
    QPushButton* m_pBtnUpdatePickingOrifice = nullptr;
    QLabel* m_pLabelSynchronizeDeviceNum = nullptr;
    QPushButton* m_pBtnSynchronize = nullptr;
    QHBoxLayout* horizontalLayout_36 = nullptr;
    QLabel* m_pLabelVisitMode = nullptr;

    CControlOperateWidget* m_pPageOperate = nullptr;
    bool m_bSpaceSwitchOut = false;   // a switch or refresh of the picking orifices waits for its answer
    QarvelGUIToolKit::SwitchButton* m_pSwitchVisitMode = nullptr;
    std::vector<std::pair<QLayout*, QMargins>> m_rowGaps;   // the command page's rows, as built
    int m_iFittedHeight = -1;
};

} // namespace Qarvel
