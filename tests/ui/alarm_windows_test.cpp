// The alarm windows as the operator meets them (offscreen): handling tips, the announcer
// with a recording output, the alarm centre's table and filters, and the alarm strip's
// views, slots, count badge and announcements.
#include "AlarmUiSupport.h"

#include "AlarmCenter/AlarmCenterWindow.h"
#include "AlarmCenter/AlarmInfoWidget.h"
#include "AlarmCenter/AlarmMapSelect.h"
#include "AlarmCenter/AlarmTips.h"
#include "AlarmCenter/TextSpeechManage.h"
#include "Setup/ParamSetup.h"

#include "toolkit/Button/SwitchButton.h"

#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Scroll/TableWidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Qarvel::CAlarmCenterWindow;
using Qarvel::CAlarmInfoWidget;
using Qarvel::CAlarmManager;
using Qarvel::CAlarmTipsDialog;
using Qarvel::CAlarmTipsXML;
using Qarvel::CTextSpeechManage;

namespace {

// Sends an alarm through the manager singleton's signal, the same path the program uses. Only
// windows built before the emit receive it.
void Emit(const AlarmInfo& info)
{
    emit CAlarmManager::Instance().SignalAlarmInfo(info);
}

QString Cell(CAlarmCenterWindow& window, int row, int column)
{
    QTableWidgetItem* item = window.Table()->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// Hidden rows still count in rowCount, so filter tests compare this visible count instead. For
// example, four rows with two hidden gives 2.
int ShownRows(CAlarmCenterWindow& window)
{
    int shown = 0;
    for (int r = 0; r < window.Table()->rowCount(); ++r)
        shown += window.Table()->isRowHidden(r) ? 0 : 1;
    return shown;
}

// Looks up a filter box by object name and returns null if no child has that name, so these tests
// rely on the window's object names as written.
QarvelGUIToolKit::CComboBox* Combo(QWidget* w, const char* name)
{
    return w->findChild<QarvelGUIToolKit::CComboBox*>(QString::fromLatin1(name));
}

// Same lookup as Combo, for buttons such as Confirm, Reset and Clear.
QPushButton* Button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Each test gets two registered maps, fixed alarm settings, a recording sound output and a
// platform-type source. TearDown undoes every static hook the tests may set, so none outlives its
// test.
class AlarmWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both maps are registered before any window is built. The tests expect AW1 to be the
        // current map ("Map AW1" in the filter).
        AddAlarmTestMap("AW2", false);
        AddAlarmTestMap("AW1", true);
        SetAlarmSettings(1, 0);
        // The recording output stores each tone, speak and stop call as a string in calls, so
        // tests compare the announcer's exact call sequence.
        output = std::make_shared<RecordingSoundOutput>();
        CTextSpeechManage::SetOutput(output);
        // The lambda refers to this fixture and reads platformType at each call, which is why
        // TearDown clears the source before the fixture is destroyed.
        CAlarmInfoWidget::SetPlatformTypeSource([this] { return platformType; });
    }
    void TearDown() override
    {
        CTextSpeechManage::SetOutput(nullptr);
        CTextSpeechManage::SetSoundModeSource(nullptr);
        // A default-constructed ShowHook removes whatever hook a test installed, so later tip
        // dialogs are not intercepted by a closure over dead locals.
        CAlarmTipsDialog::SetShowHook(CAlarmTipsDialog::ShowHook());
        CAlarmInfoWidget::SetPlatformTypeSource(nullptr);
        Qarvel::SetAlarmSelectRobot(nullptr);
        // Puts the settings back to (2, 0) after SetUp's (1, 0) or a test's own values.
        SetAlarmSettings(2, 0);
    }

    std::shared_ptr<RecordingSoundOutput> output;
    // Not copied at SetUp: the source lambda reads this field each time it is called.
    int platformType = 2;
};

