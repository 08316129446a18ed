#pragma once
// The log's console (standard output and standard error), which no line waits for. A line is
// written at once when nothing waits before it and the descriptor is a pipe that takes it
// now or a regular file; otherwise it waits in a queue of its descriptor for the console's
// writer thread, which writes a piece only once poll() says the descriptor takes it. So a
// pipe nobody reads or a terminal stopped with Ctrl-S holds no thread that logs, and the
// descriptor the program shares with its terminal keeps its flags (no O_NONBLOCK on it).
// A line that finds kMaxQueuedBytes waiting for its descriptor is dropped and counted; once
// the console takes lines again, a line there tells how many were dropped and from when.

#include <log4cxx/helpers/writer.h>

#include <cstddef>
#include <ctime>
#include <string>

namespace Base {
namespace LogConsole {

constexpr std::size_t kMaxQueuedBytes = 256 * 1024;

// Writes or queues `line` for `fd` (STDOUT_FILENO or STDERR_FILENO); never waits for the
// console.
void Write(int fd, const std::string& line) noexcept;

// What a log4cxx console appender writes to `fd`, through Write.
log4cxx::helpers::WriterPtr WriterFor(int fd);

// Writes what waits as long as the console takes it (giving up after a second in which it
// took nothing), then ends the writer thread. A later line starts it again, unless the
// program is ending: the thread is ended the same way at exit() and quick_exit().
void Stop() noexcept;

// "2024-05-01 12:00:00", or the time alone: how the log's own notices give a moment.
std::string LocalTime(std::time_t when, bool withDate);

} // namespace LogConsole
} // namespace Base
