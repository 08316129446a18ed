/*
 * The constructor binds a free port, runs httplib's listen loop on m_thread and spins until it
 * runs; the destructor stops and joins it. Handlers run on httplib's threads and share m_files,
 * m_madeUp and the request log with the test thread under m_lock. Serve looks a path up among the
 * fixed files, then among the made-up ones, and otherwise answers 404. Made-up bodies are produced
 * 64 KiB at a time by a content provider.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the file transfer tests: serves fixed files and files
// of any length made up while they are sent (so that the test process never holds them),
// with or without a Content-Length, and notes every request and the connection it came on.

#include <httplib.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        // Lets many requests share one keep-alive connection, so Connections can show reuse.
        m_server.set_keep_alive_max_count(1000);
        // The pattern matches every path, so each GET reaches Serve, unknown ones included, for
        // the 404.
        m_server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // When binding failed the port is not positive and the wait is skipped, since listening
        // never starts.
        while (m_port > 0 && !m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~LocalHttpServer()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return m_port; }

    void Put(const std::string& path, const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_files[path] = bytes;
    }
    // `bytes` bytes made up while sent; chunked: without a Content-Length.
    void PutMadeUp(const std::string& path, size_t bytes, bool chunked)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_madeUp[path] = MadeUp{bytes, chunked};
    }

    // Requests as "GET path", in order.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    // How many connections the requests came on.
    size_t Connections() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_connections.size();
    }

    // Byte `offset` of every made-up file.
    static char MadeUpByte(size_t offset) { return static_cast<char>('a' + offset % 23); }

private:
    struct MadeUp
    {
        size_t bytes = 0;
        bool chunked = false;
    };

    void Serve(const httplib::Request& req, httplib::Response& res)
    {
        MadeUp madeUp;
        bool isMadeUp = false;
        std::string bytes;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back("GET " + req.path);
            // Distinct remote ports stand for distinct connections, since every client here is on
            // 127.0.0.1.
            m_connections.insert(req.remote_port);
            const auto file = m_files.find(req.path);
            if (file != m_files.end()) {
                bytes = file->second;
                found = true;
            }
            const auto made = m_madeUp.find(req.path);
            if (made != m_madeUp.end()) {
                madeUp = made->second;
                isMadeUp = true;
            }
        }
        // A path put both ways is served from the fixed bytes.
        if (found) {
            res.set_content(bytes, "application/octet-stream");
            return;
        }
        if (!isMadeUp) {
            res.status = 404;
            res.set_content("<h1>HTTP Status 404 - Not Found</h1>", "text/html");
            return;
        }
        const size_t total = madeUp.bytes;
        const auto fill = [total](size_t offset, httplib::DataSink& sink) {
            char piece[64 * 1024];
            // The last piece is shorter: for 100000 bytes, offsets 0 and 65536 give 65536 and
            // 34464 bytes.
            const size_t length = std::min(sizeof piece, total - offset);
            for (size_t i = 0; i < length; ++i)
                piece[i] = MadeUpByte(offset + i);
            return sink.write(piece, length);
        };
        if (madeUp.chunked) {
            res.set_chunked_content_provider("application/octet-stream", [total, fill](size_t offset, httplib::DataSink& sink) {
                // The chunked provider ends the stream itself once the offset reaches the total;
                // for zero bytes it ends at once.
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                return fill(offset, sink);
            });
        } else {
            // With a known length httplib sends a Content-Length of total and stops calling once
            // the offset reaches it.
            res.set_content_provider(total, "application/octet-stream",
                                     [fill](size_t offset, size_t, httplib::DataSink& sink) { return fill(offset, sink); });
        }
    }

    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_files;
    std::map<std::string, MadeUp> m_madeUp;
    std::vector<std::string> m_requests;
    std::set<int> m_connections;
};
