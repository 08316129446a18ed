#pragma once
// Collects what Qt's own message functions (qDebug, qWarning, ...) write, from any thread,
// while it lives: the console output of code that does not go through the logger.

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

class QtMessageCapture
{
public:
    QtMessageCapture()
    {
        QMutexLocker lock(&Mutex());
        Current() = this;
        m_previous = qInstallMessageHandler(&QtMessageCapture::Collect);
    }
    ~QtMessageCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&Mutex());
        Current() = nullptr;
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    QStringList Messages() const
    {
        QMutexLocker lock(&Mutex());
        return m_messages;
    }

private:
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker lock(&Mutex());
        if (Current())
            Current()->m_messages.append(text);
    }
    static QMutex& Mutex()
    {
        static QMutex mutex;
        return mutex;
    }
    static QtMessageCapture*& Current()
    {
        static QtMessageCapture* current = nullptr;
        return current;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};
