// The log's console read at once: lines a second and CPU per line, with standard output a
// pipe and a pseudo-terminal (as a terminal has it: its output processing on) whose other end
// a thread of the run reads as the lines come. Three routes write the same lines from one
// thread, as fast as it can (a burst) and at 10,000 lines a second (about the client's rate
// with every received message logged):
//  - shipped: the logger with the shipped console appender and layout, through the console's
//    queue and its writer thread (Base::LogConsole);
//  - former: the same logger and layout through log4cxx's own console writer, one write a
//    line on the logging thread (what the programs did before the console had a queue);
//  - write loop: the same lines laid out beforehand, one write(2) each.
// Each run checks that every line arrived or was told dropped (the console's notice: a burst
// that outruns the console for longer than its queue holds); the dropped lines are printed.
// Lines a second count the lines that arrived; CPU is the process's less the reading
// thread's, per line written.
// bench_console [--lines=N] [Google Benchmark options]   (a burst of 200,000 lines a run unless
// given; 20,000 at the paced rate)

#include "BenchRunFolder.h"

#include "base/FileUtil.h"
#include "base/Log.h"
#include "base/LogConsole.h"
#include "base/Singleton.h"

#include <log4cxx/consoleappender.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/logger.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long g_burstLines = 200000;
long long g_pacedLines = 20000;
long long g_pacedLinesPerSecond = 10000;
const std::string kPayload(100, 'p');   // a line of about 150 bytes, as a received message's at DEBUG

enum class Route { Shipped, Former, WriteLoop };
enum class Console { Pipe, Pty };
enum class Pace { Burst, Paced };

const char* NameOf(Route route)
{
    switch (route) {
    case Route::Shipped: return "shipped";
    case Route::Former: return "former";
    case Route::WriteLoop: return "write loop";
    }
    return "";
}

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Standard output in place of a console read at once while it lives: the lines are counted
// as they come.
class ReadConsole
{
public:
    explicit ReadConsole(Console kind)
    {
        int writeEnd = -1;
        if (kind == Console::Pipe) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return;
            m_read = ends[0];
            writeEnd = ends[1];
        } else {
            m_read = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (m_read < 0 || ::grantpt(m_read) != 0 || ::unlockpt(m_read) != 0)
                return;
            writeEnd = ::open(::ptsname(m_read), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        }
        if (writeEnd < 0)
            return;
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(writeEnd, STDOUT_FILENO);
        ::close(writeEnd);
        m_reader = std::thread([this] { Read(); });
    }
    ~ReadConsole()
    {
        Base::LogConsole::Stop();
        std::fflush(stdout);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
        m_done = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_read >= 0)
            ::close(m_read);
    }
    bool Valid() const { return m_reader.joinable(); }

    // Waits (a minute at most) until each of `lines` came or was told dropped; the moment the
    // last line came.
    bool WaitFor(long long lines, Clock::time_point* last)
    {
        const auto deadline = Clock::now() + std::chrono::minutes(1);
        while (Arrived() + Dropped() < lines && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *last = Clock::time_point(Clock::duration(m_last.load()));
        return Arrived() + Dropped() == lines;
    }
    // The lines that came, the console's notices of dropped lines left out.
    long long Arrived() const { return m_count.load() - m_notices.load(); }
    // The lines the console's notices told dropped.
    long long Dropped() const { return m_dropped.load(); }
    // The reading thread's CPU so far.
    double ReaderCpu() const { return m_cpu.load(); }
    std::string Tail() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_tail;
    }

