/*
 * Wraps write, fsync, rename and a whole-file copy so that each failure leaves errno set and,
 * optionally, a message naming the step. In a test-hooks build, every call first asks Injected
 * whether an armed fault fires for its kind. Faults come from QARVEL_FILE_FAULT, read once under
 * g_faultMutex at first use, and from ArmFault. Each fault counts down on the calls of its kind
 * and is removed when it fires. CopyFile is built on WriteAll and SyncFile, so its steps count
 * toward the write and sync faults too.
 */
#include "base/FileOps.h"

#include "base/LogConsole.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace Base {
namespace FileOps {

namespace {

#ifdef QARVEL_TEST_HOOKS
// One pending fault: which kind of call it waits for, how many such calls remain, and the errno it
// reports when it fires.
struct Fault
{
    Op op;
    int left; // calls of its kind until it fires; fires at 1
    int error;
};

// Never destroyed: a worker may still write while the process ends.
std::mutex g_faultMutex;
// Shared by every thread that calls these functions, so it is only touched under g_faultMutex.
std::vector<Fault>& g_faults = *new std::vector<Fault>;
bool g_environmentRead = false;

const struct
{
    const char* name;
    int value;
} kErrnoNames[] = {
    {"ENOSPC", ENOSPC}, {"EROFS", EROFS},   {"EACCES", EACCES}, {"EIO", EIO},
    {"EFBIG", EFBIG},   {"EDQUOT", EDQUOT}, {"EPERM", EPERM},   {"EXDEV", EXDEV},
    {"ENOENT", ENOENT}, {"EBUSY", EBUSY},   {"EINVAL", EINVAL}, {"EISDIR", EISDIR},
};

// "write:3:ENOSPC" gives op Write, left 3, error ENOSPC. Case and the spaces around each part are
// ignored. Fewer or more than three parts, an unknown op, or a count below 1 are rejected.
bool ParseFault(const QString& text, Fault* fault)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    const QString op = parts[0].trimmed().toLower();
    if (op == QLatin1String("write"))
        fault->op = Op::Write;
    else if (op == QLatin1String("sync"))
        fault->op = Op::Sync;
    else if (op == QLatin1String("rename"))
        fault->op = Op::Rename;
    else if (op == QLatin1String("foldersync"))
        fault->op = Op::FolderSync;
    else
        return false;
    bool ok = false;
    fault->left = parts[1].trimmed().toInt(&ok);
    if (!ok || fault->left < 1)
        return false;
    const QByteArray name = parts[2].trimmed().toUpper().toLatin1();
    for (const auto& known : kErrnoNames) {
        if (name == known.name) {
            fault->error = known.value;
            return true;
        }
    }
    // A name not in the table is read as a positive errno number, so values beyond the twelve
    // names can still be given.
    fault->error = name.toInt(&ok);
    return ok && fault->error > 0;
}

// Under g_faultMutex.
void ReadEnvironmentOnce()
{
    // Read at most once per process; DisarmFaults sets the flag too, so once it has run the
    // environment is never read.
    if (g_environmentRead)
        return;
    g_environmentRead = true;
    const QString value = QString::fromLocal8Bit(qgetenv("QARVEL_FILE_FAULT"));
    if (value.isEmpty())
        return;
    for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        Fault fault{};
        if (ParseFault(item, &fault))
            g_faults.push_back(fault);
        else
            LogConsole::Write(STDERR_FILENO, "QARVEL_FILE_FAULT: \"" + item.toStdString() +
                                                 "\" is not <op>:<n>:<errno name>\n");
    }
}

// Counts one call of `op`; the errno of a fault that fires on it, else 0.
int Injected(Op op)
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    ReadEnvironmentOnce();
    int error = 0;
    for (auto it = g_faults.begin(); it != g_faults.end();) {
        // Every matching fault counts down on this call, not just the first. With
        // write:1:EIO,write:1:EROFS both fire on the first write and both are removed, and the
        // earlier fault's errno is returned.
        if (it->op == op && --it->left == 0) {
            if (error == 0)
                error = it->error;
            it = g_faults.erase(it);
        } else {
            ++it;
        }
    }
    return error;
}
#else
// Without the test hooks nothing is injected.
constexpr int Injected(Op) { return 0; }
#endif

// Sets errno to `error` and the text to "<what>: <reason>"; returns false.
bool Fail(int error, const QString& what, QString* text)
{
    // Text and errno are both set from the same `error`, so a caller sees the same reason either
    // way.
    if (text)
        *text = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
    errno = error;
    return false;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Linux frees the descriptor even when close returns EINTR, so EINTR counts as success: retrying
// could close a number already reused by another thread.
bool CloseChecked(int fd, const QString& what, QString* error)
{
    // Linux releases the descriptor even when close is interrupted.
    if (::close(fd) != 0 && errno != EINTR)
        return Fail(errno, what, error);
    return true;
}

} // namespace

