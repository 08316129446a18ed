#pragma once
// The screen lock. CAutoLockMrg watches every mouse and key event of the application and
// runs a single-shot idle timer; when it runs out (or the menu asks) the client locks:
// CLockWindow lays a nearly invisible cover over the main window, swaps the cursor for the
// lock picture and, at the next click or key press anywhere, asks for the password of the
// logged-in user, whose digest must equal the one the login keeps.
//
// While locked, wheel turns, shortcuts, touches and double clicks are swallowed too, so
// nothing under the cover can be worked, and the main window refuses to close.

#include "toolkit/Singleton/UiSingleton.h"
#include "toolkit/Window/Dialog.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace QarvelGUIToolKit {
class CWidget;
}

namespace Qarvel {

class CLockWindow : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    explicit CLockWindow(QWidget* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // True between entering the locked state and a matching password.
    bool IsLocked() const { return m_bLocked; }
    QWidget* Cover() const;
    // Leaves the locked state: prompt and cover hidden, cursor and input back (the step
    // after a matching password).
    void LeaveLock();
    // Runs the password dialog modally (once at a time).
    void Prompt();

    // The digest of a typed password as the login makes it for the platform type.
    static std::string PasswordDigest(const QString& typed, int platformType);

signals:
    void SignalUnlock();

public slots:
    void OnUnlock();
    void OnHide();
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPoint m_dragAnchor{0, 0};
    QarvelGUIToolKit::CWidget* m_pCover = nullptr;
    QWidget* m_pWidgetCentral = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QLabel* m_pLabelUser = nullptr;
    QLabel* m_pLabelUserName = nullptr;
    QLineEdit* m_pLineEditPassword = nullptr;
    QPushButton* m_pBtnUnLock = nullptr;
    bool m_bLocked = false;
    bool m_bPrompting = false;
    bool m_bCursorSet = false;
};

class CAutoLockMrg : public QObject, public QarvelGUIToolKit::CUiSingleton<CAutoLockMrg>
{
    Q_OBJECT
public:
    CAutoLockMrg();
    ~CAutoLockMrg() override;

    void StartAutoLock(int minutes);
    void StopAutoLock();
    void ShowLockWindow(bool bShow);

    bool eventFilter(QObject* watched, QEvent* event) override;

    int Interval() const { return m_nInterval; }
    bool IsTimerActive() const { return m_timer.isActive(); }
    bool IsLocked() const;
    CLockWindow* LockWindow() const { return m_pLockWindow; }
    // Milliseconds of one minute of wait time (tests shorten it).
    void SetMinuteMs(int milliseconds) { m_nMinuteMs = milliseconds; }
    // Forgets the lock window (its parent went); the next lock makes a new one.
    void ResetLockWindow();
    // The window the lock window covers (the main window); none until it is told.
    void SetMainWindow(QWidget* window) { m_pMainWindow = window; }

public slots:
    void OnAutoLock();

private:
    void RestartTimer();

    QTimer m_timer;
    int m_nInterval = -1;
    QPointer<CLockWindow> m_pLockWindow;
    QPointer<QWidget> m_pMainWindow;
    int m_nMinuteMs = 60000;
    bool m_bFilterInstalled = false;
};

} // namespace Qarvel

namespace Qarvel {

// Relays the settings controller's auto-lock announcements to the idle lock, from start-up
// on (the main window announces the stored settings while it is built). Once per process.
void ConnectAutoLockRelay();

} // namespace Qarvel
