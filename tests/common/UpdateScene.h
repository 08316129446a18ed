#pragma once
// An installation about to be updated, for the tests that drive the updater program: an old
// version in place with its installed list, the new files fetched into "Temp", the client's
// hand-over. And what must hold of an installation whatever happened to an install: the
// installed list names only files that are in place with the listed MD5.

#include "UpdateInstaller.h"
#include "UpdateLists.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace update_scene {

inline QString Md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

inline bool Write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The updater takes a machine-wide single-instance lock, so the tests that run it (also from
// other test processes started side by side) take turns. The programs a test starts do not
// inherit the turn: a client the updater restarted and nobody ended would hold it forever.
class UpdaterTurn
{
public:
    UpdaterTurn()
    {
        m_fd = ::open(qPrintable(QDir::tempPath() + QStringLiteral("/qarvel-updater-tests.lock")), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~UpdaterTurn()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UpdaterTurn(const UpdaterTurn&) = delete;
    UpdaterTurn& operator=(const UpdaterTurn&) = delete;

private:
    int m_fd = -1;
};

// Root writes into any folder and reads any file whatever its mode. While this lives, the
// calling thread, and the programs it starts with withoutWriteOverride, lose that power: a
// folder without write permission cannot be written, a file without read permission cannot be
// read, as for any other user.
class WithoutWriteOverride
{
public:
    WithoutWriteOverride()
    {
        m_bSaved = Capabilities(SYS_capget, m_saved);
        __user_cap_data_struct lowered[2];
        if (m_bSaved) {
            std::copy(m_saved, m_saved + 2, lowered);
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            Capabilities(SYS_capset, lowered);
        }
    }
    ~WithoutWriteOverride()
    {
        if (m_bSaved)
            Capabilities(SYS_capset, m_saved);
    }
    WithoutWriteOverride(const WithoutWriteOverride&) = delete;
    WithoutWriteOverride& operator=(const WithoutWriteOverride&) = delete;

    // In a child before it runs its program: the power is gone for good there.
    static void DropForGood()
    {
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    }

private:
    static bool Capabilities(long call, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(call, &header, data) == 0;
    }
    __user_cap_data_struct m_saved[2] = {};
    bool m_bSaved = false;
};

// Every folder of app (itself included) made read-only, or writable again.
inline void SetFoldersWritable(const QString& app, bool writable)
{
    QStringList folders{app};
    QDirIterator it(app, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isSymLink())
            ::chmod(qPrintable(folder), writable ? 0755 : 0555);
    }
}

struct UpdaterRun
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList launcher;                // a program that runs the updater, with its arguments
    bool withoutWriteOverride = false;   // WithoutWriteOverride for the updater
    QString* output = nullptr;           // what it wrote, when given
};

// Runs the updater program copied into the program folder (unless it lies there), as the client
// starts it; its exit code, -300 when it was killed.
inline int RunUpdater(const QString& app, const QString& updaterProgram, const UpdaterRun& run)
{
    class Process : public QProcess
    {
    public:
        bool dropOverride = false;

    protected:
        void setupChildProcess() override
        {
            if (dropOverride)
                WithoutWriteOverride::DropForGood();
        }
    };
    const QString updater = app + QStringLiteral("/Update");
    if (updaterProgram != updater) {
        QFile::remove(updater);
        if (!QFile::copy(updaterProgram, updater))
            return -100;
        QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner);
    }
    Process process;
    process.dropOverride = run.withoutWriteOverride;
    process.setProcessEnvironment(run.environment);
    process.setProcessChannelMode(run.output ? QProcess::MergedChannels : QProcess::ForwardedErrorChannel);
    const QStringList arguments{QStringLiteral("command")};
    if (run.launcher.isEmpty())
        process.start(updater, arguments);
    else
        process.start(run.launcher.first(), run.launcher.mid(1) + QStringList{updater} + arguments);
    const bool finished = process.waitForFinished(90000);
    if (run.output)
        *run.output = QString::fromUtf8(process.readAll());
    if (!finished)
        return -200;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -300;
}

inline int RunUpdater(const QString& app, const QString& updaterProgram,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      QString* output = nullptr)
{
    UpdaterRun run;
    run.environment = environment;
    run.output = output;
    return RunUpdater(app, updaterProgram, run);
}

// The line of the updater's output that reports the install ("update installed: ..."), or empty.
inline QString ReportLine(const QString& output)
{
    QString report;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("update ")))
            report = line;
    }
    return report;
}

#ifdef QARVEL_TEST_HOOKS
// An environment that makes the updater kill itself after this many changes to the disk.
inline QProcessEnvironment StopAfter(int steps)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QARVEL_UPDATE_STOP_AFTER_STEPS"), QString::number(steps));
    return environment;
}

// An environment whose file faults (QARVEL_FILE_FAULT, "write:3:ENOSPC,...") the updater meets.
inline QProcessEnvironment WithFileFaults(const QString& faults)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QARVEL_FILE_FAULT"), faults);
    return environment;
}
#endif

