#include "UpdateInstaller.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QXmlStreamReader>

#include <unistd.h>

namespace Update {

namespace {

struct Entry
{
    QString relative;   // name relative to "Temp" and to the program folder
    QString source;     // the file in "Temp"
    QString target;     // its place in the program folder
    QString staged;     // the checked copy beside the target
    QString backup;     // the former target while the update is put into place
    bool hadTarget = false;
    bool committed = false;
};

void Log(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

QString FileMd5(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString SideName(const QString& target, const char* kind)
{
    const QFileInfo info(target);
    return QStringLiteral("%1/.%2.update-%3-%4").arg(info.path(), info.fileName(), QLatin1String(kind)).arg(::getpid());
}

// Lists "Temp" without following links: files go to `files`; a link or anything that is neither
// a file nor a folder refuses the update.
bool CollectFiles(const QString& folder, const QString& prefix, const QStringList& keepNames, QStringList& files,
                  QString& reason)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (keepNames.contains(name))
            continue;
        const QString relative = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        if (info.isSymLink()) {
            reason = QStringLiteral("symbolic link in the update: %1").arg(relative);
            return false;
        }
        if (info.isDir()) {
            if (!CollectFiles(info.filePath(), relative, keepNames, files, reason))
                return false;
        } else if (info.isFile()) {
            files.append(relative);
        } else {
            reason = QStringLiteral("not a regular file in the update: %1").arg(relative);
            return false;
        }
    }
    return true;
}

// Makes sure every folder between the program folder and the target is a real folder (no link),
// creating missing ones; created folders are recorded so that a refusal can take them away.
bool PrepareFolders(const QString& programDir, const QString& relative, QStringList& created, QString& reason)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = programDir;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        const QFileInfo info(path);
        if (info.isSymLink()) {
            reason = QStringLiteral("symbolic link on the way to %1").arg(relative);
            return false;
        }
        if (info.exists()) {
            if (!info.isDir()) {
                reason = QStringLiteral("not a folder on the way to %1").arg(relative);
                return false;
            }
            continue;
        }
        if (!QDir().mkdir(path)) {
            reason = QStringLiteral("cannot create the folder %1").arg(path);
            return false;
        }
        created.append(path);
    }
    return true;
}

bool CopyWithRetries(const Entry& entry, const InstallOptions& options)
{
    for (int attempt = 0; attempt < options.copyAttempts; ++attempt) {
        QFile::remove(entry.staged);
        if (QFile::copy(entry.source, entry.staged)) {
            Log(QStringLiteral("-QFile::copy(%1, %2) succ").arg(entry.source, entry.target));
            return true;
        }
        QFile::remove(entry.staged);
        Log(QStringLiteral("QFile::copy(%1, %2) fail").arg(entry.source, entry.target));
        QThread::msleep(static_cast<unsigned long>(qMax(0, options.retryPauseMs)));
    }
    return false;
}

void RollBack(QList<Entry>& entries, const QStringList& created)
{
    for (int i = entries.size() - 1; i >= 0; --i) {
        Entry& entry = entries[i];
        if (entry.committed) {
            QFile::remove(entry.target);
            if (entry.hadTarget)
                QFile::rename(entry.backup, entry.target);
        }
        QFile::remove(entry.staged);
    }
    for (int i = created.size() - 1; i >= 0; --i)
        QDir().rmdir(created.at(i));
}

} // namespace

bool ReadUpdateList(const QString& path, QMap<QString, QString>& list, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QXmlStreamReader xml(&file);
    bool inList = false;
    bool seenList = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("FileList")) {
                inList = seenList = true;
            } else if (inList && xml.name() == QLatin1String("FileName")) {
                const QString md5 = xml.attributes().value(QLatin1String("md5")).toString();
                const QString name = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                list.insert(name, md5);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("FileList")) {
            inList = false;
        }
    }
    if (xml.hasError() || !seenList) {
        if (error)
            *error = xml.hasError() ? QStringLiteral("%1: %2").arg(path, xml.errorString())
                                    : QStringLiteral("%1 holds no FileList").arg(path);
        return false;
    }
    return true;
}

