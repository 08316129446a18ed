#pragma once
// Holds a server's answers back by a set time, as a slow or loaded site would: lets tests
// and benchmarks see whether a client waits for its answers. 0 answers at once. A new time
// applies to the answers held too (0 releases them), and a server that stops releases the
// answers it holds at once.

#include <chrono>
#include <condition_variable>
#include <mutex>

class CSimAnswerDelay
{
public:
    void Set(int ms)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_ms = ms > 0 ? ms : 0;
        }
        m_wake.notify_all();
    }
    int Get() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ms;
    }

    // Waits the set time before an answer; false when the server stopped meanwhile.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const auto since = std::chrono::steady_clock::now();
        while (!m_stopped) {
            const auto until = since + std::chrono::milliseconds(m_ms);
            if (std::chrono::steady_clock::now() >= until)
                return true;
            m_wake.wait_until(lock, until);
        }
        return false;
    }

    // Releases every waiting answer and lets none wait until Resume.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stopped = true;
        }
        m_wake.notify_all();
    }
    void Resume()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopped = false;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    int m_ms = 0;
    bool m_stopped = false;
};
