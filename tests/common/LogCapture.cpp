/*
 * Captures every message logged through log4cxx while a LogCapture lives, by attaching a
 * CaptureAppender to the root logger in the constructor and detaching it in the destructor. The
 * appender keeps each rendered message and its level name in two parallel vectors under one mutex.
 * The query methods take that same mutex to copy or scan the vectors, so tests can read while
 * other threads still log. Count and Contains search a copy made by Lines, and WaitFor polls
 * Contains.
 */
#include "LogCapture.h"

#include "base/Log.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/spi/loggingevent.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace logcapture {

using namespace log4cxx;
using namespace log4cxx::helpers;

class CaptureAppender : public log4cxx::AppenderSkeleton
{
public:
    DECLARE_LOG4CXX_OBJECT(CaptureAppender)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(CaptureAppender)
    LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
    END_LOG4CXX_CAST_MAP()

    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override
    {
        // Log calls can come from any thread, and they can arrive while a test reads the vectors.
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(event->getRenderedMessage());
        // Both vectors grow under the same lock, so index i of levels always belongs to lines[i];
        // Records and LevelOf depend on this.
        levels.push_back(LevelName(event->getLevel()));
    }
    void close() override {}
    bool requiresLayout() const override { return false; }

    // Sorts a level into the highest bucket it reaches, so FATAL gives "ERROR" and TRACE gives
    // "DEBUG"; a null level gives an empty name.
    static std::string LevelName(const log4cxx::LevelPtr& level)
    {
        if (!level)
            return std::string();
        const int value = level->toInt();
        if (value >= log4cxx::Level::ERROR_INT)
            return "ERROR";
        if (value >= log4cxx::Level::WARN_INT)
            return "WARN";
        if (value >= log4cxx::Level::INFO_INT)
            return "INFO";
        return "DEBUG";
    }

    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> levels;   // of each line
};

IMPLEMENT_LOG4CXX_OBJECT(CaptureAppender)

} // namespace logcapture

using logcapture::CaptureAppender;

struct LogCapture::Impl
{
    std::shared_ptr<CaptureAppender> appender = std::make_shared<CaptureAppender>();
};

LogCapture::LogCapture() : d(new Impl)
{
    // The logger configures itself on first use; make sure that happened first.
    QLOG_DEBUG("Qarvel", "log capture on");
    // The appender is added after the QLOG_DEBUG call, so "log capture on" is not among the
    // captured lines.
    log4cxx::Logger::getRootLogger()->addAppender(d->appender);
}

LogCapture::~LogCapture()
{
    log4cxx::Logger::getRootLogger()->removeAppender(d->appender);
}

std::vector<std::string> LogCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(d->appender->mutex);
    return d->appender->lines;
}

std::vector<LogCapture::Record> LogCapture::Records() const
{
    std::lock_guard<std::mutex> lock(d->appender->mutex);
    std::vector<Record> records;
    records.reserve(d->appender->lines.size());
    for (std::size_t i = 0; i < d->appender->lines.size(); ++i)
        records.push_back({d->appender->levels[i], d->appender->lines[i]});
    return records;
}

// This counts lines, not occurrences: a line holding text twice counts once, and an empty text
// matches every line.
int LogCapture::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : Lines())
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

bool LogCapture::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

// Returns the level of the first matching record in logging order.
std::string LogCapture::LevelOf(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(d->appender->mutex);
    const std::vector<std::string>& lines = d->appender->lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return d->appender->levels[i];
    return std::string();
}

bool LogCapture::WaitFor(const std::string& text, int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (Contains(text))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // This last check runs after the deadline, so a timeoutMs of zero or less still looks once.
    return Contains(text);
}
