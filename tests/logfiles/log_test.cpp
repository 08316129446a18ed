#include "base/Log.h"
#include "base/MessageLoop.h"
#include "krt/krt_thread.h"
#include "krt/krt_timer.h"

#include "EscapeWatch.h"
#include "OutputCapture.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cctype>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using Base::CLog;

namespace {

__attribute__((format(printf, 2, 3))) std::string Format(const char* func, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string record = CLog::FormatRecord(func, fmt, args);
    va_end(args);
    return record;
}

} // namespace

struct LogProbe
{
    void Emit(const std::string& received) { QLOG_WARN("Qarvle", "got %s", received.c_str()); }
};

TEST(BaseLog, LongMessageIsCutThenLaidOut)
{
    const std::string longText(2000, 'a');
    const std::string record = Format("void Qarvel::CTaskMgr::ProcEcsTask(const string&)", "%s", longText.c_str());
    EXPECT_EQ(record, "[Qarvel::CTaskMgr::ProcEcsTask]" + std::string(959, 'a'));

    // A long function name makes the whole record meet its own bound.
    const std::string longName(200, 'F');
    const std::string bounded = Format(longName.c_str(), "%s", longText.c_str());
    EXPECT_EQ(bounded.size(), 1023u);
    EXPECT_EQ(bounded.substr(0, 202), "[" + longName + "]");
}

