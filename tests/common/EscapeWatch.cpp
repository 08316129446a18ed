/*
 * Counts entry-boundary escapes in process-wide atomics. Install chains CountAndTell in front of
 * the report already in place and appends a gtest listener. That listener compares the unexpected
 * count with what it last saw at each test's start and end. An ExpectEscapes raises g_expecting
 * while it lives, so escapes caught meanwhile count only toward g_caught, which Count and WaitFor
 * measure from its construction.
 */
#include "EscapeWatch.h"

#include "krt/krt_entry.h"
#include "krt/krt_escape_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The report only counts, atomically: it runs on whichever thread caught the exception.
std::atomic<KRT_ESCAPE_REPORT> g_next{nullptr};
// Above zero while any ExpectEscapes lives; nested ones on any thread add up.
std::atomic<int> g_expecting{0};
std::atomic<long> g_caught{0};
std::atomic<long> g_unexpected{0};
std::atomic<const char*> g_lastUnexpected{nullptr};
std::atomic<bool> g_cleanOutside{true};

void CountAndTell(const char* entry, const char* what) noexcept
{
    g_caught.fetch_add(1);
    // An escape caught while any ExpectEscapes lives is not unexpected, even one from an unrelated
    // thread.
    if (g_expecting.load() == 0) {
        g_lastUnexpected.store(entry);
        g_unexpected.fetch_add(1);
    }
    // Chains to the report that was in place, so the program's own telling still happens.
    if (const KRT_ESCAPE_REPORT next = g_next.load())
        next(entry, what);
}

const char* LastEntry()
{
    const char* entry = g_lastUnexpected.load();
    return entry ? entry : "an entry";
}

class EscapeCheck : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override { FailOnNew("between the tests, before this one"); }
    void OnTestEnd(const ::testing::TestInfo&) override { FailOnNew("that no ExpectEscapes awaited"); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        const long now = g_unexpected.load();
        if (now != m_seen) {
            std::fprintf(stderr, "an entry boundary caught %ld exception(s) after the last test (the last ended %s)\n",
                         now - m_seen, LastEntry());
            g_cleanOutside = false;
        }
    }

private:
    // Fails the current test when exceptions were caught since the last look.
    void FailOnNew(const char* which)
    {
        const long now = g_unexpected.load();
        if (now != m_seen)
            ADD_FAILURE() << "an entry boundary caught " << now - m_seen << " exception(s) " << which
                          << " (the last ended " << LastEntry() << "; the log tells what)";
        // Moving on even after a failure keeps one escape from failing both this test and the next
        // start.
        m_seen = now;
    }

    long m_seen = 0;
};

} // namespace

ExpectEscapes::ExpectEscapes()
    : m_from(g_caught.load())
{
    g_expecting.fetch_add(1);
}

ExpectEscapes::~ExpectEscapes()
{
    g_expecting.fetch_sub(1);
}

int ExpectEscapes::Count() const
{
    // Counts every escape since construction, including ones caught while other ExpectEscapes also
    // lived.
    return static_cast<int>(g_caught.load() - m_from);
}

bool ExpectEscapes::WaitFor(int count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Count() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // With timeoutMs 0 it answers at once without sleeping.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

namespace EscapeWatch {

void Install()
{
    g_next = KRT_GetEscapeReport();
    KRT_SetEscapeReport(&CountAndTell);
    // Appended: gtest ends a test with its listeners in reverse order, so the check's failure
    // is in the test's result before the printer tells it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new EscapeCheck);
}

bool CleanOutsideTests()
{
    return g_cleanOutside.load();
}

} // namespace EscapeWatch
