// The updater on a disk that refuses a write, a sync or a rename (full, read-only, denied, or a
// file-size limit): every list, journal and refusal it writes is the former one whole or the
// new one whole, never a cut one, and it never reports an update installed or rolled back that
// is not: a step that fails leaves the install not finished, with the system's reason, for the
// next start to settle. The machine's trouble never makes the update refused. Driven through the updater program with the file fault point
// (QARVEL_FILE_FAULT) and through the file-size limit launcher.

#include "UpdateInstaller.h"
#include "UpdateLists.h"
#include "UpdateScene.h"

#include "base/FileOps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include <cerrno>
#include <cstring>

namespace {

using update_scene::Read;

const QByteArray kClient1("#!/bin/true\n# client 1\n");
const QByteArray kClient2("#!/bin/true\n# client 2\n");

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A program folder of its own with an update handed over, and the updater copied in.
struct Installation
{
    QTemporaryDir root;
    QString app = QDir(root.path()).canonicalPath() + QStringLiteral("/app");
    update_scene::Scene scene;

    Installation(int fileBytes, int libraries, int plugins)
    {
        scene = update_scene::Prepare(app, fileBytes, kClient1, kClient2, libraries, plugins);
        QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), Updater());
        QFile::setPermissions(Updater(), QFile::permissions(Updater()) | QFile::ExeOwner);
    }
    QString App(const char* relative) const { return app + QLatin1Char('/') + QLatin1String(relative); }
    QString Updater() const { return App("Update"); }
    QString Journal() const { return App(Update::kJournalName); }

    // Runs the updater, through the launcher when given; its whole output.
    QString Run(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                const QStringList& launcher = {}) const
    {
        update_scene::UpdaterTurn turn;
        update_scene::UpdaterRun run;
        run.environment = environment;
        run.launcher = launcher;
        QString output;
        run.output = &output;
        EXPECT_EQ(0, update_scene::RunUpdater(app, Updater(), run)) << output.toStdString();
        return output;
    }

    // The update's own files that lie in the program folder read whole: none is cut.
    std::string CutFiles() const
    {
        std::string cut;
        Update::FileList list;
        for (const char* name : {Update::kInstalledListName, Update::kRefusedListName}) {
            if (QFileInfo::exists(App(name)) && !Update::ReadUpdateList(App(name), list))
                cut += std::string(name) + " ";
        }
        Update::Journal journal;
        if (QFileInfo::exists(Journal()) && !Update::ReadJournal(Journal(), journal))
            cut += Update::kJournalName;
        return cut;
    }

    // What the next start, on a disk that takes everything, leaves (one is needed only while
    // the journal is there): nothing half-done, every file of one version, a list that names
    // only files in place.
    void ExpectSettledByTheNextStart() const
    {
        if (QFileInfo::exists(Journal())) {
            const QString report = update_scene::ReportLine(Run());
            EXPECT_FALSE(report.startsWith(QLatin1String("update not finished"))) << report.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        EXPECT_EQ("", update_scene::SideFiles(app).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ("", update_scene::Untruthful(app).join(QLatin1Char(',')).toStdString());
        const QString version = update_scene::Version(scene);
        EXPECT_TRUE(version == QLatin1String("old") || version == QLatin1String("new")) << version.toStdString();
        if (version == QLatin1String("new")) {
            EXPECT_EQ(scene.newList, update_scene::Installed(app));
        }
    }
};

} // namespace

