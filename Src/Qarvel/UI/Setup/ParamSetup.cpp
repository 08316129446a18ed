/*
 * Settings dialog for auto login, the ZOR mode, screen lock, alarm tip and sound, the video folder
 * and the language. The constructor builds the form in code, sets defaults, wires each switch to
 * show or hide its choices, and sizes the form to fit its texts. LoadParam fills the widgets from
 * the stored setup and the login history. OnSaveParam checks the folder and writes both stores,
 * restoring both if either save fails, then notifies others only of values that changed. Starting
 * a process and choosing a folder go through m_starter and m_chooser, which the constructor sets.
 */
#include "Setup/ParamSetup.h"

#include "AlarmCenter/TextSpeechManage.h"
#include "SetupControl/SetupControl.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/HistoryData.h"
#include "LoginManage/LoginManage.h"

#include "toolkit/Button/SwitchButton.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace Qarvel {

namespace {

// Uses the same context as the QT_TRANSLATE_NOOP marks in BuildForm, so texts passed as NamedText
// and plain Tr calls find the same entries.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CParamSetup", text);
}

const char kFontSheet[] = "font: 12pt \"微软雅黑\";";

// The object name is how the skin styles the widget and how Child finds it later, so names should
// not repeat within the form.
template <typename T>
T* Named(const char* name, QWidget* parent)
{
    T* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QarvelGUIToolKit::SwitchButton* Switch(const char* name, QWidget* parent)
{
    QarvelGUIToolKit::SwitchButton* button = Named<QarvelGUIToolKit::SwitchButton>(name, parent);
    button->setFixedSize(44, 28);
    button->setButtonStyle(QarvelGUIToolKit::SwitchButton::Picture);
    button->setImage(QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_off.png"),
                     QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_on.png"));
    return button;
}

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    // Searches all of the parent's descendants by object name and returns null when none matches.
    return parent->findChild<T*>(QLatin1String(name));
}

QHBoxLayout* Row()
{
    QHBoxLayout* row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(0, 2, 0, 2);
    return row;
}

} // namespace

CParamSetup::CParamSetup(QWidget* parent) : QarvelGUIToolKit::CBaseDialogWithBottom(parent)
{
    // A detached process outlives this dialog; the function returns whether the start succeeded.
    m_starter = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // The folder dialog is parented to this dialog, so it opens modal over the settings.
    m_chooser = [this] {
        return QFileDialog::getExistingDirectory(this, Tr("Please select path"), QString(), QFileDialog::ShowDirsOnly);
    };
    BuildForm();
    setFixedSize(kFormWidth, kFormHeight);
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnSaveParam()));
    SetTitle(Tr("Setup"));
    setWindowTitle(Tr("Setup"));

    // The ZOR check box is shown only for platform types 1 and -1; otherwise it stays in the
    // layout hidden.
    const int type = CLoginManage::Instance().GetPlatformType();
    m_pCkbPlatZor2->setVisible(type == 1 || type == -1);
    // Default wait of 20 minutes. LoadParam replaces it only with a stored value from 0 to 59.
    m_pTimeEditWaitTime->setTime(QTime(0, 20));
    // The switches start off without emitting a signal (their slots are connected only below), and
    // the handlers are then called directly so the dependent widgets are hidden to match.
    m_pScreenLockSwitch->setCheckedNoSignal(false);
    m_pAlarmTipSwitch->setCheckedNoSignal(false);
    m_pAlarmSoundSwitch->setCheckedNoSignal(false);
    OnScreenLockSwitchChanged(false);
    m_pRdbAllAlarmTip->setChecked(true);
    // Both tip choices start hidden while the tip switch is off; OnAlarmTip shows them when it
    // turns on.
    m_pRdbAlarmSeriousTip->hide();
    m_pRdbAllAlarmTip->hide();
    m_pRdbAlarmTone->setChecked(true);
    OnAlarmSoundSwitchChanged(false);

    connect(m_pScreenLockSwitch, &QarvelGUIToolKit::SwitchButton::checkedChanged, this,
            &CParamSetup::OnScreenLockSwitchChanged);
    connect(m_pAlarmSoundSwitch, &QarvelGUIToolKit::SwitchButton::checkedChanged, this,
            &CParamSetup::OnAlarmSoundSwitchChanged);
    connect(m_pAlarmTipSwitch, &QarvelGUIToolKit::SwitchButton::checkedChanged, this, &CParamSetup::OnAlarmTip);
    connect(m_pCkbPlatZor2, &QCheckBox::clicked, this, &CParamSetup::OnSetZorMode);
    connect(m_pBtnBrowseVedioSavePath, &QPushButton::clicked, this, &CParamSetup::OnBrowseVedioSavePath);

    // The item data 0, 1 and 2 is what LoadParam compares with the stored iLanguage and what
    // OnSaveParam writes back, so the numbers matter, not the order of items.
    m_pComBoxLanguage->addItem(Tr("Simplified Chinese"), 0);
    m_pComBoxLanguage->addItem(Tr("Traditional Chinese"), 1);
    m_pComBoxLanguage->addItem(Tr("English"), 2);
    // LoadParam later overrides this with whether the current map code is listed in the stored
    // setup.
    m_pCkbPlatZor2->setChecked(CLoginManage::Instance().GetZorMode());
    // Runs last, so every text and every visibility is final when the form is measured.
    FitToTexts();
}

