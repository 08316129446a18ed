#pragma once
// Takes every F1 and Escape key press of the GUI thread and turns it into a signal; the key
// does not reach the focused widget, its release passes. Installed on the application as
// its native filter and as an application-wide event filter: on X11 the presses arrive as
// Qt key events.

#include "toolkit/Singleton/ObjectSingleton.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace Tovrel {

class CApplicationNativeEventFilter : public QObject,
                                      public QAbstractNativeEventFilter,
                                      public QarvelGUIToolKit::CObjectSingleton<CApplicationNativeEventFilter>
{
    Q_OBJECT
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

signals:
    void SignalF1KeyDown();
    void SignalESCAPEKeyDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class QarvelGUIToolKit::CObjectSingleton<CApplicationNativeEventFilter>;
    explicit CApplicationNativeEventFilter(QObject* parent);
};

} // namespace Tovrel
