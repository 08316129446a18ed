/*
 * Covers CHoverDialog toasts, CLoadingDialog and CWaitWatcher. The current toast is reached
 * through the static CurrentToast. The helpers find the toast's hide timer and fade animation by
 * object name and the tests use the result without a null check, so renaming those children breaks
 * them. CSlowJob supplies work that spins until the test sets release, and WatcherFixture creates
 * the watcher instance and deletes it on scope exit. The contrast test lays each small window over
 * coloured backdrops and measures its text against what shows behind it.
 */
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/LoadingDialog.h"
#include "toolkit/Dialog/WaitWatcher.h"

#include "TextContrast.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

using namespace QarvelGUIToolKit;

namespace {

QTimer* HideTimer(CHoverDialog* toast) { return toast->findChild<QTimer*>(QStringLiteral("m_pHideTimer")); }
QPropertyAnimation* Fade(CHoverDialog* toast)
{
    return toast->findChild<QPropertyAnimation*>(QStringLiteral("m_pFade"));
}

class CSlowJob
{
public:
    // done, release and calls are atomic because Work runs off the GUI thread while the test reads
    // done and sets release. lastArgument is read only after the future has finished.
    std::atomic<bool> done{false};
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    std::string lastArgument;

    // Runs until the test releases it (half a minute at most).
    bool Work()
    {
        ++calls;
        // The loop checks release every 10 ms, and 3000 rounds caps the wait at 30 s.
        for (int i = 0; i < 3000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        done = true;
        return true;
    }

    bool Quick(std::string argument)
    {
        lastArgument = argument;
        ++calls;
        return true;
    }
};

struct WatcherFixture
{
    QObject app;
    // The watcher is created with app as its parent. The destructor body calls DeleteInstance
    // before app is destroyed, so each test starts without an instance.
    CWaitWatcher* watcher = CWaitWatcher::CreateInstance(&app);
    ~WatcherFixture() { CWaitWatcher::DeleteInstance(); }
};

} // namespace

TEST(HoverDialog, OneToastAtATime)
{
    QWidget parent;
    CHoverDialog::ShowInfo(QStringLiteral("first"), true, &parent);
    QPointer<CHoverDialog> first = CHoverDialog::CurrentToast();
    ASSERT_TRUE(first);
    // A second toast deletes the first, as the null QPointer and the single child under parent
    // show.
    CHoverDialog::ShowInfoFail(QStringLiteral("second"), &parent);
    EXPECT_TRUE(first.isNull());
    CHoverDialog* second = CHoverDialog::CurrentToast();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetText(), QStringLiteral("second"));
    EXPECT_FALSE(second->IsSucc());
    EXPECT_EQ(parent.findChildren<CHoverDialog*>().size(), 1);
}

TEST(HoverDialog, ToastGoesWithItsParentWithoutAStalePointer)
{
    auto* parent = new QWidget;
    CHoverDialog::ShowInfoOperate(true, parent);
    ASSERT_NE(CHoverDialog::CurrentToast(), nullptr);
    EXPECT_EQ(CHoverDialog::CurrentToast()->GetText(), QStringLiteral("Operate success"));
    EXPECT_TRUE(CHoverDialog::CurrentToast()->IsSucc());
    // Deleting the parent deletes its toast, and CurrentToast then returns null rather than a
    // dangling pointer.
    delete parent;
    EXPECT_EQ(CHoverDialog::CurrentToast(), nullptr);
    // With a null parent the toast has no owner, so the test deletes it.
    CHoverDialog::ShowInfoOperate(false, nullptr);
    EXPECT_EQ(CHoverDialog::CurrentToast()->GetText(), QStringLiteral("Operate failed"));
    delete CHoverDialog::CurrentToast();
}

