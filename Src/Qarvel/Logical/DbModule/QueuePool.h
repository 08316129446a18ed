#pragma once
// A queue of owned items with a semaphore that counts them: producers post, one consumer
// waits. The list is guarded by a mutex; the semaphore exists between Init and Fini.

#include "krt/krt.h"

#include <list>

namespace Qarvel {

template <class T>
class CQueuePool
{
public:
    CQueuePool() = default;
    virtual ~CQueuePool() = default;
    CQueuePool(const CQueuePool&) = delete;
    CQueuePool& operator=(const CQueuePool&) = delete;

    // Creates the semaphore with count 0. 0 on success, -1 when it cannot be created.
    virtual int Init()
    {
        KRT_SEM sem = nullptr;
        if (KRT_SemCreate(&sem, 0) != 0)
            return -1;
        m_hSem = sem;
        return 0;
    }

    // Destroys the semaphore; nobody may wait on it any more.
    virtual int Fini()
    {
        if (m_hSem) {
            KRT_SemDestroy(m_hSem);
            m_hSem = nullptr;
        }
        return 0;
    }

    // Appends the item (the queue owns it from here) and wakes the consumer.
    void PostItem(T item)
    {
        {
            KRT_Guard guard(m_mutex);
            m_list.push_back(item);
        }
        KRT_SemPost(m_hSem);
    }

    // Waits without limit for a post, then takes the front item; false when the list was
    // empty (a bare post, as a stop sends).
    bool WaitItem(T& item)
    {
        KRT_SemWait(m_hSem);
        return PopItem(item);
    }

    bool PopItem(T& item)
    {
        KRT_Guard guard(m_mutex);
        if (m_list.empty())
            return false;
        item = m_list.front();
        m_list.pop_front();
        return true;
    }

    bool HasSemaphore() const { return m_hSem != nullptr; }

    // A post without an item, so that a waiting consumer looks at its stop flag.
    void Wake() { KRT_SemPost(m_hSem); }

    int GetQueueSize()
    {
        KRT_Guard guard(m_mutex);
        return static_cast<int>(m_list.size());
    }

private:
    KRT_Mutex m_mutex;
    KRT_SEM m_hSem = nullptr;
    std::list<T> m_list;
};

} // namespace Qarvel
