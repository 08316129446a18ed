// The runtime layer's timer (KRT_SetTimer) with callbacks that take most of the period, as
// the recorder's snapshot timer's do with a large fleet: ticks a second over a few seconds,
// beside a plain thread that sleeps until fixed deadlines and does the same work. On fixed
// deadlines both make one tick a period (20 a second at 50 ms); a timer that waits a whole
// period after each callback makes about 11. The tests judge the order of callbacks only
// (tests/platform/krt_timer_test.cpp); the rate is this figure.
//
// bench_krt_timer [seconds]   (default 3)

#include "krt/krt.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr unsigned kPeriodMs = 50;
constexpr unsigned kWorkMs = 40;

std::atomic<int> g_ticks{0};

int OnTick(int, void*)
{
    KRT_Sleep(kWorkMs);
    ++g_ticks;
    return 0;
}

double TimerTicksPerSecond(double seconds)
{
    g_ticks = 0;
    int id = -1;
    const auto start = std::chrono::steady_clock::now();
    if (KRT_SetTimer(OnTick, nullptr, kPeriodMs, &id, 0) != 0)
        return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    KRT_KillTimer(id);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return g_ticks / elapsed;
}

double BaselineTicksPerSecond(double seconds)
{
    std::atomic<bool> stop{false};
    int ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        auto deadline = start + std::chrono::milliseconds(kPeriodMs);
        while (!stop) {
            std::this_thread::sleep_until(deadline);
            if (stop)
                break;
            KRT_Sleep(kWorkMs);
            ++ticks;
            deadline += std::chrono::milliseconds(kPeriodMs);
            const auto now = std::chrono::steady_clock::now();
            while (deadline <= now)
                deadline += std::chrono::milliseconds(kPeriodMs);
        }
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    worker.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ticks / elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds]\n", argv[0]);
        return 2;
    }
    const double timer = TimerTicksPerSecond(seconds);
    const double baseline = BaselineTicksPerSecond(seconds);
    if (timer <= 0 || baseline <= 0) {
        std::fprintf(stderr, "no ticks: KRT_SetTimer %.1f a second, baseline %.1f\n", timer, baseline);
        return 1;
    }
    std::printf("period %u ms, %u ms of work a tick, %.1f s each\n", kPeriodMs, kWorkMs, seconds);
    std::printf("KRT_SetTimer      %6.1f ticks a second\n", timer);
    std::printf("baseline (thread) %6.1f ticks a second\n", baseline);
    std::printf("timer / baseline  %6.2f\n", timer / baseline);
    return 0;
}
