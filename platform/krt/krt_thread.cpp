/*
 * Wraps std::thread behind an opaque handle: creation starts the body at once inside KRT_RunEntry,
 * and each handle is freed once, either by Wait after joining or by Close after detaching. Both
 * Create overloads share one template, so the two body signatures differ only in their ignored
 * return type.
 */
#include "krt/krt_thread.h"

#include "krt/krt_entry.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>

struct KRT_ThreadRec
{
    std::thread thread;
};

namespace {

template <typename Proc>
KRT_THREAD createThread(Proc body, void* arg)
{
    if (!body) {
        errno = EINVAL;
        return nullptr;
    }
    auto* rec = new (std::nothrow) KRT_ThreadRec;
    if (!rec) {
        errno = ENOMEM;
        return nullptr;
    }
    try {
        // The body owns nothing of the record, so Close may free it while the body runs.
        rec->thread = std::thread([body, arg] { KRT_RunEntry("a thread's body", [&] { body(arg); }); });
    } catch (const std::system_error& e) {
        delete rec;
        // A system_error that carries no code is still reported as a failure, as EAGAIN.
        errno = e.code().value() ? e.code().value() : EAGAIN;
        return nullptr;
    }
    return rec;
}

} // namespace

KRT_THREAD KRT_Thread_Create(KRT_THREAD_PROC body, void* arg, unsigned int, int, unsigned int,
                             unsigned int)
{
    return createThread(body, arg);
}

KRT_THREAD KRT_Thread_Create(KRT_THREAD_PROC_INT body, void* arg, unsigned int, int, unsigned int,
                             unsigned int)
{
    return createThread(body, arg);
}

int KRT_Thread_Wait(KRT_THREAD thread)
{
    if (!thread) {
        errno = EINVAL;
        return -1;
    }
    // Joining its own thread would throw; this check returns EDEADLK instead and leaves the handle
    // unfreed.
    if (thread->thread.get_id() == std::this_thread::get_id()) {
        errno = EDEADLK;
        return -1;
    }
    if (thread->thread.joinable())
        thread->thread.join();
    delete thread;
    return 0;
}

int KRT_Thread_Close(KRT_THREAD thread)
{
    if (!thread) {
        errno = EINVAL;
        return -1;
    }
    // Detaching lets the body finish on its own while the record is freed at once.
    if (thread->thread.joinable())
        thread->thread.detach();
    delete thread;
    return 0;
}

void KRT_Sleep(unsigned int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
