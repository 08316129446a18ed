/*
 * Keeps the request log in memory under one mutex, can mirror each entry to a file opened for
 * appending, and wakes every waiter after each Add. WaitFor tests all entries logged so far, so a
 * request that arrived before the wait began still satisfies it.
 */
#include "SimRequestLog.h"

#include <algorithm>
#include <chrono>

CSimRequestLog::~CSimRequestLog()
{
    if (m_file)
        std::fclose(m_file);
}

// Opening a new file closes the previous one. If the open fails, m_file stays null and later
// entries are kept in memory only.
bool CSimRequestLog::OpenFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "a");
    return m_file != nullptr;
}

void CSimRequestLog::Add(const std::string& server, const std::string& name, const std::string& detail)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(SimRequest{server, name, detail});
        if (m_file) {
            // Each line is flushed right away, so the file holds every entry as soon as it is
            // added.
            std::fprintf(m_file, "%s %s %s\n", server.c_str(), name.c_str(), detail.c_str());
            std::fflush(m_file);
        }
    }
    // Waiters are notified after the lock is released, so a woken waiter can take the lock at
    // once.
    m_changed.notify_all();
}

std::vector<SimRequest> CSimRequestLog::Snapshot() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

bool CSimRequestLog::WaitFor(const std::function<bool(const SimRequest&)>& test, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Each wake rescans the whole log. The call returns false when the timeout passes with no
    // match, and a timeout of 0 checks just once.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::any_of(m_requests.begin(), m_requests.end(), test);
    });
}