TEST(HoverDialog, FadeRunsThreeSecondsAndPausesWhileHovered)
{
    CHoverDialog::ShowInfoSucc(QStringLiteral("Saved"), nullptr);
    CHoverDialog* toast = CHoverDialog::CurrentToast();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(HideTimer(toast)->isActive());
    EXPECT_EQ(HideTimer(toast)->interval(), 3000);
    EXPECT_EQ(Fade(toast)->duration(), 3000);
    EXPECT_EQ(Fade(toast)->state(), QAbstractAnimation::Running);

    // Enter stops the hide timer and pauses the fade, so after 300 ms the toast is still visible.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(toast, &enter);
    EXPECT_FALSE(HideTimer(toast)->isActive());
    EXPECT_EQ(Fade(toast)->state(), QAbstractAnimation::Paused);
    QTest::qWait(300);
    EXPECT_TRUE(toast->isVisible()) << "hovered: no time passes";

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(toast, &leave);
    EXPECT_TRUE(HideTimer(toast)->isActive());
    // After Leave the timer runs again with no more than the full 3000 ms left, plus 200 ms of
    // slack.
    EXPECT_LE(HideTimer(toast)->remainingTime(), 3200);  // coarse timers may run 5% late
    EXPECT_EQ(Fade(toast)->state(), QAbstractAnimation::Running);

    // Left alone it is gone within the remaining display time (generous bound).
    EXPECT_TRUE(QTest::qWaitFor([toast] { return !toast->isVisible(); }, 6000));
    delete toast;
}

// The toast stays fully opaque, so readable, for two of its three seconds, then fades out.
TEST(HoverDialog, OpaqueForTwoSecondsThenFadesOut)
{
    CHoverDialog::ShowInfoSucc(QStringLiteral("Saved"), nullptr);
    CHoverDialog* toast = CHoverDialog::CurrentToast();
    ASSERT_NE(toast, nullptr);
    const struct
    {
        int atMs;
        double opacity;
    } cases[] = {{0, 1.0}, {1000, 1.0}, {1990, 1.0}, {2500, 0.5}, {3000, 0.0}};
    for (const auto& c : cases) {
        // Setting the animation's time directly checks the curve without waiting in real time.
        Fade(toast)->setCurrentTime(c.atMs);
        EXPECT_NEAR(toast->windowOpacity(), c.opacity, 0.02) << "at " << c.atMs << " ms";
    }
    delete toast;
}

// The toast and the loading box in the shipped skin's look, laid over light and dark windows
// as the compositor lays them: their windows are translucent (room for the shadow), and the
// backdrop their skin gives is painted there, so that their light text stands out from it at
// least 4.5:1, as WCAG asks of normal text, whatever lies under them. Each is a child of the
// window that asked, whose sheet (after the toolkit's, as the programs' is) gives its own
// labels a dark text, as the map bar's does.
TEST(SmallWindows, TextStandsOutOverLightAndDarkWindows)
{
    QFile sheet(QStringLiteral(QARVEL_SKIN_QSS_DIR "/QarvelGUIToolKit/Dialog.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly)) << sheet.fileName().toStdString();
    QWidget asker;
    // The appended rule gives every QLabel under the asker dark text, so the windows' own sheet
    // must override it for their labels to keep their light text.
    asker.setStyleSheet(QString::fromUtf8(sheet.readAll()) +
                        QStringLiteral("\nQWidget QLabel { font: 13px; color: rgb(60, 66, 80); }\n"));
    enum Kind { Success, Failure, Loading };
    const struct
    {
        Kind kind;
        QRgb under;   // what lies under the window
    } cases[] = {{Success, qRgb(255, 255, 255)}, {Failure, qRgb(255, 255, 255)}, {Success, qRgb(245, 246, 247)},
                 {Success, qRgb(38, 54, 81)},    {Loading, qRgb(255, 255, 255)}, {Loading, qRgb(245, 246, 247)},
                 {Loading, qRgb(38, 54, 81)},    {Loading, qRgb(0, 0, 0)}};
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> window;
        if (c.kind == Loading) {
            auto* loading = new CLoadingDialog(&asker);
            // A timeout of -1 keeps the box open for the whole measurement.
            loading->ShowLoading(QStringLiteral("Map Loading..."), -1);
            loading->show();
            window.reset(loading);
        } else {
            CHoverDialog::ShowInfo(QStringLiteral("Stop Record Video success."), c.kind == Success, &asker);
            // The unique_ptr owns the toast and deletes it at the end of each round, so the next
            // ShowInfo starts with none.
            window.reset(CHoverDialog::CurrentToast());
        }
        ASSERT_NE(window, nullptr);
        QLabel* text = window->findChild<QLabel*>(QStringLiteral("m_pLabelText"));
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

        // Filling with the backdrop colour and drawing the grabbed, translucent window over it
        // imitates the compositor's result.
        QImage screen(window->size(), QImage::Format_RGB32);
        screen.fill(c.under);
        {
            QPainter painter(&screen);
            painter.drawImage(0, 0, window->grab().toImage());
        }
        // The label's rectangle is mapped into window coordinates, because the image starts at the
        // window's origin.
        const TextOnBackdrop measured = MeasureText(screen, QRect(text->mapTo(window.get(), QPoint(0, 0)), text->size()));
        EXPECT_GE(measured.ratio, 4.5) << window->objectName().toStdString() << ": text "
                                       << ColourName(measured.text).toStdString() << " on "
                                       << ColourName(measured.backdrop).toStdString() << " over "
                                       << ColourName(c.under).toStdString();
    }
}

TEST(LoadingDialog, PictureMakesAFullTurnInFourSteps)
{
    CLoadingDialog dialog;
    QLabel* icon = dialog.findChild<QLabel*>(QStringLiteral("m_pLabelIcon"));
    ASSERT_NE(icon, nullptr);
    const QImage start = icon->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(start.isNull()) << "the test skin's loading picture";

    // One tick changes the picture and four ticks bring it back to the start, so each tick turns
    // it a quarter.
    QMetaObject::invokeMethod(&dialog, "OnLoadingIconTimerOut");
    EXPECT_NE(icon->pixmap(Qt::ReturnByValue).toImage(), start);
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(&dialog, "OnLoadingIconTimerOut");
    EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).toImage(), start);
}

