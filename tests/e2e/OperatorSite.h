#pragma once
// What the end-to-end runs stand on: the simulator playing the full site in this process
// (free loopback ports, the AMQP broker of scripts/run-tests when one is named), a virtual
// X server whose whole screen can be captured (dialogs included), and the programs as
// processes whose screenshot announcements say what they show and where their named
// widgets lie, so that the test clicks them with xdotool as an operator would.

#include "SiteSimulator.h"
#include "SimRequestLog.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "VirtualDisplay.h"
#include "XvfbScreenFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace E2e {

// The full site of the demo, on free ports; with a broker named in the environment the ECS
// task rows go to it on an exchange of this run's own.
class Site
{
public:
    Site()
    {
        std::string error;
        if (!scenario.LoadFile(QARVEL_SITE_SCENARIO, error)) {
            ADD_FAILURE() << error;
            return;
        }
        sim = std::make_unique<CSiteSimulator>(scenario);
        started = sim->Start(SimPorts());
        const char* host = std::getenv("QARVEL_TEST_AMQP_HOST");
        const char* port = std::getenv("QARVEL_TEST_AMQP_PORT");
        if (started && host && port && std::atoi(port) > 0) {
            SimBrokerAccount account;
            account.strHost = host;
            account.iPort = std::atoi(port);
            account.strUser = "guest";
            account.strPassword = "guest";
            account.strExchange = "e2e-" + std::to_string(QCoreApplication::applicationPid());
            broker = sim->StartBroker(account);
        }
    }
    int WebPort() const { return sim->Ports().iWeb; }
    int RobotCount(const std::string& mapCode) const
    {
        const SimMap* map = scenario.FindMap(mapCode);
        return map ? map->iRobotCount : 0;
    }

    SimScenario scenario;
    std::unique_ptr<CSiteSimulator> sim;
    bool started = false;
    bool broker = false;
};

// The folder Xvfb keeps its screen in; made before the server starts.
struct ScreenFolder
{
    QTemporaryDir m_fbDir;
};

// Xvfb with its screen in a file (-fbdir), so a capture shows every window of every program;
// on display onlyNumber when one is given.
class Screen : private ScreenFolder, public CVirtualDisplay
{
public:
    explicit Screen(const QSize& size = QSize(1920, 1080), int onlyNumber = -1)
        : CVirtualDisplay(420, 11, m_fbDir.isValid() ? 1200 : 0,
                          {QStringLiteral("-fbdir"), m_fbDir.path()}, size, m_fbDir.isValid() ? onlyNumber : -1)
    {
        if (!m_fbDir.isValid())
            error = "Xvfb is not installed (scripts/install-deps installs it)";
    }

    ~Screen()
    {
        if (m_compositor) {
            m_compositor->kill();
            m_compositor->waitForFinished(3000);
        }
    }

    // Starts xcompmgr on the screen when it is installed; whether it runs.
    bool StartCompositor()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
        if (program.isEmpty() || display.isEmpty())
            return false;
        m_compositor = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        m_compositor->setProcessEnvironment(env);
        m_compositor->start(program, QStringList());
        return m_compositor->waitForStarted(5000);
    }

    // The whole screen as it stands (the server keeps it as an XWD file).
    QImage Capture() const { return XvfbScreenOf(m_fbDir.path()); }
    bool Save(const QString& path) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QImage image = Capture();
        return !image.isNull() && image.save(path);
    }

    void Click(const QPoint& point, int count = 1) const
    {
        Xdo({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
        QThread::msleep(150);
        Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    }
    void Key(const QString& key) const { Xdo({QStringLiteral("key"), key}); }
    void Type(const QString& text) const
    {
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}, 60000);
    }
    // The visible windows of a process: their X ids, and their places on the screen.
    QStringList WindowIdsOf(qint64 pid) const
    {
        return Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid)})
            .split('\n', Qt::SkipEmptyParts);
    }
    QRect Geometry(const QString& window) const
    {
        QMap<QString, int> values;
        for (const QString& line :
             Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split('\n', Qt::SkipEmptyParts))
            values[line.section('=', 0, 0)] = line.section('=', 1).toInt();
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }
    QList<QRect> WindowsOf(qint64 pid) const
    {
        QList<QRect> rects;
        for (const QString& window : WindowIdsOf(pid))
            rects << Geometry(window);
        return rects;
    }

private:
    std::unique_ptr<QProcess> m_compositor;
};

// One "screenshot PATH [NAME=X,Y,W,H ...] [what the program adds]" line.
struct Shot
{
    QString path;
    qint64 atMs = 0;   // when the test read it, on the run's clock
    QString map;
    int online = -1;
    int offline = -1;
    int recording = -1;
    int seq = -1;
    QString folder;
    QMap<QString, QList<QRect>> widgets;

