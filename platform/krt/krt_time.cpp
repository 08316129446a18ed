/*
 * Offers three views of time: the system clock as microseconds since 1970, a UTC broken-down form
 * made with gmtime_r, and a steady millisecond tick for measuring intervals.
 */
#include "krt/krt_time.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>

KRT_TIME KRT_TimeNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int KRT_ExpTimeFromTime(KRT_TIME time, int offsetSeconds, KRT_TIME_EXP_S* out)
{
    if (!out) {
        errno = EINVAL;
        return -1;
    }
    // Floor division keeps the sub-second part positive before 1970.
    std::int64_t seconds = time / 1000000;
    std::int64_t usec = time % 1000000;
    // Example: time -1 gives seconds 0 and usec -1 from truncating division, corrected here to
    // second -1 with usec 999999.
    if (usec < 0) {
        usec += 1000000;
        --seconds;
    }
    seconds += offsetSeconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r fails when the second count gives a year that does not fit struct tm; that case is
    // reported as EOVERFLOW.
    if (!gmtime_r(&t, &tm)) {
        errno = EOVERFLOW;
        return -1;
    }
    out->tm_usec = static_cast<int>(usec);
    out->tm_sec = tm.tm_sec;
    out->tm_min = tm.tm_min;
    out->tm_hour = tm.tm_hour;
    out->tm_mday = tm.tm_mday;
    out->tm_mon = tm.tm_mon;
    out->tm_year = tm.tm_year;
    out->tm_wday = tm.tm_wday;
    out->tm_yday = tm.tm_yday;
    return 0;
}

std::uint64_t KRT_GetTimeTick()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
