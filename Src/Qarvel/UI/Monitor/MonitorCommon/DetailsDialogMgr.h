#pragma once
// The owner of the pop-up dialogs that lists, cards, the map and the search panel open for
// one object: one instance of each, created on first use with the main window as parent,
// refilled, placed at a remembered screen point and shown. The robot, charging pile and
// workbench dialogs exclude one another; the task re-send dialog stands apart. It also owns
// the one command object for robot and task commands. GUI thread only.
//
// The robot details, charging pile, workbench and task re-send dialogs are plugged in as
// makers (create on first use) and fillers (set the object shown); a show operation whose
// dialog has no maker does nothing.

#include "base/Noncopyable.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Qarvel {

class CControlMsg;
class CDeviceExcludeWidget;

class CDetailsDialogMgr : public Base::CNoncopyable
{
public:
    using Maker = std::function<QWidget*(QWidget* parent)>;

    static CDetailsDialogMgr* Instance();
    ~CDetailsDialogMgr();

    // The screen point of the next placement; the null point leaves the dialog where it is.
    void SetPosition(const QPoint& pt);
    QPoint GetPosition() const { return m_ptPosition; }
    CControlMsg* GetControlMsg() const { return m_pControlMsg; }

    void ShowDeviceDetails(int iRobotId);
    void ShowChargingPileDetails(QString strPileCode);
    void ShowTaskResend(QString strTaskId);
    // iType 3 workbench, 4 key point; (iX, iY) the point's map cell.
    void ShowWorkbenchDetails(int iType, int iX, int iY);
    // The exclude dialog for iRobotId in iMode (0 exclude, 1 repair order, 2 cancel the
    // exclusion); the caller runs it modally. It is neither placed nor made current.
    CDeviceExcludeWidget* GetDeviceExcludeWidget(int iMode, int iRobotId);
    void HideCurrent();
    // Places pDialog, hides the dialogs it excludes, makes it current, shows and activates it.
    void ShowDialog(QWidget* pDialog);

    QWidget* GetCurrentDialog() const { return m_pCurrentDialog; }
    QWidget* GetDeviceDetails() const { return m_pDeviceDetails; }
    QWidget* GetChargingPileDetails() const { return m_pChargingPileDetails; }
    QWidget* GetWorkbenchDetails() const { return m_pWorkbenchDetails; }
    QWidget* GetTaskResend() const { return m_pTaskResend; }

    // Where the details dialogs plug in.
    void SetDeviceDetailsDialog(Maker make, std::function<void(QWidget*, int iRobotId)> fill);
    void SetChargingPileDetailsDialog(Maker make, std::function<void(QWidget*, QString strPileCode)> fill);
    void SetWorkbenchDetailsDialog(Maker make, std::function<void(QWidget*, int iType, int iX, int iY)> fill);
    void SetTaskResendDialog(Maker make, std::function<void(QWidget*, QString strTaskId)> fill);

    // The main window of the client program; null until it tells of itself (and in programs
    // that have none).
    static QWidget* MainWindow();
    static void SetMainWindow(QWidget* window);

private:
    CDetailsDialogMgr();

    QPointer<QWidget> m_pDeviceDetails;
    QPointer<QWidget> m_pChargingPileDetails;
    QPointer<QWidget> m_pWorkbenchDetails;
    QPointer<QWidget> m_pTaskResend;
    QPointer<CDeviceExcludeWidget> m_pDeviceExclude;
    CControlMsg* m_pControlMsg = nullptr;
    QPointer<QWidget> m_pCurrentDialog;
    QPoint m_ptPosition;

    Maker m_makeDeviceDetails;
    std::function<void(QWidget*, int)> m_fillDeviceDetails;
    Maker m_makeChargingPileDetails;
    std::function<void(QWidget*, QString)> m_fillChargingPileDetails;
    Maker m_makeWorkbenchDetails;
    std::function<void(QWidget*, int, int, int)> m_fillWorkbenchDetails;
    Maker m_makeTaskResend;
    std::function<void(QWidget*, QString)> m_fillTaskResend;
};

} // namespace Qarvel
