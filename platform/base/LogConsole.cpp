#include "base/LogConsole.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace Base {
namespace LogConsole {

namespace {

using Clock = std::chrono::steady_clock;

// How long the end of the program waits for a console that takes nothing, and for one that
// takes what waits a little at a time (a slow terminal line) in all.
constexpr auto kPatienceAtStop = std::chrono::seconds(1);
constexpr auto kLongestStop = std::chrono::seconds(5);
// The largest piece a write hands a terminal or a file.
constexpr std::size_t kMaxPiece = 64 * 1024;
// How long a writer that wrote gathers lines before it writes again: lines that come faster
// than that go out several to a write, and a producer wakes only an idle writer.
constexpr auto kGatherTime = std::chrono::milliseconds(2);

struct Queue
{
    explicit Queue(int descriptor) : fd(descriptor) {}
    const int fd;
    std::string pending;      // appended by Write, taken whole by the writer
    std::size_t bytes = 0;    // pending, and what the writer took and has not written yet
    unsigned long long dropped = 0;   // not told yet
    std::time_t droppedSince = 0;
    std::condition_variable work;     // the idle writer waits here
    bool idle = false;
    bool running = false;     // a writer was started and not yet joined or left to itself
    bool leftToItself = false;   // a stop gave up on its writer, which still writes the descriptor
    bool returned = false;    // its function returned
    Clock::time_point lastProgress;
    std::thread writer;
};

struct Console
{
    std::mutex mutex;
    Queue out{STDOUT_FILENO};
    Queue err{STDERR_FILENO};
    bool stopping = false;
    bool ending = false;      // the program ends: no writer starts again
    bool exitHooked = false;
    std::condition_variable progress;   // Stop waits here while stopping
    std::mutex stop;                    // one Stop at a time
};

// Never destroyed: lines come while static objects go away at exit.
Console& TheConsole()
{
    static auto* console = new Console;
    return *console;
}

Queue* QueueOf(Console& c, int fd)
{
    if (fd == STDOUT_FILENO)
        return &c.out;
    if (fd == STDERR_FILENO)
        return &c.err;
    return nullptr;
}

void NoteDropped(Queue& q, unsigned long long lines)
{
    if (q.dropped == 0)
        q.droppedSince = std::time(nullptr);
    q.dropped += lines;
}

// Under the mutex, where the console took lines again after it dropped some.
void TellDroppedLocked(Queue& q)
{
    std::string notice = LocalTime(std::time(nullptr), true) + " " + program_invocation_short_name +
                         ": the console took no lines from " + LocalTime(q.droppedSince, false) + "; " +
                         std::to_string(q.dropped) + " lines dropped\n";
    q.dropped = 0;
    q.bytes += notice.size();
    q.pending += notice;
}

unsigned long long LinesIn(const char* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto ends = static_cast<unsigned long long>(std::count(data, data + size, '\n'));
    return data[size - 1] == '\n' ? ends : ends + 1;
}

// A piece from `at` of at most `limit` bytes, cut after its last line's end when the rest is
// longer.
std::size_t PieceOf(const std::string& batch, std::size_t at, std::size_t limit)
{
    const std::size_t rest = batch.size() - at;
    if (rest <= limit)
        return rest;
    const char* begin = batch.data() + at;
    for (std::size_t i = limit; i > 0; --i)
        if (begin[i - 1] == '\n')
            return i;
    return limit;
}

// Writes lose their atomicity past PIPE_BUF on a pipe or socket that another writer shares.
bool IsPipeLike(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

// The writer's SIGPIPE, blocked in its thread, is taken back after a write failed with EPIPE.
void ClearPipeSignal()
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    const timespec none{};
    while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
    }
}

// Writes `batch` to the queue's descriptor, noting each piece written. False when the
// console takes nothing any more (its reader went, it was closed): the rest is dropped.
bool WriteBatch(Console& c, Queue& q, const std::string& batch)
{
    const bool pipeLike = IsPipeLike(q.fd);
    bool stopping;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        stopping = c.stopping;
    }
    std::size_t at = 0;
    while (at < batch.size()) {
        // While the program ends, small pieces: a slow reader still shows progress.
        const std::size_t piece = PieceOf(batch, at, pipeLike || stopping ? PIPE_BUF : kMaxPiece);
        const ssize_t written = ::write(q.fd, batch.data() + at, piece);
        if (written > 0) {
            at += static_cast<std::size_t>(written);
            std::lock_guard<std::mutex> lock(c.mutex);
            q.bytes -= static_cast<std::size_t>(written);
            q.lastProgress = Clock::now();
            stopping = c.stopping;
            if (stopping)
                c.progress.notify_all();
            continue;
        }
        const int error = written < 0 ? errno : EIO;
        if (error == EINTR)
            continue;
        if (error == EAGAIN) {
            // A descriptor that came non-blocking: its room is waited for here.
            pollfd ready{q.fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        if (error == EPIPE)
            ClearPipeSignal();
        const std::size_t rest = batch.size() - at;
        std::lock_guard<std::mutex> lock(c.mutex);
        q.bytes -= rest;
        NoteDropped(q, LinesIn(batch.data() + at, rest));
        return false;
    }
    return true;
}

void WriterLoop(Console& c, Queue& q)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    std::string batch;
    bool wrote = false;
    std::unique_lock<std::mutex> lock(c.mutex);
    for (;;) {
        if (q.pending.empty() && wrote && !c.stopping) {
            wrote = false;
            q.work.wait_for(lock, kGatherTime, [&] { return c.stopping; });
            continue;
        }
        if (q.pending.empty()) {
            if (c.stopping)
                return;
            // What a burst needed is given back while nothing comes.
            if (batch.capacity() > kMaxPiece)
                std::string().swap(batch);
            if (q.pending.capacity() > kMaxPiece)
                std::string().swap(q.pending);
            q.idle = true;
            q.work.wait(lock, [&] { return !q.idle || c.stopping; });
            q.idle = false;
            continue;
        }
        batch.clear();
        batch.swap(q.pending);   // the writer's spent buffer goes back to the producers
        lock.unlock();
        const bool taken = WriteBatch(c, q, batch);
        lock.lock();
        if (taken && q.pending.empty() && q.dropped)
            TellDroppedLocked(q);
        wrote = true;
    }
}

void Run(Console& c, Queue& q)
{
    WriterLoop(c, q);
    std::lock_guard<std::mutex> lock(c.mutex);
    q.returned = true;
    q.leftToItself = false;
    c.progress.notify_all();
}

void EndAtExit()
{
    Console& c = TheConsole();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        c.ending = true;
    }
    Stop();
}

