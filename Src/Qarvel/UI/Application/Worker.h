#pragma once
// The base-data loader. It lives on the application's loader thread; each load runs the
// steps below there and reports once. Every load carries the number the start-up gave it,
// so a late answer of an earlier load can be told from the one being waited for.

#include <QObject>

#include <functional>

namespace Qarvel {

class Worker : public QObject
{
    Q_OBJECT
public:
    // The steps of one load: 0 when the map list was fetched, 1 when that request failed.
    using LoadSteps = std::function<int()>;

    // Creates the relay singletons the windows connect to later, on the constructing (GUI)
    // thread. Without steps the client's own loading runs.
    explicit Worker(LoadSteps steps = LoadSteps());

    // The client's base-data loading: robot store, web-service data, alarms, map elements,
    // task manager, dashboard and maintenance figures.
    static int LoadBaseData();

signals:
    void SignalLoadResult(int iRet, quint64 uLoadId);

protected slots:
    void FunLoadData(quint64 uLoadId);

private:
    LoadSteps m_steps;
};

} // namespace Qarvel
