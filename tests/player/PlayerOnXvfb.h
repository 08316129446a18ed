#pragma once
// The player as a program on a virtual display, driven as an operator drives it: clicks and
// keys through xdotool, and the screenshots the program announces (on standard output, or in
// its log) with its tick, how many recordings it has opened and where some of its controls
// are.

#include "ProgramEnd.h"
#include "VirtualDisplay.h"
#include "XvfbScreenFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <functional>
#include <string>

namespace PlayerTest {

// The last tick of a recording whose replay (two ticks a second) a test looks at: its replay
// outlasts every wait a test makes after Play, so that it never ends before the test's last
// look, however slowly a busy machine brings the pictures.
constexpr int kTicksOutlastingTheTest = 1500;

struct Shot
{
    QString path;
    int seq = -1;
    // How many recordings the window had opened when it took the picture.
    int opened = -1;
    // Where controls are in the picture (by the names the program announces), absent while
    // hidden.
    QMap<QByteArray, QPoint> at;
    // The shown widgets that --report-widgets names, on the screen.
    QMap<QByteArray, QRect> widgets;
};

inline QPoint ParsePoint(const QByteArray& text)
{
    const QList<QByteArray> xy = text.split(',');
    return xy.size() == 2 ? QPoint(xy.at(0).toInt(), xy.at(1).toInt()) : QPoint();
}

class PlayerOnXvfb
{
public:
    static constexpr int kLoadDeadlineSeconds = 480;
    explicit PlayerOnXvfb(const QString& display)
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // A load's outcome never hangs on the machine's speed (a build with the test hooks):
        // a recording at the reader's bounds takes a sanitizer's build on a loaded machine
        // longer than the operator's deadline.
        env.insert(QStringLiteral("QARVEL_TEST_LOAD_DEADLINE_S"), QString::number(kLoadDeadlineSeconds));
    }
    ~PlayerOnXvfb()
    {
        if (player.state() != QProcess::NotRunning) {
            player.terminate();
            if (!player.waitForFinished(10000)) {
                player.kill();
                player.waitForFinished(5000);
            }
        }
    }

    // Starts the program with `arguments` in the environment `env` and waits for its first
    // picture: "" when it came, else what went wrong. `first` is that picture, `window` the
    // main window and `main` where it lies on the screen.
    std::string Start(const QString& program, const QStringList& arguments)
    {
        player.setProcessEnvironment(env);
        m_logRead = announcementLog.isEmpty() ? 0 : QFileInfo(announcementLog).size();
        player.start(program, arguments);
        if (!player.waitForStarted(10000))
            return "the program did not start";
        end.Started(player);
        first = NextShot([](const Shot&) { return true; }, 120000);
        if (first.path.isEmpty())
            return "no picture: " + end.Report(player, console);
        const QStringList windows = Windows();
        if (windows.isEmpty())
            return "no window";
        window = windows.first();
        main = Geometry(window);
        return std::string();
    }

