#pragma once
// The programs' console (standard output and standard error), which no thread waits for but
// the console's own writers. Write() appends a line to its descriptor's queue under a lock
// and wakes the descriptor's writer thread only when it is idle: no system call on the
// console. Each writer takes what its queue holds and writes it in large pieces with plain
// blocking writes on the inherited descriptor (its flags kept: no O_NONBLOCK on what the
// terminal shares; to a pipe or socket a piece is at most PIPE_BUF bytes and ends at a line's
// end, so that standard output and error on one pipe never split a line). So a terminal
// stopped with Ctrl-S or a pipe nobody reads holds its writer alone. A line that finds
// kMaxQueuedBytes waiting for its descriptor (being written included) is dropped and counted;
// once the console takes lines again, a line there tells how many were dropped and from when.
// This file uses the C++ and C libraries only: the updater builds it in.

#include <cstddef>
#include <ctime>
#include <string>

namespace Base {
namespace LogConsole {

// A console read at once may stall for a moment (its reader descheduled): at the client's
// rate with every received message logged (1.4 MB a second) this holds 0.7 s of lines.
constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;

// Queues `size` bytes (whole lines) for `fd`, STDOUT_FILENO or STDERR_FILENO; never waits
// for the console.
void Write(int fd, const char* data, std::size_t size) noexcept;
void Write(int fd, const std::string& line) noexcept;

// Writes what waits as long as the console takes it (giving up on a writer that took nothing
// for a second, or that has not written all after five: it is left to itself, and stays its
// descriptor's only writer), then ends the writer threads. A later line starts them again,
// unless the program is ending: they are ended the same way at exit() and quick_exit().
void Stop() noexcept;

// "2024-05-01 12:00:00", or the time alone: how the log's own notices give a moment.
std::string LocalTime(std::time_t when, bool withDate);

} // namespace LogConsole
} // namespace Base
