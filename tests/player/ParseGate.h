#pragma once
// Holds a load in the middle of reading its map content's document: the XML library's first
// allocation made under a memory account (a load's thread) waits until the gate is opened.
// A test presses Esc while the load is held there, then opens the gate: the cancel lands in
// the parse, however fast the load would otherwise be. One gate at a time; the XML library's
// former allocation functions come back when it goes.

#include <pugixml.hpp>

#include "base/MemoryAccount.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace PlayerTest {

class CParseGate
{
public:
    CParseGate()
    {
        s_allocate = pugi::get_memory_allocation_function();
        s_deallocate = pugi::get_memory_deallocation_function();
        State& state = Shared();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.held = false;
        state.open = false;
        pugi::set_memory_management_functions(&Allocate, s_deallocate);
    }
    ~CParseGate()
    {
        Open();
        pugi::set_memory_management_functions(s_allocate, s_deallocate);
    }
    CParseGate(const CParseGate&) = delete;
    CParseGate& operator=(const CParseGate&) = delete;

    // True once a load is held in its parse.
    bool Holding()
    {
        State& state = Shared();
        std::lock_guard<std::mutex> lock(state.mutex);
        return state.held && !state.open;
    }
    // Lets the held load (and every later allocation) go on.
    void Open()
    {
        State& state = Shared();
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            state.open = true;
        }
        state.opened.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool held = false;
        bool open = false;
    };
    static State& Shared()
    {
        static State state;
        return state;
    }
    static void* Allocate(std::size_t size)
    {
        if (Base::CMemoryAccount::Current()) {
            State& state = Shared();
            std::unique_lock<std::mutex> lock(state.mutex);
            if (!state.open) {
                state.held = true;
                // A test that never opens the gate still ends.
                state.opened.wait_for(lock, std::chrono::minutes(2), [&state] { return state.open; });
            }
        }
        return s_allocate(size);
    }
    static inline pugi::allocation_function s_allocate = nullptr;
    static inline pugi::deallocation_function s_deallocate = nullptr;
};

} // namespace PlayerTest
