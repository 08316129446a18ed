#pragma once

// How often an escape from an entry (krt_entry.h) is told: the first at once, the same again
// (the same entry, the same text) at most once a minute, then with how many went untold. A
// timer or a pass that keeps throwing fills no log.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

class KRT_EscapeThrottle
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kEvery{60};

    // True when this escape is to be told now; `untold` is then how many of the same went
    // untold since it was last told.
    bool Admit(const char* entry, const char* what, Clock::time_point now, unsigned long& untold) noexcept;

private:
    struct Slot
    {
        std::uint64_t key = 0;
        bool used = false;
        Clock::time_point told;
        unsigned long untold = 0;
    };
    // Escapes of more kinds than this within a minute: the one told longest ago is forgotten.
    static constexpr std::size_t kSlots = 64;

    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    Slot m_slots[kSlots];
};
