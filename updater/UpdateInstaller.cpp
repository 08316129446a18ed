#include "UpdateInstaller.h"

#include "UpdateLists.h"

#include "base/FileOps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <memory>
#include <utility>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Update {

namespace {

void Log(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Present on disk as anything, a dangling link included.
bool Exists(const QString& path)
{
    struct stat info;
    return ::lstat(Native(path).constData(), &info) == 0;
}

bool Remove(const QString& path)
{
    return ::unlink(Native(path).constData()) == 0 || errno == ENOENT;
}

// A folder's entries on disk; one that is gone went with what it held.
bool SyncFolder(const QString& folder, QString* error)
{
    return Base::FileOps::SyncFolder(folder, error) || errno == ENOENT;
}

// Every folder from `root` down to the one that holds `relative` is a real folder, not a
// symbolic link nor anything else; a missing one ends the way (nothing lies beyond it). The
// last part itself is not looked at.
bool RealWay(const QString& root, const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = root;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        struct stat info;
        if (::lstat(Native(path).constData(), &info) != 0)
            return errno == ENOENT;
        if (!S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

bool IsPlainFile(const QString& path)
{
    struct stat info;
    return ::lstat(Native(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// A program file new to the installation runs when it is one by its kind: an ELF file or a
// script ("#!") may be executed by whoever may read it.
QFile::Permissions NewFilePermissions(const QString& path)
{
    QFile::Permissions permissions = QFile::permissions(path);
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    if (head.startsWith("\x7f" "ELF") || head.startsWith("#!")) {
        if (permissions & QFile::ReadOwner)
            permissions |= QFile::ExeOwner | QFile::ExeUser;
        if (permissions & QFile::ReadGroup)
            permissions |= QFile::ExeGroup;
        if (permissions & QFile::ReadOther)
            permissions |= QFile::ExeOther;
    }
    return permissions;
}

// Who is at fault when a step of an install fails. This alone decides how the install ends:
//  - the update itself (a fetched file that cannot be read as fetched): it is refused, and the
//    client does not fetch it again;
//  - the machine (no room, a quota, a size limit, a failing or read-only disk, a folder that
//    cannot be written, a process short of means): nothing is refused and nothing is rolled
//    back for it; what changed goes back, the update stays to be tried again, and the install
//    is reported not finished with the system's reason;
//  - the program folder, found changed under the install (an entry gone, or something else
//    in its place): what changed goes back, and the update is rolled back.
enum class Fault { Update, Machine, Folder };

// What a failed call touched: a fetched file of the update in "Temp", or an entry of the
// program folder (read or changed).
enum class Touching { Fetched, ProgramFolder };

Fault FaultOf(int error, Touching touching)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EROFS:
    case ENOMEM:
    case ENOBUFS:
    case EMFILE:
    case ENFILE:
    case EAGAIN:
    case EINTR:
    case EBUSY:
    case ETXTBSY:
    case ESTALE:
    case ENODEV:
    case ENXIO:
    case ETIMEDOUT:
    case ENOLCK:
    case EUCLEAN:
    case EREMOTEIO:
        return Fault::Machine;
    default:
        break;
    }
    if (touching == Touching::Fetched)
        return Fault::Update;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case EEXIST:
    case ENOTEMPTY:
        return Fault::Folder;
    default:
        return Fault::Machine;   // a folder that cannot be written (EACCES, EPERM), a link limit...
    }
}

// MD5 of a file read whole, as lower-case hex; false with errno when it cannot be read.
bool ReadMd5(const QString& path, QString& md5, int& error)
{
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), static_cast<size_t>(piece.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        hash.addData(piece.constData(), static_cast<int>(got));
    }
    ::close(fd);
    md5 = QString::fromLatin1(hash.result().toHex());
    return true;
}

// Whether the plain file at path holds the bytes of md5. Unread: the machine would not let it
// be read (error says why), so nothing is known of it.
enum class Digest { Same, Other, Unread };
Digest DigestOf(const QString& path, const QString& md5, int& error)
{
    if (!IsPlainFile(path))
        return Digest::Other;
    QString actual;
    if (!ReadMd5(path, actual, error))
        return FaultOf(error, Touching::ProgramFolder) == Fault::Machine ? Digest::Unread : Digest::Other;
    return SameDigest(actual, md5) ? Digest::Same : Digest::Other;
}

const char kNewSuffix[] = ".update-new";
const char kOldSuffix[] = ".update-old";

// A side file found on disk: its path and the relative name of the file it stands beside.
struct FoundSideFile
{
    QString path;
    QString target;
    bool old = false;
};

// The side files below `folder` (relative `prefix`), links not followed, hidden folders and
// "Temp" left aside: no install puts a file there.
void FindSideFiles(const QString& folder, const QString& prefix, QList<FoundSideFile>& found)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (info.isDir() && !info.isSymLink()) {
            if (!name.startsWith(QLatin1Char('.')) && !(prefix.isEmpty() && name == QLatin1String(kTempFolderName)))
                FindSideFiles(info.filePath(), prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name, found);
            continue;
        }
        const bool isNew = name.endsWith(QLatin1String(kNewSuffix));
        const bool isOld = name.endsWith(QLatin1String(kOldSuffix));
        const int stem = name.size() - 1 - int(sizeof kNewSuffix - 1);
        if (!name.startsWith(QLatin1Char('.')) || (!isNew && !isOld) || stem <= 0)
            continue;
        const QString target = name.mid(1, stem);
        found.append({info.filePath(), prefix.isEmpty() ? target : prefix + QLatin1Char('/') + target, isOld});
    }
}

// The plain files below `folder` (relative `prefix`), links not followed, hidden entries left
// aside: no update has such a file.
void FindFiles(const QString& folder, const QString& prefix, QStringList& found)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        const QString relative = prefix.isEmpty() ? info.fileName() : prefix + QLatin1Char('/') + info.fileName();
        if (info.isSymLink())
            continue;
        if (info.isDir())
            FindFiles(info.filePath(), relative, found);
        else if (info.isFile())
            found.append(relative);
    }
}

