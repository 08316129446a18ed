#pragma once
// The maintenance controller: which robots of the current map are in repair and which are
// removed from operation, and the operator's maintenance requests to the web service
// (repair order, device state, client operation log).
//
// Robots in repair show device state 5 (maintenance) in the robot store; an offline robot
// keeps state 2. The lists are refreshed when the map changes and every 120 s while the
// saved current tab is the dashboard (2): the timer runs on whatever the tab, the query is
// made only on tab 2. The periodic and map-change queries run on the web-service call
// thread and their results come back queued; the start-up loader queries synchronously on
// its own thread. The requests of the exclude dialog are called on the commands' call thread.
//
// The loader refreshes from its own thread, so the two lists sit behind a lock.

#include "toolkit/Singleton/UiSingleton.h"
#include "web/DisplayBoardRecords.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <mutex>
#include <string>

namespace Qarvel {

// One entry of the client operation log. Codes in use: "901" cancel a platform task,
// "902" re-execute a task, "903" exclude a robot, "904" cancel an exclusion, "905" create
// a repair order.
struct _stClientOperLogInfo_def
{
    std::string strHostIp;     // the client's local address
    std::string strUserName;   // the session's user
    std::string strOperCode;
    std::string strObject;     // robot id or task id as text
    std::string strText5;
    std::string strText6;
};

class CMaintainControl : public QObject, public QarvelGUIToolKit::CUiSingleton<CMaintainControl>
{
    Q_OBJECT

public:
    using RobotTable = std::map<int, FINDAGVREPAIRE>;

    static constexpr int kRefreshMs = 120000;
    static constexpr int kDashboardTab = 2;

    // Created on first use by Instance (on the GUI thread); tests make their own.
    CMaintainControl();
    ~CMaintainControl() override;

    // Web-service requests: the web service's result (0 success, -1000 network failure);
    // errorText is set for the operator on failure. The lists are not changed.
    int CreateReOrder(const FINDAGVREPAIRE& record, QString& errorText);
    int UpdateDeviceState(const FINDAGVREPAIRE& record, QString& errorText);
    int InsertClientOperLog(const _stClientOperLogInfo_def& entry, QString& errorText);

    void AddAgvInRepair(int robotId, const FINDAGVREPAIRE& record);
    void AddRemoveAgv(int robotId, const FINDAGVREPAIRE& record);
    void DelRemoveAgv(int robotId);
    bool GetAgvInRepair(int robotId, FINDAGVREPAIRE& record) const;
    bool GetRemoveAgv(int robotId, FINDAGVREPAIRE& record) const;

    // Both lists for the current map, queried at once on the calling thread.
    bool RefreshMaintainInfo();
    int FindAgvInRepairing(RobotTable& robots);
    int FindRemoveAgv(RobotTable& robots);

    // Map changes announced by the signal relay (its SignalCurrentSelected) refresh the
    // lists; the application connects the relay once it exists. Attaching the same relay
    // again keeps the one connection (and answers false).
    bool AttachSignalRelay(QObject* relay);

    // Stops the periodic refresh; called on the controller's own thread, which the timer
    // belongs to (the loader ends it so before that thread ends).
    void StopRefresh() { m_refreshTimer.stop(); }

signals:
    void SignalFindAgvInRepairing(QString qsMapCode);
    void SignalFindRemoveAgv(QString qsMapCode);

public slots:
    void OnTimer();
    void OnReturnFindAgvInRepair(std::map<int, FINDAGVREPAIRE> mpFindAgvInRepaire);
    void OnReturnFindRemoveAgv(std::map<int, FINDAGVREPAIRE> mpFindRemoveAgv);
    void OnChangeMap(std::string strMapCode);

private:
    // Replaces the in-repair list: robots that left it return from maintenance, the
    // listed ones go into it. Under m_lock.
    void ReplaceInRepair(const RobotTable& robots);
    QString ErrorTextOf(int result, const std::string& message) const;

    QTimer m_refreshTimer;

    mutable std::mutex m_lock;   // guards the two lists
    RobotTable m_mapInRepair;
    RobotTable m_mapRemoved;
};

} // namespace Qarvel
