#pragma once
// A thread that runs posted tasks one at a time, once each, in posting order.

#include "base/Task.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Base {

class CMessageLoopBase
{
public:
    // Starts the loop's thread.
    CMessageLoopBase();
    // Stops the loop (see Stop).
    virtual ~CMessageLoopBase();

    CMessageLoopBase(const CMessageLoopBase&) = delete;
    CMessageLoopBase& operator=(const CMessageLoopBase&) = delete;

    // Takes ownership of the task in every case. False for a null task or a stopped loop;
    // the task is then deleted without running.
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

protected:
    bool IsStopped();

private:
    void ThreadMain();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::unique_ptr<CTask>> m_queue;
    std::uint64_t m_posted = 0;
    std::uint64_t m_done = 0;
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
