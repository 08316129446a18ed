#pragma once
// --screenshots FOLDER [--screenshot-every SECONDS]: a picture of a program's main window
// every few seconds (3 unless given), for demonstrations and the tests on a virtual display.
// Each saved picture is announced on standard output as "screenshot PATH", followed by
// "NAME=X,Y,WIDTH,HEIGHT" (screen coordinates) for each shown widget whose object name
// --report-widgets NAME,NAME,... lists, and last by what the program adds to the line; a
// program test finds and clicks the widgets by their names that way.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

namespace Qarvel {

class CScreenshotTimer : public QObject
{
public:
    // prefix names the files ("<prefix>-001.png", ...); suffix, when set, adds text to the
    // announcement of each picture.
    CScreenshotTimer(QWidget* window, const QStringList& arguments, const QString& prefix,
                     std::function<QString()> suffix = {});

    bool IsActive() const { return m_timer.isActive(); }

private:
    void TakeOne();

    QWidget* m_window;
    QString m_folder;
    QString m_prefix;
    QStringList m_reported;
    std::function<QString()> m_suffix;
    QTimer m_timer;
    int m_count = 0;
};

} // namespace Qarvel
