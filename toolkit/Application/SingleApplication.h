#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QApplication>
#include <QPointer>

class QLocalServer;

namespace QarvelGUIToolKit {

// Application base that finds out, while it is built, whether the same program (by its
// file name) already runs. The first process serves a local socket of that name and raises
// its activate window when a later start connects; the later one prints
// "<name> already running." on stderr and reports it through GetRunning().
class QARVELGUITOOLKIT_EXPORT CSingleApplication : public QApplication
{
    Q_OBJECT
public:
    CSingleApplication(int& argc, char** argv);
    ~CSingleApplication() override;

    bool GetRunning() const;
    void SetActivateWindow(const QWidget* window);
    // Where the socket lies: the per-user runtime folder when there is one, so that users
    // of one machine do not meet; the bare program name otherwise.
    QString GetServerName() const;

private slots:
    void NewLocalConnection();

private:
    void InitLocalConnection();
    void NewLocalServer();
    void ActivateWindow();

    bool m_bRunning = false;
    QLocalServer* ptr_local_server_ = nullptr;
    QString m_strServerName;
    QPointer<QWidget> m_pActivateWindow;
};

} // namespace QarvelGUIToolKit