    bool Shows(const QString& name) const { return widgets.contains(name); }
    QRect Widget(const QString& name) const { return widgets.value(name).value(0); }
};

inline Shot ParseShot(QByteArray line, qint64 atMs)
{
    Shot shot;
    shot.atMs = atMs;
    line = line.trimmed();
    if (!line.startsWith("screenshot "))
        return shot;
    line = line.mid(11);
    const int folderAt = line.indexOf(" folder ");
    if (folderAt >= 0) {
        shot.folder = QString::fromUtf8(line.mid(folderAt + 8)).trimmed();
        line = line.left(folderAt);
    }
    const QList<QByteArray> parts = line.split(' ');
    shot.path = QString::fromUtf8(parts.value(0));
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray& part = parts.at(i);
        const int eq = part.indexOf('=');
        if (eq > 0) {
            const QList<QByteArray> n = part.mid(eq + 1).split(',');
            if (n.size() == 4)
                shot.widgets[QString::fromUtf8(part.left(eq))]
                    << QRect(n.at(0).toInt(), n.at(1).toInt(), n.at(2).toInt(), n.at(3).toInt());
            continue;
        }
        const QByteArray value = parts.value(i + 1);
        if (part == "map")
            shot.map = QString::fromUtf8(value), ++i;
        else if (part == "online")
            shot.online = value.toInt(), ++i;
        else if (part == "offline")
            shot.offline = value.toInt(), ++i;
        else if (part == "recording")
            shot.recording = value.toInt(), ++i;
        else if (part == "seq")
            shot.seq = value.toInt(), ++i;
    }
    return shot;
}

// A program of ours on the virtual screen, announcing a screenshot every second.
class Program
{
public:
    Program(const Screen& screen, const QString& path, const QString& shotFolder, const QStringList& widgets)
        : m_screen(screen), m_path(path), m_shotFolder(shotFolder), m_widgets(widgets)
    {
        m_clock.start();
    }
    ~Program() { Kill(); }

    bool Start(const QStringList& arguments, const QString& workFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_screen.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QARVEL_PASSWORD"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workFolder);
        QDir(m_shotFolder).removeRecursively();
        process.start(m_path, arguments + QStringList{QStringLiteral("--screenshots"), m_shotFolder,
                                                      QStringLiteral("--screenshot-every"), QStringLiteral("1"),
                                                      QStringLiteral("--report-widgets"), m_widgets.join(','),
                                                      QStringLiteral("--report-state")});
        if (!process.waitForStarted(10000))
            return false;
        m_end.Started(process);
        return true;
    }
    void Kill()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    bool Running() const { return process.state() == QProcess::Running; }
    qint64 Now() const { return m_clock.elapsed(); }

    // The next announced screenshot that satisfies the test; an empty path when none came.
    Shot Next(const std::function<bool(const Shot&)>& wanted, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && Running()) {
            if (!process.canReadLine())
                process.waitForReadyRead(200);
            CProgramEnd::Keep(m_errors, process.readAllStandardError());
            while (process.canReadLine()) {
                const QByteArray line = process.readLine();
                const Shot shot = ParseShot(line, Now());
                if (shot.path.isEmpty()) {
                    CProgramEnd::Keep(m_console, line);
                    continue;
                }
                last = shot;
                if (wanted(shot))
                    return shot;
            }
        }
        // Ended while the test waited for it: how, and what it wrote.
        m_end.PrintIfEnded(process, m_console, m_errors);
        return Shot();
    }
    Shot NextAny(int timeoutMs = 120000) { return Next([](const Shot&) { return true; }, timeoutMs); }
    // Reads the announcements already written, so that the next one read was taken after now.
    void Drain()
    {
        CProgramEnd::Keep(m_errors, process.readAllStandardError());
        while (process.canReadLine() || process.waitForReadyRead(0)) {
            if (!process.canReadLine())
                break;
            const QByteArray line = process.readLine();
            const Shot shot = ParseShot(line, Now());
            if (!shot.path.isEmpty())
                last = shot;
            else
                CProgramEnd::Keep(m_console, line);
        }
    }
    // What the program wrote on its error channel so far (for failure messages).
    std::string Errors()
    {
        CProgramEnd::Keep(m_errors, process.readAllStandardError());
        return m_errors.right(4000).toStdString();
    }

    QProcess process;
    Shot last;

private:
    const Screen& m_screen;
    QString m_path;
    QString m_shotFolder;
    QStringList m_widgets;
    QElapsedTimer m_clock;
    QByteArray m_errors;
    QByteArray m_console;   // what it wrote on its standard output besides the pictures' lines
    CProgramEnd m_end;
};

