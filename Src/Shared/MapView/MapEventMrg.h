#pragma once
// The one relay of map events: it re-emits the map host widget's SignalMapEvent, so that
// any window can follow clicks on the map without knowing the host widget, and selects a
// robot's element on the map for the lists and dialogs (SelectMapEle). The caller looks the
// element up in its own store: the relay knows no program's robots.
//
// Reached through CObjectSingleton<CMapEventMrg>::Instance(); GUI thread only.

#include "maplib/WinMsg.h"
#include "toolkit/Singleton/ObjectSingleton.h"

#include <QObject>

namespace Qarvel {

class CMapEventMrg : public QObject, public QarvelGUIToolKit::CObjectSingleton<CMapEventMrg>
{
    Q_OBJECT
public:
    explicit CMapEventMrg(QObject* parent = nullptr);
    ~CMapEventMrg() override;

    // Selects the robot's element on the map (centring the view on it when bCenter is set)
    // and announces the robot with SignalSelectMapEle. False, and nothing emitted, when the
    // robot has no element (element 0 or less) or the map library refused the selection.
    bool SelectMapEle(int iRobotId, int element, bool bSelect, bool bCenter);

signals:
    // The message number and its two parameters as the map library posted them; wParam is
    // pointer-wide (message 2030 carries the address of the library's cross-point record,
    // valid only during the slot).
    void SignalMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void SignalSelectMapEle(int iRobotId);
};

} // namespace Qarvel
