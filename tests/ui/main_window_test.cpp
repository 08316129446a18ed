// The main window as the operator meets it (offscreen): the side panel's widths, the
// window manager's close asking first, the disk check stopping a recording from the GUI
// thread, and the recording indicator's clock.
#include "Shell/ApplicationNativeEventFilter.h"
#include "Lock/AutoLockMrg.h"
#include "MainWindow/DiskCheck.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/VideoRecordWidget.h"

#include "Controller/AlarmManager/AlarmManager.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "BasicParamManage/ParamSetupInfo.h"
#include "DbModule/DbModule.h"

#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>

using Qarvel::CDiskCheckSources;
using Qarvel::CMainWindow;
using Qarvel::CVideoRecordWidget;
using Qarvel::CDbModule;
using QarvelGUIToolKit::CWarnDialog;

namespace {

// Used by the disk-check cases below; 100 * MiB is 104857600 bytes and 20 * MiB is 20971520.
constexpr std::uint64_t MiB = 1024 * 1024;

// Builds disk-check sources that answer from fixed values and never touch the disk. Each lambda
// captures its value by copy, so the result outlives the arguments. answer is what freeSpace
// returns: 0 means the space was measured, and the cases use -1 for a query that fails.
CDiskCheckSources Sources(bool recording, std::string folder, bool systemFs, std::uint64_t freeBytes, int answer = 0)
{
    CDiskCheckSources sources;
    sources.isRecording = [recording] { return recording; };
    sources.recordingFolder = [folder] { return folder; };
    sources.systemDrive = [] { return std::string("/"); };
    // Ignores the path: writes freeBytes whatever folder is asked about, then returns answer.
    sources.freeSpace = [freeBytes, answer](const std::string&, std::uint64_t& out) {
        out = freeBytes;
        return answer;
    };
    // Both paths are ignored; systemFs alone decides whether the recording folder counts as being
    // on the system filesystem.
    sources.sameFilesystem = [systemFs](const std::string&, const std::string&) { return systemFs; };
    return sources;
}

// A missing label gives a readable placeholder instead of a null dereference, so a failed
// expectation names the label that was not found.
QString LabelText(QWidget* parent, const char* name)
{
    QLabel* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

void Tick(CVideoRecordWidget& widget, int times)
{
    // Calls the slot synchronously on this thread, so each call advances the clock by exactly one
    // second without waiting for a timer.
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(&widget, "TimeSlot", Qt::DirectConnection);
}

// Runs the queued calls; true when one of them asked the application to quit. The quit
// request is then cleared, so later event loops of the test program run normally.
bool QuitWasRequested()
{
    // Lets calls queued by the code under test run first, such as a quit posted while the window
    // closed.
    QCoreApplication::processEvents();
    QEventLoop probe;
    // The probe's own exit code 7 differs from the 0 that QCoreApplication::quit gives, so any
    // other return shows that a quit was already pending.
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(7); });
    const bool requested = probe.exec() != 7;   // a pending quit ends every new loop at once
    // Queued on qApp, so the main loop started next ends as soon as it begins running events.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();   // starts and ends with the request cleared
    // The end of that loop announced the program's end, and the alarm manager stopped
    // taking alarms as it does then: later tests of this program get a new one.
    Qarvel::CAlarmManager::DestroyInstance();
    return requested;
}

class MainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set once for the whole suite, before any window of it is built.
        CMainWindow::SetProcessEndsWithWindow(false);
        // Reads the stored settings, which the recording and auto-lock tests below rely on.
        CXmlParamOperate::Instance().ReadParamSetup();   // the recording folder beside the program
    }
    void TearDown() override
    {
        // A default hook replaces any test's hook, so no lambda that holds a reference to a test's
        // local list outlives that test. Recording is switched off so the next test starts without
        // one.
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
        CDbModule::Instance().SetRecording(false);
    }
};