// How staging an update went: ready; refused, for what is wrong with the update itself (a
// fetched file that cannot be read as fetched or whose MD5 differs from the list, a link or
// other odd entry in "Temp", a name whose place in the program folder is taken by a folder or
// a link); or failed, for anything else (the machine's trouble, see Fault), which leaves the
// update to be tried again: nothing in place has changed yet.
enum class Staging { Ready, Refused, Failed };

class Install
{
public:
    Install(const QString& programDir, const InstallOptions& options)
        : m_options(options),
          m_strDir(QDir::cleanPath(programDir)),
          m_strTemp(m_strDir + QLatin1Char('/') + QLatin1String(kTempFolderName)),
          m_strJournal(m_strDir + QLatin1Char('/') + QLatin1String(kJournalName)),
          m_strList(m_strDir + QLatin1Char('/') + QLatin1String(kInstalledListName))
    {
    }

    InstallResult Run();

private:
    QString Target(const QString& name) const { return m_strDir + QLatin1Char('/') + name; }
    QString Relative(const QString& path) const { return path.mid(m_strDir.size() + 1); }
    QString Source(const QString& name) const { return m_strTemp + QLatin1Char('/') + name; }
    // The target, or the source in "Temp", is reached through real folders only.
    bool TargetReachable(const QString& name) const { return RealWay(m_strDir, name); }
    bool SourceReachable(const QString& name) const
    {
        return RealWay(m_strDir, QLatin1String(kTempFolderName) + QLatin1Char('/') + name);
    }

    // Counts a change to the disk; the test hook ends the process here.
    void Step()
    {
#ifdef QARVEL_TEST_HOOKS
        if (m_options.stopAfterSteps > 0 && ++m_nSteps >= m_options.stopAfterSteps) {
            std::fflush(nullptr);
            ::kill(::getpid(), SIGKILL);
        }
#endif
    }

    // Something that could not be done, and why: the report ends with it.
    void Trouble(const QString& what)
    {
        Log(what);
        m_troubles.append(what);
    }
    // The entries of the folder that holds path changed: they go to disk before the journal
    // moves on (a rename or removal is only lasting once its folder is synced).
    void Changed(const QString& path) { m_changedFolders.insert(QFileInfo(path).path()); }
    bool SyncChanged();
    // Something a later start can still do was left undone: the journal stays for it.
    void Unfinished(const QString& what)
    {
        Trouble(what);
        m_bLeaveJournal = true;
    }
    bool RemoveEntry(const QString& path);
    // How putting a former file back went: it went back, it stays for good (a folder took its
    // target's place, or it is no plain file), or it stays for a later start (the system
    // refused).
    enum class Former { Back, Kept, Left };
    Former PutBack(const QString& old, const QString& target);

    void Settle();
    bool Collect(const QString& folder, const QString& prefix, QStringList& files);
    Staging PrepareFolders(const QString& name);
    bool CopyWithRetries(const QString& source, const QString& staged, const QString& target, QString& error);
    Staging CheckFetched();
    Staging Stage();
    void KeepHandOver();
    bool KeepHandOverNoting(const QString& why);
    void NotInstalled(const QString& why);
    void DropStaged();
    void RemoveCreatedFolders();
    void Drop();
    void Commit(bool resumed);
    void Finish();
    void RollBack(const QString& reason, Fault fault);
    void Refuse(const QString& reason);
    void SettleWithoutJournal(const QString& why);
    void NoteKeptSideFiles();
    bool WriteJournalNow(Journal::Phase phase);
    bool RemoveJournal();
    void LeaveToNextStart();
    bool ReadInstalled(FileList& list, QString* error);
    FileList ReadInstalled();

    InstallOptions m_options;
    const QString m_strDir;
    const QString m_strTemp;
    const QString m_strJournal;
    const QString m_strList;
    Journal m_journal;
    InstallResult m_result;
    QStringList m_troubles;
    QSet<QString> m_changedFolders;
    bool m_bLeaveJournal = false;
    int m_nSteps = 0;
};

// False, with why, while a changed folder is not on disk: the journal then stays as it is.
bool Install::SyncChanged()
{
    QSet<QString> unsynced;
    for (const QString& folder : std::as_const(m_changedFolders)) {
        QString error;
        if (!SyncFolder(folder, &error)) {
            Trouble(error);
            unsynced.insert(folder);
        }
    }
    m_changedFolders = unsynced;
    return unsynced.isEmpty();
}

// Removes a file of the program folder; true when it is gone. One that stays is left to the
// next start.
bool Install::RemoveEntry(const QString& path)
{
    if (::unlink(Native(path).constData()) == 0) {
        Changed(path);
        return true;
    }
    if (errno == ENOENT)
        return true;
    Unfinished(QStringLiteral("cannot remove %1: %2").arg(Relative(path), SystemError(errno)));
    return false;
}

