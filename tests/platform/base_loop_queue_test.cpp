// The loop's queue: order, thread, ownership, stopping and waiting.

#include "base/MessageLoop.h"
#include "base/Singleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs a callable as a task. When given a counter, it increments the counter in its destructor, so
// tests can see that the loop deleted a task whether it ran, was dropped or was refused.
class CFnTask : public Base::CTask
{
public:
    explicit CFnTask(std::function<void()> fn, std::atomic<int>* deleted = nullptr)
        : m_fn(std::move(fn)), m_deleted(deleted) {}
    ~CFnTask() override
    {
        // The counter is optional, and tasks that need no deletion count pass null.
        if (m_deleted)
            ++*m_deleted;
    }
    void Run() override { m_fn(); }

private:
    std::function<void()> m_fn;
    std::atomic<int>* m_deleted;
};

// Holds the loop inside one task until released.
class CGate
{
public:
    // Returns a new task that records that it has entered, wakes WaitEntered, then blocks the loop
    // thread until Open. The task captures this, so the gate must outlive the loop's run of it.
    Base::CTask* Task()
    {
        return new CFnTask([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_cv.notify_all();
            m_cv.wait(lock, [this] { return m_open; });
        });
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns false if the task has not started within five seconds. The predicate form also
        // catches a wakeup that came before this wait began.
        return m_cv.wait_for(lock, std::chrono::seconds(5), [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        // One condition variable serves both waits, so notify_all is needed to reach whichever
        // side is waiting.
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_open = false;
};

} // namespace

TEST(BaseLoopQueue, RunsTasksFromManyThreadsOnceInPostingOrderOnItsOwnThread)
{
    auto& loop = Base::CSingleton<Base::CMessageLoopForNotify>::Instance();
    ASSERT_EQ(&loop, &Base::CSingleton<Base::CMessageLoopForNotify>::Instance());

    // Four threads each post 250 tasks, so tickets 0 to 999 are expected to run in that order.
    constexpr int kPosters = 4;
    constexpr int kPerPoster = 250;
    // Tickets are taken and posted under one lock, so ticket order is posting order.
    std::mutex postMutex;
    int nextTicket = 0;
    std::vector<int> ran;                 // written on the loop thread only
    std::vector<std::thread::id> runners; // idem
    std::vector<std::thread::id> posterIds(kPosters);

    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            posterIds[p] = std::this_thread::get_id();
            for (int i = 0; i < kPerPoster; ++i) {
                std::lock_guard<std::mutex> lock(postMutex);
                const int ticket = nextTicket++;
                // The ticket is captured by value and the vectors by reference. Only the loop
                // thread writes the vectors, and the main thread reads them only after WaitIdle.
                ASSERT_TRUE(loop.PostTask(new CFnTask([&, ticket] {
                    ran.push_back(ticket);
                    runners.push_back(std::this_thread::get_id());
                    EXPECT_TRUE(loop.IsLoopThread());
                })));
            }
        });
    }
    for (auto& t : posters)
        t.join();
    ASSERT_TRUE(loop.WaitIdle(10000));

    ASSERT_EQ(ran.size(), size_t(kPosters * kPerPoster));
    // ran[i] == i for every i means each ticket ran exactly once and in posting order.
    for (int i = 0; i < int(ran.size()); ++i)
        ASSERT_EQ(ran[i], i) << "task " << i << " ran out of order or more than once";
    // Every task ran on one thread, and that thread is none of the posters.
    for (const auto& id : runners) {
        ASSERT_EQ(id, runners.front());
        for (const auto& poster : posterIds)
            ASSERT_NE(id, poster);
    }
    EXPECT_NE(runners.front(), std::this_thread::get_id());
    EXPECT_FALSE(loop.IsLoopThread());
}

