#pragma once
// How a program a test started ended, and what it wrote, for a test whose program ended
// while the test still waited for it: its exit status or the signal that ended it, its
// console (standard output besides what the test read of it, standard error) and the crash
// report it left in client_dump/ beside it.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string.h>
#include <string>

class CProgramEnd
{
public:
    // To be called once the process has started.
    void Started(const QProcess& process)
    {
        m_pid = process.processId();
        m_program = process.program();
        m_clock.start();
        m_reported = false;
    }

    // "exit code N", "ended by signal N (name)", or "still running".
    static std::string Status(const QProcess& process)
    {
        if (process.state() != QProcess::NotRunning)
            return "still running";
        // For a crash, Qt gives the signal's number as the exit code.
        if (process.exitStatus() == QProcess::CrashExit) {
            const int signal = process.exitCode();
            return "ended by signal " + std::to_string(signal) + " (" + SignalName(signal) + ")";
        }
        return "exit code " + std::to_string(process.exitCode());
    }

    // The whole report. `output` and `errors` are what the test read of the standard output
    // and the standard error and kept (for the output, the lines besides its pictures); what
    // is left of both channels is read here.
    std::string Report(QProcess& process, const QByteArray& output = QByteArray(),
                       const QByteArray& errors = QByteArray())
    {
        const QByteArray restOut = process.readAllStandardOutput();
        const QByteArray restErr = process.readAllStandardError();
        std::string text = QFileInfo(m_program).fileName().toStdString() + " (process " + std::to_string(m_pid) +
                           ") " + Status(process) + ", " +
                           std::to_string(m_clock.isValid() ? m_clock.elapsed() / 1000 : -1) + " s after its start";
        text += "\n--- its standard output:\n" + Tail(output + restOut);
        text += "\n--- its standard error:\n" + Tail(errors + restErr);
        const QDir dumps(QFileInfo(m_program).absoluteDir().filePath(QStringLiteral("client_dump")));
        for (const QString& name : dumps.entryList({QStringLiteral("crash_*_%1.txt").arg(m_pid)}, QDir::Files)) {
            QFile report(dumps.filePath(name));
            if (report.open(QIODevice::ReadOnly))
                text += "\n--- its crash report " + dumps.filePath(name).toStdString() + ":\n" + Tail(report.readAll());
        }
        return text + "\n--- end of what it wrote";
    }

    // Prints the report on standard error once the program has ended, the first time it is
    // asked: where a wait for the program found it gone.
    void PrintIfEnded(QProcess& process, const QByteArray& output = QByteArray(),
                      const QByteArray& errors = QByteArray())
    {
        if (m_reported || process.state() != QProcess::NotRunning)
            return;
        m_reported = true;
        std::fprintf(stderr, "%s\n", Report(process, output, errors).c_str());
        std::fflush(stderr);
    }

    // Keeps the end of what a test read of a channel, for the report.
    static void Keep(QByteArray& kept, const QByteArray& more)
    {
        kept += more;
        if (kept.size() > 2 * kKeep)
            kept = kept.right(kKeep);
    }

private:
    static std::string SignalName(int signal)
    {
        const char* name = sigabbrev_np(signal);
        return std::string(name ? "SIG" + std::string(name) + ", " : std::string()) + strsignal(signal);
    }
    // The end of a long text: what came last tells most.
    static constexpr int kKeep = 16000;
    static std::string Tail(const QByteArray& text)
    {
        if (text.isEmpty())
            return "(nothing)";
        return text.size() > kKeep ? "[...]" + text.right(kKeep).toStdString() : text.toStdString();
    }

    qint64 m_pid = 0;
    QString m_program;
    QElapsedTimer m_clock;
    bool m_reported = false;
};
