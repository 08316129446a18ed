// The shell's smaller windows as the operator meets them (offscreen): the settings dialog
// (switch rules, folder checks, what it saves and announces, the restart through the updater
// after a change of language), the about window (its texts and a platform version that is
// asked without holding the window up), the title bar's size button and menu, the
// maintenance page's address, the side tab bar and the copy label.
#include "About/AboutWindow.h"
#include "Common/IconWidget.h"
#include "Common/LabelCopyWidget.h"
#include "MainWindow/MenuWidget.h"
#include "MainWindow/TabWidget.h"
#include "MainWindow/WindowTitle.h"
#include "Setup/ParamSetup.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "SetupControl/SetupControl.h"

#include "toolkit/Button/SwitchButton.h"
#include "toolkit/Core/PathUtil.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Window/WidgetSizeFactory.h"

#include "WaitUntil.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using QarvelGUIToolKit::CWarnDialog;
using QarvelGUIToolKit::SwitchButton;

namespace {

// Looks a child up by object name, records a non-fatal failure naming it when absent, and returns
// the pointer, which is null in that case.
template <typename T>
T* Child(QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, child) << name;
    return child;
}

// Each test starts from a known settings record. SetUp saves the stored one and writes test
// values, and TearDown puts the saved record back. The warn-dialog hook records each dialog's
// title and accepts or rejects it according to answer, so no dialog waits for a user.
class SettingsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CXmlParamOperate::Instance().GetParamSetup(stored);
        ParamSetupInfo setup = stored;
        setup.iAutoLockSwitch = 0;
        // The lock is off with a wait time of -1, the values that turning the lock off saves again
        // later.
        setup.iAutoLockWaitTime = -1;
        setup.iAlarmTip = 1;
        setup.iAlarmSound = 2;
        setup.iLanguage = 2;
        // The recording folder is an existing temporary folder, so the path check passes unless a
        // test changes the field.
        setup.strVedioSavePath = folder.path().toStdString();
        CXmlParamOperate::Instance().SetParamSetup(setup);
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            asked << box->GetTitle();
            answer ? box->accept() : box->reject();
        });
    }
    void TearDown() override
    {
        // Clears the hook before restoring the settings so later tests get real dialogs.
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
        CXmlParamOperate::Instance().SetParamSetup(stored);
    }

    ParamSetupInfo Current() const
    {
        ParamSetupInfo setup;
        CXmlParamOperate::Instance().GetParamSetup(setup);
        return setup;
    }

    ParamSetupInfo stored;
    QTemporaryDir folder;
    QStringList asked;
    bool answer = true;
};

// The stored values map onto the widgets. A lock value of 0 is off and hides the wait time. Alarm
// tip 1 shows as on with "all alarms" chosen, sound 2 as on with broadcast chosen, and language 2
// as the combo's item data.
TEST_F(SettingsDialog, LoadsTheStoredValuesAndSavesWhatTheSwitchesSay)
{
    Qarvel::CParamSetup dialog;
    dialog.LoadParam();
    SwitchButton* lock = Child<SwitchButton>(&dialog, "m_pScreenLockSwitch");
    SwitchButton* tip = Child<SwitchButton>(&dialog, "m_pAlarmTipSwitch");
    SwitchButton* sound = Child<SwitchButton>(&dialog, "m_pAlarmSoundSwitch");
    EXPECT_FALSE(lock->getChecked());
    EXPECT_TRUE(tip->getChecked());
    EXPECT_TRUE(sound->getChecked());
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "m_pRdbAllAlarmTip")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "m_pRdbAlarmBroadcast")->isChecked());
    EXPECT_EQ(2, Child<QComboBox>(&dialog, "m_pComBoxLanguage")->currentData().toInt());
    EXPECT_EQ(folder.path(), Child<QLineEdit>(&dialog, "m_pEdtVedioSavePath")->text());
    EXPECT_TRUE(Child<QTimeEdit>(&dialog, "m_pTimeEditWaitTime")->isHidden());

    QSignalSpy autoLock(&Qarvel::CSetupControl::Instance(), &Qarvel::CSetupControl::SignalAutoLockInfo);
    QSignalSpy alarmTip(&Qarvel::CSetupControl::Instance(), &Qarvel::CSetupControl::SignalAlarmTip);
    // Nothing changed: saved, nothing announced.
    dialog.OnSaveParam();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ(0, autoLock.count());
    EXPECT_EQ(0, alarmTip.count());

    dialog.LoadParam();
    // Turning the lock on shows the wait-time editor. A time of 00:00 is saved as wait 0. The
    // serious-only radio saves alarm tip 2 and the tone radio saves sound 1. One signal of each
    // kind follows, carrying (true, 0) and (true, false).
    lock->setChecked(true);
    EXPECT_FALSE(Child<QTimeEdit>(&dialog, "m_pTimeEditWaitTime")->isHidden());
    Child<QTimeEdit>(&dialog, "m_pTimeEditWaitTime")->setTime(QTime(0, 0));
    Child<QRadioButton>(&dialog, "m_pRdbAlarmSeriousTip")->setChecked(true);
    Child<QRadioButton>(&dialog, "m_pRdbAlarmTone")->setChecked(true);
    dialog.OnSaveParam();
    ParamSetupInfo saved = Current();
    EXPECT_EQ(1, saved.iAutoLockSwitch);
    EXPECT_EQ(0, saved.iAutoLockWaitTime);
    EXPECT_EQ(2, saved.iAlarmTip);
    EXPECT_EQ(1, saved.iAlarmSound);
    ASSERT_EQ(1, autoLock.count());
    EXPECT_EQ(true, autoLock.at(0).at(0).toBool());
    EXPECT_EQ(0, autoLock.at(0).at(1).toInt());
    ASSERT_EQ(1, alarmTip.count());
    EXPECT_EQ((QList<QVariant>{true, false}), alarmTip.at(0));

    dialog.LoadParam();
    // Turning the lock off saves switch 0 and resets the wait to -1. No warning dialog was shown
    // during the whole test.
    lock->setChecked(false);
    dialog.OnSaveParam();
    EXPECT_EQ(0, Current().iAutoLockSwitch);
    EXPECT_EQ(-1, Current().iAutoLockWaitTime);
    EXPECT_TRUE(asked.isEmpty());
}

