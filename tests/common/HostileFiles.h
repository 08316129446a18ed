#pragma once
// What may lie where a program reads a settings or side file, made for the tables of the
// readers' tests: a FIFO no one writes to, a link to /dev/zero, a folder, a file one byte
// over the reader's cap, 50 MB of newlines, and a file of exactly the cap. A reader must end
// at once on each, leave it as it is, and read only the last.

#include "WaitUntil.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace HostileFiles {

enum class Shape { Fifo, LinkToDevZero, Folder, OverCap, ManyNewlines, AtCap };

struct Case
{
    const char* name;
    Shape shape;
};

// Every shape but AtCap: the ones a reader refuses.
inline const Case kRefused[] = {
    {"a FIFO without a writer", Shape::Fifo},
    {"a link to /dev/zero", Shape::LinkToDevZero},
    {"a folder", Shape::Folder},
    {"one byte over the cap", Shape::OverCap},
    {"50 MB of newlines", Shape::ManyNewlines},
};

constexpr qint64 kManyNewlines = 50 * 1000 * 1000;

// `filler` padded (or `content` followed by blanks) to `size` bytes.
inline QByteArray Padded(const QByteArray& content, qint64 size, char filler = ' ')
{
    QByteArray bytes = content;
    if (bytes.size() < size)
        bytes.append(QByteArray(static_cast<int>(size - bytes.size()), filler));
    return bytes;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Puts the shape at `path` (its folder exists, nothing is there yet). `atCap` is the content
// of AtCap, padded with blanks to `cap` bytes; OverCap is that padded to cap + 1. False when
// it could not be made.
inline bool Make(Shape shape, const QString& path, qint64 cap, const QByteArray& atCap)
{
    const QByteArray native = QFile::encodeName(path);
    switch (shape) {
    case Shape::Fifo:
        return ::mkfifo(native.constData(), 0644) == 0;
    case Shape::LinkToDevZero:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case Shape::Folder:
        return QDir().mkdir(path);
    case Shape::OverCap:
        return WriteBytes(path, Padded(atCap, cap + 1));
    case Shape::ManyNewlines: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray piece(1 << 20, '\n');
        for (qint64 left = kManyNewlines; left > 0; left -= piece.size())
            if (file.write(piece.constData(), qMin<qint64>(left, piece.size())) < 0)
                return false;
        return true;
    }
    case Shape::AtCap:
        return WriteBytes(path, Padded(atCap, cap));
    }
    return false;
}

// What the entry at `path` is, to show that a reader or a save left it as it is: its kind,
// size and, for a regular file, its first bytes (a link as itself, not what it leads to).
inline QString Identity(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    QString text = QStringLiteral("mode %1 size %2").arg(info.st_mode, 0, 8).arg(info.st_size);
    if (S_ISLNK(info.st_mode))
        text += QStringLiteral(" to ") + QFile::symLinkTarget(path);
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral(" starting ") + QString::fromLatin1(file.read(64).toHex());
    }
    return text;
}

// Every entry of `folder`, hidden ones too, by name: what a reader may have left there.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The SHA-256 of a regular file in hex; empty when it cannot be read.
inline std::string Sha256(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return std::string();
    return hash.result().toHex().toStdString();
}

// The end of a FIFO that a thread under test may be held opening.
enum class HeldEnd { Read, Write };

// Runs `work` on a thread of its own and waits for its end, with a deadline far beyond any
// read: false when it did not end. A thread held opening the FIFO `fifo` is then let go by
// its other end: a reader by a writer that comes and goes at once, a writer by a reader kept
// until it ends (so its writes find one). One that still does not end is left running.
inline bool Ends(const std::function<void()>& work, const QString& fifo = QString(), HeldEnd held = HeldEnd::Read)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work, done] {
        work();
        done->store(true);
    });
    if (WaitUntil([&done] { return done->load(); }, 120000)) {
        thread.join();
        return true;
    }
    if (!fifo.isEmpty()) {
        const int otherEnd = held == HeldEnd::Read ? O_WRONLY : O_RDONLY;
        const int fd = ::open(QFile::encodeName(fifo).constData(), otherEnd | O_NONBLOCK | O_CLOEXEC);
        if (held == HeldEnd::Write)
            WaitUntil([&done] { return done->load(); }, 10000);
        if (fd >= 0)
            ::close(fd);
    }
    if (WaitUntil([&done] { return done->load(); }, 10000))
        thread.join();
    else
        thread.detach();
    return false;
}

} // namespace HostileFiles