// Puts a former file back over its target. When it cannot go back (a folder took the target's
// place, say) it stays where it is for good: it may be the only copy left.
Install::Former Install::PutBack(const QString& old, const QString& target)
{
    if (!IsPlainFile(old)) {
        Trouble(QStringLiteral("cannot put %1 back: %2")
                    .arg(Relative(old), Exists(old) ? QStringLiteral("not a plain file") : SystemError(ENOENT)));
        return Former::Kept;
    }
    struct stat info;
    if (::lstat(Native(target).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        Trouble(QStringLiteral("cannot put %1 back: %2").arg(Relative(old), SystemError(EISDIR)));
        return Former::Kept;
    }
    if (!Base::FileOps::Rename(old, target, nullptr)) {
        Unfinished(QStringLiteral("cannot put %1 back: %2").arg(Relative(old), SystemError(errno)));
        return Former::Left;
    }
    Changed(target);
    Remove(old);   // a rename onto another link of the same file leaves both
    return Former::Back;
}

// The installed list, names outside the rule left out; a missing one is empty. False, with
// why, when it cannot be read.
bool Install::ReadInstalled(FileList& list, QString* error)
{
    list.clear();
    if (QFileInfo::exists(m_strList) && !ReadUpdateList(m_strList, list, error)) {
        list.clear();
        return false;
    }
    // A name outside the rule names nothing an update installed.
    for (auto it = list.begin(); it != list.end();) {
        if (IsSafeRelativeName(it.key()))
            ++it;
        else
            it = list.erase(it);
    }
    return true;
}

FileList Install::ReadInstalled()
{
    FileList list;
    if (!ReadInstalled(list, nullptr))
        Log(QStringLiteral("the installed list cannot be read: its entries are fetched again"));
    return list;
}

// The journal says how far the install got once what it got that far is on disk. When it
// cannot be written the former journal stays whole, and the next start goes on from there.
bool Install::WriteJournalNow(Journal::Phase phase)
{
    if (!SyncChanged())
        return false;
    Journal journal = m_journal;
    journal.phase = phase;
    QString error;
    if (!WriteJournal(m_strJournal, journal, &error)) {
        Trouble(error);
        return false;
    }
    m_journal.phase = phase;
    Step();
    return true;
}

// The journal goes once everything it spoke of is settled and on disk. While it stays, the
// next start takes the install up again.
bool Install::RemoveJournal()
{
    if (m_bLeaveJournal || !SyncChanged())
        return false;
    if (::unlink(Native(m_strJournal).constData()) != 0 && errno != ENOENT) {
        Trouble(QStringLiteral("cannot remove the install journal: %1").arg(SystemError(errno)));
        return false;
    }
    QString error;
    if (!SyncFolder(m_strDir, &error))
        Trouble(error);   // gone all the same: a journal that comes back is settled again
    Step();
    return true;
}

// The journal stays: nothing is settled, kept or installed for good until the next start.
void Install::LeaveToNextStart()
{
    m_result.ok = m_result.settled = m_result.rolledBack = false;
    m_result.installed.clear();
    m_result.kept.clear();
}

// Lists "Temp" without following links: a link, or anything that is neither a file nor a
// folder, refuses the update. Hidden entries are never part of an update.
bool Install::Collect(const QString& folder, const QString& prefix, QStringList& files)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        const QString relative = prefix.isEmpty() ? info.fileName() : prefix + QLatin1Char('/') + info.fileName();
        if (info.isSymLink()) {
            m_result.reason = QStringLiteral("symbolic link in the update: %1").arg(relative);
            return false;
        }
        if (info.isDir()) {
            if (!Collect(info.filePath(), relative, files))
                return false;
        } else if (info.isFile()) {
            files.append(relative);
        } else {
            m_result.reason = QStringLiteral("not a regular file in the update: %1").arg(relative);
            return false;
        }
    }
    return true;
}

// Every folder between the program folder and the target is a real folder (no link);
// missing ones are made and recorded so that a refusal can take them away.
Staging Install::PrepareFolders(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    QString relative;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + parts.at(i);
        const QString path = Target(relative);
        const QFileInfo info(path);
        if (info.isSymLink()) {
            m_result.reason = QStringLiteral("symbolic link on the way to %1").arg(name);
            return Staging::Refused;
        }
        if (info.exists()) {
            if (!info.isDir()) {
                m_result.reason = QStringLiteral("not a folder on the way to %1").arg(name);
                return Staging::Refused;
            }
            continue;
        }
        if (::mkdir(Native(path).constData(), 0777) != 0) {
            m_result.reason = QStringLiteral("cannot create the folder %1: %2").arg(relative, SystemError(errno));
            return Staging::Failed;
        }
        Changed(path);
        m_journal.createdFolders.append(relative);
        Step();
    }
    return Staging::Ready;
}

bool Install::CopyWithRetries(const QString& source, const QString& staged, const QString& target, QString& error)
{
    for (int attempt = 0; attempt < m_options.copyAttempts; ++attempt) {
        QFile::remove(staged);
        // Written, synced and closed, each step checked. One line per try, in the updater's own
        // words: "-QFile::copy(from, to) succ", or "QFile::copy(from, to) fail" and the reason.
        if (Base::FileOps::CopyFile(source, staged, nullptr)) {
            Changed(staged);
            Log(QStringLiteral("-QFile::copy(%1, %2) succ").arg(source, target));
            Step();
            return true;
        }
        error = SystemError(errno);
        Log(QStringLiteral("QFile::copy(%1, %2) fail: %3").arg(source, target, error));
        QThread::msleep(static_cast<unsigned long>(qMax(0, m_options.retryPauseMs)));
    }
    return false;
}

// Every fetched file to install is read whole as fetched and has the MD5 the list gives it.
Staging Install::CheckFetched()
{
    for (const Journal::Entry& entry : std::as_const(m_journal.entries)) {
        if (!entry.install)
            continue;
        QString md5;
        int error = 0;
        if (!ReadMd5(Source(entry.name), md5, error)) {
            m_result.reason = QStringLiteral("cannot read the fetched %1: %2").arg(entry.name, SystemError(error));
            return FaultOf(error, Touching::Fetched) == Fault::Update ? Staging::Refused : Staging::Failed;
        }
        if (!SameDigest(md5, entry.md5)) {
            m_result.reason = QStringLiteral("MD5 of %1 does not match the update list").arg(entry.name);
            return Staging::Refused;
        }
    }
    return Staging::Ready;
}

