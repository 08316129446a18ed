// The updater: installing a downloaded update from "Temp", refusing unsafe or damaged ones
// without touching the installation, finishing an install that was cut short, and ending
// and restarting the client.

#include "ClientProcesses.h"
#include "UpdateInstaller.h"
#include "UpdateLists.h"
#include "UpdateScene.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <random>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using update_scene::Md5;
using update_scene::Snapshot;
using update_scene::UpdaterTurn;

void WriteFile(const QString& path, const QByteArray& data)
{
    ASSERT_TRUE(update_scene::Write(path, data)) << qPrintable(path);
}

QByteArray ReadFile(const QString& path)
{
    return update_scene::Read(path);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

QByteArray ClientBinary(int version)
{
    QByteArray bytes = ReadFile(QStringLiteral(STAND_IN_CLIENT_PATH));
    if (version > 1)
        bytes += "\nversion " + QByteArray::number(version) + "\n";   // trailing bytes: still runs
    return bytes;
}

// A program folder of its own with a client, settings and the updater beside it.
class Installation
{
public:
    Installation()
    {
        m_app = QDir(m_root.path()).canonicalPath() + QStringLiteral("/app");
        QDir().mkpath(m_app);
    }
    ~Installation()
    {
        // Clients started during the test, by the test or by the updater.
        for (qint64 pid : Update::FindProcessIds(Client()))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    QString App() const { return m_app; }
    QString Temp() const { return m_app + QStringLiteral("/Temp"); }
    QString Root() const { return QDir(m_root.path()).canonicalPath(); }
    QString Client() const { return m_app + QStringLiteral("/Qarvel"); }

    void Put(const QString& relative, const QByteArray& data) { WriteFile(m_app + QLatin1Char('/') + relative, data); }
    void Download(const QString& relative, const QByteArray& data)
    {
        WriteFile(Temp() + QLatin1Char('/') + relative, data);
    }
    // The client's hand-over: the journal naming the new list (written here by hand, so that
    // it can also carry what the client would never write).
    void HandOver(const QList<QPair<QString, QString>>& entries, const QByteArray& source = "a1b2c3")
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FileList source=\"" + source + "\" phase=\"handed\">\n";
        for (const auto& entry : entries)
            xml += "  <FileName md5=\"" + entry.second.toUtf8() + "\">" + entry.first.toUtf8() + "</FileName>\n";
        xml += "</FileList>\n";
        Put(QLatin1String(Update::kJournalName), xml);
    }
    // The list of the installed version.
    void WriteInstalled(const QList<QPair<QString, QString>>& entries)
    {
        Update::FileList list;
        for (const auto& entry : entries)
            list.insert(entry.first, entry.second);
        ASSERT_TRUE(Update::WriteUpdateList(m_app + QStringLiteral("/filelist.update"), list));
    }
    Update::FileList Installed() const
    {
        Update::FileList list;
        Update::ReadUpdateList(m_app + QStringLiteral("/filelist.update"), list);
        return list;
    }
    bool Exists(const QString& relative) const { return QFileInfo::exists(m_app + QLatin1Char('/') + relative); }
    void InstallClient(int version)
    {
        Put(QStringLiteral("Qarvel"), ClientBinary(version));
        QFile::setPermissions(Client(), QFile::permissions(Client()) | QFile::ExeOwner | QFile::ReadOwner);
    }

    QStringList ClientLog() const
    {
        return QString::fromUtf8(ReadFile(m_app + QStringLiteral("/client.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool WaitForLog(const QString& line, int count, int timeoutMs) const
    {
        return WaitUntil([&] { return ClientLog().count(line) >= count; }, timeoutMs);
    }

    qint64 StartClient()
    {
        const int starts = ClientLog().count(QStringLiteral("start"));
        qint64 pid = 0;
        if (!QProcess::startDetached(Client(), {}, m_app, &pid))
            return 0;
        if (!WaitForLog(QStringLiteral("start"), starts + 1, 10000))
            return 0;
        return pid;
    }

    // Runs the updater from the program folder, as the client does; its exit code (-300
    // when it was killed).
    int RunUpdater(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        return update_scene::RunUpdater(m_app, QStringLiteral(UPDATER_PROGRAM_PATH), environment);
    }

private:
    QTemporaryDir m_root;
    QString m_app;
};

// The installation everyone starts from: an old client, a library file, settings.
void PrepareOldInstallation(Installation& inst)
{
    inst.InstallClient(1);
    inst.Put(QStringLiteral("lib/data.txt"), "old data");
    inst.Put(QStringLiteral("param_setup.xml"), "<Param>operator's settings</Param>");
    inst.Put(QStringLiteral("tovrel_param_setup.xml"), "<Param>player settings</Param>");
}

} // namespace

TEST(UpdaterProgram, InstallsGoodUpdateAndRestartsClient)
{
    UpdaterTurn turn;
    Installation inst;
    PrepareOldInstallation(inst);
    const QByteArray newClient = ClientBinary(2);
    inst.Download(QStringLiteral("Qarvel"), newClient);
    inst.Download(QStringLiteral("lib/data.txt"), "new data");
    inst.Download(QStringLiteral("maps/new/extra.dat"), "extra");
    inst.Download(QStringLiteral("param_setup.xml"), "<Param>server defaults</Param>");
    inst.Download(QStringLiteral("maps/tovrel_param_setup.xml"), "<Param>server player defaults</Param>");
    inst.Download(QStringLiteral("Update"), "an updater must not replace itself");
    inst.Download(QStringLiteral(".hidden"), "hidden");
    inst.HandOver({{QStringLiteral("Qarvel"), Md5(newClient).toUpper()},   // the digest's case is the server's
                   {QStringLiteral("lib/data.txt"), Md5("new data")},
                   {QStringLiteral("maps/new/extra.dat"), Md5("extra")},
                   {QStringLiteral("unchanged.bin"), Md5("not downloaded")}});
    const QByteArray ownUpdater = ReadFile(QStringLiteral(UPDATER_PROGRAM_PATH));

    ASSERT_GT(inst.StartClient(), 0);
    EXPECT_EQ(inst.RunUpdater(), 0);

    // The running client was asked to close, and closed.
    const QStringList log = inst.ClientLog();
    ASSERT_GE(log.size(), 2) << qPrintable(log.join(QLatin1Char('|')));
    EXPECT_EQ(log.at(0), QStringLiteral("start"));
    EXPECT_EQ(log.at(1), QStringLiteral("closed"));
    // The new client runs, started with "command".
    ASSERT_TRUE(inst.WaitForLog(QStringLiteral("start command"), 1, 15000)) << qPrintable(log.join(QLatin1Char('|')));
    EXPECT_EQ(Update::FindProcessIds(inst.Client()).size(), 1);

    EXPECT_EQ(ReadFile(inst.Client()), newClient);
    EXPECT_TRUE(QFileInfo(inst.Client()).isExecutable());
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/lib/data.txt")), "new data");
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/maps/new/extra.dat")), "extra");
    // Settings, the updater itself and hidden files are never installed, and stay in "Temp".
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/param_setup.xml")), "<Param>operator's settings</Param>");
    EXPECT_FALSE(QFile::exists(inst.App() + QStringLiteral("/maps/tovrel_param_setup.xml")));
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/Update")), ownUpdater);
    EXPECT_FALSE(QFile::exists(inst.App() + QStringLiteral("/.hidden")));
    const QMap<QString, QByteArray> temp = Snapshot(inst.Temp());
    EXPECT_EQ(temp.keys(), (QStringList{QStringLiteral(".hidden"), QStringLiteral("Update"), QStringLiteral("lib"),
                                        QStringLiteral("maps"), QStringLiteral("maps/new"),
                                        QStringLiteral("maps/tovrel_param_setup.xml"), QStringLiteral("param_setup.xml")}));
    // No staging or backup copies are left behind.
    for (const QString& name : Snapshot(inst.App(), {QStringLiteral("Temp")}).keys())
        EXPECT_FALSE(name.contains(QStringLiteral(".update-"))) << qPrintable(name);
    // The installed list names what is in place: not the file that was neither fetched nor installed.
    EXPECT_EQ(inst.Installed(), (Update::FileList{{QStringLiteral("Qarvel"), Md5(newClient).toUpper()},
                                                  {QStringLiteral("lib/data.txt"), Md5("new data")},
                                                  {QStringLiteral("maps/new/extra.dat"), Md5("extra")}}));
    EXPECT_FALSE(inst.Exists(QLatin1String(Update::kJournalName)));
}

TEST(UpdaterProgram, RefusedUpdateLeavesInstallationUnchanged)
{
    struct Case
    {
        const char* name;
        std::function<void(Installation&)> prepare;
    };
    const QByteArray newClient = ClientBinary(3);
    const QList<QPair<QString, QString>> goodList = {{QStringLiteral("Qarvel"), Md5(newClient)},
                                                     {QStringLiteral("lib/data.txt"), Md5("new data")}};
    auto goodDownload = [&](Installation& inst) {
        inst.Download(QStringLiteral("Qarvel"), newClient);
        inst.Download(QStringLiteral("lib/data.txt"), "new data");
    };
    const std::vector<Case> cases = {
        {"wrong md5",
         [&](Installation& inst) {
             goodDownload(inst);
             inst.Download(QStringLiteral("lib/more.txt"), "tampered");
             auto list = goodList;
             list.append({QStringLiteral("lib/more.txt"), Md5("what the server published")});
             inst.HandOver(list);
         }},
        {"symbolic link to a file",
         [&](Installation& inst) {
             goodDownload(inst);
             ASSERT_TRUE(QFile::link(inst.Root() + QStringLiteral("/outside.txt"), inst.Temp() + QStringLiteral("/lib/more.txt")));
             auto list = goodList;
             list.append({QStringLiteral("lib/more.txt"), Md5("outside")});
             inst.HandOver(list);
         }},
        {"symbolic link to a folder",
         [&](Installation& inst) {
             goodDownload(inst);
             QDir().mkpath(inst.Root() + QStringLiteral("/elsewhere"));
             WriteFile(inst.Root() + QStringLiteral("/elsewhere/victim.txt"), "victim");
             ASSERT_TRUE(QFile::link(inst.Root() + QStringLiteral("/elsewhere"), inst.Temp() + QStringLiteral("/plugins")));
             auto list = goodList;
             list.append({QStringLiteral("plugins/victim.txt"), Md5("victim")});
             inst.HandOver(list);
         }},
        {"symbolic link in the program folder",
         [&](Installation& inst) {
             goodDownload(inst);
             QDir().mkpath(inst.Root() + QStringLiteral("/elsewhere"));
             ASSERT_TRUE(QFile::link(inst.Root() + QStringLiteral("/elsewhere"), inst.App() + QStringLiteral("/maps")));
             inst.Download(QStringLiteral("maps/map.xml"), "map");
             auto list = goodList;
             list.append({QStringLiteral("maps/map.xml"), Md5("map")});
             inst.HandOver(list);
         }},
        {"target that is a folder",
         [&](Installation& inst) {
             goodDownload(inst);
             QDir().mkpath(inst.App() + QStringLiteral("/lib/more.txt/x"));
             inst.Download(QStringLiteral("lib/more.txt"), "more");
             auto list = goodList;
             list.append({QStringLiteral("lib/more.txt"), Md5("more")});
             inst.HandOver(list);
         }},
        {"nothing handed over",
         [&](Installation& inst) { goodDownload(inst); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterTurn turn;
        Installation inst;
        PrepareOldInstallation(inst);
        inst.WriteInstalled({{QStringLiteral("Qarvel"), Md5(ClientBinary(1))}, {QStringLiteral("lib/data.txt"), Md5("old data")}});
        WriteFile(inst.Root() + QStringLiteral("/outside.txt"), "outside");
        c.prepare(inst);
        const bool handedOver = inst.Exists(QLatin1String(Update::kJournalName));
        const QStringList apart = {QStringLiteral("Temp"), QStringLiteral("client.log"), QStringLiteral("Update"),
                                   QLatin1String(Update::kJournalName), QLatin1String(Update::kRefusedListName)};
        const QMap<QString, QByteArray> before = Snapshot(inst.App(), apart);
        const QMap<QString, QByteArray> tempBefore = Snapshot(inst.Temp());
        const QMap<QString, QByteArray> rootBefore = Snapshot(inst.Root(), {QStringLiteral("app")});

        ASSERT_GT(inst.StartClient(), 0);
        EXPECT_EQ(inst.RunUpdater(), 0);

        EXPECT_TRUE(inst.WaitForLog(QStringLiteral("start command"), 1, 15000));   // the old client again
        // The installation and its list are as they were: the list still names the files in place.
        EXPECT_EQ(Snapshot(inst.App(), apart), before);
        EXPECT_EQ(Snapshot(inst.Temp()), tempBefore);
        EXPECT_EQ(Snapshot(inst.Root(), {QStringLiteral("app")}), rootBefore);
        EXPECT_TRUE(update_scene::Untruthful(inst.App()).isEmpty());
        EXPECT_FALSE(inst.Exists(QLatin1String(Update::kJournalName)));
        // The client does not fetch that server list's files again.
        EXPECT_EQ(Update::IsRefusedUpdate(inst.App(), QStringLiteral("a1b2c3")), handedOver);
    }
}

// The one name rule: a listed name that could leave the program folder, a hidden file or a
// settings file is left out of the update, which goes ahead without it; the installed list
// does not name it, so the client, which leaves it out too, does not fetch it again.
TEST(UpdaterProgram, NamesTheRuleLeavesOutAreSkippedAndNotListed)
{
    UpdaterTurn turn;
    Installation inst;
    PrepareOldInstallation(inst);
    WriteFile(inst.Root() + QStringLiteral("/outside.txt"), "outside");
    inst.Download(QStringLiteral("lib/data.txt"), "new data");
    inst.Download(QStringLiteral("maps/param_setup.xml"), "<Param>server defaults</Param>");
    inst.Download(QStringLiteral(".hidden"), "hidden");
    inst.HandOver({{QStringLiteral("lib/data.txt"), Md5("new data")},
                   {QStringLiteral("../outside.txt"), Md5("replaced")},
                   {QStringLiteral("lib/../../outside.txt"), Md5("replaced")},
                   {QStringLiteral("maps/param_setup.xml"), Md5("<Param>server defaults</Param>")},
                   {QStringLiteral(".hidden"), Md5("hidden")}});
    EXPECT_EQ(inst.RunUpdater(), 0);
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/lib/data.txt")), "new data");
    EXPECT_EQ(ReadFile(inst.Root() + QStringLiteral("/outside.txt")), "outside");
    EXPECT_FALSE(inst.Exists(QStringLiteral("maps/param_setup.xml")));
    EXPECT_FALSE(inst.Exists(QStringLiteral(".hidden")));
    EXPECT_EQ(inst.Installed(), (Update::FileList{{QStringLiteral("lib/data.txt"), Md5("new data")}}));
    EXPECT_FALSE(Update::IsRefusedUpdate(inst.App(), QStringLiteral("a1b2c3")));
}

// A program file new to the installation gets what its kind needs: an ELF file (here the
// client itself, which the updater then starts) or a script runs, other files do not; a
// replaced file keeps its mode.
TEST(UpdaterProgram, NewFilesGetThePermissionsTheirKindNeeds)
{
    UpdaterTurn turn;
    Installation inst;
    inst.Put(QStringLiteral("lib/data.txt"), "old data");
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(inst.App() + QStringLiteral("/lib/data.txt"), kept));
    struct Case
    {
        const char* name;
        QByteArray content;
        bool executable;
    };
    const std::vector<Case> cases = {
        {"Qarvel", ClientBinary(2), true},
        {"plugins/new/libnew.so", ClientBinary(3), true},
        {"tools/report.sh", "#!/bin/sh\necho report\n", true},
        {"maps/new.dat", "data", false},
        {"tools/notes.txt", "# not a script\n", false},
    };
    QList<QPair<QString, QString>> list = {{QStringLiteral("lib/data.txt"), Md5("new data")}};
    inst.Download(QStringLiteral("lib/data.txt"), "new data");
    for (const Case& c : cases) {
        inst.Download(QLatin1String(c.name), c.content);
        list.append({QLatin1String(c.name), Md5(c.content)});
    }
    inst.HandOver(list);

    EXPECT_EQ(inst.RunUpdater(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(ReadFile(inst.App() + QLatin1Char('/') + QLatin1String(c.name)), c.content) << c.name;
        EXPECT_EQ(QFileInfo(inst.App() + QLatin1Char('/') + QLatin1String(c.name)).isExecutable(), c.executable) << c.name;
    }
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/lib/data.txt")), "new data");
    EXPECT_EQ(QFile::permissions(inst.App() + QStringLiteral("/lib/data.txt")), kept);
    EXPECT_TRUE(inst.WaitForLog(QStringLiteral("start command"), 1, 15000)) << "the new client does not run";
}

// The updater is put in place alone, ahead of the rest of an update, and runs beside the
// former version of everything else: it needs no library that the build puts beside it.
TEST(UpdaterProgram, NeedsNoLibraryOfTheProgramFolder)
{
    const QString updater = QStringLiteral(UPDATER_PROGRAM_PATH);
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), updater});
    ASSERT_TRUE(readelf.waitForFinished(60000));
    ASSERT_EQ(0, readelf.exitCode()) << readelf.readAllStandardError().toStdString();
    const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    ASSERT_TRUE(dynamic.contains(QStringLiteral("libQt5Core"))) << dynamic.toStdString();
    const QStringList beside =
        QDir(QFileInfo(updater).absolutePath()).entryList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files);
    for (const QString& library : beside)
        EXPECT_FALSE(dynamic.contains(QLatin1Char('[') + library + QLatin1Char(']'))) << library.toStdString();
}

TEST(UpdaterProgram, RestartsClientWhenNothingWasDownloaded)
{
    UpdaterTurn turn;
    Installation inst;
    PrepareOldInstallation(inst);
    inst.WriteInstalled({{QStringLiteral("Qarvel"), Md5(ClientBinary(1))}});
    ASSERT_GT(inst.StartClient(), 0);
    EXPECT_EQ(inst.RunUpdater(), 0);
    EXPECT_TRUE(inst.WaitForLog(QStringLiteral("start command"), 1, 15000));
    EXPECT_EQ(inst.ClientLog().count(QStringLiteral("closed")), 1);
    EXPECT_TRUE(QFile::exists(inst.App() + QStringLiteral("/filelist.update")));
}

// A client that cannot be started again (missing, or not executable) is no reason to end
// otherwise: the updater says so with the system's reason, in its report when there is one,
// and still exits with 0.
TEST(UpdaterProgram, ClientThatCannotBeStartedIsSaidSo)
{
    struct Case
    {
        const char* name;
        bool present;     // else the client is missing
        bool handedOver;  // an update to install first
        int error;
    };
    const std::vector<Case> cases = {
        {"missing, after an install", false, true, ENOENT},
        {"not executable, after an install", true, true, EACCES},
        {"not executable, nothing handed over", true, false, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterTurn turn;
        Installation inst;
        if (c.present) {
            inst.Put(QStringLiteral("Qarvel"), ClientBinary(1));
            ASSERT_TRUE(QFile::setPermissions(inst.Client(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        }
        if (c.handedOver) {
            inst.Download(QStringLiteral("lib/data.txt"), "new data");
            inst.HandOver({{QStringLiteral("lib/data.txt"), Md5("new data")}});
        }
        const QString reason = QString::fromLocal8Bit(std::strerror(c.error));

        QString output;
        EXPECT_EQ(0, update_scene::RunUpdater(inst.App(), QStringLiteral(UPDATER_PROGRAM_PATH),
                                              QProcessEnvironment::systemEnvironment(), &output));

        EXPECT_TRUE(output.contains(QStringLiteral("cannot start the client %1: %2").arg(inst.Client(), reason)))
            << output.toStdString();
        const QString report = update_scene::ReportLine(output);
        if (c.handedOver) {
            EXPECT_EQ("update installed: 1 files; the client could not be started again: " + reason.toStdString(),
                      report.toStdString());
            EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/lib/data.txt")), "new data");
        } else {
            EXPECT_EQ("", report.toStdString());
        }
    }
}

TEST(UpdaterProgram, SecondUpdaterLeavesAtOnce)
{
    UpdaterTurn turn;
    Installation inst;
    PrepareOldInstallation(inst);
    inst.Download(QStringLiteral("lib/data.txt"), "new data");
    inst.HandOver({{QStringLiteral("lib/data.txt"), Md5("new data")}});
    const QMap<QString, QByteArray> before = Snapshot(inst.App(), {QStringLiteral("client.log")});
    ASSERT_GT(inst.StartClient(), 0);

    QSharedMemory running(QStringLiteral("Update.exe"));   // another updater at work
    if (running.attach())
        running.detach();
    ASSERT_TRUE(running.create(1)) << qPrintable(running.errorString());
    EXPECT_EQ(inst.RunUpdater(), 0);
    running.detach();

    EXPECT_EQ(inst.ClientLog(), QStringList{QStringLiteral("start")});   // neither ended nor restarted
    auto after = Snapshot(inst.App(), {QStringLiteral("client.log")});
    after.remove(QStringLiteral("Update"));
    EXPECT_EQ(after, before);
}

TEST(UpdaterClientProcesses, ClientThatDoesNotCloseIsEndedAfterTheLimit)
{
    Installation inst;
    inst.InstallClient(1);
    inst.Put(QStringLiteral("ignore-close"), "");
    const qint64 pid = inst.StartClient();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Update::FindProcessId(inst.Client()), pid);

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(Update::KillProcess(inst.Client(), 400, 5000));
    EXPECT_GE(timer.elapsed(), 400);   // it had its time to close
    EXPECT_EQ(Update::FindProcessId(inst.Client()), 0);
    EXPECT_FALSE(inst.ClientLog().contains(QStringLiteral("closed")));
}

TEST(UpdaterClientProcesses, OnlyClientsOfTheOwnFolderAreEnded)
{
    Installation inst;
    Installation other;
    inst.InstallClient(1);
    other.InstallClient(1);   // the same program in another folder
    ASSERT_GT(inst.StartClient(), 0);
    ASSERT_GT(inst.StartClient(), 0);
    const qint64 otherPid = other.StartClient();
    ASSERT_GT(otherPid, 0);
    EXPECT_EQ(Update::FindProcessIds(inst.Client()).size(), 2);

    EXPECT_TRUE(Update::KillProcess(inst.Client(), 10000, 5000));
    EXPECT_EQ(inst.ClientLog().count(QStringLiteral("closed")), 2);
    EXPECT_EQ(Update::FindProcessIds(inst.Client()).size(), 0);
    EXPECT_EQ(Update::FindProcessIds(other.Client()), QList<qint64>{otherPid});
    EXPECT_TRUE(Update::KillProcess(inst.Client(), 100, 100));   // nothing left to end
}

namespace {

QStringList g_messages;

void CollectMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages.append(text);
}

} // namespace

// A copy that fails five times over is the machine's trouble, not the update's: nothing in
// place changes, what was staged goes, the hand-over stays whole for the next start, and
// nothing counts as refused.
TEST(UpdateInstaller, CopyThatKeepsFailingLeavesTheHandOverAfterFiveAttempts)
{
    Installation inst;
    inst.Put(QStringLiteral("a.txt"), "old a");
    inst.Put(QStringLiteral("b.txt"), "old b");
    inst.Download(QStringLiteral("a.txt"), "new a");
    inst.Download(QStringLiteral("b.txt"), "new b");
    inst.Download(QStringLiteral("sub/c.txt"), "new c");
    inst.HandOver({{QStringLiteral("a.txt"), Md5("new a")},
                   {QStringLiteral("b.txt"), Md5("new b")},
                   {QStringLiteral("sub/c.txt"), Md5("new c")}});
    // Something in the way of b.txt's copy that cannot be removed.
    const QString blocker = Update::SideFile(inst.App() + QStringLiteral("/b.txt"), "new");
    QDir().mkpath(blocker + QStringLiteral("/keep"));
    const QMap<QString, QByteArray> before = Snapshot(inst.App());

    Update::InstallOptions options;
    options.retryPauseMs = 0;
    g_messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(CollectMessage);
    const Update::InstallResult result = Update::CompleteInstall(inst.App(), options);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.settled);
    EXPECT_FALSE(result.rolledBack);
    EXPECT_TRUE(result.installed.isEmpty());
    EXPECT_TRUE(Update::InstallReport(result).startsWith(QStringLiteral("update not finished: cannot copy b.txt: ")))
        << Update::InstallReport(result).toStdString();
    // Nothing else changed; the hand-over stays, noting why.
    QMap<QString, QByteArray> others = before;
    const QByteArray handOver = others.take(QLatin1String(Update::kJournalName));
    EXPECT_EQ(Snapshot(inst.App(), {QLatin1String(Update::kJournalName)}), others);
    QString note;
    EXPECT_EQ("", update_scene::AgainstHandOver(handOver, inst.App() + QLatin1Char('/') + QLatin1String(Update::kJournalName), &note)
                      .toStdString());
    EXPECT_TRUE(note.startsWith(QStringLiteral("cannot copy b.txt: "))) << note.toStdString();
    EXPECT_FALSE(Update::IsRefusedUpdate(inst.App(), QStringLiteral("a1b2c3")));
    // One line per try: five for b.txt, each with the system's reason after the text.
    const QString fail = QStringLiteral("QFile::copy(%1/b.txt, %2/b.txt) fail").arg(inst.Temp(), inst.App());
    const auto failed = std::count_if(g_messages.begin(), g_messages.end(),
                                      [&](const QString& m) { return m.startsWith(fail + QLatin1String(": ")); });
    EXPECT_EQ(failed, 5) << qPrintable(g_messages.join(QLatin1Char('\n')));
    EXPECT_EQ(g_messages.count(QStringLiteral("-QFile::copy(%1/a.txt, %2/a.txt) succ").arg(inst.Temp(), inst.App())), 1)
        << qPrintable(g_messages.join(QLatin1Char('\n')));
}

TEST(UpdateInstaller, TargetThatIsAFolderRefusesEverything)
{
    Installation inst;
    inst.Put(QStringLiteral("a.txt"), "old a");
    QDir().mkpath(inst.App() + QStringLiteral("/b.txt"));
    inst.Download(QStringLiteral("a.txt"), "new a");
    inst.Download(QStringLiteral("b.txt"), "new b");
    inst.Download(QStringLiteral("n/c.txt"), "new c");
    inst.HandOver({{QStringLiteral("a.txt"), Md5("new a")},
                   {QStringLiteral("b.txt"), Md5("new b")},
                   {QStringLiteral("n/c.txt"), Md5("new c")}});
    const QStringList apart = {QLatin1String(Update::kJournalName), QLatin1String(Update::kRefusedListName)};
    const auto before = Snapshot(inst.App(), apart);
    Update::InstallOptions options;
    options.retryPauseMs = 0;
    const Update::InstallResult result = Update::CompleteInstall(inst.App(), options);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(Snapshot(inst.App(), apart), before);   // also no folder "n" created
}

TEST(UpdateInstaller, FilesNotInTheListStayInTemp)
{
    Installation inst;
    inst.Download(QStringLiteral("listed.txt"), "listed");
    inst.Download(QStringLiteral("stale.txt"), "from an earlier download");
    inst.HandOver({{QStringLiteral("listed.txt"), Md5("listed")}});
    Update::InstallOptions options;
    const Update::InstallResult result = Update::CompleteInstall(inst.App(), options);
    EXPECT_TRUE(result.ok) << qPrintable(result.reason);
    EXPECT_EQ(result.installed, QStringList{QStringLiteral("listed.txt")});
    EXPECT_EQ(result.notListed, QStringList{QStringLiteral("stale.txt")});
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/listed.txt")), "listed");
    EXPECT_FALSE(QFile::exists(inst.App() + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(QFile::exists(inst.Temp() + QStringLiteral("/stale.txt")));
    EXPECT_FALSE(QFile::exists(inst.Temp() + QStringLiteral("/listed.txt")));
}

// Without a hand-over nothing in "Temp" is installed (a download that failed half-way, or
// the restart after a language change), whatever the installed list says.
TEST(UpdateInstaller, NothingIsInstalledWithoutAHandOver)
{
    Installation inst;
    inst.Put(QStringLiteral("a.txt"), "old a");
    inst.Download(QStringLiteral("a.txt"), "half of a new a");
    inst.WriteInstalled({{QStringLiteral("a.txt"), Md5("old a")}});
    const Update::InstallResult result = Update::CompleteInstall(inst.App(), Update::InstallOptions());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.installed.isEmpty());
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/a.txt")), "old a");
}

TEST(UpdateInstaller, ListedNamesMustStayInsideTheProgramFolder)
{
    const std::vector<std::pair<const char*, bool>> names = {
        {"Qarvel", true},          {"maps/a b.xml", true},   {"../x", false},    {"a/../../x", false},
        {"/etc/passwd", false},    {"a//b", false},          {"./a", false},     {"a\\..\\x", false},
        {"", false},               {"..", false},            {"plugins/skins/libLavendra.so", true},
        {"Update", true},          {".hidden", false},       {"maps/.git/x", false},
        {"param_setup.xml", false}, {"maps/tovrel_param_setup.xml", false}, {"my_param_setup.xml", true},
        {"C:evil", false},         {"a\nb", false},          {".x.update-new", false},
        // The update's own files, and anything in "Temp".
        {"filelist.update", false}, {"filelistTemp.update", false}, {"filelistInstall.update", false},
        {"filelistRefused.update", false}, {"filelistdown.update", false}, {"Temp/x.dll", false}, {"Temp", false},
        {"maps/filelist.update", true}, {"Templates/x.xml", true}, {"maps/Temp/x.xml", true},
    };
    for (const auto& entry : names)
        EXPECT_EQ(Update::IsSafeRelativeName(QString::fromUtf8(entry.first)), entry.second) << entry.first;
}

namespace {

// What every start after a cut-short install must leave: nothing half-done, and a list that
// names the new version, all of it in place.
void ExpectFinished(Installation& inst, const update_scene::Scene& scene)
{
    EXPECT_FALSE(inst.Exists(QLatin1String(Update::kJournalName)));
    EXPECT_EQ(update_scene::SideFiles(inst.App()), QStringList());
    EXPECT_EQ(update_scene::Untruthful(inst.App()), QStringList());
    EXPECT_EQ(inst.Installed(), scene.newList);
    EXPECT_EQ(update_scene::Differing(inst.App(), scene.newFiles), QStringList());
    for (auto it = scene.newFiles.constBegin(); it != scene.newFiles.constEnd(); ++it)
        EXPECT_FALSE(QFile::exists(inst.Temp() + QLatin1Char('/') + it.key())) << qPrintable(it.key());
    EXPECT_TRUE(QFileInfo(inst.Client()).isExecutable());
}

} // namespace

#ifdef QARVEL_TEST_HOOKS
// The updater is killed after each of its changes to the disk in turn, up to an install that
// runs to its end. At every one of those points the installed list names only files that are
// in place; the next updater finishes the install.
TEST(UpdaterProgram, InstallKilledAtAnyStepIsFinishedByTheNextUpdater)
{
    UpdaterTurn turn;
    for (int steps = 1;; ++steps) {
        SCOPED_TRACE(steps);
        ASSERT_LT(steps, 400) << "the install never ran to its end";
        Installation inst;
        const update_scene::Scene scene = update_scene::Prepare(inst.App(), 300, ClientBinary(1), ClientBinary(2));
        const int code = inst.RunUpdater(update_scene::StopAfter(steps));
        if (code == 0) {
            ExpectFinished(inst, scene);   // shorter than the limit: every point was tried
            break;
        }
        ASSERT_EQ(code, -300);
        EXPECT_EQ(update_scene::Untruthful(inst.App()), QStringList());
        ASSERT_EQ(inst.RunUpdater(), 0);
        ExpectFinished(inst, scene);
        if (HasFailure())
            break;
    }
}
#endif

// The same with the updater killed at random moments, files large enough for the kill to
// fall inside a copy or between renames.
TEST(UpdaterProgram, InstallKilledAtRandomMomentsIsFinishedByTheNextUpdater)
{
    UpdaterTurn turn;
    std::mt19937 random(20240611);
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < 20 && clock.elapsed() < 60000; ++round) {
        SCOPED_TRACE(round);
        Installation inst;
        const update_scene::Scene scene = update_scene::Prepare(inst.App(), 1 << 20, ClientBinary(1), ClientBinary(2));
        const QString updater = inst.App() + QStringLiteral("/Update");
        ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), updater));
        QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner);
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(updater, {QStringLiteral("command")});
        ASSERT_TRUE(process.waitForStarted(10000));
        QThread::msleep(std::uniform_int_distribution<unsigned long>(0, 400)(random));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(update_scene::Untruthful(inst.App()), QStringList());
        ASSERT_EQ(inst.RunUpdater(), 0);
        ExpectFinished(inst, scene);
        if (HasFailure())
            break;
    }
}
