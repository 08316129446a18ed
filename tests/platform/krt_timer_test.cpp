#include "krt/krt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct TickCounter
{
    std::atomic<int> ticks{0};
    std::atomic<int> lastId{0};
    std::atomic<bool> onCallerThread{false};
    std::thread::id caller = std::this_thread::get_id();
    unsigned int workMs = 0; // time each callback spends

    static int onTick(int id, void* context)
    {
        auto* self = static_cast<TickCounter*>(context);
        self->lastId = id;
        if (std::this_thread::get_id() == self->caller)
            self->onCallerThread = true;
        if (self->workMs)
            KRT_Sleep(self->workMs);
        ++self->ticks;
        return 0;
    }
};

TEST(KrtTimerThreads, KeepsItsPeriodAlthoughEachCallbackTakesTime)
{
    // 50 ms period, 40 ms of work a tick: a timer that waits a period after each
    // callback manages about 22 ticks in two seconds, one on fixed deadlines about 40.
    // The bounds leave room for a loaded machine.
    TickCounter counter;
    counter.workMs = 40;
    int id = -1;
    ASSERT_EQ(KRT_SetTimer(TickCounter::onTick, &counter, 50, &id, 0), 0);
    EXPECT_GT(id, 0);
    KRT_Sleep(2000);
    EXPECT_EQ(KRT_KillTimer(id), 0);
    const int ticks = counter.ticks;
    EXPECT_GE(ticks, 30);
    EXPECT_LE(ticks, 42);
    EXPECT_EQ(counter.lastId, id);
    EXPECT_FALSE(counter.onCallerThread);

    KRT_Sleep(150);
    EXPECT_EQ(counter.ticks, ticks) << "a callback ran after KRT_KillTimer returned";
}

TEST(KrtTimerThreads, ContextOnlyCallbackIsCalled)
{
    static std::atomic<int> ticks{0};
    int id = -1;
    ASSERT_EQ(KRT_SetTimer([](void*) -> int { ++ticks; return 0; }, nullptr, 10, &id), 0);
    for (int i = 0; i < 500 && ticks < 3; ++i)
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
    EXPECT_EQ(state.ticks, 3);
    EXPECT_NE(KRT_KillTimer(id), 0) << "the id is gone once killed";
    KRT_SemDestroy(state.killed);
}

TEST(KrtTimerThreads, ABlockingCallbackDoesNotHoldUpOtherTimers)
{
    TickCounter slow;
    slow.workMs = 400;
    TickCounter fast;
    int slowId = -1;
    int fastId = -1;
    ASSERT_EQ(KRT_SetTimer(TickCounter::onTick, &slow, 10, &slowId, 0), 0);
    KRT_Sleep(30); // the slow callback is now blocking its thread
    ASSERT_EQ(KRT_SetTimer(TickCounter::onTick, &fast, 20, &fastId, 0), 0);
    KRT_Sleep(300);
    const int fastTicks = fast.ticks;
    EXPECT_EQ(KRT_KillTimer(fastId), 0);
    EXPECT_EQ(KRT_KillTimer(slowId), 0);
    EXPECT_GE(fastTicks, 5);
    EXPECT_NE(slowId, fastId);
}

TEST(KrtTimer, BadArgumentsAndUnknownIdsAreRefused)
{
    TickCounter counter;
    int id = 123;
    EXPECT_NE(KRT_SetTimer(TickCounter::onTick, &counter, 0, &id, 0), 0);
    EXPECT_EQ(id, -1);
    EXPECT_NE(KRT_SetTimer(static_cast<KRT_TIMER_PROC>(nullptr), &counter, 10, &id, 0), 0);
    EXPECT_NE(KRT_SetTimer(TickCounter::onTick, &counter, 10, nullptr, 0), 0);
    EXPECT_NE(KRT_KillTimer(-1), 0);
    EXPECT_NE(KRT_KillTimer(0x7ffffff0), 0);
}

} // namespace
