// The self-update window against the simulator's update folder: progress per file, the
// new list handed over and the updater started with "command" once every file arrived, and
// the real updater putting them in place; a missing file stops the rest; a name the name
// rule leaves out is never written and not fetched again; an update the updater refused is
// not fetched again; a file whose MD5 differs from the list, or that is longer than the
// bound, does not count; a slow but steady file arrives; closing the window during a
// transfer that never answers does not freeze it; the whole update travels on one
// connection; the client's start finishes an install that the updater left half-done.
#include "ShippedLook.h"
#include "UiSite.h"

#include "Application/Application.h"
#include "Update/UpdateWindow.h"

#include "LoginManage/LoginManage.h"
#include "NetworkAccessManager/NetworkAccessManager.h"
#include "SiteSimulator.h"

#include "ClientProcesses.h"
#include "LocalHttpServer.h"
#include "UpdateScene.h"
#include "WaitUntil.h"

#include "base/FileOps.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

using Qarvel::CUpdateWindow;

namespace {

// The window's check, its answer awaited.
bool NeedsUpdate(CUpdateWindow& window)
{
    int answer = -1;
    window.IsNeedUpdate([&answer](bool need) { answer = need ? 1 : 0; });
    EXPECT_TRUE(WaitUntil([&answer] { return answer >= 0; }, 60000)) << "the check never answered";
    return answer == 1;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.started);
        ASSERT_TRUE(program.isValid());
        CLoginManage::Instance().SetServerIP("127.0.0.1");
        CLoginManage::Instance().SetServerPort(site.WebPort());
        QFile updater(Folder() + QStringLiteral("Update"));
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        // A kept connection would hold the server's stop until it times out.
        Qarvel::CNetworkAccessManager::Instance().clearConnectionCache();
    }

    CSimFileService& Files() { return site.sim->Web().Files(); }
    QString Folder() const { return program.path() + QStringLiteral("/"); }

    void Offer(const std::string& name, const std::string& bytes)
    {
        Files().PutFile(name, bytes);
        Files().SetListed(name);
    }
    void Notes(const QStringList& lines)
    {
        QByteArray text;
        for (const QString& line : lines)
            text += QTextCodec::codecForName("GBK")->fromUnicode(line) + "\r\n";
        Files().PutFile("UpdateInfo.txt", text.toStdString());
    }

    // The window with a starter that only records what it was asked to start.
    std::unique_ptr<CUpdateWindow> Window()
    {
        auto window = std::make_unique<CUpdateWindow>(nullptr, program.path());
        window->SetUpdaterStarter([this](const QString& path, const QStringList& arguments) {
            started << path << arguments;
            return true;
        });
        return window;
    }

    // The updater program as the client starts it, from the program folder.
    int RunUpdater()
    {
        update_scene::UpdaterTurn turn;
        return update_scene::RunUpdater(program.path(), QStringLiteral(UPDATER_PROGRAM_PATH));
    }

    QByteArray Journal() const { return ReadAll(Folder() + QLatin1String(Update::kJournalName)); }

    UiSite site;
    QTemporaryDir program;
    QStringList started;
};

TEST_F(UpdateWindowTest, FetchesEveryFileShowsEachStepAndStartsTheUpdater)
{
    Offer("a.txt", "first");
    Offer("b.txt", "second");
    Offer("c.txt", "third");
    Offer("plugins/styles/x.so", std::string("\x7f" "ELF\0\1", 6));
    Notes({QString::fromUtf8("修复地图显示"), QStringLiteral("<b>not bold</b> & more")});

    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    // Each note as the file gives it, line end included.
    EXPECT_EQ((QStringList{QString::fromUtf8("修复地图显示\n"), QStringLiteral("<b>not bold</b> & more\n")}),
              window->Notes());
    const QString html = CUpdateWindow::NotesHtml(window->Notes());
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; more"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(window->findChild<QTextEdit*>(QStringLiteral("m_pTextEdit"))->toPlainText().contains(QStringLiteral("<b>not bold</b>")));

    QSignalSpy progress(window.get(), &CUpdateWindow::SignalUpdateProgress);
    ASSERT_TRUE(window->StartUpdate());
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    QList<int> percentages;
    for (const QList<QVariant>& report : progress)
        percentages << report.at(0).toInt();
    EXPECT_EQ((QList<int>{25, 50, 75, 100}), percentages);
    EXPECT_EQ(QStringLiteral("100%"), window->findChild<QLabel*>(QStringLiteral("m_pLabelRatio"))->text());
    EXPECT_EQ((QStringList{Folder() + QStringLiteral("Update"), QStringLiteral("command")}), started);
    EXPECT_EQ(QByteArray("second"), ReadAll(Folder() + QStringLiteral("Temp/b.txt")));
    EXPECT_EQ(QByteArray("\x7f" "ELF\0\1", 6), ReadAll(Folder() + QStringLiteral("Temp/plugins/styles/x.so")));
    // The server's list goes to the updater; the installed list does not name files that
    // are not in place yet.
    Update::Journal journal;
    ASSERT_TRUE(Update::ReadJournal(Folder() + QLatin1String(Update::kJournalName), journal));
    EXPECT_EQ(4, journal.entries.size());
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("filelist.update")));

    // The updater puts them in place and lists them.
    ASSERT_EQ(0, RunUpdater());
    EXPECT_EQ(QByteArray("second"), ReadAll(Folder() + QStringLiteral("b.txt")));
    EXPECT_EQ(QByteArray("\x7f" "ELF\0\1", 6), ReadAll(Folder() + QStringLiteral("plugins/styles/x.so")));
    EXPECT_EQ(QStringList(), update_scene::Untruthful(program.path()));
    EXPECT_EQ(4, update_scene::Installed(program.path()).size());

    // The next start finds nothing to fetch.
    auto next = Window();
    EXPECT_FALSE(NeedsUpdate(*next));
}

// The window accepts a moment after it started the updater, serving its events meanwhile.
TEST_F(UpdateWindowTest, AcceptsAPauseAfterStartingTheUpdaterWithoutHoldingTheGuiThread)
{
    Offer("a.txt", "1");
    Notes({QStringLiteral("pause")});
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    int ticksInThePause = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!started.isEmpty() && window->result() != QDialog::Accepted)
            ++ticksInThePause;
    });
    ticker.start(10);
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    EXPECT_EQ((QStringList{Folder() + QStringLiteral("Update"), QStringLiteral("command")}), started);
    EXPECT_GT(ticksInThePause, 0);
}

TEST_F(UpdateWindowTest, ThreeFilesReportThirds)
{
    Offer("a.txt", "1");
    Offer("b.txt", "2");
    Offer("c.txt", "3");
    Notes({QStringLiteral("three")});
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    QSignalSpy progress(window.get(), &CUpdateWindow::SignalUpdateProgress);
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    QList<int> percentages;
    for (const QList<QVariant>& report : progress)
        percentages << report.at(0).toInt();
    EXPECT_EQ((QList<int>{33, 66, 100}), percentages);
}

TEST_F(UpdateWindowTest, MissingFileStopsTheRestAndKeepsTheInstalledList)
{
    Offer("a.txt", "1");
    Files().SetListed("b.txt", "0cc175b9c0f1b6a831c399e269772661");   // listed, not served
    Offer("c.txt", "3");
    Offer("d.txt", "4");
    Notes({QStringLiteral("four")});
    QFile installed(Folder() + QStringLiteral("filelist.update"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write("<FileList></FileList>");
    installed.close();

    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    QSignalSpy progress(window.get(), &CUpdateWindow::SignalUpdateProgress);
    window->StartUpdate();
    QLabel* tip = window->findChild<QLabel*>(QStringLiteral("m_pLabelTip"));
    ASSERT_TRUE(WaitUntil([&] { return tip->text() == QStringLiteral("download failed, please check Network"); }, 20000));
    QTest::qWait(300);
    QList<int> percentages;
    for (const QList<QVariant>& report : progress)
        percentages << report.at(0).toInt();
    EXPECT_EQ((QList<int>{25, 50}), percentages);
    EXPECT_TRUE(window->Failed());
    EXPECT_NE(QDialog::Accepted, window->result());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp/c.txt")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp/d.txt")));
    EXPECT_EQ(QByteArray("<FileList></FileList>"), ReadAll(Folder() + QStringLiteral("filelist.update")));
}

TEST_F(UpdateWindowTest, FileWhoseMd5DiffersFromTheListDoesNotCount)
{
    Files().PutFile("a.txt", "tampered");
    Files().SetListed("a.txt", "900150983cd24fb0d6963f7d28e17f72");   // MD5 of "abc"
    Notes({QStringLiteral("one")});
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->Failed(); }, 20000));
    QTest::qWait(100);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("filelist.update")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp/a.txt")));
}