TEST(BaseLog, QualifiedFunctionNames)
{
    const struct
    {
        const char* pretty;
        const char* qualified;
    } cases[] = {
        {"void Qarvel::CTaskMgr::ProcEcsTask(const string&)", "Qarvel::CTaskMgr::ProcEcsTask"},
        {"int main()", "main"},
        {"const char* Foo::Name() const", "Foo::Name"},
        {"static Base::CSingleton<T>& Base::CSingleton<T>::Instance() [with T = Base::CLog]",
         "Base::CSingleton<T>::Instance"},
        {"std::map<int, std::__cxx11::basic_string<char> > Base::split(const string&, const string&)", "Base::split"},
        {"bool Foo::operator==(const Foo&) const", "Foo::operator=="},
        {"Qarvel::CControlCenterWidget::OnOperate", "Qarvel::CControlCenterWidget::OnOperate"},
        // The same function as gcc and clang name it.
        {"void Base::{anonymous}::LogEscape(const char*, const char*)", "Base::{anonymous}::LogEscape"},
        {"void Base::(anonymous namespace)::LogEscape(const char *, const char *)", "Base::{anonymous}::LogEscape"},
        {"auto Foo::Bar()::(anonymous class)::operator()() const", "Foo::Bar()::(anonymous class)::operator()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLog::QualifiedFunctionName(c.pretty), c.qualified) << c.pretty;
}

TEST(BaseLog, ReceivedTextIsWrittenLiterally)
{
    EXPECT_EQ(Format("void A::B()", "%s", "50%n %s %d done"), "[A::B]50%n %s %d done");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logPath = dir.filePath("out.log");
    const QString configPath = dir.filePath("test.log4cxx.properties");
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(("log4j.rootLogger=DEBUG, F\n"
                  "log4j.appender.F=org.apache.log4j.FileAppender\n"
                  "log4j.appender.F.File=" + logPath.toStdString() + "\n"
                  "log4j.appender.F.layout=org.apache.log4j.PatternLayout\n"
                  "log4j.appender.F.layout.ConversionPattern=%p %c %m%n\n").c_str());
    config.close();

    CLog& log = Base::CSingleton<CLog>::Instance();
    ASSERT_TRUE(log.Configure(configPath.toLocal8Bit().constData()));
    LogProbe().Emit("%n%s%x");
    QLOG_DEBUG("Qarvel", "plain %d", 5);
    log.UninitLog();

    QFile written(logPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string text = written.readAll().toStdString();
    EXPECT_NE(text.find("WARN Qarvle [LogProbe::Emit]got %n%s%x\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DEBUG Qarvel ["), std::string::npos) << text;
    EXPECT_NE(text.find("]plain 5\n"), std::string::npos) << text;

    EXPECT_FALSE(log.Configure(dir.filePath("missing.properties").toLocal8Bit().constData()));
}

// ---- a log that cannot be written ----------------------------------------------------------
//
// Lines written from several threads while the log file cannot grow or cannot be opened:
// none ends the program, standard error hears of it once with the library's reason, and the
// lines land in the file again once it can be written.

namespace {

// Files may not grow past `bytes` while it lives (the soft limit: root lifts it again), and a
// write past it fails with EFBIG rather than raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { Lift(); }
    void Lift()
    {
        if (m_lifted)
            return;
        m_lifted = true;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_lifted = false;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct AppenderKind
{
    const char* name;
    const char* properties;   // the appender "F" without its file
};

struct LogFault
{
    const char* name;
    const char* reason;       // the library's words for it on standard error
};

const AppenderKind kAppenders[] = {
    {"File", "log4j.appender.F=org.apache.log4j.FileAppender\n"},
    // As shipped: no rollover while the fault lasts.
    {"Rolling", "log4j.appender.F=org.apache.log4j.RollingFileAppender\n"
                "log4j.appender.F.MaxFileSize=20MB\nlog4j.appender.F.MaxBackupIndex=10\n"},
    // Rollovers while the fault lasts.
    {"RollingOften", "log4j.appender.F=org.apache.log4j.RollingFileAppender\n"
                     "log4j.appender.F.MaxFileSize=2KB\nlog4j.appender.F.MaxBackupIndex=2\n"},
};

const LogFault kFaults[] = {
    {"FileSizeLimit", "File too large"},
    // The folder gone and a file in its place, which root cannot write through either.
    {"FolderReplacedByAFile", "Not a directory"},
};

} // namespace

// A log of one file appender "F" in a folder of the test's own, written by the one logger.
class LogFileFixture : public ::testing::Test
{
protected:
    void ConfigureLog(const AppenderKind& appender)
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log")));
        logPath = dir.filePath(QStringLiteral("log/x.log"));
        const QString configPath = dir.filePath(QStringLiteral("x.properties"));
        QFile config(configPath);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QByteArray("log4j.rootLogger=INFO, F\n") + appender.properties +
                     "log4j.appender.F.File=" + logPath.toLocal8Bit() + "\n"
                     "log4j.appender.F.Append=true\n"
                     "log4j.appender.F.layout=org.apache.log4j.PatternLayout\n"
                     "log4j.appender.F.layout.ConversionPattern=%p %m%n\n");
        config.close();
        ASSERT_TRUE(log.Configure(configPath.toLocal8Bit().constData()));
        // Every word the trouble is worth within the test, whatever the machine's pace.
        CLog::SetTroubleReportInterval(std::chrono::hours(1));
        QLOG_WARN("Qarvel", "before the fault");
        ASSERT_TRUE(ReadAll(logPath).contains("before the fault\n"));
    }
    void TearDown() override
    {
        log.UninitLog();
        CLog::SetTroubleReportInterval(std::chrono::minutes(1));
    }

    // Writes lines until one lands in the file.
    bool LinesLandAgain()
    {
        int i = 0;
        return WaitUntil(
            [&] {
                const QByteArray marker = "after line " + QByteArray::number(++i);
                QLOG_WARN("Qarvel", "%s", marker.constData());
                return ReadAll(logPath).contains(marker + "\n");
            },
            120000);
    }

    CLog& log = Base::CSingleton<CLog>::Instance();
    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("log-test-XXXXXX"))};
    QString logPath;
};

