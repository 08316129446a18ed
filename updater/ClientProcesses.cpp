#include "ClientProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace Update {

namespace {

constexpr int kPollMs = 50;

// Waits until no process runs the executable any more (a zombie no longer does); gives the
// ones still running at the end of the wait.
QList<qint64> WaitGone(const QString& exePath, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QList<qint64> running = FindProcessIds(exePath);
        if (running.isEmpty() || timer.elapsed() >= timeoutMs)
            return running;
        QThread::msleep(kPollMs);
    }
}

bool SignalAll(const QList<qint64>& pids, int signalNumber)
{
    bool all = true;
    for (qint64 pid : pids) {
        if (::kill(static_cast<pid_t>(pid), signalNumber) != 0 && errno != ESRCH) {
            qWarning("cannot signal process %lld", static_cast<long long>(pid));
            all = false;
        }
    }
    return all;
}

} // namespace

QList<qint64> FindProcessIds(const QString& exePath)
{
    QList<qint64> ids;
    const QString wanted = QDir::cleanPath(exePath);
    const QString replaced = wanted + QStringLiteral(" (deleted)");
    const qint64 self = static_cast<qint64>(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        // The link of a process of another user cannot be read, so only our own user's
        // clients are ever matched.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (exe.isEmpty())
            continue;
        if (exe == wanted || exe == replaced)
            ids.append(pid);
    }
    return ids;
}

qint64 FindProcessId(const QString& exePath)
{
    const QList<qint64> ids = FindProcessIds(exePath);
    return ids.isEmpty() ? 0 : ids.first();
}

bool KillProcess(const QString& exePath, int graceMs, int forceWaitMs)
{
    QList<qint64> pids = FindProcessIds(exePath);
    if (pids.isEmpty())
        return true;
    // Ask first, so that a client can close its recording and save its settings.
    if (!SignalAll(pids, SIGTERM))
        return false;
    pids = WaitGone(exePath, graceMs);
    if (pids.isEmpty())
        return true;
    for (qint64 pid : pids)
        qWarning("process %lld did not close in time: ended by force", static_cast<long long>(pid));
    if (!SignalAll(pids, SIGKILL))
        return false;
    pids = WaitGone(exePath, forceWaitMs);
    return pids.isEmpty();
}

bool StartDetached(const QString& exePath, const QStringList& arguments, QString* why)
{
    const QByteArray program = QFile::encodeName(exePath);
    QList<QByteArray> encoded{program};
    for (const QString& argument : arguments)
        encoded.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // posix_spawn tells whether the program could be run (the exec's own error); the new
    // session keeps it apart from the caller's terminal and process group.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.constData(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0 && why)
        *why = QString::fromLocal8Bit(std::strerror(rc));
    return rc == 0;
}

} // namespace Update
