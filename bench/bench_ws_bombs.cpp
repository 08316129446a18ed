// A compressed answer that decodes at full speed (a bomb: zeros, endless, in each coding
// libcurl decodes here) meets the call's deadline and the layer's end: how long past the
// deadline the call returns, and how long after WS_Fini.
//
// Deadline/<coding>: a login with a whole deadline of 300 ms; the figure is the time the call
// returned past the deadline. It checks the call ended at the deadline (-1000), not at the
// bound of a document (-1, which the body reaches in about a second).
// Cut/<coding>: WS_Fini 300 ms into the login; the figure is the time from WS_Fini to the
// call's return. It checks the call ended cut (WS_CUT).
// What remains past the cut is mostly the body's growth step under way when it came (up to
// 128 MiB copied into the next room) and the freeing of what was decoded before it.
// Deadline/waiting, Cut/waiting (baselines): the same against a server that sends its head
// and then nothing: the call waits, and ends at once.

#include "Compressed.h"

#include "webservice/WebServer.h"
#include "webservice/WsSettings.h"

#include "BenchLogging.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using TestHttp::Coding;
constexpr int kDeadlineMs = 300;

// Serves one connection: the request, then a head and a bomb in its coding (64 GiB once
// decoded; or nothing after the head), then nothing until the client closes.
class BombServer
{
public:
    explicit BombServer(const Coding* coding)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            std::abort();
        m_port = ntohs(addr.sin_port);
        std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (coding) {
            const TestHttp::EndlessZeros zeros = TestHttp::Zeros(*coding);
            head += std::string("Content-Encoding: ") + TestHttp::Name(*coding) + "\r\n";
            m_start = zeros.start;
            m_startMiB = zeros.startMiB;
            for (int n = 0; n < 64; ++n)
                m_more += zeros.next;
        }
        m_head = head + "\r\n";
        m_thread = std::thread([this] { Serve(); });
    }
    ~BombServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    static bool SendAll(int fd, const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    void Serve()
    {
        int peer = -1;
        while (!m_stop && peer < 0) {
            pollfd wait{m_listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) > 0)
                peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (peer < 0)
            return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos || request.back() != '}') {
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        bool sending = SendAll(peer, m_head);
        if (sending && !m_start.empty()) {
            sending = SendAll(peer, m_start);
            for (std::uint64_t sentMiB = m_startMiB; sending && !m_stop && sentMiB < (std::uint64_t(64) << 10);
                 sentMiB += 64)
                sending = SendAll(peer, m_more);
        }
        // Then nothing until the client closes.
        while (sending && !m_stop) {
            pollfd wait{peer, POLLIN, 0};
            if (::poll(&wait, 1, 20) > 0 && ::recv(peer, buffer, sizeof buffer, 0) <= 0)
                break;
        }
        ::close(peer);
    }

    int m_listener = -1;
    int m_port = 0;
    std::string m_head;
    std::string m_start;
    std::size_t m_startMiB = 0;
    std::string m_more;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Deadline(benchmark::State& state, const Coding* coding)
{
    WsTimeouts t;
    t.iTotalMs = kDeadlineMs;
    WS_SetTimeouts(t);
    double longest = 0;
    for (auto _ : state) {
        BombServer server(coding);
        std::string error;
        const Clock::time_point start = Clock::now();
        const int result = WS_Login_Wms("op", "x", server.Address(), &error);
        const double pastMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() - kDeadlineMs;
        state.SetIterationTime(std::max(pastMs, 0.0) / 1000);
        longest = std::max(longest, pastMs);
        if (result != -1000) {
            state.SkipWithError(("the call gave " + std::to_string(result) + ", not the deadline's -1000").c_str());
            break;
        }
    }
    state.counters["longest_past_ms"] = longest;
}

void Cut(benchmark::State& state, const Coding* coding)
{
    WsTimeouts t;
    t.iTotalMs = 120000;
    WS_SetTimeouts(t);
    double longest = 0;
    for (auto _ : state) {
        BombServer server(coding);
        std::atomic<int> result{0};
        Clock::time_point returned;
        std::thread call([&] {
            std::string error;
            result = WS_Login_Wms("op", "x", server.Address(), &error);
            returned = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(kDeadlineMs));
        const Clock::time_point cut = Clock::now();
        WS_Fini();
        call.join();
        WS_Init(1);
        const double afterMs = std::chrono::duration<double, std::milli>(returned - cut).count();
        state.SetIterationTime(std::max(afterMs, 0.0) / 1000);
        longest = std::max(longest, afterMs);
        if (result != WS_CUT) {
            state.SkipWithError(("the call gave " + std::to_string(result) + ", not WS_CUT").c_str());
            break;
        }
    }
    state.counters["longest_ms"] = longest;
}

const Coding kCodings[] = {Coding::Gzip, Coding::Deflate, Coding::Brotli, Coding::Zstd};

} // namespace

int main(int argc, char** argv)
{
    Bench::ShippedLogging();
    WS_Init(1);
    for (const Coding& coding : kCodings) {
        benchmark::RegisterBenchmark((std::string("Deadline/") + TestHttp::Name(coding)).c_str(), Deadline, &coding)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    benchmark::RegisterBenchmark("Deadline/waiting", Deadline, nullptr)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    for (const Coding& coding : kCodings) {
        benchmark::RegisterBenchmark((std::string("Cut/") + TestHttp::Name(coding)).c_str(), Cut, &coding)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    benchmark::RegisterBenchmark("Cut/waiting", Cut, nullptr)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WS_Fini();
    return 0;
}
