#pragma once
// Standard error (or output) into a pipe while it lives (a pipe, which no file-size limit
// reaches), read by a thread of its own.

#include "WaitUntil.h"

#include "base/LogConsole.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

// Reads a pipe's read end on a thread of its own until the pipe's last writer goes, then
// closes it.
class PipeReader
{
public:
    PipeReader() = default;
    ~PipeReader() { Join(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // pause: how long it leaves the descriptor after each read, as a terminal that draws what
    // it read before it reads again.
    void Start(int fd, std::chrono::microseconds pause = std::chrono::microseconds(0))
    {
        m_thread = std::thread([this, fd, pause] {
            std::vector<char> buffer(65536);
            for (;;) {
                const ssize_t got = ::read(fd, buffer.data(), buffer.size());
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_text.append(buffer.data(), static_cast<int>(got));
                }
                m_lineEnds += std::count(buffer.data(), buffer.data() + got, '\n');
                if (pause.count() > 0)
                    std::this_thread::sleep_for(pause);
            }
            ::close(fd);
        });
    }
    bool Started() const { return m_thread.joinable(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // What came through so far.
    QByteArray Text() const
    {
        // A deep copy: Qt's sharing counts are outside ThreadSanitizer's sight.
        std::lock_guard<std::mutex> lock(m_mutex);
        return QByteArray(m_text.constData(), m_text.size());
    }
    // How many line ends came through so far.
    long long LineEnds() const { return m_lineEnds.load(); }

private:
    std::thread m_thread;
    std::atomic<long long> m_lineEnds{0};
    mutable std::mutex m_mutex;
    QByteArray m_text;
};

// Standard error (or output) into a pipe, read as it comes, while it lives.
class OutputCapture
{
public:
    explicit OutputCapture(int fd = STDERR_FILENO) : m_fd(fd)
    {
        std::fflush(nullptr);
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        m_saved = ::dup(m_fd);
        ::dup2(ends[1], m_fd);
        ::close(ends[1]);
        m_reader.Start(ends[0]);
    }
    ~OutputCapture()
    {
        if (m_saved < 0)
            return;
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);   // the pipe's last writer goes: the reader ends
        ::close(m_saved);
        m_reader.Join();
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // What came through so far.
    QByteArray Text() const { return m_reader.Text(); }

    // Every line written so far through the console: a mark goes after them, and the lines
    // before it are taken once it came through.
    QStringList Lines()
    {
        // Behind the lines in the console's queue.
        const QByteArray mark = "-- mark " + QByteArray::number(++m_marks) + " --\n";
        Base::LogConsole::Write(m_fd, mark.constData(), static_cast<std::size_t>(mark.size()));
        QByteArray text;
        const bool marked = WaitUntil(
            [&] {
                text = Text();
                return text.contains(mark);
            },
            60000);
        if (!marked)
            return {QStringLiteral("the mark did not come through")};
        text.truncate(text.indexOf(mark));
        QStringList lines;
        for (const QString& line : QString::fromLocal8Bit(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("-- mark ")))
                lines << line;
        return lines;
    }

private:
    const int m_fd;
    int m_marks = 0;
    int m_saved = -1;
    PipeReader m_reader;
};
