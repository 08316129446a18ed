// A virtual X server (Xvfb) for tests that run a program of ours as a process and take
// screenshots of it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>
#include <string>

// One Xvfb on a display nobody uses; stopped with the object.
class CVirtualDisplay
{
public:
    CVirtualDisplay() : CVirtualDisplay(140, 7, 1000, QStringList()) {}

    // Tries the displays from firstNumber (plus a share of this process's id, so that test
    // programs side by side take different ones) below lastNumber in steps of step; the
    // server gets extraArguments after its screen (1920 x 1080 unless given). error says why
    // none was started.
    CVirtualDisplay(int firstNumber, int step, int lastNumber, const QStringList& extraArguments,
                    const QSize& size = QSize(1920, 1080))
        : m_firstNumber(firstNumber), m_step(step), m_lastNumber(lastNumber), m_extraArguments(extraArguments),
          m_size(size)
    {
        Start();
    }
    ~CVirtualDisplay()
    {
        if (m_server) {
            m_server->terminate();
            if (!m_server->waitForFinished(5000)) {
                m_server->kill();
                m_server->waitForFinished(3000);
            }
        }
    }

    // Kills the server at once, as a crash or a lost remote display ends it: every client's
    // connection breaks.
    void Kill()
    {
        if (!m_server)
            return;
        const qint64 pid = m_server->processId();
        m_server->kill();
        m_server->waitForFinished(5000);
        m_server.reset();
        // A killed server leaves its lock and socket behind; the display is free again. Only
        // our server's: the lock names the server that holds the display.
        const int number = display.mid(1).toInt();
        if (LockHolder(number) == pid) {
            QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
            QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(number));
        }
        display.clear();
    }
    // A new server after Kill, on a display nobody uses.
    void Restart()
    {
        Kill();
        error.clear();
        Start();
    }

    // Runs xdotool on the display; its standard output, trimmed (empty when it hung).
    QString Xdo(const QStringList& arguments, int timeoutMs = 10000) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(timeoutMs)) {
            tool.kill();
            tool.waitForFinished(2000);
            return QString();
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QString display;
    std::string error;

private:
    void Start()
    {
        const int firstNumber = m_firstNumber, step = m_step, lastNumber = m_lastNumber;
        const QStringList& extraArguments = m_extraArguments;
        const QSize size = m_size;
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            error = "Xvfb is not installed (scripts/install-deps installs it)";
            return;
        }
        for (int number = firstNumber + (QCoreApplication::applicationPid() % 300); number < lastNumber;
             number += step) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            auto server = std::make_unique<QProcess>();
            server->setProcessChannelMode(QProcess::MergedChannels);
            server->start(program, QStringList{QStringLiteral(":%1").arg(number), QStringLiteral("-screen"),
                                               QStringLiteral("0"),
                                               QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())}
                                       + extraArguments
                                       + QStringList{QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server->waitForStarted(5000))
                continue;
            // Ours once its socket is there and the lock names our server: two test programs
            // may try one display at the same moment, and the one whose server lost the lock
            // must not take the other's display for its own.
            const auto ours = [&server, number] {
                return server->state() == QProcess::Running && LockHolder(number) == server->processId() &&
                       QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
            };
            QElapsedTimer waited;
            waited.start();
            while (server->state() == QProcess::Running && waited.elapsed() < 30000 && !ours())
                QThread::msleep(50);
            if (ours()) {
                display = QStringLiteral(":%1").arg(number);
                m_server = std::move(server);
                return;
            }
            server->kill();
            server->waitForFinished(3000);
        }
        error = "no free X display for Xvfb";
    }

    // The process id in a display's lock file; 0 when there is none.
    static qint64 LockHolder(int number)
    {
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
        return lock.open(QIODevice::ReadOnly) ? lock.readAll().trimmed().toLongLong() : 0;
    }

    int m_firstNumber;
    int m_step;
    int m_lastNumber;
    QStringList m_extraArguments;
    QSize m_size;
    std::unique_ptr<QProcess> m_server;
};
