/*
 * Keeps one running copy of the program per user session, using a local socket named after the
 * executable. At construction the application tries to connect to that name; if a server answers,
 * it logs a notice and records that another copy is running. Otherwise it starts its own server
 * under the name. Each later connection to that server then shows, raises and focuses the window
 * given to SetActivateWindow, if one was set.
 */
#include "SingleApplication.h"

#include "toolkit/Core/TextCodec.h"

#include "base/LogConsole.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <memory>

#include <unistd.h>

namespace QarvelGUIToolKit {

namespace {

// A live server that takes longer than this to accept is treated as absent.
const int ProbeTimeoutMs = 500;

// For example, a runtime folder "/run/user/1000" and program "app" give "/run/user/1000/app"; with
// no usable folder the bare name "app" is used.
QString SocketPath(const QString& programName)
{
    // Only a runtime folder the session made; Qt would otherwise invent one (and warn).
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty() || !QDir(runtime).exists())
        return programName;
    return QDir(runtime).filePath(programName);
}

} // namespace

CSingleApplication::CSingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_strServerName(SocketPath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
{
    InitLocalConnection();
}

CSingleApplication::~CSingleApplication() = default;

bool CSingleApplication::GetRunning() const
{
    return m_bRunning;
}

void CSingleApplication::SetActivateWindow(const QWidget* window)
{
    // The widget is stored, not owned; the const is dropped because ActivateWindow calls non-const
    // methods on it.
    m_pActivateWindow = const_cast<QWidget*>(window);
}

QString CSingleApplication::GetServerName() const
{
    return m_strServerName;
}

void CSingleApplication::InitLocalConnection()
{
    m_bRunning = false;
    // The probe socket is destroyed on return, so a successful probe also disconnects.
    std::unique_ptr<QLocalSocket> socket(new QLocalSocket);
    socket->connectToServer(m_strServerName, QIODevice::ReadWrite);
    if (socket->waitForConnected(ProbeTimeoutMs)) {
        const QByteArray name = ConvertFromUnicode(QFileInfo(m_strServerName).fileName());
        Base::LogConsole::Write(STDERR_FILENO, name.toStdString() + " already running.\n");
        m_bRunning = true;
        return;
    }
    NewLocalServer();
}

void CSingleApplication::NewLocalServer()
{
    // Guards against a second call creating another server.
    if (ptr_local_server_) {
        Base::LogConsole::Write(STDERR_FILENO, "ptr_local_server_ already new.\n");
        return;
    }
    ptr_local_server_ = new QLocalServer(this);
    // Only this user may knock.
    ptr_local_server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(ptr_local_server_, &QLocalServer::newConnection, this, &CSingleApplication::NewLocalConnection);
    // Only address-in-use is retried; any other listen failure leaves the server not listening.
    if (!ptr_local_server_->listen(m_strServerName)
        && ptr_local_server_->serverError() == QAbstractSocket::AddressInUseError) {
        // A name left behind by a process that died: nobody answered the probe.
        QLocalServer::removeServer(m_strServerName);
        ptr_local_server_->listen(m_strServerName);
    }
}

void CSingleApplication::NewLocalConnection()
{
    if (!ptr_local_server_) {
        Base::LogConsole::Write(STDERR_FILENO, "ptr_local_server_ is null.\n");
        return;
    }
    QLocalSocket* connection = ptr_local_server_->nextPendingConnection();
    if (!connection)
        return;
    // The knock itself is the message: a caller that stays silent must not hold the window up.
    connection->abort();
    // Deferred deletion keeps the socket alive until control returns from this slot.
    connection->deleteLater();
    ActivateWindow();
}

void CSingleApplication::ActivateWindow()
{
    if (!m_pActivateWindow)
        return;
    m_pActivateWindow->show();
    m_pActivateWindow->raise();
    m_pActivateWindow->activateWindow();
    m_pActivateWindow->setFocus();
}

} // namespace QarvelGUIToolKit
