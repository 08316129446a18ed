// A close request from outside the client (SIGTERM, as the updater sends it) closes the
// client in order, on the GUI thread, and the process ends normally with status 0.
#include "Application/CloseRequestWatch.h"
#include "UiSite.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

TEST(CloseRequestWatch, SignalRunsTheCloseOnTheOwningThreadAndIsUndoneAfterwards)
{
    int closes = 0;
    Qt::HANDLE closingThread = nullptr;
    {
        Qarvel::CCloseRequestWatch watch([&] {
            ++closes;
            closingThread = QThread::currentThreadId();
        });
        ASSERT_TRUE(watch.IsActive());
        ASSERT_EQ(::raise(SIGTERM), 0);   // would end the test program without the watch
        QElapsedTimer timer;
        timer.start();
        while (closes == 0 && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(closingThread, QThread::currentThreadId());
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

#ifdef QARVEL_PROGRAM_PATH
TEST(CloseRequestWatch, LoggedInClientAskedToCloseEndsNormally)
{
    UiSite site;
    ASSERT_TRUE(site.started);
    CVirtualDisplay xvfb;
    ASSERT_FALSE(xvfb.display.isEmpty()) << xvfb.error;
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/ui-close-request");
    QDir(folder).removeRecursively();

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QARVEL_PASSWORD"), QStringLiteral("secret"));
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(QFileInfo(QStringLiteral(QARVEL_PROGRAM_PATH)).absolutePath());
    client.start(QStringLiteral(QARVEL_PROGRAM_PATH),
                 {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(site.WebPort()), QStringLiteral("--user"), QStringLiteral("op"),
                  QStringLiteral("--screenshots"), folder, QStringLiteral("--screenshot-every"), QStringLiteral("1")});
    ASSERT_TRUE(client.waitForStarted(10000));

    // The main window is up once the first screenshot comes.
    QString shot;
    QElapsedTimer waited;
    waited.start();
    while (shot.isEmpty() && waited.elapsed() < 90000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        for (const QByteArray& line : client.readAllStandardOutput().split('\n'))
            if (line.startsWith("screenshot "))
                shot = QString::fromUtf8(line.mid(11)).trimmed();
    }
    ASSERT_FALSE(shot.isEmpty()) << client.readAllStandardError().toStdString();

    client.terminate();   // SIGTERM
    const bool finished = client.waitForFinished(60000);
    if (!finished) {
        client.kill();
        client.waitForFinished(5000);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
}
#endif