// Copies every file to install beside its target and checks it there; nothing in place
// changes yet. Not ready: the reason says why.
Staging Install::Stage()
{
    const QFileInfo temp(m_strTemp);
    if (temp.isSymLink()) {
        m_result.reason = QStringLiteral("the update folder is a symbolic link");
        return Staging::Refused;
    }
    QStringList files;
    if (temp.isDir() && !Collect(m_strTemp, QString(), files))
        return Staging::Refused;
    const QSet<QString> fetched(files.begin(), files.end());

    const FileList installed = ReadInstalled();
    QList<Journal::Entry> entries;
    QSet<QString> listed;
    for (Journal::Entry entry : m_journal.entries) {
        listed.insert(entry.name);
        entry.install = fetched.contains(entry.name);
        entry.was = installed.value(entry.name);
        entries.append(entry);
    }
    m_journal.entries = entries;
    for (const QString& file : files) {
        if (!listed.contains(file)) {
            m_result.notListed.append(file);
            Log(QStringLiteral("not in the update list, left in place: %1").arg(file));
        }
    }
    const Staging checked = CheckFetched();
    if (checked != Staging::Ready)
        return checked;

    for (Journal::Entry& entry : m_journal.entries) {
        if (!entry.install)
            continue;
        const Staging folders = PrepareFolders(entry.name);
        if (folders != Staging::Ready)
            return folders;
        const QString target = Target(entry.name);
        const QFileInfo info(target);
        if (info.isSymLink() || (info.exists() && !info.isFile())) {
            m_result.reason = QStringLiteral("the target is not a plain file: %1").arg(entry.name);
            return Staging::Refused;
        }
        entry.had = info.exists();
        // From here on the fetched file is known good: what fails is the machine's.
        const QString staged = SideFile(target, "new");
        QString error;
        if (!CopyWithRetries(Source(entry.name), staged, target, error)) {
            m_result.reason = QStringLiteral("cannot copy %1: %2").arg(entry.name, error);
            return Staging::Failed;
        }
        if (!SameDigest(FileMd5(staged), entry.md5)) {
            m_result.reason = QStringLiteral("the copy of %1 differs from the fetched file").arg(entry.name);
            return Staging::Failed;
        }
        // A replaced file keeps its mode; a new one gets what its kind needs.
        if (!QFile::setPermissions(staged, entry.had ? QFile::permissions(target) : NewFilePermissions(staged))) {
            m_result.reason = QStringLiteral("cannot set the permissions of %1").arg(entry.name);
            return Staging::Failed;
        }
    }
    return Staging::Ready;
}

// Side files of a staging that did not reach its end.
void Install::DropStaged()
{
    for (const Journal::Entry& entry : m_journal.entries) {
        if (!TargetReachable(entry.name))
            continue;
        const QString staged = SideFile(Target(entry.name), "new");
        if (IsPlainFile(staged) && RemoveEntry(staged))
            Step();
    }
    RemoveCreatedFolders();
}

// The folders the install made, when they are empty again: deepest first.
void Install::RemoveCreatedFolders()
{
    for (int i = m_journal.createdFolders.size() - 1; i >= 0; --i) {
        const QString folder = Target(m_journal.createdFolders.at(i));
        if (TargetReachable(m_journal.createdFolders.at(i)) && ::rmdir(Native(folder).constData()) == 0)
            Changed(folder);
    }
}

// Drops a handed-over update that was not begun: the installation stays as it was.
void Install::Drop()
{
    DropStaged();
    if (!RemoveJournal())
        return LeaveToNextStart();
    m_result.settled = true;
    NotInstalled(m_journal.notInstalled);
    m_result.reason = m_journal.notInstalled.isEmpty()
                          ? QStringLiteral("handed over, not begun: dropped, fetched again at the next start")
                          : QStringLiteral("the updater did not install it (%1): dropped, fetched again at the next start")
                                .arg(m_journal.notInstalled);
}

// The update was tried and is not in place, without being refused: the result names it, and why.
void Install::NotInstalled(const QString& why)
{
    m_result.notInstalledSource = m_journal.source;
    m_result.notInstalledWhy = why;
}

// The updater tried the handed-over update and nothing of it is in place (no staged file, every
// former file back), without a refusal: the hand-over stays, noting why, for a next updater. The
// client that this updater starts drops it and, told why, does not hand the same update over
// again in its run: the two programs would otherwise start each other over for as long as the
// machine's trouble (a full disk, say) lasts. False, with the journal as it was, when the note
// cannot be written.
bool Install::KeepHandOverNoting(const QString& why)
{
    if (m_bLeaveJournal || !SyncChanged())
        return false;
    Journal noted;
    noted.source = m_journal.source;
    noted.notInstalled = why;
    for (const Journal::Entry& entry : std::as_const(m_journal.entries))
        noted.entries.append({entry.name, entry.md5, false, false, QString()});
    QString error;
    if (!WriteJournal(m_strJournal, noted, &error)) {
        Trouble(QStringLiteral("cannot note why in the hand-over: %1").arg(error));
        return false;
    }
    Step();
    return true;
}

// The machine could not stage the update (no room, a read-only or failing disk, a size limit):
// nothing in place changed and nothing counts as refused. What was staged goes and the
// hand-over stays, noting why (as handed when even that cannot be written).
void Install::KeepHandOver()
{
    Log(QStringLiteral("the update is not staged: %1").arg(m_result.reason));
    DropStaged();
    KeepHandOverNoting(m_result.reason);
    LeaveToNextStart();
}

// A handed-over update that is wrong in itself: nothing in place changed. It counts as
// refused only once its journal is gone; else the next start takes it up again.
void Install::Refuse(const QString& reason)
{
    m_result.reason = reason;
    DropStaged();
    QString error;
    if (!RecordRefusal(m_strDir, m_journal.source, reason, &error)) {
        Trouble(QStringLiteral("cannot record the refusal: %1").arg(error));
        return LeaveToNextStart();
    }
    if (!RemoveJournal())
        return LeaveToNextStart();
    m_result.settled = true;
    m_result.rolledBack = true;
    m_result.installed.clear();
}