private:
    // Counts the notices ("...; N lines dropped", a terminal's line ending in "\r\n") that end
    // in `tail` past `from`.
    void CountNotices(const std::string& tail, std::size_t from)
    {
        static const std::string kNotice = " lines dropped";
        for (std::size_t at = tail.find(kNotice); at != std::string::npos; at = tail.find(kNotice, at + 1)) {
            const std::size_t end = at + kNotice.size();
            if (end >= tail.size() || (tail[end] != '\n' && tail[end] != '\r') || end + 1 <= from)
                continue;
            std::size_t digits = at;
            while (digits > 0 && std::isdigit(static_cast<unsigned char>(tail[digits - 1])))
                --digits;
            m_dropped += std::atoll(tail.substr(digits, at - digits).c_str());
            ++m_notices;
        }
    }

    void Read()
    {
        std::vector<char> buffer(1 << 16);
        pollfd ready{m_read, POLLIN, 0};
        while (!m_done.load()) {
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const ssize_t got = ::read(m_read, buffer.data(), buffer.size());
            if (got <= 0)
                continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                const std::size_t seen = m_tail.size();
                m_tail.append(buffer.data(), static_cast<std::size_t>(got));
                CountNotices(m_tail, seen);
                if (m_tail.size() > 4096)
                    m_tail.erase(0, m_tail.size() - 4096);
            }
            const long long lines = std::count(buffer.data(), buffer.data() + got, '\n');
            if (lines > 0) {
                m_count += lines;
                m_last = Clock::now().time_since_epoch().count();
            }
            m_cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        }
        m_cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    }

    int m_read = -1;
    int m_saved = -1;
    std::thread m_reader;
    std::atomic<bool> m_done{false};
    std::atomic<long long> m_count{0};     // lines that came, notices included
    std::atomic<long long> m_notices{0};
    std::atomic<long long> m_dropped{0};
    std::atomic<Clock::rep> m_last{0};
    std::atomic<double> m_cpu{0.0};
    mutable std::mutex m_mutex;
    std::string m_tail;
};

// The shipped console appender and layout alone (the shipped file appender left out), read
// from the configuration beside the program.
std::string ShippedConsoleConfiguration()
{
    const std::string shipped = Base::FileUtil::GetCurExeDir() + "qarvel.log4cxx.properties";
    std::ifstream in(shipped);
    if (!in) {
        std::fprintf(stderr, "the shipped logging configuration %s cannot be read\n", shipped.c_str());
        std::exit(2);
    }
    std::string text = "log4j.rootLogger=INFO, console\n";
    for (std::string line; std::getline(in, line);)
        if (line.rfind("log4j.appender.console", 0) == 0)
            text += line + "\n";
    const std::string path = Bench::RunFolder() + "/console.properties";
    std::ofstream(path) << text;
    return path;
}

void ConfigureShipped()
{
    static const std::string config = ShippedConsoleConfiguration();
    if (!Base::CSingleton<Base::CLog>::Instance().Configure(config.c_str())) {
        std::fprintf(stderr, "the console configuration %s was not taken\n", config.c_str());
        std::exit(2);
    }
}

// The console appender's own writer again, as log4cxx makes it: one write a line.
void UseFormerRoute()
{
    for (const log4cxx::AppenderPtr& appender : log4cxx::Logger::getRootLogger()->getAllAppenders())
        if (const auto console = log4cxx::cast<log4cxx::ConsoleAppender>(appender)) {
            log4cxx::helpers::Pool pool;
            console->activateOptions(pool);
        }
}

// The lines as the shipped layout lays them out ("%d{HH:mm:ss.SSS} %-5p %c - %m%n").
std::vector<std::string> LaidOutLines(long long count)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    char text[512];
    for (long long i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "12:00:00.000 WARN  Qarvel - [{anonymous}::Produce]robot %lld state %s\n", i,
                      kPayload.c_str());
        lines.emplace_back(text);
    }
    return lines;
}

// Line `i` of a run, after waiting for its moment when paced (ten lines a millisecond).
void Produce(Route route, Pace pace, long long count, const std::vector<std::string>& laidOut)
{
    const Clock::time_point start = Clock::now();
    for (long long i = 0; i < count; ++i) {
        if (pace == Pace::Paced && i % 10 == 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / g_pacedLinesPerSecond));
        if (route != Route::WriteLoop) {
            QLOG_WARN("Qarvel", "robot %lld state %s", i, kPayload.c_str());
        } else {
            const std::string& line = laidOut[static_cast<std::size_t>(i)];
            std::size_t at = 0;
            while (at < line.size()) {
                const ssize_t written = ::write(STDOUT_FILENO, line.data() + at, line.size() - at);
                if (written <= 0)
                    break;
                at += static_cast<std::size_t>(written);
            }
        }
    }
}

struct Figures
{
    double linesPerSecond = 0;
    double cpuNsPerLine = 0;
    long long dropped = 0;
    bool measured = false;
};
Figures g_figures[2][3][2];

