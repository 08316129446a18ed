#pragma once
// --screenshots FOLDER [--screenshot-every SECONDS]: a picture of a program's main window
// every few seconds (3 unless given), for demonstrations and the tests on a virtual display.
// Each saved picture is announced on standard output as "screenshot PATH", followed by
// "NAME=X,Y,WIDTH,HEIGHT" (screen coordinates) for each shown widget whose object name
// --report-widgets NAME,NAME,... lists, and last by what the program adds to the line; a
// program test finds and clicks the widgets by their names that way. The console lines go
// through Base::LogConsole: a console that takes nothing holds no thread of the timer.
// For a demonstration that runs all day: --screenshot-keep N keeps the latest N pictures
// only (each new one removes the one N before it), and --screenshot-log puts the
// announcement into the program's log (INFO, the logger named after the program) instead.
// A picture that could not be written is told as "screenshot failed PATH: REASON" on
// standard error (in the log at WARN with --screenshot-log); a picture already there under
// that name stays whole.
//
// The picture is the window as last painted, copied on the GUI thread from its backing
// store (a millisecond or two; a grab would paint the whole window again, the map included);
// encoding and writing the PNG (100 ms and more for a full screen) run on a worker of the
// timer's own, one picture after another, and the announcement follows the written file.
// While a picture is still being written, the next turn of the timer takes none: on a busy
// machine pictures come less often, but each announcement tells what the window shows now
// rather than falling further and further behind it.
// Destroying the timer waits for the picture being written.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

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
    // The window as last painted, copied into the spare pixels when they fit.
    QImage Picture();
    // Worker: the pixels of a written picture serve the next one.
    void GiveBack(QImage picture);
    // Worker: the picture encoded, written in place of the expired one and announced.
    void Write(QImage picture, const QString& path, const QString& expired, const QString& extra);

    QString PathOf(int number) const;
    // GUI thread: an announcement into the program's log (a failed picture's at WARN).
    void Log(const QString& announcement, bool failure = false);

    QWidget* m_window;
    QString m_folder;
    QString m_prefix;
    int m_keep = 0;   // 0 keeps every picture
    std::string m_logger;   // empty: announced on standard output
    QStringList m_reported;
    std::function<QString()> m_suffix;
    QTimer m_timer;
    int m_count = 0;
    // Pixels for the next picture, touched already: the written picture's, or made ready by
    // the worker at the start (a fresh image of a full screen costs the GUI thread more in
    // page faults than the copy itself).
    std::mutex m_spareLock;
    QImage m_spare;
    std::atomic<bool> m_writing{false};   // a picture is queued or being written
    QThreadPool m_writer;   // last: goes first, waiting for the picture it writes
};

} // namespace Qarvel