// For the inputs below, some results must equal GetTipsBySubType, and some key combinations must
// have no tip at all.
TEST(AlarmTips, LookupsByTypeAndMotorWord)
{
    CAlarmTipsXML& tips = CAlarmTipsXML::Instance();
    // Pins the number of loaded tips, so adding or removing an entry fails here first.
    EXPECT_EQ(tips.TipCount(), 119u);
    EXPECT_EQ(tips.GetTips(1, 2, 4), QStringLiteral("1. try to recover through urgent stop."));
    // Same second and third arguments as the line above but first argument 2 gives nothing, so the
    // first argument is part of the lookup.
    EXPECT_TRUE(tips.GetTips(2, 2, 4).isEmpty());
    EXPECT_EQ(tips.GetTips(1, 5, 0x10000000 + 3), QStringLiteral("1. check motor, driver connection and power supply."));
    // Pins that word 0x30000001 yields the same tip as 0x20000000, while 0x40000000 yields none.
    EXPECT_EQ(tips.GetTips(1, 5, 0x30000001), tips.GetTips(1, 5, 0x20000000));
    EXPECT_TRUE(tips.GetTips(1, 5, 0x40000000).isEmpty());
    EXPECT_EQ(tips.GetTips(1, 5, 16), tips.GetTipsBySubType(5, 16));
    EXPECT_FALSE(tips.GetTips(1, 5, 16).isEmpty());
    EXPECT_EQ(tips.GetTips(11, 3, 2), tips.GetTipsBySubType(3, 2));
    EXPECT_TRUE(tips.GetTips(11, 3, 2).startsWith(QStringLiteral("1. platform has a charging task;")));
    EXPECT_TRUE(tips.GetTips(1, 1, 2).isEmpty());
}

// ShowTips hands its dialog to the hook. The hook records the tip and caption, connects to
// accepted, then clicks Confirm, so the test proves Confirm accepts the dialog.
TEST(AlarmTips, DialogShowsTheTipUntilConfirmed)
{
    QString shown;
    QString caption;
    bool accepted = false;
    CAlarmTipsDialog::SetShowHook([&](CAlarmTipsDialog* dialog) {
        shown = dialog->TipText();
        caption = dialog->findChild<QLabel*>(QStringLiteral("m_pLabelTips"))->text();
        // Connected before the click so that the accepted signal emitted by the click is not
        // missed.
        QObject::connect(dialog, &QDialog::accepted, [&] { accepted = true; });
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnConfirm")), Qt::LeftButton);
    });
    CAlarmTipsDialog::ShowTips(QStringLiteral("1. step one; \n2. step two"), nullptr);
    // Removed straight away, because the hook captures locals of this test by reference.
    CAlarmTipsDialog::SetShowHook(CAlarmTipsDialog::ShowHook());
    EXPECT_EQ(shown, QStringLiteral("1. step one; \n2. step two"));
    EXPECT_EQ(caption, QStringLiteral("Alarm deal with Tips:"));
    EXPECT_TRUE(accepted);
}

// The shown behaviour is: mode 0 is silent, mode 1 plays alarm.wav from the application directory,
// mode 2 speaks the text, and an unknown mode such as 7 is silent. Each mode change here is
// followed by RefreshSoundMode so the announcer takes it up.
TEST_F(AlarmWindows, AnnouncerFollowsTheSoundMode)
{
    int mode = 0;
    CTextSpeechManage::SetSoundModeSource([&] { return mode; });
    CTextSpeechManage announcer;
    announcer.OnPlayAlarm(QStringLiteral("a"));
    // The source returned 0 when the announcer was constructed, so nothing reaches the output.
    EXPECT_TRUE(output->calls.empty());

    mode = 1;
    announcer.RefreshSoundMode();
    announcer.OnPlayAlarm(QStringLiteral("a"));
    announcer.OnPlayAlarm(QStringLiteral("b"));
    ASSERT_EQ(output->calls.size(), 2u);   // the second tone restarts the first
    // Tone path as the recording output reports it: "tone " followed by alarm.wav in the
    // executable's directory.
    const std::string tone = "tone " + (QCoreApplication::applicationDirPath() + "/alarm.wav").toStdString();
    EXPECT_EQ(output->calls[0], tone);
    EXPECT_EQ(output->calls[1], tone);

    output->calls.clear();
    mode = 2;
    announcer.RefreshSoundMode();
    announcer.OnPlayAlarm(QStringLiteral("first"));
    announcer.OnPlayAlarm(QStringLiteral("second"));
    // In speech mode every utterance is preceded by a stop, so two alarms give two stop/speak
    // pairs rather than queued speech.
    EXPECT_EQ(output->calls, (std::vector<std::string>{"stop", "speak first", "stop", "speak second"}));

    output->calls.clear();
    mode = 0;   // changed and saved in the settings: silent without a restart
    announcer.RefreshSoundMode();
    announcer.OnPlayAlarm(QStringLiteral("third"));
    // Mode 7 is outside the known modes and stays as silent as mode 0.
    mode = 7;
    announcer.RefreshSoundMode();
    announcer.OnPlayAlarm(QStringLiteral("fourth"));
    EXPECT_TRUE(output->calls.empty());
}

