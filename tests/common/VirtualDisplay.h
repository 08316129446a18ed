// A virtual X server (Xvfb) for tests that run a program of ours as a process and take
// screenshots of it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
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
    CVirtualDisplay()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            error = "Xvfb is not installed (scripts/install-deps installs it)";
            return;
        }
        for (int number = 140 + (QCoreApplication::applicationPid() % 300); number < 1000; number += 7) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            auto server = std::make_unique<QProcess>();
            server->setProcessChannelMode(QProcess::MergedChannels);
            server->start(program, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                                    QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server->waitForStarted(5000))
                continue;
            QElapsedTimer waited;
            waited.start();
            while (server->state() == QProcess::Running && waited.elapsed() < 10000 &&
                   !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                QThread::msleep(50);
            if (server->state() == QProcess::Running &&
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
                display = QStringLiteral(":%1").arg(number);
                m_server = std::move(server);
                return;
            }
            server->kill();
            server->waitForFinished(3000);
        }
        error = "no free X display for Xvfb";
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

    QString display;
    std::string error;

private:
    std::unique_ptr<QProcess> m_server;
};
