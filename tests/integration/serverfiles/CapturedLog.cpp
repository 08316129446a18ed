/*
 * Collects the rendered message of each log4cxx event that reaches the root logger while a
 * CapturedLog lives. The messages go into a mutex-guarded vector inside a shared appender. The
 * constructor attaches the appender after the first log call and the destructor detaches it. Lines
 * copies the vector under the lock, and Count scans that copy.
 */
#include "CapturedLog.h"

#include "base/Log.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/spi/loggingevent.h>

#include <mutex>

namespace capturedlog {

using namespace log4cxx;
using namespace log4cxx::helpers;

class Appender : public log4cxx::AppenderSkeleton
{
public:
    DECLARE_LOG4CXX_OBJECT(Appender)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(Appender)
    LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
    END_LOG4CXX_CAST_MAP()

    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override
    {
        // append runs on whichever thread logs, so it takes the same mutex that Lines takes.
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(event->getRenderedMessage());
    }
    void close() override {}
    // Returning false means no layout is needed, because only the rendered message text is kept.
    bool requiresLayout() const override { return false; }

    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

IMPLEMENT_LOG4CXX_OBJECT(Appender)

} // namespace capturedlog

struct CapturedLog::Impl
{
    std::shared_ptr<capturedlog::Appender> appender = std::make_shared<capturedlog::Appender>();
};

CapturedLog::CapturedLog() : d(new Impl)
{
    // The logger configures itself on first use: that must come before the appender.
    QLOG_DEBUG("Qarvel", "log capture on");
    log4cxx::Logger::getRootLogger()->addAppender(d->appender);
}

CapturedLog::~CapturedLog()
{
    log4cxx::Logger::getRootLogger()->removeAppender(d->appender);
}

std::vector<std::string> CapturedLog::Lines() const
{
    std::lock_guard<std::mutex> lock(d->appender->mutex);
    // The copy lets callers scan the lines without holding the lock while other threads keep
    // logging.
    return d->appender->lines;
}

int CapturedLog::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : Lines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}
