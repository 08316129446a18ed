// The updater: installing a downloaded update from "Temp", refusing unsafe or damaged ones
// without touching the installation, and ending and restarting the client.

#include "ClientProcesses.h"
#include "UpdateInstaller.h"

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

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString Md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(data);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below `folder` (links not followed) with its content, or its link target.
QMap<QString, QByteArray> Snapshot(const QString& folder, const QStringList& leaveOut = {})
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
            result.insert(relative, ReadFile(path));
    }
    return result;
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

// The updater takes a machine-wide single-instance lock, so the tests that run it (also from
// other test processes started side by side) take turns.
class UpdaterTurn
{
public:
    UpdaterTurn()
    {
        m_fd = ::open(qPrintable(QDir::tempPath() + QStringLiteral("/qarvel-updater-tests.lock")), O_CREAT | O_RDWR, 0666);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~UpdaterTurn()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
};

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
    void WriteList(const QList<QPair<QString, QString>>& entries)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FileList>\n";
        for (const auto& entry : entries)
            xml += "  <FileName md5=\"" + entry.second.toUtf8() + "\">" + entry.first.toUtf8() + "</FileName>\n";
        xml += "</FileList>\n";
        Put(QStringLiteral("filelist.update"), xml);
    }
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

    // Runs the updater from the program folder, as the client does; its exit code.
    int RunUpdater()
    {
        const QString updater = m_app + QStringLiteral("/Update");
        QFile::remove(updater);
        if (!QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), updater))
            return -100;
        QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner);
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(updater, {QStringLiteral("command")});
        if (!process.waitForFinished(90000))
            return -200;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -300;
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
    inst.WriteList({{QStringLiteral("Qarvel"), Md5(newClient).toUpper()},   // the digest's case is the server's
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
    EXPECT_TRUE(QFile::exists(inst.App() + QStringLiteral("/filelist.update")));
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
             inst.WriteList(list);
         }},
        {"name leaving the folder",
         [&](Installation& inst) {
             goodDownload(inst);
             auto list = goodList;
             list.append({QStringLiteral("../outside.txt"), Md5("outside")});
             inst.WriteList(list);
         }},
        {"name leaving the folder inside a path",
         [&](Installation& inst) {
             goodDownload(inst);
             auto list = goodList;
             list.append({QStringLiteral("lib/../../outside.txt"), Md5("outside")});
             inst.WriteList(list);
         }},
        {"symbolic link to a file",
         [&](Installation& inst) {
             goodDownload(inst);
             ASSERT_TRUE(QFile::link(inst.Root() + QStringLiteral("/outside.txt"), inst.Temp() + QStringLiteral("/lib/more.txt")));
             auto list = goodList;
             list.append({QStringLiteral("lib/more.txt"), Md5("outside")});
             inst.WriteList(list);
         }},
        {"symbolic link to a folder",
         [&](Installation& inst) {
             goodDownload(inst);
             QDir().mkpath(inst.Root() + QStringLiteral("/elsewhere"));
             WriteFile(inst.Root() + QStringLiteral("/elsewhere/victim.txt"), "victim");
             ASSERT_TRUE(QFile::link(inst.Root() + QStringLiteral("/elsewhere"), inst.Temp() + QStringLiteral("/plugins")));
             auto list = goodList;
             list.append({QStringLiteral("plugins/victim.txt"), Md5("victim")});
             inst.WriteList(list);
         }},
        {"symbolic link in the program folder",
         [&](Installation& inst) {
             goodDownload(inst);
             QDir().mkpath(inst.Root() + QStringLiteral("/elsewhere"));
             ASSERT_TRUE(QFile::link(inst.Root() + QStringLiteral("/elsewhere"), inst.App() + QStringLiteral("/maps")));
             inst.Download(QStringLiteral("maps/map.xml"), "map");
             auto list = goodList;
             list.append({QStringLiteral("maps/map.xml"), Md5("map")});
             inst.WriteList(list);
         }},
        {"no update list",
         [&](Installation& inst) { goodDownload(inst); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterTurn turn;
        Installation inst;
        PrepareOldInstallation(inst);
        WriteFile(inst.Root() + QStringLiteral("/outside.txt"), "outside");
        c.prepare(inst);
        const QStringList apart = {QStringLiteral("Temp"), QStringLiteral("filelist.update"), QStringLiteral("client.log"),
                                   QStringLiteral("Update")};
        const QMap<QString, QByteArray> before = Snapshot(inst.App(), apart);
        const QMap<QString, QByteArray> tempBefore = Snapshot(inst.Temp());
        const QMap<QString, QByteArray> rootBefore = Snapshot(inst.Root(), {QStringLiteral("app")});

        ASSERT_GT(inst.StartClient(), 0);
        EXPECT_EQ(inst.RunUpdater(), 0);

        EXPECT_TRUE(inst.WaitForLog(QStringLiteral("start command"), 1, 15000));   // the old client again
        EXPECT_EQ(Snapshot(inst.App(), apart), before);
        EXPECT_EQ(Snapshot(inst.Temp()), tempBefore);
        EXPECT_EQ(Snapshot(inst.Root(), {QStringLiteral("app")}), rootBefore);
        // The next start compares with the server again.
        EXPECT_FALSE(QFile::exists(inst.App() + QStringLiteral("/filelist.update")));
    }
}

