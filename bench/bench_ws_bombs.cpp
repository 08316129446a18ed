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
#include "StreamingServer.h"

#include "webservice/WebServer.h"
#include "webservice/WsSettings.h"

#include "BenchLogging.h"

#include <benchmark/benchmark.h>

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

// A head and a bomb in the coding (64 GiB once decoded), or nothing after the head; then
// nothing until the client closes.
TestHttp::Stream Bomb(const Coding* coding)
{
    if (coding)
        return TestHttp::ZerosUntilClose(*coding, std::uint64_t(64) << 30);
    return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", "", 0, ""};
}

void Deadline(benchmark::State& state, const Coding* coding)
{
    WsTimeouts t;
    t.iTotalMs = kDeadlineMs;
    WS_SetTimeouts(t);
    double longest = 0;
    for (auto _ : state) {
        TestHttp::StreamingServer server(Bomb(coding));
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
        TestHttp::StreamingServer server(Bomb(coding));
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