bool IsSafeRelativeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

InstallResult InstallUpdate(const QString& programDir, const QString& tempDir, const QString& listPath,
                            const InstallOptions& options)
{
    InstallResult result;
    const QFileInfo tempInfo(tempDir);
    if (tempInfo.isSymLink()) {
        result.reason = QStringLiteral("the update folder is a symbolic link");
        return result;
    }
    if (!tempInfo.isDir()) {
        result.ok = true;   // nothing to install: a plain restart
        return result;
    }

    QStringList files;
    if (!CollectFiles(tempDir, QString(), options.keepNames, files, result.reason))
        return result;
    if (files.isEmpty()) {
        result.ok = true;
        return result;
    }

    QMap<QString, QString> list;
    QString error;
    if (!ReadUpdateList(listPath, list, &error)) {
        result.reason = QStringLiteral("no update list to check the files against (%1)").arg(error);
        return result;
    }
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        if (!IsSafeRelativeName(it.key())) {
            result.reason = QStringLiteral("the update list names a file outside the program folder: %1").arg(it.key());
            return result;
        }
    }

    QList<Entry> entries;
    for (const QString& relative : files) {
        if (!list.contains(relative)) {
            result.notListed.append(relative);
            Log(QStringLiteral("not in the update list, left in place: %1").arg(relative));
            continue;
        }
        Entry entry;
        entry.relative = relative;
        entry.source = tempDir + QLatin1Char('/') + relative;
        entry.target = programDir + QLatin1Char('/') + relative;
        entry.staged = SideName(entry.target, "new");
        entry.backup = SideName(entry.target, "old");
        entries.append(entry);
    }

    // Everything is copied beside its target and checked there before anything is replaced.
    QStringList created;
    for (Entry& entry : entries) {
        if (!PrepareFolders(programDir, entry.relative, created, result.reason)) {
            RollBack(entries, created);
            return result;
        }
        const QFileInfo target(entry.target);
        if (target.isSymLink() || (target.exists() && !target.isFile())) {
            result.reason = QStringLiteral("the target is not a plain file: %1").arg(entry.relative);
            RollBack(entries, created);
            return result;
        }
        entry.hadTarget = target.exists();
        if (!CopyWithRetries(entry, options)) {
            result.reason = QStringLiteral("cannot copy %1").arg(entry.relative);
            RollBack(entries, created);
            return result;
        }
        const QString digest = FileMd5(entry.staged);
        if (digest.isEmpty() || digest.compare(list.value(entry.relative), Qt::CaseInsensitive) != 0) {
            result.reason = QStringLiteral("MD5 of %1 does not match the update list").arg(entry.relative);
            RollBack(entries, created);
            return result;
        }
        if (entry.hadTarget)
            QFile::setPermissions(entry.staged, QFile::permissions(entry.target));
    }

    // All files are ready: put them into place, keeping each former file until the end.
    for (Entry& entry : entries) {
        if (entry.hadTarget) {
            QFile::remove(entry.backup);
            if (!QFile::rename(entry.target, entry.backup)) {
                result.reason = QStringLiteral("cannot move %1 aside").arg(entry.relative);
                RollBack(entries, created);
                return result;
            }
        }
        if (!QFile::rename(entry.staged, entry.target)) {
            if (entry.hadTarget)
                QFile::rename(entry.backup, entry.target);
            result.reason = QStringLiteral("cannot put %1 into place").arg(entry.relative);
            RollBack(entries, created);
            return result;
        }
        entry.committed = true;
    }
    for (const Entry& entry : entries) {
        if (entry.hadTarget)
            QFile::remove(entry.backup);
        QFile::remove(entry.source);
        result.installed.append(entry.relative);
    }
    result.ok = true;
    return result;
}

} // namespace Update
