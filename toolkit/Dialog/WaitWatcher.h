#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Singleton/ObjectSingleton.h"

#include "krt/krt_entry.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

class QWidget;

namespace QarvelGUIToolKit {

// The programs share the toolkit's one instance.
class CWaitWatcher;
extern template class QARVELGUITOOLKIT_EXPORT CObjectSingleton<CWaitWatcher>;

// Process-wide relay of loading time-outs, and the runner of work behind a modal loading
// dialog. Created once by each program with the application object as parent.
//
// After a time-out RunWithLoading returns while the work still runs on the thread pool.
// The object the work runs on must outlive it: an owner that may delete the object next
// waits first on the returned future, or on WaitForPendingWork. The watcher itself waits for
// such work before it goes, so work never outlives the application object.
class QARVELGUITOOLKIT_EXPORT CWaitWatcher : public QObject, public CObjectSingleton<CWaitWatcher>
{
    Q_OBJECT
public:
    ~CWaitWatcher() override;

    // Runs object->function() on the global thread pool behind a modal loading dialog and
    // returns when it has finished or the time-out (ms, 0 or less for none) expired. The
    // function's result is dropped; it must not touch widgets.
    template <typename T, typename R>
    QFuture<void> RunWithLoading(T* object, R (T::*function)(), QWidget* parent, const QString& text,
                                 int timeoutMs)
    {
        return RunWork(QtConcurrent::run(KRT_Guarded("work behind a loading dialog", [object, function] { (object->*function)(); })),
                       parent, text, timeoutMs);
    }

    // The same with one argument, copied for the work.
    template <typename T, typename R, typename P, typename A>
    QFuture<void> RunWithLoading(T* object, R (T::*function)(P), const A& argument, QWidget* parent,
                                 const QString& text, int timeoutMs)
    {
        return RunWork(QtConcurrent::run(KRT_Guarded("work behind a loading dialog",
                                                     [object, function, argument] { (object->*function)(argument); })),
                       parent, text, timeoutMs);
    }

    // The client's name for the form without an argument.
    template <typename T, typename R>
    QFuture<void> RunWithWaitDialog(T* object, R (T::*function)(), QWidget* parent, const QString& text,
                                    int timeoutMs)
    {
        return RunWithLoading(object, function, parent, text, timeoutMs);
    }

    // Shows the loading dialog over the running work until it finishes or times out.
    QFuture<void> RunWork(const QFuture<void>& work, QWidget* parent, const QString& text, int timeoutMs);

    // Work that outlived its loading dialog and has not finished yet.
    bool HasPendingWork();
    void WaitForPendingWork();

signals:
    void SignalLoadingOutTime();

private:
    friend class CObjectSingleton<CWaitWatcher>;
    explicit CWaitWatcher(QObject* parent);

    QList<QFuture<void>> m_pendingWork;
};

} // namespace QarvelGUIToolKit