    QString XdoTool(const QStringList& arguments)
    {
        return CVirtualDisplay::RunXdo(env.value(QStringLiteral("DISPLAY")), arguments, 10000);
    }
    void Click(const QPoint& point)
    {
        XdoTool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    QRect Geometry(const QString& window)
    {
        QMap<QString, int> values;
        for (const QString& line : XdoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                                       .split('\n', Qt::SkipEmptyParts))
            values[line.section('=', 0, 0)] = line.section('=', 1).toInt();
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }
    // The visible windows of the player.
    QStringList Windows()
    {
        return XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(player.processId())})
            .split('\n', Qt::SkipEmptyParts);
    }
    // Opens the recording with the open button (at `open` in the window at `main`) and the
    // file dialog, which takes the typed path, and waits until the window has it open: a
    // picture that counts one more recording opened than the pictures before the open (the
    // window counts it once the loading dialog has gone). Empty when open, else what went
    // wrong.
    std::string OpenThroughDialog(const QRect& main, const QPoint& open, const std::string& recording)
    {
        const int before = opened;
        const std::string chosen = ChooseInDialog(main, open, recording);
        if (!chosen.empty())
            return chosen;
        if (!NextShot([before](const Shot& shot) { return shot.opened > before; }, 120000).path.isEmpty())
            return std::string();
        return player.state() == QProcess::NotRunning ? "the player ended during the load"
                                                      : "the recording did not open";
    }
    // The same up to the file dialog's end: the load begins once the player goes on from
    // it. On a busy machine the dialog may show before it holds the keyboard, so the path is
    // typed again (over what came through) while the dialog stays open.
    std::string ChooseInDialog(const QRect& main, const QPoint& open, const std::string& recording)
    {
        const QStringList before = Windows();
        Click(main.topLeft() + open);
        QString dialog;
        QElapsedTimer waited;
        waited.start();
        while (dialog.isEmpty() && waited.elapsed() < 120000) {
            for (const QString& window : Windows())
                if (!before.contains(window))
                    dialog = window;
            if (dialog.isEmpty())
                QThread::msleep(200);
        }
        if (dialog.isEmpty())
            return "no file dialog";
        for (int attempt = 0; attempt < 6 && Windows().contains(dialog); ++attempt) {
            XdoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
            QThread::msleep(300);
            XdoTool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")});
            XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                     QString::fromStdString(recording)});
            XdoTool({QStringLiteral("key"), QStringLiteral("Return")});
            waited.restart();
            while (Windows().contains(dialog) && waited.elapsed() < 20000)
                QThread::msleep(200);
        }
        return Windows().contains(dialog) ? "the file dialog stayed open" : std::string();
    }

    // Waits for the next screenshot that satisfies the test: announced on standard output, or
    // in the log when `announcementLog` names it (a player started with --screenshot-log).
    Shot NextShot(const std::function<bool(const Shot&)>& wanted, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && player.state() == QProcess::Running) {
            for (const QByteArray& line : AnnouncedLines()) {
                const Shot shot = ParseShot(line);
                opened = qMax(opened, shot.opened);
                if (wanted(shot))
                    return shot;
            }
        }
        // Ended while the test waited for it: how, and what it wrote.
        end.PrintIfEnded(player, console);
        return Shot();
    }

    QProcessEnvironment env;
    // The log the pictures are announced in, when not on standard output.
    QString announcementLog;
    QProcess player;
    Shot first;
    QString window;
    QRect main;
    // What the program wrote on its standard output besides the pictures' lines (its log's
    // console part), as NextShot read it.
    QByteArray console;
    // How many recordings the window had opened, by the last picture NextShot read.
    int opened = 0;
    CProgramEnd end;

private:
    // The announcements ("screenshot PATH ...") that came since the last call, waiting a
    // moment for some.
    QList<QByteArray> AnnouncedLines()
    {
        QList<QByteArray> lines;
        if (announcementLog.isEmpty()) {
            if (!player.canReadLine())
                player.waitForReadyRead(200);
            while (player.canReadLine()) {
                const QByteArray line = player.readLine().trimmed();
                if (line.startsWith("screenshot "))
                    lines << line;
                else
                    console += line + '\n';
            }
            return lines;
        }
        player.waitForFinished(200);
        QFile log(announcementLog);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logRead))
            return lines;
        const QByteArray text = log.readAll();
        const int whole = text.lastIndexOf('\n') + 1;   // a line still being written waits
        m_logRead += whole;
        for (const QByteArray& line : text.left(whole).split('\n')) {
            const int at = line.indexOf("]screenshot ");
            if (at >= 0)
                lines << line.mid(at + 1).trimmed();
        }
        return lines;
    }

    static Shot ParseShot(const QByteArray& line)
    {
        const QList<QByteArray> parts = line.split(' ');
        Shot shot;
        shot.path = QString::fromUtf8(parts.value(1));
        for (int i = 2; i < parts.size(); ++i) {
            const QByteArray& part = parts.at(i);
            const int equals = part.indexOf('=');
            if (equals > 0) {
                const QList<QByteArray> box = part.mid(equals + 1).split(',');
                if (box.size() == 4)
                    shot.widgets.insert(part.left(equals),
                                        QRect(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt()));
            } else if (i + 1 < parts.size()) {
                if (part == "seq")
                    shot.seq = parts.at(i + 1).toInt();
                else if (part == "opened")
                    shot.opened = parts.at(i + 1).toInt();
                else if (const QPoint point = ParsePoint(parts.at(i + 1)); !point.isNull())
                    shot.at.insert(part, point);
                ++i;
            }
        }
        return shot;
    }

    qint64 m_logRead = 0;
};

} // namespace PlayerTest
