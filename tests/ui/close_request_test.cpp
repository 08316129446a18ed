// A close request from outside the client (SIGTERM, as the updater sends it) closes the
// client in order, on the GUI thread, and the process ends normally with status 0.
#include "Application/CloseRequestWatch.h"
#include "ProgramOnXvfb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <csignal>
#include <sys/types.h>

TEST(CloseRequestWatch, SignalRunsTheCloseOnTheOwningThreadAndIsUndoneAfterwards)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        int closes = 0;
        Qt::HANDLE closingThread = nullptr;
        {
            Qarvel::CCloseRequestWatch watch([&] {
                ++closes;
                closingThread = QThread::currentThreadId();
            });
            ASSERT_TRUE(watch.IsActive());
            ASSERT_EQ(::raise(signal), 0);   // would end the test program without the watch
            QElapsedTimer timer;
            timer.start();
            while (closes == 0 && timer.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_EQ(closes, 1);
            EXPECT_EQ(closingThread, QThread::currentThreadId());
        }
        struct sigaction current {};
        ASSERT_EQ(::sigaction(signal, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL);
    }
}

// Started ignoring hangups (nohup), the client goes on ignoring them.
TEST(CloseRequestWatch, AnIgnoredHangupStaysIgnored)
{
    ::signal(SIGHUP, SIG_IGN);
    int closes = 0;
    {
        Qarvel::CCloseRequestWatch watch([&] { ++closes; });
        ASSERT_TRUE(watch.IsActive());
        ASSERT_EQ(::raise(SIGHUP), 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        EXPECT_EQ(closes, 0);
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

#ifdef QARVEL_PROGRAM_NAME
class CloseRequestOfTheClient : public ProgramOnXvfb
{
};

// The updater's stop (SIGTERM) and the end of the session the client was started from
// (SIGHUP) alike.
class CloseRequestBySignal : public ProgramOnXvfb, public ::testing::WithParamInterface<int>
{
};

TEST_P(CloseRequestBySignal, LoggedInClientAskedToCloseEndsNormally)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-close-request")));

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

    ASSERT_EQ(::kill(static_cast<pid_t>(client.processId()), GetParam()), 0);
    const bool finished = client.waitForFinished(60000);
    if (!finished) {
        client.kill();
        client.waitForFinished(5000);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseRequestBySignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "sigterm" : "sighup");
                         });

// Asked to close while a map switch waits for the web service (the site holds its answers
// back for a minute): the calls under way are cut and the client ends long before the answer
// would come, normally and without a crash report.
TEST_F(CloseRequestOfTheClient, ClientAskedToCloseWhileACallIsOutDoesNotWaitForTheAnswer)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-close-call-out"),
                                                 {QStringLiteral("--report-widgets"), QStringLiteral("m_pComboBoxMap")}));

    // The map choice, once the main window shows it.
    QRect combo;
    QElapsedTimer waited;
    waited.start();
    while (combo.isEmpty() && waited.elapsed() < 90000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
            const int at = line.indexOf("m_pComboBoxMap=");
            if (!line.startsWith("screenshot ") || at < 0)
                continue;
            const QList<QByteArray> n = line.mid(at + 15).split(' ').value(0).split(',');
            if (n.size() == 4)
                combo = QRect(n.at(0).toInt(), n.at(1).toInt(), n.at(2).toInt(), n.at(3).toInt());
        }
    }
    ASSERT_FALSE(combo.isEmpty()) << client.readAllStandardError().toStdString();

    // The operator picks the other map; its preparation asks the web service, which holds
    // the answer back.
    site.sim->SetAnswerDelay(60000);
    // The list opens as a window of its own; the keys go to it.
    const auto windows = [this] {
        return XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(client.processId())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QStringList known = windows();
    XdoTool({QStringLiteral("mousemove"), QString::number(combo.center().x()), QString::number(combo.center().y())});
    QThread::msleep(150);
    XdoTool({QStringLiteral("click"), QStringLiteral("1")});
    bool listed = false;
    waited.restart();
    while (!listed && waited.elapsed() < 120000) {
        for (const QString& window : windows())
            listed = listed || !known.contains(window);
        if (!listed)
            QThread::msleep(200);
    }
    ASSERT_TRUE(listed) << "the map list did not open";
    XdoTool({QStringLiteral("key"), QStringLiteral("Down")});
    XdoTool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "web" && r.strDetail == "B2"; }, 30000))
        << "the switch asked nothing";
    const qint64 pid = client.processId();

    QElapsedTimer closing;
    closing.start();
    client.terminate();   // SIGTERM
    const bool finished = client.waitForFinished(90000);
    const qint64 tookMs = closing.elapsed();
    const QString errors = QString::fromLocal8Bit(client.readAllStandardError());
    if (!finished) {
        client.kill();
        client.waitForFinished(5000);
    }
    site.sim->SetAnswerDelay(0);
    ASSERT_TRUE(finished);
    EXPECT_LT(tookMs, 15000) << "the client waited for the held answer";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(client.exitCode(), 0) << errors.toStdString();
    const QStringList reports = CrashReportsOf(pid);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char(' ')).toStdString();
}

// Asked to close while it starts (here at the prompt of a failed load, with the load's alarm
// connection running): the start-up ends where it stands, its threads stopped first, and the
// process ends normally without a crash report.
TEST_F(CloseRequestOfTheClient, ClientAskedToCloseDuringTheStartUpEndsNormally)
{
    site.sim->Web().SetFailure("GetAllMap", 5, "maps are locked");
    Start(LoginArguments());
    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret"))) << client.readAllStandardError().toStdString();
    // The load has connected to the alarm server and failed on the map list.
    ASSERT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "alarm" && r.strName == "REGISTER"; }, 60000))
        << client.readAllStandardError().toStdString();
    const qint64 pid = client.processId();

    client.terminate();   // SIGTERM
    const bool finished = client.waitForFinished(60000);
    const QString errors = QString::fromLocal8Bit(client.readAllStandardError());
    if (!finished) {
        client.kill();
        client.waitForFinished(5000);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(client.exitCode(), 0) << errors.toStdString();
    const QStringList reports = CrashReportsOf(pid);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("cannot be stopped from another thread"))) << errors.toStdString();
}
#endif
