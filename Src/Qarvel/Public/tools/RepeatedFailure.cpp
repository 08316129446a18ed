/*
 * Turns a stream of failure reports into occasional log lines. The first failure of a run, or one
 * with a new detail, yields a line at once. Repeats of the same detail stay silent until
 * kReportEveryMs has passed since the last line, and then yield one summary. Ended closes the run
 * with its total and its length. Each public method takes the mutex, so several threads may report
 * into one object. Now reads the injected clock when one is given, else steady_clock in
 * milliseconds.
 */
#include "tools/RepeatedFailure.h"

#include <chrono>

namespace Qarvel {

namespace {

std::string Duration(std::int64_t ms)
{
    // Truncates, never rounds. Under 120 s only seconds are shown, so a minute's report reads "60
    // s". For example, 125000 ms gives "2 min 5 s".
    const std::int64_t seconds = ms / 1000;
    if (seconds < 120)
        return std::to_string(seconds) + " s";
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

std::string MoreTimes(long long count)
{
    return std::to_string(count) + (count == 1 ? " more time" : " more times");
}

} // namespace

CRepeatedFailure::CRepeatedFailure(Clock clock) : m_clock(std::move(clock)) {}

std::int64_t CRepeatedFailure::Now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string CRepeatedFailure::Failed(const std::string& detail)
{
    const std::int64_t now = Now();
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string shown = detail.empty() ? std::string("failed") : detail;
    // A changed detail keeps the run going: m_startMs and m_total are only reset when the run is
    // new. The silent repeats of the old detail are named in the new line.
    if (m_total == 0 || shown != m_detail) {
        std::string line = shown;
        if (m_unreported > 0)
            line += " (the failure before, " + m_detail + ", came " + MoreTimes(m_unreported) + ")";
        if (m_total == 0)
            m_startMs = now;
        m_detail = shown;
        m_lastLineMs = now;
        m_unreported = 0;
        ++m_total;
        return line;
    }
    ++m_total;
    ++m_unreported;
    // Example: a line at 0 ms and failures every second. The ones at 1000 to 59000 ms return
    // empty. The one at 60000 ms returns "x (60 more times in the last 60 s, failing for 60 s)".
    if (now - m_lastLineMs < kReportEveryMs)
        return std::string();
    const std::string line = shown + " (" + MoreTimes(m_unreported) + " in the last " + Duration(now - m_lastLineMs) +
                             ", failing for " + Duration(now - m_startMs) + ")";
    m_lastLineMs = now;
    m_unreported = 0;
    return line;
}

std::string CRepeatedFailure::Ended()
{
    const std::int64_t now = Now();
    std::lock_guard<std::mutex> lock(m_lock);
    // Nothing is owed when no failure came since the last Ended, so repeated calls stay silent.
    if (m_total == 0)
        return std::string();
    const std::string line = "after " + std::to_string(m_total) + (m_total == 1 ? " failure" : " failures") + " over " +
                             Duration(now - m_startMs);
    m_total = 0;
    m_unreported = 0;
    m_detail.clear();
    return line;
}

bool CRepeatedFailure::Failing() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_total > 0;
}

} // namespace Qarvel
