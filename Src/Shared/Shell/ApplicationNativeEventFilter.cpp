#include "Shell/ApplicationNativeEventFilter.h"

#include <QKeyEvent>

namespace Qarvel {

CApplicationNativeEventFilter::CApplicationNativeEventFilter(QObject* parent) : QObject(parent) {}

bool CApplicationNativeEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
}

bool CApplicationNativeEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1) {
            emit SignalF1KeyDown();
            return true;
        }
        if (key == Qt::Key_Escape) {
            emit SignalESCAPEKeyDown();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Qarvel
