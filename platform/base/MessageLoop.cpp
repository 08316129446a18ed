#include "base/MessageLoop.h"

#include "base/Log.h"
#include "krt/krt_entry.h"

#include <algorithm>
#include <chrono>

namespace Base {

CMessageLoopBase::CMessageLoopBase(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1))
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_thread = std::thread(&CMessageLoopBase::ThreadMain, this);
    m_threadId = m_thread.get_id();
}

CMessageLoopBase::~CMessageLoopBase()
{
    Stop();
    std::lock_guard<std::mutex> lock(m_joinMutex);
    // Still joinable only when a task of this loop deletes the loop, which it must not do;
    // detaching at least avoids terminating the process here.
    if (m_thread.joinable())
        m_thread.detach();
}

bool CMessageLoopBase::PostTask(CTask* task)
{
    std::unique_ptr<CTask> owned(task);
    if (!owned)
        return false;
    std::unique_ptr<CTask> dropped;   // deleted outside the lock: its destructor may post
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return false; // deleted outside the lock by owned's destructor
        if (m_queue.size() >= m_capacity) {
            dropped = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_dropped;
            ++m_done;   // settled: WaitIdle does not wait for it
        }
        m_queue.push_back(std::move(owned));
        ++m_posted;
    }
    m_wake.notify_one();
    if (dropped)
        m_idle.notify_all();
    return true;
}

void CMessageLoopBase::Stop()
{
    std::deque<std::unique_ptr<CTask>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_queue);
    }
    m_wake.notify_all();
    m_idle.notify_all();
    // A dropped task's destructor may post again; that must not find our lock held.
    dropped.clear();

    if (IsLoopThread())
        return;
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
}

bool CMessageLoopBase::WaitIdle(int timeoutMs)
{
    if (IsLoopThread())
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::uint64_t target = m_posted;
    m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                    [&] { return m_done >= target || m_stopping; });
    return m_done >= target;
}

std::uint64_t CMessageLoopBase::DroppedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

// On the loop's thread, between tasks.
void CMessageLoopBase::ReportDropped()
{
    std::uint64_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        // The first drop at once, then once a second, and when the queue has run dry.
        if (m_dropped == m_droppedReported ||
            (m_droppedReported != 0 && !m_queue.empty() && now - m_lastReport < std::chrono::seconds(1)))
            return;
        count = m_dropped - m_droppedReported;
        m_droppedReported = m_dropped;
        m_lastReport = now;
    }
    QLOG_WARN("Base", "Message loop full (%zu tasks): %llu oldest tasks dropped", m_capacity,
              static_cast<unsigned long long>(count));
}

bool CMessageLoopBase::IsStopped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

bool CMessageLoopBase::IsLoopThread() const
{
    return std::this_thread::get_id() == m_threadId;
}

void CMessageLoopBase::ThreadMain()
{
    for (;;) {
        std::unique_ptr<CTask> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        ReportDropped();
        KRT_RunEntry("a notification", [&task] { task->Run(); });
        task.reset();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_done;
        }
        m_idle.notify_all();
    }
}

} // namespace Base
