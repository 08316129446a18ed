#pragma once
// The client program as a process on a virtual X server (Xvfb) against the simulator,
// logged in as an operator does: the program starts with the login window filled in for
// the simulator (--server, --port, --user, --platform-type), and xdotool types the
// password into it and presses Enter. Each run has a working folder of its own, so its
// login history starts empty, and a program folder of its own (ProgramFolder.h), so its
// settings are the run's: English, the texts the tests look for, unless the test sets
// `language` before Start, and no map shown last unless it sets `lastMap`. Program tests derive from ProgramOnXvfb.

#include "ProcessStacks.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "UiSite.h"
#include "VirtualDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

class ProgramOnXvfb : public ::testing::Test
{
protected:
    // A fixture of its own site passes the simulator's scenario; one of its own screen, the
    // X server's arguments after the screen's size.
    explicit ProgramOnXvfb(const char* scenarioText = UiScenarioText(), const QStringList& xvfbArguments = QStringList())
        : site(scenarioText), xvfb(140, 7, 1000, xvfbArguments)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(site.started);
        ASSERT_FALSE(xvfb.display.isEmpty()) << xvfb.error;
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(workFolder.isValid());
    }
    void TearDown() override
    {
        // A client that ended by itself in a failed test: how, and what it wrote.
        if (HasFailure())
            clientEnd.PrintIfEnded(client, clientConsole);
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
    }

    // The arguments that fill the login window in for the simulator's operator.
    QStringList LoginArguments() const
    {
        return {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                QString::number(site.WebPort()), QStringLiteral("--user"), QStringLiteral("op"),
                QStringLiteral("--platform-type"), QStringLiteral("2")};
    }

    void Start(const QStringList& arguments)
    {
        ASSERT_TRUE(ProgramFolder::WriteSettings(language, workFolder.filePath(QStringLiteral("records")).toStdString(),
                                                 lastMap));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xvfb.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QARVEL_PASSWORD"));
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::SeparateChannels);
        client.setWorkingDirectory(workFolder.path());
        const QString program = QString::fromStdString(ProgramFolder::ProgramPath(QARVEL_PROGRAM_NAME));
        if (launcher.isEmpty())
            client.start(program, arguments);
        else
            client.start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
        ASSERT_TRUE(client.waitForStarted(10000));
        clientEnd.Started(client);
        startArguments = arguments;
    }

    // Runs xdotool on the virtual display; its standard output, trimmed.
    QString XdoTool(const QStringList& arguments, int timeoutMs = 10000)
    {
        return xvfb.Xdo(arguments, timeoutMs);
    }

    // The login window's title in the run's language.
    QString LoginTitle() const
    {
        switch (language) {
        case ProgramFolder::SimplifiedChinese: return QStringLiteral("登录");
        case ProgramFolder::TraditionalChinese: return QStringLiteral("登入");
        default: return QStringLiteral("Login");
        }
    }

    // The X window shown with a title that begins with `title`; empty when there is none.
    QString WindowTitled(const QString& title)
    {
        const QString found = XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QLatin1Char('^') + title});
        return found.isEmpty() ? QString() : found.split(QLatin1Char('\n')).last();
    }

    // The X window of the login window, once it is shown; empty when it never came. Under
    // the sanitizers with every core busy a start-up can take over a minute.
    QString WaitForLoginWindow(int timeoutMs = 180000)
    {
        QElapsedTimer waited;
        waited.start();
        int restarts = 0;
        while (waited.elapsed() < timeoutMs) {
            // Waiting on the process, not sleeping: without an event loop this is where
            // QProcess learns that the client ended.
            if (client.state() == QProcess::NotRunning || client.waitForFinished(0)) {
                const QByteArray errors = client.readAllStandardError();
                // The X server's fault, not the client's: a start that found no display is
                // repeated.
                if (restarts < 2 && errors.contains("could not connect to display")) {
                    ++restarts;
                    std::fprintf(stderr, "the client could not connect to %s (%s); started again\n",
                                 qPrintable(xvfb.display), xvfb.ServerReport().c_str());
                    Start(startArguments);
                    continue;
                }
                ADD_FAILURE() << "the client ended before its login window showed: "
                              << clientEnd.Report(client, clientConsole, errors) << "\n" << xvfb.ServerReport();
                return QString();
            }
            const QString found = WindowTitled(LoginTitle());
            if (!found.isEmpty())
                return found;
            client.waitForFinished(200);
        }
        ADD_FAILURE() << "no login window after " << waited.elapsed() / 1000 << " s; the client's threads:\n"
                      << StacksOf(client.processId()).toStdString() << "\n" << xvfb.ServerReport();
        return QString();
    }

    // Types the password into the shown login window and presses Enter.
    bool LogInThroughWindow(const QString& password)
    {
        const QString window = WaitForLoginWindow();
        if (window.isEmpty())
            return false;
        XdoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QThread::msleep(300);
        XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), password});
        XdoTool({QStringLiteral("key"), QStringLiteral("Return")});
        return true;
    }

#ifdef QARVEL_SCREENSHOT_DIR
    // Starts the client filled in for the simulator, with the arguments and a screenshot of
    // its main window every second into "<build>/screenshots/<name>" (emptied first), and
    // logs in through the login window.
    void LogInWithScreenshots(const QString& name, const QStringList& more = QStringList())
    {
        const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/") + name;
        QDir(folder).removeRecursively();
        QStringList arguments = LoginArguments();
        arguments << QStringLiteral("--screenshots") << folder << QStringLiteral("--screenshot-every")
                  << QStringLiteral("1") << more;
        Start(arguments);
        ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret"))) << client.readAllStandardError().toStdString();
    }
#endif

    // Waits for the next count screenshots of a run started with --screenshots; their paths
    // (each followed by the window's state when the run reports it).
    QStringList Screenshots(int count)
    {
        QStringList shots;
        QElapsedTimer waited;
        waited.start();
        while (shots.size() < count && waited.elapsed() < 90000 && client.state() == QProcess::Running) {
            client.waitForReadyRead(500);
            for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
                if (line.startsWith("screenshot "))
                    shots << QString::fromUtf8(line.mid(11)).trimmed();
                else if (!line.isEmpty())
                    CProgramEnd::Keep(clientConsole, line + '\n');
            }
        }
        clientEnd.PrintIfEnded(client, clientConsole);
        return shots;
    }

    // The crash reports the run with this process id left (client_dump/ beside the program).
    QStringList CrashReportsOf(qint64 pid) const
    {
        const QDir folder(QString::fromStdString(ProgramFolder::ProgramPath("client_dump")));
        return folder.entryList({QStringLiteral("crash_*_%1.txt").arg(pid)}, QDir::Files);
    }

    // A program that runs the client (its path, then its arguments before the client's own):
    // e.g. qarvel_fsize_limit and a size. None unless the test sets it before Start.
    QStringList launcher;
    int language = ProgramFolder::English;
    ProgramFolder::LastMap lastMap;   // none unless the test sets it before Start
    UiSite site;
    CVirtualDisplay xvfb;
    QTemporaryDir workFolder;
    QProcess client;
    QStringList startArguments;   // of the last Start, for a start that is repeated
    // How the client ended, when it did while the test waited for it; with what the helpers
    // read of its standard output besides the pictures' lines.
    CProgramEnd clientEnd;
    QByteArray clientConsole;
};
