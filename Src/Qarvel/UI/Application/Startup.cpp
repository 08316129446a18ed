/*
 * CStartup runs the login loop through its hooks: choose a platform, log in, update. It then shows
 * the splash and a wait box and loads the base data on the loader thread, matching each result to
 * its load id. On a timeout or a failure it warns and starts the loop again, until a load succeeds
 * or a hook refuses; Finish settles the splash and the worker either way.
 */
#include "Application/Startup.h"

#include "Application/LoginSplaseWidget.h"

#include "base/Log.h"
#include "toolkit/Dialog/WaitWatcher.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#ifdef QARVEL_TEST_HOOKS
#include <QFile>
#include <QFileInfo>
#include <QThread>
#endif

namespace Qarvel {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CApplication", text);
}

// Does nothing unless the build defines QARVEL_TEST_HOOKS.
void NoWork()
{
#ifdef QARVEL_TEST_HOOKS
    // A test holds the start-up's wait box open while the file named here exists (at most
    // half a minute), and learns that it is held from "<file>.held".
    const QString hold = QString::fromLocal8Bit(qgetenv("QARVEL_TEST_HOLD_WAIT_BOX"));
    if (hold.isEmpty() || !QFileInfo::exists(hold))
        return;
    QFile(hold + QStringLiteral(".held")).open(QIODevice::WriteOnly);
    QElapsedTimer held;
    held.start();
    while (QFileInfo::exists(hold) && held.elapsed() < 30000)
        QThread::msleep(50);
#endif
}

struct CEmptyTask
{
    void Run() { NoWork(); }
};

} // namespace

CStartup::CStartup(CStartupHooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks))
{
    // The timer is held by a shared pointer, so each copy of the lambda keeps it alive.
    if (!m_hooks.clockMs) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_hooks.clockMs = [timer] { return timer->elapsed(); };
    }
    // Registering quint64 lets the load id cross threads in the queued call and the result signal.
    qRegisterMetaType<quint64>("quint64");
}

CStartup::~CStartup()
{
    StopLoader();
    delete m_pSplash;
}

void CStartup::StartLoader()
{
    // There is one worker for each CStartup; a later Run reuses it.
    if (m_pWorker)
        return;
    Worker* worker = new Worker(m_hooks.loadSteps);
    m_pWorker = worker;
    worker->moveToThread(&m_loaderThread);
    // The worker is deleted on the loader thread once that thread's loop ends.
    connect(&m_loaderThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &Worker::SignalLoadResult, this, &CStartup::OnLoadReturn);
    m_loaderThread.start(QThread::InheritPriority);
}

void CStartup::StopLoader()
{
    if (m_loaderThread.isRunning()) {
        m_loaderThread.quit();
        m_loaderThread.wait();
    }
}

void CStartup::OnLoadReturn(int nRetLoad, quint64 uLoadId)
{
    // A result is ignored unless its id is the latest one. For example, load 1 times out and load
    // 2 starts; when load 1's result arrives late, it is counted in m_nIgnored and dropped.
    if (uLoadId != m_uLoadId) {
        ++m_nIgnored;
        QLOG_WARN("Qarvel", "late result %d of load %llu ignored (waiting for load %llu)", nRetLoad,
                  static_cast<unsigned long long>(uLoadId), static_cast<unsigned long long>(m_uLoadId));
        return;
    }
    m_nLoadState = nRetLoad;
}

int CStartup::LoadAndWait()
{
    // The state is reset before the request is queued, so an earlier result cannot end this wait.
    m_nLoadState = LoadPending;
    const quint64 id = ++m_uLoadId;
    QMetaObject::invokeMethod(m_pWorker, "FunLoadData", Qt::QueuedConnection, Q_ARG(quint64, id));

    // Sleeps until an event comes; the wake timer makes sure the clock is read now and then.
    QTimer wake;
    wake.start(m_hooks.wakeMs);
    const qint64 start = m_hooks.clockMs();
    // The wait ends when the load's result comes or when loadTimeoutMs passes by the hook clock;
    // LoadPending returned from here means a timeout.
    while (m_hooks.clockMs() - start < m_hooks.loadTimeoutMs && m_nLoadState == LoadPending)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return m_nLoadState;
}

bool CStartup::Finish(bool ok)
{
    // After a failure the splash is only hidden and kept for another Run; after a success it is
    // deleted.
    if (m_pSplash) {
        m_pSplash->hide();
        if (ok) {
            delete m_pSplash;
            m_pSplash = nullptr;
        }
    }
    // The loader thread keeps running for the objects the load created there.
    if (ok && m_pWorker)
        m_pWorker->deleteLater();
    return ok;
}

bool CStartup::Run()
{
    if (!m_pSplash) {
        m_pSplash = new CLoginSplaseWidget(nullptr);
        m_pSplash->hide();
    }
    StartLoader();

    bool firstPass = true;
    for (;;) {
        // The hooks run in the same order on every pass; only the first call to login gets
        // firstPass true, and any hook answering false ends the run.
        if (m_hooks.selectPlatformType && !m_hooks.selectPlatformType())
            return Finish(false);
        const bool loggedIn = m_hooks.login && m_hooks.login(firstPass);
        firstPass = false;
        if (!loggedIn)
            return Finish(false);
        if (m_hooks.update && !m_hooks.update())
            return Finish(false);

        m_pSplash->show();
        m_pSplash->raise();
        m_pSplash->setAttribute(Qt::WA_ShowModal);
        if (QarvelGUIToolKit::CWaitWatcher* watcher = QarvelGUIToolKit::CWaitWatcher::Instance()) {
            CEmptyTask task;
            watcher->RunWithWaitDialog(&task, &CEmptyTask::Run, nullptr, Tr("Qarvel client init..."), -1)
                .waitForFinished();
        }

        const int state = LoadAndWait();
        m_pSplash->hide();
        if (state == LoadDone)
            break;
        const QString message =
            state == LoadPending ? Tr("Loading Base Msg Overtime.") : Tr("Loading Base Msg failed.");
        QLOG_ERROR("Qarvel", "%s", message.toUtf8().constData());
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(message, QString(), nullptr);
    }
    return Finish(true);
}

} // namespace Qarvel