TEST_F(UpdateWindowTest, NameLeavingTheProgramFolderIsNeverFetched)
{
    Offer("../escaped.txt", "outside");
    Offer("/etc/absolute.txt", "outside");
    Offer("good.txt", "inside");
    Notes({QStringLiteral("names")});
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    EXPECT_EQ(QByteArray("inside"), ReadAll(Folder() + QStringLiteral("Temp/good.txt")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(program.path() + QStringLiteral("/../escaped.txt")));
    EXPECT_TRUE(site.sim->RequestLog().Snapshot().size() > 0);
    for (const SimRequest& request : site.sim->RequestLog().Snapshot())
        EXPECT_EQ(std::string::npos, request.strDetail.find("escaped")) << request.strName;

    // The updater applies the same rule: it installs the rest and lists only that, so the
    // next start fetches nothing again.
    ASSERT_EQ(0, RunUpdater());
    EXPECT_EQ(QByteArray("inside"), ReadAll(Folder() + QStringLiteral("good.txt")));
    EXPECT_EQ(QStringList{QStringLiteral("good.txt")}, update_scene::Installed(program.path()).keys());
    EXPECT_FALSE(Update::IsRefusedUpdate(program.path(), Update::FileMd5(Folder() + QStringLiteral("filelistTemp.update"))));
    auto next = Window();
    EXPECT_FALSE(NeedsUpdate(*next));
}

// An update the updater refuses (here: a file whose place in the program folder is taken by
// a folder) leaves the installation and its list as they were and is not fetched again at
// the next start; a new list from the server is.
TEST_F(UpdateWindowTest, UpdateTheUpdaterRefusedIsNotFetchedAgain)
{
    Offer("a.txt", "new a");
    Offer("b.txt", "new b");
    Notes({QStringLiteral("refused")});
    ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("b.txt/in-the-way")));
    QFile oldA(Folder() + QStringLiteral("a.txt"));
    ASSERT_TRUE(oldA.open(QIODevice::WriteOnly));
    oldA.write("old a");
    oldA.close();
    {
        auto window = Window();
        ASSERT_TRUE(NeedsUpdate(*window));
        window->StartUpdate();
        ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    }
    ASSERT_EQ(0, RunUpdater());
    EXPECT_EQ(QByteArray("old a"), ReadAll(Folder() + QStringLiteral("a.txt")));
    EXPECT_EQ(QStringList(), update_scene::Untruthful(program.path()));

    const auto fileRequests = [this] {
        std::vector<std::string> names;
        for (const SimRequest& request : site.sim->RequestLog().Snapshot()) {
            if (request.strServer == "http")
                names.push_back(request.strDetail);
        }
        return names;
    };
    const size_t earlier = fileRequests().size();
    {
        auto window = Window();
        EXPECT_FALSE(NeedsUpdate(*window));
    }
    const std::vector<std::string> later = fileRequests();
    EXPECT_EQ(std::vector<std::string>{"filelist.update"}, std::vector<std::string>(later.begin() + earlier, later.end()))
        << "only the list is fetched again";

    Offer("a.txt", "newer a");
    auto window = Window();
    EXPECT_TRUE(NeedsUpdate(*window));
}

// At the client's next start only an updater that the check fetched with the MD5 of the
// server's list replaces the installed one: not the updater of an update the updater
// refused, nor one whose bytes differ from the list, nor one no list names. "Temp" is
// emptied either way and the installed list stays true.
TEST_F(UpdateWindowTest, NextStartPutsInPlaceOnlyAnUpdaterTheCheckFetchedAndNobodyRefused)
{
    const QByteArray installedUpdater("#!/bin/true\n# installed updater\n");
    const std::string newUpdater("#!/bin/true\n# new updater\n");
    struct Case
    {
        const char* name;
        bool refusedByUpdater;   // else the fetch stops at a file the server does not serve
        std::function<void(const QString& folder)> afterwards;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"an update the updater refused", true, nullptr, false},
        {"a fetch cut short after the updater arrived", false, nullptr, true},
        {"bytes other than the listed ones", false,
         [](const QString& folder) { update_scene::Write(folder + QStringLiteral("Temp/Update"), "planted"); }, false},
        {"no server list", false, [](const QString& folder) { QFile::remove(folder + QStringLiteral("filelistTemp.update")); },
         false},
    };
    Notes({QStringLiteral("updater")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/");
        ASSERT_TRUE(update_scene::Write(folder + QStringLiteral("Update"), installedUpdater));
        QFile::setPermissions(folder + QStringLiteral("Update"), QFile::permissions(folder + QStringLiteral("Update")) |
                                                                   QFile::ExeOwner | QFile::ExeUser);
        Offer("Update", newUpdater);
        if (c.refusedByUpdater) {
            Offer("b.txt", "new b");
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("b.txt/in-the-way")));
        } else {
            Files().RemoveFile("b.txt");
            Files().SetListed("b.txt", "0cc175b9c0f1b6a831c399e269772661");   // listed, not served
        }
        {
            CUpdateWindow window(nullptr, dir.path());
            window.SetUpdaterStarter([](const QString&, const QStringList&) { return true; });
            ASSERT_TRUE(NeedsUpdate(window));
            window.StartUpdate();
            ASSERT_TRUE(WaitUntil([&] { return window.result() == QDialog::Accepted || window.Failed(); }, 20000));
            QTest::qWait(100);
        }
        if (c.refusedByUpdater) {
            update_scene::UpdaterTurn turn;
            ASSERT_EQ(0, update_scene::RunUpdater(dir.path(), QStringLiteral(UPDATER_PROGRAM_PATH)));
            ASSERT_TRUE(Update::IsRefusedUpdate(dir.path(), Update::FileMd5(folder + QStringLiteral("filelistTemp.update"))));
        }
        ASSERT_EQ(QByteArray::fromStdString(newUpdater), ReadAll(folder + QStringLiteral("Temp/Update")));
        if (c.afterwards)
            c.afterwards(folder);

        // (RunUpdater runs the updater program from the folder, so that is the installed one then.)
        const QByteArray before = ReadAll(folder + QStringLiteral("Update"));
        int pauses = 0;
        EXPECT_EQ(c.replaced, Qarvel::CApplication::RefreshUpdater(dir.path(), [&pauses](int) { ++pauses; }));
        EXPECT_EQ(0, pauses);
        EXPECT_EQ(c.replaced ? QByteArray::fromStdString(newUpdater) : before, ReadAll(folder + QStringLiteral("Update")));
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Update")).isExecutable());
        EXPECT_TRUE(QDir(folder + QStringLiteral("Temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        EXPECT_EQ(QStringList(), update_scene::SideFiles(dir.path()));
        EXPECT_EQ(QStringList(), update_scene::Untruthful(dir.path()));
        EXPECT_EQ(c.replaced, update_scene::Installed(dir.path()).contains(QStringLiteral("Update")));
    }
}

// Bounds: a list longer than what is read into memory is no list; a program file longer than
// the bound fails the update and leaves nothing in "Temp".
TEST_F(UpdateWindowTest, ListsAndFilesLongerThanTheirBoundsAreRefused)
{
    std::string list = "<?xml version=\"1.0\"?>\n<FileList>\n";
    for (int i = 0; list.size() <= static_cast<size_t>(Update::kMaxListBytes); ++i)
        list += "<FileName md5=\"00000000000000000000000000000000\">f" + std::to_string(i) + ".dat</FileName>\n";
    list += "</FileList>\n";
    LocalHttpServer server;
    server.Put("/update/monitor/bin/filelist.update", list);
    server.Put("/update/monitor/bin/UpdateInfo.txt", "notes\r\n");
    CLoginManage::Instance().SetServerPort(server.Port());
    {
        auto window = Window();
        EXPECT_FALSE(NeedsUpdate(*window));
    }
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("filelistTemp.update")));

    CLoginManage::Instance().SetServerPort(site.WebPort());
    Offer("big.bin", std::string(4096, 'b'));
    Notes({QStringLiteral("big")});
    auto window = Window();
    window->SetMaxFileBytes(1024);
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->Failed(); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp/big.bin")));
    EXPECT_TRUE(started.isEmpty());
}

// The list, the notes and every file of an update come over one kept connection.
TEST_F(UpdateWindowTest, WholeUpdateTravelsOnOneConnection)
{
    LocalHttpServer server;
    QByteArray list = "<?xml version=\"1.0\"?>\n<FileList>\n";
    for (int i = 0; i < 6; ++i) {
        const std::string name = "f" + std::to_string(i) + ".dat";
        const std::string bytes = "file " + std::to_string(i);
        server.Put("/update/monitor/bin/" + name, bytes);
        list += "<FileName md5=\"" + update_scene::Md5(QByteArray::fromStdString(bytes)).toUtf8() + "\">" + name.c_str() + "</FileName>\n";
    }
    list += "</FileList>\n";
    server.Put("/update/monitor/bin/filelist.update", list.toStdString());
    server.Put("/update/monitor/bin/UpdateInfo.txt", "notes\r\n");
    Qarvel::CNetworkAccessManager::Instance().clearConnectionCache();
    CLoginManage::Instance().SetServerPort(server.Port());
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    EXPECT_EQ(8u, server.Requests().size());
    EXPECT_EQ(1u, server.Connections());
    Qarvel::CNetworkAccessManager::Instance().clearConnectionCache();
}

#ifdef QARVEL_TEST_HOOKS
// The updater is killed after each of its changes in turn; the client's next start finishes
// what was begun (or drops what was only handed over, to be fetched again): nothing half-done
// is left and the installed list names only files in place.
TEST_F(UpdateWindowTest, ClientStartSettlesAnInstallTheUpdaterLeftHalfDone)
{
    update_scene::UpdaterTurn turn;
    const QByteArray client1("#!/bin/true\n# client 1\n");
    const QByteArray client2("#!/bin/true\n# client 2\n");
    for (int steps = 1;; ++steps) {
        SCOPED_TRACE(steps);
        ASSERT_LT(steps, 400);
        QTemporaryDir folder;
        const QString app = QDir(folder.path()).canonicalPath();
        const update_scene::Scene scene = update_scene::Prepare(app, 200, client1, client2);
        const int code = update_scene::RunUpdater(app, QStringLiteral(UPDATER_PROGRAM_PATH), update_scene::StopAfter(steps));
        if (code == 0)
            break;
        ASSERT_EQ(-300, code);
        // Killed after its last change, the install is complete; else the journal says how far it got.
        Update::Journal journal;
        journal.phase = Update::Journal::Done;
        const QString journalPath = app + QLatin1Char('/') + QLatin1String(Update::kJournalName);
        ASSERT_TRUE(!QFileInfo::exists(journalPath) || Update::ReadJournal(journalPath, journal));

        const Update::InstallResult result = Qarvel::CApplication::FinishInterruptedUpdate(app);
        EXPECT_TRUE(result.settled);
        EXPECT_FALSE(QFileInfo::exists(app + QLatin1Char('/') + QLatin1String(Update::kJournalName)));
        EXPECT_EQ(QStringList(), update_scene::SideFiles(app));
        EXPECT_EQ(QStringList(), update_scene::Untruthful(app));
        if (journal.phase == Update::Journal::Handed) {
            EXPECT_EQ(scene.oldList, update_scene::Installed(app));
            EXPECT_EQ(QStringList(), update_scene::Differing(app, scene.oldFiles));
        } else {
            EXPECT_EQ(scene.newList, update_scene::Installed(app));
            EXPECT_EQ(QStringList(), update_scene::Differing(app, scene.newFiles));
        }
        if (HasFailure())
            break;
    }
}
#endif