// With a null output, both speech and tone requests must return without error. processEvents lets
// any queued work run before the test ends.
TEST_F(AlarmWindows, ProgramOutputIsSilentWithoutSoundOrSpeech)
{
    // No sound device and no speech engine on this machine: nothing fails.
    CTextSpeechManage::SetOutput(nullptr);
    int mode = 2;
    CTextSpeechManage::SetSoundModeSource([&] { return mode; });
    CTextSpeechManage announcer;
    announcer.OnPlayAlarm(QStringLiteral("spoken"));
    mode = 1;
    announcer.RefreshSoundMode();
    announcer.OnPlayAlarm(QStringLiteral("tone"));
    QCoreApplication::processEvents();
    SUCCEED();
}

// In these tests, MakeAlarm's third argument 1 gives a device alarm and 2 a server alarm. Its
// fourth argument 1 gives "Serious" and 2 "General", and the fifth marks the alarm ended.
TEST_F(AlarmWindows, CentreKeepsOneRowPerKeyNewestOnTop)
{
    CAlarmCenterWindow window;
    window.show();   // confirms the current map, "Serious" and "Start"
    // Emitted after show so the filter defaults are already set when the rows arrive.
    Emit(MakeAlarm("k1", "AW1", 1, 1, false, "t1"));
    Emit(MakeAlarm("k2", "AW1", 2, 2, false, "t2"));
    ASSERT_EQ(window.Table()->rowCount(), 2);
    // k2 came last, so it is on top and k1 is in row 1.
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColKey), QStringLiteral("k2"));
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColMap), QStringLiteral("Map AW1"));
    EXPECT_EQ(Cell(window, 1, CAlarmCenterWindow::ColLevel), QStringLiteral("Serious"));
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColLevel), QStringLiteral("General"));
    // Serious level text is drawn in red (234, 31, 31).
    EXPECT_EQ(window.Table()->item(1, CAlarmCenterWindow::ColLevel)->foreground().color(), QColor(234, 31, 31));
    // A device alarm with a tip has its button; a server alarm never has one.
    EXPECT_NE(window.Table()->cellWidget(1, CAlarmCenterWindow::ColTips), nullptr);
    EXPECT_EQ(window.Table()->cellWidget(0, CAlarmCenterWindow::ColTips), nullptr);
    // Shown: only the serious ongoing alarm of the current map.
    EXPECT_FALSE(window.Table()->isRowHidden(1));
    EXPECT_TRUE(window.Table()->isRowHidden(0));
    // Counts only rows that are serious, ongoing and on the given map: k1 qualifies, k2 (General)
    // does not.
    EXPECT_EQ(window.GetSeriousAlarmCount(QStringLiteral("Map AW1")), 1);

    // The same key again updates its row in place. The row count stays 2 and k1 stays in row 1
    // instead of moving to the top.
    AlarmInfo ended = MakeAlarm("k1", "AW1", 1, 1, true, "t1");
    ended.strEndTime = QStringLiteral("t9");
    Emit(ended);
    ASSERT_EQ(window.Table()->rowCount(), 2);
    EXPECT_EQ(Cell(window, 1, CAlarmCenterWindow::ColStatus), QStringLiteral("End"));
    EXPECT_EQ(Cell(window, 1, CAlarmCenterWindow::ColEnd), QStringLiteral("t9"));
    // The tip button survives the update to End.
    EXPECT_NE(window.Table()->cellWidget(1, CAlarmCenterWindow::ColTips), nullptr);
    EXPECT_TRUE(window.Table()->isRowHidden(1));   // the confirmed filter shows ongoing alarms only
    // The ended k1 no longer counts, so the count drops from 1 to 0.
    EXPECT_EQ(window.GetSeriousAlarmCount(QStringLiteral("Map AW1")), 0);

    // Unknown type names show the placeholder; server text stays plain.
    AlarmInfo bare = MakeAlarm("k3", "XX", 11, 2, false, "t3");
    bare.strMainTypeName.clear();
    bare.strSubTypeName.clear();
    bare.strAlarmParam1 = QStringLiteral("<b>hot</b>");
    Emit(bare);
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColMainType), QStringLiteral("Unkown"));
    // Map "XX" is not registered, so the map column is empty.
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColMap), QString());
    // The description is kept as literal text, tags included.
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColDescription), QStringLiteral("<b>hot</b>"));
}

