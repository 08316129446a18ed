#pragma once
// Runs the recurring web-service queries of the display board and the maintenance
// controller off the GUI thread: a request signal carrying a map code reaches a slot here,
// on this object's own thread, and the result comes back as a signal, also after a failed
// call. An empty map code asks nothing and answers nothing.

#include "web/DisplayBoardRecords.h"

#include <QString>
#include <QThread>

class CWebServerCall : public QThread
{
    Q_OBJECT

public:
    static CWebServerCall* Instance();
    static void DeleteInstance();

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

    CWebServerCall() = default;
    // The repair and removed-robot queries differ only in the call and the answer.
    void FindRobots(const QString& qsMapCode, RobotQuery query, RobotSignal signal);
};
