#pragma once

// The boundary of every entry of ours that a thread, a timer or a pool runs: nothing thrown
// inside leaves it. An exception that reaches it is told (by the program's log once the Base
// library is loaded, on standard error before) and the entry ends there: a thread body
// returns, a timer's callback waits for its next tick, a piece of work hands back its failed
// result.

#include <cxxabi.h>

#include <exception>
#include <type_traits>
#include <utility>

// Tells that an exception ended `entry`; `what` is its text, null for one that is not a
// standard exception. Must not throw.
using KRT_ESCAPE_REPORT = void (*)(const char* entry, const char* what) noexcept;

// Installs the teller; null puts standard error back.
void KRT_SetEscapeReport(KRT_ESCAPE_REPORT report) noexcept;
void KRT_ReportEscape(const char* entry, const char* what) noexcept;

// Runs body(); true when it returned, false when an exception ended it (told). Only a
// thread's cancellation unwinds on through it.
template <class Body>
bool KRT_RunEntry(const char* entry, Body&& body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (abi::__forced_unwind&) {
        throw;   // a thread being cancelled unwinds on through here
    } catch (const std::exception& e) {
        KRT_ReportEscape(entry, e.what());
    } catch (...) {
        KRT_ReportEscape(entry, nullptr);
    }
    return false;
}

// The result of work(); a value-initialized one when an exception ended it (told), so the
// results handed back this way say failure by default (a code of -1, false, an empty answer).
template <class Work>
auto KRT_RunForResult(const char* entry, Work& work) -> std::decay_t<std::invoke_result_t<Work&>>
{
    using Result = std::decay_t<std::invoke_result_t<Work&>>;
    if constexpr (std::is_void_v<Result>) {
        KRT_RunEntry(entry, work);
    } else {
        static_assert(std::is_default_constructible_v<Result>, "a failed work answers a default result");
        Result result{};
        KRT_RunEntry(entry, [&] { result = work(); });
        return result;
    }
}

// work wrapped for a pool (QtConcurrent::run): its result, or the failed one as above.
// A thread pool hands an exception on to whoever waits for the work, which may be a
// destructor: nothing reaches it this way.
template <class Work>
auto KRT_Guarded(const char* entry, Work work)
{
    return [entry, work = std::move(work)]() mutable { return KRT_RunForResult(entry, work); };
}