#ifdef QARVEL_TEST_HOOKS
// A staged copy that the machine refuses (no room, a file-size limit) is no refusal of the
// update: nothing in place changes, what was staged goes, the hand-over stays and notes why, the
// report says not finished with the system's reason, nothing is recorded as refused (the client
// fetches that list again), and the next start installs the update.
TEST(UpdaterOnAFullDisk, StagedCopyTheMachineRefusesLeavesTheUpdateToBeTriedAgain)
{
    struct Case
    {
        const char* name;
        QStringList faults;     // the fault point: every try of the first copy
        int fsizeLimit;         // else a file-size limit below the library's size
        const char* refusedCopy;
        int error;
    };
    QStringList everyTry;
    for (int write = 1; write <= 5; ++write)
        everyTry << QStringLiteral("write:%1:ENOSPC").arg(write);
    const std::vector<Case> cases = {
        {"no room", everyTry, 0, "Qarvel", ENOSPC},
        {"a 1 KiB file-size limit", {}, 1024, "lib/lib0.so", EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst(2000, 1, 0);   // the library passes 1 KiB, the journal and lists do not
        const QByteArray handOver = Read(inst.Journal());
        ASSERT_LT(handOver.size(), 1024);
        const QMap<QString, QByteArray> before =
            update_scene::Snapshot(inst.app, {QStringLiteral("Update"), QLatin1String(Update::kJournalName)});

        const QString output =
            c.fsizeLimit > 0 ? inst.Run(QProcessEnvironment::systemEnvironment(),
                                        {QStringLiteral(QARVEL_FSIZE_LIMIT_PATH), QString::number(c.fsizeLimit)})
                             : inst.Run(update_scene::WithFileFaults(c.faults.join(QLatin1Char(','))));
        const QString report = update_scene::ReportLine(output);

        EXPECT_TRUE(report.startsWith(QStringLiteral("update not finished: cannot copy %1: %2")
                                          .arg(QLatin1String(c.refusedCopy), ErrorText(c.error))))
            << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(inst.App(Update::kRefusedListName)));
        EXPECT_FALSE(Update::IsRefusedUpdate(inst.app, QStringLiteral("5ce4e")));
        QString note;
        EXPECT_EQ("", update_scene::AgainstHandOver(handOver, inst.Journal(), &note).toStdString());
        EXPECT_TRUE(note.startsWith(QStringLiteral("cannot copy %1: %2").arg(QLatin1String(c.refusedCopy), ErrorText(c.error))))
            << note.toStdString();
        EXPECT_EQ("", update_scene::ChangedEntries(before, update_scene::Snapshot(inst.app, {QStringLiteral("Update"),
                                                                                              QLatin1String(Update::kJournalName)}))
                          .toStdString());

        inst.ExpectSettledByTheNextStart();
        EXPECT_EQ("new", update_scene::Version(inst.scene).toStdString());
    }
}

// The same, in the installer, for each kind of trouble of a machine (no room, over quota, a
// file-size limit, a failing or read-only disk) on the copy's write or its sync.
TEST(UpdaterOnAFullDisk, EachTroubleOfTheMachineWhileStagingIsNoRefusal)
{
    struct Case
    {
        Base::FileOps::Op op;
        int error;
    };
    const std::vector<Case> cases = {{Base::FileOps::Op::Write, ENOSPC}, {Base::FileOps::Op::Write, EDQUOT},
                                     {Base::FileOps::Op::Write, EFBIG},  {Base::FileOps::Op::Sync, EIO},
                                     {Base::FileOps::Op::Write, EROFS},  {Base::FileOps::Op::Sync, EROFS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ErrorText(c.error).toStdString());
        Installation inst(200, 1, 1);
        const QByteArray handOver = Read(inst.Journal());
        const QMap<QString, QByteArray> before = update_scene::Snapshot(inst.app, {QLatin1String(Update::kJournalName)});
        Update::InstallOptions options;
        options.retryPauseMs = 0;

        Base::FileOps::DisarmFaults();
        for (int n = 1; n <= options.copyAttempts; ++n)
            Base::FileOps::ArmFault(c.op, n, c.error);
        const Update::InstallResult result = Update::CompleteInstall(inst.app, options);
        Base::FileOps::DisarmFaults();

        const QString report = Update::InstallReport(result);
        EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: cannot copy Qarvel: ") + ErrorText(c.error)))
            << report.toStdString();
        EXPECT_FALSE(Update::IsRefusedUpdate(inst.app, QStringLiteral("5ce4e")));
        QString note;
        EXPECT_EQ("", update_scene::AgainstHandOver(handOver, inst.Journal(), &note).toStdString());
        EXPECT_TRUE(note.startsWith(QLatin1String("cannot copy Qarvel: ") + ErrorText(c.error))) << note.toStdString();
        EXPECT_EQ("", update_scene::ChangedEntries(before, update_scene::Snapshot(inst.app, {QLatin1String(Update::kJournalName)}))
                          .toStdString());

        EXPECT_TRUE(Update::CompleteInstall(inst.app, options).ok);
        EXPECT_EQ("new", update_scene::Version(inst.scene).toStdString());
    }
}

