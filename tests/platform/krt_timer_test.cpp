/*
 * Checks the KRT timers: callbacks run off the caller's thread and carry their timer id. Deadlines
 * stay fixed even when each callback is slow, and callbacks stop for good once KRT_KillTimer
 * returns. A callback may kill its own timer, and one timer's blocked callback does not stall
 * another. Tests poll in 10 ms steps up to 3000 times, so a timer that never ticks fails after
 * about 30 seconds instead of hanging.
 */
#include "krt/krt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Counts ticks and records the last id passed in and whether any callback ran on the thread that
// built the counter.
struct TickCounter
{
    std::atomic<int> ticks{0};
    std::atomic<int> lastId{0};
    std::atomic<bool> onCallerThread{false};
    std::thread::id caller = std::this_thread::get_id();

    static int onTick(int id, void* context)
    {
        auto* self = static_cast<TickCounter*>(context);
        self->lastId = id;
        if (std::this_thread::get_id() == self->caller)
            self->onCallerThread = true;
        ++self->ticks;
        return 0;
    }
};

// Fixed deadlines, told apart from a timer that waits a whole period after each callback by
// what only grows on a loaded machine: such a timer never starts a callback less than a
// period after the previous one ended, and no timer starts its n-th callback before n
// periods went by. (How many ticks a second it manages is bench_krt_timer's figure.)
TEST(KrtTimerThreads, KeepsItsPeriodAlthoughEachCallbackTakesTime)
{
    using Clock = std::chrono::steady_clock;
    struct Ticks
    {
        std::mutex mutex;
        std::vector<std::pair<Clock::time_point, Clock::time_point>> runs;   // start, end
        std::atomic<int> lastId{0};
        std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> onCallerThread{false};

        static int onTick(int id, void* context)
        {
            auto* self = static_cast<Ticks*>(context);
            self->lastId = id;
            if (std::this_thread::get_id() == self->caller)
                self->onCallerThread = true;
            // Each run sleeps 60 ms between its recorded start and end, so a timer that restarts
            // its wait after each callback leaves a whole period between runs.
            const Clock::time_point start = Clock::now();
            KRT_Sleep(60);
            std::lock_guard<std::mutex> lock(self->mutex);
            self->runs.emplace_back(start, Clock::now());
            return 0;
        }
        // Locks because the timer thread appends to runs while the test thread polls the size.
        std::size_t Count()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return runs.size();
        }
    } ticks;
    constexpr auto kPeriod = std::chrono::milliseconds(100);
    constexpr std::size_t kTicks = 12;

    int id = -1;
    const Clock::time_point set = Clock::now();
    ASSERT_EQ(KRT_SetTimer(Ticks::onTick, &ticks, 100, &id, 0), 0);
    EXPECT_GT(id, 0);
    for (int i = 0; i < 3000 && ticks.Count() < kTicks; ++i)
        KRT_Sleep(10);
    EXPECT_EQ(KRT_KillTimer(id), 0);
    const std::size_t count = ticks.Count();
    ASSERT_GE(count, kTicks) << "the timer stopped ticking";
    EXPECT_EQ(ticks.lastId, id);
    EXPECT_FALSE(ticks.onCallerThread);

    // With fixed 100 ms deadlines and 60 ms callbacks, the rest between runs is about 40 ms. A
    // timer that waits a full period after each callback leaves at least 100 ms and fails here.
    Clock::duration shortestRest = Clock::duration::max();
    for (std::size_t i = 1; i < count; ++i)
        shortestRest = std::min(shortestRest, ticks.runs[i].first - ticks.runs[i - 1].second);
    EXPECT_LT(shortestRest, kPeriod) << "each callback started a whole period after the previous one ended";
    // A millisecond of slack for the clocks' rounding.
    const Clock::time_point lastStart = ticks.runs[count - 1].first;
    // For a count of 12, the twelfth run must start at least 1200 ms after set; an earlier start
    // means a tick ran ahead of its period.
    EXPECT_GE(lastStart - set + std::chrono::milliseconds(1), kPeriod * count) << "callbacks ran ahead of the period";

    // Waits longer than one period after the kill, so a late tick would have run and changed the
    // count.
    KRT_Sleep(150);
    EXPECT_EQ(ticks.Count(), count) << "a callback ran after KRT_KillTimer returned";
}

TEST(KrtTimerThreads, ContextOnlyCallbackIsCalled)
{
    static std::atomic<int> ticks{0};
    int id = -1;
    // The callback takes only the context. The lambda has no capture, so it converts to a plain
    // function pointer and reaches ticks as a static.
    ASSERT_EQ(KRT_SetTimer([](void*) -> int { ++ticks; return 0; }, nullptr, 10, &id), 0);
    for (int i = 0; i < 3000 && ticks < 3; ++i)
        KRT_Sleep(10);
    EXPECT_EQ(KRT_KillTimer(id), 0);
    EXPECT_GE(ticks, 3);
}

