// The self-update as a chain of programs on a virtual X server against the simulator, with an
// operator who logs in automatically: the client fetches an update and starts the updater,
// which cannot stage it (a folder of the program that cannot be written: the machine's
// trouble) and starts the client again. That start says the update could not be installed and
// why, does not hand the update over a second time (else the updater would start it again, and
// so on for as long as the trouble lasts) and comes up; a later start, the folder writable
// again, installs the update. The screens are kept in the build folder ("screenshots/").
#include "LoginFixture.h"
#include "ProgramFolder.h"
#include "UiSite.h"
#include "UpdateScene.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "XvfbScreenFile.h"

#include "Login/LoginWindow.h"

#include "ClientProcesses.h"

#include "toolkit/Input/CheckBox.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kNotes[] = "sub/notes.txt";
const std::string kNewNotes = "the notes of the new version\n";

// The client, started as an operator starts it (no arguments), without root's power to write
// into a folder that does not let it: its output, and that of the programs it starts, into a
// file.
class Client : public QProcess
{
protected:
    void setupChildProcess() override { update_scene::WithoutWriteOverride::DropForGood(); }
};

int Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

class UpdateOnXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.started);
        ASSERT_FALSE(xvfb.display.isEmpty()) << xvfb.error;
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(ProgramFolder::WriteSettings(ProgramFolder::English, work.filePath(QStringLiteral("records")).toStdString()));
        // The update changes its program folder: each run of the test starts from what the
        // build installed, also when it runs again in the same process.
        s_folder = work.filePath(QStringLiteral("program"));
        ASSERT_TRUE(CopyInstallation(QString::fromStdString(ProgramFolder::Folder()), s_folder));
        ASSERT_TRUE(QFileInfo::exists(Program(QStringLiteral("Update"))));
    }
    // Programs and libraries hard-linked (the updater replaces files by renaming over them),
    // other files copied.
    static bool CopyInstallation(const QString& from, const QString& to)
    {
        if (!QDir().mkpath(to))
            return false;
        QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString source = entries.next();
            const QFileInfo info = entries.fileInfo();
            const QString target = to + source.mid(from.size());
            if (info.isDir() && !info.isSymLink()) {
                if (!QDir().mkpath(target))
                    return false;
            } else if (info.isExecutable() || info.fileName().contains(QStringLiteral(".so"))) {
                if (::link(qPrintable(source), qPrintable(target)) != 0 && !QFile::copy(source, target))
                    return false;
            } else if (!QFile::copy(source, target)) {
                return false;
            }
        }
        return true;
    }
    // The programs of the chain end with the test: the updaters first, which would start a
    // client again.
    void TearDown() override
    {
        WaitUntil(
            [] {
                bool none = true;
                for (const QString& program : {QStringLiteral("Update"), QStringLiteral("Qarvel")}) {
                    for (qint64 pid : Update::FindProcessIds(Program(program))) {
                        ::kill(static_cast<pid_t>(pid), SIGKILL);
                        none = false;
                    }
                }
                return none;
            },
            30000);
        ::chmod(qPrintable(Program(QStringLiteral("sub"))), 0755);
    }

    static QString Program(const QString& relative) { return s_folder + QLatin1Char('/') + relative; }
    static QString s_folder;   // the program folder of this run of the test

    // The operator logged in once with the password kept and automatic login on.
    void LogInOnceWithAutomaticLogin()
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        CLoginManage::Instance().SetPlatformType(2);
        {
            Qarvel::CLoginWindow window;
            window.findChild<QComboBox*>(QStringLiteral("m_pComboBoxIP"))->setEditText(QStringLiteral("127.0.0.1"));
            window.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPort"))->setText(QString::number(site.WebPort()));
            window.findChild<QComboBox*>(QStringLiteral("m_pComboBoxUserName"))->setEditText(QStringLiteral("op"));
            window.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPassword"))->setText(QStringLiteral("secret"));
            window.findChild<QarvelGUIToolKit::CCheckBox*>(QStringLiteral("m_pCheckBoxPassword"))->setChecked(true);
            window.findChild<QarvelGUIToolKit::CCheckBox*>(QStringLiteral("m_pCheckBoxAutoLogin"))->setChecked(true);
            window.findChild<QPushButton*>(QStringLiteral("m_pBtnLogin"))->click();
            EXPECT_TRUE(WaitUntil([&] { return window.result() == QDialog::Accepted; }, 30000));
        }
        QDir::setCurrent(previous);
        ASSERT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("login.dat"))));
    }

    void StartClient()
    {
        auto client = std::make_unique<Client>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xvfb.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QARVEL_PASSWORD"));
        client->setProcessEnvironment(env);
        client->setWorkingDirectory(work.path());
        client->setProcessChannelMode(QProcess::MergedChannels);
        client->setStandardOutputFile(Output(), QIODevice::Append);
        client->start(Program(QStringLiteral("Qarvel")), QStringList());
        ASSERT_TRUE(client->waitForStarted(10000));
        clients.push_back(std::move(client));
    }

    QString Output() const { return work.filePath(QStringLiteral("programs.out")); }
    QStringList OutputLines() const
    {
        return QString::fromUtf8(update_scene::Read(Output())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The updater's report lines ("update installed: ...", "update not finished: ...").
    QStringList UpdaterReports() const { return OutputLines().filter(QRegularExpression(QStringLiteral("^update "))); }
    QString Said(const QString& text) const
    {
        const QStringList lines = OutputLines().filter(text);
        return lines.isEmpty() ? QString() : lines.last();
    }

    // The one client of the program folder that runs, 0 while none (or more than one) does.
    static qint64 RunningClient()
    {
        const QList<qint64> pids = Update::FindProcessIds(Program(QStringLiteral("Qarvel")));
        return pids.size() == 1 ? pids.first() : 0;
    }
    // The visible windows of a process, with their places on the screen.
    QList<QPair<QString, QRect>> WindowsOf(qint64 pid) const
    {
        QList<QPair<QString, QRect>> windows;
        const QStringList ids = xvfb.Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                          QString::number(pid)})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            QMap<QString, int> values;
            for (const QString& line : xvfb.Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                values[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
            windows.append({id, QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                                      values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")))});
        }
        return windows;
    }
    void SaveScreen(const QString& name, const QRect& area = QRect()) const
    {
        const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/update-program");
        QDir().mkpath(folder);
        const QImage screen = XvfbScreenOf(fbdir.path());
        (area.isNull() ? screen : screen.copy(area)).save(folder + QLatin1Char('/') + name);
    }

    std::string Story() const { return update_scene::Read(Output()).toStdString() + "\n" + xvfb.ServerReport(); }

    UiSite site;
    QTemporaryDir fbdir;
    CVirtualDisplay xvfb{140, 7, 1000, {QStringLiteral("-fbdir"), fbdir.path()}};
    QTemporaryDir work;
    std::vector<std::unique_ptr<Client>> clients;
};

QString UpdateOnXvfb::s_folder;

TEST_F(UpdateOnXvfb, UpdateTheMachineCannotStageIsToldOnceAndALaterStartInstallsIt)
{
    // The updater runs alone on the machine (tests side by side take turns).
    update_scene::UpdaterTurn turn;
    site.sim->Web().Files().PutFile(kNotes, kNewNotes);
    site.sim->Web().Files().SetListed(kNotes);
    site.sim->Web().Files().PutFile("UpdateInfo.txt", "a new version\r\n");
    ASSERT_TRUE(QDir().mkpath(Program(QStringLiteral("sub"))));
    ASSERT_EQ(0, ::chmod(qPrintable(Program(QStringLiteral("sub"))), 0555));
    ASSERT_NO_FATAL_FAILURE(LogInOnceWithAutomaticLogin());

    // The first start fetches the update and starts the updater, which cannot stage it and
    // starts the client again.
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(WaitUntil([&] { return !UpdaterReports().isEmpty(); }, 240000)) << Story();
    const QString report = UpdaterReports().first();
    EXPECT_TRUE(report.startsWith(QStringLiteral("update not finished: cannot copy sub/notes.txt: ") +
                                  QString::fromLocal8Bit(std::strerror(EACCES))))
        << Story();

    // That start says so and why, once, in a prompt, and goes on when it is confirmed.
    const QString toldLine = QStringLiteral("The update is not installed, tried again at the next start: cannot copy sub/notes.txt");
    ASSERT_TRUE(WaitUntil([&] { return !Said(toldLine).isEmpty() || UpdaterReports().size() > 1; }, 240000)) << Story();
    ASSERT_EQ(1, UpdaterReports().size()) << "the update was handed over again:\n" << Story();
    const qint64 second = RunningClient();
    ASSERT_NE(0, second) << Story();
    QPair<QString, QRect> prompt;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto windows = WindowsOf(second);
            if (windows.size() != 1)
                return false;
            prompt = windows.first();
            return Colours(XvfbScreenOf(fbdir.path()).copy(prompt.second)) > 8;
        },
        60000))
        << Story();
    SaveScreen(QStringLiteral("not-installed-prompt.png"), prompt.second);
    SaveScreen(QStringLiteral("not-installed-screen.png"));
    xvfb.Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), prompt.first});
    xvfb.Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    // The main window, painted.
    const auto mainWindowShown = [&] {
        for (const auto& window : WindowsOf(second)) {
            if (window.second.width() >= 1280 && Colours(XvfbScreenOf(fbdir.path()).copy(window.second)) > 50)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil(mainWindowShown, 240000)) << Story();
    SaveScreen(QStringLiteral("after-the-prompt.png"));
    // The start went on without handing the update over again: the updater ran once.
    EXPECT_EQ(second, RunningClient());
    EXPECT_EQ(1, UpdaterReports().size()) << Story();
    EXPECT_EQ(1, OutputLines().filter(toldLine).size()) << Story();
    EXPECT_FALSE(QFileInfo::exists(Program(QLatin1String(Update::kJournalName))));
    EXPECT_FALSE(QFileInfo::exists(Program(QLatin1String(kNotes))));
    EXPECT_FALSE(QFileInfo::exists(Program(QLatin1String(Update::kRefusedListName))));

    // The folder writable again, the operator's next start installs the update.
    ASSERT_EQ(0, ::kill(static_cast<pid_t>(second), SIGTERM));
    ASSERT_TRUE(WaitUntil([] { return RunningClient() == 0; }, 60000)) << Story();
    ASSERT_EQ(0, ::chmod(qPrintable(Program(QStringLiteral("sub"))), 0755));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(WaitUntil([&] { return UpdaterReports().size() == 2; }, 240000)) << Story();
    EXPECT_EQ(QStringLiteral("update installed: 1 files"), UpdaterReports().last()) << Story();
    EXPECT_EQ(QByteArray::fromStdString(kNewNotes), update_scene::Read(Program(QLatin1String(kNotes))));
    EXPECT_EQ(QStringList{QLatin1String(kNotes)}, update_scene::Installed(s_folder).keys());
    EXPECT_FALSE(QFileInfo::exists(Program(QLatin1String(Update::kJournalName))));
}

} // namespace
