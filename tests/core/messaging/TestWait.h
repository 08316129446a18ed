/*
 * Collects callback deliveries under one mutex and lets a test wait, within a generous bound, for
 * one whose text holds a given piece. Add stores each with its calling thread's id and wakes
 * waiters, so a delivery made before WaitFor is called is still found.
 */
#pragma once
// Waiting helpers: generous bounds, never timing assertions.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Delivery
{
    std::string text;
    int length = 0;
    void* user = nullptr;
    std::thread::id thread;
};

class DeliveryLog
{
public:
    void Add(const char* text, int length, void* user)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A null text is stored as empty; the thread id shows which thread delivered.
        m_items.push_back({text ? std::string(text) : std::string(), length, user, std::this_thread::get_id()});
        m_changed.notify_all();
    }

    // The first delivery whose text holds `part`, waiting up to timeoutMs (by default far
    // beyond the normal case).
    bool WaitFor(const std::string& part, Delivery& out, int timeoutMs = 60000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Each wake rescans the whole list; the result is false only when timeoutMs passes without
        // a match.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Delivery& item : m_items)
                if (item.text.find(part) != std::string::npos) {
                    out = item;
                    return true;
                }
            return false;
        });
    }

    int Count(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const Delivery& item : m_items)
            if (item.text.find(part) != std::string::npos)
                ++count;
        return count;
    }

    std::vector<Delivery> Items()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, which the caller reads without holding the lock.
        return m_items;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Delivery> m_items;
};
