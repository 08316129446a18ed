#pragma once
// Feeds the dashboard page: every 2 seconds, while the saved current tab is the dashboard
// (2), it computes the robot counts by device and work state, the average battery and the
// task counts of the current map and emits each as decimal text through its own signal.
// On its first refresh and then on every 60th it asks the web-service call thread for the
// order statistics (platform type 3) or the storage bins (types 1 and 5), whose answers
// come back as queued calls and go out the same way.
//
// The start-up loader creates it (Instance, then Init) on its own thread, whose event loop
// runs until the program ends: its timer chain and slots run there, and the dashboard
// receives the figures as queued calls.

#include "web/DisplayBoardRecords.h"

#include "toolkit/Singleton/UiSingleton.h"

#include <QObject>
#include <QString>

class CDisplayBoardControl : public QObject, public QarvelGUIToolKit::CUiSingleton<CDisplayBoardControl>
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 2000;
    static constexpr int kWebEveryRefreshes = 60;
    static constexpr int kDashboardTab = 2;

    // The program uses Instance(); tests build their own.
    CDisplayBoardControl();
    ~CDisplayBoardControl() override;

    // InitConnect, then one refresh. True.
    bool Init();
    // Connects the requests and answers with the web-service call thread.
    void InitConnect();
    void RefreshBoardInfo();

signals:
    void SignalSetTotalInfo(const QString& qsTotal);
    void SignalSetOnLineInfo(const QString& qsOnLine);
    void SignalSetOffLineInfo(const QString& qsOffLine);
    void SignalSetUnUsualInfo(const QString& qsUnUsual);
    void SignalSetRemoveInfo(const QString& qsRemove);
    void SignalSetRepairInfo(const QString& qsRepair);
    void SignalSetEnergyInfo(const QString& strValue);
    void SignalSetTotalBinInfo(const QString& strValue);
    void SignalSetUsableBinInfo(const QString& strValue);
    void SignalSetTotalOrderInfo(const QString& strValue);
    void SignalSetAbnormityOrderInfo(const QString& strValue);
    void SignalSetTaskNumInfo(const QString& strValue);
    void SignalSetExecuteTask(const QString& strText);
    void SignalSetWaitExecuteTask(const QString& strText);
    void SignalSetWaitIssuedTask(const QString& strText);
    void SignalSetWaitRetransmission(const QString& strText);
    void SignalSetDevExecute(const QString& strText);
    void SignalSetDevWait(const QString& strText);
    void SignalSetDevCharge(const QString& strText);
    void SignalGetSpectaculars(const QString& qsMapCode);
    void SignalGetStorageLocation(const QString& qsMapCode);

public slots:
    void OnTimer();
    void OnReturnGetSpectaculars(SpectacularsInfoDef stSpectacularsInfoDef);
    void OnReturnGetStorageLocation(StorageLocationInfo stStorageLocationInfo);

private:
    int m_iCounter = kWebEveryRefreshes;   // loader thread only
};