// Puts every staged file into place. resumed: the journal was found half-done, so a
// missing side file may also mean a damaged folder, which is checked. A list or journal that
// cannot be written stops the install where it is: the journal on disk, whole, says how far it
// got, and the next start goes on from there.
void Install::Commit(bool resumed)
{
    // While files change, the installed list leaves them out.
    const FileList before = ReadInstalled();
    FileList interim = before;
    for (const Journal::Entry& entry : m_journal.entries) {
        if (entry.install)
            interim.remove(entry.name);
    }
    QString error;
    if (interim != before) {
        if (!WriteUpdateList(m_strList, interim, &error)) {
            Trouble(error);
            return LeaveToNextStart();
        }
        Step();
    }

    for (const Journal::Entry& entry : m_journal.entries) {
        if (!entry.install)
            continue;
        const QString target = Target(entry.name);
        const QString staged = SideFile(target, "new");
        const QString old = SideFile(target, "old");
        if (!TargetReachable(entry.name))
            return RollBack(QStringLiteral("symbolic link on the way to %1").arg(entry.name), Fault::Update);
        if (Exists(target) && !IsPlainFile(target))
            return RollBack(QStringLiteral("the target is not a plain file: %1").arg(entry.name), Fault::Update);
        if (!Exists(staged)) {
            // Already in place, unless something else took the side file away.
            int error = 0;
            const Digest digest = resumed ? DigestOf(target, entry.md5, error) : Digest::Same;
            if (digest == Digest::Unread)
                return RollBack(QStringLiteral("cannot read %1: %2").arg(entry.name, SystemError(error)), Fault::Machine);
            if (digest == Digest::Other)
                return RollBack(QStringLiteral("%1 is neither staged nor in place").arg(entry.name), Fault::Folder);
            continue;
        }
        if (!IsPlainFile(staged))
            return RollBack(QStringLiteral("the staged %1 is not a plain file").arg(entry.name), Fault::Folder);
        if (entry.had && !Exists(old)) {
            // The former file stays reachable until the end; the target itself is never missing.
            // A copy stands in where the file system makes no second link.
            if (::link(Native(target).constData(), Native(old).constData()) != 0 &&
                !Base::FileOps::CopyFile(target, old, nullptr)) {
                const int error = errno;
                return RollBack(QStringLiteral("cannot keep the former %1: %2").arg(entry.name, SystemError(error)),
                                FaultOf(error, Touching::ProgramFolder));
            }
            Changed(old);
            Step();
        }
        if (!Base::FileOps::Rename(staged, target, nullptr)) {
            const int error = errno;
            return RollBack(QStringLiteral("cannot put %1 into place: %2").arg(entry.name, SystemError(error)),
                            FaultOf(error, Touching::ProgramFolder));
        }
        Changed(target);
        Step();
    }

    // Every file is in place, on disk: the list names them.
    if (!SyncChanged())
        return LeaveToNextStart();
    FileList after;
    for (const Journal::Entry& entry : m_journal.entries) {
        if (entry.install)
            after.insert(entry.name, entry.md5);
        else if (interim.contains(entry.name))
            after.insert(entry.name, interim.value(entry.name));
    }
    if (!WriteUpdateList(m_strList, after, &error)) {
        Trouble(error);
        return LeaveToNextStart();
    }
    Step();
    if (!WriteJournalNow(Journal::Done)) {
        m_result.reason = QStringLiteral("every file is in place, the next start finishes the install");
        return LeaveToNextStart();
    }
    Finish();
}

// The former files and the installed sources go once the program folder is known whole and
// new: every file of the update in place with the MD5 the journal lists. Otherwise the former
// files go back. A file the machine will not let be read says nothing: the journal stays.
void Install::Finish()
{
    for (const Journal::Entry& entry : m_journal.entries) {
        if (!entry.install)
            continue;
        int error = 0;
        const Digest digest =
            TargetReachable(entry.name) ? DigestOf(Target(entry.name), entry.md5, error) : Digest::Other;
        if (digest == Digest::Unread) {
            Unfinished(QStringLiteral("cannot read %1: %2").arg(entry.name, SystemError(error)));
            return LeaveToNextStart();
        }
        if (digest == Digest::Other)
            return RollBack(QStringLiteral("%1 is no longer in place").arg(entry.name), Fault::Folder);
    }
    const FileList listed = ReadInstalled();
    FileList list = listed;
    for (const Journal::Entry& entry : m_journal.entries) {
        if (!entry.install)
            continue;
        const QString old = SideFile(Target(entry.name), "old");
        if (IsPlainFile(old) && RemoveEntry(old))
            Step();
        const QString source = Source(entry.name);
        if (SourceReachable(entry.name) && IsPlainFile(source) && Remove(source)) {
            Changed(source);
            Step();
        }
        list.insert(entry.name, entry.md5);
        m_result.installed.append(entry.name);
    }
    if (list != listed) {
        QString error;
        if (!WriteUpdateList(m_strList, list, &error)) {
            Trouble(error);
            return LeaveToNextStart();
        }
        Step();
    }
    QFile::remove(m_strDir + QLatin1Char('/') + QLatin1String(kRefusedListName));
    if (!RemoveJournal())
        return LeaveToNextStart();
    NoteKeptSideFiles();
    m_result.ok = m_result.kept.isEmpty();
    m_result.settled = m_result.kept.isEmpty();
}