class LogUnwritableThreads : public LogFileFixture,
                             public ::testing::WithParamInterface<std::tuple<AppenderKind, LogFault>>
{
protected:
    void SetUp() override { ConfigureLog(std::get<0>(GetParam())); }

    // Lines from several threads until standard error told of the trouble, then 800 more;
    // the test goes on once they have all returned.
    void LinesFromThreads(OutputCapture& errors)
    {
        std::atomic<bool> told{false};
        std::atomic<int> afterTold{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; afterTold.load() < 800; ++i) {
                    QLOG_WARN("Qarvel", "fault line %d of thread %d", i, t);
                    if (told.load())
                        ++afterTold;
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        EXPECT_TRUE(WaitUntil([&] { return !errors.Lines().isEmpty(); }, 120000)) << "standard error heard nothing";
        told = true;
        for (std::thread& thread : threads)
            thread.join();
    }
};

TEST_P(LogUnwritableThreads, LinesAreDroppedOnceToldAndLandAgain)
{
    const LogFault fault = std::get<1>(GetParam());

    OutputCapture errors;
    std::unique_ptr<FileSizeLimit> limit;
    const QString folder = dir.filePath(QStringLiteral("log"));
    if (std::string(fault.name) == "FileSizeLimit") {
        limit = std::make_unique<FileSizeLimit>(QFileInfo(logPath).size());
    } else {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    LinesFromThreads(errors);
    const QStringList told = errors.Lines();
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("the log cannot be written"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QLatin1String(fault.reason))) << told[0].toStdString();

    // Once its span is over, standard error hears again, with the lines dropped meanwhile.
    CLog::SetTroubleReportInterval(std::chrono::milliseconds(0));
    QLOG_WARN("Qarvel", "one more fault line");
    ASSERT_EQ(errors.Lines().size(), 2);
    const QString again = errors.Lines()[1];
    const QRegularExpressionMatch dropped = QRegularExpression(QStringLiteral("; (\\d+) lines dropped")).match(again);
    ASSERT_TRUE(dropped.hasMatch()) << again.toStdString();
    EXPECT_GE(dropped.captured(1).toInt(), 800) << again.toStdString();
    CLog::SetTroubleReportInterval(std::chrono::hours(1));

    // The fault ends: the log goes on by itself, and says what it missed.
    if (limit)
        limit->Lift();
    else
        ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(LinesLandAgain()) << ReadAll(logPath).right(2000).toStdString();
    const QByteArray written = ReadAll(logPath);
    EXPECT_TRUE(written.contains("lines dropped (")) << written.right(2000).toStdString();
    EXPECT_TRUE(written.contains(fault.reason)) << written.right(2000).toStdString();
    EXPECT_EQ(errors.Lines().size(), 2) << errors.Lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    AppendersAndFaults, LogUnwritableThreads, ::testing::Combine(::testing::ValuesIn(kAppenders), ::testing::ValuesIn(kFaults)),
    [](const ::testing::TestParamInfo<std::tuple<AppenderKind, LogFault>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A log folder removed while the log runs is made again, and the lines land in it: no word on
// standard error, since the log can be written, but the new file tells what happened.
class LogFolderRemoved : public LogFileFixture
{
};

TEST_F(LogFolderRemoved, IsMadeAgainAndTheLinesLandInIt)
{
    ConfigureLog(kAppenders[1]);
    OutputCapture errors;
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("log"))).removeRecursively());
    ASSERT_TRUE(LinesLandAgain());
    const QByteArray written = ReadAll(logPath);
    EXPECT_TRUE(written.contains("was removed or replaced; written anew")) << written.toStdString();
    EXPECT_TRUE(errors.Lines().isEmpty()) << errors.Lines().join(QLatin1Char('\n')).toStdString();
}

// ---- what ends an entry of ours --------------------------------------------------------------
//
// A thread body, a timer's callback and a notification that throw: the program goes on, the
// log tells what ended which, and the entry's next turn comes (the timer ticks again, the loop
// runs the next task).

