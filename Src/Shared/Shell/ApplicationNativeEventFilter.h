#pragma once
// Takes every F1 and Escape key press of the GUI thread, in every window and dialog, and
// turns them into two signals: F1 opens the user manual, Escape leaves the map's full
// screen. No widget of the client receives these keys (Escape never closes a dialog).
//
// Installed on the application both as its native filter and as an application-wide
// event filter: on X11 the key presses are taken as Qt key events. Outside processes
// asking the main window to resize or move through raw window messages have no
// counterpart here.

#include "toolkit/Singleton/ObjectSingleton.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace Qarvel {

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

} // namespace Qarvel