// Puts the former files back when the install cannot be finished. Who is at fault says how it
// ends: the update is refused (not fetched again); the machine's trouble leaves it to be tried
// again, not finished and never rolled back; a folder changed under it rolls it back.
void Install::RollBack(const QString& reason, Fault fault)
{
    const bool refuse = fault == Fault::Update;
    const bool machine = fault == Fault::Machine;
    Log(QStringLiteral("%1: %2").arg(machine ? QStringLiteral("the install stops, its former files go back")
                                             : QStringLiteral("rolling the update back"),
                                     reason));
    m_result.reason = reason;
    FileList list = ReadInstalled();
    int restored = 0;
    for (int i = m_journal.entries.size() - 1; i >= 0; --i) {
        const Journal::Entry& entry = m_journal.entries.at(i);
        if (!entry.install)
            continue;
        const QString target = Target(entry.name);
        const QString staged = SideFile(target, "new");
        const QString old = SideFile(target, "old");
        bool former = true;   // the target holds the former file, or none when it is new
        if (!TargetReachable(entry.name)) {
            Log(QStringLiteral("symbolic link on the way to %1: left as it is").arg(entry.name));
            former = false;
        } else {
            if (IsPlainFile(staged))
                RemoveEntry(staged);   // not put into place
            if (!entry.had)
                former = RemoveEntry(target);
            else if (Exists(old)) {
                former = PutBack(old, target) == Former::Back;
                restored += former ? 1 : 0;
            }
            // Without its former copy the target went back before, or never left.
        }
        Step();
        if (entry.had && former && !entry.was.isEmpty() && SameDigest(FileMd5(target), entry.was))
            list.insert(entry.name, entry.was);
        else
            list.remove(entry.name);
    }
    RemoveCreatedFolders();
    QString error;
    if (!WriteUpdateList(m_strList, list, &error)) {
        Trouble(error);   // it may name what went back: the journal stays
        return LeaveToNextStart();
    }
    if (refuse && !RecordRefusal(m_strDir, m_journal.source, reason, &error)) {
        Trouble(QStringLiteral("cannot record the refusal: %1").arg(error));
        return LeaveToNextStart();
    }
    // Not refused, it is tried again: by the updater, from the hand-over it keeps (else, the
    // journal as it was, by the next start), by the client at its next start.
    const bool keepHandOver = !refuse && m_options.installHanded;
    if (keepHandOver ? !KeepHandOverNoting(reason) : !RemoveJournal())
        return LeaveToNextStart();
    if (!refuse)
        NotInstalled(reason);
    NoteKeptSideFiles();
    // The update the machine stopped stays handed over: that install is not finished. Once the
    // client's start has dropped it, it is not installed.
    m_result.settled = m_result.kept.isEmpty() && !(machine && keepHandOver);
    m_result.rolledBack = !machine && (refuse || restored > 0);
    m_result.installed.clear();
}

// The side files of the journal's entries that are still there once it is settled.
void Install::NoteKeptSideFiles()
{
    for (const Journal::Entry& entry : m_journal.entries) {
        if (!entry.install || !TargetReachable(entry.name))
            continue;
        for (const char* kind : {"new", "old"}) {
            const QString side = SideFile(Target(entry.name), kind);
            if (Exists(side)) {
                Log(QStringLiteral("%1 cannot be settled: kept").arg(Relative(side)));
                m_result.kept.append(Relative(side));
            }
        }
    }
}

// The journal cannot be used: the side files and the installed list say what an install
// changed. The list names the files an install changes only once every one of them is in
// place, so the program folder is known whole and new when no staged file is left, the list
// names the target of each former file, and every file the list names has the MD5 it lists:
// the former files go. Otherwise each goes back and the staged files go. While the list cannot
// be read either, or a file it names cannot be read for the machine's trouble, nothing is
// known: every side file stays, and so does the journal.
// An install of new files only leaves no former file: a fetched file in "Temp" whose target
// has its bytes went into place, and the list names it; a fetched file whose target differs
// was not put in place, nor was the update. When nothing of an install is left at all, it ran
// to its end: the files in place are those the list names.
void Install::SettleWithoutJournal(const QString& why)
{
    Log(QStringLiteral("install journal refused: %1").arg(why));
    QList<FoundSideFile> found;
    FindSideFiles(m_strDir, QString(), found);
    const auto isFormer = [](const FoundSideFile& side) {
        return side.old && IsSafeRelativeName(side.target) && IsPlainFile(side.path);
    };
    bool stagedLeft = false;
    bool formerLeft = false;
    for (const FoundSideFile& side : found) {
        stagedLeft = stagedLeft || !side.old;
        formerLeft = formerLeft || isFormer(side);
    }

    FileList list;
    QString listError;
    if (!ReadInstalled(list, &listError) && formerLeft) {
        m_result.reason = QStringLiteral("%1; the installed list cannot be read either (%2): every former file is kept")
                              .arg(why, listError);
        Log(m_result.reason);
        return LeaveToNextStart();
    }
    // Every file the list names must have its MD5, not only the former files' targets: a former
    // file may be the last copy of its version while another file of the folder is foreign.
    bool whole = !stagedLeft;
    if (whole && formerLeft) {
        for (const FoundSideFile& side : found)
            whole = whole && (!isFormer(side) || list.contains(side.target));
        for (auto it = list.constBegin(); whole && it != list.constEnd(); ++it) {
            int error = 0;
            const Digest digest = TargetReachable(it.key()) ? DigestOf(Target(it.key()), it.value(), error) : Digest::Other;
            if (digest == Digest::Unread) {
                m_result.reason = QStringLiteral("%1; %2 cannot be read (%3): every former file is kept")
                                      .arg(why, it.key(), SystemError(error));
                Log(m_result.reason);
                return LeaveToNextStart();
            }
            whole = digest == Digest::Same;
        }
    }

    int restored = 0;
    int dropped = 0;
    QStringList inPlace;   // files the install evidently put into place
    QStringList left;      // side files that stay
    for (const FoundSideFile& side : found) {
        const QString target = Target(side.target);
        if (!isFormer(side)) {
            // A staged file, or nothing an install keeps a former file in.
            RemoveEntry(side.path);
        } else if (!whole) {
            if (PutBack(side.path, target) == Former::Back)
                ++restored;
        } else if (RemoveEntry(side.path)) {
            ++dropped;
            inPlace.append(side.target);
        }
        Step();
        if (Exists(side.path))
            left.append(Relative(side.path));
    }
    FileList fetchedInPlace;
    bool fetchedNotInPlace = false;
    const QFileInfo temp(m_strTemp);
    if (!stagedLeft && temp.isDir() && !temp.isSymLink()) {
        QStringList fetched;
        FindFiles(m_strTemp, QString(), fetched);
        for (const QString& name : std::as_const(fetched)) {
            const QString md5 = FileMd5(Source(name));
            if (IsSafeRelativeName(name) && TargetReachable(name) && IsPlainFile(Target(name)) &&
                SameDigest(FileMd5(Target(name)), md5))
                fetchedInPlace.insert(name, md5);
            else
                fetchedNotInPlace = true;
        }
    }
    const bool installed = !stagedLeft && restored == 0 && left.isEmpty() && !fetchedNotInPlace;

    // The list names only files in place with their MD5, and those an install found whole
    // evidently put there.
    const FileList before = list;
    for (auto it = list.begin(); it != list.end();) {
        int error = 0;
        if (TargetReachable(it.key()) && DigestOf(Target(it.key()), it.value(), error) == Digest::Same)
            ++it;
        else
            it = list.erase(it);
    }
    if (installed) {
        for (auto it = fetchedInPlace.constBegin(); it != fetchedInPlace.constEnd(); ++it) {
            list.insert(it.key(), it.value());
            if (!inPlace.contains(it.key()))
                inPlace.append(it.key());
        }
        if (inPlace.isEmpty()) {
            for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
                if (TargetReachable(it.key()) && SameDigest(FileMd5(Target(it.key())), it.value()))
                    inPlace.append(it.key());
            }
        }
    }
    if (!whole)
        m_result.reason = QStringLiteral("%1; %2 former files put back").arg(why).arg(restored);
    else if (found.isEmpty() && fetchedInPlace.isEmpty() && installed)
        m_result.reason = QStringLiteral("%1; nothing of the install is left, the files in place are those listed").arg(why);
    else
        m_result.reason = QStringLiteral("%1; %2 former files dropped, %3 fetched files found in place")
                              .arg(why)
                              .arg(dropped)
                              .arg(fetchedInPlace.size());
    Log(m_result.reason);
    QString error;
    if (list != before && !WriteUpdateList(m_strList, list, &error)) {
        Trouble(error);
        return LeaveToNextStart();
    }
    if (!RemoveJournal())
        return LeaveToNextStart();
    for (const QString& side : std::as_const(left))
        Log(QStringLiteral("%1 cannot be settled: kept").arg(side));
    m_result.kept = left;
    m_result.settled = left.isEmpty();
    m_result.rolledBack = restored > 0;
    m_result.ok = installed;
    if (installed) {
        inPlace.sort();
        for (const QString& name : std::as_const(inPlace)) {
            if (list.contains(name))
                m_result.installed.append(name);
        }
    }
}

