/*
 * Tests feed the task manager through three paths set up here: XML documents built from a fixed
 * template with a few varying fields, a loopback TCP server whose port is handed to the code under
 * test and which records what each connection wrote, and service callbacks that log every
 * web-service call under one mutex and answer with results the test sets beforehand. Canned
 * sub-task records stop at (3, 4), the same default stop position the generated XML documents
 * carry, so both sources describe the same destination.
 */
#pragma once
// Shared set-up of the task manager tests: a current map, the platform type, task
// bindings, a TCP listener standing in for the task platform server, and a recorder of
// the web-service calls.

#include "task/TaskMgr.h"

#include "ElementManage/ElementManage.h"
#include "SmallMap.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "webservice/WsMapRecords.h"
#include "webservice/WsRecords.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Adds (or replaces) a small map and makes it the current one.
inline void UseTaskMap(const std::string& code, int typeCode = MapTypeGrid, const std::string& tpsMapCode = "")
{
    // Only the TPS map code is filled in; every other map field keeps WsMapInfo's defaults.
    WsMapInfo info;
    info.strTpsMapCode = tpsMapCode;
    UseSmallMap(info, code, typeCode);
}

// One TASK_INFO_PUB document.
inline std::string TpsDoc(const std::string& mapCode, const std::string& subTaskId, const std::string& pod,
                          int subTaskStatus, int subTaskType = 0, const std::string& cancelId = "",
                          const std::string& taskIndex = "T1", int stopX = 3, int stopY = 4)
{
    // Station WB1, pod weight 12, task status 7, the start position (1, 2) at 90 and the stop
    // direction 180 are fixed. An empty cancelId still produces an empty CancelId element rather
    // than leaving it out.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>TASK_INFO_PUB</Type><MapCode>" + mapCode +
           "</MapCode><Task><TaskIndex>" + taskIndex + "</TaskIndex><StationIndex>WB1</StationIndex><PodIndex>" +
           pod + "</PodIndex><PodWeight>12</PodWeight><TaskStatus>7</TaskStatus><SubTask><SubTaskId>" +
           subTaskId + "</SubTaskId><CancelId>" + cancelId + "</CancelId><SubTaskType>" +
           std::to_string(subTaskType) + "</SubTaskType><SubTaskStatus>" + std::to_string(subTaskStatus) +
           "</SubTaskStatus><Pos><StartPos x=\"1\" y=\"2\" dir=\"90\"/><StopPos x=\"" + std::to_string(stopX) +
           "\" y=\"" + std::to_string(stopY) + "\" dir=\"180\"/></Pos></SubTask></Task></Message>";
}

// Accepts connections on a free loopback port and keeps every byte each one sent.
class TpsListener
{
public:
    TpsListener()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialising addr leaves sin_port at 0, so bind lets the kernel choose a free port,
        // which getsockname then reads back into addr.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // The thread starts last, once the socket is listening and m_port is set.
        m_thread = std::thread([this] { Run(); });
    }
    ~TpsListener()
    {
        // Run checks m_stop only between 50 ms polls or after a connection ends, so join can wait
        // up to the 5 s read timeout while a silent client stays connected. The socket is closed
        // only after the thread no longer uses it.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    int Port() const { return m_port; }

    // The payloads of the frames received so far, waiting until `count` arrived.
    std::vector<std::string> Payloads(std::size_t count, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // On timeout this returns whatever arrived, possibly fewer than count payloads, so callers
        // must check the size themselves.
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_payloads.size() >= count; });
        return m_payloads;
    }
    std::vector<std::string> Raw()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One entry per accepted connection, framed or not.
        return m_raw;
    }

private:
    void Run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string bytes;
            char buffer[4096];
            // Each connection is read to the end before the next is accepted, so one connection
            // becomes one record. Reading stops on peer close (recv returns 0), on error, or after
            // 5 s without data.
            for (;;) {
                pollfd c{client, POLLIN, 0};
                if (::poll(&c, 1, 5000) <= 0)
                    break;
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                bytes.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(client);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_raw.push_back(bytes);
            // A frame is the marker QVRM, a 32-bit big-endian length, then the payload: for
            // example QVRM, 00 00 00 05, hello gives the payload hello. substr clamps a length
            // beyond the received bytes, and only the first frame of a connection is kept.
            if (bytes.size() >= 8 && bytes.compare(0, 4, "QVRM") == 0) {
                std::uint32_t length = 0;
                std::memcpy(&length, bytes.data() + 4, 4);
                length = ntohl(length);
                m_payloads.push_back(bytes.substr(8, length));
            }
            // Waiters are woken after every connection, even unframed ones, so they recheck their
            // count.
            m_changed.notify_all();
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_raw;
    std::vector<std::string> m_payloads;
};

// Web-service calls the task manager made, with canned answers.
struct WebCalls
{
    // The callbacks lock this mutex, so tests should hold it too while reading the recorded calls.
    std::mutex mutex;
    std::vector<_CLIENT_OPER_LOG_DEF> operLogs;
    std::vector<std::string> cancelled;
    std::vector<_RE_EXCUTE_TASK_DEF> reExecuted;
    int cancelResult = 0;
    std::string cancelError;
    int reExecuteResult = 0;
    int subTasksResult = 0;
    std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>> subTasks;
    int tpsResult = 0;
    std::map<std::string, _TPS_INFO_DEF> servers;

    // Each lambda captures this, so the WebCalls object must outlive whatever holds the returned
    // Services. Results are read at call time, so a test can change them between calls.
    Qarvel::CTaskMgr::Services Services()
    {
        Qarvel::CTaskMgr::Services s;
        s.getAllTps = [this](std::map<std::string, _TPS_INFO_DEF>& out) {
            std::lock_guard<std::mutex> lock(mutex);
            out = servers;
            return tpsResult;
        };
        s.getAllSubTasks = [this](std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>>& out) {
            std::lock_guard<std::mutex> lock(mutex);
            out = subTasks;
            return subTasksResult;
        };
        s.cancelTask = [this](std::string id, std::string& error) {
            std::lock_guard<std::mutex> lock(mutex);
            // The id is recorded even when cancelResult reports a failure.
            cancelled.push_back(id);
            error = cancelError;
            return cancelResult;
        };
        s.reExcuteTask = [this](_RE_EXCUTE_TASK_DEF task, std::string&) {
            std::lock_guard<std::mutex> lock(mutex);
            reExecuted.push_back(task);
            return reExecuteResult;
        };
        s.insertOperLog = [this](_CLIENT_OPER_LOG_DEF& entry) {
            std::lock_guard<std::mutex> lock(mutex);
            operLogs.push_back(entry);
            // Log inserts always succeed.
            return 0;
        };
        return s;
    }
};

inline _SUB_TASK_INFO_DEF WebSubTask(const std::string& map, const std::string& id, int status)
{
    _SUB_TASK_INFO_DEF t;
    t.strMapCode = map;
    t.strSubTaskId = id;
    // The pod code derives from the id, e.g. id S1 gives P-S1. Both statuses take the same value.
    t.strPodCode = "P-" + id;
    t.iSubTaskStatus = status;
    t.iTaskStatus = status;
    t.iStopX = 3;
    t.iStopY = 4;
    return t;
}
