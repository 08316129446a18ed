// A former file's copy (".<name>.update-old") is the only copy of the installed version's
// file: it goes only once the program folder is known whole and new by the lists' digests, it
// goes back otherwise, and while neither the journal nor the installed list can be read it
// stays. Driven through the updater program, as the client starts it.

#include "UpdateInstaller.h"
#include "UpdateLists.h"
#include "UpdateScene.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

using update_scene::Md5;
using update_scene::Read;
using update_scene::Write;
using Phase = Update::Journal::Phase;

const QByteArray kNotAJournal("<html><body>HTTP Status 500</body>");

// A program file in the program folder and one in a sub-folder, both changed by the update.
struct Installation
{
    QTemporaryDir root;
    update_scene::Scene scene;

    Installation()
    {
        scene.app = QDir(root.path()).canonicalPath() + QStringLiteral("/app");
        scene.oldFiles = {{QStringLiteral("app.bin"), "app.bin version 1\n"}, {QStringLiteral("sub/b.dat"), "b.dat version 1\n"}};
        scene.newFiles = {{QStringLiteral("app.bin"), "app.bin version 2\n"}, {QStringLiteral("sub/b.dat"), "b.dat version 2\n"}};
        for (auto it = scene.oldFiles.constBegin(); it != scene.oldFiles.constEnd(); ++it)
            scene.oldList.insert(it.key(), Md5(it.value()));
        for (auto it = scene.newFiles.constBegin(); it != scene.newFiles.constEnd(); ++it)
            scene.newList.insert(it.key(), Md5(it.value()));
        QDir().mkpath(App(QStringLiteral("sub")));
        QDir().mkpath(App(QStringLiteral("Temp")));
    }

    QString App(const QString& relative) const { return scene.app + QLatin1Char('/') + relative; }
    QString Journal() const { return App(QLatin1String(Update::kJournalName)); }
    // One file of the update in a state: the old or new version in place, the other beside it
    // as its former copy or staged.
    void Put(const QString& name, bool isNew) { Write(App(name), isNew ? scene.newFiles[name] : scene.oldFiles[name]); }
    void Former(const QString& name) { Write(Update::SideFile(App(name), "old"), scene.oldFiles[name]); }
    void Staged(const QString& name) { Write(Update::SideFile(App(name), "new"), scene.newFiles[name]); }
    void Fetched(const QString& name) { Write(App(QStringLiteral("Temp/") + name), scene.newFiles[name]); }
    void List(const Update::FileList& list) { Update::WriteUpdateList(App(QLatin1String(Update::kInstalledListName)), list); }
    void WriteJournal(Phase phase)
    {
        Update::Journal journal;
        journal.source = QStringLiteral("5ce4e");
        journal.phase = phase;
        for (auto it = scene.newList.constBegin(); it != scene.newList.constEnd(); ++it) {
            Update::Journal::Entry entry;
            entry.name = it.key();
            entry.md5 = it.value();
            entry.install = entry.had = true;
            entry.was = scene.oldList.value(it.key());
            journal.entries.append(entry);
        }
        ASSERT_TRUE(Update::WriteJournal(Journal(), journal));
    }
    // The updater, copied in while the folder can be written.
    QString Updater() const
    {
        const QString updater = App(QStringLiteral("Update"));
        if (!QFileInfo::exists(updater)) {
            QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), updater);
            QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner);
        }
        return updater;
    }
    // Runs the updater; its report line.
    QString RunUpdater(bool withoutWriteOverride = false) const
    {
        update_scene::UpdaterTurn turn;
        update_scene::UpdaterRun run;
        QString output;
        run.output = &output;
        run.withoutWriteOverride = withoutWriteOverride;
        const int code = update_scene::RunUpdater(scene.app, Updater(), run);
        EXPECT_EQ(0, code) << output.toStdString();
        return update_scene::ReportLine(output);
    }
};

} // namespace