// The cases expect a stop at or below 100 MiB on the system filesystem and at or below 20 MiB
// elsewhere. So 90 MiB stops a recording on "/" but not on another filesystem. No stop is expected
// when nothing records, when the folder has no '/', or when the space query fails.
TEST(DiskCheck, ThresholdsFollowTheFilesystemOfTheRecordingFolder)
{
    struct Case
    {
        const char* what;
        bool recording;
        const char* folder;
        bool systemFs;
        std::uint64_t freeBytes;
        int answer;
        bool stop;
    };
    const Case cases[] = {
        {"system, 90 MiB", true, "/home/op/Video", true, 90 * MiB, 0, true},
        {"system, exactly 100 MiB", true, "/home/op/Video", true, 100 * MiB, 0, true},
        {"system, 100 MiB and a byte", true, "/home/op/Video", true, 100 * MiB + 1, 0, false},
        {"other, 90 MiB", true, "/data/Video", false, 90 * MiB, 0, false},
        {"other, exactly 20 MiB", true, "/data/Video", false, 20 * MiB, 0, true},
        {"other, 20 MiB and a byte", true, "/data/Video", false, 20 * MiB + 1, 0, false},
        {"not recording", false, "/home/op/Video", true, 0, 0, false},
        {"no slash in the folder", true, "D:\\Video", true, 0, 0, false},
        {"space cannot be asked", true, "/home/op/Video", true, 0, -1, false},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since every case shares one expectation line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.stop, Qarvel::DiskCheckWantsStop(Sources(c.recording, c.folder, c.systemFs, c.freeBytes, c.answer)));
    }
}

TEST(DiskCheck, DefaultSourcesMeasureThisMachine)
{
    const CDiskCheckSources sources = Qarvel::DefaultDiskCheckSources();
    std::uint64_t freeBytes = 0;
    // The folder does not exist, so this passes only if the default source can still report free
    // space for such a path.
    EXPECT_EQ(0, sources.freeSpace("/tmp/qarvel-folder-that-is-not-there/Video", freeBytes));
    EXPECT_GT(freeBytes, 0u);
    EXPECT_TRUE(sources.sameFilesystem("/", "/"));
}

// The bare labels at start have no trailing space; ResetTime switches to the spaced form.
TEST(RecordIndicator, ClockCarriesAndBlinks)
{
    CVideoRecordWidget widget;
    EXPECT_EQ(QStringLiteral("000"), LabelText(&widget, "m_pWidgetShowDay"));
    EXPECT_EQ(QStringLiteral("00"), LabelText(&widget, "m_pWidgetShowSecond"));
    widget.ResetTime();
    EXPECT_EQ(QStringLiteral("00 "), LabelText(&widget, "m_pWidgetShowSecond"));

    // The dot alternates on each tick: shown after the first, hidden after the second.
    Tick(widget, 1);
    EXPECT_TRUE(widget.DotShown());
    Tick(widget, 1);
    EXPECT_FALSE(widget.DotShown());
    // 1 + 1 + 57 ticks make 59 seconds; the next tick is the 60th, so seconds wrap to 00 and
    // minutes carry to 01.
    Tick(widget, 57);
    EXPECT_EQ(QStringLiteral("59 "), LabelText(&widget, "m_pWidgetShowSecond"));
    Tick(widget, 1);
    EXPECT_EQ(QStringLiteral("00 "), LabelText(&widget, "m_pWidgetShowSecond"));
    EXPECT_EQ(QStringLiteral("01 "), LabelText(&widget, "m_pWidgetShowMinute"));
    // 60 + 86340 = 86400 seconds, one full day, so the day counter carries to 001 and hours and
    // minutes read 00.
    Tick(widget, 3600 * 24 - 60);
    EXPECT_EQ(QStringLiteral("001 "), LabelText(&widget, "m_pWidgetShowDay"));
    EXPECT_EQ(QStringLiteral("00 "), LabelText(&widget, "m_pWidgetShowHour"));
    EXPECT_EQ(QStringLiteral("00 "), LabelText(&widget, "m_pWidgetShowMinute"));

    widget.StartTime();
    EXPECT_TRUE(widget.IsCounting());
    // Resetting also stops the count, as the disk-check test below relies on.
    widget.ResetTime();
    EXPECT_FALSE(widget.IsCounting());
    EXPECT_EQ(QStringLiteral("000 "), LabelText(&widget, "m_pWidgetShowDay"));
}