namespace {

struct ThrowingTask : Base::CTask
{
    std::function<void()> work;
    explicit ThrowingTask(std::function<void()> w) : work(std::move(w)) {}
    void Run() override { work(); }
};

struct Entry
{
    const char* name;   // as the log names it
    // Makes the entry throw `thrown` once; true once its next turn came after it.
    std::function<bool(const std::function<void()>& thrown)> run;
};

const Entry kEntries[] = {
    {"a thread's body",
     [](const std::function<void()>& thrown) {
         static std::function<void()> body;
         body = thrown;
         KRT_THREAD thread = KRT_Thread_Create(
             [](void*) -> unsigned int {
                 body();
                 return 0;
             },
             nullptr);
         return thread && KRT_Thread_Wait(thread) == 0;
     }},
    {"a timer's callback",
     [](const std::function<void()>& thrown) {
         static std::function<void()> first;
         static std::atomic<int> calls{0};
         first = thrown;
         calls = 0;
         int id = -1;
         const int set = KRT_SetTimer(
             [](void*) -> int {
                 if (++calls == 1)
                     first();
                 return 0;
             },
             nullptr, 10, &id);
         const bool tickedOn = set == 0 && WaitUntil([] { return calls.load() >= 2; }, 60000);
         KRT_KillTimer(id);
         return tickedOn;
     }},
    {"a notification",
     [](const std::function<void()>& thrown) {
         Base::CMessageLoopBase loop;
         std::atomic<bool> next{false};
         loop.PostTask(new ThrowingTask(thrown));
         loop.PostTask(new ThrowingTask([&next] { next = true; }));
         return loop.WaitIdle(60000) && next.load();
     }},
};

} // namespace

class EntryBoundaryThreads : public LogFileFixture, public ::testing::WithParamInterface<Entry>
{
protected:
    void SetUp() override { ConfigureLog(kAppenders[0]); }
};

TEST_P(EntryBoundaryThreads, AnExceptionIsToldAndTheEntryGoesOn)
{
    const Entry& entry = GetParam();
    ExpectEscapes escapes;
    ASSERT_TRUE(entry.run([] { throw std::runtime_error("thrown in the entry"); }));
    ASSERT_TRUE(entry.run([] { throw 7; }));
    EXPECT_EQ(escapes.Count(), 2);
    const QByteArray written = ReadAll(logPath);
    const QByteArray told = QByteArray("ERROR [Base::{anonymous}::LogEscape]an exception ended ") + entry.name;
    EXPECT_TRUE(written.contains(told + ": thrown in the entry\n")) << written.toStdString();
    EXPECT_TRUE(written.contains(told + ": not a standard exception\n")) << written.toStdString();
}

// A timer whose every tick throws the same: its first escape is told at once, the same
// again at most once a minute.
class EscapeLogThreads : public LogFileFixture
{
protected:
    void SetUp() override { ConfigureLog(kAppenders[0]); }
};

TEST_F(EscapeLogThreads, ATimerThatKeepsThrowingWritesALineAMinute)
{
    static std::atomic<int> ticks{0};
    static std::string thrown;
    static int run = 0;
    ticks = 0;
    // Its own text each run: the same again within a minute would not be told at all.
    thrown = "thrown on every tick of run " + std::to_string(++run) + ".";
    ExpectEscapes escapes;
    const auto start = std::chrono::steady_clock::now();
    int id = -1;
    ASSERT_EQ(KRT_SetTimer(
                  [](void*) -> int {
                      ++ticks;
                      throw std::runtime_error(thrown);
                  },
                  nullptr, 5, &id),
              0);
    const bool ticked = WaitUntil([] { return ticks.load() >= 50; }, 60000);
    KRT_KillTimer(id);
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(ticked);
    EXPECT_GE(escapes.Count(), 50);
    const QByteArray written = ReadAll(logPath);
    const int lines = written.count(QByteArray("an exception ended a timer's callback: ") + thrown.c_str());
    EXPECT_GE(lines, 1) << written.toStdString();
    EXPECT_LE(lines, 1 + minutes.count()) << written.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryBoundaryThreads, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalpha(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
