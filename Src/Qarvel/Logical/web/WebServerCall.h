#pragma once
// Runs the recurring web-service queries of the display board and the maintenance
// controller off the GUI thread: a request signal carrying a map code reaches a slot here,
// on this object's own thread, and the result comes back as a signal, also after a failed
// call. An empty map code asks nothing and answers nothing.
//
// Run hands any blocking call (web service, task platform) to a call thread and its
// answer back to the GUI thread: the windows, timers and controllers never wait on the
// network. Two lanes: the recurring queries share this thread; the operators' commands
// have a thread of their own, so they go out in click order and never queue behind a
// slow refresh.

#include "web/DisplayBoardRecords.h"

#include "krt/krt_entry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QThread>

#include <memory>
#include <type_traits>
#include <utility>

class CWebServerCall : public QThread
{
    Q_OBJECT

public:
    enum class Lane { Queries, Commands };

    ~CWebServerCall() override;

    static CWebServerCall* Instance();
    // The commands' call thread (created on first use).
    static CWebServerCall* Commands();
    // Stops both call threads; answers not yet delivered are dropped.
    static void DeleteInstance();

    // A work that throws is told in the log and ends as a failed call (krt_entry.h): its
    // continuation gets a value-initialized result, so a result's default says failure.

    // Runs work() on the lane's call thread; nothing comes back.
    template <class Work>
    static void Post(Work work, Lane lane = Lane::Queries)
    {
        CWebServerCall* call = lane == Lane::Commands ? Commands() : Instance();
        Pending(+1);
        QMetaObject::invokeMethod(
            call,
            [work = std::move(work)]() mutable {
                KRT_RunEntry("a call on the web-service call thread", work);
                Pending(-1);
            },
            Qt::QueuedConnection);
    }

    // Calls of Run and Post not yet finished (their answer not yet handed over): tests and
    // benchmarks wait for 0.
    static int Pending() { return Pending(0); }

    // Runs work() on the lane's call thread, then then(result) on the GUI thread, in the
    // order the calls were made. A context (a GUI-thread object) destroyed before the
    // answer arrives drops it; the work itself must hold only copies.
    template <class Work, class Then>
    static void Run(QObject* context, Work work, Then then, Lane lane = Lane::Queries)
    {
        using Result = std::decay_t<std::invoke_result_t<Work&>>;
        CWebServerCall* call = lane == Lane::Commands ? Commands() : Instance();
        QObject* home = call->m_home.get();
        QPointer<QObject> guard(context);
        Pending(+1);
        QMetaObject::invokeMethod(
            call,
            [home, guard, work = std::move(work), then = std::move(then)]() mutable {
                auto result = std::make_shared<Result>(KRT_RunForResult("a call on the web-service call thread", work));
                QMetaObject::invokeMethod(
                    home,
                    [guard, result, then = std::move(then)]() mutable {
                        Pending(-1);
                        if (guard)
                            then(std::move(*result));
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

    // Start and end of the web-service layer; true when it failed.
    bool Init(int mode);
    bool UnInit();

signals:
    void SignalReturnGetSpectaculars(SpectacularsInfoDef);
    void SignalReturnGetStorageLocation(StorageLocationInfo);
    void SignalReturnFindAgvInRepair(std::map<int, FINDAGVREPAIRE> mpFindAgvInRepaire);
    void SignalReturnFindRemoveAgv(std::map<int, FINDAGVREPAIRE> mpFindRemoveAgv);

private slots:
    void OnGetSpectaculars(QString qsMapCode);
    void OnGetStorageLocation(QString qsMapCode);
    void OnFindAgvInRepairing(QString qsMapCode);
    void OnFindRemoveAgv(QString qsMapCode);

private:
    using RobotQuery = int (*)(std::string*, std::map<int, FINDAGVREPAIRE>&);
    using RobotSignal = void (CWebServerCall::*)(std::map<int, FINDAGVREPAIRE>);

    CWebServerCall();
    static CWebServerCall* Make();
    // Adds change to the count of calls under way; the count after the change.
    static int Pending(int change);
    // The repair and removed-robot queries differ only in the call and the answer.
    void FindRobots(const QString& qsMapCode, RobotQuery query, RobotSignal signal);

    // Lives on the GUI thread: the answers of Run are posted to it. Deleted only after the
    // call thread has stopped, so no answer is ever posted to a dead object.
    std::unique_ptr<QObject> m_home;
};
