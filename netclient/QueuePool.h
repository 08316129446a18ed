#pragma once
// A pool of fixed-size messages that is at once their allocator and a FIFO
// queue. A message from AllocMsg is queued when its last reference goes; a
// message from FetchMsg goes back to the free messages when its last reference
// goes. The pool doubles when it runs out, drops its oldest queued message at
// its memory cap, and gives idle memory back down to its initial size.
//
// Two locks: the free lock (free buffers and the counters) and the queue lock
// (the ring of queued buffers). Whenever both are needed, the free lock is
// taken first; no path takes them the other way round.

#include "krt/krt_sync.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace ZorNet {

template <typename T, int Flag1, int Flag2, int Flag3, int ElementSize>
class QueuePool
{
    static_assert(sizeof(T) <= ElementSize, "element does not fit its slot");
    static_assert(std::is_trivially_destructible<T>::value, "buffers are released without a destructor");

public:
    using MsgPtr = std::shared_ptr<T>;

    struct Info
    {
        int destroyed = 0;
        int growThreshold = 0;
        int count = 0;
        int free = 0;
    };

    QueuePool(int count, int growThreshold) : m_core(std::make_shared<Core>(count, growThreshold)) {}
    ~QueuePool() { m_core->Teardown(); }
    QueuePool(const QueuePool&) = delete;
    QueuePool& operator=(const QueuePool&) = delete;

    // An empty message (type -1, length 0); queued when released. Never fails.
    void AllocMsg(MsgPtr& out)
    {
        T* msg = m_core->Alloc();
        out = MsgPtr(msg, Commit{m_core});
    }

    // The oldest queued message, returned to the free messages when released: 1; or 0.
    int FetchMsg(MsgPtr& out)
    {
        out.reset();
        m_core->ShrinkIfIdle();
        T* msg = m_core->Dequeue();
        if (!msg)
            return 0;
        out = MsgPtr(msg, Recycle{m_core});
        return 1;
    }

    void GetInfo(Info& info) const { m_core->GetInfo(info); }
    void SetMemLimit(int mebibytes) { m_core->memLimitMiB.store(mebibytes); }

private:
    static constexpr std::size_t kBufferSize = ElementSize + 1;

    struct Core
    {
        KRT_Mutex freeLock;
        KRT_Mutex queueLock;
        // guarded by freeLock
        std::vector<char*> freeBuffers;
        // guarded by queueLock; ring.size() >= count, queued messages from head on
        std::vector<char*> ring;
        std::size_t head = 0;
        std::size_t queued = 0;
        // written under freeLock (and queueLock when the ring changes size); atomics
        // so that the fetch path may look at them without the free lock
        std::atomic<int> count{0};
        std::atomic<int> free{0};
        std::atomic<bool> destroyed{false};
        std::atomic<int> memLimitMiB{0};
        const int growThreshold;
        const int floor;

        Core(int initialCount, int threshold)
            : growThreshold(threshold), floor(std::max(initialCount, 1))
        {
            freeBuffers.reserve(static_cast<std::size_t>(floor));
            for (int i = 0; i < floor; ++i)
                freeBuffers.push_back(new char[kBufferSize]);
            ring.assign(static_cast<std::size_t>(floor), nullptr);
            count = floor;
            free = floor;
        }

        ~Core() { Teardown(); }

        T* Alloc()
        {
            KRT_Guard guard(freeLock);
            if (free <= growThreshold) {
                if (AtMemoryCap())
                    DropOldestQueued();
                else
                    Grow(count);
            }
            if (free <= 1)
                Grow(1); // also above the cap: an allocation never fails
            char* buffer = freeBuffers.back();
            freeBuffers.pop_back();
            --free;
            return new (buffer) T();
        }

        T* Dequeue()
        {
            KRT_Guard guard(queueLock);
            if (queued == 0)
                return nullptr;
            char* buffer = ring[head];
            ring[head] = nullptr;
            head = (head + 1) % ring.size();
            --queued;
            return reinterpret_cast<T*>(buffer);
        }

