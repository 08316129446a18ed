#pragma once
// Every request the simulator received, in arrival order, from all its servers. Tests
// wait on it; the program also writes it to a file. Secrets never enter it.

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct SimRequest
{
    std::string strServer;   // "web", "zor", "alarm", "tps"
    std::string strName;     // function or message type
    std::string strDetail;   // what the request was about (robot id, map code ...)
};

class CSimRequestLog
{
public:
    ~CSimRequestLog();

    // Lines "server name detail" are appended to this file from now on.
    bool OpenFile(const std::string& path);
    void Add(const std::string& server, const std::string& name, const std::string& detail);
    std::vector<SimRequest> Snapshot() const;
    // Waits until a logged request satisfies the test, at most timeoutMs.
    bool WaitFor(const std::function<bool(const SimRequest&)>& test, int timeoutMs) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<SimRequest> m_requests;
    std::FILE* m_file = nullptr;
};
