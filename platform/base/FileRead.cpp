/*
 * Opens and reads files only when they are regular files, without blocking, and up to a byte cap.
 * OpenRegularFile checks the name with stat before opening and checks the open descriptor again.
 * ReadBounded builds on it: it refuses a size over the cap and reads at most cap + 1 bytes, so a
 * file that grew during the read is caught.
 */
#include "base/FileRead.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace Base {

namespace {

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

QString NotRegular(const QString& path, mode_t mode)
{
    return QStringLiteral("%1 is %2, not a regular file").arg(path, KindOf(mode));
}

} // namespace

int OpenRegularFile(const QString& path, ReadOutcome* outcome, QString* reason, int* systemError)
{
    // The optional outputs point at locals when not given, so the body writes them
    // unconditionally. The outcome starts as Refused and systemError as 0, so each early return
    // only sets what differs.
    ReadOutcome ignored;
    ReadOutcome& result = outcome ? *outcome : ignored;
    result = ReadOutcome::Refused;
    int unusedError = 0;
    int& failed = systemError ? *systemError : unusedError;
    failed = 0;
    const QByteArray native = QFile::encodeName(path);
    // What is not a regular file is not even opened (a device may act on an open); the
    // descriptor is looked at again below, since the name may change hands in between.
    struct stat info;
    // A name that does not exist is Missing, with no reason and systemError 0; any other stat
    // failure is Refused with its errno.
    if (::stat(native.constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            result = ReadOutcome::Missing;
            return -1;
        }
        failed = error;
        SetReason(reason, QStringLiteral("cannot open %1: %2").arg(path, SystemText(error)));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        SetReason(reason, NotRegular(path, info.st_mode));
        return -1;
    }
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting if a FIFO took the name after the stat; EINTR
        // retries it.
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            result = ReadOutcome::Missing;
            return -1;
        }
        failed = error;
        SetReason(reason, QStringLiteral("cannot open %1: %2").arg(path, SystemText(error)));
        return -1;
    }
    // The descriptor itself must be a regular file; a type change here reports the file as the
    // cause, leaving systemError at 0.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        if (S_ISREG(info.st_mode))
            failed = error;
        SetReason(reason, S_ISREG(info.st_mode) ? QStringLiteral("cannot read %1: %2").arg(path, SystemText(error))
                                                : NotRegular(path, info.st_mode));
        ::close(fd);
        return -1;
    }
    result = ReadOutcome::Read;
    return fd;
}

ReadOutcome ReadBounded(const QString& path, qint64 cap, QByteArray* bytes, QString* reason, int* systemError)
{
    bytes->clear();
    // A QByteArray holds less than 2 GiB.
    cap = qBound<qint64>(0, cap, std::numeric_limits<int>::max() - 1);
    ReadOutcome outcome;
    const int fd = OpenRegularFile(path, &outcome, reason, systemError);
    if (fd < 0)
        return outcome;
    struct stat info;
    if (::fstat(fd, &info) != 0)
        info.st_size = 0;
    // A file already over the cap is refused by its size alone, without reading any of it.
    if (info.st_size > cap) {
        SetReason(reason, QStringLiteral("%1 holds %2 bytes, more than the %3 it may").arg(path).arg(info.st_size).arg(cap));
        ::close(fd);
        return ReadOutcome::Refused;
    }
    // One byte more than the file holds shows its end, or that it grew meanwhile; the read
    // never takes more than cap + 1.
    QByteArray out;
    out.resize(static_cast<int>(qMin<qint64>(info.st_size, cap) + 1));
    qint64 got = 0;
    for (;;) {
        // With cap 100 and st_size 10 the buffer starts at 11 bytes. If the file grew, once 11
        // bytes are in it widens to min(101, 11 + 4096) = 101. A full 101 bytes means more than
        // the cap, and the loop stops.
        if (got == out.size()) {
            if (got > cap)
                break;
            out.resize(static_cast<int>(qMin<qint64>(cap + 1, got + qMax<qint64>(got, 4096))));
        }
        const ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(out.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            if (systemError)
                *systemError = error;
            SetReason(reason, QStringLiteral("cannot read %1: %2").arg(path, SystemText(error)));
            ::close(fd);
            return ReadOutcome::Refused;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    // Only a file that grew reaches cap + 1 bytes; it is refused rather than cut short.
    if (got > cap) {
        SetReason(reason, QStringLiteral("%1 grew past the %2 bytes it may while it was read").arg(path).arg(cap));
        return ReadOutcome::Refused;
    }
    // The extra byte held back for end-of-file detection is dropped, leaving exactly the bytes
    // read.
    out.resize(static_cast<int>(got));
    *bytes = std::move(out);
    return ReadOutcome::Read;
}

} // namespace Base
