// The client program's display goes away under it, several times over: a logged-in client
// on a virtual X server (Xvfb) against the simulator, whose robots, alarms and tasks keep
// its connection threads busy, and the server killed. Qt ends the program when its X
// connection breaks; the program stops its threads first and ends without a crash report in
// client_dump/ and without tearing objects down under its threads.
#include "ProgramOnXvfb.h"

#include <QDir>

#ifdef QARVEL_PROGRAM_NAME

namespace {

class LostDisplay : public ProgramOnXvfb
{
protected:
    // Waits for the client's screenshots; false when fewer came in time.
    bool WaitForScreenshots(int count, QByteArray& out)
    {
        QElapsedTimer waited;
        waited.start();
        while (out.count("\nscreenshot ") + (out.startsWith("screenshot ") ? 1 : 0) < count &&
               waited.elapsed() < 90000 && client.state() == QProcess::Running) {
            client.waitForReadyRead(500);
            out += client.readAllStandardOutput();
        }
        return out.count("\nscreenshot ") + (out.startsWith("screenshot ") ? 1 : 0) >= count;
    }
};

TEST_F(LostDisplay, ClientEndsCleanlyEachTimeItsDisplayIsKilled)
{
    const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/ui-lost-display");
    QDir(folder).removeRecursively();
    for (int trial = 1; trial <= 5; ++trial) {
        SCOPED_TRACE(trial);
        if (trial > 1) {
            xvfb.Restart();
            ASSERT_FALSE(xvfb.display.isEmpty()) << xvfb.error;
        }
        QStringList arguments = LoginArguments();
        arguments << QStringLiteral("--screenshots") << folder + QStringLiteral("/%1").arg(trial)
                  << QStringLiteral("--screenshot-every") << QStringLiteral("1");
        Start(arguments);
        ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret"))) << client.readAllStandardError().toStdString();
        // The main window is up and the robots move on it.
        QByteArray out;
        ASSERT_TRUE(WaitForScreenshots(2 + trial % 3, out)) << client.readAllStandardError().toStdString();
        const qint64 pid = client.processId();

        xvfb.Kill();
        const bool finished = client.waitForFinished(60000);
        const QString errors = QString::fromLocal8Bit(client.readAllStandardError());
        if (!finished) {
            client.kill();
            client.waitForFinished(5000);
        }
        ASSERT_TRUE(finished) << "the client kept running without its display";
        EXPECT_TRUE(errors.contains(QStringLiteral("The X11 connection broke"))) << errors.toStdString();
        EXPECT_EQ(QProcess::NormalExit, client.exitStatus()) << errors.toStdString();
        EXPECT_EQ(1, client.exitCode()) << errors.toStdString();
        const QStringList reports = CrashReportsOf(pid);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char(' ')).toStdString() << "\n" << errors.toStdString();
        // Objects of other threads destroyed from this one: the static teardown under the
        // program's threads.
        EXPECT_FALSE(errors.contains(QStringLiteral("cannot be stopped from another thread"))) << errors.toStdString();
    }
}

#endif

} // namespace
