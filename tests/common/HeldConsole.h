#pragma once
// A console for a program a test starts that takes nothing until the test reads it: a pipe
// full from the start whose read end the test holds (a pager nobody pages), or a terminal
// stopped as Ctrl-S stops it (tcflow TCOOFF) whose other end the test holds. The program
// opens Path() for its standard output or error (QProcess::setStandardOutputFile): a
// descriptor of its own, blocking, on the same pipe or terminal.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class HeldConsole
{
public:
    enum Kind { FullPipe, StoppedTerminal };

    explicit HeldConsole(Kind kind)
    {
        if (kind == FullPipe) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return;
            m_held = ends[0];
            ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
            const QByteArray page(4096, 'f');
            while (::write(ends[1], page.constData(), static_cast<size_t>(page.size())) > 0) {
            }
            ::close(ends[1]);
            m_path = QStringLiteral("/proc/self/fd/%1").arg(m_held);
            return;
        }
        m_held = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_held < 0 || ::grantpt(m_held) != 0 || ::unlockpt(m_held) != 0)
            return;
        m_terminal = ::open(::ptsname(m_held), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_terminal >= 0 && ::tcflow(m_terminal, TCOOFF) == 0)
            m_path = QString::fromLocal8Bit(::ptsname(m_held));
    }
    ~HeldConsole()
    {
        for (const int fd : {m_held, m_terminal})
            if (fd >= 0)
                ::close(fd);
    }
    HeldConsole(const HeldConsole&) = delete;
    HeldConsole& operator=(const HeldConsole&) = delete;

    // Empty when it could not be made.
    QString Path() const { return m_path; }

    // Reads it from now on (a stopped terminal goes on) until every one of `lines` came, two
    // minutes at most; what came, in `text`.
    bool ReadUntil(const QList<QByteArray>& lines, QByteArray* text)
    {
        if (m_terminal >= 0)
            ::tcflow(m_terminal, TCOON);
        ::fcntl(m_held, F_SETFL, ::fcntl(m_held, F_GETFL) | O_NONBLOCK);
        const auto all = [&] {
            for (const QByteArray& line : lines)
                if (!text->contains(line))
                    return false;
            return true;
        };
        QElapsedTimer waited;
        waited.start();
        char buffer[65536];
        while (!all() && waited.elapsed() < 120000) {
            const ssize_t got = ::read(m_held, buffer, sizeof buffer);
            if (got > 0)
                text->append(buffer, static_cast<int>(got));
            else
                QThread::msleep(50);
        }
        return all();
    }

private:
    QString m_path;
    int m_held = -1;       // the pipe's read end, or the terminal's other end
    int m_terminal = -1;   // the terminal's side, held to stop it and let it go on
};
