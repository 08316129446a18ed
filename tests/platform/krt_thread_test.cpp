/*
 * Checks the KRT thread calls: a body runs on a thread other than its creator's, and Wait returns
 * only once the body has ended. Closing a handle leaves its body running, a thread waiting on its
 * own handle is refused, and null bodies or handles are rejected. Bodies reach their test state
 * only through the void pointer argument.
 */
#include "krt/krt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

struct BodyState
{
    std::atomic<bool> ended{false};
    std::atomic<bool> otherThread{false};
    std::thread::id caller;
};

unsigned int slowBody(void* arg)
{
    auto* state = static_cast<BodyState*>(arg);
    // Compared on the new thread, so true shows the body did not run inline on the creating
    // thread.
    state->otherThread = std::this_thread::get_id() != state->caller;
    // The pause would make a Wait that returns early visible, because ended would still be false.
    KRT_Sleep(100);
    state->ended = true;
    return 0;
}

TEST(KrtThreadThreads, BodyRunsOnItsOwnThreadAndWaitReturnsAfterIt)
{
    BodyState state;
    state.caller = std::this_thread::get_id();
    KRT_THREAD thread = KRT_Thread_Create(slowBody, &state, 0, 0, 0, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(KRT_Thread_Wait(thread), 0);
    EXPECT_TRUE(state.ended);
    EXPECT_TRUE(state.otherThread);
}

TEST(KrtThreadThreads, IntBodyAndClosedHandleKeepRunning)
{
    static KRT_SEM done;
    ASSERT_EQ(KRT_SemCreate(&done, 0), 0);
    KRT_THREAD thread = KRT_Thread_Create(
        [](void* arg) -> int {
            KRT_Sleep(50);
            KRT_SemPost(static_cast<KRT_SEM>(arg));
            return 0;
        },
        done);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(KRT_Thread_Close(thread), 0); // forgetting the handle must not stop the body
    EXPECT_EQ(KRT_SemTimedWait(done, 5000), 0);
    KRT_SemDestroy(done);
}

TEST(KrtThreadThreads, WaitOnItselfIsRefusedInsteadOfHanging)
{
    struct Shared
    {
        KRT_SEM handleReady = nullptr;
        KRT_THREAD self = nullptr;
        int result = 0;
        int error = 0;
    } shared;
    ASSERT_EQ(KRT_SemCreate(&shared.handleReady, 0), 0);
    KRT_THREAD thread = KRT_Thread_Create(
        [](void* arg) -> unsigned int {
            auto* s = static_cast<Shared*>(arg);
            // The body must not read self before the creating thread stores the handle, which can
            // only happen after Create returns; the semaphore puts the store first.
            KRT_SemWait(s->handleReady);
            // Waiting on its own thread must fail with -1 and errno EDEADLK instead of blocking
            // forever. errno is copied right away, before another call can change it.
            s->result = KRT_Thread_Wait(s->self);
            s->error = errno;
            return 0;
        },
        &shared);
    ASSERT_NE(thread, nullptr);
    shared.self = thread;
    KRT_SemPost(shared.handleReady);
    EXPECT_EQ(KRT_Thread_Wait(thread), 0);
    EXPECT_EQ(shared.result, -1);
    EXPECT_EQ(shared.error, EDEADLK);
    KRT_SemDestroy(shared.handleReady);
}

TEST(KrtThread, NullBodyAndNullHandleAreRefused)
{
    // The cast picks the overload for a null body, since a bare nullptr fits more than one.
    EXPECT_EQ(KRT_Thread_Create(static_cast<KRT_THREAD_PROC>(nullptr), nullptr), nullptr);
    EXPECT_NE(KRT_Thread_Wait(nullptr), 0);
    EXPECT_NE(KRT_Thread_Close(nullptr), 0);
}

} // namespace