void CParamSetup::FitToTexts()
{
    // The form's size is the least it takes; its texts in the skin's fonts and the language's
    // words, with every choice a switch can show, may need more.
    ensurePolished();
    QList<QWidget*> shown;
    // Hidden choices are shown for the measurement so the form fits its widest state, for example
    // screen lock on with its wait time fields. Only the widgets shown here are hidden again
    // afterwards.
    for (QWidget* choice : std::initializer_list<QWidget*>{m_pLbWaitTime, m_pTimeEditWaitTime, m_LbMinite,
                                                            m_pRdbAlarmSeriousTip, m_pRdbAllAlarmTip,
                                                            m_pRdbAlarmBroadcast, m_pRdbAlarmTone})
        if (choice->isHidden()) {
            choice->setHidden(false);
            shown << choice;
        }
    // Invalidating drops the cached hints, so totalSizeHint counts the widgets just shown.
    layout()->invalidate();
    const QSize needed = layout()->totalSizeHint();
    for (QWidget* choice : shown)
        choice->setHidden(true);
    // The form never shrinks below kFormWidth by kFormHeight. A larger needed width or height
    // wins, and a smaller one leaves the constant.
    setFixedSize(std::max(kFormWidth, needed.width()), std::max(kFormHeight, needed.height()));
}

QHBoxLayout* CParamSetup::SwitchWithChoices(QWidget* content, NamedText label, const char* switchName,
                                            NamedText first, NamedText second,
                                            QarvelGUIToolKit::SwitchButton*& switchButton, QRadioButton*& firstButton,
                                            QRadioButton*& secondButton, QButtonGroup*& group)
{
    // A setting switched on or off, with two exclusive ways of doing it.
    QHBoxLayout* row = Row();
    // The caption is named from label.name so BuildForm can find it again with Child and give it
    // the font sheet.
    QLabel* caption = Named<QLabel>(label.name, content);
    caption->setText(Tr(label.text));
    switchButton = Switch(switchName, content);
    firstButton = Named<QRadioButton>(first.name, content);
    firstButton->setText(Tr(first.text));
    secondButton = Named<QRadioButton>(second.name, content);
    secondButton->setText(Tr(second.text));
    // The group belongs to the dialog and is exclusive by default, so at most one of the two ways
    // is checked.
    group = new QButtonGroup(this);
    group->addButton(firstButton);
    group->addButton(secondButton);
    row->addWidget(caption);
    row->addWidget(switchButton);
    row->addWidget(firstButton);
    row->addWidget(secondButton);
    row->addStretch(1);
    return row;
}