TEST_F(UpdateWindowTest, NothingOfferedWhenFilesMatchOrNotesAreMissing)
{
    Offer("a.txt", "same");
    // No notes on the server: no update without its notes.
    {
        auto window = Window();
        EXPECT_FALSE(NeedsUpdate(*window));
    }
    // The installed list equals the server's: nothing differs.
    Notes({QStringLiteral("n")});
    QFile installed(Folder() + QStringLiteral("filelist.update"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write(QByteArray::fromStdString(Files().FileListText()));
    installed.close();
    auto window = Window();
    EXPECT_FALSE(NeedsUpdate(*window));
}

TEST_F(UpdateWindowTest, NotesThatAreAnErrorPageLeaveTheListEmptyAndTheUpdateGoesOn)
{
    Offer("a.txt", "1");
    Files().PutFile("UpdateInfo.txt", "line one\r\nline two\r\n<h1>HTTP Status 404 - not found</h1>\r\n");
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    EXPECT_TRUE(window->Notes().isEmpty());
    window->StartUpdate();
    EXPECT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
}

TEST_F(UpdateWindowTest, SlowButSteadyFileArrivesTheLimitIsOnSilence)
{
    Offer("slow.bin", std::string(4000, 'x'));
    Files().SetDribble("slow.bin", 6, 300);   // about 1.8 s in all, never 1 s silent
    Notes({QStringLiteral("slow")});
    auto window = Window();
    window->SetIdleLimit(1000);
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted || window->Failed(); }, 30000));
    EXPECT_EQ(QDialog::Accepted, window->result());
    EXPECT_EQ(4000, ReadAll(Folder() + QStringLiteral("Temp/slow.bin")).size());
}

TEST_F(UpdateWindowTest, ClosingDuringASilentTransferDoesNotWaitForIt)
{
    Offer("held.bin", "never sent");
    Files().SetSilent("held.bin", true);
    Notes({QStringLiteral("held")});
    auto window = Window();
    window->SetIdleLimit(120000);
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil(
        [this] {
            return site.sim->RequestLog().WaitFor(
                [](const SimRequest& r) { return r.strDetail.find("held.bin") != std::string::npos; }, 0);
        },
        10000));
    QElapsedTimer closing;
    closing.start();
    window.reset();
    EXPECT_LT(closing.elapsed(), 30000);   // far below the idle limit it would wait for
    EXPECT_TRUE(started.isEmpty());
    site.sim->Web().Files().Release();
}

TEST_F(UpdateWindowTest, ManyFilesEndAndFailByTheTransfersNotByThePercentage)
{
    // 150 files: neighbouring files share a percentage (3 and 4 of 150 both give 2 %).
    for (int i = 0; i < 150; ++i)
        Offer(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QLatin1Char('0')).toStdString(), std::to_string(i));
    Notes({QStringLiteral("many")});
    {
        auto window = Window();
        ASSERT_TRUE(NeedsUpdate(*window));
        window->StartUpdate();
        ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 60000));
        EXPECT_EQ(2, started.size());
    }
    // Again, with the fourth file gone: its failure shares 2 % with the third file's success.
    QFile::remove(Folder() + QLatin1String(Update::kJournalName));
    started.clear();
    Files().RemoveFile("many/f003.txt");
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    QLabel* tip = window->findChild<QLabel*>(QStringLiteral("m_pLabelTip"));
    ASSERT_TRUE(WaitUntil([&] { return tip->text() == QStringLiteral("download failed, please check Network"); }, 20000));
    EXPECT_EQ(QStringLiteral("2%"), window->findChild<QLabel*>(QStringLiteral("m_pLabelRatio"))->text());
    EXPECT_TRUE(started.isEmpty());
}

// A journal that names what no update may (a name with "../", an absolute name, a name that
// leads through a linked sub-folder, the update's own files), or that cannot be read at all,
// run against the updater program and against the client's start: nothing outside the
// program folder changes, no folder outside it goes, the installation is left whole with a
// list that names only files in place, and the client's start reports a rollback only when
// former files were put back (or the update was refused before any change).
TEST(UpdateJournal, HostileNamesReachNothingOutsideTheProgramFolder)
{
    using update_scene::JournalEntry;
    using update_scene::Md5;
    using update_scene::Surroundings;
    using update_scene::Write;
    using Phase = Update::Journal::Phase;
    struct Case
    {
        const char* name;
        std::function<void(const Surroundings&)> prepare;
        int clientRollsBack;   // what the client's start reports
        // Beyond the common checks; byUpdater tells which program settled the journal.
        std::function<void(const Surroundings&, bool byUpdater)> check;
        // The updater rolls the install back, refusing nothing: it hands it over again, noting why.
        bool handOverStays = false;
    };
    const auto unchanged = [](const Surroundings& s, bool) {
        EXPECT_EQ(s.client1, update_scene::Read(s.App(QStringLiteral("Qarvel"))));
        EXPECT_EQ(QByteArray("libx 1"), update_scene::Read(s.App(QStringLiteral("lib/libx.so"))));
    };
    // What a server's file renamed over the journal reads like.
    const QByteArray notAJournal("<html><body>HTTP Status 500</body>");
    const std::vector<Case> cases = {
        {"a name with ../ while committing",
         [](const Surroundings& s) {
             update_scene::WriteJournal(s, Phase::Committing, {JournalEntry(QStringLiteral("../outside.txt"), Md5("new"))});
         },
         0, unchanged},
        {"a name with ../ that leaves Temp when done",
         [](const Surroundings& s) {
             QDir().mkpath(s.App(QStringLiteral("Temp")));
             update_scene::WriteJournal(s, Phase::Done, {JournalEntry(QStringLiteral("../../outside.txt"), Md5("outside"))});
         },
         0, unchanged},
        {"an absolute name and folder while committing",
         [](const Surroundings& s) {
             update_scene::WriteJournal(s, Phase::Committing, {JournalEntry(s.root + QStringLiteral("/outside.txt"), Md5("new"))},
                                        {s.root + QStringLiteral("/empty-outside")});
         },
         0, unchanged},
        {"a linked sub-folder while committing",
         [](const Surroundings& s) {
             update_scene::WriteJournal(s, Phase::Committing,
                                        {JournalEntry(QStringLiteral("linked/victim.txt"), Md5("the victim's own draft"))});
         },
         1, unchanged},
        {"a linked sub-folder, also in Temp, when done",
         [](const Surroundings& s) {
             QDir().mkpath(s.App(QStringLiteral("Temp")));
             QFile::link(s.root + QStringLiteral("/elsewhere"), s.App(QStringLiteral("Temp/linked")));
             update_scene::WriteJournal(s, Phase::Done, {JournalEntry(QStringLiteral("linked/victim.txt"), Md5("victim"))});
         },
         0, unchanged, true},
        {"a folder it made, reached through a link, when rolled back",
         [](const Surroundings& s) {
             update_scene::WriteJournal(s, Phase::Committing, {JournalEntry(QStringLiteral("gone.txt"), Md5("gone"))},
                                        {QStringLiteral("linked"), QStringLiteral("linked/sub")});
         },
         0, unchanged, true},   // a staged file gone is not the update's fault: not refused, nothing put back
        {"a folder with ../ in a refused hand-over",
         [](const Surroundings& s) {
             Write(s.App(QStringLiteral("Temp/lib/libx.so")), "not what the list says");
             update_scene::WriteJournal(s, Phase::Handed, {JournalEntry(QStringLiteral("lib/libx.so"), Md5("libx 2"))},
                                        {QStringLiteral("../empty-outside")});
         },
         0, unchanged},
        {"the update's own files in a hand-over",
         [](const Surroundings& s) {
             const QByteArray planted("<FileList phase=\"committing\"><FileName install=\"1\">../outside.txt</FileName></FileList>");
             for (const char* own : {"filelistInstall.update", "filelistRefused.update", "filelistTemp.update",
                                     "filelistdown.update", "Temp/x.dat"})
                 Write(s.App(QStringLiteral("Temp/") + QLatin1String(own)), planted);
             Write(s.App(QStringLiteral("Temp/lib/libx.so")), "libx 2");
             QList<Update::Journal::Entry> entries{JournalEntry(QStringLiteral("Qarvel"), Md5(s.client1))};
             for (const char* own : {"Temp/x.dat", "filelistInstall.update", "filelistRefused.update", "filelistTemp.update",
                                     "filelistdown.update"})
                 entries.append(JournalEntry(QLatin1String(own), Md5(planted)));
             entries.append(JournalEntry(QStringLiteral("lib/libx.so"), Md5("libx 2")));
             update_scene::WriteJournal(s, Phase::Handed, entries);
         },
         0,
         [](const Surroundings& s, bool byUpdater) {
             // The updater installs the rest; the client's start drops a hand-over, to be fetched again.
             EXPECT_EQ(byUpdater ? QByteArray("libx 2") : QByteArray("libx 1"), update_scene::Read(s.App(QStringLiteral("lib/libx.so"))));
             for (const char* own : {"filelistInstall.update", "filelistRefused.update", "filelistTemp.update", "filelistdown.update",
                                     "Temp/x.dat"})
                 EXPECT_FALSE(QFileInfo::exists(s.App(QLatin1String(own)))) << own;
             const Update::FileList installed = update_scene::Installed(s.app);
             EXPECT_EQ((QStringList{QStringLiteral("Qarvel"), QStringLiteral("lib/libx.so")}), installed.keys());
         }},
        {"a journal that cannot be read while files were put in place",
         [notAJournal](const Surroundings& s) {
             // The new client is in place, the new library still staged; the installed list
             // leaves both out while they change.
             Write(s.App(QStringLiteral(".Qarvel.update-old")), s.client1);
             Write(s.App(QStringLiteral("Qarvel")), s.client2);
             Write(s.App(QStringLiteral("lib/.libx.so.update-new")), "libx 2");
             Write(s.App(QStringLiteral(".filelistInstall.update.update-old")), "<FileList phase=\"committing\"/>");
             Update::WriteUpdateList(s.App(QStringLiteral("filelist.update")), {});
             Write(s.Journal(), notAJournal);
         },
         1, unchanged},
        {"a journal that cannot be read, the former file kept and the new one staged",
         [notAJournal](const Surroundings& s) {
             // Cut short between keeping the former client (a second link to it) and renaming the new one.
             ::link(qPrintable(s.App(QStringLiteral("Qarvel"))), qPrintable(s.App(QStringLiteral(".Qarvel.update-old"))));
             Write(s.App(QStringLiteral(".Qarvel.update-new")), s.client2);
             Write(s.Journal(), notAJournal);
         },
         1, unchanged},
        {"a journal that cannot be read after every file was in place",
         [notAJournal](const Surroundings& s) {
             Write(s.App(QStringLiteral(".Qarvel.update-old")), s.client1);
             Write(s.App(QStringLiteral("Qarvel")), s.client2);
             Write(s.App(QStringLiteral("lib/.libx.so.update-old")), "libx 1");
             Write(s.App(QStringLiteral("lib/libx.so")), "libx 2");
             Update::WriteUpdateList(s.App(QStringLiteral("filelist.update")),
                                     {{QStringLiteral("Qarvel"), Md5(s.client2)}, {QStringLiteral("lib/libx.so"), Md5("libx 2")}});
             Write(s.Journal(), notAJournal);
         },
         0,
         [](const Surroundings& s, bool) {
             EXPECT_EQ(s.client2, update_scene::Read(s.App(QStringLiteral("Qarvel"))));
             EXPECT_EQ(QByteArray("libx 2"), update_scene::Read(s.App(QStringLiteral("lib/libx.so"))));
             EXPECT_EQ(2, update_scene::Installed(s.app).size());
         }},
        {"a journal that cannot be read before anything changed",
         [notAJournal](const Surroundings& s) { Write(s.Journal(), notAJournal); }, 0, unchanged},
        {"no journal, Temp a link to a folder outside with an updater in it",
         [](const Surroundings& s) {
             Write(s.root + QStringLiteral("/elsewhere/Update"), "an updater");
             QFile::link(s.root + QStringLiteral("/elsewhere"), s.App(QStringLiteral("Temp")));
         },
         0, unchanged},
    };

    for (const Case& c : cases) {
        for (const bool byUpdater : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byUpdater ? " (updater)" : " (client's start)"));
            QTemporaryDir folder;
            const Surroundings scene = update_scene::PrepareSurroundings(QDir(folder.path()).canonicalPath());
            c.prepare(scene);
            const std::vector<std::string> outside = scene.Outside();
            ASSERT_NE(outside.end(), std::find(outside.begin(), outside.end(), "empty-outside: <dir>"));

            if (byUpdater) {
                update_scene::UpdaterTurn turn;
                ASSERT_EQ(0, update_scene::RunUpdater(scene.app, QStringLiteral(UPDATER_PROGRAM_PATH)));
            } else {
                // What the start does to the folder before the update check.
                const Update::InstallResult result = Qarvel::CApplication::FinishInterruptedUpdate(scene.app);
                EXPECT_TRUE(result.settled) << result.reason.toStdString();
                EXPECT_EQ(c.clientRollsBack == 1, result.rolledBack) << result.reason.toStdString();
                EXPECT_FALSE(Qarvel::CApplication::RefreshUpdater(scene.app, [](int) {}));
            }

            EXPECT_EQ(outside, scene.Outside());
            Update::Journal left;
            EXPECT_EQ(byUpdater && c.handOverStays, Update::ReadJournal(scene.Journal(), left));
            EXPECT_EQ(byUpdater && c.handOverStays,
                      left.phase == Phase::Handed && left.createdFolders.isEmpty() && !left.notInstalled.isEmpty());
            EXPECT_EQ(QStringList(), update_scene::SideFiles(scene.app));
            EXPECT_EQ(QStringList(), update_scene::Untruthful(scene.app));
            c.check(scene, byUpdater);
        }
    }
}