// Under the mutex: the queue's writer runs.
void EnsureRunningLocked(Console& c, Queue& q)
{
    if (q.running || q.leftToItself || c.ending)
        return;
    if (!c.exitHooked) {
        c.exitHooked = true;
        std::atexit(&EndAtExit);
        std::at_quick_exit(&EndAtExit);
    }
    q.returned = false;
    q.idle = false;
    q.writer = std::thread([&c, &q] { Run(c, q); });
    q.running = true;
}

} // namespace

void Write(int fd, const char* data, std::size_t size) noexcept
{
    if (!data || size == 0)
        return;
    Console& c = TheConsole();
    Queue* q = QueueOf(c, fd);
    if (!q)
        return;
    bool wake = false;
    try {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (q->bytes + size > kMaxQueuedBytes) {
            NoteDropped(*q, 1);
            return;
        }
        if (q->dropped)
            TellDroppedLocked(*q);
        q->pending.append(data, size);
        q->bytes += size;
        EnsureRunningLocked(c, *q);
        wake = q->idle;
        q->idle = false;
    } catch (...) {
        // No room even for the line, or no thread: it waits for the next line's writer.
    }
    if (wake)
        q->work.notify_one();
}

void Write(int fd, const std::string& line) noexcept
{
    Write(fd, line.data(), line.size());
}

void Stop() noexcept
{
    Console& c = TheConsole();
    try {
        std::lock_guard<std::mutex> serial(c.stop);
        std::unique_lock<std::mutex> lock(c.mutex);
        if (!c.out.running && !c.err.running)
            return;
        c.stopping = true;
        const Clock::time_point now = Clock::now();
        const Clock::time_point giveUpAt = now + kLongestStop;
        for (Queue* q : {&c.out, &c.err}) {
            q->lastProgress = now;
            q->idle = false;
            q->work.notify_one();
        }
        for (;;) {
            bool waiting = false;
            Clock::time_point until = Clock::time_point::max();
            for (Queue* q : {&c.out, &c.err}) {
                if (!q->running)
                    continue;
                if (q->returned) {
                    lock.unlock();
                    q->writer.join();
                    lock.lock();
                    q->running = false;
                } else if (Clock::now() - q->lastProgress >= kPatienceAtStop || Clock::now() >= giveUpAt) {
                    // Held in a write to a console that takes nothing (a terminal stopped in
                    // its midst) or takes it too slowly: the program does not wait for it, nor
                    // does a writer start beside it; it goes on with its queue meanwhile.
                    q->writer.detach();
                    q->running = false;
                    q->leftToItself = true;
                } else {
                    waiting = true;
                    until = std::min({until, q->lastProgress + kPatienceAtStop, giveUpAt});
                }
            }
            if (!waiting)
                break;
            c.progress.wait_until(lock, until);
        }
        c.stopping = false;
    } catch (...) {
    }
}

std::string LocalTime(std::time_t when, bool withDate)
{
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[32];
    const std::size_t length = withDate ? std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts)
                                        : std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return std::string(text, length);
}

} // namespace LogConsole
} // namespace Base
