// The client with a log that cannot grow (its file as large as its files may be): its login
// window and a logged-in session against the simulator answer and work as with a writable
// log, standard error hears of the log at most once a minute, and the client ends as it does
// otherwise, by its close or by SIGTERM, with status 0 and no crash. So it does with a FIFO
// in place of its log configuration or of its log file, and with a console that takes
// nothing: a full pipe nobody reads, a stopped terminal, a standard descriptor closed.
#include "AnnouncedPictures.h"
#include "HeldConsole.h"
#include "HostileFiles.h"
#include "ShippedLook.h"
#include "UnwritableLog.h"
#include "XvfbScreenFile.h"

#include "Login/LoginWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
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

// ---- a FIFO for the log's files, a console that takes nothing ------------------------------

struct HostileLog
{
    const char* name;
    enum Place {
        Configuration,            // the log configuration a FIFO
        LogFile,                  // the log file a FIFO
        StandardOutput,           // standard output a full pipe nobody reads
        StoppedTerminal,          // standard output and error a terminal stopped as Ctrl-S stops it
        FullPipeAndStyleWarning,  // both a full pipe nobody reads, and a warning of Qt's at the start
        StandardOutputClosed,     // started with >&-
        StandardErrorClosed,      // started with 2>&-
    } place;
};

namespace {

QString ConsoleScreenFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// Where the login window's password field lies in the window, as the shipped look lays it out.
QPoint PasswordFieldInLoginWindow()
{
    const ShippedLook look;
    Qarvel::CLoginWindow window(nullptr);
    window.show();
    QCoreApplication::processEvents();
    const QLineEdit* field = window.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPassword"));
    const QPoint centre = field ? field->mapTo(&window, field->rect().center()) : QPoint();
    window.hide();
    return centre;
}

} // namespace

class HostileLogClient : public ProgramAnnouncingPictures, public ::testing::WithParamInterface<HostileLog>
{
protected:
    HostileLogClient() : ProgramAnnouncingPictures(UiScenarioText(), {QStringLiteral("-fbdir"), ConsoleScreenFolder()}) {}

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
    }

    static QString ConfigPath()
    {
        return QString::fromStdString(ProgramFolder::ProgramPath("qarvel.log4cxx.properties"));
    }
    static QString LogPath() { return QString::fromStdString(ProgramFolder::ProgramPath("log/qarvel.log")); }

    // Whether the refused login was told: on standard error, or in the log.
    bool LoginRefusalTold()
    {
        errors += client.readAllStandardError();
        QFile log(LogPath());
        const QByteArray logged = QFileInfo(LogPath()).isFile() && log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        return errors.contains("Login failed (") || (logged.contains("]login at ") && logged.contains(" failed: "));
    }

    // Types the password into the login window's password field, in place of what it holds.
    void RetypePassword(const QString& password, const QPoint& field)
    {
        const QString window = WaitForLoginWindow(30000);
        ASSERT_FALSE(window.isEmpty()) << "the login window went";
        QMap<QString, int> geometry;
        for (const QString& line : XdoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            geometry[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
        const QPoint at = QPoint(geometry.value(QStringLiteral("X")), geometry.value(QStringLiteral("Y"))) + field;
        XdoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        Click(at);
        XdoTool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")});
        XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), password});
        XdoTool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    QByteArray savedConfig;
    std::unique_ptr<HeldConsole> held;   // the console the client writes to, taking nothing
};