bool WriteAll(int fd, const char* data, qint64 size, QString* error)
{
    const QString what = QStringLiteral("cannot write");
    // The fault is checked before the arguments, so even a call with size 0 counts as one write.
    if (const int injected = Injected(Op::Write))
        return Fail(injected, what, error);
    // A negative size or a null pointer with bytes to write is refused as EINVAL before any system
    // call.
    if (size < 0 || (size > 0 && !data))
        return Fail(EINVAL, what, error);
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno, what, error);
        }
        // A regular file takes no bytes only when it has no room for them.
        if (written == 0)
            return Fail(ENOSPC, what, error);
        data += written;
        size -= written;
    }
    return true;
}

bool SyncFile(int fd, QString* error)
{
    const QString what = QStringLiteral("cannot sync");
    if (const int injected = Injected(Op::Sync))
        return Fail(injected, what, error);
    if (::fsync(fd) != 0)
        return Fail(errno, what, error);
    return true;
}

bool SyncFolder(const QString& folder, QString* error)
{
    const QString what = QStringLiteral("cannot sync the folder %1").arg(folder);
    const int injected = Injected(Op::Sync);
    // Both counters are advanced on every call, so a folder sync counts toward sync faults and
    // foldersync faults alike; if both fire, the sync fault's errno is reported.
    const int folderInjected = Injected(Op::FolderSync);
    if (injected || folderInjected)
        return Fail(injected ? injected : folderInjected, what, error);
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno, what, error);
    // A file system that cannot sync a folder (EINVAL) has nothing to sync there.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        // Saved before close, which may overwrite errno.
        const int reason = errno;
        ::close(fd);
        return Fail(reason, what, error);
    }
    return CloseChecked(fd, what, error);
}

bool Rename(const QString& from, const QString& to, QString* error)
{
    const QString what = QStringLiteral("cannot rename %1 to %2").arg(from, to);
    if (const int injected = Injected(Op::Rename))
        return Fail(injected, what, error);
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        return Fail(errno, what, error);
    return true;
}

bool CopyFile(const QString& from, const QString& to, QString* error)
{
    const int source = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return Fail(errno, QStringLiteral("cannot open %1").arg(from), error);
    struct stat info {};
    // A source that cannot be examined, or is not a regular file (a FIFO or device), is refused
    // before any target exists; the non-regular case reports EINVAL.
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int reason = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(source);
        return Fail(reason, QStringLiteral("cannot copy %1, not a plain file").arg(from), error);
    }
    // O_TRUNC reuses an existing target, which keeps its own mode; only a new file takes the
    // source's bits, less the umask.
    const int target = ::open(Native(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 0777);
    if (target < 0) {
        const int reason = errno;
        ::close(source);
        return Fail(reason, QStringLiteral("cannot create %1").arg(to), error);
    }
    QString reason;
    bool ok = true;
    std::vector<char> piece(1 << 16);
    while (ok) {
        const ssize_t got = ::read(source, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = Fail(errno, QStringLiteral("cannot read %1").arg(from), &reason);
            break;
        }
        if (got == 0)
            break;
        // Each piece counts as one write toward write faults; the loop ends on end of file or the
        // first failure, with the reason kept for the combined message.
        ok = WriteAll(target, piece.data(), got, &reason);
    }
    ok = ok && SyncFile(target, &reason);
    // The failing step's errno is captured now, before the close and unlink calls below can change
    // it.
    int reasonErrno = ok ? 0 : errno;
    ::close(source);
    if (ok) {
        // A failed close of the target may mean its data was lost, so it fails the copy; the close
        // of the source is not checked.
        ok = CloseChecked(target, QStringLiteral("cannot close"), &reason);
        reasonErrno = ok ? 0 : errno;
    } else {
        ::close(target);
    }
    if (ok)
        return true;
    ::unlink(Native(to).constData());
    // The inner reason already names the step, giving for example "cannot copy a to b: cannot
    // write: No space left on device".
    if (error)
        *error = QStringLiteral("cannot copy %1 to %2: %3").arg(from, to, reason);
    errno = reasonErrno;
    return false;
}

#ifdef QARVEL_TEST_HOOKS
void ArmFault(Op op, int nth, int error)
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    // The environment is read before an armed fault is added, so the environment's faults come
    // first in the list.
    ReadEnvironmentOnce();
    if (nth >= 1 && error > 0)
        g_faults.push_back(Fault{op, nth, error});
}

void DisarmFaults()
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    // Marking the environment as read keeps a later first use from arming its faults again.
    g_environmentRead = true;
    g_faults.clear();
}
#endif

} // namespace FileOps
} // namespace Base