TEST(BaseLoopQueue, TaskPostedFromATaskRunsAfterThoseAlreadyQueued)
{
    Base::CMessageLoopBase loop;
    CGate gate;
    std::vector<int> ran;
    // The gate holds the loop so that tasks 1 and 2 are both queued before task 1 runs and posts
    // task 3.
    loop.PostTask(gate.Task());
    loop.PostTask(new CFnTask([&] {
        ran.push_back(1);
        loop.PostTask(new CFnTask([&] { ran.push_back(3); }));
    }));
    loop.PostTask(new CFnTask([&] { ran.push_back(2); }));
    gate.Open();
    ASSERT_TRUE(loop.WaitIdle(5000));
    ASSERT_TRUE(loop.WaitIdle(5000)); // the task posted from inside came after the first wait's mark
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(BaseLoopQueue, WaitIdleTimesOutWhileATaskIsStuckAndSucceedsAfter)
{
    Base::CMessageLoopBase loop;
    CGate gate;
    std::atomic<int> deleted{0};
    loop.PostTask(gate.Task());
    loop.PostTask(new CFnTask([] {}, &deleted));
    ASSERT_TRUE(gate.WaitEntered());
    // While the gate is closed, a short wait must fail because one task is running and another is
    // queued.
    EXPECT_FALSE(loop.WaitIdle(50));
    gate.Open();
    ASSERT_TRUE(loop.WaitIdle(5000));
    EXPECT_EQ(deleted, 1) << "a finished task is deleted before WaitIdle reports it";
}

TEST(BaseLoopQueue, StopDropsQueuedTasksAndRefusesLaterPosts)
{
    Base::CMessageLoopBase loop;
    CGate gate;
    std::atomic<int> ran{0};
    std::atomic<int> deleted{0};
    // When Stop is called from another thread, the gate task is running and three tasks sit behind
    // it.
    loop.PostTask(gate.Task());
    for (int i = 0; i < 3; ++i)
        loop.PostTask(new CFnTask([&] { ++ran; }, &deleted));
    ASSERT_TRUE(gate.WaitEntered());

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        loop.Stop();
        stopped = true;
    });
    // Stop refuses posts from the moment it has taken the queue.
    std::atomic<int> probesDeleted{0};
    bool refused = false;
    // Probes are posted every 10 ms, up to 3000 tries, until one is refused. Probes accepted
    // before that never run either, as ran stays 0.
    for (int i = 0; i < 3000 && !refused; ++i) {
        refused = !loop.PostTask(new CFnTask([&] { ++ran; }, &probesDeleted));
        if (!refused)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(refused);
    EXPECT_FALSE(stopped) << "Stop must wait for the running task";
    gate.Open();
    stopper.join();

    // ran stays 0 and deleted is 3, so the queued tasks were deleted without running.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(deleted, 3);
    EXPECT_GE(probesDeleted, 1) << "a refused task is still deleted";
    EXPECT_FALSE(loop.PostTask(nullptr));
    // After Stop, WaitIdle fails rather than reporting an idle loop.
    EXPECT_FALSE(loop.WaitIdle(1000));
}

