#include "krt/krt_sync.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <new>

struct KRT_SemRec
{
    std::mutex mutex;
    std::condition_variable posted;
    unsigned long long count = 0;
};

int KRT_SemCreate(KRT_SEM* sem, unsigned int initialCount)
{
    if (!sem) {
        errno = EINVAL;
        return -1;
    }
    *sem = new (std::nothrow) KRT_SemRec;
    if (!*sem) {
        errno = ENOMEM;
        return -1;
    }
    (*sem)->count = initialCount;
    return 0;
}

int KRT_SemPost(KRT_SEM sem)
{
    if (!sem) {
        errno = EINVAL;
        return -1;
    }
    // Notify under the lock: once the woken waiter may return, its owner may
    // destroy the semaphore, so the poster must be done with it by then.
    std::lock_guard<std::mutex> lock(sem->mutex);
    ++sem->count;
    sem->posted.notify_one();
    return 0;
}

int KRT_SemWait(KRT_SEM sem)
{
    if (!sem) {
        errno = EINVAL;
        return -1;
    }
    std::unique_lock<std::mutex> lock(sem->mutex);
    sem->posted.wait(lock, [sem] { return sem->count > 0; });
    --sem->count;
    return 0;
}

int KRT_SemTimedWait(KRT_SEM sem, unsigned int timeoutMs)
{
    if (!sem) {
        errno = EINVAL;
        return -1;
    }
    // A steady deadline: changing the wall clock neither shortens nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(sem->mutex);
    if (!sem->posted.wait_until(lock, deadline, [sem] { return sem->count > 0; })) {
        errno = ETIMEDOUT;
        return 1;
    }
    --sem->count;
    return 0;
}

int KRT_SemDestroy(KRT_SEM sem)
{
    delete sem;
    return 0;
}