// Switching the tip off unchecks and disables the sound switch and hides the tip radios. Switching
// it back on checks and enables the sound switch again.
TEST_F(SettingsDialog, AlarmTipOffSilencesTheSoundAndOnRestoresIt)
{
    Qarvel::CParamSetup dialog;
    dialog.LoadParam();
    SwitchButton* tip = Child<SwitchButton>(&dialog, "m_pAlarmTipSwitch");
    SwitchButton* sound = Child<SwitchButton>(&dialog, "m_pAlarmSoundSwitch");
    ASSERT_TRUE(sound->getChecked());
    tip->setChecked(false);
    EXPECT_FALSE(sound->getChecked());
    EXPECT_FALSE(sound->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "m_pRdbAllAlarmTip")->isHidden());
    tip->setChecked(true);
    EXPECT_TRUE(sound->getChecked());
    EXPECT_TRUE(sound->isEnabled());
}

// CheckVedioPath returns an empty string for an accepted path and a message otherwise. A bare name
// and a drive-letter path fail as malformed. A slash-separated relative path and an absent parent
// fail as a missing drive. The root and an existing folder's new child are accepted.
TEST_F(SettingsDialog, RecordingFolderMustBeAnAbsoluteFolderWhoseParentExists)
{
    struct Case
    {
        QString path;
        const char* message;   // empty: accepted
    };
    const QString existing = folder.path();
    const Case cases[] = {
        {QString(), "The vedio path can not be null"},
        {QStringLiteral("records"), "The vedio path is error."},
        {QStringLiteral("C:\\records"), "The vedio path is error."},
        {QStringLiteral("/") + QString(150, QChar(0x5f55)), "The vedio path can not larger than 256."},
        {QStringLiteral("relative/records"), "The Drivers of vedio path is not Exist."},
        {QStringLiteral("/no/such/parent/records"), "The Drivers of vedio path is not Exist."},
        {existing + QStringLiteral("/new"), ""},
        {existing, ""},
        {QStringLiteral("/"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.message), Qarvel::CParamSetup::CheckVedioPath(c.path)) << c.path.toStdString();

    Qarvel::CParamSetup dialog;
    dialog.LoadParam();
    // Saving a bad path shows exactly one warning, titled with the check's message, leaves the
    // dialog unaccepted, and keeps the stored path.
    Child<QLineEdit>(&dialog, "m_pEdtVedioSavePath")->setText(QStringLiteral("/no/such/parent/records"));
    dialog.OnSaveParam();
    EXPECT_EQ(QStringList{QStringLiteral("The Drivers of vedio path is not Exist.")}, asked);
    EXPECT_NE(QDialog::Accepted, dialog.result());
    EXPECT_EQ(existing.toStdString(), Current().strVedioSavePath) << "nothing saved";
}

// The language is switched away from the stored one on each pass. The first pass goes from 2 to 0,
// and since the change is kept, the second goes from 0 to 1. Both passes ask to restart and accept
// the dialog. Only the confirmed pass calls the injected starter, which records "Update" with the
// argument "command".
TEST_F(SettingsDialog, LanguageChangeRestartsThroughTheUpdaterOnlyWhenConfirmed)
{
    QStringList started;
    for (const bool confirm : {false, true}) {
        answer = confirm;
        asked.clear();
        Qarvel::CParamSetup dialog;
        dialog.SetUpdaterStarter([&started](const QString& program, const QStringList& arguments) {
            started << QFileInfo(program).fileName() << arguments;
            return true;
        });
        dialog.LoadParam();
        QComboBox* language = Child<QComboBox>(&dialog, "m_pComBoxLanguage");
        language->setCurrentIndex(language->findData(Current().iLanguage == 0 ? 1 : 0));
        const int chosen = language->currentData().toInt();
        dialog.OnSaveParam();
        EXPECT_EQ(QStringList{QStringLiteral("Changing the language setting, requires reboot?")}, asked);
        EXPECT_EQ(chosen, Current().iLanguage) << "kept in memory either way";
        EXPECT_EQ(QDialog::Accepted, dialog.result());
        if (!confirm) {
            EXPECT_TRUE(started.isEmpty());
        }
    }
    EXPECT_EQ((QStringList{QStringLiteral("Update"), QStringLiteral("command")}), started);
}

TEST(AboutWindow, ShowsVersionAndAsksThePlatformWithoutHoldingTheWindow)
{
    std::atomic<bool> release{false};
    Qarvel::CAboutWindow window;
    // Construction fills in the client version and starts a platform query. The test waits up to
    // 20 s for it to end before replacing the query.
    EXPECT_EQ(QStringLiteral("V2.1.0 0 Build 20181212112730"), Child<QLabel>(&window, "m_pLbClientVersion")->text());
    ASSERT_TRUE(WaitUntil([&] { return !window.IsAsking(); }, 20000));

    // The server answers when the test releases it (a minute at most).
    window.SetVersionQuery([&release](std::string&, std::string& version) {
        for (int i = 0; i < 12000 && !release.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        version = "3.4.5";
        return 0;
    });
    QElapsedTimer shown;
    shown.start();
    window.show();
    // show returns while the query is still blocked, and the platform row stays hidden until an
    // answer arrives.
    EXPECT_LT(shown.elapsed(), 30000) << "the show waits for the server";
    EXPECT_TRUE(window.IsAsking());
    EXPECT_TRUE(Child<QWidget>(&window, "m_pWidgetPlatformVersion")->isHidden());
    release = true;
    ASSERT_TRUE(WaitUntil([&] { return !Child<QWidget>(&window, "m_pWidgetPlatformVersion")->isHidden(); }, 30000));
    EXPECT_EQ(QStringLiteral("SystemVersion:3.4.5"), Child<QLabel>(&window, "m_pLbPlatformVersion")->text());

    window.hide();
    // A non-zero result keeps the platform row hidden.
    window.SetVersionQuery([](std::string&, std::string&) { return -1000; });
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return Child<QWidget>(&window, "m_pWidgetPlatformVersion")->isHidden(); }, 30000));
}

