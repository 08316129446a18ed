#include "base/FileReplacement.h"

#include "base/FileOps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Base {

namespace {

// Links followed before a path counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;
// A temporary's name around the target's: "." before, "." + up to 8 characters + ".new" after.
constexpr int kTemporaryBytes = 14;
constexpr int kDigestChars = 8;

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A path's folder and last name, split at its last slash; neither is cleaned by its text.
void Split(const QByteArray& path, QByteArray* folder, QByteArray* name)
{
    const int slash = path.lastIndexOf('/');
    *folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    *name = path.mid(slash + 1);
}

// The file a write to `path` reaches, as the system finds it: a link in the last place is
// read relative to the real folder it lies in (that folder's own links and ".." taken first),
// again while the result is a link. A link naming nothing gives the file it names. 0, else
// the errno that refuses the path (ELOOP past the system's count of links).
int Resolve(const QByteArray& path, QByteArray* target)
{
    QByteArray current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0) {
            // A new file; a missing folder shows when the temporary is made there.
            if (errno != ENOENT)
                return errno;
            *target = current;
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            *target = current;
            return 0;
        }
        if (links == kMaxLinks)
            return ELOOP;
        QByteArray text(PATH_MAX + 1, '\0');
        const ssize_t length = ::readlink(current.constData(), text.data(), size_t(text.size()));
        if (length < 0)
            return errno;
        if (length == 0 || length >= text.size())
            return length == 0 ? ENOENT : ENAMETOOLONG;
        text.truncate(int(length));
        if (text.startsWith('/')) {
            current = text;
            continue;
        }
        QByteArray folder, name;
        Split(current, &folder, &name);
        char* real = ::realpath(folder.constData(), nullptr);
        if (!real)
            return errno;
        const QByteArray physical(real);
        std::free(real);
        current = (physical == "/" ? QByteArray() : physical) + '/' + text;
    }
}

// What the temporaries of a target named `name` are called between "." and the random part,
// in a folder that takes names of `nameMax` bytes: the name itself when it leaves room, else
// its first bytes (whole characters) and a digest of the whole name.
QByteArray TemporaryStem(const QByteArray& name, long nameMax)
{
    const int room = int(nameMax) - kTemporaryBytes;
    if (name.size() <= room)
        return name;
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(kDigestChars);
    int cut = qMax(0, room - 1 - kDigestChars);
    while (cut > 0 && (uchar(name.at(cut)) & 0xc0) == 0x80) // not inside a UTF-8 character
        --cut;
    return name.left(cut) + '~' + digest;
}

