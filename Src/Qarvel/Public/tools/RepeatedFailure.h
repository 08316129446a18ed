#pragma once
// A failure that repeats while its cause lasts (a server away, retried every second) is
// logged when it starts, then at most once a minute with how often it came meanwhile, and
// once when it ends. The caller writes each line at its own level and place; this class
// only says when and what.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace Qarvel {

class CRepeatedFailure
{
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t kReportEveryMs = 60000;

    explicit CRepeatedFailure(Clock clock = Clock());

    // A failure. Returns the line to log now, empty when it is to stay silent: the detail
    // when a run of failures starts or the detail changes, otherwise, once a minute has
    // passed since the last line, the detail with the count of the failures since then.
    std::string Failed(const std::string& detail);
    // The cause went away. Returns the line to log, empty when no failure was logged: how
    // many failures the run held and for how long.
    std::string Ended();
    bool Failing() const;

private:
    std::int64_t Now() const;

    Clock m_clock;
    mutable std::mutex m_lock;
    std::string m_detail;            // of the run under way; empty when none
    std::int64_t m_startMs = 0;      // when the run started
    std::int64_t m_lastLineMs = 0;   // when its last line was logged
    long long m_total = 0;           // failures of the run
    long long m_unreported = 0;      // failures since its last line
};

} // namespace Qarvel