void CParamSetup::BuildForm()
{
    // Every widget of the form is parented to the base dialog's content widget, which the skin
    // styles under the name CParamSetup.
    QWidget* content = GetSetUpUiWidget();
    content->setObjectName(QStringLiteral("CParamSetup"));
    QVBoxLayout* rows = new QVBoxLayout(content);
    rows->setSpacing(18);
    rows->setContentsMargins(28, 34, 28, 18);

    QHBoxLayout* login = Row();
    QLabel* loginLabel = Named<QLabel>("m_pLbLoginSetup", content);
    loginLabel->setText(Tr("Login Setup"));
    m_pCkbAutoLogin = Named<QCheckBox>("m_pCkbAutoLogin", content);
    m_pCkbAutoLogin->setText(Tr("Auto Login"));
    m_pCkbPlatZor2 = Named<QCheckBox>("m_pCkbPlatZor2", content);
    m_pCkbPlatZor2->setText(Tr("Plat ZOR2.0"));
    login->addWidget(loginLabel);
    login->addWidget(m_pCkbAutoLogin);
    login->addWidget(m_pCkbPlatZor2);
    login->addStretch(1);
    rows->addLayout(login);

    QHBoxLayout* lock = Row();
    QLabel* lockLabel = Named<QLabel>("m_pLbScreenLock", content);
    lockLabel->setText(Tr("Screen Auto Lock"));
    m_pScreenLockSwitch = Switch("m_pScreenLockSwitch", content);
    m_pLbWaitTime = Named<QLabel>("m_pLbWaitTime", content);
    m_pLbWaitTime->setText(Tr("Wait Time"));
    m_pTimeEditWaitTime = Named<QTimeEdit>("m_pTimeEditWaitTime", content);
    // The "m" format shows minutes only, and OnSaveParam reads minute(), so the stored wait is 0
    // to 59 minutes.
    m_pTimeEditWaitTime->setDisplayFormat(QStringLiteral("m"));
    m_LbMinite = Named<QLabel>("m_LbMinite", content);
    m_LbMinite->setText(Tr("min"));
    lock->addWidget(lockLabel);
    lock->addWidget(m_pScreenLockSwitch);
    lock->addWidget(m_pLbWaitTime);
    lock->addWidget(m_pTimeEditWaitTime);
    lock->addWidget(m_LbMinite);
    lock->addStretch(1);
    rows->addLayout(lock);

    rows->addLayout(SwitchWithChoices(
        content, {"m_pLbAlarmTip", QT_TRANSLATE_NOOP("Qarvel::CParamSetup", "Alarm Tip")}, "m_pAlarmTipSwitch",
        {"m_pRdbAlarmSeriousTip", QT_TRANSLATE_NOOP("Qarvel::CParamSetup", "Tip Serious Alarm")},
        {"m_pRdbAllAlarmTip", QT_TRANSLATE_NOOP("Qarvel::CParamSetup", "Tip All Alarm")}, m_pAlarmTipSwitch,
        m_pRdbAlarmSeriousTip, m_pRdbAllAlarmTip, m_pTipGroup));
    rows->addLayout(SwitchWithChoices(
        content, {"m_pLbAlarmSound", QT_TRANSLATE_NOOP("Qarvel::CParamSetup", "Alarm Sound")}, "m_pAlarmSoundSwitch",
        {"m_pRdbAlarmBroadcast", QT_TRANSLATE_NOOP("Qarvel::CParamSetup", "Open Alarm Broadcast")},
        {"m_pRdbAlarmTone", QT_TRANSLATE_NOOP("Qarvel::CParamSetup", "Open Alarm Tone")}, m_pAlarmSoundSwitch,
        m_pRdbAlarmBroadcast, m_pRdbAlarmTone, m_pSoundGroup));

    QHBoxLayout* folder = Row();
    QLabel* folderLabel = Named<QLabel>("m_pLbVedioSavePath", content);
    folderLabel->setText(Tr("Vedio Save Path"));
    QHBoxLayout* folderField = new QHBoxLayout;
    folderField->setSpacing(0);
    m_pEdtVedioSavePath = Named<QLineEdit>("m_pEdtVedioSavePath", content);
    // The length cap counts characters. CheckVedioPath separately limits the length in local 8-bit
    // bytes, which can be more than the characters.
    m_pEdtVedioSavePath->setMaxLength(256);
    m_pBtnBrowseVedioSavePath = Named<QPushButton>("m_pBtnBrowseVedioSavePath", content);
    m_pBtnBrowseVedioSavePath->setText(Tr("Browse"));
    folderField->addWidget(m_pEdtVedioSavePath);
    folderField->addWidget(m_pBtnBrowseVedioSavePath);
    folder->addWidget(folderLabel);
    folder->addLayout(folderField);
    rows->addLayout(folder);

    QHBoxLayout* language = Row();
    QLabel* languageLabel = Named<QLabel>("m_pLbLanguageSet", content);
    languageLabel->setText(Tr("Language Setup"));
    m_pComBoxLanguage = Named<QComboBox>("m_pComBoxLanguage", content);
    language->addWidget(languageLabel);
    language->addWidget(m_pComBoxLanguage);
    language->addStretch(1);
    rows->addLayout(language);

    const QString sheet = QString::fromUtf8(kFontSheet);
    // The two alarm captions were made inside SwitchWithChoices with no member kept, so they are
    // fetched by object name.
    for (QWidget* widget : std::initializer_list<QWidget*>{loginLabel, lockLabel, m_pLbWaitTime, m_LbMinite,
                                                           Child<QLabel>(content, "m_pLbAlarmTip"),
                                                           Child<QLabel>(content, "m_pLbAlarmSound"), folderLabel, languageLabel, m_pCkbAutoLogin,
                                                           m_pCkbPlatZor2, m_pRdbAlarmSeriousTip, m_pRdbAllAlarmTip,
                                                           m_pRdbAlarmBroadcast, m_pRdbAlarmTone,
                                                           m_pBtnBrowseVedioSavePath})
        widget->setStyleSheet(sheet);
}

