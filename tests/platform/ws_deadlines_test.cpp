// The web-service layer's deadline watcher under calls of many threads.

#include "WsDeadlines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The threads meet here before each round, so that their calls start together.
class Barrier
{
public:
    explicit Barrier(int count) : m_count(count) {}
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int generation = m_generation;
        if (++m_arrived == m_count) {
            m_arrived = 0;
            ++m_generation;
            m_changed.notify_all();
            return;
        }
        m_changed.wait(lock, [&] { return m_generation != generation; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_count;
    int m_arrived = 0;
    int m_generation = 0;
};

} // namespace

// Calls that start together after the watcher has gone idle: one of them starts the next
// watcher and none waits for a watcher that runs, so every call returns; and the watcher
// still cuts a call past its deadline afterwards.
TEST(WsDeadlinesThreads, CallsStartingTogetherAfterIdlenessAllReturn)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    struct Shared
    {
        WsTransport::CDeadlines deadlines{1ms};
        Barrier barrier{kThreads};
        std::mutex mutex;
        std::condition_variable changed;
        int finished = 0;
    };
    auto shared = std::make_unique<Shared>();
    Shared* const s = shared.get();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([s] {
            for (int round = 0; round < kRounds; ++round) {
                s->barrier.Wait();
                s->deadlines.Disarm(s->deadlines.Arm([] {}, 60000));
                // Longer than the idle time: the watcher leaves before the next round.
                std::this_thread::sleep_for(2ms);
            }
            std::lock_guard<std::mutex> lock(s->mutex);
            ++s->finished;
            s->changed.notify_all();
        });
    }
    bool allReturned = false;
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        allReturned = s->changed.wait_for(lock, 120s, [s] { return s->finished == kThreads; });
    }
    if (!allReturned) {
        // The hung threads keep what they use.
        for (std::thread& thread : threads)
            thread.detach();
        shared.release();
        FAIL() << "calls hang in Arm";
    }
    for (std::thread& thread : threads)
        thread.join();

    std::atomic<bool> cut{false};
    const std::uint64_t late = s->deadlines.Arm([&cut] { cut = true; }, 0);
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!cut && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(cut) << "a call past its deadline was not cut";
    EXPECT_EQ(s->deadlines.Disarm(late), WsTransport::CDeadlines::End::Expired);
}

// How a call ended is told apart where the layer cuts it: in time, past its deadline (a
// failure), or cut by the layer's end (the program's own doing), also when its deadline had
// passed as well, and for a call that starts once the layer has ended; after Resume a late
// call is a failure again.
TEST(WsDeadlinesThreads, ACallCutByTheEndIsToldFromOneThatRanOutOfTime)
{
    using End = WsTransport::CDeadlines::End;
    WsTransport::CDeadlines deadlines{60s};
    const auto cutOnce = [&deadlines](int totalMs) {
        auto cut = std::make_shared<std::atomic<bool>>(false);
        const std::uint64_t id = deadlines.Arm([cut] { *cut = true; }, totalMs);
        return std::make_pair(id, cut);
    };
    const auto awaitCut = [](const std::shared_ptr<std::atomic<bool>>& cut) {
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (!*cut && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
        return cut->load();
    };

    const auto answered = cutOnce(60000);
    EXPECT_EQ(deadlines.Disarm(answered.first), End::InTime);

    const auto late = cutOnce(0);
    EXPECT_TRUE(awaitCut(late.second));
    EXPECT_EQ(deadlines.Disarm(late.first), End::Expired);

    const auto underWay = cutOnce(60000);
    const auto lateToo = cutOnce(0);
    EXPECT_TRUE(awaitCut(lateToo.second));
    deadlines.CutAll();
    EXPECT_TRUE(awaitCut(underWay.second)) << "the end did not cut the call under way";
    EXPECT_EQ(deadlines.Disarm(underWay.first), End::Cut);
    EXPECT_EQ(deadlines.Disarm(lateToo.first), End::Cut);
    const auto afterEnd = cutOnce(60000);
    EXPECT_TRUE(awaitCut(afterEnd.second)) << "a call starting after the end was not cut";
    EXPECT_EQ(deadlines.Disarm(afterEnd.first), End::Cut);

    deadlines.Resume();
    const auto again = cutOnce(0);
    EXPECT_TRUE(awaitCut(again.second));
    EXPECT_EQ(deadlines.Disarm(again.first), End::Expired);
}
