/*
 * Runs a future behind a modal loading dialog that lives on the stack. The dialog closes when the
 * work finishes or when its time-out fires, and the time-out signal is relayed as the watcher's
 * own. Work still running when the dialog closes is kept in m_pendingWork. HasPendingWork prunes
 * finished entries, and WaitForPendingWork, which the destructor also runs, blocks until all are
 * done.
 */
#include "WaitWatcher.h"

#include "LoadingDialog.h"

#include <QFutureWatcher>

namespace QarvelGUIToolKit {

template class CObjectSingleton<CWaitWatcher>;

CWaitWatcher::CWaitWatcher(QObject* parent)
    : QObject(parent)
    , CObjectSingleton<CWaitWatcher>(parent)
{
}

CWaitWatcher::~CWaitWatcher()
{
    WaitForPendingWork();
}

QFuture<void> CWaitWatcher::RunWork(const QFuture<void>& work, QWidget* parent, const QString& text,
                                    int timeoutMs)
{
    CLoadingDialog dialog(parent);
    QFutureWatcher<void> watcher;
    connect(&watcher, &QFutureWatcher<void>::finished, &dialog, &CLoadingDialog::OnStopLoading);
    connect(&dialog, &CLoadingDialog::SignalLoadingOutTime, this, &CWaitWatcher::SignalLoadingOutTime);
    dialog.ShowLoading(text, timeoutMs);
    watcher.setFuture(work);
    dialog.exec();

    if (!work.isFinished()) {
        HasPendingWork();  // drops what has finished meanwhile
        m_pendingWork.append(work);
    }
    return work;
}

bool CWaitWatcher::HasPendingWork()
{
    for (int i = m_pendingWork.size() - 1; i >= 0; --i) {
        if (m_pendingWork.at(i).isFinished())
            m_pendingWork.removeAt(i);
    }
    return !m_pendingWork.isEmpty();
}

void CWaitWatcher::WaitForPendingWork()
{
    for (QFuture<void>& work : m_pendingWork)
        work.waitForFinished();
    m_pendingWork.clear();
}

} // namespace QarvelGUIToolKit
