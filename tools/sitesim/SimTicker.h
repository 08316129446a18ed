/*
 * Calls tick every periodMs milliseconds on one worker thread until stopped. Start first stops any
 * earlier worker, so m_thread is never reassigned while it can still be joined.
 */
#pragma once
// Calls a function every period on its own thread until stopped.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CSimTicker
{
public:
    ~CSimTicker() { Stop(); }

    void Start(int periodMs, std::function<void()> tick)
    {
        Stop();
        m_stop = false;
        m_thread = std::thread([this, periodMs, tick] {
            std::unique_lock<std::mutex> lock(m_lock);
            // The wait returns true only once m_stop is set. The tick runs unlocked so that Stop
            // can take the lock meanwhile, and a running tick finishes before join returns.
            while (!m_changed.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return m_stop; })) {
                lock.unlock();
                tick();
                lock.lock();
            }
        });
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = true;
    std::thread m_thread;
};
