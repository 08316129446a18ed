// The screen lock as the operator meets it (offscreen): the settings' announcement arms the
// idle timer, which locks after the interval (with a short test minute) and starts over at
// each input; while locked, clicks, keys, wheel turns and shortcuts reach nothing but the
// password prompt; the typed password unlocks only when its digest equals the login's, and
// Escape and close requests leave the prompt up.
#include "UiSite.h"

#include "Application/DirectLogin.h"
#include "Lock/AutoLockMrg.h"

#include "LoginManage/LoginManage.h"
#include "SetupControl/SetupControl.h"

#include "base/Digest.h"
#include "toolkit/Dialog/HoverDialog.h"

#include "WaitUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using Qarvel::CAutoLockMrg;
using Qarvel::CLockWindow;

namespace {

// Counts the input that reaches it.
class InputCounter : public QWidget
{
public:
    // Each counter rises only when an event is actually delivered to this widget, so a zero after
    // sending proves the lock held the event back.
    int presses = 0;
    int wheels = 0;
    int keys = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class ScreenLock : public ::testing::Test
{
protected:
    // Each test starts logged in as "op" on platform type 2, with a 200 ms lock minute, no
    // auto-lock timer running, and the target shown so it can receive input.
    void SetUp() override
    {
        ASSERT_TRUE(site.started);
        Qarvel::CDirectLoginRequest request;
        request.platformType = 2;
        request.address = QStringLiteral("127.0.0.1");
        request.port = site.WebPort();
        request.user = QStringLiteral("op");
        request.password = QStringLiteral("secret");
        std::string information;
        // A nonzero result means the login failed; the information text is printed with the
        // failure.
        ASSERT_EQ(0, Qarvel::LogInDirect(request, information)) << information;
        // Shrinks a lock minute to 200 ms, so an interval of 5 minutes becomes 1000 ms.
        CAutoLockMrg::Instance().SetMinuteMs(200);
        // Stops any timer left over, so nothing locks until a test arms it.
        CAutoLockMrg::Instance().StopAutoLock();
        target.show();
    }
    // Unlocks with the login's password if a test left the screen locked, so the next test does
    // not start behind the cover, then restores the 60000 ms minute.
    void TearDown() override
    {
        CAutoLockMrg& lock = CAutoLockMrg::Instance();
        lock.StopAutoLock();
        if (CLockWindow* window = lock.LockWindow()) {
            if (window->IsLocked()) {
                // Puts the password into the same field the prompt reads, then calls OnUnlock
                // directly instead of pressing a key.
                window->findChild<QLineEdit*>(QStringLiteral("m_pLineEditPassword"))->setText(QStringLiteral("secret"));
                window->OnUnlock();
            }
        }
        lock.SetMinuteMs(60000);
    }

    UiSite site;
    InputCounter target;
};

TEST_F(ScreenLock, AnnouncementFromTheSettingsArmsAndDisarmsTheIdleTimer)
{
    // Connects the relay first, so the settings' announcement reaches the lock manager.
    Qarvel::ConnectAutoLockRelay();
    CAutoLockMrg& lock = CAutoLockMrg::Instance();
    Qarvel::CSetupControl::Instance().NotifyAutoLockInfo(true, 5);
    EXPECT_EQ(5 * 200, lock.Interval());
    EXPECT_TRUE(lock.IsTimerActive());
    Qarvel::CSetupControl::Instance().NotifyAutoLockInfo(false, -1);
    // A disabled announcement carries its -1 straight through as the interval.
    EXPECT_EQ(-1, lock.Interval());
    EXPECT_FALSE(lock.IsTimerActive());
    Qarvel::CSetupControl::Instance().NotifyAutoLockInfo(true, 0);   // 0 minutes: off
    EXPECT_FALSE(lock.IsTimerActive());
    // Waiting 300 ms, longer than one 200 ms test minute, shows that no lock fires while the timer
    // is off.
    QTest::qWait(300);
    EXPECT_FALSE(lock.IsLocked());
}

TEST_F(ScreenLock, LocksAfterTheIdleIntervalAndInputStartsItOver)
{
    CAutoLockMrg& lock = CAutoLockMrg::Instance();
    // With a 3000 ms minute, StartAutoLock(1) gives a 3000 ms interval, while the 20 inputs below
    // span 4000 ms.
    lock.SetMinuteMs(3000);
    lock.StartAutoLock(1);
    // Input every 200 ms keeps it open well past the interval, which leaves a loaded machine
    // seconds between two inputs.
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(200);
        // Each step both moves the cursor through QTest and sends a move event straight to the
        // target.
        QTest::mouseMove(&target, QPoint(5 + i, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(5 + i, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &move);
        ASSERT_FALSE(lock.IsLocked()) << "locked although input came at step " << i;
    }
    // The 30 s bound only caps the wait for a slow machine; the lock is expected soon after the
    // last input.
    ASSERT_TRUE(WaitUntil([&] { return lock.IsLocked(); }, 30000));
    ASSERT_NE(nullptr, lock.LockWindow()->Cover());
    EXPECT_TRUE(lock.LockWindow()->Cover()->isVisible());
    EXPECT_FALSE(lock.LockWindow()->isVisible()) << "the prompt waits for the next click or key";
    // Locking sets an override cursor, which unlocking must remove again, as checked later.
    EXPECT_NE(nullptr, QGuiApplication::overrideCursor());
}

TEST_F(ScreenLock, WhileLockedInputReachesOnlyThePromptAndOnlyTheLoginsPasswordUnlocks)
{
    CAutoLockMrg& lock = CAutoLockMrg::Instance();
    // Locks at once, without going through the idle timer.
    lock.ShowLockWindow(false);
    CLockWindow* window = lock.LockWindow();
    ASSERT_TRUE(window->IsLocked());

    // One wheel notch (delta 120), which must not reach the target.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(&target, &shortcut);
    EXPECT_EQ(0, target.wheels);

    QStringList seen;
    bool sawPrompt = false;
    // Runs 200 ms later, so it acts only after the waking click and key below have been sent, once
    // events are processed.
    QTimer::singleShot(200, [&] {
        sawPrompt = window->isVisible();
        QLineEdit* field = window->findChild<QLineEdit*>(QStringLiteral("m_pLineEditPassword"));
        QTest::keyClick(window, Qt::Key_Escape);
        window->close();
        // Records whether Escape and a close request left the prompt open.
        seen << (window->isVisible() ? QStringLiteral("open after Escape and close") : QStringLiteral("gone"));
        // A wrong password with Return should raise the error toast and leave the screen locked.
        field->setText(QStringLiteral("wrong"));
        QTest::keyClick(field, Qt::Key_Return);
        if (QarvelGUIToolKit::CHoverDialog* toast = QarvelGUIToolKit::CHoverDialog::CurrentToast())
            seen << toast->GetText();
        seen << (window->IsLocked() ? QStringLiteral("locked") : QStringLiteral("unlocked"));
        // Surrounding spaces are trimmed before hashing, so this entry unlocks.
        field->setText(QStringLiteral("  secret "));
        QTest::keyClick(field, Qt::Key_Enter);
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&target, &key);
    EXPECT_EQ(0, target.presses) << "the waking click does nothing else";
    EXPECT_EQ(0, target.keys);
    ASSERT_TRUE(WaitUntil([&] { return !window->IsLocked(); }, 30000));
    EXPECT_TRUE(sawPrompt);
    EXPECT_EQ((QStringList{QStringLiteral("open after Escape and close"), QStringLiteral("Password is error!"),
                           QStringLiteral("locked")}),
              seen);
    EXPECT_FALSE(window->Cover()->isVisible());
    EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
    // Once unlocked, a click reaches the target again, bringing presses to 1.
    QMouseEvent after(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &after);
    EXPECT_EQ(1, target.presses);
}

TEST_F(ScreenLock, DigestFollowsThePlatformType)
{
    // For platform type 2 the leading space and trailing tab are dropped and the rest is hashed
    // with MD5.
    EXPECT_EQ(Base::MD5Encode("secret"), CLockWindow::PasswordDigest(QStringLiteral(" secret\t"), 2));
    EXPECT_EQ(Base::MD5Encode("secret"), CLockWindow::PasswordDigest(QStringLiteral("secret"), 1));
    // Type 6 switches the digest to SHA-256.
    EXPECT_EQ(Base::StrSHA256("secret", 6, nullptr), CLockWindow::PasswordDigest(QStringLiteral("secret"), 6));
    // SetUp logged in with type 2, so the stored password matches the type 2 digest.
    EXPECT_EQ(CLoginManage::Instance().GetPassword(), CLockWindow::PasswordDigest(QStringLiteral("secret"), 2));
}

} // namespace