TEST(UpdaterProgram, RestartsClientWhenNothingWasDownloaded)
{
    UpdaterTurn turn;
    Installation inst;
    PrepareOldInstallation(inst);
    inst.WriteList({{QStringLiteral("Qarvel"), Md5(ClientBinary(1))}});
    ASSERT_GT(inst.StartClient(), 0);
    EXPECT_EQ(inst.RunUpdater(), 0);
    EXPECT_TRUE(inst.WaitForLog(QStringLiteral("start command"), 1, 15000));
    EXPECT_EQ(inst.ClientLog().count(QStringLiteral("closed")), 1);
    EXPECT_TRUE(QFile::exists(inst.App() + QStringLiteral("/filelist.update")));
}

TEST(UpdaterProgram, SecondUpdaterLeavesAtOnce)
{
    UpdaterTurn turn;
    Installation inst;
    PrepareOldInstallation(inst);
    inst.Download(QStringLiteral("lib/data.txt"), "new data");
    inst.WriteList({{QStringLiteral("lib/data.txt"), Md5("new data")}});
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

TEST(UpdateInstaller, CopyThatKeepsFailingRollsBackAfterFiveAttempts)
{
    Installation inst;
    inst.Put(QStringLiteral("a.txt"), "old a");
    inst.Put(QStringLiteral("b.txt"), "old b");
    inst.Download(QStringLiteral("a.txt"), "new a");
    inst.Download(QStringLiteral("b.txt"), "new b");
    inst.Download(QStringLiteral("sub/c.txt"), "new c");
    inst.WriteList({{QStringLiteral("a.txt"), Md5("new a")},
                    {QStringLiteral("b.txt"), Md5("new b")},
                    {QStringLiteral("sub/c.txt"), Md5("new c")}});
    // Something in the way of b.txt's copy that cannot be removed.
    QDir().mkpath(inst.App() + QStringLiteral("/.b.txt.update-new-%1").arg(::getpid()));
    QDir().mkpath(inst.App() + QStringLiteral("/.b.txt.update-new-%1/keep").arg(::getpid()));
    const auto before = Snapshot(inst.App());

    Update::InstallOptions options;
    options.retryPauseMs = 0;
    g_messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(CollectMessage);
    const Update::InstallResult result =
        Update::InstallUpdate(inst.App(), inst.Temp(), inst.App() + QStringLiteral("/filelist.update"), options);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.installed.isEmpty());
    EXPECT_EQ(Snapshot(inst.App()), before);
    const QString fail = QStringLiteral("QFile::copy(%1/b.txt, %2/b.txt) fail").arg(inst.Temp(), inst.App());
    EXPECT_EQ(g_messages.count(fail), 5) << qPrintable(g_messages.join(QLatin1Char('\n')));
    EXPECT_EQ(g_messages.count(QStringLiteral("-QFile::copy(%1/a.txt, %2/a.txt) succ").arg(inst.Temp(), inst.App())), 1);
}

TEST(UpdateInstaller, TargetThatIsAFolderRefusesEverything)
{
    Installation inst;
    inst.Put(QStringLiteral("a.txt"), "old a");
    QDir().mkpath(inst.App() + QStringLiteral("/b.txt"));
    inst.Download(QStringLiteral("a.txt"), "new a");
    inst.Download(QStringLiteral("b.txt"), "new b");
    inst.Download(QStringLiteral("n/c.txt"), "new c");
    inst.WriteList({{QStringLiteral("a.txt"), Md5("new a")},
                    {QStringLiteral("b.txt"), Md5("new b")},
                    {QStringLiteral("n/c.txt"), Md5("new c")}});
    const auto before = Snapshot(inst.App());
    Update::InstallOptions options;
    options.retryPauseMs = 0;
    const Update::InstallResult result =
        Update::InstallUpdate(inst.App(), inst.Temp(), inst.App() + QStringLiteral("/filelist.update"), options);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(Snapshot(inst.App()), before);   // also no folder "n" created
}

TEST(UpdateInstaller, FilesNotInTheListStayInTemp)
{
    Installation inst;
    inst.Download(QStringLiteral("listed.txt"), "listed");
    inst.Download(QStringLiteral("stale.txt"), "from an earlier download");
    inst.WriteList({{QStringLiteral("listed.txt"), Md5("listed")}});
    Update::InstallOptions options;
    const Update::InstallResult result =
        Update::InstallUpdate(inst.App(), inst.Temp(), inst.App() + QStringLiteral("/filelist.update"), options);
    EXPECT_TRUE(result.ok) << qPrintable(result.reason);
    EXPECT_EQ(result.installed, QStringList{QStringLiteral("listed.txt")});
    EXPECT_EQ(result.notListed, QStringList{QStringLiteral("stale.txt")});
    EXPECT_EQ(ReadFile(inst.App() + QStringLiteral("/listed.txt")), "listed");
    EXPECT_FALSE(QFile::exists(inst.App() + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(QFile::exists(inst.Temp() + QStringLiteral("/stale.txt")));
    EXPECT_FALSE(QFile::exists(inst.Temp() + QStringLiteral("/listed.txt")));
}

TEST(UpdateInstaller, ListedNamesMustStayInsideTheProgramFolder)
{
    const std::vector<std::pair<const char*, bool>> names = {
        {"Qarvel", true},          {"maps/a b.xml", true},   {"../x", false},    {"a/../../x", false},
        {"/etc/passwd", false},    {"a//b", false},          {"./a", false},     {"a\\..\\x", false},
        {"", false},               {"..", false},            {"plugins/skins/libLavendra.so", true},
    };
    for (const auto& entry : names)
        EXPECT_EQ(Update::IsSafeRelativeName(QString::fromUtf8(entry.first)), entry.second) << entry.first;
}
