/*
 * Carries numbered messages as one custom Qt event type, registered on first use and shared by
 * every instance. PostMessage queues a heap event that Qt takes over. SendMessage delivers a stack
 * event at once and returns the result the receiver stored in it.
 */
#include "maplib/WinMsg.h"

#include <QCoreApplication>
#include <QObject>

CWinMsgEvent::CWinMsgEvent(const CWinMsg& m) : QEvent(EventType()), msg(m) {}

QEvent::Type CWinMsgEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CWinMsgEvent* CWinMsgEvent::From(QEvent* event)
{
    if (event == nullptr || event->type() != EventType())
        return nullptr;
    return static_cast<CWinMsgEvent*>(event);
}

bool PostMessage(QObject* target, quint32 message, quintptr wParam, qintptr lParam)
{
    if (target == nullptr)
        return false;
    QCoreApplication::postEvent(target, new CWinMsgEvent(CWinMsg{message, wParam, lParam}));
    return true;
}

qintptr SendMessage(QObject* target, quint32 message, quintptr wParam, qintptr lParam)
{
    if (target == nullptr)
        return 0;
    CWinMsgEvent event(CWinMsg{message, wParam, lParam});
    QCoreApplication::sendEvent(target, &event);
    return event.result;
}