// ".<stem>.<1 to 8 of [0-9a-z]>.new"
bool IsTemporaryOf(const QByteArray& entry, const QByteArray& prefix)
{
    static const QByteArray suffix(".new");
    if (!entry.startsWith(prefix) || !entry.endsWith(suffix))
        return false;
    const int random = entry.size() - prefix.size() - suffix.size();
    if (random < 1 || random > kDigestChars)
        return false;
    for (int i = prefix.size(); i < prefix.size() + random; ++i) {
        const char c = entry.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

bool SameFile(int fd, const QByteArray& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the temporaries that saves of the same target left when they were killed: those
// that no save holds locked. A running save locks its temporary once made and then checks
// that the name is still its file, so one taken away in between is made again.
void RemoveLeftTemporaries(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!IsTemporaryOf(name, prefix))
            continue;
        const QByteArray path = (folder == "/" ? QByteArray() : folder) + '/' + name;
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::open(path.constData(), O_RDONLY | flags);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.constData(), O_WRONLY | flags);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            SameFile(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

CFileReplacement::CFileReplacement(const QString& path) : m_path(path) {}

CFileReplacement::~CFileReplacement()
{
    Discard();
}

bool CFileReplacement::open(OpenMode mode)
{
    if (isOpen() || m_fd >= 0) {
        SetFailure(QStringLiteral("cannot save %1: already open").arg(m_path));
        return false;
    }
    m_failed = false;
    m_error.clear();
    m_warning.clear();
    const OpenMode allowed = WriteOnly | Text | Truncate | Unbuffered;
    if (!(mode & WriteOnly) || (mode & ~allowed)) {
        SetFailure(QStringLiteral("cannot save %1: it can only be written whole").arg(m_path));
        return false;
    }
    if (m_path.isEmpty()) {
        SetFailure(QStringLiteral("cannot save a file without a name"));
        return false;
    }
    QByteArray given = QFile::encodeName(m_path);
    if (!given.startsWith('/'))
        given = QFile::encodeName(QDir::currentPath()) + '/' + given;
    QByteArray target;
    if (const int refused = Resolve(given, &target)) {
        SetFailure(QStringLiteral("cannot save %1: %2").arg(m_path, Reason(refused)));
        return false;
    }
    m_target = QFile::decodeName(target);
    QByteArray folder, name;
    Split(target, &folder, &name);
    m_folder = QFile::decodeName(folder);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if ((exists && !S_ISREG(existing.st_mode)) || name.isEmpty() || name == "." || name == "..") {
        const int refused = !exists || S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        SetFailure(QStringLiteral("cannot save %1: %2").arg(m_target, Reason(refused)));
        return false;
    }

    // Beside the target, so that the rename stays on its file system.
    const long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const QByteArray prefix = '.' + TemporaryStem(name, nameMax > 0 ? nameMax : NAME_MAX) + '.';
    const QByteArray stem = (folder == "/" ? QByteArray() : folder) + '/' + prefix;
    RemoveLeftTemporaries(folder, prefix);
    int error = 0;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QByteArray candidate =
            stem + QByteArray::number(QRandomGenerator::global()->generate64() & 0xffffffffffull, 36) + ".new";
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_mode >= 0 ? 0600 : 0666);
        if (fd < 0) {
            if ((error = errno) != EEXIST)
                break;
            continue;
        }
        // Another save's cleaning may have taken it before the lock: then make another. A file
        // system without locks keeps the temporary unlocked, and its cleaning removes none.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || !SameFile(fd, candidate)) {
            ::close(fd);
            error = EAGAIN;
            continue;
        }
        m_fd = fd;
        m_temporary = candidate;
        m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
    if (m_fd < 0) {
        SetFailure(QStringLiteral("cannot save %1: cannot create a file in %2: %3").arg(m_target, m_folder, Reason(error)));
        return false;
    }
    // As QSaveFile does, a file system without modes (vfat) keeps its own.
    if (m_mode >= 0)
        (void)::fchmod(m_fd, static_cast<mode_t>(m_mode));
    else if (exists)
        (void)::fchmod(m_fd, existing.st_mode & 07777);
    return QIODevice::open(mode | Unbuffered);
}

void CFileReplacement::close()
{
    Cancel();
}

bool CFileReplacement::seek(qint64 pos)
{
    if (m_fd < 0 || m_failed)
        return false;
    if (::lseek(m_fd, static_cast<off_t>(pos), SEEK_SET) < 0) {
        SetFailure(QStringLiteral("cannot save %1: cannot seek: %2").arg(m_target, Reason(errno)));
        return false;
    }
    return QIODevice::seek(pos);
}

qint64 CFileReplacement::size() const
{
    struct stat info {};
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0)
        return info.st_size;
    return m_fd >= 0 ? 0 : QFileInfo(m_path).size();
}

qint64 CFileReplacement::readData(char*, qint64)
{
    return -1;
}

qint64 CFileReplacement::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    QString reason;
    if (!FileOps::WriteAll(m_fd, data, size, &reason)) {
        SetFailure(QStringLiteral("cannot save %1: %2").arg(m_target, reason));
        return -1;
    }
    return size;
}

bool CFileReplacement::Commit()
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("cannot save %1: it was not opened").arg(m_path);
        return false;
    }
    if (m_failed) {
        Discard();
        return false;
    }
    QString reason;
    bool ok = FileOps::SyncFile(m_fd, &reason);
    const int fd = m_fd;
    m_fd = -1;
    if (!ok) {
        ::close(fd);
    } else if (::close(fd) != 0 && errno != EINTR) {
        reason = QStringLiteral("cannot close: %1").arg(Reason(errno));
        ok = false;
    }
    // The lock (m_lock) is held through the rename: no cleaning takes the temporary meanwhile.
    ok = ok && FileOps::Rename(QFile::decodeName(m_temporary), m_target, &reason);
    if (!ok) {
        SetFailure(QStringLiteral("cannot save %1: %2").arg(m_target, reason));
        Discard();
        return false;
    }
    m_temporary.clear();
    Discard();
    if (!FileOps::SyncFolder(m_folder, &reason))
        m_warning = QStringLiteral("saved %1, but %2").arg(m_target, reason);
    return true;
}

void CFileReplacement::Cancel()
{
    Discard();
}

void CFileReplacement::SetFailure(const QString& text)
{
    m_failed = true;
    m_error = text;
    setErrorString(text);
}

void CFileReplacement::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Removed while still locked: once unlocked, the name may come to be another save's.
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
    if (m_lock >= 0) {
        ::close(m_lock);
        m_lock = -1;
    }
    if (isOpen())
        QIODevice::close();
}

SaveOutcome SaveFile(const QString& path, const QByteArray& bytes, int mode)
{
    CFileReplacement file(path);
    if (mode >= 0)
        file.SetMode(static_cast<unsigned>(mode));
    SaveOutcome outcome;
    outcome.saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.Commit();
    if (outcome.saved)
        outcome.warning = file.WarningText();
    else
        outcome.error = file.ErrorText();
    return outcome;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error, int mode)
{
    const SaveOutcome outcome = SaveFile(path, bytes, mode);
    if (!outcome.saved && error)
        *error = outcome.error;
    return outcome.saved;
}

} // namespace Base
