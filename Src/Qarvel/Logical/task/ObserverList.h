#pragma once
// Observers of one notifier, in registration order, guarded by one non-recursive mutex.
// The list does not own its observers; the same observer may be in it more than once.

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

template <typename O>
class CObserverList
{
public:
    bool Add(O* observer)
    {
        if (!observer)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observers.push_back(observer);
        return true;
    }

    // Removes the first entry equal to the observer, if any. Polls instead of blocking
    // while a walk holds the list, so the caller waits out the walk without queueing on
    // the mutex. Always true.
    bool Remove(O* observer)
    {
        std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
        while (!lock.owns_lock()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lock.try_lock();
        }
        auto it = std::find(m_observers.begin(), m_observers.end(), observer);
        if (it != m_observers.end())
            m_observers.erase(it);
        return true;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observers.clear();
    }

    // Calls fn for every observer in list order with the list locked for the whole walk.
    // fn must not add or remove observers of this list.
    template <typename Fn>
    void ForEach(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (O* observer : m_observers)
            fn(observer);
    }

private:
    std::mutex m_mutex;
    std::vector<O*> m_observers;
};
