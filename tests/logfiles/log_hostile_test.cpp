// What may lie where the log's files are, and a console that nobody reads. The logger reads
// its configuration only as a regular file within its cap; it never opens a log file that is
// no regular file, says so on standard error and writes the file once one is there; and no
// line waits for the console.
#include "base/ConsoleStart.h"
#include "base/Log.h"
#include "base/LogConsole.h"

#include "ConsoleStandIn.h"
#include "HostileFiles.h"
#include "OutputCapture.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

using Base::CLog;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char kFileAppender[] = "log4j.appender.F=org.apache.log4j.FileAppender\n";
// As shipped.
const char kRollingAppender[] = "log4j.appender.F=org.apache.log4j.RollingFileAppender\n"
                                "log4j.appender.F.MaxFileSize=20MB\nlog4j.appender.F.MaxBackupIndex=10\n";

// A configuration whose appender "F" (`appender`, without its file) writes `logPath`.
QByteArray ConfigurationOf(const char* appender, const QString& logPath)
{
    return QByteArray("log4j.rootLogger=INFO, F\n") + appender + "log4j.appender.F.File=" +
           QFile::encodeName(logPath) +
           "\nlog4j.appender.F.Append=true\n"
           "log4j.appender.F.layout=org.apache.log4j.PatternLayout\n"
           "log4j.appender.F.layout.ConversionPattern=%p %m%n\n";
}

class LogFolder
{
public:
    LogFolder() { EXPECT_TRUE(dir.isValid()); }
    ~LogFolder()
    {
        Base::CSingleton<CLog>::Instance().UninitLog();
        CLog::SetTroubleReportInterval(std::chrono::minutes(1));
    }
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("log-test-XXXXXX"))};
};

} // namespace

// ---- the configuration ---------------------------------------------------------------------

class LogConfigurationThreads : public ::testing::TestWithParam<HostileFiles::Case>
{
};

// Refused at once and left as it is: the log goes to the console, which hears why.
TEST_P(LogConfigurationThreads, IsRefusedAtOnceAndTheConsoleHearsWhy)
{
    LogFolder folder;
    CLog& log = Base::CSingleton<CLog>::Instance();
    log.UninitLog();   // unconfigured: the next line goes to the console
    const QString config = folder.Path("x.properties");
    const QString logPath = folder.Path("x.log");
    ASSERT_TRUE(HostileFiles::Make(GetParam().shape, config, CLog::kMaxConfigBytes,
                                   ConfigurationOf(kFileAppender, logPath) + "#"));
    const QString before = HostileFiles::Identity(config);

    OutputCapture console(STDOUT_FILENO);
    bool configured = true;
    ASSERT_TRUE(HostileFiles::Ends([&] { configured = log.Configure(QFile::encodeName(config).constData()); }));
    EXPECT_FALSE(configured);
    const QByteArray told = "Log configuration not read, the file is left as it is: " + QFile::encodeName(config) + " ";
    EXPECT_TRUE(WaitUntil([&] { return console.Text().contains(told); }, 60000)) << console.Text().toStdString();
    EXPECT_EQ(before, HostileFiles::Identity(config));
    EXPECT_FALSE(QFileInfo::exists(logPath));
}

