#include "base/Log.h"

#include "base/FileRead.h"
#include "base/FileReadNote.h"
#include "base/LogConsole.h"
#include "krt/krt_entry.h"
#include "krt/krt_escape_throttle.h"

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/consoleappender.h>
#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/loglog.h>
#include <log4cxx/helpers/onlyonceerrorhandler.h>
#include <log4cxx/helpers/optionconverter.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/stringhelper.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/helpers/writer.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/spi/loggingevent.h>

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace Base {

namespace {

using Clock = std::chrono::steady_clock;

// How often the files are looked at, and an appender that lost its file opened anew.
constexpr auto kLookEvery = std::chrono::seconds(1);

// A file appender and the file it writes, as last seen.
struct WatchedFile
{
    log4cxx::FileAppenderPtr appender;
    const void* writer = nullptr;   // the library's writer when the file was noted
    bool noted = false;
    dev_t device = 0;
    ino_t inode = 0;
};

struct LogState
{
    // One line, configuration or look at the files at a time: the library's appenders are
    // only ever used under it, so a look may reopen them.
    std::mutex write;
    std::atomic<bool> configured{false};
    std::vector<WatchedFile> files;      // under write
    Clock::time_point nextLook;          // under write
    bool broken = false;                 // under write: an appender has no file to write
    // An appender told of trouble (a failed rollover, open or flush): look at the files.
    std::atomic<bool> appenderTrouble{false};

    // Lines are being dropped; the rest is guarded by `trouble`.
    std::atomic<bool> failing{false};
    std::mutex trouble;
    std::string reason;
    unsigned long long dropped = 0;      // since the trouble began
    std::time_t since = 0;
    bool toldOfThis = false;             // standard error heard of this trouble
    bool told = false;                   // standard error heard of some trouble, at lastTold
    Clock::time_point lastTold;
    Clock::duration tellEvery = std::chrono::minutes(1);
};

// Never destroyed: threads may log while static objects go away at exit, and the appenders
// it holds must not be destroyed after the library's own teardown.
LogState& State()
{
    static auto* state = new LogState;
    return *state;
}

// Standard error, without waiting for it.
void TellStandardError(const std::string& line)
{
    LogConsole::Write(STDERR_FILENO, line);
}

// What a console appender writes, into the console that never waits.
class CConsoleWriter : public log4cxx::helpers::Writer
{
public:
    explicit CConsoleWriter(int fd) : m_fd(fd) {}

    void close(log4cxx::helpers::Pool&) override {}
    void flush(log4cxx::helpers::Pool&) override {}
    void write(const log4cxx::LogString& text, log4cxx::helpers::Pool&) override
    {
#if LOG4CXX_LOGCHAR_IS_UTF8
        LogConsole::Write(m_fd, text.data(), text.size());
#else
        std::string bytes;
        log4cxx::helpers::Transcoder::encode(text, bytes);
        LogConsole::Write(m_fd, bytes);
#endif
    }

private:
    const int m_fd;
};

const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

// Why no log file is opened at `path`, or "" when one may be: nothing there yet, or a
// regular file (a link followed). A FIFO is never opened to write (that waits for a reader),
// a device never written (/dev/zero takes every line); what stat cannot tell is left to the
// library's open and its reason.
std::string NotALogFile(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::string();
    return path + " is " + KindOf(info.st_mode) + ", not a regular file";
}

// Read ends held on every FIFO a configuration names, while the library opens its files: its
// open of a FIFO to write would wait for a reader. The files are looked at after, and those
// that are no regular file let go.
class CFifoReaders
{
public:
    explicit CFifoReaders(log4cxx::helpers::Properties& properties)
    {
        for (const log4cxx::LogString& key : properties.propertyNames()) {
            try {
                const log4cxx::LogString value = log4cxx::helpers::StringHelper::trim(
                    log4cxx::helpers::OptionConverter::substVars(properties.getProperty(key), properties));
                std::string path;
                log4cxx::helpers::Transcoder::encode(value, path);
                struct stat info;
                if (path.empty() || path.size() >= PATH_MAX || ::stat(path.c_str(), &info) != 0 ||
                    !S_ISFIFO(info.st_mode))
                    continue;
                const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                if (fd >= 0)
                    m_readers.push_back(fd);
            } catch (...) {
                // A value the library cannot take either.
            }
        }
    }
    ~CFifoReaders()
    {
        for (const int fd : m_readers)
            ::close(fd);
    }
    CFifoReaders(const CFifoReaders&) = delete;
    CFifoReaders& operator=(const CFifoReaders&) = delete;

private:
    std::vector<int> m_readers;
};

// Notes that the log cannot be written and why (reason empty: the reason known so far), and
// a dropped line. Standard error hears of it when the trouble begins and then at most once
// per span. Never logs: it is called from inside the library.
void NoteTrouble(const std::string& reason, bool lineDropped) noexcept
{
    LogState& s = State();
    std::string line;
    try {
        std::lock_guard<std::mutex> lock(s.trouble);
        if (!s.failing.load()) {
            s.failing = true;
            s.dropped = 0;
            s.since = std::time(nullptr);
            s.reason.clear();
            s.toldOfThis = false;
        }
        if (!reason.empty())
            s.reason = reason;
        if (lineDropped)
            ++s.dropped;
        const Clock::time_point now = Clock::now();
        if (s.told && now - s.lastTold < s.tellEvery)
            return;
        s.told = true;
        s.lastTold = now;
        line = LogConsole::LocalTime(std::time(nullptr), true) + " " + program_invocation_short_name + ": the log " +
               (s.toldOfThis ? "still " : "") + "cannot be written (" +
               (s.reason.empty() ? "no reason given" : s.reason) + "); ";
        line += s.toldOfThis ? std::to_string(s.dropped) + " lines dropped since " + LogConsole::LocalTime(s.since, false)
                             : std::string("lines are dropped until it can be");
        line += '\n';
        s.toldOfThis = true;
    } catch (...) {
        return;   // no room even for the word: the line is dropped all the same
    }
    TellStandardError(line);
}

std::string TroubleText(const std::string& message, const char* what)
{
    if (!what || message == what)
        return message;
    return message + ": " + what;
}

// Installed on every appender in place of the library's own handler, which writes to
// standard error: the trouble is told here, once a span.
class CAppenderTrouble : public log4cxx::helpers::OnlyOnceErrorHandler
{
public:
    // label: what the appender writes (its file), named in the reason.
    explicit CAppenderTrouble(std::string label) : m_label(std::move(label)) {}

    void error(const log4cxx::LogString& message, const std::exception& e, int) const override
    {
        Tell(TroubleText(message, e.what()));
    }
    void error(const log4cxx::LogString& message, const std::exception& e, int,
               const log4cxx::spi::LoggingEventPtr&) const override
    {
        Tell(TroubleText(message, e.what()));
    }
    void error(const log4cxx::LogString& message) const override { Tell(message); }

private:
    void Tell(const std::string& text) const
    {
        State().appenderTrouble = true;
        NoteTrouble(m_label.empty() ? text : m_label + ": " + text, false);
    }

    const std::string m_label;
};

void Note(WatchedFile& file, const log4cxx::helpers::WriterPtr& writer, const struct stat& st)
{
    file.writer = writer.get();
    file.noted = true;
    file.device = st.st_dev;
    file.inode = st.st_ino;
}

// Hands the line to each appender of the logger and of its ancestors (as far as additivity
// goes), as the library does, but each on its own: one that throws (its file cannot grow)
// drops the line for itself alone, and the console still has it. Under the write lock; false
// when an appender dropped the line.
bool AppendLocked(const log4cxx::LoggerPtr& target, const log4cxx::LevelPtr& level, const std::string& record,
                  const log4cxx::spi::LocationInfo& location) noexcept
{
    bool dropped = false;
    std::string reason;
    try {
        log4cxx::helpers::Pool pool;
        log4cxx::LogString message;
        log4cxx::helpers::Transcoder::decode(record, message);   // as the library takes a line of text
        const auto event = std::make_shared<log4cxx::spi::LoggingEvent>(target->getName(), level, message, location);
        for (log4cxx::LoggerPtr logger = target; logger; logger = logger->getParent()) {
            for (const log4cxx::AppenderPtr& appender : logger->getAllAppenders()) {
                try {
                    appender->doAppend(event, pool);
                } catch (const std::exception& e) {
                    dropped = true;
                    reason = e.what();
                } catch (...) {
                    dropped = true;
                    reason = "an unknown exception";
                }
            }
            if (!logger->getAdditivity())
                break;
        }
    } catch (const std::exception& e) {
        dropped = true;
        reason = e.what();
    } catch (...) {
        dropped = true;
        reason = "an unknown exception";
    }
    if (dropped)
        NoteTrouble(reason, true);
    return !dropped;
}

// Writes a record of this logger's own, under the write lock.
void WriteOwnLocked(const log4cxx::LevelPtr& level, const std::string& text) noexcept
{
    try {
        AppendLocked(log4cxx::Logger::getLogger("Base"), level, "[Base::CLog]" + text,
                     log4cxx::spi::LocationInfo(__FILE__, "Log.cpp", "Base::CLog", __LINE__));
    } catch (...) {
        NoteTrouble("an unknown exception", true);
    }
}

// Under the write lock: every file appender writes the file at its path, or is opened anew
// (the library makes a missing folder). One whose file cannot be opened leaves the log
// broken until a later look opens it.
void LookAtFilesLocked(LogState& s) noexcept
{
    s.nextLook = Clock::now() + kLookEvery;
    bool broken = false;
    for (WatchedFile& file : s.files) {
        try {
            const std::string path = file.appender->getFile();
            log4cxx::helpers::WriterPtr writer = file.appender->getWriter();
            const std::string refused = NotALogFile(path);
            if (!refused.empty()) {
                // Its lines would go nowhere, or wait: none is written until a file is there.
                if (writer)
                    file.appender->setWriter(log4cxx::helpers::WriterPtr());
                file.noted = false;
                broken = true;
                NoteTrouble(refused, false);
                continue;
            }
            struct stat st {};
            bool present = ::stat(path.c_str(), &st) == 0;
            if (writer && present) {
                if (!file.noted || writer.get() != file.writer) {
                    Note(file, writer, st);   // opened anew by the library itself (a rollover)
                    continue;
                }
                if (st.st_dev == file.device && st.st_ino == file.inode)
                    continue;
            }
            // No file: the library lost it (a failed rollover or open), or it was removed or
            // replaced, and the lines go nowhere.
            const bool hadWriter = writer != nullptr;
            log4cxx::helpers::Pool pool;
            file.appender->activateOptions(pool);
            writer = file.appender->getWriter();
            const int openErrno = (present = ::stat(path.c_str(), &st) == 0) ? 0 : errno;
            if (writer && present) {
                Note(file, writer, st);
                if (hadWriter)
                    WriteOwnLocked(log4cxx::Level::getWarn(),
                                   "the log file " + path + " was removed or replaced; written anew");
                continue;
            }
            broken = true;
            NoteTrouble(openErrno ? path + ": " + std::strerror(openErrno) : std::string(), false);
        } catch (const std::exception& e) {
            broken = true;
            NoteTrouble(e.what(), false);
        } catch (...) {
            broken = true;
            NoteTrouble("an unknown exception", false);
        }
    }
    s.broken = broken;
    s.appenderTrouble = false;
}

// Under the write lock, once a line was written whole: the log works again, and tells what
// it missed.
void ResumedLocked(LogState& s) noexcept
{
    unsigned long long dropped = 0;
    std::time_t since = 0;
    std::string reason;
    {
        std::lock_guard<std::mutex> lock(s.trouble);
        if (!s.failing.load())
            return;
        s.failing = false;
        dropped = s.dropped;
        since = s.since;
        try {
            reason.swap(s.reason);
        } catch (...) {
        }
    }
    try {
        WriteOwnLocked(log4cxx::Level::getWarn(),
                       "the log could not be written from " + LogConsole::LocalTime(since, true) + ": " +
                           std::to_string(dropped) + " lines dropped (" + reason + ")");
    } catch (...) {
    }
}

// Every appender tells its trouble here; the file appenders are watched, the console
// appenders write through the console that never waits.
void WatchAppendersLocked(LogState& s)
{
    s.files.clear();
    s.broken = false;
    std::set<const log4cxx::Appender*> seen;
    log4cxx::LoggerList loggers = log4cxx::LogManager::getCurrentLoggers();
    loggers.push_back(log4cxx::Logger::getRootLogger());
    for (const log4cxx::LoggerPtr& logger : loggers) {
        for (const log4cxx::AppenderPtr& appender : logger->getAllAppenders()) {
            if (!appender || !seen.insert(appender.get()).second)
                continue;
            const auto file = log4cxx::cast<log4cxx::FileAppender>(appender);
            if (const auto skeleton = log4cxx::cast<log4cxx::AppenderSkeleton>(appender))
                skeleton->setErrorHandler(std::make_shared<CAppenderTrouble>(file ? file->getFile() : appender->getName()));
            if (const auto console = log4cxx::cast<log4cxx::ConsoleAppender>(appender))
                console->setWriter(std::make_shared<CConsoleWriter>(
                    console->getTarget() == log4cxx::ConsoleAppender::getSystemErr() ? STDERR_FILENO : STDOUT_FILENO));
            if (file) {
                WatchedFile watched;
                watched.appender = file;
                s.files.push_back(std::move(watched));
            }
        }
    }
    LookAtFilesLocked(s);
}

// Called under the write lock: records must never be lost for want of an appender.
void EnsureConfiguredLocked(LogState& s)
{
    if (s.configured)
        return;
    log4cxx::helpers::LogLog::setQuietMode(true);
    if (log4cxx::Logger::getRootLogger()->getAllAppenders().empty())
        log4cxx::BasicConfigurator::configure();
    WatchAppendersLocked(s);
    s.configured = true;
}

void EnsureConfigured(LogState& s)
{
    if (s.configured.load())
        return;
    std::lock_guard<std::mutex> lock(s.write);
    EnsureConfiguredLocked(s);
}

log4cxx::LevelPtr ToLog4cxx(CLog::Level level)
{
    switch (level) {
    case CLog::LevelDebug: return log4cxx::Level::getDebug();
    case CLog::LevelInfo: return log4cxx::Level::getInfo();
    case CLog::LevelWarn: return log4cxx::Level::getWarn();
    case CLog::LevelError: break;
    }
    return log4cxx::Level::getError();
}

const char* ShortFileName(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

// What the runtime's entries (threads, timers, pieces of work) were ended by goes into the
// log, from the moment this library is loaded; the same again at most once a minute.
void LogEscape(const char* entry, const char* what) noexcept
{
    static KRT_EscapeThrottle throttle;
    unsigned long untold = 0;
    if (!throttle.Admit(entry, what, KRT_EscapeThrottle::Clock::now(), untold))
        return;
    if (untold == 0)
        QLOG_ERROR("Base", "an exception ended %s: %s", entry ? entry : "an entry",
                   what ? what : "not a standard exception");
    else
        QLOG_ERROR("Base", "an exception ended %s: %s (%lu more times since the last line)",
                   entry ? entry : "an entry", what ? what : "not a standard exception", untold);
}

[[maybe_unused]] const bool g_escapesLogged = (KRT_SetEscapeReport(&LogEscape), true);

} // namespace

std::string CLog::QualifiedFunctionName(const char* prettyFunction)
{
    if (!prettyFunction)
        return {};
    std::string text(prettyFunction);
    // Both compilers name an unnamed namespace alike: clang's "(anonymous namespace)" is gcc's
    // "{anonymous}".
    static const std::string clangAnonymous = "(anonymous namespace)";
    for (size_t at = text.find(clangAnonymous); at != std::string::npos; at = text.find(clangAnonymous, at))
        text.replace(at, clangAnonymous.size(), "{anonymous}");
    // Template arguments of the instance: " [with T = int]".
    const size_t with = text.rfind(" [with ");
    if (with != std::string::npos)
        text.erase(with);

    // The parameter list is the last balanced "(...)".
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return text;
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = close + 1; i-- > 0;) {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos || open == 0)
        return text;
    text.erase(open);

    // The return type ends at the last blank outside template brackets and parentheses.
    depth = 0;
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c == '>' || c == ')')
            ++depth;
        else if (c == '<' || c == '(')
            --depth;
        else if (c == ' ' && depth == 0) {
            // "operator new", "operator()" keep their blank.
            if (i >= 8 && text.compare(i - 8, 8, "operator") == 0)
                continue;
            text.erase(0, i + 1);
            break;
        }
    }
    while (!text.empty() && (text[0] == '*' || text[0] == '&'))
        text.erase(0, 1);
    return text;
}