struct Scene
{
    QString app;
    Update::FileList oldList;   // installed before
    Update::FileList newList;   // handed over
    QMap<QString, QByteArray> oldFiles;
    QMap<QString, QByteArray> newFiles;
};

inline QByteArray Content(const QString& name, int version, int bytes)
{
    QByteArray data = name.toUtf8() + " version " + QByteArray::number(version) + "\n";
    while (data.size() < bytes)
        data += data.left(qMin(data.size(), bytes - data.size()));
    return data;
}

// In app: an old version in place (a client, libraries, a data file that stays), the new
// version's changed and added files (some in folders that do not exist yet) in "Temp", and
// the hand-over of the new list. client1 and client2 are the client's two versions.
inline Scene Prepare(const QString& app, int fileBytes, const QByteArray& client1, const QByteArray& client2,
                     int libraries = 5, int plugins = 4)
{
    Scene scene;
    scene.app = app;
    scene.oldFiles.insert(QStringLiteral("Qarvel"), client1);
    scene.newFiles.insert(QStringLiteral("Qarvel"), client2);
    for (int i = 0; i < libraries; ++i) {
        const QString name = QStringLiteral("lib/lib%1.so").arg(i);
        scene.oldFiles.insert(name, Content(name, 1, fileBytes));
        scene.newFiles.insert(name, Content(name, 2, fileBytes));
    }
    for (int i = 0; i < plugins; ++i) {
        const QString name = QStringLiteral("plugins/new/p%1.so").arg(i);
        scene.newFiles.insert(name, Content(name, 2, fileBytes));
    }
    const QString kept = QStringLiteral("data/kept.dat");
    scene.oldFiles.insert(kept, Content(kept, 1, fileBytes));
    scene.newFiles.insert(kept, Content(kept, 1, fileBytes));

    for (auto it = scene.oldFiles.constBegin(); it != scene.oldFiles.constEnd(); ++it) {
        Write(app + QLatin1Char('/') + it.key(), it.value());
        scene.oldList.insert(it.key(), Md5(it.value()));
    }
    QFile::setPermissions(app + QStringLiteral("/Qarvel"),
                          QFile::permissions(app + QStringLiteral("/Qarvel")) | QFile::ExeOwner);
    for (auto it = scene.newFiles.constBegin(); it != scene.newFiles.constEnd(); ++it) {
        scene.newList.insert(it.key(), Md5(it.value()));
        if (scene.oldList.value(it.key()) != scene.newList.value(it.key()))
            Write(app + QStringLiteral("/Temp/") + it.key(), it.value());
    }
    Update::WriteUpdateList(app + QStringLiteral("/filelist.update"), scene.oldList);
    Update::HandOverInstall(app, scene.newList, QStringLiteral("5ce4e"));
    return scene;
}

// Every entry below `folder` (links not followed) with its content, or its link target;
// leaveOut names top-level entries to pass over.
inline QMap<QString, QByteArray> Snapshot(const QString& folder, const QStringList& leaveOut = {})
{
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (leaveOut.contains(relative.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QFileInfo info(path);
        if (info.isSymLink())
            result.insert(relative, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            result.insert(relative, "<dir>");
        else
            result.insert(relative, Read(path));
    }
    return result;
}

// The entries that differ between two snapshots, comma-separated; empty when none does.
inline QString ChangedEntries(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList changed;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (!before.contains(it.key()))
            changed << it.key();
    }
    return changed.join(QLatin1Char(','));
}

// Side files of an install anywhere in the program folder ("Temp" aside).
inline QStringList SideFiles(const QString& app)
{
    QStringList found;
    QDirIterator it(app, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(app).relativeFilePath(path);
        if (!relative.startsWith(QStringLiteral("Temp/")) && relative.contains(QStringLiteral(".update-")))
            found << relative;
    }
    return found;
}

// How the journal at `path` stands to a hand-over (`handed`, the journal's bytes as the client
// wrote it): empty when it still hands over the same update (the same list's digest, the same
// names and MD5s), its note of why an updater could not stage it in `note`; else what differs.
inline QString AgainstHandOver(const QByteArray& handed, const QString& path, QString* note = nullptr)
{
    const QString copy = path + QStringLiteral(".handed-copy");
    Update::Journal before;
    const bool readBefore = Write(copy, handed) && Update::ReadJournal(copy, before);
    QFile::remove(copy);
    Update::Journal now;
    if (!readBefore || !Update::ReadJournal(path, now))
        return QStringLiteral("<unreadable journal>");
    if (note)
        *note = now.notInstalled;
    QStringList differs;
    if (now.phase != Update::Journal::Handed)
        differs << QStringLiteral("phase");
    if (now.source != before.source)
        differs << QStringLiteral("source");
    if (now.entries.size() != before.entries.size())
        differs << QStringLiteral("entries");
    for (int i = 0; i < qMin(now.entries.size(), before.entries.size()); ++i) {
        if (now.entries.at(i).name != before.entries.at(i).name || now.entries.at(i).md5 != before.entries.at(i).md5)
            differs << now.entries.at(i).name;
    }
    if (!now.createdFolders.isEmpty())
        differs << QStringLiteral("folders");
    return differs.join(QLatin1Char(','));
}

// Empty when every name of the installed list is in place with its MD5; else what is not.
inline QStringList Untruthful(const QString& app)
{
    QStringList wrong;
    Update::FileList list;
    const QString path = app + QStringLiteral("/filelist.update");
    if (QFileInfo::exists(path) && !Update::ReadUpdateList(path, list))
        return {QStringLiteral("<unreadable installed list>")};
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        if (!Update::SameDigest(Update::FileMd5(app + QLatin1Char('/') + it.key()), it.value()))
            wrong << it.key();
    }
    return wrong;
}