// The login window shows and answers a refused password (the refusal is logged at ERROR, for
// the console too, and told on standard error), takes the right one and logs in: the main
// window takes its pictures; a console held meanwhile brings what was written to it once it
// is read, and SIGTERM ends the client with status 0.
TEST_P(HostileLogClient, AnswersARefusedLoginLogsInAndEndsOnSigterm)
{
    const QPoint passwordField = PasswordFieldInLoginWindow();
    ASSERT_FALSE(passwordField.isNull());
    const HostileLog::Place place = GetParam().place;
    QList<QByteArray> heldLines;   // what a held console brings once it is read
    switch (place) {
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
        held = std::make_unique<HeldConsole>(HeldConsole::FullPipe);
        ASSERT_FALSE(held->Path().isEmpty());
        client.setStandardOutputFile(held->Path());
        heldLines = {"ERROR Qarvel - [", "screenshot "};
        break;
    case HostileLog::StoppedTerminal:
    case HostileLog::FullPipeAndStyleWarning:
        held = std::make_unique<HeldConsole>(place == HostileLog::StoppedTerminal ? HeldConsole::StoppedTerminal
                                                                                  : HeldConsole::FullPipe);
        ASSERT_FALSE(held->Path().isEmpty());
        client.setStandardOutputFile(held->Path());
        client.setStandardErrorFile(held->Path());
        heldLines = {"------ LoadSkin = Lavendra Success", "------ LoadStyle = QarvelStyle Success", "Login failed (",
                     "screenshot "};
        if (place == HostileLog::FullPipeAndStyleWarning)
            heldLines << "invalid style override";
        break;
    case HostileLog::StandardOutputClosed:
        launcher = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-")};
        break;
    case HostileLog::StandardErrorClosed:
        launcher = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 2>&-")};
        break;
    }
    const QString pictures = QStringLiteral(QARVEL_SCREENSHOT_DIR "/ui-hostile-log-") + QLatin1String(GetParam().name);
    QDir(pictures).removeRecursively();
    if (place == HostileLog::FullPipeAndStyleWarning)
        qputenv("QT_STYLE_OVERRIDE", "nosuchstyle");
    Start(LoginArguments() << QStringLiteral("--screenshots") << pictures << QStringLiteral("--screenshot-every")
                           << QStringLiteral("1"));
    qunsetenv("QT_STYLE_OVERRIDE");

    ASSERT_TRUE(LogInThroughWindow(QStringLiteral("not-the-password")));
    QElapsedTimer waited;
    waited.start();
    while (!LoginRefusalTold() && waited.elapsed() < 120000 && client.state() == QProcess::Running)
        client.waitForReadyRead(200);
    ASSERT_TRUE(LoginRefusalTold()) << "the refusal was not told: " << errors.toStdString();
    ASSERT_FALSE(WaitForLoginWindow(30000).isEmpty()) << "the window waits for another attempt";
    QDir().mkpath(pictures);
    XvfbScreenOf(ConsoleScreenFolder()).save(pictures + QStringLiteral("/refused.png"));

    ASSERT_NO_FATAL_FAILURE(RetypePassword(QStringLiteral("secret"), passwordField));
    const QString firstPicture = pictures + QStringLiteral("/qarvel-main-001.png");
    waited.restart();
    while (!QFileInfo::exists(firstPicture) && waited.elapsed() < 180000 && client.state() == QProcess::Running)
        client.waitForFinished(500);
    ASSERT_TRUE(QFileInfo::exists(firstPicture)) << "the right password did not log in: " << Errors();

    if (held) {
        QByteArray console;
        EXPECT_TRUE(held->ReadUntil(heldLines, &console)) << console.right(3000).toStdString();
    }
    const qint64 pid = client.processId();
    client.terminate();   // SIGTERM
    const bool finished = client.waitForFinished(120000);
    errors += client.readAllStandardError();
    ASSERT_TRUE(finished) << errors.toStdString();
    EXPECT_EQ(QProcess::NormalExit, client.exitStatus()) << errors.toStdString();
    EXPECT_EQ(0, client.exitCode()) << errors.toStdString();
    EXPECT_TRUE(CrashReportsOf(pid).isEmpty());
    if (place == HostileLog::LogFile) {
        EXPECT_EQ("", UnwritableLog::ToldAtMostOnceAMinute(errors, "qarvel.log is a FIFO, not a regular file"));
    }
    if (place == HostileLog::Configuration) {
        EXPECT_TRUE(client.readAllStandardOutput().contains("Log configuration not read, the file is left as it is: "));
    }
    if (place == HostileLog::StandardOutputClosed) {
        EXPECT_TRUE(errors.contains("------ LoadSkin = Lavendra Success")) << errors.toStdString();
    }
    if (place == HostileLog::StandardErrorClosed) {
        EXPECT_TRUE(client.readAllStandardOutput().contains("ERROR Qarvel - ["));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, HostileLogClient,
                         ::testing::Values(HostileLog{"ConfigurationFifo", HostileLog::Configuration},
                                           HostileLog{"LogFileFifo", HostileLog::LogFile},
                                           HostileLog{"StandardOutputUnread", HostileLog::StandardOutput},
                                           HostileLog{"StoppedTerminal", HostileLog::StoppedTerminal},
                                           HostileLog{"FullPipeAndStyleWarning", HostileLog::FullPipeAndStyleWarning},
                                           HostileLog{"StandardOutputClosed", HostileLog::StandardOutputClosed},
                                           HostileLog{"StandardErrorClosed", HostileLog::StandardErrorClosed}),
                         [](const ::testing::TestParamInfo<HostileLog>& info) { return std::string(info.param.name); });

#endif