TEST_F(MainWindowTest, SidePanelFoldsAndWidens)
{
    CMainWindow window(nullptr, Sources(false, "/x", true, 0));
    window.show();
    EXPECT_EQ(CMainWindow::kPanelOpenWidth, window.SidePanelWidth());
    // The slots are called by name through the meta-object system, the same path a signal takes.
    QMetaObject::invokeMethod(&window, "OnHide", Q_ARG(bool, true));
    EXPECT_EQ(CMainWindow::kPanelFoldedWidth, window.SidePanelWidth());
    // A search widens a folded panel and shows page 1; closing the search goes back to page 0 and
    // to the folded width the panel had before.
    QMetaObject::invokeMethod(&window, "OnSearchParam", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("3")));
    EXPECT_EQ(CMainWindow::kPanelOpenWidth, window.SidePanelWidth());
    EXPECT_EQ(1, window.SidePanelPage());
    QMetaObject::invokeMethod(&window, "OnCloseSearchResult");
    EXPECT_EQ(0, window.SidePanelPage());
    EXPECT_EQ(CMainWindow::kPanelFoldedWidth, window.SidePanelWidth());
    QMetaObject::invokeMethod(&window, "OnHide", Q_ARG(bool, false));
    EXPECT_EQ(CMainWindow::kPanelOpenWidth, window.SidePanelWidth());
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("m_pWidgetMap")) != nullptr);
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("m_pWidgetAlarmInfo")) != nullptr);
}

TEST_F(MainWindowTest, WindowManagerCloseAsksFirst)
{
    CMainWindow window(nullptr, Sources(false, "/x", true, 0));
    window.show();
    QStringList asked;
    // Rejecting the confirmation must leave the window open and the disk check running.
    CWarnDialog::SetAnswerHook([&](CWarnDialog* box) {
        asked << box->GetTitle();
        box->reject();
    });
    // close() returns false when the close event is ignored.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.DiskCheckRunning());
    EXPECT_EQ(QStringList{QStringLiteral("Are you sure close the client?")}, asked);

    CWarnDialog::SetAnswerHook([&](CWarnDialog* box) {
        asked << box->GetTitle();
        box->accept();
    });
    // After acceptance the window hides, the disk check ends and the application is asked to quit.
    // One question is asked per close attempt, two in all.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.DiskCheckRunning());
    EXPECT_EQ(2, asked.size());
    EXPECT_TRUE(QuitWasRequested());
}

TEST_F(MainWindowTest, LowDiskStopsTheRecordingOnTheGuiThread)
{
    // Atomic because the check may call isRecording on a thread other than the one reading this
    // value afterwards.
    std::atomic<QThread*> checkedOn{nullptr};
    // 50 MiB on the system filesystem is below the 100 MiB threshold, so the check wants the
    // running recording stopped.
    CDiskCheckSources sources = Sources(true, "/home/op/Video", true, 50 * MiB);
    sources.isRecording = [&] {
        checkedOn = QThread::currentThread();
        return CDbModule::Instance().IsRecording();
    };
    CMainWindow window(nullptr, sources);
    window.show();
    // A recording as the map bar starts it; the indicator counts.
    QMetaObject::invokeMethod(&window, "OnStartStopRecord", Q_ARG(bool, true));
    ASSERT_NE(nullptr, window.RecordWidget());
    EXPECT_TRUE(window.RecordWidget()->IsCounting());
    EXPECT_TRUE(CDbModule::Instance().IsRecording());

    QElapsedTimer timer;
    timer.start();
    while (CDbModule::Instance().IsRecording() && timer.elapsed() < 10000)
        QTest::qWait(50);
    EXPECT_FALSE(CDbModule::Instance().IsRecording());
    EXPECT_EQ(QThread::currentThread(), checkedOn.load());
    // Reset, not hidden.
    EXPECT_FALSE(window.RecordWidget()->IsCounting());
    EXPECT_TRUE(window.RecordWidget()->isVisible());
    EXPECT_EQ(QStringLiteral("00 "), LabelText(window.RecordWidget(), "m_pWidgetShowSecond"));
}