void CParamSetup::LoadParam()
{
    CLoginManage& login = CLoginManage::Instance();
    int type = login.GetPlatformType();
    std::string address;
    int port = 80;
    std::string user;
    // Looks up the selected login (address, port, user) for the platform; its auto login flag is
    // what the check box shows.
    login.GetSelectedLogin(type, address, port, user);
    bool autoLogin = false;
    login.GetAutoLogin(login.GetPlatformType(), user, address, autoLogin);
    m_pCkbAutoLogin->setChecked(autoLogin);

    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    // The ZOR box is checked exactly when the current map code appears in the stored list.
    m_pCkbPlatZor2->setChecked(std::find(setup.vecPlatMapCodes.begin(), setup.vecPlatMapCodes.end(), mapCode) !=
                               setup.vecPlatMapCodes.end());

    if (setup.iAutoLockSwitch == 1) {
        m_pScreenLockSwitch->setChecked(true);
        // The handler is also called directly, so the wait fields' visibility follows the stored
        // state whatever the switch emits.
        OnScreenLockSwitchChanged(true);
        // A stored wait outside 0 to 59 keeps the 20-minute default, since QTime takes minutes
        // only in that range.
        if (setup.iAutoLockWaitTime >= 0 && setup.iAutoLockWaitTime <= 59)
            m_pTimeEditWaitTime->setTime(QTime(0, setup.iAutoLockWaitTime));
    } else {
        m_pScreenLockSwitch->setChecked(false);
        OnScreenLockSwitchChanged(false);
    }
    // 0 means sound off (tone preselected), 1 means tone, and 2 means broadcast, the same encoding
    // OnSaveParam writes. Any other value leaves the widgets as they were.
    switch (setup.iAlarmSound) {
    case 0: m_pAlarmSoundSwitch->setChecked(false); m_pRdbAlarmTone->setChecked(true); break;
    case 1: m_pAlarmSoundSwitch->setChecked(true); m_pRdbAlarmTone->setChecked(true); break;
    case 2: m_pAlarmSoundSwitch->setChecked(true); m_pRdbAlarmBroadcast->setChecked(true); break;
    default: break;
    }
    // Run regardless of the case taken, so the sound choices' visibility matches the switch even
    // for an unknown stored value.
    OnAlarmSoundSwitchChanged(m_pAlarmSoundSwitch->getChecked());
    switch (setup.iAlarmTip) {
    // An exclusive group won't uncheck its checked button, so exclusivity is lifted while both tip
    // choices are cleared and restored afterwards.
    case 0:
        m_pTipGroup->setExclusive(false);
        m_pRdbAllAlarmTip->setChecked(false);
        m_pRdbAlarmSeriousTip->setChecked(false);
        m_pTipGroup->setExclusive(true);
        // The tip switch is set after the sound switch. When checkedChanged reaches OnAlarmTip, it
        // records the loaded sound state and may clear or restore it.
        m_pAlarmTipSwitch->setChecked(false);
        break;
    case 1: m_pRdbAllAlarmTip->setChecked(true); m_pAlarmTipSwitch->setChecked(true); break;
    case 2: m_pRdbAlarmSeriousTip->setChecked(true); m_pAlarmTipSwitch->setChecked(true); break;
    default: break;
    }
    if (!setup.strVedioSavePath.empty())
        m_pEdtVedioSavePath->setText(QarvelGUIToolKit::ConvertToUnicode(setup.strVedioSavePath.c_str()));
    // The language is matched by item data; an unknown stored value keeps the current item.
    for (int i = 0; i < m_pComBoxLanguage->count(); ++i)
        if (m_pComBoxLanguage->itemData(i).toInt() == setup.iLanguage) {
            m_pComBoxLanguage->setCurrentIndex(i);
            break;
        }
}

