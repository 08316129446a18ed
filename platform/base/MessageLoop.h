#pragma once
// A thread that runs posted tasks one at a time, once each, in posting order.
//
// The queue is bounded: a post that finds it full drops the oldest task that has not
// started (deleted without running). The loop logs how many it dropped, at most once a
// second while dropping goes on. A task that throws is told in the log (krt_entry.h) and the
// loop goes on with the next.

#include "base/Task.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Base {

class CMessageLoopBase
{
public:
    static constexpr std::size_t kDefaultCapacity = 10000;

    // Starts the loop's thread. capacity: tasks queued at most (at least 1).
    explicit CMessageLoopBase(std::size_t capacity = kDefaultCapacity);
    // Stops the loop (see Stop).
    virtual ~CMessageLoopBase();

    CMessageLoopBase(const CMessageLoopBase&) = delete;
    CMessageLoopBase& operator=(const CMessageLoopBase&) = delete;

    // Takes ownership of the task in every case. False for a null task or a stopped loop;
    // the task is then deleted without running. At the bound the oldest queued task is
    // dropped to make room (still true).
    bool PostTask(CTask* task);

    // Drops the tasks that have not started (deleted without running), waits for the one
    // running now and ends the thread. Later posts are refused. Dropping, not draining:
    // at shutdown the objects a queued notification would reach may already be going away.
    // Called from a task on the loop itself, the thread ends once that task returns.
    void Stop();

    // Waits until every task posted before the call has run and been deleted. False on
    // time-out, when the loop was stopped first, or when called on the loop's own thread.
    bool WaitIdle(int timeoutMs);

    bool IsLoopThread() const;

    std::size_t Capacity() const { return m_capacity; }
    // Tasks dropped at the bound since the loop started.
    std::uint64_t DroppedCount();

protected:
    bool IsStopped();

private:
    void ThreadMain();
    void ReportDropped();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::unique_ptr<CTask>> m_queue;
    std::uint64_t m_posted = 0;
    std::uint64_t m_done = 0;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_droppedReported = 0;
    std::chrono::steady_clock::time_point m_lastReport;
    const std::size_t m_capacity;
    bool m_stopping = false;

    std::mutex m_joinMutex;
    std::thread m_thread;
    std::thread::id m_threadId;
};

// A loop that the program starts at start-up and stops at its end. Its thread already runs
// from construction, so a notification posted before Start is not lost; Start only tells
// the caller whether the loop is there to run tasks.
class CMessageLoopWorkThread : public CMessageLoopBase
{
public:
    // True while the loop runs tasks; false once it has been stopped (it does not restart).
    bool Start() { return !IsStopped(); }
};

// The process's notification loop: CSingleton<CMessageLoopForNotify>::Instance() starts it
// on first use. Every notifier posts its deliveries here, so they run one after another.
class CMessageLoopForNotify : public CMessageLoopWorkThread
{
public:
    CMessageLoopForNotify() = default;
};

} // namespace Base
