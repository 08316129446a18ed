#include "base/MessageLoop.h"

#include <chrono>

namespace Base {

CMessageLoopBase::CMessageLoopBase()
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return false; // deleted outside the lock by owned's destructor
        m_queue.push_back(std::move(owned));
        ++m_posted;
    }
    m_wake.notify_one();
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
        task->Run();
        task.reset();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_done;
        }
        m_idle.notify_all();
    }
}

} // namespace Base