// The table is filled to kMaxRows without show, so no filter defaults are confirmed here.
TEST_F(AlarmWindows, CentreDropsTheBottomRowBeyondAThousand)
{
    CAlarmCenterWindow window;
    for (int i = 0; i < CAlarmCenterWindow::kMaxRows; ++i)
        Emit(MakeAlarm(QStringLiteral("e%1").arg(i), "AW1", 2, 2, false, "t"));
    ASSERT_EQ(window.Table()->rowCount(), CAlarmCenterWindow::kMaxRows);
    // Sorting does not stop new rows from coming in at the top.
    window.Table()->horizontalHeader()->setSortIndicator(CAlarmCenterWindow::ColKey, Qt::AscendingOrder);
    // Runs the header-click slot with the sort indicator already set, as a real header click
    // would.
    window.OnSectionClicked(CAlarmCenterWindow::ColKey);
    // Read before the next emit, because that emit evicts this bottom row.
    const QString bottom = Cell(window, CAlarmCenterWindow::kMaxRows - 1, CAlarmCenterWindow::ColKey);
    Emit(MakeAlarm("new", "AW1", 2, 2, false, "t"));
    // One row in, one out: the count stays at kMaxRows, and the new key is in row 0 despite the
    // ascending key sort.
    EXPECT_EQ(window.Table()->rowCount(), CAlarmCenterWindow::kMaxRows);
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColKey), QStringLiteral("new"));
    // The evicted key is new again when it recurs.
    Emit(MakeAlarm(bottom, "AW1", 2, 2, true, "t"));
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColKey), bottom);
    EXPECT_EQ(Cell(window, 0, CAlarmCenterWindow::ColStatus), QStringLiteral("End"));
}

TEST_F(AlarmWindows, CentreFiltersAgreeForLiveAndConfirmedRows)
{
    CAlarmCenterWindow window;
    window.show();
    // Main type 2 of a device alarm and of a server alarm: the same number, different keys.
    AlarmInfo device = MakeAlarm("d", "AW1", 1, 1, false, "t1");
    AlarmInfo server = MakeAlarm("s", "AW1", 2, 1, false, "t2");
    Emit(device);
    Emit(server);
    auto* mainType = Combo(&window, "m_pComboBoxMainType");
    // A main type chosen in the box (its key is module * 100 + main type).
    mainType->addItem(QStringLiteral("Motion"), 102);
    mainType->setCurrentIndex(mainType->count() - 1);
    // Filter choices take effect only on Confirm.
    Button(&window, "m_pBtnConfirm")->click();
    // The device alarm was emitted first, so it sits in row 1 under the newer server row.
    EXPECT_FALSE(window.Table()->isRowHidden(1));   // device
    EXPECT_TRUE(window.Table()->isRowHidden(0));    // server
    // The same rows arriving now are judged alike.
    Emit(MakeAlarm("d2", "AW1", 1, 1, false, "t3"));
    Emit(MakeAlarm("s2", "AW1", 2, 1, false, "t4"));
    EXPECT_FALSE(window.Table()->isRowHidden(1));
    EXPECT_TRUE(window.Table()->isRowHidden(0));
    Button(&window, "m_pBtnConfirm")->click();
    // After re-confirming, d and d2 are visible and s and s2 are hidden: 2 of 4.
    EXPECT_EQ(ShownRows(window), 2);

    // Reset alone changes nothing until confirmed.
    Button(&window, "m_pBtnReset")->click();
    EXPECT_EQ(ShownRows(window), 2);
    Button(&window, "m_pBtnConfirm")->click();
    EXPECT_EQ(ShownRows(window), 4);

    // Clear empties the table and tells the strip; the filter stays.
    QSignalSpy cleared(&window, &CAlarmCenterWindow::SignalClearAlarm);
    Button(&window, "m_pBtnClear")->click();
    EXPECT_EQ(window.Table()->rowCount(), 0);
    EXPECT_EQ(cleared.count(), 1);
    // The key is new again after Clear, and it passes the kept filter, so it comes back as the
    // only row.
    Emit(device);
    EXPECT_EQ(window.Table()->rowCount(), 1);

    // Reopening sets the current map, "Serious" and "Start" again.
    Combo(&window, "m_pComboBoxLevel")->setCurrentIndex(2);
    window.hide();
    window.show();
    EXPECT_EQ(Combo(&window, "m_pComboBoxLevel")->currentIndex(), 1);
    EXPECT_EQ(Combo(&window, "m_pComboBoxStatus")->currentIndex(), 1);
    EXPECT_EQ(Combo(&window, "m_pComboBoxMap")->currentText(), QStringLiteral("Map AW1"));
}