std::string CLog::FormatRecord(const char* func, const char* fmt, va_list args)
{
    char message[kMaxMessage + 1];
    message[0] = '\0';
    if (fmt)
        std::vsnprintf(message, sizeof message, fmt, args);

    char record[kMaxRecord + 1];
    std::snprintf(record, sizeof record, "[%s]%s", QualifiedFunctionName(func).c_str(), message);
    return record;
}

void CLog::Write(Level level, const char* logger, const char* file, const char* func, int line,
                 const char* fmt, va_list args) noexcept
{
    LogState& s = State();
    try {
        EnsureConfigured(s);
        const log4cxx::LoggerPtr target = log4cxx::Logger::getLogger(logger ? logger : "Qarvel");
        const log4cxx::LevelPtr log4cxxLevel = ToLog4cxx(level);
        if (!target->isEnabledFor(log4cxxLevel))
            return;
        const std::string record = FormatRecord(func, fmt, args);
        const char* sourceFile = file ? file : "";
        const log4cxx::spi::LocationInfo location(sourceFile, ShortFileName(sourceFile), func ? func : "", line);

        std::lock_guard<std::mutex> lock(s.write);
        if (s.appenderTrouble.load() || Clock::now() >= s.nextLook)
            LookAtFilesLocked(s);
        const bool written = AppendLocked(target, log4cxxLevel, record, location);
        if (s.appenderTrouble.load())
            LookAtFilesLocked(s);   // the line's own rollover failed
        if (s.broken && written)
            NoteTrouble(std::string(), true);   // the line went to no file
        else if (written && s.failing.load())
            ResumedLocked(s);
    } catch (const std::exception& e) {
        NoteTrouble(e.what(), true);
    } catch (...) {
        NoteTrouble("an unknown exception", true);
    }
}

