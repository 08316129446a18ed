#pragma once
// The form of the operate panel: a title bar (back button, page title) over a stack of the
// five operate pages. Widgets and layouts only; captions come from the panel's text steps
// and the titles from its page switch. Object names are the skin's selectors.

#include <QString>

class QBoxLayout;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimeEdit;
class QVBoxLayout;
class QWidget;

namespace QarvelGUIToolKit { class CTableWidget; }

namespace Qarvel {

struct CControlOperateForm
{
    // Builds every widget on the panel; the camera page is current afterwards.
    void SetupUi(QWidget* panel);
    void RetranslateUi(QWidget* panel);

    QGridLayout* gridLayout = nullptr;
    QWidget* m_pTitle = nullptr;
    QGridLayout* gridLayout_7 = nullptr;
    QHBoxLayout* horizontalLayout_title = nullptr;
    QPushButton* m_pBtnGoback = nullptr;
    QLabel* m_pLbTitle = nullptr;
    QStackedWidget* m_pStaWgtControlOperate = nullptr;

    // Page 0: knock-off points.
    QWidget* m_pPageKnockOff = nullptr;
    QarvelGUIToolKit::CTableWidget* m_pTbwKnockOffList = nullptr;
    QPushButton* m_pBtnKnockOffSave = nullptr;
    QPushButton* m_pBtnKnockOffClear = nullptr;
    QPushButton* m_pBtnKnockOffCancel = nullptr;

    // Page 1: timed boot and shut-down.
    QWidget* m_pPageBookBootEdit = nullptr;
    QLabel* m_pLbOrderShutDownTime = nullptr;
    QRadioButton* m_pRdbShutDownpCurTime = nullptr;
    QRadioButton* m_pRdbShutDownTimeSet = nullptr;
    QTimeEdit* m_pTimeEdtShutDown = nullptr;
    QLabel* m_pLbOrderBootStrapTime = nullptr;
    QRadioButton* m_pRdbBootStrapCancel = nullptr;
    QRadioButton* m_pRdbBootStrapTimeSet = nullptr;
    QTimeEdit* m_pTimeEdtBootStrap = nullptr;
    QPushButton* m_pBtnBookBootOk = nullptr;

    // Page 2: picking-orifice switch.
    QWidget* m_pPagePickingOrificeSwitchEdit = nullptr;
    QLabel* m_pLbPickingOrificeSwitchOn = nullptr;
    QPushButton* m_pBtnPickingOrificeSwitchOn = nullptr;
    QLabel* m_pLbPickingOrificeSwitchOff = nullptr;
    QPushButton* m_pBtnPickingOrificeSwitchOff = nullptr;

    // Page 3: running parameters.
    QWidget* m_pPageRuningParamEdit = nullptr;
    QVBoxLayout* verticalLayout_RunParam = nullptr;
    QHBoxLayout* horizontalLayout_ShutDownSwitch = nullptr;
    QLabel* m_pLbAutoChargeThreshold = nullptr;
    QLineEdit* m_pEdtAutoChargeThreshold = nullptr;
    QLabel* m_pLbGoRestThreshold = nullptr;
    QLineEdit* m_pEdtGoRestThreshold = nullptr;
    QLabel* m_pLbElectricQuantity = nullptr;
    QLineEdit* m_pEdtElectricQuantity = nullptr;
    QLabel* m_pLbMaxSpeed = nullptr;
    QLineEdit* m_pEdtMaxSpeed = nullptr;
    QLabel* m_pLbIfAutoShutDown = nullptr;
    QLabel* m_pLbAutoShutDownTime = nullptr;
    QLineEdit* m_pEdtAutoShutDownTimeBegin = nullptr;
    QLabel* m_pLbLine = nullptr;
    QLineEdit* m_pEdtAutoShutDownTimeEnd = nullptr;
    QLabel* m_pLbBootStrapTime = nullptr;
    QTimeEdit* m_pTimeEdtRunParamBootStrap = nullptr;
    QLabel* m_pLbAutoShutDownThreshold = nullptr;
    QLineEdit* m_pEdtAutoShutDownThreshold = nullptr;
    QLabel* m_pLbAbnormalShutDownTime = nullptr;
    QLineEdit* m_pEdtAbnormalShutDownTime = nullptr;
    QLabel* m_pLbWeightThreshold = nullptr;
    QLineEdit* m_pEdtWeightThreshold = nullptr;
    QLabel* m_pLbParcelsOverTime = nullptr;
    QLineEdit* m_pEdtParcelsOverTime = nullptr;
    QLabel* m_pLbArmOverTime = nullptr;
    QLineEdit* m_pEdtArmOverTime = nullptr;
    QFrame* m_pLineUpSaveBtn = nullptr;
    QPushButton* m_pBtnRunningParamSave = nullptr;

    // Page 4: cameras. The camera page's own widget takes this place (SetCameraPage).
    QWidget* m_pPageCameraEdit = nullptr;
};

} // namespace Qarvel
