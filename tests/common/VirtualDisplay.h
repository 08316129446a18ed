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

#include <algorithm>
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
    // none was started. An onlyNumber of 0 or more (a user's choice) is the one display
    // tried: when a server holds it, error says so and no other is taken.
    CVirtualDisplay(int firstNumber, int step, int lastNumber, const QStringList& extraArguments,
                    const QSize& size = QSize(1920, 1080), int onlyNumber = -1)
        : m_firstNumber(firstNumber), m_step(step), m_lastNumber(lastNumber), m_onlyNumber(onlyNumber),
          m_extraArguments(extraArguments), m_size(size)
    {
        Start();
    }

    // The display number a user chose in the environment variable `name` ("120" or ":120");
    // -1 when the variable is not set, and when it is not a number, with error saying so.
    static int ChosenNumber(const char* name, std::string& error)
    {
        QString value = qEnvironmentVariable(name).trimmed();
        if (value.isEmpty())
            return -1;
        if (value.startsWith(QLatin1Char(':')))
            value.remove(0, 1);
        bool number = false;
        const int chosen = value.toInt(&number);
        if (!number || chosen < 0) {
            error = std::string(name) + " must be an X display number, such as 120 (it is \"" +
                    qEnvironmentVariable(name).toStdString() + "\")";
            return -1;
        }
        return chosen;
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
        return RunXdo(display, arguments, timeoutMs);
    }
    static QString RunXdo(const QString& display, const QStringList& arguments, int timeoutMs)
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

    // For a failure message: whether the server still runs, and the end of what it wrote.
    std::string ServerReport() const
    {
        if (!m_server)
            return "no X server";
        QString report = m_server->state() == QProcess::NotRunning || m_server->waitForFinished(0)
                             ? QStringLiteral("the X server of %1 ended with exit code %2").arg(display).arg(m_server->exitCode())
                             : QStringLiteral("the X server of %1 runs").arg(display);
        QFile log(m_log);
        if (log.open(QIODevice::ReadOnly)) {
            const qint64 size = log.size();
            log.seek(std::max<qint64>(0, size - 4000));
            report += QStringLiteral("; it wrote (%1):\n").arg(m_log) + QString::fromLocal8Bit(log.readAll());
        }
        return report.toStdString();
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
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            error = "xdotool is not installed (scripts/install-deps installs it)";
            return;
        }
        const bool only = m_onlyNumber >= 0;
        const int first = only ? m_onlyNumber : firstNumber + (QCoreApplication::applicationPid() % 300);
        const int last = only ? m_onlyNumber + 1 : lastNumber;
        for (int number = first; number < last; number += step) {
            if (only && HolderRuns(number)) {
                error = QStringLiteral("display :%1 is taken: its lock names process %2, which runs")
                            .arg(number)
                            .arg(LockHolder(number))
                            .toStdString();
                return;
            }
            // A display chosen by the user is tried even when a server that ended left its lock
            // or socket behind: Xvfb clears them.
            if (!only && (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
                          QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))))
                continue;
            auto server = std::make_unique<QProcess>();
            server->setProcessChannelMode(QProcess::MergedChannels);
            // Into a file in the test's folder: a pipe nobody reads while the test waits
            // would stop the server once it fills, and the file is there for a look.
            const QString log = QStringLiteral("xvfb-%1.log").arg(number);
            server->setStandardOutputFile(log);
            server->start(program, QStringList{QStringLiteral(":%1").arg(number), QStringLiteral("-screen"),
                                               QStringLiteral("0"),
                                               QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height())}
                                       + extraArguments
                                       + QStringList{QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                     // The check below is its first client:
                                                     // no reset when it leaves.
                                                     QStringLiteral("-noreset"),
                                                     // No key repeats: a busy machine that
                                                     // holds the server or xdotool between a
                                                     // key's press and its release would
                                                     // repeat the key (a Down twice).
                                                     QStringLiteral("-r")});
            if (!server->waitForStarted(5000)) {
                if (only) {
                    error = QStringLiteral("Xvfb did not start on display :%1").arg(number).toStdString();
                    return;
                }
                continue;
            }
            // Ours once its socket is there and the lock names our server: two test programs
            // may try one display at the same moment, and the one whose server lost the lock
            // must not take the other's display for its own.
            const auto ours = [&server, number] {
                return LockHolder(number) == server->processId() &&
                       QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
            };
            QElapsedTimer waited;
            waited.start();
            bool ended = false;
            while (!(ended = server->waitForFinished(50)) && waited.elapsed() < 30000 && !ours()) {
            }
            // And ready once it answers a client: the socket is made before the server has
            // finished starting, and a program started too early could not connect.
            const QString name = QStringLiteral(":%1").arg(number);
            if (!ended && ours() && !RunXdo(name, {QStringLiteral("getdisplaygeometry")}, 60000).isEmpty()) {
                display = name;
                m_log = log;
                m_server = std::move(server);
                return;
            }
            server->kill();
            server->waitForFinished(3000);
            if (only) {
                QFile written(log);
                error = QStringLiteral("Xvfb did not start on display :%1%2")
                            .arg(number)
                            .arg(written.open(QIODevice::ReadOnly)
                                     ? QStringLiteral("; it wrote:\n") + QString::fromLocal8Bit(written.readAll())
                                     : QString())
                            .toStdString();
                return;
            }
        }
        error = "no free X display for Xvfb";
    }

    // A live process holds the display's lock.
    static bool HolderRuns(int number)
    {
        const qint64 holder = LockHolder(number);
        return holder > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(holder));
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
    int m_onlyNumber;
    QStringList m_extraArguments;
    QSize m_size;
    std::unique_ptr<QProcess> m_server;
    QString m_log;
};