// A former file goes only when it went back over its target or every file of the update is in
// place: a target that became a folder keeps its former file beside it, whatever the journal
// says or when it cannot be read, and the report of the updater and of the client's start says
// what happened: installed, rolled back, or partly settled with the side files kept named.
TEST(UpdateJournal, FormerFileThatCannotGoBackIsKeptAndReported)
{
    using update_scene::JournalEntry;
    using update_scene::Md5;
    using update_scene::Surroundings;
    using update_scene::Write;
    using Phase = Update::Journal::Phase;
    const QByteArray notAJournal("<html><body>HTTP Status 500</body>");
    enum class Client { NewInPlace, StagedThenAFolder, AFolder };
    enum class Library { Untouched, NewInPlace, NewStaged };
    enum class Journal { Unreadable, Committing, Done };
    struct Case
    {
        const char* name;
        // What an install left, the former client kept as .Qarvel.update-old in every case.
        Client client;
        Library library;
        const char* listedLibx;   // the library's content the installed list names with the
                                  // new client; "": an empty list; null: the list as it was
        Journal journal;
        // What must come of it.
        const char* report;       // how the report begins
        bool ok;
        bool rolledBack;
        bool clientKept;          // the former client stays beside the folder in its place
        const char* libx;         // lib/libx.so afterwards
    };
    const std::vector<Case> cases = {
        {"journal unreadable, the client a folder while its former file waits to go back", Client::StagedThenAFolder,
         Library::NewInPlace, "", Journal::Unreadable, "update partly settled: ", false, true, true, "libx 1"},
        // The folder is not whole with the client's place taken: the library goes back too.
        {"journal unreadable, the client a folder after every file was in place", Client::AFolder, Library::NewInPlace,
         "libx 2", Journal::Unreadable, "update partly settled: ", false, true, true, "libx 1"},
        {"journal unreadable after every file was in place", Client::NewInPlace, Library::NewInPlace, "libx 2",
         Journal::Unreadable, "update installed: 2 files", true, false, false, "libx 2"},
        {"journal unreadable while files were put in place", Client::NewInPlace, Library::NewStaged, "",
         Journal::Unreadable, "update rolled back: ", false, true, false, "libx 1"},
        {"committing, the client a folder, its new version still staged", Client::StagedThenAFolder, Library::Untouched,
         nullptr, Journal::Committing, "update partly settled: ", false, true, true, "libx 1"},
        {"committing, the client a folder after it was put in place", Client::AFolder, Library::Untouched, nullptr,
         Journal::Committing, "update partly settled: ", false, true, true, "libx 1"},
        {"done, the client a folder before its former file was dropped", Client::AFolder, Library::Untouched, "libx 1",
         Journal::Done, "update partly settled: ", false, false, true, "libx 1"},
    };
    const auto prepare = [&notAJournal](const Surroundings& s, const Case& c) {
        Write(s.App(QStringLiteral(".Qarvel.update-old")), s.client1);
        if (c.client == Client::NewInPlace) {
            Write(s.App(QStringLiteral("Qarvel")), s.client2);
        } else {
            if (c.client == Client::StagedThenAFolder)
                Write(s.App(QStringLiteral(".Qarvel.update-new")), s.client2);
            // Something else took the client's place: a folder with a file of its own.
            QFile::remove(s.App(QStringLiteral("Qarvel")));
            Write(s.App(QStringLiteral("Qarvel/in-the-way.txt")), "not ours");
        }
        if (c.library == Library::NewInPlace) {
            Write(s.App(QStringLiteral("lib/.libx.so.update-old")), "libx 1");
            Write(s.App(QStringLiteral("lib/libx.so")), "libx 2");
        } else if (c.library == Library::NewStaged) {
            Write(s.App(QStringLiteral("lib/.libx.so.update-new")), "libx 2");
        }
        if (c.listedLibx) {
            Update::FileList list;
            if (*c.listedLibx)
                list = {{QStringLiteral("Qarvel"), Md5(s.client2)}, {QStringLiteral("lib/libx.so"), Md5(c.listedLibx)}};
            Update::WriteUpdateList(s.App(QStringLiteral("filelist.update")), list);
        }
        if (c.journal == Journal::Unreadable)
            Write(s.Journal(), notAJournal);
        else
            update_scene::WriteJournal(s, c.journal == Journal::Done ? Phase::Done : Phase::Committing,
                                       {JournalEntry(QStringLiteral("Qarvel"), Md5(s.client2), true)});
    };

    for (const Case& c : cases) {
        for (const bool byUpdater : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byUpdater ? " (updater)" : " (client's start)"));
            QTemporaryDir folder;
            const Surroundings scene = update_scene::PrepareSurroundings(QDir(folder.path()).canonicalPath());
            prepare(scene, c);
            const std::vector<std::string> outside = scene.Outside();
            const QStringList kept = c.clientKept ? QStringList{QStringLiteral(".Qarvel.update-old")} : QStringList();

            QString report;
            if (byUpdater) {
                update_scene::UpdaterTurn turn;
                QString output;
                ASSERT_EQ(0, update_scene::RunUpdater(scene.app, QStringLiteral(UPDATER_PROGRAM_PATH),
                                                      QProcessEnvironment::systemEnvironment(), &output));
                report = update_scene::ReportLine(output);
                EXPECT_FALSE(output.contains(QStringLiteral("update not installed"))) << output.toStdString();
            } else {
                const Update::InstallResult result = Qarvel::CApplication::FinishInterruptedUpdate(scene.app);
                EXPECT_EQ(c.ok, result.ok) << result.reason.toStdString();
                EXPECT_EQ(kept.isEmpty(), result.settled) << result.reason.toStdString();
                EXPECT_EQ(c.rolledBack, result.rolledBack) << result.reason.toStdString();
                EXPECT_EQ(kept.join(QLatin1Char(',')).toStdString(), result.kept.join(QLatin1Char(',')).toStdString());
                EXPECT_EQ(c.ok ? "Qarvel,lib/libx.so" : "", result.installed.join(QLatin1Char(',')).toStdString());
                report = Update::InstallReport(result);
            }

            EXPECT_TRUE(report.startsWith(QLatin1String(c.report))) << report.toStdString();
            // The updater then also says that the folder in the client's place kept it from starting one.
            const QString keptPart = QStringLiteral("; side files kept: .Qarvel.update-old");
            EXPECT_EQ(!kept.isEmpty(),
                      report.endsWith(keptPart) || report.contains(keptPart + QLatin1String("; the client could not be started again: ")))
                << report.toStdString();
            EXPECT_EQ(outside, scene.Outside());
            // An updater that rolls a "done" install back, refusing nothing, keeps its hand-over, noting why.
            const bool handOverStays = byUpdater && c.journal == Journal::Done;
            Update::Journal left;
            EXPECT_EQ(handOverStays, Update::ReadJournal(scene.Journal(), left));
            EXPECT_EQ(handOverStays, left.phase == Phase::Handed && !left.notInstalled.isEmpty());
            EXPECT_EQ(kept.join(QLatin1Char(',')).toStdString(), update_scene::SideFiles(scene.app).join(QLatin1Char(',')).toStdString());
            if (!kept.isEmpty()) {
                EXPECT_EQ(scene.client1, update_scene::Read(scene.App(kept.first())));
                EXPECT_EQ(QByteArray("not ours"), update_scene::Read(scene.App(QStringLiteral("Qarvel/in-the-way.txt"))));
                EXPECT_FALSE(update_scene::Installed(scene.app).contains(QStringLiteral("Qarvel")));
            }
            EXPECT_EQ(QByteArray(c.libx), update_scene::Read(scene.App(QStringLiteral("lib/libx.so"))));
            EXPECT_EQ(QStringList(), update_scene::Untruthful(scene.app));
        }
    }
}

