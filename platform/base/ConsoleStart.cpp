/*
 * Prepares the process's console output: StartConsole puts /dev/null on any closed standard
 * descriptor, then routes Qt's messages to ConsoleMessage, which formats each like Qt's default
 * handler and passes the bytes to LogConsole for standard error.
 */
#include "base/ConsoleStart.h"

#include "base/LogConsole.h"

#include <QByteArray>
#include <QString>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace Base {

namespace {

void OpenClosedStandardDescriptors()
{
    // Taken in order 0, 1, 2, so open below gets the lowest free number, normally the closed one
    // itself; otherwise it is moved there.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

} // namespace

void StartConsole() noexcept
{
    OpenClosedStandardDescriptors();
    qInstallMessageHandler(&ConsoleMessage);
}

void ConsoleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    try {
        const QString line = qFormatLogMessage(type, context, text);
        // As Qt's own handler: a pattern that leaves nothing prints nothing.
        if (!line.isNull()) {
            QByteArray bytes = line.toLocal8Bit();
            bytes += '\n';
            LogConsole::Write(STDERR_FILENO, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    } catch (...) {
        // No room for the line: it is dropped.
    }
    // Stop runs only after this message's Write, so the fatal line is queued first.
    if (type == QtFatalMsg)
        LogConsole::Stop();
}

} // namespace Base