// Returns an empty string when the path passes, otherwise the first failing check's translated
// message, in this order: empty, no '/', too long in local bytes, not absolute or no parent
// folder.
QString CParamSetup::CheckVedioPath(const QString& path)
{
    if (path.isEmpty())
        return Tr("The vedio path can not be null");
    const QByteArray local = QarvelGUIToolKit::ConvertFromUnicode(path);
    // The check runs on the local bytes, so a path written only with backslashes is refused.
    if (!local.contains('/'))
        return Tr("The vedio path is error.");
    if (local.size() > 260)
        return Tr("The vedio path can not larger than 256.");
    // An absolute folder whose parent exists (the folder itself is made when recording).
    const QFileInfo info(path);
    // Appending "/.." and cleaning gives the parent folder. For example, "D:/rec/day" passes only
    // if "D:/rec" is a directory.
    if (!info.isAbsolute() || !QFileInfo(QDir::cleanPath(info.absoluteFilePath() + QStringLiteral("/.."))).isDir())
        return Tr("The Drivers of vedio path is not Exist.");
    return QString();
}

void CParamSetup::OnSaveParam()
{
    ParamSetupInfo old;
    CXmlParamOperate::Instance().GetParamSetup(old);
    // Starting from the stored setup keeps any fields the form doesn't show unchanged when saving.
    ParamSetupInfo setup = old;
    const bool autoLogin = m_pCkbAutoLogin->isChecked();
    if (m_pScreenLockSwitch->getChecked()) {
        setup.iAutoLockSwitch = 1;
        setup.iAutoLockWaitTime = m_pTimeEditWaitTime->time().minute();
    } else {
        setup.iAutoLockSwitch = 0;
        // With screen lock off, the wait is stored as -1 instead of the time edit's value.
        setup.iAutoLockWaitTime = -1;
    }
    // The same 0, 1, 2 encoding LoadParam reads; for the tip, 1 is all alarms and 2 is serious
    // only.
    setup.iAlarmSound = !m_pAlarmSoundSwitch->getChecked() ? 0 : (m_pRdbAlarmTone->isChecked() ? 1 : 2);
    setup.iAlarmTip = !m_pAlarmTipSwitch->getChecked() ? 0 : (m_pRdbAllAlarmTip->isChecked() ? 1 : 2);

    const QString folder = m_pEdtVedioSavePath->text();
    // The folder is checked before either store is touched; on failure nothing is written, the
    // dialog stays open and the field takes focus.
    const QString fault = CheckVedioPath(folder);
    if (!fault.isEmpty()) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(fault, QString(), this);
        m_pEdtVedioSavePath->setFocus();
        return;
    }
    // Stored in the local 8-bit code, which LoadParam converts back with ConvertToUnicode.
    setup.strVedioSavePath = QarvelGUIToolKit::ConvertFromUnicode(folder).toStdString();
    setup.iLanguage = m_pComBoxLanguage->currentData().toInt();

    CLoginManage& login = CLoginManage::Instance();
    int type = login.GetPlatformType();
    std::string address;
    int port = 80;
    std::string user;
    // The same lookup as in LoadParam finds the history entry whose auto login flag is replaced,
    // and its former flag is kept for restoring.
    login.GetSelectedLogin(type, address, port, user);
    bool oldAutoLogin = false;
    login.GetAutoLogin(type, user, address, oldAutoLogin);

    // Saved at once: the operator learns here whether it was, and may try again.
    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    // Both stores are changed in memory before either is saved. The settings file is written
    // first, so a failed history save needs the settings file rewritten.
    settings.SetParamSetup(setup);
    CHistoryData::Instance().SetAutoLogin(type, user, address, autoLogin);
    QString reason;
    const bool settingsSaved = settings.SaveParamSetup(&reason);
    // If the settings save fails, the history save is not attempted, and reason holds the first
    // failure.
    if (!settingsSaved || !login.SaveHistory(&reason)) {
        // Nothing takes effect; the form keeps the operator's choices. A settings file already
        // written gets the former values back (a failure there is logged by the saver).
        settings.SetParamSetup(old);
        if (settingsSaved)
            settings.SaveParamSetup();
        CHistoryData::Instance().SetAutoLogin(type, user, address, oldAutoLogin);
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(
            settingsSaved ? Tr("The login history was not saved") : Tr("The settings were not saved"), reason, this);
        return;
    }

    // The language takes effect only after a restart. Answering 1 starts "Update" from the
    // program's folder with the argument "command"; the dialog closes either way.
    if (setup.iLanguage != old.iLanguage &&
        QarvelGUIToolKit::CWarnDialog::ShowInquiryInfo(Tr("Changing the language setting, requires reboot?"), QString(),
                                                       Tr("Reboot Now"), this) == 1)
        m_starter(QarvelGUIToolKit::GetTargetPath() + QStringLiteral("Update"), QStringList() << QStringLiteral("command"));
    // Other parts are notified only after both saves succeed and only of values that differ from
    // the stored ones.
    if (setup.iAutoLockSwitch != old.iAutoLockSwitch || setup.iAutoLockWaitTime != old.iAutoLockWaitTime)
        CSetupControl::Instance().NotifyAutoLockInfo(setup.iAutoLockSwitch == 1, setup.iAutoLockWaitTime);
    if (setup.iAlarmTip != old.iAlarmTip)
        CSetupControl::Instance().NotifyAlarmTip(setup.iAlarmTip != 0, setup.iAlarmTip == 1);
    // The next alarm sounds as saved, without a restart.
    if (CTextSpeechManage* announcer = CTextSpeechManage::Instance())
        announcer->RefreshSoundMode();
    accept();
}

