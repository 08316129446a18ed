#pragma once
// The "Setup" dialog of the title-bar menu: automatic login, the server mode of the
// current login ("Plat ZOR2.0"), the idle screen lock and its wait time, which alarms pop
// up, how alarms sound, the recording folder and the interface language. It reads the
// current values at each opening, checks the recording folder, writes the settings and the
// login history back, announces the changes others act on, and offers a restart through the
// updater after a change of language. A save that fails is told with the system's reason and
// nothing takes effect: the dialog stays open with the operator's choices.
//
// The recording folder must be an absolute folder whose parent exists.

#include "toolkit/Dialog/BaseDialogWithBottom.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace QarvelGUIToolKit {
class SwitchButton;
}

namespace Qarvel {

class CParamSetup : public QarvelGUIToolKit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit CParamSetup(QWidget* parent = nullptr);

    void LoadParam();

    // How the updater is started for a restart (tests put their own).
    using UpdaterStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
    void SetUpdaterStarter(UpdaterStarter starter) { m_starter = std::move(starter); }
    // The folder chooser (tests put their own).
    using FolderChooser = std::function<QString()>;
    void SetFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    // The message for a recording folder, empty when it may be used.
    static QString CheckVedioPath(const QString& path);

public slots:
    void OnSaveParam();
    void OnScreenLockSwitchChanged(bool on);
    void OnAlarmSoundSwitchChanged(bool on);
    void OnAlarmTip(bool on);
    void OnBrowseVedioSavePath();
    void OnSetZorMode(bool on);

private:
    struct NamedText
    {
        const char* name;
        const char* text;
    };
    QHBoxLayout* SwitchWithChoices(QWidget* content, NamedText label, const char* switchName, NamedText first,
                                   NamedText second, QarvelGUIToolKit::SwitchButton*& switchButton,
                                   QRadioButton*& firstButton, QRadioButton*& secondButton, QButtonGroup*& group);
    void BuildForm();
    void FitToTexts();

    static constexpr int kFormWidth = 498;
    static constexpr int kFormHeight = 372;

    QLabel* m_pLbWaitTime = nullptr;
    QTimeEdit* m_pTimeEditWaitTime = nullptr;
    QLabel* m_LbMinite = nullptr;
    QCheckBox* m_pCkbAutoLogin = nullptr;
    QCheckBox* m_pCkbPlatZor2 = nullptr;
    QarvelGUIToolKit::SwitchButton* m_pScreenLockSwitch = nullptr;
    QarvelGUIToolKit::SwitchButton* m_pAlarmTipSwitch = nullptr;
    QarvelGUIToolKit::SwitchButton* m_pAlarmSoundSwitch = nullptr;
    QRadioButton* m_pRdbAlarmSeriousTip = nullptr;
    QRadioButton* m_pRdbAllAlarmTip = nullptr;
    QRadioButton* m_pRdbAlarmBroadcast = nullptr;
    QRadioButton* m_pRdbAlarmTone = nullptr;
    QLineEdit* m_pEdtVedioSavePath = nullptr;
    QPushButton* m_pBtnBrowseVedioSavePath = nullptr;
    QComboBox* m_pComBoxLanguage = nullptr;
    QButtonGroup* m_pTipGroup = nullptr;
    QButtonGroup* m_pSoundGroup = nullptr;
    int m_nAlarmSoundState = -1;
    UpdaterStarter m_starter;
    FolderChooser m_chooser;
};

} // namespace Qarvel
