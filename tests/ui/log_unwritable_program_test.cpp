// The client with a log that cannot grow (its file as large as its files may be): its login
// window and a logged-in session against the simulator answer and work as with a writable
// log, standard error hears of the log at most once a minute, and the client ends as it does
// otherwise, by its close or by SIGTERM, with status 0 and no crash. So it does with a FIFO
// in place of its log configuration or of its log file, and with a standard output that
// nobody reads.
#include "AnnouncedPictures.h"
#include "HostileFiles.h"
#include "UnwritableLog.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#if defined(QARVEL_PROGRAM_NAME) && defined(QARVEL_SCREENSHOT_DIR)

class UnwritableLogClient : public ProgramAnnouncingPictures
{
protected:
    void SetUp() override
    {
        ProgramAnnouncingPictures::SetUp();
        ASSERT_TRUE(UnwritableLog::Fill(LogPath()));
        launcher = QStringList{QStringLiteral(QARVEL_FSIZE_LIMIT_PATH), QString::number(UnwritableLog::kLimit)};
    }

    static QString LogPath() { return QString::fromStdString(ProgramFolder::ProgramPath("log/qarvel.log")); }

    // Waits for the client's end: status 0, no crash report, standard error as it should be,
    // the log file never grown.
    void EndsAsUsual(qint64 pid)
    {
        const bool finished = client.waitForFinished(120000);
        errors += client.readAllStandardError();
        if (!finished) {
            client.kill();
            client.waitForFinished(5000);
        }
        ASSERT_TRUE(finished) << errors.toStdString();
        EXPECT_EQ(QProcess::NormalExit, client.exitStatus()) << errors.toStdString();
        EXPECT_EQ(0, client.exitCode()) << errors.toStdString();
        EXPECT_TRUE(CrashReportsOf(pid).isEmpty()) << CrashReportsOf(pid).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(errors.contains("Qt has caught an exception")) << errors.toStdString();
        EXPECT_EQ("", UnwritableLog::ToldAtMostOnceAMinute(errors, "File too large"));
        EXPECT_EQ(UnwritableLog::kLimit, QFileInfo(LogPath()).size());
    }

};

// The login window answers a refused password, stays for another attempt, and the client
// ends on SIGTERM.
TEST_F(UnwritableLogClient, LoginWindowAnswersAndTheClientEndsOnSigterm)
{
    Start(LoginArguments());
    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("not-the-password")));
    ASSERT_TRUE(WaitForError("Login failed", 60000)) << errors.toStdString();
    ASSERT_FALSE(WaitForLoginWindow(30000).isEmpty()) << "the window waits for another attempt";
    const qint64 pid = client.processId();
    client.terminate();   // SIGTERM
    EndsAsUsual(pid);
}

// Logged in: the live map shows the simulator's robots, pictures keep coming, the title bar's
// close button asks its question; then the client ends by the way of the case.
struct ClientEnd
{
    const char* name;
    bool confirmed;   // the question answered "Confirm"; else cancelled, then SIGTERM
};

class UnwritableLogSession : public UnwritableLogClient, public ::testing::WithParamInterface<ClientEnd>
{
};

TEST_P(UnwritableLogSession, WorksAsUsualAndEnds)
{
    const ClientEnd& end = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(
        QStringLiteral("ui-log-unwritable-") + QLatin1String(end.name),
        {QStringLiteral("--report-state"), QStringLiteral("--report-widgets"),
         QStringLiteral("m_pBtnClose,m_pBtnConfirm,m_pBtnCancel")}));

    const Announced live = Next([](const Announced& s) { return s.online > 0 && !s.widgets.isEmpty(); });
    ASSERT_FALSE(live.path.isEmpty()) << "no robot online in " << pictures << " pictures: " << errors.toStdString();
    const int before = pictures;
    const Announced later = Next([&](const Announced&) { return pictures >= before + 3; });
    ASSERT_FALSE(later.path.isEmpty()) << "the pictures stopped: " << errors.toStdString();
    ASSERT_FALSE(QImage(later.path).isNull()) << later.path.toStdString();

    const QRect close = TitleButton(later, "m_pBtnClose");
    ASSERT_FALSE(close.isEmpty()) << "no close button in the title bar";
    Click(close.center());
    const Announced asked = Next([](const Announced& s) { return s.widgets.contains("m_pBtnConfirm"); });
    ASSERT_FALSE(asked.path.isEmpty()) << "the close question did not come: " << errors.toStdString();
    const qint64 pid = client.processId();
    if (end.confirmed) {
        Click(asked.widgets.value("m_pBtnConfirm").center());
    } else {
        Click(asked.widgets.value("m_pBtnCancel").center());
        const Announced answered = Next([](const Announced& s) { return !s.widgets.contains("m_pBtnConfirm"); });
        ASSERT_FALSE(answered.path.isEmpty()) << "the question stayed";
        client.terminate();   // SIGTERM
    }
    EndsAsUsual(pid);
}