// A program folder that cannot be written, a journal that cannot be read and a staged file
// left: the first start removes the staged file but cannot put app.bin's former file back.
// That file stays, and the next start, in a folder that can be written, puts it back rather
// than take the missing staged file for an install run to its end: the program is never left
// half new without the only copy of its former app.bin.
TEST(UpdaterFormerFiles, FormerFileThatCannotGoBackYetIsPutBackByTheNextStart)
{
    Installation inst;
    inst.Put(QStringLiteral("app.bin"), true);
    inst.Former(QStringLiteral("app.bin"));
    inst.Put(QStringLiteral("sub/b.dat"), false);
    inst.Staged(QStringLiteral("sub/b.dat"));
    inst.Fetched(QStringLiteral("app.bin"));
    inst.Fetched(QStringLiteral("sub/b.dat"));
    inst.List({});   // the changing files left out while they change
    Write(inst.Journal(), kNotAJournal);
    const QString formerCopy = Update::SideFile(inst.App(QStringLiteral("app.bin")), "old");
    inst.Updater();

    // The program folder cannot be written; its sub-folder can.
    {
        const update_scene::WithoutWriteOverride noOverride;
        ASSERT_EQ(0, ::chmod(qPrintable(inst.scene.app), 0555));
        const QString report = inst.RunUpdater(true);
        ::chmod(qPrintable(inst.scene.app), 0755);
        EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: "))) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << report.toStdString();
    }
    EXPECT_EQ(inst.scene.oldFiles.value(QStringLiteral("app.bin")), Read(formerCopy));
    EXPECT_TRUE(QFileInfo::exists(inst.Journal()));

    const QString report = inst.RunUpdater();
    EXPECT_TRUE(report.startsWith(QLatin1String("update rolled back: "))) << report.toStdString();
    EXPECT_EQ("old", update_scene::Version(inst.scene).toStdString());
    EXPECT_EQ("", update_scene::SideFiles(inst.scene.app).join(QLatin1Char(',')).toStdString());
    EXPECT_EQ("", update_scene::Untruthful(inst.scene.app).join(QLatin1Char(',')).toStdString());
    EXPECT_FALSE(QFileInfo::exists(inst.Journal()));
}

// What the journal and the installed list say decides whether the former files go: only when
// every file of the update is in place with its new MD5. Otherwise they go back; while neither
// list can be read, every side file stays, and so does the journal. A "done" install whose
// files are in place is reported installed, also when its journal was cut to nothing. An
// update rolled back, not refused, stays handed over, noting why, to be tried again.
TEST(UpdaterFormerFiles, FormerFilesGoOnlyOnceTheFolderIsKnownWholeAndNew)
{
    struct Case
    {
        const char* name;
        std::function<void(Installation&)> prepare;
        const char* report;    // how the report begins
        const char* version;   // what the folder holds afterwards: "old", "new", "unchanged"
        bool journalStays;
    };
    const auto bothNewWithFormers = [](Installation& inst) {
        for (const QString& name : inst.scene.newFiles.keys()) {
            inst.Put(name, true);
            inst.Former(name);
        }
    };
    const auto bothNewAndListed = [](Installation& inst) {
        for (const QString& name : inst.scene.newFiles.keys())
            inst.Put(name, true);
        inst.List(inst.scene.newList);
    };
    const std::vector<Case> cases = {
        {"journal unreadable, the list leaves the changed files out",
         [&](Installation& inst) {
             bothNewWithFormers(inst);
             inst.List({});
             Write(inst.Journal(), kNotAJournal);
         },
         "update rolled back: ", "old", false},
        {"journal unreadable, the list names every changed file in place",
         [&](Installation& inst) {
             bothNewWithFormers(inst);
             inst.List(inst.scene.newList);
             Write(inst.Journal(), kNotAJournal);
         },
         "update installed: 2 files", "new", false},
        {"journal and installed list unreadable",
         [&](Installation& inst) {
             bothNewWithFormers(inst);
             Write(inst.App(QLatin1String(Update::kInstalledListName)), "<FileList><FileName md5=");
             Write(inst.Journal(), kNotAJournal);
         },
         "update not finished: ", "unchanged", true},
        {"journal unreadable, half new, the installed list unreadable",
         [&](Installation& inst) {
             inst.Put(QStringLiteral("app.bin"), true);
             inst.Former(QStringLiteral("app.bin"));
             inst.Put(QStringLiteral("sub/b.dat"), false);
             Write(inst.App(QLatin1String(Update::kInstalledListName)), "");
             Write(inst.Journal(), kNotAJournal);
         },
         "update not finished: ", "unchanged", true},
        {"done, a file no longer the new version",
         [&](Installation& inst) {
             bothNewWithFormers(inst);
             Write(inst.App(QStringLiteral("sub/b.dat")), "b.dat changed since");
             inst.List(inst.scene.newList);
             inst.WriteJournal(Phase::Done);
         },
         "update rolled back: ", "old", true},
        {"done, the former files and fetched copies gone",
         [&](Installation& inst) {
             bothNewAndListed(inst);
             inst.WriteJournal(Phase::Done);
         },
         "update installed: 2 files", "new", false},
        {"done, cut to nothing, the former files and fetched copies gone",
         [&](Installation& inst) {
             bothNewAndListed(inst);
             Write(inst.Journal(), "");
         },
         "update installed: 2 files", "new", false},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        c.prepare(inst);
        inst.Updater();
        const QMap<QString, QByteArray> before = update_scene::Snapshot(inst.scene.app);

        const QString report = inst.RunUpdater();

        EXPECT_TRUE(report.startsWith(QLatin1String(c.report))) << report.toStdString();
        EXPECT_EQ(c.journalStays, QFileInfo::exists(inst.Journal()));
        Update::Journal journal;
        if (c.journalStays && std::string(c.version) != "unchanged") {
            ASSERT_TRUE(Update::ReadJournal(inst.Journal(), journal));
            EXPECT_EQ(Update::Journal::Handed, journal.phase);
            // The scene has no client: the updater says so after the install's own words.
            EXPECT_EQ(report.mid(report.indexOf(QLatin1String(": ")) + 2),
                      journal.notInstalled + QLatin1String("; the client could not be started again: ") +
                          QString::fromLocal8Bit(std::strerror(ENOENT)))
                << report.toStdString();
        }
        if (std::string(c.version) == "unchanged") {
            EXPECT_EQ("", update_scene::ChangedEntries(before, update_scene::Snapshot(inst.scene.app)).toStdString());
        } else {
            EXPECT_EQ(c.version, update_scene::Version(inst.scene).toStdString());
            EXPECT_EQ("", update_scene::SideFiles(inst.scene.app).join(QLatin1Char(',')).toStdString());
            EXPECT_EQ("", update_scene::Untruthful(inst.scene.app).join(QLatin1Char(',')).toStdString());
        }
    }
}