// A program folder that cannot be written (an installation made read-only, or on a disk that
// went read-only) with an install handed over, under way, done, or whose journal cannot be
// read: the updater and the client's start change nothing, keep the journal, report the
// install as not finished with what could not be done and why, and record no refusal; once
// the folder can be written again the next updater settles it.
TEST(UpdateJournal, ProgramFolderThatCannotBeWrittenLeavesTheInstallToTheNextStartAndSaysWhy)
{
    using update_scene::JournalEntry;
    using update_scene::Md5;
    using update_scene::Surroundings;
    using update_scene::Write;
    using Phase = Update::Journal::Phase;
    struct Case
    {
        const char* name;
        std::function<void(const Surroundings&)> prepare;
        const char* settled;   // how the report begins once the folder can be written again
        const char* libx;      // lib/libx.so then
    };
    const auto fetched = [](const Surroundings& s) {
        Write(s.App(QStringLiteral("Temp/Qarvel")), s.client2);
        Write(s.App(QStringLiteral("Temp/lib/libx.so")), "libx 2");
    };
    const auto entries = [](const Surroundings& s, bool had) {
        return QList<Update::Journal::Entry>{JournalEntry(QStringLiteral("Qarvel"), Md5(s.client2), had),
                                             JournalEntry(QStringLiteral("lib/libx.so"), Md5("libx 2"), had)};
    };
    const std::vector<Case> cases = {
        {"handed over",
         [&](const Surroundings& s) {
             fetched(s);
             update_scene::WriteJournal(s, Phase::Handed, entries(s, false));
         },
         "update installed: 2 files", "libx 2"},
        {"committing, the client in place and the library staged",
         [&](const Surroundings& s) {
             fetched(s);
             Write(s.App(QStringLiteral(".Qarvel.update-old")), s.client1);
             Write(s.App(QStringLiteral("Qarvel")), s.client2);
             Write(s.App(QStringLiteral("lib/.libx.so.update-new")), "libx 2");
             Update::WriteUpdateList(s.App(QStringLiteral("filelist.update")), {});
             update_scene::WriteJournal(s, Phase::Committing, entries(s, true));
         },
         "update installed: 2 files", "libx 2"},
        {"done, the former files not yet removed",
         [&](const Surroundings& s) {
             Write(s.App(QStringLiteral(".Qarvel.update-old")), s.client1);
             Write(s.App(QStringLiteral("Qarvel")), s.client2);
             Write(s.App(QStringLiteral("lib/.libx.so.update-old")), "libx 1");
             Write(s.App(QStringLiteral("lib/libx.so")), "libx 2");
             Update::WriteUpdateList(s.App(QStringLiteral("filelist.update")),
                                     {{QStringLiteral("Qarvel"), Md5(s.client2)}, {QStringLiteral("lib/libx.so"), Md5("libx 2")}});
             update_scene::WriteJournal(s, Phase::Done, entries(s, true));
         },
         "update installed: 2 files", "libx 2"},
        {"a journal that cannot be read, the library still staged",
         [&](const Surroundings& s) {
             Write(s.App(QStringLiteral(".Qarvel.update-old")), s.client1);
             Write(s.App(QStringLiteral("Qarvel")), s.client2);
             Write(s.App(QStringLiteral("lib/.libx.so.update-new")), "libx 2");
             Update::WriteUpdateList(s.App(QStringLiteral("filelist.update")), {});
             Write(s.Journal(), "<html><body>HTTP Status 500</body>");
         },
         "update rolled back: ", "libx 1"},
    };
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));

    for (const Case& c : cases) {
        for (const bool byUpdater : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byUpdater ? " (updater)" : " (client's start)"));
            update_scene::UpdaterTurn turn;
            QTemporaryDir folder;
            const Surroundings scene = update_scene::PrepareSurroundings(QDir(folder.path()).canonicalPath());
            c.prepare(scene);
            const std::vector<std::string> outside = scene.Outside();
            // The updater is copied in first: nothing else in the folder changes from here on.
            const QString updater = scene.App(QStringLiteral("Update"));
            ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), updater));
            QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner);
            const QMap<QString, QByteArray> before = update_scene::Snapshot(scene.app);

            update_scene::SetFoldersWritable(scene.app, false);
            QString report;
            if (byUpdater) {
                update_scene::UpdaterRun run;
                run.withoutWriteOverride = true;
                QString output;
                run.output = &output;
                EXPECT_EQ(0, update_scene::RunUpdater(scene.app, updater, run));
                report = update_scene::ReportLine(output);
            } else {
                const update_scene::WithoutWriteOverride noOverride;
                const Update::InstallResult result = Qarvel::CApplication::FinishInterruptedUpdate(scene.app);
                EXPECT_FALSE(result.settled);
                EXPECT_FALSE(result.ok);
                EXPECT_FALSE(result.rolledBack);
                EXPECT_EQ("", result.kept.join(QLatin1Char(',')).toStdString());
                report = Update::InstallReport(result);
            }
            update_scene::SetFoldersWritable(scene.app, true);

            EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: "))) << report.toStdString();
            // Each thing that could not be done, with why.
            EXPECT_TRUE(report.contains(QLatin1String(": ") + denied)) << report.toStdString();
            EXPECT_FALSE(report.contains(QLatin1String(": ;")) || report.endsWith(QLatin1String(": "))) << report.toStdString();
            EXPECT_EQ(before, update_scene::Snapshot(scene.app));
            EXPECT_EQ("", update_scene::Untruthful(scene.app).join(QLatin1Char(',')).toStdString());
            EXPECT_FALSE(Update::IsRefusedUpdate(scene.app, QStringLiteral("5ce4e")));

            // The next updater, in a folder that can be written.
            QString output;
            EXPECT_EQ(0, update_scene::RunUpdater(scene.app, QStringLiteral(UPDATER_PROGRAM_PATH),
                                                  QProcessEnvironment::systemEnvironment(), &output));
            report = update_scene::ReportLine(output);
            EXPECT_TRUE(report.startsWith(QLatin1String(c.settled))) << report.toStdString();
            EXPECT_FALSE(QFileInfo::exists(scene.Journal()));
            EXPECT_EQ("", update_scene::SideFiles(scene.app).join(QLatin1Char(',')).toStdString());
            EXPECT_EQ("", update_scene::Untruthful(scene.app).join(QLatin1Char(',')).toStdString());
            EXPECT_EQ(QByteArray(c.libx), update_scene::Read(scene.App(QStringLiteral("lib/libx.so"))));
            EXPECT_EQ(outside, scene.Outside());
        }
    }
}