void BM_Console(benchmark::State& state, Route route, Console kind, Pace pace)
{
    const long long count = pace == Pace::Burst ? g_burstLines : g_pacedLines;
    const std::vector<std::string> laidOut = route == Route::WriteLoop ? LaidOutLines(count) : std::vector<std::string>();
    double seconds = 0, cpu = 0;
    long long runs = 0, arrived = 0, dropped = 0;
    for (auto _ : state) {
        ConfigureShipped();
        if (route == Route::Former)
            UseFormerRoute();
        bool whole = false;
        std::string tail;
        double readerCpu = 0;
        long long came = 0, told = 0;
        const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        Clock::time_point last;
        {
            ReadConsole console(kind);
            if (!console.Valid()) {
                state.SkipWithError("no console");
                break;
            }
            Produce(route, pace, count, laidOut);
            whole = console.WaitFor(count, &last);
            came = console.Arrived();
            told = console.Dropped();
            readerCpu = console.ReaderCpu();
            tail = console.Tail();
        }
        const double cpuSpent = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - readerCpu;
        if (!whole) {
            std::fprintf(stderr, "%s to a %s: of %lld lines %lld arrived and %lld were told dropped; the last bytes:\n%s\n",
                         NameOf(route), kind == Console::Pipe ? "pipe" : "pty", count, came, told, tail.c_str());
            state.SkipWithError("lines went missing");
            break;
        }
        const double elapsed = std::chrono::duration<double>(last - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        cpu += cpuSpent;
        arrived += came;
        dropped += told;
        ++runs;
    }
    if (runs == 0)
        return;
    Figures& f = g_figures[static_cast<int>(pace)][static_cast<int>(route)][static_cast<int>(kind)];
    f.linesPerSecond = static_cast<double>(arrived) / seconds;
    f.cpuNsPerLine = 1e9 * cpu / static_cast<double>(count * runs);
    f.dropped = dropped;
    f.measured = true;
    state.counters["lines_per_s"] = f.linesPerSecond;
    state.counters["cpu_ns_per_line"] = f.cpuNsPerLine;
    state.counters["dropped"] = static_cast<double>(dropped);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lines=", 8) == 0)
            g_burstLines = std::max(1000LL, std::atoll(argv[i] + 8));
        else if (std::strncmp(argv[i], "--rate=", 7) == 0)
            g_pacedLinesPerSecond = std::max(1000LL, std::atoll(argv[i] + 7));
        else if (std::strncmp(argv[i], "--paced-lines=", 14) == 0)
            g_pacedLines = std::max(1000LL, std::atoll(argv[i] + 14));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    for (Pace pace : {Pace::Burst, Pace::Paced})
        for (Console kind : {Console::Pipe, Console::Pty})
            for (Route route : {Route::Shipped, Route::Former, Route::WriteLoop}) {
                const std::string name = std::string("BM_Console/") + (pace == Pace::Burst ? "burst/" : "paced/") +
                                         (kind == Console::Pipe ? "pipe/" : "pty/") +
                                         (route == Route::WriteLoop ? "write_loop" : NameOf(route));
                benchmark::RegisterBenchmark(name.c_str(), [route, kind, pace](benchmark::State& state) {
                    BM_Console(state, route, kind, pace);
                })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
            }
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nlines of about %zu bytes from one thread, the console read at once: a burst of %lld lines, "
                "and %lld at %lld a second\n",
                LaidOutLines(1).front().size(), g_burstLines, g_pacedLines, g_pacedLinesPerSecond);
    std::printf("%-7s %-12s %-6s %14s %16s %10s\n", "pace", "route", "to", "lines/s", "CPU ns/line", "dropped");
    for (Pace pace : {Pace::Burst, Pace::Paced})
        for (Console kind : {Console::Pipe, Console::Pty})
            for (Route route : {Route::Shipped, Route::Former, Route::WriteLoop}) {
                const Figures& f = g_figures[static_cast<int>(pace)][static_cast<int>(route)][static_cast<int>(kind)];
                if (f.measured)
                    std::printf("%-7s %-12s %-6s %14.0f %16.0f %10lld\n", pace == Pace::Burst ? "burst" : "paced",
                                NameOf(route), kind == Console::Pipe ? "pipe" : "pty", f.linesPerSecond, f.cpuNsPerLine,
                                f.dropped);
            }
    return 0;
}