// Opens a program's file dialog with its button and chooses `path` in it as an operator does:
// the path typed into the dialog's name field, then Return. A busy X server may lose a
// keystroke; the dialog then answers with its "File not found" box, which is closed, and the
// path is typed again. `shown` sees the dialog's place once it is up. Whether the dialog took
// the path (it closed).
inline bool ChooseFile(const Screen& screen, Program& program, const QPoint& button, const QString& path,
                       const std::function<void(const QRect&)>& shown = {})
{
    const qint64 pid = program.process.processId();
    const QStringList before = screen.WindowIdsOf(pid);
    const auto opened = [&] {
        QStringList windows = screen.WindowIdsOf(pid);
        for (const QString& window : before)
            windows.removeAll(window);
        return windows;
    };
    const auto await = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 120000)
            QThread::msleep(200);
        return done();
    };
    screen.Click(button);
    QStringList windows;
    if (!await([&] { return !(windows = opened()).isEmpty(); }))
        return false;
    const QString dialog = windows.first();
    QThread::msleep(500);   // lets the dialog draw itself before the picture
    if (shown)
        shown(screen.Geometry(dialog));
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Without a window manager nobody gives the keyboard back to the dialog when a box
        // over it closes; the name field is its "File name" label's shortcut.
        screen.Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        screen.Key(QStringLiteral("alt+n"));
        screen.Key(QStringLiteral("ctrl+a"));   // the name field may hold an earlier try
        screen.Type(path);
        screen.Key(QStringLiteral("Return"));
        // Either the dialog goes, or a window stays over it: the box, or the name field's
        // completion list when the Return was lost. Return answers both.
        await([&] {
            windows = opened();
            return !windows.contains(dialog) || windows.size() > 1;
        });
        for (int press = 0; press < 4 && windows.contains(dialog) && windows.size() > 1; ++press) {
            screen.Key(QStringLiteral("Return"));
            await([&] { return (windows = opened()).size() <= 1; });
        }
        if (!windows.contains(dialog))
            return true;
    }
    return false;
}

// The second of two pictures, taken from now on, in which `target` finds the same place:
// what an operator aims at once it stands still (a list being filled again, a dialog being
// placed). Also a picture for which `stop` holds; an empty one when neither came in time.
inline Shot Steady(Program& program, const std::function<QRect(const Shot&)>& target,
                   const std::function<bool(const Shot&)>& stop = {}, int timeoutMs = 120000)
{
    program.Drain();
    QRect before;
    return program.Next(
        [&](const Shot& s) {
            if (stop && stop(s))
                return true;
            const QRect now = target(s);
            const bool still = !now.isEmpty() && now == before;
            before = now;
            return still;
        },
        timeoutMs);
}

// Clicks as an operator does until a picture shows what the click brings: the middle of
// `target` once it stands still, and again when nothing came of a click within a minute
// (it only closed a list's popup, or what it aimed at went or was off meanwhile). The
// picture, or an empty one.
inline Shot ClickUntil(const Screen& screen, Program& program, const std::function<QRect(const Shot&)>& target,
                       const std::function<bool(const Shot&)>& done, int attempts = 4)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const Shot aimed = Steady(program, target, done);
        if (aimed.path.isEmpty() || done(aimed))
            return aimed;
        screen.Click(target(aimed).center());
        const Shot reached = program.Next(done, 60000);
        if (!reached.path.isEmpty())
            return reached;
    }
    return Shot();
}

// The same for a program's named button.
inline Shot ClickUntil(const Screen& screen, Program& program, const QString& button,
                       const std::function<bool(const Shot&)>& done)
{
    return ClickUntil(screen, program, [button](const Shot& s) { return s.Widget(button); }, done);
}

// The programs run from the test's program folder (ProgramFolder.h), as from an
// installation, so that their settings, logs and recordings are this run's; the settings
// name the recording folder under `work` and the language.
struct ProgramFolder
{
    QString folder;
    QString client;
    QString player;
};

inline bool MakeProgramFolder(const QString& work, ProgramFolder& out, int language = ::ProgramFolder::English)
{
    out.folder = QString::fromStdString(::ProgramFolder::Folder());
    out.client = QString::fromStdString(::ProgramFolder::ProgramPath(QARVEL_PROGRAM_NAME));
    out.player = QString::fromStdString(::ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME));
    return ::ProgramFolder::WriteSettings(language, QDir(work).filePath(QStringLiteral("records")).toStdString());
}

// The style and skin plug-ins the programs load from their folder, as "plugins/<kind>/<file>",
// that `folder` lacks. Without them the windows show Qt's plain look: blank buttons.
inline QStringList MissingLookPlugins(const QString& folder)
{
    QStringList missing;
    for (const QString& plugin : QStringLiteral(QARVEL_LOOK_PLUGINS).split(QLatin1Char(',')))
        if (!QFileInfo::exists(QDir(folder).filePath(plugin)))
            missing << plugin;
    return missing;
}

inline int ChangedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    if (a.size() != b.size())
        return -1;
    const QRect inside = area.intersected(a.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    return changed;
}

} // namespace E2e