// An install of new files only leaves no former file beside them: with its journal unreadable,
// the fetched files still in "Temp" tell which went into place. Every one in place: the update
// is reported installed and the installed list names them; one still staged or not put in
// place: not installed, and the list names none of them.
TEST(UpdateJournal, NewFilesFoundInPlaceWithoutAReadableJournalAreReportedInstalled)
{
    using update_scene::Md5;
    using update_scene::Surroundings;
    using update_scene::Write;
    const QStringList added = {QStringLiteral("plugins/new/a.so"), QStringLiteral("plugins/new/b.so"), QStringLiteral("tools/c.sh")};
    const auto content = [](const QString& name) { return QByteArray("new ") + name.toUtf8(); };
    enum class Placed { All, AllButOneStaged, None };
    struct Case
    {
        const char* name;
        Placed placed;
        bool listed;          // the installed list already names the files in place
        const char* report;   // how the report begins
    };
    const std::vector<Case> cases = {
        {"every new file in place and listed", Placed::All, true, "update installed: 3 files"},
        {"every new file in place, not yet listed", Placed::All, false, "update installed: 3 files"},
        {"one new file still staged", Placed::AllButOneStaged, false, "update not installed: "},
        {"fetched, nothing put in place yet", Placed::None, false, "update not installed: "},
    };

    for (const Case& c : cases) {
        for (const bool byUpdater : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byUpdater ? " (updater)" : " (client's start)"));
            QTemporaryDir folder;
            const Surroundings scene = update_scene::PrepareSurroundings(QDir(folder.path()).canonicalPath());
            Update::FileList list = update_scene::Installed(scene.app);
            for (const QString& name : added) {
                Write(scene.App(QStringLiteral("Temp/") + name), content(name));
                if (c.placed == Placed::None)
                    continue;
                const bool staged = c.placed == Placed::AllButOneStaged && name == added.last();
                Write(staged ? Update::SideFile(scene.App(name), "new") : scene.App(name), content(name));
                if (c.listed)
                    list.insert(name, Md5(content(name)));
            }
            Update::WriteUpdateList(scene.App(QStringLiteral("filelist.update")), list);
            Write(scene.Journal(), "<html><body>HTTP Status 500</body>");
            const std::vector<std::string> outside = scene.Outside();

            QString report;
            if (byUpdater) {
                update_scene::UpdaterTurn turn;
                QString output;
                ASSERT_EQ(0, update_scene::RunUpdater(scene.app, QStringLiteral(UPDATER_PROGRAM_PATH),
                                                      QProcessEnvironment::systemEnvironment(), &output));
                report = update_scene::ReportLine(output);
            } else {
                const Update::InstallResult result = Qarvel::CApplication::FinishInterruptedUpdate(scene.app);
                EXPECT_TRUE(result.settled) << result.reason.toStdString();
                EXPECT_FALSE(result.rolledBack) << result.reason.toStdString();
                EXPECT_EQ((c.placed == Placed::All ? added : QStringList()).join(QLatin1Char(',')).toStdString(),
                          result.installed.join(QLatin1Char(',')).toStdString());
                report = Update::InstallReport(result);
            }

            EXPECT_TRUE(report.startsWith(QLatin1String(c.report))) << report.toStdString();
            const Update::FileList installed = update_scene::Installed(scene.app);
            for (const QString& name : added)
                EXPECT_EQ(c.placed == Placed::All, installed.contains(name)) << name.toStdString();
            EXPECT_EQ(2 + (c.placed == Placed::All ? added.size() : 0), installed.size());
            EXPECT_FALSE(QFileInfo::exists(scene.Journal()));
            EXPECT_EQ("", update_scene::SideFiles(scene.app).join(QLatin1Char(',')).toStdString());
            EXPECT_EQ("", update_scene::Untruthful(scene.app).join(QLatin1Char(',')).toStdString());
            EXPECT_EQ(outside, scene.Outside());
        }
    }
}

// What a program did to folders, read from strace's record of it (strace -y): which entries it
// made, renamed, linked or removed, and which folders it synced, in order.
class FolderTrace
{
public:
    explicit FolderTrace(const QString& file)
    {
        // "name(args) = 0", each fd argument followed by its path in <>.
        const QRegularExpression call(QStringLiteral("^(\\w+)\\((.*)\\)\\s+= 0$"));
        const QRegularExpression token(QStringLiteral("\"([^\"]*)\"|<([^>]*)>"));
        for (const QString& line : QString::fromUtf8(update_scene::Read(file)).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = call.match(line);
            if (!m.hasMatch())
                continue;
            // The paths named, a relative one joined to the folder of the fd before it.
            QStringList paths;
            QString base;
            auto it = token.globalMatch(m.captured(2));
            while (it.hasNext()) {
                const QRegularExpressionMatch t = it.next();
                if (t.capturedStart(2) >= 0)
                    base = t.captured(2);
                else if (!t.captured(1).isEmpty())
                    paths << (t.captured(1).startsWith(QLatin1Char('/')) ? t.captured(1) : base + QLatin1Char('/') + t.captured(1));
            }
            const QString name = m.captured(1);
            if (name == QLatin1String("fsync") || name == QLatin1String("fdatasync")) {
                m_events.push_back({Event::Synced, base, QString()});
                continue;
            }
            // A rename or link: where it leads first, with the entry it came from.
            for (int i = paths.size() - 1; i >= 0; --i)
                m_events.push_back({Event::Changed, paths.at(i), i > 0 ? paths.at(0) : QString()});
            if (name == QLatin1String("rmdir") || m.captured(2).contains(QLatin1String("AT_REMOVEDIR")))
                m_events.push_back({Event::Removed, paths.value(0), QString()});
        }
    }

    bool Empty() const { return m_events.empty(); }

    // The folders below root (those below apart aside, when given) with an entry that changed but was not
    // synced before the entry `moment` changed, each as "<folder> before change <n> of <moment>".
    // The entry a moment's rename or link comes from belongs to that change.
    QStringList UnsyncedBefore(const QString& root, const QString& apart, const QString& moment) const
    {
        const auto below = [](const QString& path, const QString& folder) {
            return path == folder || path.startsWith(folder + QLatin1Char('/'));
        };
        QStringList unsynced;
        QMap<QString, QSet<QString>> pending;   // folder -> entries changed since it was synced
        int seen = 0;
        for (const Event& event : m_events) {
            if (event.kind != Event::Changed) {
                pending.remove(event.path);   // synced, or gone with what it held
                continue;
            }
            const QString folder = QFileInfo(event.path).path();
            if (event.path == moment) {
                ++seen;
                const QString from = QFileInfo(event.from).path();
                if (pending.contains(from) && pending[from].remove(event.from) && pending[from].isEmpty())
                    pending.remove(from);
                for (auto it = pending.constBegin(); it != pending.constEnd(); ++it)
                    unsynced << QStringLiteral("%1 before change %2 of %3").arg(it.key()).arg(seen).arg(QFileInfo(moment).fileName());
                pending.clear();
            } else if (below(folder, root) && (apart.isEmpty() || !below(folder, apart))) {
                pending[folder].insert(event.path);
            }
        }
        return unsynced;
    }

private:
    struct Event
    {
        enum Kind { Changed, Removed, Synced } kind;
        QString path;   // the entry changed, the folder removed or synced
        QString from;   // the entry a rename or link came from
    };
    std::vector<Event> m_events;
};

