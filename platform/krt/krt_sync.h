#pragma once

#include <mutex>

// A mutex that the holding thread may lock again (each Lock needs its Unlock).
// Callers rely on it: a striped table resizes while holding its own stripe,
// and a window re-enters a guarded section from a nested call.
class KRT_Mutex
{
public:
    KRT_Mutex() = default;
    KRT_Mutex(const KRT_Mutex&) = delete;
    KRT_Mutex& operator=(const KRT_Mutex&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    // true when the lock was taken (always for the thread that already holds it)
    bool TryLock() { return m_mutex.try_lock(); }

    // Standard Lockable names, so std::lock / std::unique_lock work too.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::recursive_mutex m_mutex;
};

// KRT_Mutex already allows re-locking by its holder; this name says so where it matters.
using KRT_RecursiveMutex = KRT_Mutex;

// Holds a KRT_Mutex for the guard's scope.
class KRT_Guard
{
public:
    explicit KRT_Guard(KRT_Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    explicit KRT_Guard(KRT_Mutex* mutex) : KRT_Guard(*mutex) {}
    ~KRT_Guard() { m_mutex.Unlock(); }
    KRT_Guard(const KRT_Guard&) = delete;
    KRT_Guard& operator=(const KRT_Guard&) = delete;

private:
    KRT_Mutex& m_mutex;
};

// Counting semaphore. Each post lets exactly one wait return.
struct KRT_SemRec;
using KRT_SEM = KRT_SemRec*;

// 0 on success, *sem receives the handle; -1 on failure (*sem = nullptr).
int KRT_SemCreate(KRT_SEM* sem, unsigned int initialCount = 0);
// 0 on success, -1 for a null handle.
int KRT_SemPost(KRT_SEM sem);
// Waits without limit. 0 when a post was taken, -1 for a null handle.
int KRT_SemWait(KRT_SEM sem);
// 0 when a post was taken within timeoutMs; 1 after the time-out (last error ETIMEDOUT);
// -1 for a null handle.
int KRT_SemTimedWait(KRT_SEM sem, unsigned int timeoutMs);
// Frees the semaphore. Nobody may be waiting on it or use it afterwards.
int KRT_SemDestroy(KRT_SEM sem);