TEST_F(AlarmWindows, CentreRowSelectionNamesTheRobot)
{
    std::vector<int> selected;
    // Records each robot id passed to the selection hook and reports success.
    Qarvel::SetAlarmSelectRobot([&](int id, bool, bool) {
        selected.push_back(id);
        return true;
    });
    CAlarmCenterWindow window;
    QSignalSpy robots(&window, &CAlarmCenterWindow::SignalCurrentRobotId);
    QSignalSpy maps(&window, &CAlarmCenterWindow::SignalAlarmChangeMap);
    // For each source text, the robot id the test expects to be selected. A digit-only source
    // gives that number, and a number in parentheses gives the number inside. "abc" gives 0, and
    // -1 marks a row on another map that must select nothing.
    const struct { const char* source; const char* map; int robot; } rows[] = {
        {"12", "AW1", 12}, {"SRV(7)", "AW1", 7}, {"3(44)", "AW1", 44}, {"abc", "AW1", 0}, {"5", "AW2", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        selected.clear();
        const int before = robots.count();
        Emit(MakeAlarm(QString::fromLatin1(row.source), QString::fromLatin1(row.map), 2, 1, false, "t",
                       QString::fromLatin1(row.source)));
        // Calls the slot directly on row 0's source cell, where each new alarm lands.
        window.OnSelectedItem(window.Table()->item(0, CAlarmCenterWindow::ColSource));
        if (row.robot < 0) {
            EXPECT_TRUE(selected.empty());
            EXPECT_EQ(robots.count(), before);
            // The selection is refused because the row is on another map. A double click instead
            // asks to change to that map, sending its name as a std::string.
            window.OnRowDoubleClicked(window.Table()->model()->index(0, 1));
            // Only the AW2 row double-clicks, so the cumulative spy holds exactly one entry.
            ASSERT_EQ(maps.count(), 1);
            EXPECT_EQ(maps.at(0).at(0).value<std::string>(), "Map AW2");
        } else {
            EXPECT_EQ(selected, std::vector<int>{row.robot});
            // Id 0 still reaches the hook, but only a positive id emits SignalCurrentRobotId.
            EXPECT_EQ(robots.count(), before + (row.robot > 0 ? 1 : 0));
        }
    }
}

TEST_F(AlarmWindows, StripShowsTheNewestOngoingAlarmOfTheCurrentMap)
{
    CAlarmInfoWidget strip;
    strip.show();
    ASSERT_FALSE(strip.IsSelectedView());
    // A General alarm is still shown in the strip's slot.
    Emit(MakeAlarm("a", "AW1", 1, 2, false, "2024-01-01 00:00:10", "12"));
    EXPECT_EQ(StateText(&strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm", "m_pLabelDeviceNumAlarmHover"}),
              QStringLiteral("12"));
    EXPECT_EQ(StateText(&strip, {"m_pLabelDeviceWarnInfo", "m_pLabelDeviceWarnInfoHover"}),
              QStringLiteral("Device Alarm; Motion; Stopped; "));
    // The fixture's settings give sound mode 0, so nothing is played.
    ASSERT_EQ(output->calls.size(), 0u);   // sound mode 0

    // An older start time leaves the slot; a newer one replaces it.
    Emit(MakeAlarm("b", "AW1", 1, 2, false, "2024-01-01 00:00:05", "13"));
    EXPECT_EQ(StateText(&strip, {"m_pLabelDeviceNumAlarm", "m_pLabelDeviceNum"}), QStringLiteral("12"));
    // Being newer, the server alarm replaces the device alarm on view, so the device number
    // empties. The AW2 alarm after it is ignored.
    Emit(MakeAlarm("c", "AW1", 2, 2, false, "2024-01-01 00:00:20", "SRV(14)"));
    Emit(MakeAlarm("x", "AW2", 1, 1, false, "2024-01-01 00:00:30", "15"));   // another map: ignored
    EXPECT_EQ(StateText(&strip, {"m_pLabelDeviceNumAlarm", "m_pLabelDeviceNum"}), QString());
    EXPECT_TRUE(StateText(&strip, {"m_pLabelServiceWarnInfo", "m_pLabelServiceWarnInfoHover"})
                    .startsWith(QStringLiteral("Sever Alarm; ")));
    // An ended alarm of another key leaves the slot alone; the one on view empties it.
    Emit(MakeAlarm("a", "AW1", 1, 2, true, "2024-01-01 00:00:10", "12"));
    EXPECT_FALSE(StateText(&strip, {"m_pLabelServiceWarnInfo", "m_pLabelServiceWarnInfoHover"}).isEmpty());
    // Ending the alarm on view clears the service slot, and the device slot stays empty because
    // "a" has already ended.
    Emit(MakeAlarm("c", "AW1", 2, 2, true, "2024-01-01 00:00:20", "SRV(14)"));
    EXPECT_TRUE(StateText(&strip, {"m_pLabelServiceWarnInfo", "m_pLabelServiceWarnInfoHover"}).isEmpty());
    EXPECT_TRUE(StateText(&strip, {"m_pLabelDeviceWarnInfo", "m_pLabelDeviceWarnInfoHover"}).isEmpty());
}

TEST_F(AlarmWindows, StripAnnouncesOnlyWhatItTakes)
{
    // Settings and the sound-mode source both give mode 2 before the strip is built.
    SetAlarmSettings(2, 2);
    CTextSpeechManage::SetSoundModeSource([] { return 2; });
    // An announcer may exist from an earlier test with another mode, so it is refreshed before the
    // strip is built.
    if (CTextSpeechManage* existing = CTextSpeechManage::Instance())
        existing->RefreshSoundMode();
    CAlarmInfoWidget strip;
    CTextSpeechManage::Instance()->RefreshSoundMode();
    // Mode 2: a general alarm is counted, not announced, not shown.
    Emit(MakeAlarm("g", "AW1", 1, 2, false, "t1"));
    EXPECT_TRUE(output->calls.empty());
    EXPECT_TRUE(StateText(&strip, {"m_pLabelDeviceWarnInfo", "m_pLabelDeviceWarnInfoHover"}).isEmpty());
    // A serious one is spoken: robot, kind and detail.
    AlarmInfo serious = MakeAlarm("s", "AW1", 1, 1, false, "t2", "12");
    Emit(serious);
    // Speech mode emits a stop before the speak, so the spoken text is at index 1.
    ASSERT_EQ(output->calls.size(), 2u);
    // The spoken text is the robot as "Device" plus the number, then the kind, then the detail,
    // joined with semicolons.
    EXPECT_EQ(output->calls[1], "speak Device12;Device Alarm;Motion; Stopped; ;");
    // The same start time again is neither announced nor shown anew.
    Emit(MakeAlarm("s2", "AW1", 1, 1, false, "t2", "13"));
    EXPECT_EQ(output->calls.size(), 2u);
    // A charge alarm: its detail only.
    AlarmInfo charge = MakeAlarm("ch", "AW1", 11, 1, false, "t3", "");
    charge.strMainTypeName.clear();
    charge.strSubTypeName.clear();
    charge.strAlarmParam1 = QStringLiteral("pile 3 hot");
    Emit(charge);
    // Again a stop, then the speak at index 3.
    ASSERT_EQ(output->calls.size(), 4u);
    EXPECT_EQ(output->calls[3], "speak pile 3 hot;");
    // Badge: ongoing serious alarms of the current map in the centre.
    EXPECT_EQ(StateText(&strip, {"m_pLabelTotalNum", "m_pLabelTotalNumMore"}), QStringLiteral("3"));
}

// The alarm tone switched on in the settings dialog sounds for the next alarm, without a
// restart; switched off again, the next alarm is silent.
TEST_F(AlarmWindows, SoundSavedInTheSettingsDialogTakesEffectForTheNextAlarm)
{
    // The stored settings are kept so they can be written back at the end.
    ParamSetupInfo stored;
    CXmlParamOperate::Instance().GetParamSetup(stored);
    QTemporaryDir recordings;
    ParamSetupInfo setup = stored;
    setup.strVedioSavePath = recordings.path().toStdString();   // a folder the dialog accepts
    // The test starts silent, with the sound switch off.
    setup.iAlarmTip = 2;
    setup.iAlarmSound = 0;
    CXmlParamOperate::Instance().SetParamSetup(setup);
    // A null source makes the announcer read the stored settings, as the program does.
    CTextSpeechManage::SetSoundModeSource(nullptr);   // the stored settings, as the program reads them
    CAlarmInfoWidget strip;
    CTextSpeechManage::Instance()->RefreshSoundMode();   // the announcer as the program starts it
    Emit(MakeAlarm("s1", "AW1", 1, 1, false, "t1"));
    EXPECT_TRUE(output->calls.empty());

    const std::string tone = "tone " + (QCoreApplication::applicationDirPath() + "/alarm.wav").toStdString();
    // One pass per switch position, with the calls expected for the next alarm.
    struct Step
    {
        bool soundOn;
        std::vector<std::string> heard;
    };
    int alarm = 2;
    // Each alarm gets a fresh key and start time, since a repeated start time is not announced.
    for (const Step& step : {Step{true, {tone}}, Step{false, {}}}) {
        SCOPED_TRACE(step.soundOn);
        Qarvel::CParamSetup dialog;
        dialog.LoadParam();
        // The switch and radio button are set the way an operator would set them, then Confirm
        // saves.
        dialog.findChild<QarvelGUIToolKit::SwitchButton*>(QStringLiteral("m_pAlarmSoundSwitch"))->setChecked(step.soundOn);
        if (step.soundOn)
            dialog.findChild<QRadioButton*>(QStringLiteral("m_pRdbAlarmTone"))->setChecked(true);
        dialog.GetConfirmBtn()->click();
        // Without acceptance nothing is saved, and the alarm check after it would test the old
        // settings.
        ASSERT_EQ(QDialog::Accepted, dialog.result());
        output->calls.clear();
        Emit(MakeAlarm(QStringLiteral("s%1").arg(alarm), "AW1", 1, 1, false, QStringLiteral("t%1").arg(alarm)));
        ++alarm;
        EXPECT_EQ(step.heard, output->calls);
    }
    CXmlParamOperate::Instance().SetParamSetup(stored);
}

TEST_F(AlarmWindows, StripBadgeCapsAtNinetyNinePlusAndModeOffShowsZero)
{
    CAlarmInfoWidget strip;
    for (int i = 0; i < 100; ++i)
        Emit(MakeAlarm(QStringLiteral("s%1").arg(i), "AW1", 1, 1, false, QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0'))));
    QLabel* badge = StateLabel(&strip, {"m_pLabelTotalNumMore"});
    ASSERT_NE(badge, nullptr);
    // The count is 100, so the badge switches to its "More" label and shows "99+".
    EXPECT_EQ(badge->text(), QStringLiteral("99+"));
    EXPECT_TRUE(badge->isEnabled());

    // Tips are switched off: the badge moves to the plain label and shows a disabled 0. The strip
    // moves to its selected view with the no-alarm button.
    strip.OnAlarmTip(false, false);
    badge = StateLabel(&strip, {"m_pLabelTotalNum"});
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("0"));
    EXPECT_FALSE(badge->isEnabled());
    EXPECT_TRUE(strip.IsSelectedView());
    EXPECT_NE(strip.findChild<QPushButton*>(QStringLiteral("m_pBtnShowTypeNoAlarm")), nullptr);
    strip.OnShowTypeList();   // opens nothing in mode 0
    EXPECT_FALSE(strip.TypeList()->isVisible());

    // Clearing the centre drops the count.
    strip.OnAlarmTip(true, true);
    // Clearing the centre owned by the strip resets the badge count to 0.
    strip.AlarmCenter()->OnClear();
    EXPECT_EQ(StateText(&strip, {"m_pLabelTotalNum", "m_pLabelTotalNumMore"}), QStringLiteral("0"));
}

TEST_F(AlarmWindows, StripSelectedRobotView)
{
    CAlarmInfoWidget strip;
    strip.show();
    strip.OnMapEvent(2025, 0, 12);   // not a click on an element
    EXPECT_FALSE(strip.IsSelectedView());
    // Robot 12 on map element 0 selects it, and its number shows even before any alarm.
    strip.OnMapEvent(2024, 0, 12);
    EXPECT_TRUE(strip.IsSelectedView());
    EXPECT_EQ(StateText(&strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm"}), QStringLiteral("12"));
    // Alarms of another robot change nothing on view; those of robot 12 are shown.
    Emit(MakeAlarm("o", "AW1", 1, 1, false, "t1", "13"));
    EXPECT_EQ(StateText(&strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm"}), QStringLiteral("12"));
    EXPECT_TRUE(StateText(&strip, {"m_pLabelDeviceWarnInfo", "m_pLabelDeviceWarnInfoHover"}).isEmpty());
    AlarmInfo mine = MakeAlarm("m", "AW1", 1, 1, false, "t2", "12");
    // Markup in the detail checks that the label shows it literally.
    mine.strAlarmParam1 = QStringLiteral("<img src=x>");
    Emit(mine);
    QLabel* info = StateLabel(&strip, {"m_pLabelDeviceWarnInfo", "m_pLabelDeviceWarnInfoHover"});
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), QStringLiteral("Motion; Stopped; <img src=x>"));
    // Plain text format keeps the tag from being rendered as HTML.
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    EXPECT_NE(strip.findChild<QLabel*>(QStringLiteral("m_pLabelDeviceNumAlarm")), nullptr);
    // Its end empties the view but keeps the robot number.
    Emit(MakeAlarm("m", "AW1", 1, 1, true, "t2", "12"));
    EXPECT_TRUE(StateText(&strip, {"m_pLabelDeviceWarnInfo", "m_pLabelDeviceWarnInfoHover"}).isEmpty());
    EXPECT_EQ(StateText(&strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm"}), QStringLiteral("12"));

    // Back to "New alarm" through the list: the newest alarm has ended, so nothing shows
    // (no older alarm comes back).
    strip.OnShowTypeList();
    EXPECT_TRUE(strip.TypeList()->isVisible());
    // Item 0 returns to the newest-alarm view and closes the list.
    strip.OnClickedListWidget(strip.TypeList()->item(0));
    EXPECT_FALSE(strip.IsSelectedView());
    EXPECT_FALSE(strip.TypeList()->isVisible());
    // The newest alarm has ended, so the slot stays empty instead of falling back to an older one.
    EXPECT_TRUE(StateText(&strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm"}).isEmpty());
    Emit(MakeAlarm("n", "AW1", 2, 1, false, "t5", "SRV(21)"));
    EXPECT_TRUE(StateText(&strip, {"m_pLabelServiceWarnInfo", "m_pLabelServiceWarnInfoHover"})
                    .startsWith(QStringLiteral("Sever Alarm; ")));

    // A map change empties every slot; the view stays.
    emit CAlarmManager::Instance().SignalChangeMap("AW2");
    EXPECT_TRUE(StateText(&strip, {"m_pLabelDeviceNum", "m_pLabelDeviceNumAlarm"}).isEmpty());
    EXPECT_FALSE(strip.IsSelectedView());

    // "Current Selected" without a robot says so.
    strip.OnShowTypeList();
    // Item 1 is "Current Selected", and no robot is selected after the map change.
    strip.OnClickedListWidget(strip.TypeList()->item(1));
    QLabel* notSelected = strip.findChild<QLabel*>(QStringLiteral("m_pLabelNotSelectedDeviceTip"));
    ASSERT_NE(notSelected, nullptr);
    EXPECT_TRUE(notSelected->isVisible());
    EXPECT_EQ(notSelected->text(), QStringLiteral("Not Selected Device"));
}

TEST_F(AlarmWindows, StripTipButtonShowsTheTip)
{
    CAlarmInfoWidget strip;
    strip.show();
    AlarmInfo alarm = MakeAlarm("t", "AW1", 1, 1, false, "t1", "12");
    // Main type 2 and sub type 4 on a device alarm should give the same tip as GetTips(1, 2, 4)
    // above.
    alarm.iMainType = 2;
    alarm.iSubType = 4;
    Emit(alarm);
    QPushButton* tip = nullptr;
    // Several buttons share this name, so the visible one is taken.
    for (QPushButton* b : strip.findChildren<QPushButton*>(QStringLiteral("m_pBtnTip")))
        if (b->isVisible())
            tip = b;
    ASSERT_NE(tip, nullptr);
    QString shown;
    // The hook is left installed, and the fixture's TearDown removes it.
    CAlarmTipsDialog::SetShowHook([&](CAlarmTipsDialog* dialog) { shown = dialog->TipText(); });
    tip->click();
    EXPECT_EQ(shown, QStringLiteral("1. try to recover through urgent stop."));
}

} // namespace