#define QARVEL_LOG_LEVEL_FUNCTION(Name, LevelValue)                                                 \
    void CLog::Name(const char* logger, const char* file, const char* func, int line, const char* fmt, \
                    ...) noexcept                                                                   \
    {                                                                                               \
        va_list args;                                                                               \
        va_start(args, fmt);                                                                        \
        Write(LevelValue, logger, file, func, line, fmt, args);                                     \
        va_end(args);                                                                               \
    }

QARVEL_LOG_LEVEL_FUNCTION(Debug, LevelDebug)
QARVEL_LOG_LEVEL_FUNCTION(Info, LevelInfo)
QARVEL_LOG_LEVEL_FUNCTION(Warn, LevelWarn)
QARVEL_LOG_LEVEL_FUNCTION(Error, LevelError)

#undef QARVEL_LOG_LEVEL_FUNCTION

bool CLog::Configure(const char* configFile) noexcept
{
    LogState& s = State();
    const QString path = configFile ? QString::fromLocal8Bit(configFile) : QString();
    ReadOutcome outcome = ReadOutcome::Missing;
    QString reason;
    bool configured = false;
    try {
        QByteArray bytes;
        if (!path.isEmpty())
            outcome = ReadBounded(path, kMaxConfigBytes, &bytes, &reason);
        std::lock_guard<std::mutex> lock(s.write);
        log4cxx::helpers::LogLog::setQuietMode(true);
        if (outcome != ReadOutcome::Read) {
            EnsureConfiguredLocked(s);
        } else {
            // As the library reads a properties file.
            log4cxx::helpers::Properties properties;
            properties.load(std::make_shared<log4cxx::helpers::ByteArrayInputStream>(
                log4cxx::helpers::ByteList(bytes.begin(), bytes.end())));
            s.files.clear();
            {
                // A log of its own: what standard error heard of an earlier one does not count.
                std::lock_guard<std::mutex> trouble(s.trouble);
                s.failing = false;
                s.told = false;
            }
            log4cxx::LogManager::resetConfiguration();
            {
                const CFifoReaders readers(properties);
                log4cxx::PropertyConfigurator::configure(properties);
                WatchAppendersLocked(s);
            }
            s.configured = true;
            configured = true;
        }
    } catch (const std::exception& e) {
        NoteTrouble(std::string("the log configuration failed: ") + e.what(), false);
    } catch (...) {
        NoteTrouble("the log configuration failed", false);
    }
    if (!path.isEmpty())
        NoteRead("Base", "Log configuration", path, outcome, reason);
    return configured;
}

void CLog::UninitLog() noexcept
{
    LogState& s = State();
    try {
        std::lock_guard<std::mutex> lock(s.write);
        s.files.clear();
        s.broken = false;
        s.configured = false;
        log4cxx::LogManager::shutdown();
    } catch (const std::exception& e) {
        NoteTrouble(e.what(), false);
    } catch (...) {
        NoteTrouble("an unknown exception", false);
    }
    LogConsole::Stop();
}

void CLog::SetTroubleReportInterval(std::chrono::milliseconds interval) noexcept
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.trouble);
    s.tellEvery = interval;
}

} // namespace Base
