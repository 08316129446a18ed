#include "base/FileReplacement.h"

#include "base/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Base {

namespace {

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a path names once its symbolic links are followed (up to the system's limit of
// 40); the path itself when it is none or the chain cannot be read.
QString FollowLinks(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            return current;
        current = next;
    }
    return current;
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
    const OpenMode allowed = WriteOnly | Text | Truncate | Unbuffered;
    if (!(mode & WriteOnly) || (mode & ~allowed)) {
        SetFailure(QStringLiteral("cannot save %1: it can only be written whole").arg(m_path));
        return false;
    }
    if (m_path.isEmpty()) {
        SetFailure(QStringLiteral("cannot save a file without a name"));
        return false;
    }
    m_target = FollowLinks(m_path);
    const QByteArray nativeTarget = QFile::encodeName(m_target);
    struct stat existing {};
    const bool exists = ::stat(nativeTarget.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        SetFailure(QStringLiteral("cannot save %1: %2").arg(m_target, Reason(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL)));
        return false;
    }

    const QFileInfo info(m_target);
    const QString folder = info.absolutePath();
    // Beside the target, so that the rename stays on its file system; short enough for any
    // name the target may have.
    const QString stem = QStringLiteral(".") + info.fileName().left(200) + QStringLiteral(".");
    int error = 0;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString candidate = folder + QLatin1Char('/') + stem +
                                  QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffull, 36) +
                                  QStringLiteral(".new");
        m_fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      m_mode >= 0 ? 0600 : 0666);
        if (m_fd >= 0)
            m_temporary = candidate;
        else if ((error = errno) != EEXIST)
            break;
    }
    if (m_fd < 0) {
        SetFailure(QStringLiteral("cannot save %1: cannot create a file in %2: %3").arg(m_target, folder, Reason(error)));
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
    ok = ok && FileOps::Rename(m_temporary, m_target, &reason);
    if (!ok) {
        SetFailure(QStringLiteral("cannot save %1: %2").arg(m_target, reason));
        Discard();
        return false;
    }
    m_temporary.clear();
    QIODevice::close();
    if (!FileOps::SyncFolder(QFileInfo(m_target).absolutePath(), &reason)) {
        SetFailure(QStringLiteral("saved %1, but %2").arg(m_target, reason));
        return false;
    }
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
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
    if (isOpen())
        QIODevice::close();
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error, int mode)
{
    CFileReplacement file(path);
    if (mode >= 0)
        file.SetMode(static_cast<unsigned>(mode));
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.Commit();
    if (!ok && error)
        *error = file.ErrorText();
    return ok;
}

} // namespace Base
