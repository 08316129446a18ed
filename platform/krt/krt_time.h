#pragma once

#include <cstdint>

// Microseconds since 1970-01-01 00:00:00 UTC.
using KRT_TIME = std::int64_t;

// A broken-down time. No time zone is applied.
struct KRT_TIME_EXP_S
{
    int tm_usec;  // microseconds past the second, 0-999999
    int tm_sec;   // 0-60
    int tm_min;   // 0-59
    int tm_hour;  // 0-23
    int tm_mday;  // day of month, 1-31
    int tm_mon;   // month, 0-11
    int tm_year;  // years since 1900
    int tm_wday;  // days since Sunday, 0-6
    int tm_yday;  // days since 1 January, 0-365
};

// The machine clock in UTC.
KRT_TIME KRT_TimeNow();

// Breaks time + offsetSeconds down into *out (callers pass 0: plain UTC).
// 0 on success, -1 for a null out or a time out of range.
int KRT_ExpTimeFromTime(KRT_TIME time, int offsetSeconds, KRT_TIME_EXP_S* out);

// Monotonic milliseconds since an arbitrary start; 64 bits, never wraps.
std::uint64_t KRT_GetTimeTick();