// An update that is wrong in itself (a fetched file whose MD5 differs from the list) is refused,
// but on a full disk the refusal cannot be written: nothing counts as refused and no empty
// refusal takes its place; the hand-over stays whole, the report says not finished and why,
// and the next start records the refusal.
TEST(UpdaterOnAFullDisk, RefusalThatCannotBeWrittenLeavesTheUpdateNotFinished)
{
    Installation inst(200, 1, 0);
    ASSERT_TRUE(update_scene::Write(inst.App("Temp/lib/lib0.so"), "not what the list says"));
    const QByteArray handOver = Read(inst.Journal());
    const QMap<QString, QByteArray> before = update_scene::Snapshot(inst.app, {QStringLiteral("Update")});

    const QString report = update_scene::ReportLine(inst.Run(update_scene::WithFileFaults(QStringLiteral("write:1:ENOSPC"))));

    EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: MD5 of lib/lib0.so does not match the update list")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("cannot record the refusal: ")) && report.contains(ErrorText(ENOSPC)))
        << report.toStdString();
    EXPECT_FALSE(QFileInfo::exists(inst.App(Update::kRefusedListName)));
    EXPECT_EQ(handOver, Read(inst.Journal()));
    EXPECT_EQ("", update_scene::ChangedEntries(before, update_scene::Snapshot(inst.app, {QStringLiteral("Update")})).toStdString());

    inst.ExpectSettledByTheNextStart();
    EXPECT_EQ("old", update_scene::Version(inst.scene).toStdString());
    EXPECT_TRUE(Update::IsRefusedUpdate(inst.app, QStringLiteral("5ce4e")));
}

// The client's start after an updater that did not install the update for the machine's
// trouble (it could not stage it, or could not finish a commit and put the former files back) drops the
// hand-over, refuses nothing and says which server list's update is not installed, and why, as
// the updater noted it. An updater that cannot write its note either leaves the journal as it
// was, and the start, which settles it, still says which list's update is not installed.
TEST(UpdaterOnAFullDisk, ClientsStartDropsAnUpdateTheMachineKeptOutAndSaysWhy)
{
    QStringList everyTry;   // of the first copy
    for (int write = 1; write <= 5; ++write)
        everyTry << QStringLiteral("write:%1:ENOSPC").arg(write);
    const QString notCopied = QLatin1String("cannot copy Qarvel: ") + ErrorText(ENOSPC);
    const QString notInPlace = QLatin1String("cannot put Qarvel into place: ") + ErrorText(EROFS);
    struct Case
    {
        const char* name;
        QStringList faults;
        QString report;   // how the updater's report begins
        QString note;     // how the hand-over's note begins; empty: the journal stays as it was
        Update::Journal::Phase left;
    };
    const std::vector<Case> cases = {
        {"not staged", everyTry, QLatin1String("update not finished: ") + notCopied, notCopied, Update::Journal::Handed},
        {"not staged, no room for the note either", everyTry + QStringList{QStringLiteral("write:6:ENOSPC")},
         QLatin1String("update not finished: ") + notCopied, QString(), Update::Journal::Handed},
        // The third rename puts the first file into place; the sixth writes the note.
        {"put back", {QStringLiteral("rename:3:EROFS")}, QLatin1String("update not finished: ") + notInPlace, notInPlace,
         Update::Journal::Handed},
        {"put back, the note refused too", {QStringLiteral("rename:3:EROFS"), QStringLiteral("rename:6:EROFS")},
         QLatin1String("update not finished: ") + notInPlace, QString(), Update::Journal::Committing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst(200, 1, 0);
        const QByteArray handOver = Read(inst.Journal());
        const QStringList leaveOut{QStringLiteral("Update"), QLatin1String(Update::kJournalName)};
        const QMap<QString, QByteArray> before = update_scene::Snapshot(inst.app, leaveOut);

        const QString report =
            update_scene::ReportLine(inst.Run(update_scene::WithFileFaults(c.faults.join(QLatin1Char(',')))));
        EXPECT_TRUE(report.startsWith(c.report)) << report.toStdString();
        Update::Journal journal;
        ASSERT_TRUE(Update::ReadJournal(inst.Journal(), journal));
        EXPECT_EQ(c.left, journal.phase);
        if (!c.note.isEmpty()) {
            EXPECT_EQ("", update_scene::AgainstHandOver(handOver, inst.Journal()).toStdString());
            EXPECT_TRUE(journal.notInstalled.startsWith(c.note)) << journal.notInstalled.toStdString();
        } else {
            EXPECT_TRUE(report.contains(QLatin1String("cannot note why in the hand-over: "))) << report.toStdString();
            if (c.left == Update::Journal::Handed) {
                EXPECT_EQ(handOver, Read(inst.Journal()));
            }
        }
        EXPECT_EQ("old", update_scene::Version(inst.scene).toStdString());

        const Update::InstallResult start = Update::SettleLeftInstall(inst.app);
        EXPECT_TRUE(start.settled);
        EXPECT_FALSE(start.ok);
        EXPECT_EQ("5ce4e", start.notInstalledSource.toStdString());
        if (c.left == Update::Journal::Handed) {
            EXPECT_EQ(journal.notInstalled, start.notInstalledWhy);
        } else {
            EXPECT_FALSE(start.notInstalledWhy.isEmpty());   // the start's own roll-back says why
        }
        const QString said = Update::InstallReport(start);
        EXPECT_TRUE(said.startsWith(QLatin1String("update not installed: "))) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(inst.Journal()));
        EXPECT_FALSE(Update::IsRefusedUpdate(inst.app, QStringLiteral("5ce4e")));
        EXPECT_EQ("", update_scene::ChangedEntries(before, update_scene::Snapshot(inst.app, leaveOut)).toStdString());
    }
}