TEST(MaintenancePage, AddressFollowsThePlatformTypeAndTheLogin)
{
    std::map<std::string, _ECS_INFO_DEF> none;
    std::map<std::string, _ECS_INFO_DEF> ecs;
    ecs["b"].strIp = "10.0.0.2";
    ecs["b"].iPort = 9002;
    ecs["a"].strIp = "10.0.0.1";
    ecs["a"].iPort = 9001;
    struct Case
    {
        QString address;
        int type;
        bool ecsLogin;
        const std::map<std::string, _ECS_INFO_DEF>* table;
        const char* url;
    };
    // Spaces around the address and port are trimmed. Type 1 with a login through the table keeps
    // the given address and adds /ecs. Without that login, a non-empty table supplies host and
    // port, and an empty one gives /web/repOrder.action. Types 3 and 5 end in /zor, and type 2
    // adds /web/repOrder.action after it.
    const Case cases[] = {
        {QStringLiteral(" 1.2.3.4 "), 1, true, &ecs, "http://1.2.3.4:80/ecs/web/repOrder.action"},
        {QStringLiteral("1.2.3.4"), 1, false, &ecs, "http://10.0.0.1:9001/ecs/web/repOrder.action"},
        {QStringLiteral("1.2.3.4"), 1, false, &none, "http://1.2.3.4:80/web/repOrder.action"},
        {QStringLiteral("1.2.3.4"), 3, false, &none, "http://1.2.3.4:80/zor"},
        {QStringLiteral("1.2.3.4"), 2, false, &none, "http://1.2.3.4:80/zor/web/repOrder.action"},
        {QStringLiteral("wms.site"), 5, false, &none, "http://wms.site:80/zor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.url),
                  Qarvel::CMenuWidget::MaintenanceUrl(c.address, QStringLiteral(" 80"), c.type, c.ecsLogin, *c.table));
}

// The menu button toggles the title bar's menu, and a click outside closes it and unchecks the
// button. Menu entries hide the menu. The starters are replaced by recorders, so the player is
// launched only if its file exists beside the test program, and help opens nothing when no manual
// is there.
TEST(TitleBarMenu, EntriesHideTheMenuAndMissingFilesAreReported)
{
    QWidget main;
    main.resize(1200, 800);
    QVBoxLayout* layout = new QVBoxLayout(&main);
    Qarvel::CWindowTitle* title = new Qarvel::CWindowTitle(&main);
    layout->addWidget(title);
    QWidget* body = new QWidget(&main);
    layout->addWidget(body, 1);
    main.show();
    QToolButton* menuButton = Child<QToolButton>(title, "m_pBtnMenu");
    menuButton->click();
    ASSERT_NE(nullptr, title->Menu());
    EXPECT_TRUE(title->Menu()->isVisible());
    // A click elsewhere closes it and unchecks the button.
    QTest::mouseClick(body, Qt::LeftButton);
    EXPECT_FALSE(title->Menu()->isVisible());
    EXPECT_FALSE(menuButton->isChecked());
    // Clicking the button twice opens and closes it.
    menuButton->click();
    EXPECT_TRUE(title->Menu()->isVisible());
    menuButton->click();
    EXPECT_FALSE(title->Menu()->isVisible());

    menuButton->click();
    QStringList opened;
    title->Menu()->SetUrlOpener([&opened](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    QStringList started;
    title->Menu()->SetProgramStarter([&started](const QString& program) {
        started << program;
        return true;
    });
    QTest::mouseClick(Child<QWidget>(title->Menu(), "m_pWidgetPlayback"), Qt::LeftButton);
    EXPECT_FALSE(title->Menu()->isVisible());
    // The player beside the program is started, when it was built.
    if (QFileInfo::exists(QarvelGUIToolKit::GetTargetPathFile(QStringLiteral("Tovrel"))))
        EXPECT_EQ(QStringList{QarvelGUIToolKit::GetTargetPathFile(QStringLiteral("Tovrel"))}, started);
    else
        EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(menuButton->isChecked());
    menuButton->click();
    Child<QPushButton>(title->Menu(), "m_pBtnHelp")->click();
    EXPECT_FALSE(title->Menu()->isVisible());
    EXPECT_TRUE(opened.isEmpty()) << "no manual beside the test program";
}

TEST(TitleBar, SizeButtonFollowsTheWindowsState)
{
    class Window : public QWidget, public QarvelGUIToolKit::CWidgetSizeFactory
    {
    };
    // The size button changes its object name and tool tip as the window maximizes and restores.
    // The waits allow the state change to arrive after the click.
    Window window;
    window.resize(800, 600);
    QVBoxLayout* layout = new QVBoxLayout(&window);
    Qarvel::CWindowTitle* title = new Qarvel::CWindowTitle(&window);
    layout->addWidget(title);
    layout->addStretch(1);
    window.show();
    QToolButton* size = title->findChild<QToolButton*>(QStringLiteral("m_pBtnSize"));
    ASSERT_NE(nullptr, size);
    size->click();
    ASSERT_TRUE(WaitUntil([&] { return size->objectName() == QStringLiteral("m_pBtnSizeRestore"); }, 30000));
    EXPECT_EQ(QStringLiteral("Restore Down"), size->toolTip());
    size->click();
    ASSERT_TRUE(WaitUntil([&] { return size->objectName() == QStringLiteral("m_pBtnSize"); }, 30000));
    EXPECT_EQ(QStringLiteral("Maximize"), size->toolTip());
    // The close button carries Alt+F4 and emits SignalCloseRequested once per click.
    EXPECT_EQ(QKeySequence(Qt::ALT + Qt::Key_F4), Child<QToolButton>(title, "m_pBtnClose")->shortcut());
    QSignalSpy close(title, &Qarvel::CWindowTitle::SignalCloseRequested);
    Child<QToolButton>(title, "m_pBtnClose")->click();
    EXPECT_EQ(1, close.count());
}

TEST(SideTabBar, SelectingFoldingAndTheIndexCheck)
{
    QWidget host;
    QVBoxLayout* layout = new QVBoxLayout(&host);
    Qarvel::CTabWidget* tabs = new Qarvel::CTabWidget(&host);
    layout->addWidget(tabs);
    QSignalSpy changed(tabs, &Qarvel::CTabWidget::SignalCurrentChanged);
    QSignalSpy hidden(tabs, &Qarvel::CTabWidget::SignalHide);
    QPushButton* fold = Child<QPushButton>(tabs, "m_pBtnFlex");
    // Choosing tab 1 before show emits one change and one hide(false). The fold button is checked,
    // marked selected and labelled "Shrink".
    tabs->SetCurrentTab(1);   // as the main window does while it is built
    EXPECT_EQ(1, changed.count());
    ASSERT_EQ(1, hidden.count());
    EXPECT_FALSE(hidden.at(0).at(0).toBool());
    EXPECT_TRUE(fold->isChecked());
    EXPECT_TRUE(fold->property("selected").toBool());
    EXPECT_EQ(QStringLiteral("Shrink"), fold->toolTip());
    host.show();
    EXPECT_TRUE(tabs->IsPageVisible());
    EXPECT_TRUE(Child<Qarvel::CIconWidget>(tabs, "m_pWidgetControl")->IsSelected());

    // Folding hides the page, emits hide(true), relabels the button "Unfold" and clears its
    // selected mark.
    fold->click();
    EXPECT_FALSE(tabs->IsPageVisible());
    EXPECT_TRUE(hidden.last().at(0).toBool());
    EXPECT_EQ(QStringLiteral("Unfold"), fold->toolTip());
    EXPECT_FALSE(fold->property("selected").toBool());
    // A tab chosen while folded unfolds: the change first, then the unfold.
    QTest::mouseClick(Child<QWidget>(tabs, "m_pWidgetDashboard"), Qt::RightButton);
    EXPECT_EQ(2, changed.last().at(0).toInt());
    EXPECT_FALSE(hidden.last().at(0).toBool());
    EXPECT_TRUE(tabs->IsPageVisible());
    EXPECT_FALSE(Child<Qarvel::CIconWidget>(tabs, "m_pWidgetControl")->IsSelected());

    const int before = changed.count();
    // Indices 3 and -1 emit nothing. Choosing the current tab 2 again emits one more change.
    tabs->SetCurrentTab(3);
    tabs->SetCurrentTab(-1);
    EXPECT_EQ(before, changed.count());
    tabs->SetCurrentTab(2);
    EXPECT_EQ(before + 1, changed.count()) << "the current tab is reported again";
}

TEST(CopyLabel, ElidesShowsTheFullTextAsTipAndCopiesAllOfIt)
{
    // An empty text keeps the copy button hidden even with copying enabled. SetCopyVisible shows
    // it only once it is called.
    Qarvel::CLabelCopyWidget label(QString(), true);
    QPushButton* copy = Child<QPushButton>(&label, "m_pBtnCopy");
    label.resize(120, 30);
    label.show();
    EXPECT_TRUE(copy->isHidden()) << "an empty text has no copy button";
    label.SetCopyVisible(true);
    EXPECT_FALSE(copy->isHidden());
    const QString text = QStringLiteral("ROBOT-0001-A-VERY-LONG-IDENTIFIER-THAT-DOES-NOT-FIT");
    label.SetText(text);
    QLabel* shown = Child<QLabel>(&label, "m_pLabelText");
    // At 120 pixels the long text is elided with U+2026, and the full text becomes the tool tip.
    // Widening the label shows more characters.
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026))) << shown->text().toStdString();
    EXPECT_EQ(text, shown->toolTip());
    const int narrow = shown->text().size();
    label.resize(600, 30);
    // Gives the event loop time to handle the resize before the text is checked.
    QTest::qWait(20);
    EXPECT_GT(shown->text().size(), narrow);
    label.resize(120, 30);
    QTest::qWait(20);
    // The copy button puts the full text, not the elided one, on the clipboard. Clearing the text
    // hides the button again.
    copy->click();
    EXPECT_EQ(text, QApplication::clipboard()->text());
    EXPECT_EQ(text, label.GetText());
    label.SetText(QString());
    EXPECT_TRUE(copy->isHidden());
}

} // namespace