void Install::Settle()
{
    // A link in the journal's place (dangling, or a loop) is a journal that cannot be read,
    // not a missing one.
    if (!Exists(m_strJournal)) {
        m_result.ok = m_result.settled = true;   // nothing handed over: a plain restart
        return;
    }
    std::unique_ptr<FolderLock> lock;
    if (!m_options.folderLocked) {
        lock = std::make_unique<FolderLock>(m_strDir, m_options.waitForFolder);
        if (!lock->Held()) {
            m_result.reason = QStringLiteral("another program works on the folder");
            return;
        }
    }
    QString error;
    int trouble = 0;
    if (!ReadJournal(m_strJournal, m_journal, &error, &trouble)) {
        // A journal the machine will not let be read says nothing of the install: it stays.
        if (trouble != 0 && FaultOf(trouble, Touching::ProgramFolder) == Fault::Machine) {
            Unfinished(QStringLiteral("cannot read the install journal: %1").arg(SystemError(trouble)));
            return LeaveToNextStart();
        }
        // Written whole or not at all by the two programs: this one was not written by them.
        SettleWithoutJournal(error);
        return;
    }
    const QStringList outside = m_journal.NamesOutsideTheRule();
    if (m_journal.phase == Journal::Handed) {
        // Nothing is changed yet: what the rule leaves out is simply not part of the update.
        for (const QString& name : outside)
            Log(QStringLiteral("not part of an update, left out: %1").arg(name));
        QList<Journal::Entry> entries;
        for (const Journal::Entry& entry : m_journal.entries) {
            if (IsSafeRelativeName(entry.name))
                entries.append(entry);
        }
        m_journal.entries = entries;
        m_journal.createdFolders.clear();   // a hand-over has made none
    } else if (!outside.isEmpty()) {
        // Never written so by these programs: its flags cannot be trusted either.
        SettleWithoutJournal(QStringLiteral("the install journal names what no update may: %1").arg(outside.first()));
        return;
    }
    switch (m_journal.phase) {
    case Journal::Handed:
        if (!m_options.installHanded) {
            Log(QStringLiteral("an update that was handed over but not begun is dropped"));
            Drop();
            break;
        }
        m_journal.notInstalled.clear();   // an earlier try's
        switch (Stage()) {
        case Staging::Refused:
            Refuse(m_result.reason);
            break;
        case Staging::Failed:
            KeepHandOver();
            break;
        case Staging::Ready:
            if (WriteJournalNow(Journal::Committing))
                Commit(false);
            else
                LeaveToNextStart();   // the journal on disk, either one whole, says where to go on
            break;
        }
        break;
    case Journal::Committing:
        Log(QStringLiteral("finishing an install that was cut short"));
        Commit(true);
        break;
    case Journal::Done:
        Finish();
        break;
    }
}

InstallResult Install::Run()
{
    Settle();
    // What could not be done says why the install ended as it did.
    if (!m_troubles.isEmpty()) {
        const QString troubles = m_troubles.join(QStringLiteral("; "));
        m_result.reason = m_result.reason.isEmpty() ? troubles : m_result.reason + QStringLiteral("; ") + troubles;
    }
    return m_result;
}

} // namespace

