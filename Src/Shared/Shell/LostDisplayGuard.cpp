#include "Shell/LostDisplayGuard.h"

#include "base/LogConsole.h"
#include "krt/krt_entry.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace Qarvel {

namespace {

std::atomic<std::function<void()>*> g_stop{nullptr};   // the living guard's stop
std::atomic<QtMessageHandler> g_previous{nullptr};
std::atomic<bool> g_stopping{false};

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, text);
    std::function<void()>* stop = g_stop.load();
    if (type != QtWarningMsg || !stop)
        return;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    if (!CLostDisplayGuard::IsLostDisplayMessage(text.toUtf8().constData()) || g_stopping.exchange(true))
        return;
    // The program ends here whatever the stop met.
    KRT_RunEntry("the stop after the display was lost", [stop] { (*stop)(); });
    Base::LogConsole::Stop();
    ::_exit(1);   // the status Qt's exit() would have given
}

} // namespace

CLostDisplayGuard::CLostDisplayGuard(std::function<void()> stop) : m_stop(std::move(stop))
{
    g_previous.store(qInstallMessageHandler(&OnMessage));
    g_stop.store(&m_stop);
}

CLostDisplayGuard::~CLostDisplayGuard()
{
    g_stop.store(nullptr);
    qInstallMessageHandler(g_previous.exchange(nullptr));
}

bool CLostDisplayGuard::IsLostDisplayMessage(const char* message)
{
    static const char kLost[] = "The X11 connection broke";
    return message && std::strncmp(message, kLost, sizeof kLost - 1) == 0;
}

} // namespace Qarvel
