#pragma once
// Standard output or error in place of a console while it lives: a pipe, or a pseudo-terminal
// as a terminal has it (its output processing on: a line ends in "\r\n" at the other end).
// Read at once as a terminal window reads (what is there, then a moment to draw it), or
// taking nothing until Read(): a pipe full from the start that nobody reads (a pager nobody
// pages), a terminal stopped as Ctrl-S stops it (tcflow TCOOFF). Nothing may be asserted
// while it stands in place of standard output (GoogleTest writes there): the verdicts wait
// for its end.

#include "OutputCapture.h"

#include <QByteArray>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class ConsoleStandIn
{
public:
    enum Kind { Pipe, Terminal };
    enum Start { ReadAtOnce, TakingNothing };

    ConsoleStandIn(Kind kind, Start start, int fd = STDOUT_FILENO) : m_fd(fd)
    {
        std::fflush(nullptr);
        int writeEnd = -1;
        if (kind == Pipe) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return;
            m_read = ends[0];
            writeEnd = ends[1];
            if (start == TakingNothing) {
                // Filled without blocking, then blocking again as a descriptor a program
                // inherits is.
                const int flags = ::fcntl(writeEnd, F_GETFL);
                ::fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
                const std::string page(4096, 'f');
                while (::write(writeEnd, page.data(), page.size()) > 0) {
                }
                ::fcntl(writeEnd, F_SETFL, flags);
            }
        } else {
            m_read = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (m_read < 0 || ::grantpt(m_read) != 0 || ::unlockpt(m_read) != 0)
                return;
            writeEnd = ::open(::ptsname(m_read), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (writeEnd >= 0 && start == TakingNothing)
                ::tcflow(writeEnd, TCOOFF);
            m_terminal = true;
        }
        if (writeEnd < 0)
            return;
        m_saved = ::dup(m_fd);
        ::dup2(writeEnd, m_fd);
        ::close(writeEnd);
        if (start == ReadAtOnce)
            Read();
    }
    ~ConsoleStandIn()
    {
        Read();
        Restore();
        m_reader.Join();
    }
    ConsoleStandIn(const ConsoleStandIn&) = delete;
    ConsoleStandIn& operator=(const ConsoleStandIn&) = delete;

    bool Valid() const { return m_saved >= 0; }

    // From now on it is read, and a stopped terminal goes on.
    void Read()
    {
        if (m_read < 0)
            return;
        if (m_terminal && m_saved >= 0)
            ::tcflow(m_fd, TCOON);
        m_reader.Start(m_read, std::chrono::microseconds(200));
        m_read = -1;
    }
    // The descriptor as before; the reader ends with the last writer of the stand-in.
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
        m_saved = -1;
    }
    // What came through so far.
    QByteArray Text() const { return m_reader.Text(); }
    long long LineEnds() const { return m_reader.LineEnds(); }

private:
    const int m_fd;
    bool m_terminal = false;
    int m_read = -1;
    int m_saved = -1;
    PipeReader m_reader;
};