TEST_F(MainWindowTest, FullScreenMessageDropsTheIndicatorAndStopsRecording)
{
    CMainWindow window(nullptr, Sources(false, "/x", true, 0));
    window.show();
    QMetaObject::invokeMethod(&window, "OnStartStopRecord", Q_ARG(bool, true));
    ASSERT_NE(nullptr, window.RecordWidget());
    // Event 2024 leaves the indicator in place; 2033 removes it and ends the recording.
    window.OnMapEvent(2024, 0, 0);
    EXPECT_NE(nullptr, window.RecordWidget());
    window.OnMapEvent(2033, 0, 0);
    EXPECT_EQ(nullptr, window.RecordWidget());
    EXPECT_FALSE(CDbModule::Instance().IsRecording());
}

TEST_F(MainWindowTest, EscapeNeverReachesADialogAndF1AsksForTheManual)
{
    Qarvel::CApplicationNativeEventFilter* filter =
        Qarvel::CApplicationNativeEventFilter::CreateInstance(QCoreApplication::instance());
    qApp->installEventFilter(filter);
    int escapes = 0;
    QObject scope;   // the counting connection ends with the test
    QObject::connect(filter, &Qarvel::CApplicationNativeEventFilter::SignalESCAPEKeyDown, &scope, [&] { ++escapes; });

    QDialog dialog;
    dialog.show();
    // Escape on a plain dialog must reach the filter's signal and leave the dialog open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(1, escapes);

    CMainWindow window(nullptr, Sources(false, "/x", true, 0));
    window.show();
    QTest::keyClick(&window, Qt::Key_F1);
    QarvelGUIToolKit::CHoverDialog* toast = QarvelGUIToolKit::CHoverDialog::CurrentToast();
    ASSERT_NE(nullptr, toast);
    const QList<QLabel*> labels = toast->findChildren<QLabel*>();
    bool found = false;
    // Every label of the toast is searched, since the message may sit in any of them.
    for (QLabel* label : labels)
        found = found || label->text() == QStringLiteral("Cannot find the user manual");
    EXPECT_TRUE(found);
    // Removed so later tests of this program run without the filter.
    qApp->removeEventFilter(filter);
}

TEST_F(MainWindowTest, StoredAutoLockIsArmedAtStartAndTheLockedClientRefusesToClose)
{
    Qarvel::ConnectAutoLockRelay();
    ParamSetupInfo stored;
    CXmlParamOperate::Instance().GetParamSetup(stored);
    ParamSetupInfo setup = stored;
    setup.iAutoLockSwitch = 1;
    setup.iAutoLockWaitTime = 7;
    CXmlParamOperate::Instance().SetParamSetup(setup);
    // The timer is stopped before the window is built, so an active timer afterwards comes from
    // the window's start-up. 7 minutes is 7 * 60000 = 420000 ms.
    Qarvel::CAutoLockMrg::Instance().StopAutoLock();

    CMainWindow window(nullptr, Sources(false, "/x", true, 0));
    EXPECT_EQ(7 * 60000, Qarvel::CAutoLockMrg::Instance().Interval());
    EXPECT_TRUE(Qarvel::CAutoLockMrg::Instance().IsTimerActive());
    // The stored settings come back at once, before the window is shown.
    CXmlParamOperate::Instance().SetParamSetup(stored);

    window.show();
    Qarvel::CAutoLockMrg::Instance().ShowLockWindow(false);
    QStringList asked;
    CWarnDialog::SetAnswerHook([&](CWarnDialog* box) {
        asked << box->GetTitle();
        box->accept();
    });
    // A locked client refuses to close without asking: the hook must never run.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(asked.isEmpty());
    Qarvel::CAutoLockMrg::Instance().StopAutoLock();
    // The lock window belongs to no main window here; leave it unlocked for later tests.
    if (Qarvel::CLockWindow* lock = Qarvel::CAutoLockMrg::Instance().LockWindow())
        lock->LeaveLock();
    // Clears the lock manager's window so later tests start without one.
    Qarvel::CAutoLockMrg::Instance().ResetLockWindow();
}

} // namespace
