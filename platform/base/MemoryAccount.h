#pragma once
// What one piece of work holds in memory, counted as it takes and gives back, against a
// limit (a recording's load). The account of the work a thread does is reached through a
// thread-local pointer that a scope sets for the work's duration; what the work builds is
// charged to it before it is built, and the XML reader's own allocations charge it by
// themselves (pugixml's allocation functions, installed when this library loads, before any
// document exists): an allocation that would pass the limit fails, so a parse ends cleanly.
//
// An account is used by its own thread. Memory given back on another thread, or once the
// account has ended, is not credited: the account errs on the high side and never touches
// one that has gone.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Base {

class CMemoryAccount
{
public:
    explicit CMemoryAccount(std::int64_t limit);
    CMemoryAccount(const CMemoryAccount&) = delete;
    CMemoryAccount& operator=(const CMemoryAccount&) = delete;

    // Takes `bytes`; false, taking nothing, when they would pass the limit, or once the work
    // is to stop (a refusal either way; Stopped tells which).
    bool Charge(std::int64_t bytes);
    // Asked at every charge: a work that is to stop takes nothing more, so that even the
    // reading of a document ends at its next allocation.
    void SetStop(std::function<bool()> stop) { m_stop = std::move(stop); }
    void Credit(std::int64_t bytes);

    std::int64_t Limit() const { return m_limit; }
    std::int64_t Held() const { return m_held; }
    std::int64_t Left() const { return m_limit - m_held; }
    std::int64_t Peak() const { return m_peak; }
    // Charges refused so far: a caller compares before and after a step to learn that the
    // step ran out of room.
    int Refusals() const { return m_refusals; }
    // True once a charge was refused because the work is to stop: a refusal from then on
    // says the work was stopped (cancelled, past its deadline), not that it had no room.
    bool Stopped() const { return m_stopped; }
    // Tells accounts apart, also one made where another ended.
    std::uint64_t Serial() const { return m_serial; }

    // The account of the work this thread does; null when none.
    static CMemoryAccount* Current();

private:
    friend class CMemoryAccountScope;
    std::int64_t m_limit;
    std::int64_t m_held = 0;
    std::int64_t m_peak = 0;
    int m_refusals = 0;
    bool m_stopped = false;
    std::uint64_t m_serial;
    std::function<bool()> m_stop;
};

// Makes an account this thread's current one for the scope's life.
class CMemoryAccountScope
{
public:
    explicit CMemoryAccountScope(CMemoryAccount& account);
    ~CMemoryAccountScope();
    CMemoryAccountScope(const CMemoryAccountScope&) = delete;
    CMemoryAccountScope& operator=(const CMemoryAccountScope&) = delete;

private:
    CMemoryAccount* m_previous;
};

// Bytes charged to this thread's account for a while (a copy made to be read and dropped
// again), given back when released or destroyed: to the account they were taken from, and
// only while it is still this thread's.
class CMemoryHold
{
public:
    CMemoryHold() = default;
    ~CMemoryHold() { Release(); }
    CMemoryHold(CMemoryHold&& other) noexcept;
    CMemoryHold& operator=(CMemoryHold&& other) noexcept;

    // Charges `bytes` more; false, taking nothing, when refused. True when the thread has no
    // account.
    bool Take(std::int64_t bytes);
    // Gives back `bytes` of what it holds, or all of it.
    void Return(std::int64_t bytes);
    void Release();
    // Leaves what it holds with the account: the memory stays for as long as the account.
    void Keep();
    std::int64_t Bytes() const { return m_bytes; }

private:
    std::uint64_t m_serial = 0;
    std::int64_t m_bytes = 0;
};

// Charges this thread's account, when it has one (true when it has none), and gives back.
bool ChargeCurrent(std::int64_t bytes);
void CreditCurrent(std::int64_t bytes);
// True when this thread's account refused a charge because its work is to stop: what a
// refusal then says is that the work was stopped, not that it had no room.
bool CurrentWorkStopped();

// What the heap takes for one block of `bytes` (the allocator's header and rounding), and
// what a std::string of `length` characters takes beside itself (none while it fits inside).
std::int64_t HeapBytes(std::size_t bytes);
std::int64_t StringBytes(std::size_t length);
// What one entry of a std::map<Key, Value> takes: a tree node (colour and three links)
// with the pair in it.
template <typename Key, typename Value>
std::int64_t TreeNodeBytes()
{
    return HeapBytes(4 * sizeof(void*) + sizeof(std::pair<const Key, Value>));
}

// Appends to a list, the room it grows into charged to `hold` first (the room it leaves
// given back); false, nothing appended, when refused.
template <typename T>
bool AppendCharged(std::vector<T>& list, T&& item, CMemoryHold& hold)
{
    if (list.size() == list.capacity()) {
        const std::size_t grown = std::max<std::size_t>(16, list.capacity() * 2);
        if (!hold.Take(HeapBytes(grown * sizeof(T))))
            return false;
        if (list.capacity() > 0)
            hold.Return(HeapBytes(list.capacity() * sizeof(T)));
        list.reserve(grown);
    }
    list.push_back(std::move(item));
    return true;
}

// Drops a list that AppendCharged grew, its room given back to `hold`.
template <typename T>
void ReleaseCharged(std::vector<T>& list, CMemoryHold& hold)
{
    if (list.capacity() > 0)
        hold.Return(HeapBytes(list.capacity() * sizeof(T)));
    std::vector<T>().swap(list);
}

} // namespace Base
