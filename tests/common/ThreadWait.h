#pragma once
// Whether another thread of this process has come to wait, as the kernel sees it: asleep on
// a lock (a mutex or condition variable: a futex) or in a timed sleep. Lets a test order its
// threads by what they do, not by a sleep: start the thread, wait until it waits where it
// should, then act.
//
// Qt-free: tests of plain threads use it too.

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace ThreadWait {

enum class Kind {
    OnALock,   // a mutex or a condition variable
    Sleeping,  // a timed sleep (SQLite's busy wait, std::this_thread::sleep_for)
};

// The calling thread's id, for the thread that waits until it waits.
inline pid_t Id()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// True while thread `tid` of this process sleeps in the kernel that way.
inline bool Is(pid_t tid, Kind kind)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::string stat;
    std::getline(std::ifstream(task + "/stat"), stat);
    const std::string::size_type name = stat.rfind(')');
    if (name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] != 'S')
        return false;
    long call = -1;   // "running" reads as none
    std::ifstream(task + "/syscall") >> call;
    if (kind == Kind::OnALock)
        return call == SYS_futex;
    return call == SYS_clock_nanosleep || call == SYS_nanosleep;
}

// True as soon as the thread whose id `tid` holds (0 until it has set it) waits that way,
// looked at once `reached` holds when given (the wait seen is then one that came after
// it); false once timeoutMs passed without it, as when the thread never waits but returns.
inline bool Until(const std::atomic<pid_t>& tid, Kind kind, const std::function<bool()>& reached = nullptr,
                  int timeoutMs = 60000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!(tid != 0 && (!reached || reached()) && Is(tid, kind))) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace ThreadWait
