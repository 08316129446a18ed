#include "Shell/ScreenshotTimer.h"

#include "base/CodePage.h"
#include "base/FileReplacement.h"
#include "base/Log.h"
#include "base/LogConsole.h"
#include "krt/krt_entry.h"

#include <QApplication>
#include <QBackingStore>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QWidget>

#include <cstring>

#include <unistd.h>

namespace Qarvel {

namespace {

// The pixels the window last painted, when its backing store keeps them in an image.
const QImage* ShownImage(QWidget* window)
{
    QBackingStore* store = window->isWindow() && window->isVisible() ? window->backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* shown = static_cast<const QImage*>(device);
    return shown->depth() % 8 == 0 ? shown : nullptr;
}

} // namespace

CScreenshotTimer::CScreenshotTimer(QWidget* window, const QStringList& arguments, const QString& prefix,
                                   std::function<QString()> suffix)
    : m_window(window), m_prefix(prefix), m_suffix(std::move(suffix))
{
    const int at = arguments.indexOf(QStringLiteral("--screenshots"));
    if (at <= 0 || at + 1 >= arguments.size())
        return;
    m_folder = QDir(arguments.at(at + 1)).absolutePath();
    QDir().mkpath(m_folder);
    const int reportAt = arguments.indexOf(QStringLiteral("--report-widgets"));
    if (reportAt > 0 && reportAt + 1 < arguments.size())
        m_reported = arguments.at(reportAt + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int every = arguments.indexOf(QStringLiteral("--screenshot-every"));
    const int seconds = every > 0 && every + 1 < arguments.size() ? qMax(1, arguments.at(every + 1).toInt()) : 3;
    const int keep = arguments.indexOf(QStringLiteral("--screenshot-keep"));
    if (keep > 0 && keep + 1 < arguments.size())
        m_keep = qMax(0, arguments.at(keep + 1).toInt());
    // The programs' loggers bear their names ("Qarvel", "Tovrel").
    if (arguments.contains(QStringLiteral("--screenshot-log")))
        m_logger = QCoreApplication::applicationName().toStdString();
    m_writer.setMaxThreadCount(1);   // pictures are written and announced in order
    // The first picture's pixels are made ready by the worker.
    if (const QImage* shown = ShownImage(m_window)) {
        const QSize size = m_window->size() * shown->devicePixelRatio();
        const QImage::Format format = shown->format();
        m_writer.start(KRT_Guarded("the screenshots' first picture", [this, size, format] {
            QImage spare(size, format);
            spare.fill(0);
            GiveBack(std::move(spare));
        }));
    }
    connect(&m_timer, &QTimer::timeout, this, &CScreenshotTimer::TakeOne);
    m_timer.start(seconds * 1000);
}

void CScreenshotTimer::TakeOne()
{
    // Only the GUI thread sets the flag; the worker clears it when the picture is out.
    if (m_writing.load())
        return;
    m_writing.store(true);
    const QString path = PathOf(++m_count);
    // With --screenshot-keep N, picture k takes the place of picture k - N.
    const QString expired = m_keep > 0 && m_count > m_keep ? PathOf(m_count - m_keep) : QString();
    QImage picture = Picture();
    // What the announcement tells is read now, as the picture shows it (widgets are read on
    // this thread only).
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
    m_writer.start([this, picture = std::move(picture), path, expired, extra]() mutable {
        KRT_RunEntry("the writing of a screenshot", [&] { Write(std::move(picture), path, expired, extra); });
        m_writing.store(false);
    });
}

void CScreenshotTimer::Write(QImage picture, const QString& path, const QString& expired, const QString& extra)
{
    // The oldest goes first, so the folder never holds more than it keeps.
    if (!expired.isEmpty())
        QFile::remove(expired);
    // Written under a temporary name and renamed when complete: a reader never finds
    // half a picture, even when the program ends while one is written.
    // Encoded in memory, then written: libpng leaks on a refused write.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = picture.save(&buffer, "PNG");
    GiveBack(std::move(picture));
    Base::SaveOutcome outcome;
    outcome.error = QStringLiteral("the picture could not be encoded");
    if (encoded)
        outcome = Base::SaveFile(path, png);
    const bool written = outcome.saved;
    // Trouble is said where the announcement would go: a failure (the former picture, if
    // any, stays whole), or a picture whose folder could not be synced, announced too.
    QString trouble;
    if (!written)
        trouble = QStringLiteral("screenshot failed ") + path + QStringLiteral(": ") + outcome.error;
    else if (!outcome.warning.isEmpty())
        trouble = QStringLiteral("screenshot may not survive a power cut ") + path + QStringLiteral(": ") +
                  outcome.warning;
    if (!trouble.isEmpty()) {
        if (!m_logger.empty())
            QMetaObject::invokeMethod(this, [this, trouble] { Log(trouble, true); }, Qt::QueuedConnection);
        else
            Base::LogConsole::Write(STDERR_FILENO, (trouble + QLatin1Char('\n')).toUtf8().toStdString());
    }
    if (written && !m_logger.empty()) {
        // Logged on the GUI thread, where the program closes its log: never beside the close.
        const QString line = QStringLiteral("screenshot ") + path + extra;
        QMetaObject::invokeMethod(this, [this, line] { Log(line); }, Qt::QueuedConnection);
    } else if (written) {
        const QString line = QStringLiteral("screenshot ") + path + extra + QLatin1Char('\n');
        Base::LogConsole::Write(STDOUT_FILENO, line.toUtf8().toStdString());
    }
}

void CScreenshotTimer::Log(const QString& announcement, bool failure)
{
    if (failure)
        QLOG_WARN(m_logger.c_str(), "%s", Base::QStringToLocal(announcement).c_str());
    else
        QLOG_INFO(m_logger.c_str(), "%s", Base::QStringToLocal(announcement).c_str());
}

QString CScreenshotTimer::PathOf(int number) const
{
    return QStringLiteral("%1/%2-%3.png").arg(m_folder, m_prefix).arg(number, 3, 10, QLatin1Char('0'));
}

QImage CScreenshotTimer::Picture()
{
    const QImage* shown = ShownImage(m_window);
    if (!shown)
        return m_window->grab().toImage();
    const qreal ratio = shown->devicePixelRatio();
    const QRect area = QRect(QPoint(0, 0), m_window->size() * ratio) & shown->rect();
    if (area.isEmpty())
        return m_window->grab().toImage();
    QImage picture;
    {
        std::lock_guard<std::mutex> lock(m_spareLock);
        picture = std::move(m_spare);
        m_spare = QImage();
    }
    if (picture.size() != area.size() || picture.format() != shown->format() || !picture.isDetached())
        picture = QImage(area.size(), shown->format());
    const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(shown->depth() / 8);
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(picture.scanLine(y), shown->constScanLine(y), rowBytes);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void CScreenshotTimer::GiveBack(QImage picture)
{
    std::lock_guard<std::mutex> lock(m_spareLock);
    m_spare = std::move(picture);
}

} // namespace Qarvel