// With the journal garbled, a former file goes only when every file the installed list names
// has its MD5, not only the former files' own targets: while another program file holds
// foreign bytes the folder is not known whole, and each former file, the only copy of its
// version, goes back. The foreign file is left as it is and the list no longer names it.
TEST(UpdaterFormerFiles, FormerFilesGoBackWhileAnotherListedFileIsForeign)
{
    struct Case
    {
        const char* name;
        std::function<void(Installation&)> prepare;
        QMap<QString, QByteArray> after;   // what the program files hold once settled
    };
    const QByteArray foreign("foreign bytes\n");
    const std::vector<Case> cases = {
        {"a file the update leaves alone",
         [&](Installation& inst) {
             for (const QString& name : inst.scene.newFiles.keys()) {
                 inst.Put(name, true);
                 inst.Former(name);
             }
             Update::FileList list = inst.scene.newList;
             list.insert(QStringLiteral("lib/other.so"), Md5("other.so version 1\n"));
             inst.List(list);
             Write(inst.App(QStringLiteral("lib/other.so")), foreign);
         },
         {{QStringLiteral("app.bin"), "app.bin version 1\n"},
          {QStringLiteral("sub/b.dat"), "b.dat version 1\n"},
          {QStringLiteral("lib/other.so"), foreign}}},
        {"a file of the update whose former file already went",
         [&](Installation& inst) {
             Write(inst.App(QStringLiteral("app.bin")), foreign);
             inst.Put(QStringLiteral("sub/b.dat"), true);
             inst.Former(QStringLiteral("sub/b.dat"));
             inst.List(inst.scene.newList);
         },
         {{QStringLiteral("app.bin"), foreign}, {QStringLiteral("sub/b.dat"), "b.dat version 1\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        c.prepare(inst);
        Write(inst.Journal(), kNotAJournal);

        const QString report = inst.RunUpdater();

        EXPECT_TRUE(report.startsWith(QLatin1String("update rolled back: "))) << report.toStdString();
        EXPECT_EQ("", update_scene::Differing(inst.scene.app, c.after).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ("", update_scene::SideFiles(inst.scene.app).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ("", update_scene::Untruthful(inst.scene.app).join(QLatin1Char(',')).toStdString());
        EXPECT_FALSE(QFileInfo::exists(inst.Journal()));
    }
}

// A file the machine will not let be read (here: no read permission, for a program without
// root's power to read anyway) says nothing of the install: a journal is not taken for a
// garbled one, a file in place not for a changed one. Nothing changes, the report says not
// finished and why, and once the file can be read the install is finished.
TEST(UpdaterFormerFiles, FileThatCannotBeReadLeavesEverythingAsItIs)
{
    struct Case
    {
        const char* name;
        const char* unreadable;   // relative to the program folder
        Phase phase;              // the journal's; Handed: garbled
        const char* said;         // what the report names
    };
    const std::vector<Case> cases = {
        {"the journal, while committing", Update::kJournalName, Phase::Committing, "cannot read the install journal: "},
        {"a file in place, the journal done", "app.bin", Phase::Done, "cannot read app.bin: "},
        {"a listed file, the journal garbled", "app.bin", Phase::Handed, "app.bin cannot be read ("},
    };
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        for (const QString& name : inst.scene.newFiles.keys()) {
            inst.Put(name, true);
            inst.Former(name);
        }
        // While committing the list leaves the changing files out; once done it names them.
        inst.List(c.phase == Phase::Committing ? Update::FileList() : inst.scene.newList);
        if (c.phase == Phase::Handed)
            Write(inst.Journal(), kNotAJournal);
        else
            inst.WriteJournal(c.phase);
        inst.Updater();
        const QString unreadable = inst.App(QLatin1String(c.unreadable));
        ASSERT_EQ(0, ::chmod(qPrintable(unreadable), 0));
        const QMap<QString, QByteArray> before = update_scene::Snapshot(inst.scene.app, {QLatin1String(c.unreadable)});

        const QString report = inst.RunUpdater(true);

        EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: "))) << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String(c.said) + denied)) << report.toStdString();
        EXPECT_EQ("", update_scene::ChangedEntries(before, update_scene::Snapshot(inst.scene.app, {QLatin1String(c.unreadable)}))
                          .toStdString());

        ASSERT_EQ(0, ::chmod(qPrintable(unreadable), 0644));
        const QString finished = inst.RunUpdater();
        EXPECT_TRUE(finished.startsWith(QLatin1String("update installed: 2 files"))) << finished.toStdString();
        EXPECT_EQ("new", update_scene::Version(inst.scene).toStdString());
        EXPECT_EQ("", update_scene::SideFiles(inst.scene.app).join(QLatin1Char(',')).toStdString());
        EXPECT_FALSE(QFileInfo::exists(inst.Journal()));
    }
}

#ifdef QARVEL_TEST_HOOKS
// An install left half-done (the updater killed after each of its changes in turn) holds what
// settling it needs, its former files among it: a later update's hand-over is refused while its
// journal is there and leaves it byte for byte. The updater started over it settles it first,
// every file of one version and nothing of it left; the later update is then handed over and
// installed.
TEST(UpdaterFormerFiles, LaterHandOverWaitsForTheInstallLeftToBeSettled)
{
    const QByteArray client1("#!/bin/true\n# client 1\n");
    const QByteArray client2("#!/bin/true\n# client 2\n");
    const QByteArray client3("#!/bin/true\n# client 3\n");
    int left = 0;
    for (int steps = 1;; ++steps) {
        SCOPED_TRACE(steps);
        ASSERT_LT(steps, 200);
        QTemporaryDir root;
        const QString app = QDir(root.path()).canonicalPath() + QStringLiteral("/app");
        const update_scene::Scene scene = update_scene::Prepare(app, 100, client1, client2, 1, 1);
        const QString journal = app + QLatin1Char('/') + QLatin1String(Update::kJournalName);
        const auto runUpdater = [&app](const QProcessEnvironment& environment) {
            update_scene::UpdaterTurn turn;
            QString output;
            const int code = update_scene::RunUpdater(app, QStringLiteral(UPDATER_PROGRAM_PATH), environment, &output);
            return std::make_pair(code, update_scene::ReportLine(output));
        };
        const int code = runUpdater(update_scene::StopAfter(steps)).first;
        if (code == 0)
            break;   // no change left to stop after
        ASSERT_EQ(-300, code);
        if (!QFileInfo::exists(journal))
            continue;   // killed after its last change
        ++left;
        const QByteArray leftJournal = Read(journal);

        Update::FileList later = scene.newList;
        later.insert(QStringLiteral("Qarvel"), Md5(client3));
        QString error;
        EXPECT_FALSE(Update::HandOverInstall(app, later, QStringLiteral("1a7e2"), &error));
        EXPECT_TRUE(error.startsWith(QLatin1String("an install journal is left"))) << error.toStdString();
        EXPECT_EQ(leftJournal, Read(journal));

        const QString settled = runUpdater(QProcessEnvironment::systemEnvironment()).second;
        EXPECT_FALSE(settled.startsWith(QLatin1String("update not finished"))) << settled.toStdString();
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ("", update_scene::SideFiles(app).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ("", update_scene::Untruthful(app).join(QLatin1Char(',')).toStdString());
        const QString version = update_scene::Version(scene);
        EXPECT_TRUE(version == QLatin1String("old") || version == QLatin1String("new")) << version.toStdString();

        ASSERT_TRUE(Write(app + QStringLiteral("/Temp/Qarvel"), client3));
        ASSERT_TRUE(Update::HandOverInstall(app, later, QStringLiteral("1a7e2"), &error)) << error.toStdString();
        const QString installed = runUpdater(QProcessEnvironment::systemEnvironment()).second;
        EXPECT_TRUE(installed.startsWith(QLatin1String("update installed: "))) << installed.toStdString();
        EXPECT_EQ(client3, Read(app + QStringLiteral("/Qarvel")));
        EXPECT_EQ("", update_scene::SideFiles(app).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ("", update_scene::Untruthful(app).join(QLatin1Char(',')).toStdString());
        if (HasFailure())
            return;
    }
    EXPECT_GT(left, 3);
}
#endif
