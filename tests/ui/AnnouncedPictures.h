#pragma once
// The client on Xvfb as seen through the pictures it announces on standard output (a line
// "screenshot <path> [name=x,y,w,h]... [online N] [recording N] [folder <path>]" for each,
// with --screenshots and --report-widgets/--report-state), and clicked where they show.

#include "ProgramOnXvfb.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMultiMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QThread>

#include <functional>
#include <string>

// One announced picture: its path, the reported widgets' rectangles and the state reported.
struct Announced
{
    QString path;
    QMultiMap<QByteArray, QRect> widgets;   // by name, each as often as shown
    int online = -1;
    int recording = -1;
    QString folder;
};

inline Announced ParseAnnounced(const QByteArray& line)
{
    Announced shot;
    const QList<QByteArray> parts = line.mid(11).trimmed().split(' ');
    shot.path = QString::fromUtf8(parts.value(0));
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray& part = parts.at(i);
        const int equals = part.indexOf('=');
        const QList<QByteArray> n = part.mid(equals + 1).split(',');
        if (equals > 0 && n.size() == 4)
            shot.widgets.insert(part.left(equals),
                                QRect(n.at(0).toInt(), n.at(1).toInt(), n.at(2).toInt(), n.at(3).toInt()));
        else if (part == "online" && i + 1 < parts.size())
            shot.online = parts.at(i + 1).toInt();
        else if (part == "recording" && i + 1 < parts.size())
            shot.recording = parts.at(i + 1).toInt();
        else if (part == "folder")
            shot.folder = QString::fromUtf8(parts.mid(i + 1).join(' '));
    }
    return shot;
}

class ProgramAnnouncingPictures : public ProgramOnXvfb
{
protected:
    explicit ProgramAnnouncingPictures(const char* scenarioText = UiScenarioText(),
                                       const QStringList& xvfbArguments = QStringList())
        : ProgramOnXvfb(scenarioText, xvfbArguments)
    {
    }

    // The next announced picture that satisfies `wanted`, reading standard error on the way;
    // an empty path when none came.
    Announced Next(const std::function<bool(const Announced&)>& wanted, int timeoutMs = 180000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && client.state() == QProcess::Running) {
            if (!client.canReadLine())
                client.waitForReadyRead(500);
            errors += client.readAllStandardError();
            while (client.canReadLine()) {
                const QByteArray line = client.readLine();
                if (!line.startsWith("screenshot "))
                    continue;
                last = ParseAnnounced(line);
                ++pictures;
                if (wanted(last))
                    return last;
            }
        }
        return Announced();
    }

    // Whether standard error told `text` within the time, while the client ran.
    bool WaitForError(const QByteArray& text, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (!errors.contains(text) && waited.elapsed() < timeoutMs && client.state() == QProcess::Running) {
            client.waitForReadyRead(200);
            errors += client.readAllStandardError();
        }
        return errors.contains(text);
    }

    // Standard error so far.
    std::string Errors()
    {
        errors += client.readAllStandardError();
        return errors.toStdString();
    }

    // The top-right button of that name in the main window's title bar.
    static QRect TitleButton(const Announced& shot, const QByteArray& name)
    {
        QRect found;
        for (const QRect& r : shot.widgets.values(name))
            if (r.top() < 60 && r.left() > found.left())
                found = r;
        return found;
    }

    void Click(const QPoint& at)
    {
        XdoTool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(150);
        XdoTool({QStringLiteral("click"), QStringLiteral("1")});
    }

    QByteArray errors;   // the client's standard error so far
    Announced last;      // the last picture Next read
    int pictures = 0;    // announced so far
};
