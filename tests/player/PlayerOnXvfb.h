#pragma once
// The player as a program on a virtual display, driven as an operator drives it: clicks and
// keys through xdotool, and the screenshots the program announces with its tick and where
// some of its controls are.

#include "VirtualDisplay.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <functional>
#include <string>

namespace PlayerTest {

struct Shot
{
    QString path;
    int seq = -1;
    // Where controls are in the picture (by the names the program announces), absent while
    // hidden.
    QMap<QByteArray, QPoint> at;
};

inline QPoint ParsePoint(const QByteArray& text)
{
    const QList<QByteArray> xy = text.split(',');
    return xy.size() == 2 ? QPoint(xy.at(0).toInt(), xy.at(1).toInt()) : QPoint();
}

class PlayerOnXvfb
{
public:
    explicit PlayerOnXvfb(const QString& display)
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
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
                                       .split('\n', QString::SkipEmptyParts))
            values[line.section('=', 0, 0)] = line.section('=', 1).toInt();
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }
    // The visible windows of the player.
    QStringList Windows()
    {
        return XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(player.processId())})
            .split('\n', QString::SkipEmptyParts);
    }
    // Opens the recording with the open button (at `open` in the window at `main`) and the
    // file dialog, which takes the typed path, and waits for the load to end; empty when
    // done, else what went wrong.
    std::string OpenThroughDialog(const QRect& main, const QPoint& open, const std::string& recording)
    {
        const std::string chosen = ChooseInDialog(main, open, recording);
        if (!chosen.empty())
            return chosen;
        // The loading dialog comes and goes.
        QElapsedTimer waited;
        waited.start();
        while (Windows().size() > 1 && waited.elapsed() < 120000)
            QThread::msleep(200);
        return Windows().size() == 1 ? std::string() : "the loading dialog stayed open";
    }
    // The same up to the file dialog's end: the load has begun. On a busy machine the dialog
    // may show before it holds the keyboard, so the path is typed again (over what came
    // through) while the dialog stays open.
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

    // Waits for the next screenshot that satisfies the test.
    Shot NextShot(const std::function<bool(const Shot&)>& wanted, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && player.state() == QProcess::Running) {
            if (!player.canReadLine())
                player.waitForReadyRead(200);
            while (player.canReadLine()) {
                const QByteArray line = player.readLine().trimmed();
                if (!line.startsWith("screenshot "))
                    continue;
                const QList<QByteArray> parts = line.split(' ');
                Shot shot;
                shot.path = QString::fromUtf8(parts.value(1));
                shot.seq = parts.size() >= 4 ? parts.at(3).toInt() : -1;
                for (int i = 4; i + 1 < parts.size(); i += 2) {
                    const QPoint point = ParsePoint(parts.at(i + 1));
                    if (!point.isNull())
                        shot.at.insert(parts.at(i), point);
                }
                if (wanted(shot))
                    return shot;
            }
        }
        return Shot();
    }

    QProcessEnvironment env;
    QProcess player;
};

} // namespace PlayerTest