FolderLock::FolderLock(const QString& folder, bool wait)
{
    m_fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    int rc;
    do {
        rc = ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    m_bHeld = rc == 0;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SideFile(const QString& target, const char* kind)
{
    const QFileInfo info(target);
    return QStringLiteral("%1/.%2.update-%3").arg(info.path(), info.fileName(), QLatin1String(kind));
}

InstallResult CompleteInstall(const QString& programDir, const InstallOptions& options)
{
    return Install(programDir, options).Run();
}

InstallResult SettleLeftInstall(const QString& programDir, bool folderLocked)
{
    InstallOptions options;
    options.installHanded = false;
    options.waitForFolder = false;
    options.folderLocked = folderLocked;
    return CompleteInstall(programDir, options);
}

ClientStep AfterLeftInstall(const QString& programDir, const std::function<bool(QString* error)>& step)
{
    ClientStep result;
    const QString dir = QDir::cleanPath(programDir);
    const QString journal = dir + QLatin1Char('/') + QLatin1String(kJournalName);
    const FolderLock lock(dir, false);
    if (!lock.Held()) {
        result.installLeft = true;
        result.why = QStringLiteral("another program works on the folder");
        return result;
    }
    if (Exists(journal)) {
        result.settling = true;
        result.settled = SettleLeftInstall(dir, true);
        if (Exists(journal)) {
            result.installLeft = true;
            result.why = result.settled.reason.isEmpty() ? QStringLiteral("the install journal is left") : result.settled.reason;
            return result;
        }
    }
    result.done = step(&result.why);
    return result;
}

QString InstallReport(const InstallResult& result)
{
    QString report;
    if (result.ok) {
        if (result.installed.isEmpty() && result.reason.isEmpty() && result.kept.isEmpty())
            return report;   // nothing was handed over
        report = QStringLiteral("update installed: %1 files").arg(result.installed.size());
        if (!result.reason.isEmpty())
            report += QStringLiteral("; ") + result.reason;
    } else if (!result.kept.isEmpty()) {
        report = QStringLiteral("update partly settled: ") + result.reason;
    } else if (result.rolledBack) {
        report = QStringLiteral("update rolled back: ") + result.reason;
    } else if (!result.settled) {
        report = QStringLiteral("update not finished: ") + result.reason;   // left to the next start
    } else {
        report = QStringLiteral("update not installed: ") + result.reason;
    }
    if (!result.kept.isEmpty())
        report += QStringLiteral("; side files kept: ") + result.kept.join(QStringLiteral(", "));
    return report;
}

namespace {

// The MD5 the waiting updater must have, or empty with the reason why none is trusted.
QString CheckedUpdaterMd5(const QString& dir, QString& reason)
{
    const QString serverList = dir + QLatin1Char('/') + QLatin1String(kServerListName);
    FileList list;
    if (!QFileInfo::exists(serverList) || !ReadUpdateList(serverList, list)) {
        reason = QStringLiteral("no server list names it");
        return QString();
    }
    QString refusal;
    if (IsRefusedUpdate(dir, FileMd5(serverList), &refusal)) {
        reason = QStringLiteral("its update was refused: %1").arg(refusal);
        return QString();
    }
    const QString md5 = list.value(QLatin1String(kUpdaterName));
    if (md5.isEmpty())
        reason = QStringLiteral("the server list does not name it");
    return md5;
}

} // namespace

UpdaterRefresh RefreshUpdater(const QString& programDir, const std::function<void(int)>& pauseMs, int copyAttempts)
{
    UpdaterRefresh result;
    const QString dir = QDir::cleanPath(programDir);
    const QString waiting = dir + QLatin1Char('/') + QLatin1String(kTempFolderName) + QLatin1Char('/') +
                            QLatin1String(kUpdaterName);
    if (!Exists(waiting))
        return result;   // nothing waits: no reason to give
    // "Temp" is the source of an install that is handed over or under way: left alone.
    const FolderLock lock(dir, false);
    if (!lock.Held() || Exists(dir + QLatin1Char('/') + QLatin1String(kJournalName))) {
        result.reason = QStringLiteral("an install is under way");
        return result;
    }

    const QString md5 = CheckedUpdaterMd5(dir, result.reason);
    if (!md5.isEmpty() && (!RealWay(dir, QLatin1String(kTempFolderName) + QLatin1Char('/') + QLatin1String(kUpdaterName)) ||
                           !IsPlainFile(waiting)))
        result.reason = QStringLiteral("not a plain file in a plain folder");
    else if (!md5.isEmpty() && !SameDigest(FileMd5(waiting), md5))
        result.reason = QStringLiteral("its MD5 differs from the server list");
    if (!result.reason.isEmpty()) {
        Log(QStringLiteral("the updater in Temp is not installed: %1").arg(result.reason));
        result.tempSpent = true;
        return result;
    }

    // While the updater changes, the installed list leaves it out; then it names the new one,
    // so the next check does not fetch it again.
    const QString listPath = dir + QLatin1Char('/') + QLatin1String(kInstalledListName);
    FileList installed;
    const bool listed = !QFileInfo::exists(listPath) || ReadUpdateList(listPath, installed);
    QString error;
    if (listed && installed.remove(QLatin1String(kUpdaterName)) > 0 && !WriteUpdateList(listPath, installed, &error)) {
        result.reason = error;
        return result;
    }

    const QString target = dir + QLatin1Char('/') + QLatin1String(kUpdaterName);
    const QString staged = SideFile(target, "new");
    // The installed updater's permissions (it runs); the fetched file has a plain file's.
    const QFile::Permissions permissions =
        QFileInfo::exists(target) ? QFile::permissions(target)
                                  : QFile::permissions(waiting) | QFile::ExeOwner | QFile::ExeUser;
    QString failure;
    for (int attempt = 0; attempt < copyAttempts; ++attempt) {
        Remove(staged);
        // The copy that is checked is the one that goes into place.
        if (!Base::FileOps::CopyFile(waiting, staged, nullptr))
            failure = SystemError(errno);
        else if (!SameDigest(FileMd5(staged), md5))
            failure = QStringLiteral("the copy's MD5 differs");
        else if (!QFile::setPermissions(staged, permissions))
            failure = QStringLiteral("its permissions cannot be set");
        else if (!Base::FileOps::Rename(staged, target, nullptr))
            failure = SystemError(errno);
        else {
            if (!SyncFolder(dir, &error))
                Log(error);   // in place, whole: a power cut now may bring the former one back
            result.replaced = result.tempSpent = true;
            break;
        }
        Remove(staged);
        if (pauseMs)
            pauseMs(1000);
    }
    if (!result.replaced) {
        result.reason = QStringLiteral("cannot be copied: %1").arg(failure);
        return result;
    }
    if (listed) {
        installed.insert(QLatin1String(kUpdaterName), md5);
        if (!WriteUpdateList(listPath, installed, &error))
            Log(error);
    }
    return result;
}

} // namespace Update