INSTANTIATE_TEST_SUITE_P(Ends, UnwritableLogSession,
                         ::testing::Values(ClientEnd{"closed", true}, ClientEnd{"sigterm", false}),
                         [](const ::testing::TestParamInfo<ClientEnd>& info) { return std::string(info.param.name); });

// ---- a FIFO for the log's files, a console nobody reads -------------------------------------

struct HostileLog
{
    const char* name;
    enum Place { Configuration, LogFile, StandardOutput } place;
};

class HostileLogClient : public ProgramAnnouncingPictures, public ::testing::WithParamInterface<HostileLog>
{
protected:
    void TearDown() override
    {
        ProgramAnnouncingPictures::TearDown();
        // The program folder as it was, for the tests after this one in a run by hand.
        if (!savedConfig.isEmpty()) {
            QFile::remove(ConfigPath());
            HostileFiles::WriteBytes(ConfigPath(), savedConfig);
        }
        if (QFileInfo(LogPath()).isSymLink() || !QFileInfo(LogPath()).isFile())
            QFile::remove(LogPath());
        if (unread >= 0)
            ::close(unread);
    }

    static QString ConfigPath()
    {
        return QString::fromStdString(ProgramFolder::ProgramPath("qarvel.log4cxx.properties"));
    }
    static QString LogPath() { return QString::fromStdString(ProgramFolder::ProgramPath("log/qarvel.log")); }

    // Standard output of the client: a full pipe whose read end is held here and never read.
    void UnreadStandardOutput()
    {
        int ends[2];
        ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
        unread = ends[0];
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        const QByteArray page(4096, 'f');
        while (::write(ends[1], page.constData(), static_cast<size_t>(page.size())) > 0) {
        }
        ::close(ends[1]);
        // Opened anew by its name: a descriptor of the same pipe, blocking, for the client.
        client.setStandardOutputFile(QStringLiteral("/proc/self/fd/%1").arg(unread));
    }

    QByteArray savedConfig;
    int unread = -1;
};

// The login window shows and answers a refused password (the refusal is logged at ERROR, for
// the console too), and SIGTERM ends the client with status 0.
TEST_P(HostileLogClient, ShowsItsWindowAndEndsOnSigterm)
{
    switch (GetParam().place) {
    case HostileLog::Configuration: {
        QFile shipped(ConfigPath());
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        savedConfig = shipped.readAll();
        shipped.close();
        ASSERT_FALSE(savedConfig.isEmpty());
        ASSERT_TRUE(QFile::remove(ConfigPath()));
        ASSERT_TRUE(HostileFiles::Make(HostileFiles::Shape::Fifo, ConfigPath(), 0, QByteArray()));
        break;
    }
    case HostileLog::LogFile:
        ASSERT_TRUE(QDir().mkpath(QFileInfo(LogPath()).absolutePath()));
        QFile::remove(LogPath());
        ASSERT_TRUE(HostileFiles::Make(HostileFiles::Shape::Fifo, LogPath(), 0, QByteArray()));
        break;
    case HostileLog::StandardOutput:
        ASSERT_NO_FATAL_FAILURE(UnreadStandardOutput());
        break;
    }
    Start(LoginArguments());
    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("not-the-password")));
    ASSERT_TRUE(WaitForError("Login failed", 120000)) << errors.toStdString();
    ASSERT_FALSE(WaitForLoginWindow(30000).isEmpty()) << "the window waits for another attempt";
    const qint64 pid = client.processId();
    client.terminate();   // SIGTERM
    const bool finished = client.waitForFinished(120000);
    errors += client.readAllStandardError();
    ASSERT_TRUE(finished) << errors.toStdString();
    EXPECT_EQ(QProcess::NormalExit, client.exitStatus()) << errors.toStdString();
    EXPECT_EQ(0, client.exitCode()) << errors.toStdString();
    EXPECT_TRUE(CrashReportsOf(pid).isEmpty());
    if (GetParam().place == HostileLog::LogFile) {
        EXPECT_EQ("", UnwritableLog::ToldAtMostOnceAMinute(errors, "qarvel.log is a FIFO, not a regular file"));
    }
    if (GetParam().place == HostileLog::Configuration) {
        EXPECT_TRUE(client.readAllStandardOutput().contains("Log configuration not read, the file is left as it is: "));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, HostileLogClient,
                         ::testing::Values(HostileLog{"ConfigurationFifo", HostileLog::Configuration},
                                           HostileLog{"LogFileFifo", HostileLog::LogFile},
                                           HostileLog{"StandardOutputUnread", HostileLog::StandardOutput}),
                         [](const ::testing::TestParamInfo<HostileLog>& info) { return std::string(info.param.name); });

#endif
