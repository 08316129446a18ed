/*
 * Rate-limits escape reports. Admit hashes entry and text into a key, looks the key up among fixed
 * slots under a spin lock, and decides from the slot's last-told time whether to tell now.
 */
#include "krt/krt_escape_throttle.h"

#include <thread>

namespace {

std::uint64_t Mix(std::uint64_t hash, const char* text) noexcept
{
    for (const char* c = text ? text : ""; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    // Mixing a fixed byte after each text keeps the two texts apart in the key.
    return (hash ^ 0xff) * 1099511628211ull;   // "ab"+"c" is not "a"+"bc"
}

} // namespace

bool KRT_EscapeThrottle::Admit(const char* entry, const char* what, Clock::time_point now,
                               unsigned long& untold) noexcept
{
    const std::uint64_t key = Mix(Mix(14695981039346656037ull, entry), what ? what : "\x01");
    while (m_busy.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    Slot* slot = nullptr;
    Slot* oldest = &m_slots[0];
    for (Slot& candidate : m_slots) {
        if (candidate.used && candidate.key == key) {
            slot = &candidate;
            break;
        }
        // If the key is not found, the first free slot becomes the place for it, or failing that
        // the slot told longest ago.
        if (!candidate.used || (oldest->used && candidate.told < oldest->told))
            oldest = &candidate;
    }
    bool tell = true;
    if (!slot) {
        slot = oldest;
        *slot = Slot();
        slot->key = key;
        slot->used = true;
        slot->told = now;
    } else if (now - slot->told >= kEvery) {
        slot->told = now;
    } else {
        ++slot->untold;
        tell = false;
    }
    if (tell) {
        untold = slot->untold;
        slot->untold = 0;
    }
    m_busy.clear(std::memory_order_release);
    return tell;
}