INSTANTIATE_TEST_SUITE_P(Shapes, LogConfigurationThreads, ::testing::ValuesIn(HostileFiles::kRefused),
                         [](const ::testing::TestParamInfo<HostileFiles::Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(LogConfigurationAtCap, IsRead)
{
    LogFolder folder;
    CLog& log = Base::CSingleton<CLog>::Instance();
    const QString config = folder.Path("x.properties");
    const QString logPath = folder.Path("x.log");
    ASSERT_TRUE(HostileFiles::Make(HostileFiles::Shape::AtCap, config, CLog::kMaxConfigBytes,
                                   ConfigurationOf(kRollingAppender, logPath) + "#"));
    ASSERT_EQ(CLog::kMaxConfigBytes, QFileInfo(config).size());
    ASSERT_TRUE(log.Configure(QFile::encodeName(config).constData()));
    QLOG_WARN("Qarvel", "written under a configuration of exactly the cap");
    EXPECT_TRUE(ReadAll(logPath).contains("]written under a configuration of exactly the cap\n"));
}

// ---- the log file --------------------------------------------------------------------------

namespace {

const HostileFiles::Case kLogFileShapes[] = {
    {"a FIFO", HostileFiles::Shape::Fifo},
    {"a character device", HostileFiles::Shape::LinkToDevZero},
    {"a folder", HostileFiles::Shape::Folder},
};

struct Appender
{
    const char* name;
    const char* properties;
};

const Appender kAppenders[] = {{"File", kFileAppender}, {"Rolling", kRollingAppender}};

} // namespace

class LogFileShapesThreads : public ::testing::TestWithParam<std::tuple<HostileFiles::Case, Appender>>
{
};

// No thread waits, standard error hears once why the log cannot be written, and the lines
// land in a file once one is there, which tells what was missed.
TEST_P(LogFileShapesThreads, IsAnUnwritableLogUntilAFileIsThere)
{
    const HostileFiles::Case shape = std::get<0>(GetParam());
    LogFolder folder;
    CLog& log = Base::CSingleton<CLog>::Instance();
    ASSERT_TRUE(QDir(folder.dir.path()).mkdir(QStringLiteral("log")));
    const QString logPath = folder.Path("log/x.log");
    ASSERT_TRUE(HostileFiles::Make(shape.shape, logPath, 0, QByteArray()));
    const QString config = folder.Path("x.properties");
    ASSERT_TRUE(HostileFiles::WriteBytes(config, ConfigurationOf(std::get<1>(GetParam()).properties, logPath)));

    OutputCapture errors;
    CLog::SetTroubleReportInterval(std::chrono::hours(1));
    const QString fifo = shape.shape == HostileFiles::Shape::Fifo ? logPath : QString();
    const auto writer = HostileFiles::HeldEnd::Write;
    bool configured = false;
    ASSERT_TRUE(HostileFiles::Ends([&] { configured = log.Configure(QFile::encodeName(config).constData()); }, fifo,
                                   writer));
    EXPECT_TRUE(configured);
    ASSERT_TRUE(HostileFiles::Ends(
        [] {
            for (int i = 0; i < 50; ++i)
                QLOG_WARN("Qarvel", "line %d while no file is there", i);
        },
        fifo, writer));

    QStringList told;
    EXPECT_TRUE(WaitUntil([&] { return !(told = errors.Lines()).isEmpty(); }, 60000));
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    const QString reason = logPath + QStringLiteral(" is ") + QLatin1String(shape.name) + QStringLiteral(", not a regular file");
    EXPECT_TRUE(told[0].contains(QStringLiteral("the log cannot be written (") + reason + QLatin1Char(')')))
        << told[0].toStdString();

    if (shape.shape == HostileFiles::Shape::Folder)
        ASSERT_TRUE(QDir().rmdir(logPath));
    else
        ASSERT_TRUE(QFile::remove(logPath));
    int i = 0;
    const bool landed = WaitUntil(
        [&] {
            const QByteArray marker = "after line " + QByteArray::number(++i);
            QLOG_WARN("Qarvel", "%s", marker.constData());
            return ReadAll(logPath).contains(marker + "\n");
        },
        120000);
    const QByteArray written = ReadAll(logPath);
    ASSERT_TRUE(landed) << written.toStdString();
    EXPECT_TRUE(written.contains("lines dropped (" + reason.toLocal8Bit() + ")")) << written.toStdString();
    EXPECT_FALSE(written.contains("while no file is there")) << written.toStdString();
    EXPECT_EQ(errors.Lines().size(), 1) << errors.Lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ShapesAndAppenders, LogFileShapesThreads,
    ::testing::Combine(::testing::ValuesIn(kLogFileShapes), ::testing::ValuesIn(kAppenders)),
    [](const ::testing::TestParamInfo<std::tuple<HostileFiles::Case, Appender>>& info) {
        std::string name;
        for (const char* c = std::get<0>(info.param).name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name + "_" + std::get<1>(info.param).name;
    });

// ---- the console ---------------------------------------------------------------------------

namespace {

// Runs `work` on a thread of its own; `done` says when it returned.
struct Worker
{
    explicit Worker(std::function<void()> work)
        : thread([this, work = std::move(work)] {
              work();
              done = true;
          })
    {
    }
    ~Worker() { thread.join(); }
    std::atomic<bool> done{false};
    std::thread thread;
};

struct ConsoleCase
{
    const char* name;
    ConsoleStandIn::Kind kind;
};
const ConsoleCase kConsoles[] = {{"Pipe", ConsoleStandIn::Pipe}, {"Terminal", ConsoleStandIn::Terminal}};

// The shipped console appender and layout.
const char kShippedConsole[] = "log4j.appender.console=org.apache.log4j.ConsoleAppender\n"
                               "log4j.appender.console.Threshold=WARN\n"
                               "log4j.appender.console.layout=org.apache.log4j.PatternLayout\n"
                               "log4j.appender.console.layout.ConversionPattern=%d{HH:mm:ss.SSS} %-5p %c - %m%n\n";

// The console's notice of the lines it dropped: how many, or -1 when there is none.
int DroppedTold(const QByteArray& console)
{
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral(": the console took no lines from \\d\\d:\\d\\d:\\d\\d; (\\d+) lines dropped\r?\n"))
            .match(QString::fromLocal8Bit(console));
    return told.hasMatch() ? told.captured(1).toInt() : -1;
}

Q_LOGGING_CATEGORY(ConsoleCategory, "qarvel.console")

} // namespace

// Standard output or error a pipe or a terminal (Consoles/...).
class LogConsoleThreads : public ::testing::TestWithParam<ConsoleCase>
{
};

// The shipped arrangement: the root logger to a file and to the console (WARN and up), a
// logger of its own to a file only. With standard output a full pipe nobody reads or a
// stopped terminal, lines for the console return at once (the console's writer is held in a
// write, and no lock with it), the root's file gets every one of them, a line for the
// file-only logger lands at once; once the console is read, it tells how many lines it
// dropped, and each line was written or counted.
TEST_P(LogConsoleThreads, NoLineWaitsForAConsoleTakingNothing)
{
    LogFolder folder;
    CLog& log = Base::CSingleton<CLog>::Instance();
    const QString rootFile = folder.Path("root.log");
    const QString ownFile = folder.Path("own.log");
    const QString config = folder.Path("x.properties");
    ASSERT_TRUE(HostileFiles::WriteBytes(
        config, "log4j.rootLogger=INFO, F, console\n"
                "log4j.appender.F=org.apache.log4j.FileAppender\n"
                "log4j.appender.F.File=" + QFile::encodeName(rootFile) + "\n"
                "log4j.appender.F.layout=org.apache.log4j.PatternLayout\n"
                "log4j.appender.F.layout.ConversionPattern=%p %m%n\n" +
                QByteArray(kShippedConsole) +
                "log4j.logger.Own=INFO, G\n"
                "log4j.additivity.Own=false\n"
                "log4j.appender.G=org.apache.log4j.FileAppender\n"
                "log4j.appender.G.File=" + QFile::encodeName(ownFile) + "\n"
                "log4j.appender.G.layout=org.apache.log4j.PatternLayout\n"
                "log4j.appender.G.layout.ConversionPattern=%p %m%n\n"));
    ASSERT_TRUE(log.Configure(QFile::encodeName(config).constData()));

    // Far more than the console holds for a reader.
    const std::string filler(400, 'w');
    const int kConsoleLines = static_cast<int>(3 * Base::LogConsole::kMaxQueuedBytes / filler.size());
    bool consoleLinesReturned = false;
    bool ownLineLanded = false;
    QByteArray console;
    {
        ConsoleStandIn output(GetParam().kind, ConsoleStandIn::TakingNothing);
        ASSERT_TRUE(output.Valid());
        {
            Worker warnings([&] {
                for (int i = 0; i < kConsoleLines; ++i)
                    QLOG_WARN("Qarvel", "console line %d %s", i, filler.c_str());
            });
            consoleLinesReturned = WaitUntil([&] { return warnings.done.load(); }, 120000);
            Worker own([] { QLOG_INFO("Own", "a line for its file only"); });
            ownLineLanded = WaitUntil([&] { return ReadAll(ownFile).contains("]a line for its file only\n"); }, 120000);
            // Whatever the verdict, the console is read from now on: a held thread goes on.
            output.Read();
        }
        WaitUntil([&] { return DroppedTold(output.Text()) >= 0; }, 120000);
        log.UninitLog();
        output.Restore();
        console = output.Text();
    }
    EXPECT_TRUE(consoleLinesReturned) << "a line for the console waited for it";
    EXPECT_TRUE(ownLineLanded) << "the file-only line waited for the console";
    const QByteArray root = ReadAll(rootFile);
    EXPECT_TRUE(root.contains(QByteArray("]console line ") + QByteArray::number(kConsoleLines - 1) + " "))
        << root.right(2000).toStdString();

    // The console took what it holds, then was told the rest was dropped.
    EXPECT_TRUE(console.contains(" WARN  Qarvel - [")) << console.left(2000).toStdString();
    const int droppedLines = DroppedTold(console);
    ASSERT_GT(droppedLines, 0) << console.right(2000).toStdString();
    EXPECT_EQ(kConsoleLines, console.count(" WARN  Qarvel - [") + droppedLines) << "each line written or counted";
}

// A console read at once loses no line: two threads log lines as long as the client's through
// the logger at up to 10,000 lines a second each (twice the client's rate with every received
// message logged), five times what the console's queue holds in all; every line comes, in its
// thread's order. The reader is a thread of this test, which a loaded machine or a sanitizer
// slows: the threads never run more than a quarter of the queue ahead of what it read, so
// that it keeps up whatever the machine, as the console of the claim does.
TEST_P(LogConsoleThreads, ReadAtOnceLosesNoLineAtTwiceTheClientsRate)
{
    LogFolder folder;
    CLog& log = Base::CSingleton<CLog>::Instance();
    const QString config = folder.Path("x.properties");
    ASSERT_TRUE(HostileFiles::WriteBytes(config, "log4j.rootLogger=INFO, console\n" + QByteArray(kShippedConsole)));
    ASSERT_TRUE(log.Configure(QFile::encodeName(config).constData()));

    const std::string filler(100, 'b');
    const std::size_t kLineBytes = filler.size() + 60;
    const int kLinesEach = static_cast<int>(5 * Base::LogConsole::kMaxQueuedBytes / (2 * kLineBytes));
    const long long kLinesAhead = static_cast<long long>(Base::LogConsole::kMaxQueuedBytes / 4 / kLineBytes);
    std::atomic<long long> logged{0};
    // Set once the console took nothing for 10 s: the threads hold back no longer.
    std::atomic<bool> stalled{false};
    bool returned = false;
    bool arrived = false;
    QByteArray console;
    {
        ConsoleStandIn output(GetParam().kind, ConsoleStandIn::ReadAtOnce);
        ASSERT_TRUE(output.Valid());
        const auto logLines = [&](int thread) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kLinesEach; ++i) {
                if (i % 10 == 0)
                    std::this_thread::sleep_until(start + std::chrono::milliseconds(i / 10));
                // A console that stopped taking lines shows as lines missing at the end.
                const auto givenUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!stalled.load() && logged.load() - output.LineEnds() >= kLinesAhead) {
                    if (std::chrono::steady_clock::now() >= givenUp)
                        stalled = true;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                QLOG_WARN("Qarvel", "thread %d line %d %s", thread, i, filler.c_str());
                ++logged;
            }
        };
        {
            Worker first([&] { logLines(1); });
            Worker second([&] { logLines(2); });
            returned = WaitUntil([&] { return first.done.load() && second.done.load(); }, 120000);
        }
        arrived = WaitUntil([&] { return output.Text().count(" WARN  Qarvel - [") >= 2 * kLinesEach; }, 120000);
        log.UninitLog();
        output.Restore();
        console = output.Text();
    }
    EXPECT_TRUE(returned);
    EXPECT_TRUE(arrived) << console.count(" WARN  Qarvel - [") << " of " << 2 * kLinesEach << " lines came";
    EXPECT_EQ(-1, DroppedTold(console)) << "no line dropped";
    for (const char* thread : {"thread 1 line ", "thread 2 line "}) {
        int at = 0;
        for (int i = 0; i < kLinesEach && at >= 0; ++i) {
            at = console.indexOf(QByteArray(thread) + QByteArray::number(i) + ' ', at);
            EXPECT_GE(at, 0) << thread << i << " is missing or out of its order";
        }
    }
}