TEST(BaseLoopQueue, StopFromInsideATaskEndsTheLoopAfterThatTask)
{
    Base::CMessageLoopBase loop;
    std::atomic<int> ran{0};
    CGate gate;
    loop.PostTask(gate.Task());
    loop.PostTask(new CFnTask([&] {
        // Stop is called from the loop thread and the task still finishes its increment. The task
        // queued after it never runs, so ran ends at 1, not 101.
        loop.Stop();
        ++ran;
    }));
    loop.PostTask(new CFnTask([&] { ran += 100; }));
    gate.Open();
    // Polls for up to about 30 seconds until the stopping task has run, before the outer Stop.
    for (int i = 0; i < 3000 && ran == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    loop.Stop(); // joins the thread
    EXPECT_EQ(ran, 1);
}

TEST(BaseLoopQueue, WorkThreadRunsTasksPostedBeforeStartAndStartFailsAfterStop)
{
    Base::CMessageLoopWorkThread loop;
    std::atomic<int> ran{0};
    loop.PostTask(new CFnTask([&] { ++ran; }));
    // The task posted before Start waits in the queue and runs once the thread starts, and a
    // second Start also returns true.
    EXPECT_TRUE(loop.Start());
    EXPECT_TRUE(loop.Start());
    ASSERT_TRUE(loop.WaitIdle(5000));
    EXPECT_EQ(ran, 1);
    loop.Stop();
    // Once stopped, the work thread cannot start again and refuses new tasks.
    EXPECT_FALSE(loop.Start());
    EXPECT_FALSE(loop.PostTask(new CFnTask([&] { ++ran; })));
}

// A loop that cannot keep up keeps the newest tasks: the oldest queued ones are dropped
// (deleted without running) and counted; the running one is never touched.
TEST(BaseLoopQueue, FullQueueDropsTheOldestAndCountsThem)
{
    struct Row
    {
        std::size_t capacity;
        int posted;
        std::vector<int> expectedRun;
    };
    // With capacity 3 and ten posts, tasks 0 to 6 are pushed out by newer ones, leaving 7, 8 and 9
    // and a dropped count of 7. With capacity 1 and four posts, only task 3 runs and 3 are
    // dropped.
    const Row rows[] = {
        {3, 3, {0, 1, 2}},
        {3, 10, {7, 8, 9}},
        {1, 4, {3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.capacity) + " / " + std::to_string(row.posted));
        Base::CMessageLoopBase loop(row.capacity);
        EXPECT_EQ(row.capacity, loop.Capacity());
        CGate gate;
        std::atomic<int> deleted{0};
        std::vector<int> ran;   // loop thread only until WaitIdle returns
        loop.PostTask(gate.Task());
        // The gate task is already running before the posts, so it does not take a queue slot.
        ASSERT_TRUE(gate.WaitEntered());
        for (int i = 0; i < row.posted; ++i)
            EXPECT_TRUE(loop.PostTask(new CFnTask([&ran, i] { ran.push_back(i); }, &deleted)));
        gate.Open();
        ASSERT_TRUE(loop.WaitIdle(5000));
        EXPECT_EQ(row.expectedRun, ran);
        EXPECT_EQ(static_cast<std::uint64_t>(row.posted) - row.expectedRun.size(), loop.DroppedCount());
        // Every posted task is deleted, whether it ran or was dropped.
        EXPECT_EQ(row.posted, deleted.load());
    }
    // The notify singleton is built with the default capacity.
    EXPECT_EQ(Base::CMessageLoopBase::kDefaultCapacity, Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Capacity());
}

// Posting far more than the bound while the loop is held keeps the queue at the bound.
TEST(BaseLoopQueue, FloodWhileTheLoopIsHeldStaysWithinTheBound)
{
    Base::CMessageLoopBase loop(100);
    CGate gate;
    std::atomic<int> alive{0};
    struct CCounted : Base::CTask
    {
        // alive counts the CCounted objects in existence, so it shows how many the queue holds at
        // once.
        explicit CCounted(std::atomic<int>& n) : count(n) { ++count; }
        ~CCounted() override { --count; }
        void Run() override {}
        std::atomic<int>& count;
    };
    loop.PostTask(gate.Task());
    ASSERT_TRUE(gate.WaitEntered());
    int most = 0;
    for (int i = 0; i < 100000; ++i) {
        loop.PostTask(new CCounted(alive));
        most = std::max(most, alive.load());
    }
    // 100 queued tasks plus the newest one give the 101 allowed, and 100000 posts into a 100-slot
    // queue drop 99900.
    EXPECT_LE(most, 101);
    EXPECT_EQ(100000u - 100u, loop.DroppedCount());
    gate.Open();
    ASSERT_TRUE(loop.WaitIdle(5000));
    EXPECT_EQ(0, alive.load());
}