// Each change to the program folder's entries (a file put into place or back, a side file, a
// folder made or removed) is on disk, its folder synced, before the install journal that
// speaks of it changes or goes: after a power cut the journal never claims more than the
// folders hold; so are the folders of "Temp" its fetched files left. Checked from outside, on
// what the updater program asks of the system (strace): an install into new folders, a rollback that puts a former file back into a
// sub-folder and removes the folders the install made, and an install settled without a
// readable journal. The client's start settles with the same code.
TEST(UpdateJournal, EveryChangeIsOnDiskBeforeTheJournalMovesOn)
{
    using update_scene::JournalEntry;
    using update_scene::Md5;
    using update_scene::Surroundings;
    using update_scene::Write;
    using Phase = Update::Journal::Phase;
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    ASSERT_FALSE(strace.isEmpty()) << "strace is needed (scripts/install-deps installs it)";
    struct Case
    {
        const char* name;
        std::function<void(const Surroundings&)> prepare;
        const char* report;
        const char* libx;        // lib/libx.so afterwards
        bool handOverStays = false;   // rolled back, not refused: handed over again, noting why
    };
    const std::vector<Case> cases = {
        {"an install into folders it makes",
         [](const Surroundings& s) {
             Write(s.App(QStringLiteral("Temp/lib/libx.so")), "libx 2");
             Write(s.App(QStringLiteral("Temp/plugins/new/p.so")), "p");
             update_scene::WriteJournal(s, Phase::Handed,
                                        {JournalEntry(QStringLiteral("lib/libx.so"), Md5("libx 2")),
                                         JournalEntry(QStringLiteral("plugins/new/p.so"), Md5("p"))});
         },
         "update installed: 2 files", "libx 2"},
        {"a rollback into a sub-folder, the folders it made removed",
         [](const Surroundings& s) {
             Write(s.App(QStringLiteral("lib/.libx.so.update-old")), "libx 1");
             Write(s.App(QStringLiteral("lib/libx.so")), "libx 2");
             QDir().mkpath(s.App(QStringLiteral("plugins/new")));
             // The new plug-in is neither staged nor in place: the install cannot go on.
             update_scene::WriteJournal(s, Phase::Committing,
                                        {JournalEntry(QStringLiteral("lib/libx.so"), Md5("libx 2"), true),
                                         JournalEntry(QStringLiteral("plugins/new/p.so"), Md5("p"))},
                                        {QStringLiteral("plugins"), QStringLiteral("plugins/new")});
         },
         "update rolled back: ", "libx 1", true},
        {"settled without a readable journal, a former file put back into a sub-folder",
         [](const Surroundings& s) {
             Write(s.App(QStringLiteral("lib/.libx.so.update-old")), "libx 1");
             Write(s.App(QStringLiteral("lib/libx.so")), "libx 2");
             Write(s.App(QStringLiteral(".Qarvel.update-new")), s.client2);
             Update::WriteUpdateList(s.App(QStringLiteral("filelist.update")), {});
             Write(s.Journal(), "<html><body>HTTP Status 500</body>");
         },
         "update rolled back: ", "libx 1"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        update_scene::UpdaterTurn turn;
        QTemporaryDir folder;
        const Surroundings scene = update_scene::PrepareSurroundings(QDir(folder.path()).canonicalPath());
        c.prepare(scene);
        const QString traceFile = folder.path() + QStringLiteral("/updater.trace");
        update_scene::UpdaterRun run;
        run.launcher = QStringList{strace, QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-o"), traceFile,
                                   QStringLiteral("-e"),
                                   QStringLiteral("trace=rename,renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,mkdirat,"
                                                  "rmdir,fsync,fdatasync"),
                                   QStringLiteral("--")};
        // The leak check of a sanitized build cannot run under a tracer.
        run.environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               run.environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        QString output;
        run.output = &output;
        ASSERT_EQ(0, update_scene::RunUpdater(scene.app, QStringLiteral(UPDATER_PROGRAM_PATH), run)) << output.toStdString();
        const QString report = update_scene::ReportLine(output);
        EXPECT_TRUE(report.startsWith(QLatin1String(c.report))) << report.toStdString();
        EXPECT_EQ(QByteArray(c.libx), update_scene::Read(scene.App(QStringLiteral("lib/libx.so"))));
        Update::Journal left;
        EXPECT_EQ(c.handOverStays, Update::ReadJournal(scene.Journal(), left));
        EXPECT_EQ(c.handOverStays, left.phase == Phase::Handed && left.createdFolders.isEmpty() && !left.notInstalled.isEmpty());

        const FolderTrace trace(traceFile);
        ASSERT_FALSE(trace.Empty()) << "strace recorded nothing";
        EXPECT_EQ("", trace.UnsyncedBefore(scene.app, QString(), scene.Journal()).join(QLatin1Char('\n')).toStdString());
    }
}

// The update's own files are no program files: a server list that names the install journal,
// the other lists or anything in "Temp" has them left out. They are never fetched nor handed
// over, the rest of the update is installed, and the installed list names only that.
TEST_F(UpdateWindowTest, TheUpdatesOwnFilesNamedByTheServerAreNeverFetched)
{
    const std::string planted = "<FileList phase=\"committing\"><FileName install=\"1\">../outside.txt</FileName></FileList>";
    const std::vector<std::string> own = {"filelistInstall.update", "filelistRefused.update", "filelistTemp.update",
                                          "filelistdown.update", "Temp/x.dat"};
    for (const std::string& name : own)
        Offer(name, planted);
    Offer("good.txt", "inside");
    Notes({QStringLiteral("own files")});
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    for (const SimRequest& request : site.sim->RequestLog().Snapshot())
        EXPECT_EQ(own.end(), std::find(own.begin(), own.end(), request.strDetail)) << request.strDetail;
    Update::Journal journal;
    ASSERT_TRUE(Update::ReadJournal(Folder() + QLatin1String(Update::kJournalName), journal));
    ASSERT_EQ(1, journal.entries.size());
    EXPECT_EQ(QStringLiteral("good.txt"), journal.entries.first().name);

    ASSERT_EQ(0, RunUpdater());
    EXPECT_EQ(QByteArray("inside"), ReadAll(Folder() + QStringLiteral("good.txt")));
    EXPECT_EQ(QStringList{QStringLiteral("good.txt")}, update_scene::Installed(program.path()).keys());
    EXPECT_EQ(QStringList(), update_scene::Untruthful(program.path()));
    for (const char* name : {"filelistInstall.update", "filelistRefused.update", "filelistdown.update", "Temp/x.dat"})
        EXPECT_FALSE(QFileInfo::exists(Folder() + QLatin1String(name))) << name;
    EXPECT_NE(QByteArray::fromStdString(planted), ReadAll(Folder() + QLatin1String(Update::kServerListName)));
    auto next = Window();
    EXPECT_FALSE(NeedsUpdate(*next));
}

// A "Temp" that is a link is taken away before the fetch, never emptied through: the files
// of the folder it leads to stay, and the update is fetched into a real "Temp".
TEST_F(UpdateWindowTest, TempThatIsALinkIsReplacedNotEmptiedThrough)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(update_scene::Write(elsewhere.path() + QStringLiteral("/kept.dat"), "not the update's"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), Folder() + QStringLiteral("Temp")));
    Offer("a.txt", "1");
    Notes({QStringLiteral("linked temp")});
    auto window = Window();
    ASSERT_TRUE(NeedsUpdate(*window));
    window->StartUpdate();
    ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    EXPECT_EQ(QByteArray("not the update's"), ReadAll(elsewhere.path() + QStringLiteral("/kept.dat")));
    EXPECT_FALSE(QFileInfo(Folder() + QStringLiteral("Temp")).isSymLink());
    EXPECT_EQ(QByteArray("1"), ReadAll(Folder() + QStringLiteral("Temp/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.path() + QStringLiteral("/a.txt")));
}

#ifdef QARVEL_TEST_HOOKS
// Every file arrived, but the hand-over cannot be written or the updater cannot be started:
// the tip says which, the window is not accepted (closing it ends the start-up, as after a
// failed transfer) and no hand-over is left behind for a later start of the updater.
TEST_F(UpdateWindowTest, HandOverOrUpdaterStartThatFailsIsToldAndNotAccepted)
{
    struct Case
    {
        const char* name;
        bool handOverRefused;   // the disk refuses the hand-over's write
        bool updaterStarts;
        const char* tip;
    };
    const std::vector<Case> cases = {
        {"hand-over-fails", true, true, "update hand-over failed, please check the disk"},
        {"updater-start-fails", false, false, "updater start failed, please check the installation"},
    };
    Offer("a.txt", "1");
    Offer("b.txt", "2");
    Notes({QStringLiteral("fails at the end")});
    const QString journalPath = Folder() + QLatin1String(Update::kJournalName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(journalPath);
        started.clear();
        CUpdateWindow window(nullptr, program.path());
        // Once every file arrived (the progress is told before the hand-over), the next write fails.
        QObject::connect(&window, &CUpdateWindow::SignalUpdateProgress, [&c](int percentage) {
            if (percentage == 100 && c.handOverRefused)
                Base::FileOps::ArmFault(Base::FileOps::Op::Write, 1, ENOSPC);
        });
        window.SetUpdaterStarter([&](const QString& path, const QStringList& arguments) {
            started << path << arguments;
            return c.updaterStarts;
        });
        ASSERT_TRUE(NeedsUpdate(window));
        window.show();
        window.StartUpdate();
        QLabel* tip = window.findChild<QLabel*>(QStringLiteral("m_pLabelTip"));
        ASSERT_TRUE(WaitUntil([&] { return tip->text() == QLatin1String(c.tip); }, 20000)) << tip->text().toStdString();
        QTest::qWait(3 * CUpdateWindow::kAcceptAfterStartMs);
        EXPECT_NE(QDialog::Accepted, window.result());
        EXPECT_TRUE(window.Failed());
        EXPECT_EQ(QStringLiteral("100%"), window.findChild<QLabel*>(QStringLiteral("m_pLabelRatio"))->text());
        Base::FileOps::DisarmFaults();
        EXPECT_EQ(c.handOverRefused ? QStringList() : (QStringList{Folder() + QStringLiteral("Update"), QStringLiteral("command")}),
                  started);
        EXPECT_FALSE(QFileInfo(journalPath).isFile());
        QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR "/update-window"));
        window.grab().save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/update-window/%1.png").arg(QLatin1String(c.name)));
    }
}

// An install an updater left half-done holds what settling it needs: here its journal is past
// the point where both new files are in place, the former ones beside them as their only
// copies, and the fetched files still in "Temp". The window settles it before it empties "Temp"
// for a later update, as the client's start does; while that cannot be done (the disk refuses
// the installed list's write) the tip says the former update is not finished and why, and
// nothing is fetched, handed over or started: the journal, "Temp" and the former copies stay
// as they were. Once the disk takes it, the former install is finished first, then the later
// update is fetched, handed over and installed by the updater.
TEST_F(UpdateWindowTest, InstallLeftHalfDoneIsSettledFirstOrNothingIsHandedOver)
{
    using update_scene::Md5;
    using update_scene::Write;
    const QString app = program.path();
    const auto file = [&app](const char* name) { return app + QLatin1Char('/') + QLatin1String(name); };
    for (const char* name : {"a.txt", "b.txt"}) {
        const QByteArray stem = QByteArray(name).left(1);
        ASSERT_TRUE(Write(file(name), "new " + stem));
        ASSERT_TRUE(Write(Update::SideFile(file(name), "old"), "old " + stem));
        ASSERT_TRUE(Write(app + QStringLiteral("/Temp/") + QLatin1String(name), "new " + stem));
    }
    ASSERT_TRUE(Update::WriteUpdateList(file(Update::kInstalledListName), {}));   // the changing files left out
    Update::Journal left;
    left.source = QStringLiteral("5ce4e");
    left.phase = Update::Journal::Committing;
    for (const char* name : {"a.txt", "b.txt"}) {
        const QByteArray stem = QByteArray(name).left(1);
        Update::Journal::Entry entry = update_scene::JournalEntry(QLatin1String(name), Md5("new " + stem), true);
        entry.was = Md5("old " + stem);
        left.entries.append(entry);
    }
    ASSERT_TRUE(Update::WriteJournal(file(Update::kJournalName), left));
    Offer("a.txt", "newer a");
    Offer("b.txt", "newer b");
    Notes({QStringLiteral("a later update")});

    {
        const ShippedLook look;   // the picture as operators see it
        auto window = Window();
        ASSERT_TRUE(NeedsUpdate(*window));
        const QMap<QString, QByteArray> before = update_scene::Snapshot(app);
        Base::FileOps::DisarmFaults();
        for (int n = 1; n <= 20; ++n)
            Base::FileOps::ArmFault(Base::FileOps::Op::Write, n, ENOSPC);
        window->show();
        window->StartUpdate();
        ASSERT_TRUE(WaitUntil([&] { return window->Failed(); }, 20000));
        Base::FileOps::DisarmFaults();
        const QString tip = window->findChild<QLabel*>(QStringLiteral("m_pLabelTip"))->text();
        EXPECT_TRUE(tip.startsWith(QLatin1String("the former update is not finished: "))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << tip.toStdString();
        QTest::qWait(3 * CUpdateWindow::kAcceptAfterStartMs);
        QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR "/update-window"));
        window->grab().save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/update-window/former-not-finished.png"));
        EXPECT_NE(QDialog::Accepted, window->result());
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ("", update_scene::ChangedEntries(before, update_scene::Snapshot(app)).toStdString());
    }
    for (const SimRequest& request : site.sim->RequestLog().Snapshot())
        EXPECT_NE("a.txt", request.strDetail) << "fetched over an install left";

    {
        auto window = Window();
        ASSERT_TRUE(NeedsUpdate(*window));
        window->StartUpdate();
        ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
        EXPECT_EQ((QStringList{Folder() + QStringLiteral("Update"), QStringLiteral("command")}), started);
    }
    // The former install was finished before the fetch: its former copies went, the files it
    // put in place are listed until the later update replaces them.
    EXPECT_EQ(QStringList(), update_scene::SideFiles(app));
    Update::Journal handed;
    ASSERT_TRUE(Update::ReadJournal(file(Update::kJournalName), handed));
    EXPECT_EQ(Update::Journal::Handed, handed.phase);
    EXPECT_EQ((Update::FileList{{QStringLiteral("a.txt"), Md5("new a")}, {QStringLiteral("b.txt"), Md5("new b")}}),
              update_scene::Installed(app));
    ASSERT_EQ(0, RunUpdater());
    EXPECT_EQ(QByteArray("newer a"), ReadAll(file("a.txt")));
    EXPECT_EQ(QByteArray("newer b"), ReadAll(file("b.txt")));
    EXPECT_EQ((Update::FileList{{QStringLiteral("a.txt"), Md5("newer a")}, {QStringLiteral("b.txt"), Md5("newer b")}}),
              update_scene::Installed(app));
    EXPECT_EQ(QStringList(), update_scene::SideFiles(app));
    EXPECT_FALSE(QFileInfo::exists(file(Update::kJournalName)));
    auto next = Window();
    EXPECT_FALSE(NeedsUpdate(*next));
}