// The end of the program (Stop) writes what the console takes and gives up on a console that
// takes nothing after a second without progress: it returns, and the writer it left goes on
// with what waits once the console is read. Standard error, which takes lines, still gets
// them after the stop.
TEST_P(LogConsoleThreads, StopGivesUpOnAConsoleTakingNothing)
{
    bool stopReturned = false;
    bool errorLineCame = false;
    QByteArray console;
    {
        OutputCapture errors(STDERR_FILENO);
        ConsoleStandIn output(GetParam().kind, ConsoleStandIn::TakingNothing);
        ASSERT_TRUE(output.Valid());
        for (int i = 0; i < 100; ++i)
            Base::LogConsole::Write(STDOUT_FILENO, "waiting line " + std::to_string(i) + "\n");
        {
            Worker stop([] { Base::LogConsole::Stop(); });
            stopReturned = WaitUntil([&] { return stop.done.load(); }, 60000);
            Base::LogConsole::Write(STDOUT_FILENO, "a line after the stop\n");
            Base::LogConsole::Write(STDERR_FILENO, "a line for standard error after the stop\n");
            errorLineCame = WaitUntil([&] { return errors.Text().contains("a line for standard error after the stop"); },
                                      60000);
            output.Read();
        }
        WaitUntil([&] { return output.Text().contains("a line after the stop"); }, 60000);
        output.Restore();
        console = output.Text();
    }
    EXPECT_TRUE(stopReturned) << "the stop waited for a console that takes nothing";
    EXPECT_TRUE(errorLineCame) << "standard error took no line after the stop gave up on standard output";
    EXPECT_TRUE(console.contains("waiting line 0")) << console.right(500).toStdString();
    EXPECT_TRUE(console.contains("waiting line 99")) << console.right(500).toStdString();
    EXPECT_TRUE(console.contains("a line after the stop")) << console.right(500).toStdString();
}

