/*
 * The constructor reads the options and starts the timer only when --screenshots has a folder.
 * Each tick, TakeOne saves a numbered grab of the window and prints a line for a test to read.
 */
#include "Application/ScreenshotTimer.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace Qarvel {

CScreenshotTimer::CScreenshotTimer(QWidget* window, const QStringList& arguments, const QString& prefix,
                                   std::function<QString()> suffix)
    : m_window(window), m_prefix(prefix), m_suffix(std::move(suffix))
{
    const int at = arguments.indexOf(QStringLiteral("--screenshots"));
    // The option has to come after at least the first argument and be followed by a value;
    // otherwise the timer never starts and IsActive stays false.
    if (at <= 0 || at + 1 >= arguments.size())
        return;
    m_folder = QDir(arguments.at(at + 1)).absolutePath();
    QDir().mkpath(m_folder);
    const int reportAt = arguments.indexOf(QStringLiteral("--report-widgets"));
    if (reportAt > 0 && reportAt + 1 < arguments.size())
        m_reported = arguments.at(reportAt + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int every = arguments.indexOf(QStringLiteral("--screenshot-every"));
    // The default interval is 3 seconds and the shortest is 1: "0" or a non-number gives 1 second.
    const int seconds = every > 0 && every + 1 < arguments.size() ? qMax(1, arguments.at(every + 1).toInt()) : 3;
    connect(&m_timer, &QTimer::timeout, this, &CScreenshotTimer::TakeOne);
    m_timer.start(seconds * 1000);
}

void CScreenshotTimer::TakeOne()
{
    // The count goes up before the save, so the first file is "-001"; after 999 the number takes
    // four digits. A failed save still uses up its number.
    const QString path =
        QStringLiteral("%1/%2-%3.png").arg(m_folder, m_prefix).arg(++m_count, 3, 10, QLatin1Char('0'));
    // When the save fails, nothing is printed for that tick.
    if (!m_window->grab().save(path))
        return;
    QString extra;
    if (!m_reported.isEmpty()) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!widget->isVisible() || !m_reported.contains(widget->objectName()))
                continue;
            const QPoint at = widget->mapToGlobal(QPoint(0, 0));
            extra += QStringLiteral(" %1=%2,%3,%4,%5")
                         .arg(widget->objectName())
                         .arg(at.x())
                         .arg(at.y())
                         .arg(widget->width())
                         .arg(widget->height());
        }
    }
    if (m_suffix)
        extra += QStringLiteral(" ") + m_suffix();
    std::printf("screenshot %s%s\n", qUtf8Printable(path), qUtf8Printable(extra));
    // Flushing puts each line on standard output at once, even when it is a pipe.
    std::fflush(stdout);
}

} // namespace Qarvel
