#pragma once
// The setup controller: turns settings changes (screen auto-lock, alarm tips, the per-map
// server mode) and the server adapter's notifications (running parameters, VIR mode) into
// Qt signals for the windows, and fetches every map's background file from the server.
// It keeps no data of its own.
//
// The adapter's notifications arrive on the notification loop thread, so SignalZorParam
// and SignalVIRMode are emitted there and reach the windows queued. The controller stays
// an observer of whichever adapter is current, also after the adapter was rebuilt for a
// new server mode.

#include "toolkit/Singleton/UiSingleton.h"
#include "zor/ZorManagerObserver.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qarvel {

class CSetupControl : public QObject,
                      public Qarvel::CZorManagerObserver,
                      public QarvelGUIToolKit::CUiSingleton<CSetupControl>
{
    Q_OBJECT

public:
    // Created on first use by Instance; tests make their own.
    CSetupControl();
    ~CSetupControl() override;

    void NotifyMapZorVersion2(bool bVersion2);
    void NotifyAutoLockInfo(bool bAutoLock, int iTimer);
    void NotifyAlarmTip(bool bOpen, bool bAllAlarm);
    // Downloads the background file of every known map, one after the other; a failed
    // map is logged and does not stop the others. Returns at once; `done` runs on the GUI
    // thread after the last map. A call while a run is out joins that run. GUI thread.
    void UpdateMapBackGround(std::function<void()> done = std::function<void()>());

    // Type 0: running parameters; type 1: the VIR mode changed; others are ignored.
    void OnNotify(const Param& param) override;

signals:
    void SignalMapZORVersion2(bool bVersion2);
    void SignalAutoLockInfo(bool bAutoLock, int iTimer);
    void SignalAlarmTip(bool bOpen, bool bAllAlarm);
    void SignalZorParam(std::map<int, int> mapParam);
    void SignalVIRMode();

private:
    struct BackgroundRun;
    // The next map of a run, and a map's answer (same name: the log names the run).
    void UpdateMapBackGround(const std::shared_ptr<BackgroundRun>& run);
    void UpdateMapBackGround(const std::shared_ptr<BackgroundRun>& run, bool done, const QString& errorText);

    std::weak_ptr<BackgroundRun> m_pBackgroundRun;
};

} // namespace Qarvel