// Qt's messages, as the programs handle them (Base::ConsoleMessage), go to standard error as
// Qt's own handler lays them out, and never wait for it: with standard error taking nothing,
// a thread's messages return at once; once it is read, each came or was counted.
TEST_P(LogConsoleThreads, QtMessagesNeverWaitForStandardError)
{
    const std::string filler(400, 'q');
    const int kMessages = static_cast<int>(3 * Base::LogConsole::kMaxQueuedBytes / filler.size());
    bool returned = false;
    QByteArray console;
    {
        ConsoleStandIn errors(GetParam().kind, ConsoleStandIn::TakingNothing, STDERR_FILENO);
        ASSERT_TRUE(errors.Valid());
        const QtMessageHandler previous = qInstallMessageHandler(&Base::ConsoleMessage);
        {
            Worker messages([&] {
                qCWarning(ConsoleCategory(), "a warning of a category");
                for (int i = 0; i < kMessages; ++i)
                    qWarning("a warning %d %s", i, filler.c_str());
            });
            returned = WaitUntil([&] { return messages.done.load(); }, 120000);
            errors.Read();
        }
        WaitUntil([&] { return DroppedTold(errors.Text()) >= 0; }, 120000);
        qInstallMessageHandler(previous);
        Base::LogConsole::Stop();
        errors.Restore();
        console = errors.Text();
    }
    EXPECT_TRUE(returned) << "a Qt message waited for standard error";
    const QByteArray text = console.replace("\r\n", "\n");
    EXPECT_TRUE(text.contains("qarvel.console: a warning of a category\na warning 0 ")) << text.left(5000).toStdString();
    EXPECT_TRUE(text.contains("\na warning 0 " + QByteArray::fromStdString(filler) + "\n")) << text.left(5000).toStdString();
    const int dropped = DroppedTold(text);
    ASSERT_GT(dropped, 0) << text.right(2000).toStdString();
    EXPECT_EQ(kMessages, text.count("\na warning ") + dropped) << "each message written or counted";
}

