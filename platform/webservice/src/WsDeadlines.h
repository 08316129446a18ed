#pragma once
// The whole deadline of web-service calls, watched by one thread for all of them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace WsTransport {

// A call past its deadline is cut (its socket shut down, again every few milliseconds in
// case it was still connecting), so the call returns with a network failure. The watcher
// ends when no call has been watched for the idle time and starts again with the next
// call; calls of any number of threads may start and end at once.
class CDeadlines
{
public:
    // Shuts the call's socket down; never blocks for long. Called under the watcher's lock,
    // so never after Disarm returned.
    using Cut = std::function<void()>;

    // The layer's: it outlives threads still calling at exit.
    static CDeadlines& Instance();

    explicit CDeadlines(std::chrono::milliseconds idleExit);
    // Ends the watcher. No call may be under way.
    ~CDeadlines();
    CDeadlines(const CDeadlines&) = delete;
    CDeadlines& operator=(const CDeadlines&) = delete;

    // How a watched call ended.
    enum class End { InTime, Expired, Cut };

    std::uint64_t Arm(Cut cut, int totalMs);
    // Forgets the call; whether it ended in time, past its deadline, or cut by the layer's end
    // (CutAll, even when its deadline had passed too).
    End Disarm(std::uint64_t id);

    // The layer ends: every call under way, and every later one until Resume, is cut at
    // once, so the threads that wait for them end promptly.
    void CutAll();
    void Resume();

private:
    using Clock = std::chrono::steady_clock;
    struct Watched
    {
        Cut cut;
        Clock::time_point deadline;
        bool bExpired;
        bool bCutByEnd;
    };

    void Loop();

    const std::chrono::milliseconds m_idleExit;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::map<std::uint64_t, Watched> m_calls;
    std::uint64_t m_lastId = 0;
    Clock::time_point m_lastActive = Clock::now();
    bool m_running = false;
    bool m_bCut = false;
    bool m_bEnd = false;
    std::thread m_thread;
};

} // namespace WsTransport
