#include "WsDeadlines.h"

#include "krt/krt_entry.h"

#include <algorithm>
#include <system_error>

namespace WsTransport {

namespace {

constexpr auto kRestop = std::chrono::milliseconds(20);

} // namespace

CDeadlines& CDeadlines::Instance()
{
    static CDeadlines* deadlines = new CDeadlines(std::chrono::seconds(30));
    return *deadlines;
}

CDeadlines::CDeadlines(std::chrono::milliseconds idleExit) : m_idleExit(idleExit) {}

CDeadlines::~CDeadlines()
{
    std::thread watcher;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bEnd = true;
        watcher = std::move(m_thread);
        m_wake.notify_all();
    }
    if (watcher.joinable())
        watcher.join();
}

std::uint64_t CDeadlines::Arm(Cut cut, int totalMs)
{
    std::thread ended;
    std::unique_lock<std::mutex> lock(m_lock);
    const std::uint64_t id = ++m_lastId;
    // Once the layer ends, a call is cut as it starts.
    m_calls[id] = Watched{std::move(cut), Clock::now() + std::chrono::milliseconds(totalMs), m_bCut, m_bCut};
    if (!m_running) {
        // The previous watcher has left its loop: the one call that starts the next one
        // takes it over, under the lock, and waits for it alone.
        ended = std::move(m_thread);
        try {
            m_thread = std::thread([this] {
                if (!KRT_RunEntry("the web-service deadline watcher", [this] { Loop(); })) {
                    std::lock_guard<std::mutex> ended(m_lock);
                    m_running = false;   // the next call starts another
                }
            });
            m_running = true;
        } catch (const std::system_error&) {
            // No watcher for now: the next call tries again.
        }
    }
    m_wake.notify_all();
    lock.unlock();
    if (ended.joinable())
        ended.join();
    return id;
}

CDeadlines::End CDeadlines::Disarm(std::uint64_t id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_calls.find(id);
    if (found == m_calls.end())
        return End::InTime;
    const End end = found->second.bCutByEnd ? End::Cut : found->second.bExpired ? End::Expired : End::InTime;
    m_calls.erase(found);
    m_lastActive = Clock::now();
    m_wake.notify_all();
    return end;
}

void CDeadlines::CutAll()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bCut = true;
    // Cut here, so that no call goes on once the layer's end returned; the watcher cuts
    // them again while they last.
    for (auto& entry : m_calls) {
        entry.second.bExpired = entry.second.bCutByEnd = true;
        KRT_RunEntry("the cut of a web-service call at the layer's end", entry.second.cut);
    }
    m_wake.notify_all();
}

void CDeadlines::Resume()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bCut = false;
}

void CDeadlines::Loop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bEnd) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (auto& entry : m_calls) {
            Watched& call = entry.second;
            if (call.bExpired || now >= call.deadline) {
                call.bExpired = true;
                KRT_RunEntry("the cut of a web-service call past its deadline", call.cut);
                next = std::min(next, now + kRestop);
            } else {
                next = std::min(next, call.deadline);
            }
        }
        if (m_calls.empty()) {
            if (now - m_lastActive >= m_idleExit)
                break;
            next = m_lastActive + m_idleExit;
        }
        m_wake.wait_until(lock, next);
    }
    m_running = false;
}

} // namespace WsTransport