INSTANTIATE_TEST_SUITE_P(Consoles, LogConsoleThreads, ::testing::ValuesIn(kConsoles),
                         [](const ::testing::TestParamInfo<ConsoleCase>& info) { return std::string(info.param.name); });

// Standard error a pipe whose reader takes a page every half second, as a slow terminal line
// does: the end of the program (Stop) does not wait for all that waits (a second a page, when
// a second without progress never comes), but gives up while the console still has lines to
// take; they all come once it is read at once.
TEST(LogConsoleStopThreads, GivesUpOnAConsoleTakingLinesTooSlowly)
{
    int ends[2];
    ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
    // The size the lines below are counted against, whatever the system's page size.
    ASSERT_GE(::fcntl(ends[0], F_SETPIPE_SZ, 65536), 65536);
    std::fflush(nullptr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);

    std::atomic<bool> slow{true};
    std::mutex mutex;
    QByteArray text;
    std::thread reader([&] {
        char page[4096];
        for (;;) {
            const ssize_t got = ::read(ends[0], page, sizeof page);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            {
                std::lock_guard<std::mutex> lock(mutex);
                text.append(page, static_cast<int>(got));
            }
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ::close(ends[0]);
    });
    const auto received = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return QByteArray(text.constData(), text.size());
    };

    // 400 KiB: far more than the pipe (64 KiB) and the reader take in the stop's patience.
    const std::string filler(100, 's');
    constexpr int kLines = 4000;
    qint64 total = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string line = "slow line " + std::to_string(i) + " " + filler + "\n";
        Base::LogConsole::Write(STDERR_FILENO, line);
        total += static_cast<qint64>(line.size());
    }
    const QByteArray last = "slow line " + QByteArray::number(kLines - 1) + " ";
    bool stopReturned = false;
    qint64 writtenWhenTheStopReturned = total;
    {
        Worker stop([] { Base::LogConsole::Stop(); });
        stopReturned = WaitUntil([&] { return stop.done.load(); }, 600000);
        // What the reader took and what waits in the pipe.
        int inPipe = 0;
        ::ioctl(ends[0], FIONREAD, &inPipe);
        writtenWhenTheStopReturned = received().size() + inPipe;
        slow = false;
    }
    const bool allCame = WaitUntil([&] { return received().contains(last); }, 120000);
    std::fflush(nullptr);
    ::dup2(saved, STDERR_FILENO);   // the pipe's last writer goes: the reader ends
    ::close(saved);
    reader.join();

    EXPECT_TRUE(stopReturned);
    EXPECT_LT(writtenWhenTheStopReturned, total) << "the stop waited for every line of a slow console";
    EXPECT_TRUE(allCame) << "the writer left to itself did not go on";
    EXPECT_EQ(-1, DroppedTold(received())) << "no line dropped";
}
