#include "base/LogConsole.h"

#include <log4cxx/helpers/transcoder.h>

#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Base {
namespace LogConsole {

namespace {

using Clock = std::chrono::steady_clock;

// How long the end of the program waits for a console that takes nothing.
constexpr auto kPatienceAtStop = std::chrono::seconds(1);

struct Queue
{
    explicit Queue(int descriptor) : fd(descriptor) {}
    const int fd;
    // The front is the one the thread writes: others only append, which leaves it in place.
    std::deque<std::string> lines;
    std::size_t bytes = 0;
    unsigned long long dropped = 0;   // not told yet
    std::time_t droppedSince = 0;
};

struct Console
{
    std::mutex mutex;
    Queue out{STDOUT_FILENO};
    Queue err{STDERR_FILENO};
    bool running = false;    // a thread runs, or is being stopped
    bool stopping = false;
    bool returned = false;   // the thread's function returned
    std::condition_variable returnedChanged;
    bool ending = false;     // the program ends: no thread starts again
    int wake = -1;           // eventfd: a queue was empty, or the stop
    std::thread thread;      // started under `mutex`, joined under `stop`
    std::mutex stop;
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
    q.lines.push_back(std::move(notice));
}

// Under the mutex. True when the queue was empty.
bool QueueLocked(Queue& q, const std::string& line)
{
    if (q.bytes + line.size() > kMaxQueuedBytes) {
        NoteDropped(q, 1);
        return false;
    }
    const bool wasEmpty = q.lines.empty();
    if (q.dropped)
        TellDroppedLocked(q);
    q.bytes += line.size();
    q.lines.push_back(line);
    return wasEmpty;
}

// A pipe whose reader went raises SIGPIPE in the writing thread: it is kept from the
// program here, and the write fails with EPIPE.
ssize_t WriteShielded(int fd, const char* data, std::size_t size)
{
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ssize_t written;
    do {
        written = ::write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    const int error = errno;
    if (written < 0 && error == EPIPE && !sigismember(&previous, SIGPIPE)) {
        const timespec none{};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// Whether a write of `size` bytes to `fd` returns at once: a regular file, or a pipe with
// room (a write of at most PIPE_BUF bytes then takes a free page of it whole).
bool TakesNow(int fd, std::size_t size)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    if (S_ISREG(info.st_mode))
        return true;
    if (!S_ISFIFO(info.st_mode) || size > PIPE_BUF)
        return false;
    pollfd ready{fd, POLLOUT, 0};
    return ::poll(&ready, 1, 0) == 1 && ready.revents == POLLOUT;
}

void Wake(Console& c)
{
    const std::uint64_t one = 1;
    if (c.wake >= 0)
        (void)!::write(c.wake, &one, sizeof one);
}

// Writes a piece of the front line of `q` (the console said it takes one); true when some
// of it was written.
bool WriteFront(Console& c, Queue& q)
{
    const std::string* front;
    std::size_t piece;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (q.lines.empty())
            return false;
        front = &q.lines.front();
        piece = std::min<std::size_t>(front->size(), PIPE_BUF);
    }
    const ssize_t written = WriteShielded(q.fd, front->data(), piece);
    const int error = errno;
    std::lock_guard<std::mutex> lock(c.mutex);
    std::string& line = q.lines.front();
    if (written > 0) {
        q.bytes -= static_cast<std::size_t>(written);
        if (static_cast<std::size_t>(written) == line.size())
            q.lines.pop_front();
        else
            line.erase(0, static_cast<std::size_t>(written));
        if (q.lines.empty() && q.dropped)
            TellDroppedLocked(q);
        return true;
    }
    if (written < 0 && (error == EAGAIN || error == EINTR))
        return false;
    // The console takes nothing any more (its reader went, it was closed): the line is dropped.
    q.bytes -= line.size();
    q.lines.pop_front();
    NoteDropped(q, 1);
    return false;
}

void Loop(Console& c)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    bool stopSeen = false;
    Clock::time_point lastProgress;
    for (;;) {
        pollfd ready[3];
        Queue* queues[2];
        int count = 0;
        {
            std::lock_guard<std::mutex> lock(c.mutex);
            if (c.stopping && !stopSeen) {
                stopSeen = true;
                lastProgress = Clock::now();
            }
            for (Queue* q : {&c.out, &c.err}) {
                if (q->lines.empty())
                    continue;
                queues[count] = q;
                ready[count++] = pollfd{q->fd, POLLOUT, 0};
            }
            if (stopSeen && (count == 0 || Clock::now() - lastProgress >= kPatienceAtStop)) {
                for (Queue* q : {&c.out, &c.err}) {
                    if (!q->lines.empty())
                        NoteDropped(*q, q->lines.size());
                    q->lines.clear();
                    q->bytes = 0;
                }
                return;
            }
        }
        ready[count] = pollfd{c.wake, POLLIN, 0};
        const int polled = ::poll(ready, static_cast<nfds_t>(count + 1), stopSeen ? 100 : -1);
        if (polled < 0) {
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (ready[count].revents & POLLIN) {
            std::uint64_t wakes;
            (void)!::read(c.wake, &wakes, sizeof wakes);
        }
        for (int i = 0; i < count; ++i)
            if (ready[i].revents && WriteFront(c, *queues[i]))
                lastProgress = Clock::now();
    }
}

void Run(Console& c)
{
    Loop(c);
    std::lock_guard<std::mutex> lock(c.mutex);
    c.returned = true;
    c.returnedChanged.notify_all();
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

// Under the mutex: the thread runs to take what waits.
void EnsureRunningLocked(Console& c)
{
    if (c.running || c.ending)
        return;
    if (c.wake < 0) {
        c.wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (c.wake < 0)
            return;
        std::atexit(&EndAtExit);
        std::at_quick_exit(&EndAtExit);
    }
    c.returned = false;
    c.thread = std::thread([&c] { Run(c); });
    c.running = true;
}

class CQueueWriter : public log4cxx::helpers::Writer
{
public:
    explicit CQueueWriter(int fd) : m_fd(fd) {}

    void close(log4cxx::helpers::Pool&) override {}
    void flush(log4cxx::helpers::Pool&) override {}
    void write(const log4cxx::LogString& text, log4cxx::helpers::Pool&) override
    {
        std::string bytes;
        log4cxx::helpers::Transcoder::encode(text, bytes);
        Write(m_fd, bytes);
    }

private:
    const int m_fd;
};

} // namespace

void Write(int fd, const std::string& line) noexcept
{
    try {
        Console& c = TheConsole();
        Queue* q = QueueOf(c, fd);
        if (!q || line.empty())
            return;
        std::lock_guard<std::mutex> lock(c.mutex);
        std::string rest;
        if (q->lines.empty() && !q->dropped && TakesNow(fd, line.size())) {
            const ssize_t written = WriteShielded(fd, line.data(), line.size());
            if (written == static_cast<ssize_t>(line.size()))
                return;
            if (written < 0 && errno != EAGAIN) {
                NoteDropped(*q, 1);   // the console takes nothing any more
                return;
            }
            rest = line.substr(written > 0 ? static_cast<std::size_t>(written) : 0);
        }
        const bool wasEmpty = QueueLocked(*q, rest.empty() ? line : rest);
        EnsureRunningLocked(c);
        if (wasEmpty)
            Wake(c);
    } catch (...) {
        // No room even for the line: it is dropped.
    }
}

log4cxx::helpers::WriterPtr WriterFor(int fd)
{
    return std::make_shared<CQueueWriter>(fd);
}

void Stop() noexcept
{
    Console& c = TheConsole();
    try {
        std::lock_guard<std::mutex> serial(c.stop);
        {
            std::lock_guard<std::mutex> lock(c.mutex);
            if (!c.running)
                return;
            c.stopping = true;
        }
        Wake(c);
        std::unique_lock<std::mutex> lock(c.mutex);
        // A write to a terminal stopped in its midst holds the thread until the terminal goes
        // on: the program does not wait for that, nor does a thread start beside it.
        if (c.returnedChanged.wait_for(lock, kPatienceAtStop + std::chrono::seconds(4), [&c] { return c.returned; })) {
            lock.unlock();
            c.thread.join();
            lock.lock();
        } else {
            c.thread.detach();
            c.ending = true;
        }
        c.running = false;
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
