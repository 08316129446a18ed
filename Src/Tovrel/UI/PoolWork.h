#pragma once
// The player's one way to run work off the GUI thread: work() on the global thread pool, then
// then(result) on the GUI thread once the work has ended, unless `context` (an object of the
// GUI thread) is gone by then. The work holds only copies and touches no widget, and no event
// loop waits for it. The future returned lets an owner wait for the work before anything the
// work uses goes. A work that throws is told in the log and hands back a value-initialized
// result (krt_entry.h), so its continuation still comes and its waiters are not thrown at:
// a result's default says failure.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include "krt/krt_entry.h"

#include <type_traits>
#include <utility>

namespace Tovrel {

template <class Work, class Then>
QFuture<std::invoke_result_t<Work&>> RunOnPool(QObject* context, Work work, Then then)
{
    using Result = std::invoke_result_t<Work&>;
    QFuture<Result> future = QtConcurrent::run(KRT_Guarded("work on the player's pool", std::move(work)));
    // Goes with the context, and the continuation with it.
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, then = std::move(then)]() mutable {
        watcher->deleteLater();
        if constexpr (std::is_void_v<Result>)
            then();
        else
            then(watcher->result());
    });
    watcher->setFuture(future);
    return future;
}

} // namespace Tovrel
