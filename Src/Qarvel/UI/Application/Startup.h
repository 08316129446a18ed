#pragma once
// The start-up loop of the client, one pass per login: choose the platform, log in, bring
// the updater up to date, load the base data on the loader thread behind the splash and
// wait for it. A failed or overdue load sends the user back to the login.
//
// Each load is numbered; only the answer of the load being waited for ends the wait, so a
// late answer of an earlier, overdue load is ignored. The wait sleeps between events (the
// splash keeps turning, the answer is taken at once) instead of spinning a core.

#include "Application/Worker.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

namespace Qarvel {

class CLoginSplaseWidget;

struct CStartupHooks
{
    // False when the platform choice was cancelled.
    std::function<bool()> selectPlatformType;
    // One login; false when the user gave up. firstPass: auto login may run.
    std::function<bool(bool firstPass)> login;
    // Updater refresh and self-update; false when the self-update was not accepted.
    std::function<bool()> update;
    // Milliseconds of a monotonic clock (tests inject their own).
    std::function<qint64()> clockMs;
    // The loader's steps (empty: the client's own loading).
    Worker::LoadSteps loadSteps;
    qint64 loadTimeoutMs = 180000;
    // How long one pass of the wait sleeps at most before it reads the clock again.
    int wakeMs = 100;
};

class CStartup : public QObject
{
    Q_OBJECT
public:
    enum LoadState { LoadDone = 0, LoadFailed = 1, LoadPending = 2 };

    explicit CStartup(CStartupHooks hooks, QObject* parent = nullptr);
    ~CStartup() override;

    // The loop: true when the base data are loaded and the main window may be built.
    bool Run();

    // Ends the loader thread (waits for a load that still runs).
    void StopLoader();

    int LoadStateValue() const { return m_nLoadState; }
    quint64 CurrentLoadId() const { return m_uLoadId; }
    // Answers of earlier loads that arrived while a later one was awaited.
    int IgnoredLateResults() const { return m_nIgnored; }
    QThread* LoaderThread() { return &m_loaderThread; }

private slots:
    void OnLoadReturn(int nRetLoad, quint64 uLoadId);

private:
    void StartLoader();
    int LoadAndWait();
    bool Finish(bool ok);

    CStartupHooks m_hooks;
    QThread m_loaderThread;
    QPointer<Worker> m_pWorker;
    CLoginSplaseWidget* m_pSplash = nullptr;
    int m_nLoadState = LoadPending;
    quint64 m_uLoadId = 0;
    int m_nIgnored = 0;
};

} // namespace Qarvel