// A commit that the machine stops at the second or third file (a read-only or failing disk, no
// room, a quota, a folder that cannot be written) puts back what went into place, refuses
// nothing and is never "rolled back": the report says not finished with the system's reason,
// the hand-over stays noting it, and the next start installs the update.
TEST(UpdaterOnAFullDisk, CommitTheMachineStopsIsNotFinishedAndNeverRolledBack)
{
    struct Case
    {
        int rename;   // the 1st writes the "committing" journal, the 2nd the list, then one per file
        const char* errorName;
        int error;
        const char* file;
    };
    const std::vector<Case> cases = {
        {4, "EROFS", EROFS, "lib/lib0.so"}, {5, "EROFS", EROFS, "lib/lib1.so"}, {4, "EIO", EIO, "lib/lib0.so"},
        {5, "ENOSPC", ENOSPC, "lib/lib1.so"}, {4, "EDQUOT", EDQUOT, "lib/lib0.so"}, {5, "EACCES", EACCES, "lib/lib1.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.errorName) + " at " + c.file);
        Installation inst(200, 2, 0);
        const QByteArray handOver = Read(inst.Journal());
        const QString notInPlace = QStringLiteral("cannot put %1 into place: %2").arg(QLatin1String(c.file), ErrorText(c.error));

        const QString output =
            inst.Run(update_scene::WithFileFaults(QStringLiteral("rename:%1:%2").arg(c.rename).arg(QLatin1String(c.errorName))));
        const QString report = update_scene::ReportLine(output);

        EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: ") + notInPlace)) << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String("rolled back"))) << output.toStdString();
        EXPECT_EQ("old", update_scene::Version(inst.scene).toStdString());
        EXPECT_EQ("", update_scene::SideFiles(inst.app).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ("", update_scene::Untruthful(inst.app).join(QLatin1Char(',')).toStdString());
        EXPECT_FALSE(Update::IsRefusedUpdate(inst.app, QStringLiteral("5ce4e")));
        QString note;
        EXPECT_EQ("", update_scene::AgainstHandOver(handOver, inst.Journal(), &note).toStdString());
        EXPECT_TRUE(note.startsWith(notInPlace)) << note.toStdString();

        inst.ExpectSettledByTheNextStart();
        EXPECT_EQ("new", update_scene::Version(inst.scene).toStdString());
    }
}

// The client's start finishing an install cut short in its commit, stopped there by the
// machine: the files go back, the journal goes, and the update is not installed (fetched again
// at the next start), never "rolled back" nor refused.
TEST(UpdaterOnAFullDisk, CommitTheMachineStopsAtTheClientsStartIsNotInstalled)
{
    // The updater killed right after its "committing" journal: nothing in place yet.
    std::unique_ptr<Installation> cut;
    for (int steps = 1; !cut; ++steps) {
        ASSERT_LT(steps, 40) << "the install never reached its commit";
        auto attempt = std::make_unique<Installation>(200, 2, 0);
        update_scene::UpdaterTurn turn;
        update_scene::UpdaterRun run;
        run.environment = update_scene::StopAfter(steps);
        ASSERT_EQ(-300, update_scene::RunUpdater(attempt->app, attempt->Updater(), run));
        Update::Journal journal;
        if (Update::ReadJournal(attempt->Journal(), journal) && journal.phase == Update::Journal::Committing)
            cut = std::move(attempt);
    }
    const Installation& inst = *cut;
    ASSERT_EQ("old", update_scene::Version(inst.scene).toStdString());

    // Renames from here: the list without the changing files, then Qarvel, then lib/lib0.so.
    Base::FileOps::DisarmFaults();
    Base::FileOps::ArmFault(Base::FileOps::Op::Rename, 3, EROFS);
    const Update::InstallResult start = Update::SettleLeftInstall(inst.app);
    Base::FileOps::DisarmFaults();

    const QString report = Update::InstallReport(start);
    EXPECT_TRUE(report.startsWith(QLatin1String("update not installed: cannot put lib/lib0.so into place: ") + ErrorText(EROFS)))
        << report.toStdString();
    EXPECT_TRUE(start.settled);
    EXPECT_FALSE(start.rolledBack);
    EXPECT_EQ("5ce4e", start.notInstalledSource.toStdString());
    EXPECT_FALSE(QFileInfo::exists(inst.Journal()));
    EXPECT_EQ("old", update_scene::Version(inst.scene).toStdString());
    EXPECT_EQ("", update_scene::SideFiles(inst.app).join(QLatin1Char(',')).toStdString());
    EXPECT_EQ("", update_scene::Untruthful(inst.app).join(QLatin1Char(',')).toStdString());
    EXPECT_FALSE(Update::IsRefusedUpdate(inst.app, QStringLiteral("5ce4e")));
}
#endif

// Under a 1 KiB file-size limit the journal's "committing" write fails: the install stops
// before anything changes in place, the hand-over and the installed list stay whole (never a
// cut journal or list, never "installed"), the report says not finished (File too large), and
// the next start installs.
TEST(UpdaterUnderAFileSizeLimit, JournalThatCannotBeWrittenStopsTheInstallBeforeAnythingChanges)
{
    Installation inst(100, 6, 5);   // twelve files to install: the journal passes 1 KiB
    const QByteArray handOver = Read(inst.Journal());
    const QByteArray list = Read(inst.App(Update::kInstalledListName));
    ASSERT_GT(handOver.size(), 1024);

    const QString report = update_scene::ReportLine(
        inst.Run(QProcessEnvironment::systemEnvironment(), {QStringLiteral(QARVEL_FSIZE_LIMIT_PATH), QStringLiteral("1024")}));

    EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: "))) << report.toStdString();
    EXPECT_TRUE(report.contains(ErrorText(EFBIG))) << report.toStdString();
    EXPECT_EQ(handOver, Read(inst.Journal()));
    EXPECT_EQ(list, Read(inst.App(Update::kInstalledListName)));
    EXPECT_EQ("old", update_scene::Version(inst.scene).toStdString());

    inst.ExpectSettledByTheNextStart();
    EXPECT_EQ("new", update_scene::Version(inst.scene).toStdString());
}

#ifdef QARVEL_TEST_HOOKS
// Each write, sync and rename of an install fails in turn (no room, a read-only disk, access
// denied), up to an install that meets none. Whatever failed, the lists and the journal read
// whole, nothing counts as refused, the report never says installed or rolled back unless
// every file is of that version, and a failure is reported not finished with the system's reason; the next start settles the
// install, every file old or every file new. A journal write that fails (the "committing" and
// the "done" one, as on a full disk where the staged files fit) leaves the former journal.
TEST(UpdaterOnAFullDisk, EachStepThatFailsLeavesTheFolderWholeAndIsReported)
{
    struct Fault
    {
        const char* op;
        const char* name;
        int error;
    };
    const std::vector<Fault> faults = {{"write", "ENOSPC", ENOSPC}, {"sync", "EROFS", EROFS}, {"rename", "EACCES", EACCES}};
    for (const Fault& fault : faults) {
        int journalWritesFailed = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(fault.op) + " " + std::to_string(n));
            ASSERT_LT(n, 200) << "the fault never stopped firing";
            Installation inst(200, 0, 1);   // the client replaced, a plug-in new in folders made for it
            const QString output =
                inst.Run(update_scene::WithFileFaults(QStringLiteral("%1:%2:%3").arg(QLatin1String(fault.op)).arg(n).arg(QLatin1String(fault.name))));
            const QString report = update_scene::ReportLine(output);
            if (!output.contains(ErrorText(fault.error))) {
                // No step met the fault: every one was tried.
                EXPECT_GT(n, 1) << "no step met the fault";
                EXPECT_TRUE(report.startsWith(QLatin1String("update installed: "))) << report.toStdString();
                break;
            }
            EXPECT_EQ("", inst.CutFiles());
            EXPECT_EQ("", update_scene::Untruthful(inst.app).join(QLatin1Char(',')).toStdString());
            // The machine's trouble, never the update's.
            EXPECT_FALSE(Update::IsRefusedUpdate(inst.app, QStringLiteral("5ce4e")));
            const QString version = update_scene::Version(inst.scene);
            if (report.startsWith(QLatin1String("update installed: "))) {
                EXPECT_EQ("new", version.toStdString()) << report.toStdString();
                EXPECT_EQ(inst.scene.newList, update_scene::Installed(inst.app));
            } else if (report.startsWith(QLatin1String("update rolled back: "))) {
                EXPECT_EQ("old", version.toStdString()) << report.toStdString();
            } else {
                EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: "))) << output.toStdString();
                EXPECT_TRUE(report.contains(ErrorText(fault.error))) << report.toStdString();
            }
            if (output.contains(QStringLiteral("cannot save %1: ").arg(inst.Journal()))) {
                ++journalWritesFailed;
                Update::Journal journal;
                EXPECT_TRUE(Update::ReadJournal(inst.Journal(), journal));
                EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: "))) << report.toStdString();
            }
            inst.ExpectSettledByTheNextStart();
            if (HasFailure())
                return;
        }
        if (std::string(fault.op) == "write") {
            EXPECT_EQ(2, journalWritesFailed);   // the "committing" and the "done" journal
        }
    }
}