void CParamSetup::OnScreenLockSwitchChanged(bool on)
{
    m_pLbWaitTime->setVisible(on);
    m_pTimeEditWaitTime->setVisible(on);
    m_LbMinite->setVisible(on);
}

void CParamSetup::OnAlarmSoundSwitchChanged(bool on)
{
    m_pRdbAlarmBroadcast->setVisible(on);
    m_pRdbAlarmTone->setVisible(on);
}

void CParamSetup::OnAlarmTip(bool on)
{
    m_pRdbAlarmSeriousTip->setVisible(on);
    m_pRdbAllAlarmTip->setVisible(on);
    // With the tip off, the sound switch is disabled and forced off. Its state is kept in
    // m_nAlarmSoundState and restored when the tip turns on again; -1 skips the restore.
    m_pAlarmSoundSwitch->setEnabled(on);
    if (!on) {
        m_nAlarmSoundState = m_pAlarmSoundSwitch->getChecked() ? 1 : 0;
        m_pAlarmSoundSwitch->setChecked(false);
    } else if (m_nAlarmSoundState != -1) {
        m_pAlarmSoundSwitch->setChecked(m_nAlarmSoundState == 1);
    }
}

void CParamSetup::OnBrowseVedioSavePath()
{
    // Without a chooser, or when the folder dialog is cancelled and returns an empty string, the
    // field keeps its text.
    const QString folder = m_chooser ? m_chooser() : QString();
    if (!folder.isEmpty())
        m_pEdtVedioSavePath->setText(folder);
}

void CParamSetup::OnSetZorMode(bool on)
{
    // The mode is applied at the click itself, separately from Save, and closing the dialog does
    // not undo it.
    CLoginManage::Instance().SetZorMode(on);
}

} // namespace Qarvel
