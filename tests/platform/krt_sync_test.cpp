/*
 * Exercises the KRT semaphore and mutex. The tests cover time-outs, counts kept across posts,
 * exactly one waiter woken per post, and no lost or doubled posts with several producers and
 * consumers. They also check that null handles are refused and that a mutex's holder may lock it
 * again while other threads wait for the last unlock. Each KrtSemaphore test gets a fresh
 * semaphore with count 0, made in SetUp and destroyed in TearDown.
 */
#include "krt/krt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class KrtSemaphore : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(KRT_SemCreate(&sem, 0), 0); }
    void TearDown() override { KRT_SemDestroy(sem); }
    KRT_SEM sem = nullptr;
};

// The same semaphore, used from several threads.
class KrtSemaphoreThreads : public KrtSemaphore
{
};

TEST_F(KrtSemaphore, TimedWaitTimesOutWithoutPost)
{
    const auto start = Clock::now();
    EXPECT_NE(KRT_SemTimedWait(sem, 200), 0);
    // A timed-out wait fails and reports ETIMEDOUT through errno.
    EXPECT_EQ(errno, ETIMEDOUT);
    // 180 rather than 200 leaves room for clock rounding.
    EXPECT_GE(msSince(start), 180);
    EXPECT_LT(msSince(start), 5000);
}

TEST_F(KrtSemaphoreThreads, TimedWaitReturnsOnPostFromAnotherThread)
{
    std::thread poster([this] {
        KRT_Sleep(50);
        KRT_SemPost(sem);
    });
    const auto start = Clock::now();
    EXPECT_EQ(KRT_SemTimedWait(sem, 10000), 0);
    EXPECT_LT(msSince(start), 5000);
    poster.join();
}

TEST_F(KrtSemaphore, PostBeforeWaitIsKept)
{
    KRT_SemPost(sem);
    KRT_SemPost(sem);
    EXPECT_EQ(KRT_SemWait(sem), 0);
    // A zero time-out takes a post already counted without waiting, and it fails once the count is
    // spent.
    EXPECT_EQ(KRT_SemTimedWait(sem, 0), 0);
    EXPECT_NE(KRT_SemTimedWait(sem, 0), 0);
}

TEST_F(KrtSemaphoreThreads, EachPostWakesExactlyOneWait)
{
    constexpr int waiters = 5;
    constexpr int posts = 2;
    std::atomic<int> woken{0};
    std::atomic<int> timedOut{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < waiters; ++i) {
        threads.emplace_back([&] {
            // Each waiter gives up after 600 ms. Posts made before a waiter starts are still
            // counted, so exactly two waits succeed whatever the timing.
            if (KRT_SemTimedWait(sem, 600) == 0)
                ++woken;
            else
                ++timedOut;
        });
    }
    for (int i = 0; i < posts; ++i)
        KRT_SemPost(sem);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(woken, posts);
    EXPECT_EQ(timedOut, waiters - posts);
    EXPECT_NE(KRT_SemTimedWait(sem, 0), 0) << "a post was counted twice or left over";
}

TEST_F(KrtSemaphoreThreads, ManyPostsAcrossThreadsAreNeitherLostNorDoubled)
{
    constexpr int perProducer = 2000;
    std::vector<std::thread> threads;
    std::atomic<int> taken{0};
    for (int p = 0; p < 2; ++p)
        threads.emplace_back([this] {
            for (int i = 0; i < perProducer; ++i)
                KRT_SemPost(sem);
        });
    for (int c = 0; c < 3; ++c)
        threads.emplace_back([&] {
            // A consumer ends after 300 ms without a post. With 2000 posts from each of two
            // producers, the total taken must be 4000.
            while (KRT_SemTimedWait(sem, 300) == 0)
                ++taken;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(taken, 2 * perProducer);
}

TEST(KrtSemaphoreArgs, NullHandlesAreRefused)
{
    EXPECT_NE(KRT_SemCreate(nullptr, 0), 0);
    EXPECT_NE(KRT_SemPost(nullptr), 0);
    EXPECT_NE(KRT_SemTimedWait(nullptr, 10), 0);
}

TEST(KrtMutexThreads, GuardsGiveMutualExclusion)
{
    KRT_Mutex mutex;
    long long counter = 0; // deliberately not atomic: only the mutex protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // The guard locks when it is constructed and unlocks at the end of each loop pass.
                KRT_Guard guard(mutex);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 4 * 20000);
}

TEST(KrtMutexThreads, HolderMayLockAgainAndOthersWaitForTheLastUnlock)
{
    KRT_Mutex mutex;
    KRT_SEM step;
    ASSERT_EQ(KRT_SemCreate(&step, 0), 0);
    std::atomic<bool> otherGotIt{false};

    // The mutex must be recursive. The nested guard and the Lock and Unlock pair below each add a
    // hold by this thread and then give it back.
    mutex.Lock();
    {
        // The guard also takes the mutex by pointer, not only by reference.
        KRT_Guard nested(&mutex); // must not deadlock
    }
    mutex.Lock();
    mutex.Unlock(); // still held once

    std::thread other([&] {
        // TryLock from another thread must fail while any hold remains. The post lets the main
        // thread wait with a time-out instead of risking a hang on join.
        otherGotIt = mutex.TryLock();
        if (otherGotIt)
            mutex.Unlock();
        KRT_SemPost(step);
    });
    ASSERT_EQ(KRT_SemTimedWait(step, 5000), 0);
    other.join();
    EXPECT_FALSE(otherGotIt);

    // This unlock gives up the last hold, so a new thread's TryLock succeeds.
    mutex.Unlock();
    std::thread again([&] {
        otherGotIt = mutex.TryLock();
        if (otherGotIt)
            mutex.Unlock();
    });
    again.join();
    EXPECT_TRUE(otherGotIt);
    KRT_SemDestroy(step);
}

} // namespace
