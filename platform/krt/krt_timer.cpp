#include "krt/krt_timer.h"

#include "krt/krt_entry.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct TimerRec
{
    int id = -1;
    KRT_TIMER_PROC proc = nullptr;
    KRT_TIMER_PROC_CTX procCtx = nullptr;
    void* context = nullptr;
    Clock::duration period{};

    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;         // guarded by mutex
    std::thread thread;        // written once under the registry lock
};

struct TimerRegistry
{
    std::mutex mutex;
    std::map<int, std::shared_ptr<TimerRec>> timers;
    int lastId = 0;
};

// Never destroyed: timer threads may still run while static objects go away at exit.
TimerRegistry& registry()
{
    static auto* instance = new TimerRegistry;
    return *instance;
}

void runTimer(const std::shared_ptr<TimerRec>& rec)
{
    Clock::time_point deadline = Clock::now() + rec->period;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(rec->mutex);
            if (rec->wake.wait_until(lock, deadline, [&rec] { return rec->stop; }))
                return;
        }
        KRT_RunEntry("a timer's callback", [&rec] {
            if (rec->proc)
                rec->proc(rec->id, rec->context);
            else
                rec->procCtx(rec->context);
        });

        // Next tick on the fixed grid; skip the ticks a long callback has overrun.
        deadline += rec->period;
        const Clock::time_point now = Clock::now();
        if (deadline <= now)
            deadline += rec->period * ((now - deadline) / rec->period + 1);
    }
}

int setTimer(KRT_TIMER_PROC proc, KRT_TIMER_PROC_CTX procCtx, void* context, unsigned int periodMs,
             int* timerId)
{
    if (timerId)
        *timerId = -1;
    if ((!proc && !procCtx) || periodMs == 0 || !timerId) {
        errno = EINVAL;
        return -1;
    }
    auto rec = std::make_shared<TimerRec>();
    rec->proc = proc;
    rec->procCtx = procCtx;
    rec->context = context;
    rec->period = std::chrono::milliseconds(periodMs);

    TimerRegistry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    do {
        reg.lastId = reg.lastId == 0x7fffffff ? 1 : reg.lastId + 1;
    } while (reg.timers.count(reg.lastId));
    rec->id = reg.lastId;
    // Written before the thread starts, so a callback may read the caller's id variable.
    *timerId = rec->id;
    try {
        rec->thread = std::thread(runTimer, rec);
    } catch (const std::system_error& e) {
        *timerId = -1;
        errno = e.code().value() ? e.code().value() : EAGAIN;
        return -1;
    }
    reg.timers.emplace(rec->id, rec);
    return 0;
}

} // namespace

int KRT_SetTimer(KRT_TIMER_PROC callback, void* context, unsigned int periodMs, int* timerId,
                 unsigned int)
{
    return setTimer(callback, nullptr, context, periodMs, timerId);
}

int KRT_SetTimer(KRT_TIMER_PROC_CTX callback, void* context, unsigned int periodMs, int* timerId,
                 unsigned int)
{
    return setTimer(nullptr, callback, context, periodMs, timerId);
}

int KRT_KillTimer(int timerId)
{
    std::shared_ptr<TimerRec> rec;
    bool fromOwnCallback = false;
    {
        TimerRegistry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        auto it = reg.timers.find(timerId);
        if (it == reg.timers.end()) {
            errno = EINVAL;
            return -1;
        }
        rec = std::move(it->second);
        reg.timers.erase(it);
        fromOwnCallback = rec->thread.get_id() == std::this_thread::get_id();
    }
    {
        std::lock_guard<std::mutex> lock(rec->mutex);
        rec->stop = true;
    }
    rec->wake.notify_all();
    // Only the caller that removed the record from the registry gets here, once.
    if (fromOwnCallback)
        rec->thread.detach(); // the loop sees stop when the callback returns and ends
    else
        rec->thread.join();   // waits for a running callback
    return 0;
}