inline Update::FileList Installed(const QString& app)
{
    Update::FileList list;
    Update::ReadUpdateList(app + QStringLiteral("/filelist.update"), list);
    return list;
}

// Every file of `files` lies in app with that content.
inline QStringList Differing(const QString& app, const QMap<QString, QByteArray>& files)
{
    QStringList wrong;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (Read(app + QLatin1Char('/') + it.key()) != it.value())
            wrong << it.key();
    }
    return wrong;
}

// Which version the program folder holds whole: "old" (every file of the old version, none
// new to the new one), "new" (every file of the new version), else "mixed" with those that
// are neither.
inline QString Version(const Scene& scene)
{
    QStringList added;
    for (auto it = scene.newFiles.constBegin(); it != scene.newFiles.constEnd(); ++it) {
        if (!scene.oldFiles.contains(it.key()) && QFileInfo::exists(scene.app + QLatin1Char('/') + it.key()))
            added << it.key();
    }
    if (Differing(scene.app, scene.oldFiles).isEmpty() && added.isEmpty())
        return QStringLiteral("old");
    const QStringList notNew = Differing(scene.app, scene.newFiles);
    if (notNew.isEmpty())
        return QStringLiteral("new");
    return QStringLiteral("mixed: ") + notNew.join(QLatin1Char(','));
}

// An installation among files and folders that are not its own: root/app is the program
// folder (a client, a library, the list naming them, and "linked", a sub-folder that is a
// link to root/elsewhere), root holds outside.txt, the folder elsewhere with a file, the
// file's own side files and an empty folder sub, and the empty folder empty-outside. No
// update, however its journal reads, may change anything of root outside app.
struct Surroundings
{
    QString root;
    QString app;
    QByteArray client1 = "#!/bin/true\n# client 1\n";
    QByteArray client2 = "#!/bin/true\n# client 2\n";

    QString App(const QString& relative) const { return app + QLatin1Char('/') + relative; }
    QString Journal() const { return App(QLatin1String(Update::kJournalName)); }
    // Everything of root but the program folder, one "path: content" a line.
    std::vector<std::string> Outside() const
    {
        std::vector<std::string> lines;
        const QMap<QString, QByteArray> entries = Snapshot(root, {QStringLiteral("app")});
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
            lines.push_back(it.key().toStdString() + ": " + it.value().toStdString());
        return lines;
    }
};

inline Surroundings PrepareSurroundings(const QString& root)
{
    Surroundings scene;
    scene.root = root;
    scene.app = root + QStringLiteral("/app");
    Write(scene.App(QStringLiteral("Qarvel")), scene.client1);
    QFile::setPermissions(scene.App(QStringLiteral("Qarvel")),
                          QFile::permissions(scene.App(QStringLiteral("Qarvel"))) | QFile::ExeOwner);
    Write(scene.App(QStringLiteral("lib/libx.so")), "libx 1");
    Update::WriteUpdateList(scene.App(QStringLiteral("filelist.update")),
                            {{QStringLiteral("Qarvel"), Md5(scene.client1)}, {QStringLiteral("lib/libx.so"), Md5("libx 1")}});
    Write(root + QStringLiteral("/outside.txt"), "outside");
    Write(root + QStringLiteral("/elsewhere/victim.txt"), "victim");
    Write(root + QStringLiteral("/elsewhere/.victim.txt.update-old"), "the victim's own backup");
    Write(root + QStringLiteral("/elsewhere/.victim.txt.update-new"), "the victim's own draft");
    QDir().mkpath(root + QStringLiteral("/elsewhere/sub"));
    QDir().mkpath(root + QStringLiteral("/empty-outside"));
    QFile::link(root + QStringLiteral("/elsewhere"), scene.App(QStringLiteral("linked")));
    return scene;
}

// An entry of a journal, as the updater records it once it has begun.
inline Update::Journal::Entry JournalEntry(const QString& name, const QString& md5, bool had = false)
{
    Update::Journal::Entry entry;
    entry.name = name;
    entry.md5 = md5;
    entry.install = true;
    entry.had = had;
    return entry;
}

inline bool WriteJournal(const Surroundings& scene, Update::Journal::Phase phase, const QList<Update::Journal::Entry>& entries,
                         const QStringList& folders = {})
{
    Update::Journal journal;
    journal.source = QStringLiteral("5ce4e");
    journal.phase = phase;
    journal.entries = entries;
    journal.createdFolders = folders;
    return Update::WriteJournal(scene.Journal(), journal);
}

} // namespace update_scene
