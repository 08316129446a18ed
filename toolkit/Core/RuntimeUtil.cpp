/*
 * Thread helpers: a debug-only thread check, a blocking sleep, and a wait that keeps events
 * processed.
 */
#include "RuntimeUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QtDebug>

namespace QarvelGUIToolKit {

void CheckGUIThread(QObject* object)
{
#ifndef NDEBUG
    if (object && QCoreApplication::instance()
        && object->thread() != QCoreApplication::instance()->thread())
        qWarning() << "CheckGUIThread:" << object << "does not live on the GUI thread";
#else
    Q_UNUSED(object)
#endif
}

void qSleep(int milliseconds)
{
    // Negative times become 0.
    QThread::msleep(static_cast<unsigned long>(qMax(0, milliseconds)));
}

void qWait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, qMax(0, milliseconds));
        // The 10 ms sleep between passes keeps the loop from spinning while no events are waiting.
        qSleep(10);
    } while (timer.elapsed() < milliseconds);
}

} // namespace QarvelGUIToolKit