        void Enqueue(T* msg)
        {
            char* buffer = reinterpret_cast<char*>(msg);
            KRT_Guard guard(queueLock);
            if (destroyed) {
                delete[] buffer;
                return;
            }
            // queued + free + out == count <= ring.size(), so there is always a slot
            ring[(head + queued) % ring.size()] = buffer;
            ++queued;
        }

        void Release(T* msg)
        {
            char* buffer = reinterpret_cast<char*>(msg);
            KRT_Guard guard(freeLock);
            if (destroyed) {
                delete[] buffer;
                return;
            }
            freeBuffers.push_back(buffer);
            ++free;
        }

        // Gives back a fifth of the pool, not below its floor, while more than
        // four fifths lie free. Takes the free lock, then the queue lock.
        void ShrinkIfIdle()
        {
            if (!ShrinkWanted())
                return;
            KRT_Guard freeGuard(freeLock);
            if (!ShrinkWanted() || destroyed)
                return;
            KRT_Guard queueGuard(queueLock);
            const int current = count;
            int n = std::min(current / 5, current - floor);
            // keep one free message, and room in the ring for every queued one
            n = std::min(n, free - 1);
            n = std::min(n, current - static_cast<int>(queued));
            if (n <= 0)
                return;
            for (int i = 0; i < n; ++i) {
                delete[] freeBuffers.back();
                freeBuffers.pop_back();
            }
            free -= n;
            count -= n;
            if (ring.size() >= 2 * static_cast<std::size_t>(count))
                Relayout(static_cast<std::size_t>(count));
        }

        bool ShrinkWanted() const
        {
            const int c = count;
            return free > c * 4 / 5 && c > floor;
        }

        bool AtMemoryCap() const
        {
            const long long cap = memLimitMiB;
            return cap > 0 && cap * 1048576LL < static_cast<long long>(count) * static_cast<long long>(kBufferSize);
        }

        // Caller holds freeLock.
        void DropOldestQueued()
        {
            KRT_Guard guard(queueLock);
            if (queued == 0)
                return;
            char* buffer = ring[head];
            ring[head] = nullptr;
            head = (head + 1) % ring.size();
            --queued;
            freeBuffers.push_back(buffer);
            ++free;
        }

        // Caller holds freeLock.
        void Grow(int n)
        {
            for (int i = 0; i < n; ++i)
                freeBuffers.push_back(new char[kBufferSize]);
            KRT_Guard guard(queueLock);
            count += n;
            free += n;
            const std::size_t needed = static_cast<std::size_t>(count.load());
            if (ring.size() < needed)
                Relayout(std::max(needed, ring.size() * 2));
        }

        // Caller holds queueLock.
        void Relayout(std::size_t size)
        {
            std::vector<char*> next(size, nullptr);
            for (std::size_t i = 0; i < queued; ++i)
                next[i] = ring[(head + i) % ring.size()];
            ring.swap(next);
            head = 0;
        }

        void GetInfo(Info& info)
        {
            KRT_Guard guard(freeLock);
            info.destroyed = destroyed ? 1 : 0;
            info.growThreshold = growThreshold;
            info.count = count;
            info.free = free;
        }

        void Teardown()
        {
            KRT_Guard freeGuard(freeLock);
            if (destroyed)
                return;
            KRT_Guard queueGuard(queueLock);
            destroyed = true;
            for (char* buffer : freeBuffers)
                delete[] buffer;
            freeBuffers.clear();
            for (std::size_t i = 0; i < queued; ++i)
                delete[] ring[(head + i) % ring.size()];
            ring.clear();
            queued = 0;
            head = 0;
        }
    };

    // Released by the producer: the message joins the queue.
    struct Commit
    {
        std::shared_ptr<Core> core;
        void operator()(T* msg) const { core->Enqueue(msg); }
    };

    // Released by the consumer: the buffer is free again.
    struct Recycle
    {
        std::shared_ptr<Core> core;
        void operator()(T* msg) const { core->Release(msg); }
    };

    std::shared_ptr<Core> m_core;
};

} // namespace ZorNet