TEST(KrtTimerThreads, KillWaitsForTheRunningCallback)
{
    struct State
    {
        KRT_SEM entered = nullptr;
        std::atomic<bool> inside{false};
        std::atomic<int> finished{0};
    } state;
    ASSERT_EQ(KRT_SemCreate(&state.entered, 0), 0);
    int id = -1;
    ASSERT_EQ(KRT_SetTimer(
                  [](int, void* ctx) -> int {
                      auto* s = static_cast<State*>(ctx);
                      s->inside = true;
                      KRT_SemPost(s->entered);
                      KRT_Sleep(200);
                      s->inside = false;
                      ++s->finished;
                      return 0;
                  },
                  &state, 10, &id, 0),
              0);
    // The kill comes only after the callback signals entry, so KRT_KillTimer lands inside a 200 ms
    // run. It must block until that run ends, so inside is false when it returns.
    ASSERT_EQ(KRT_SemTimedWait(state.entered, 5000), 0);
    EXPECT_EQ(KRT_KillTimer(id), 0);
    EXPECT_FALSE(state.inside) << "KRT_KillTimer returned while the callback still ran";
    const int finished = state.finished;
    EXPECT_GE(finished, 1);
    KRT_Sleep(100);
    EXPECT_EQ(state.finished, finished);
    KRT_SemDestroy(state.entered);
}

TEST(KrtTimerThreads, KillFromInsideTheCallbackStopsItWithoutDeadlock)
{
    struct State
    {
        std::atomic<int> ticks{0};
        std::atomic<int> killResult{1};
        KRT_SEM killed = nullptr;
    } state;
    ASSERT_EQ(KRT_SemCreate(&state.killed, 0), 0);
    int id = -1;
    ASSERT_EQ(KRT_SetTimer(
                  [](int timerId, void* ctx) -> int {
                      auto* s = static_cast<State*>(ctx);
                      // On the third tick the callback kills its own timer. This must return 0
                      // without waiting for the run it is called from, since that run could never
                      // end.
                      if (++s->ticks == 3) {
                          s->killResult = KRT_KillTimer(timerId);
                          KRT_SemPost(s->killed);
                      }
                      return 0;
                  },
                  &state, 10, &id, 0),
              0);
    ASSERT_EQ(KRT_SemTimedWait(state.killed, 5000), 0) << "the kill from the callback hung";
    EXPECT_EQ(state.killResult, 0);
    KRT_Sleep(100);
    // Exactly 3 ticks, so no tick started after the kill, although ten 10 ms periods passed.
    EXPECT_EQ(state.ticks, 3);
    EXPECT_NE(KRT_KillTimer(id), 0) << "the id is gone once killed";
    KRT_SemDestroy(state.killed);
}

TEST(KrtTimerThreads, ABlockingCallbackDoesNotHoldUpOtherTimers)
{
    struct Blocked
    {
        KRT_SEM entered = nullptr;
        KRT_SEM release = nullptr;
        std::atomic<int> calls{0};
    } slow;
    ASSERT_EQ(KRT_SemCreate(&slow.entered, 0), 0);
    ASSERT_EQ(KRT_SemCreate(&slow.release, 0), 0);
    TickCounter fast;
    int slowId = -1;
    int fastId = -1;
    ASSERT_EQ(KRT_SetTimer(
                  [](int, void* ctx) -> int {
                      auto* s = static_cast<Blocked*>(ctx);
                      if (++s->calls == 1) {
                          KRT_SemPost(s->entered);
                          // Blocks only the first slow call, for up to 60 s, until the test posts
                          // release.
                          KRT_SemTimedWait(s->release, 60000);
                      }
                      return 0;
                  },
                  &slow, 10, &slowId, 0),
              0);
    ASSERT_EQ(KRT_SemTimedWait(slow.entered, 10000), 0);   // the slow callback now blocks its thread
    // The fast timer is set only once the slow callback blocks, so it must tick while another
    // timer's callback holds its thread.
    ASSERT_EQ(KRT_SetTimer(TickCounter::onTick, &fast, 20, &fastId, 0), 0);
    for (int i = 0; i < 3000 && fast.ticks < 5; ++i)
        KRT_Sleep(10);
    // Snapshots are taken before release, so ticks from after the slow callback returns cannot
    // hide a stall.
    const int fastTicks = fast.ticks;
    const int slowCalls = slow.calls;
    KRT_SemPost(slow.release);
    EXPECT_EQ(KRT_KillTimer(fastId), 0);
    EXPECT_EQ(KRT_KillTimer(slowId), 0);
    EXPECT_GE(fastTicks, 5) << "the other timer waited for the blocking callback";
    // One call while it blocked shows the slow timer did not start a second run of itself beside
    // the first.
    EXPECT_EQ(slowCalls, 1);
    EXPECT_NE(slowId, fastId);
    KRT_SemDestroy(slow.entered);
    KRT_SemDestroy(slow.release);
}

TEST(KrtTimer, BadArgumentsAndUnknownIdsAreRefused)
{
    TickCounter counter;
    int id = 123;
    // A zero period is refused, and id becomes -1 even on failure, replacing the 123 it held.
    EXPECT_NE(KRT_SetTimer(TickCounter::onTick, &counter, 0, &id, 0), 0);
    EXPECT_EQ(id, -1);
    EXPECT_NE(KRT_SetTimer(static_cast<KRT_TIMER_PROC>(nullptr), &counter, 10, &id, 0), 0);
    EXPECT_NE(KRT_SetTimer(TickCounter::onTick, &counter, 10, nullptr, 0), 0);
    EXPECT_NE(KRT_KillTimer(-1), 0);
    EXPECT_NE(KRT_KillTimer(0x7ffffff0), 0);
}

} // namespace