// The client's start puts a fetched updater in place the same way: a copy, rename or list
// write that fails leaves the installed updater and the list whole, and says why.
TEST(UpdaterRefresh, StepThatFailsLeavesTheInstalledUpdaterWhole)
{
    struct Case
    {
        const char* name;
        Base::FileOps::Op op;
        int first;   // the first call of the kind that fails; every one from there fails
        int error;
    };
    const std::vector<Case> cases = {
        {"the installed list cannot be written", Base::FileOps::Op::Write, 1, ENOSPC},
        {"the copy cannot be written", Base::FileOps::Op::Write, 2, ENOSPC},
        {"the copy cannot be synced", Base::FileOps::Op::Sync, 3, EIO},
        {"the copy cannot be renamed into place", Base::FileOps::Op::Rename, 2, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString app = root.path();
        const QByteArray installed("#!/bin/true\n# updater 1\n");
        const QByteArray fetched("#!/bin/true\n# updater 2\n");
        ASSERT_TRUE(update_scene::Write(app + QStringLiteral("/Update"), installed));
        ASSERT_TRUE(update_scene::Write(app + QStringLiteral("/Temp/Update"), fetched));
        ASSERT_TRUE(Update::WriteUpdateList(app + QStringLiteral("/filelistTemp.update"),
                                            {{QStringLiteral("Update"), update_scene::Md5(fetched)}}));
        ASSERT_TRUE(Update::WriteUpdateList(app + QStringLiteral("/filelist.update"),
                                            {{QStringLiteral("Update"), update_scene::Md5(installed)}}));
        const QByteArray list = Read(app + QStringLiteral("/filelist.update"));

        Base::FileOps::DisarmFaults();
        for (int n = c.first; n < c.first + 40; ++n)
            Base::FileOps::ArmFault(c.op, n, c.error);
        const Update::UpdaterRefresh refresh = Update::RefreshUpdater(app, [](int) {});
        Base::FileOps::DisarmFaults();

        EXPECT_FALSE(refresh.replaced);
        EXPECT_TRUE(refresh.reason.contains(ErrorText(c.error))) << refresh.reason.toStdString();
        EXPECT_EQ(installed, Read(app + QStringLiteral("/Update")));
        EXPECT_EQ("", update_scene::SideFiles(app).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ("", update_scene::Untruthful(app).join(QLatin1Char(',')).toStdString());
        if (c.first == 1) {
            EXPECT_EQ(list, Read(app + QStringLiteral("/filelist.update")));
        }
    }
}
#endif