TEST(LoadingDialog, NoTimeOutMeansOnlyStopCloses)
{
    // Both 0 and -1 mean no timeout: only the stop queued for 150 ms ends exec, with Accepted, and
    // no timeout signal is emitted.
    for (int timeout : {0, -1}) {
        CLoadingDialog dialog;
        QSignalSpy outTime(&dialog, &CLoadingDialog::SignalLoadingOutTime);
        dialog.ShowLoading(QStringLiteral("Loading"), timeout);
        EXPECT_EQ(dialog.GetText(), QStringLiteral("Loading"));
        QTimer::singleShot(150, &dialog, &CLoadingDialog::OnStopLoading);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(outTime.count(), 0);
    }
}

TEST(WaitWatcher, FinishedWorkClosesTheDialogAndPassesTheArgument)
{
    WatcherFixture fixture;
    CSlowJob job;
    QSignalSpy outTime(fixture.watcher, &CWaitWatcher::SignalLoadingOutTime);
    // Quick returns at once, so RunWithLoading hands back a finished future and the string reaches
    // the job unchanged.
    QFuture<void> work = fixture.watcher->RunWithLoading(&job, &CSlowJob::Quick, std::string("map-3"), nullptr,
                                                         QStringLiteral("Opening"), -1);
    EXPECT_TRUE(work.isFinished());
    EXPECT_EQ(job.lastArgument, "map-3");
    EXPECT_EQ(outTime.count(), 0);
    EXPECT_FALSE(fixture.watcher->HasPendingWork());
}

TEST(WaitWatcher, TimeOutReturnsEarlyAndTheCallerWaitsBeforeDeleting)
{
    WatcherFixture fixture;
    auto* job = new CSlowJob;
    QSignalSpy outTime(fixture.watcher, &CWaitWatcher::SignalLoadingOutTime);
    QElapsedTimer timer;
    timer.start();
    // With a 100 ms timeout the call returns while Work still runs: one timeout signal is emitted
    // and the work stays pending. The job is on the heap so that it can outlive this call.
    QFuture<void> work = fixture.watcher->RunWithLoading(job, &CSlowJob::Work, nullptr, QStringLiteral("Wait"), 100);
    EXPECT_LT(timer.elapsed(), 20000);   // well before the unreleased work would end
    EXPECT_EQ(outTime.count(), 1);
    EXPECT_FALSE(job->done.load());
    EXPECT_TRUE(fixture.watcher->HasPendingWork());

    // The contract: the object outlives its work.
    job->release = true;
    work.waitForFinished();
    EXPECT_TRUE(job->done.load());
    EXPECT_FALSE(fixture.watcher->HasPendingWork());
    delete job;
}

TEST(WaitWatcher, WatcherWaitsForWorkThatOutlivedItsDialog)
{
    CSlowJob job;
    {
        WatcherFixture fixture;
        // Release is set inside the scope; done being true after the fixture is destroyed shows
        // that deleting the watcher waited for the running work.
        fixture.watcher->RunWithWaitDialog(&job, &CSlowJob::Work, nullptr, QStringLiteral("Init"), 50);
        EXPECT_FALSE(job.done.load());
        job.release = true;
    }
    EXPECT_TRUE(job.done.load());
}
