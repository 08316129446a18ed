#include "CloseRequestWatch.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Qarvel {

namespace {

int g_fds[2] = {-1, -1};
// SIGTERM (the updater, a shutdown) and SIGHUP (the session the client was started from
// ended, as at a logout). A hangup that was ignored when the client started (nohup) stays so.
bool g_hangupWatched = false;

void OnTerm(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the GUI thread does the rest.
    const ssize_t written = ::write(g_fds[0], &byte, 1);
    (void)written;
}

} // namespace

CCloseRequestWatch::CCloseRequestWatch(std::function<void()> onClose, QObject* parent)
    : QObject(parent), m_onClose(std::move(onClose))
{
    if (g_fds[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return;
    m_pNotifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CCloseRequestWatch::OnSignalled);
    struct sigaction action {};
    action.sa_handler = OnTerm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    struct sigaction hangup {};
    g_hangupWatched = ::sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN;
    if (g_hangupWatched)
        ::sigaction(SIGHUP, &action, nullptr);
}

CCloseRequestWatch::~CCloseRequestWatch()
{
    if (!m_pNotifier)
        return;
    ::signal(SIGTERM, SIG_DFL);
    if (g_hangupWatched)
        ::signal(SIGHUP, SIG_DFL);
    g_hangupWatched = false;
    delete m_pNotifier;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void CCloseRequestWatch::OnSignalled()
{
    char buffer[16];
    while (::read(g_fds[1], buffer, sizeof buffer) > 0) {
    }
    if (m_onClose)
        m_onClose();
}

} // namespace Qarvel