// An updater that cannot stage the update for the machine's trouble (no room) records no
// refusal: the client's next start drops the hand-over, the check fetches the update again,
// and the next updater installs it.
TEST_F(UpdateWindowTest, UpdateTheMachineCouldNotStageIsFetchedAgain)
{
    Offer("a.txt", "new a");
    Offer("b.txt", "new b");
    Notes({QStringLiteral("a full disk")});
    const auto fetchAndHandOver = [this] {
        auto window = Window();
        ASSERT_TRUE(NeedsUpdate(*window));
        window->StartUpdate();
        ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    };
    fetchAndHandOver();
    QStringList everyTry;   // each try of the first copy
    for (int n = 1; n <= 5; ++n)
        everyTry << QStringLiteral("write:%1:ENOSPC").arg(n);
    {
        update_scene::UpdaterTurn turn;
        QString output;
        ASSERT_EQ(0, update_scene::RunUpdater(program.path(), QStringLiteral(UPDATER_PROGRAM_PATH),
                                              update_scene::WithFileFaults(everyTry.join(QLatin1Char(','))), &output));
        const QString report = update_scene::ReportLine(output);
        EXPECT_TRUE(report.startsWith(QLatin1String("update not finished: cannot copy a.txt: ") +
                                      QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << output.toStdString();
    }
    EXPECT_FALSE(Update::IsRefusedUpdate(program.path(), Update::FileMd5(Folder() + QLatin1String(Update::kServerListName))));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QLatin1String(Update::kRefusedListName)));

    // The client's start after the updater.
    EXPECT_TRUE(Qarvel::CApplication::FinishInterruptedUpdate(program.path()).settled);
    EXPECT_FALSE(QFileInfo::exists(Folder() + QLatin1String(Update::kJournalName)));
    fetchAndHandOver();
    ASSERT_EQ(0, RunUpdater());
    EXPECT_EQ(QByteArray("new a"), ReadAll(Folder() + QStringLiteral("a.txt")));
    EXPECT_EQ(QByteArray("new b"), ReadAll(Folder() + QStringLiteral("b.txt")));
    EXPECT_EQ(QStringList(), update_scene::Untruthful(program.path()));
    auto next = Window();
    EXPECT_FALSE(NeedsUpdate(*next));
}

// The client's start after an updater that could not stage the update (the machine's trouble)
// and started the client again: that list's update is not handed over again in this run (the
// updater would start the client again, and so on while the trouble lasts). The operator is
// told why, once, and start-up goes on. A list that changed meanwhile is a new update: fetched
// and handed over at once.
TEST_F(UpdateWindowTest, UpdateTheUpdaterCouldNotStageWaitsForTheNextStartUnlessTheListChanged)
{
    Offer("a.txt", "new a");
    Notes({QStringLiteral("a full disk")});
    {
        auto window = Window();
        ASSERT_TRUE(NeedsUpdate(*window));
        window->StartUpdate();
        ASSERT_TRUE(WaitUntil([&] { return window->result() == QDialog::Accepted; }, 20000));
    }
    QStringList everyTry;   // each try of the copy
    for (int n = 1; n <= 5; ++n)
        everyTry << QStringLiteral("write:%1:ENOSPC").arg(n);
    {
        update_scene::UpdaterTurn turn;
        ASSERT_EQ(0, update_scene::RunUpdater(program.path(), QStringLiteral(UPDATER_PROGRAM_PATH),
                                              update_scene::WithFileFaults(everyTry.join(QLatin1Char(',')))));
    }
    started.clear();
    const QString failedList = Update::FileMd5(Folder() + QLatin1String(Update::kServerListName));
    ASSERT_TRUE(QFileInfo::exists(Folder() + QStringLiteral("Temp/a.txt")));

    QStringList prompts;
    QarvelGUIToolKit::CWarnDialog::SetAnswerHook([&prompts](QarvelGUIToolKit::CWarnDialog* box) {
        prompts << box->GetTitle() + QStringLiteral(": ") + box->GetText();
        box->accept();
    });
    const Update::InstallResult settled = Qarvel::CApplication::FinishInterruptedUpdate(program.path());
    EXPECT_EQ(failedList, settled.notInstalledSource);
    const auto startUpdater = [this](const QString& path, const QStringList& arguments) {
        started << path << arguments;
        return true;
    };
    bool told = false;
    for (int pass = 1; pass <= 2; ++pass) {   // a second login pass of the same run
        SCOPED_TRACE(pass);
        EXPECT_TRUE(Qarvel::CApplication::UpdateAtStart(program.path(), settled, told, startUpdater));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Folder() + QLatin1String(Update::kJournalName)));
        EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("Temp"))) << "the put-off update's files keep their room";
    }
    EXPECT_EQ(QStringList{QStringLiteral("The update could not be installed: cannot copy a.txt: ") +
                          QString::fromLocal8Bit(std::strerror(ENOSPC)) + QStringLiteral(". It is tried again at the next start.")},
              prompts);

    Offer("a.txt", "newer a");
    EXPECT_TRUE(Qarvel::CApplication::UpdateAtStart(program.path(), settled, told, startUpdater));
    QarvelGUIToolKit::CWarnDialog::SetAnswerHook(nullptr);
    EXPECT_EQ((QStringList{Folder() + QStringLiteral("Update"), QStringLiteral("command")}), started);
    Update::Journal journal;
    ASSERT_TRUE(Update::ReadJournal(Folder() + QLatin1String(Update::kJournalName), journal));
    EXPECT_NE(failedList, journal.source);
    EXPECT_EQ(QByteArray("newer a"), ReadAll(Folder() + QStringLiteral("Temp/a.txt")));
    EXPECT_EQ(1, prompts.size());
}
#endif

#ifdef STAND_IN_CLIENT_PATH
// The operator starts the client while the updater is ending the running one (which takes its
// time to close): the client's start leaves the handed-over update to the updater, which
// installs it.
TEST(UpdateJournal, ClientStartedWhileTheUpdaterEndsTheClientsLeavesTheUpdateToIt)
{
    update_scene::UpdaterTurn turn;
    QTemporaryDir folder;
    const QString app = QDir(folder.path()).canonicalPath();
    const QByteArray client = update_scene::Read(QStringLiteral(STAND_IN_CLIENT_PATH));
    const update_scene::Scene scene = update_scene::Prepare(app, 200, client, client + "\nversion 2\n");
    const QString clientPath = app + QStringLiteral("/Qarvel");
    // The clients started here, also by the updater, end with the test.
    struct EndClients
    {
        QString path;
        ~EndClients()
        {
            for (qint64 pid : Update::FindProcessIds(path))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    } const endClients{clientPath};
    const auto clientLog = [&] { return QString::fromUtf8(update_scene::Read(app + QStringLiteral("/client.log"))); };
    ASSERT_TRUE(update_scene::Write(app + QStringLiteral("/hold-close"), ""));
    ASSERT_TRUE(QProcess::startDetached(clientPath, {}, app));
    ASSERT_TRUE(WaitUntil([&] { return clientLog().contains(QStringLiteral("start")); }, 10000));

    const QString updater = app + QStringLiteral("/Update");
    ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), updater));
    QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner);
    QProcess updating;
    updating.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    updating.start(updater, {QStringLiteral("command")});
    ASSERT_TRUE(WaitUntil([&] { return clientLog().contains(QStringLiteral("closing")); }, 20000)) << clientLog().toStdString();

    // The client's start meanwhile.
    const Update::InstallResult result = Qarvel::CApplication::FinishInterruptedUpdate(app);
    EXPECT_FALSE(result.settled) << result.reason.toStdString();
    EXPECT_TRUE(QFileInfo::exists(app + QLatin1Char('/') + QLatin1String(Update::kJournalName)));

    QFile::remove(app + QStringLiteral("/hold-close"));
    EXPECT_TRUE(updating.waitForFinished(60000));
    EXPECT_EQ(scene.newList, update_scene::Installed(app));
    EXPECT_EQ(QStringList(), update_scene::Differing(app, scene.newFiles));
    EXPECT_FALSE(QFileInfo::exists(app + QLatin1Char('/') + QLatin1String(Update::kJournalName)));
}
#endif

} // namespace
