#pragma once
// The robot details dialog and the robot and task commands of the monitor windows.
//
// CDeviceDetailsWidget is the "Device Details" dialog of one robot: a title frame with the
// device state, action, id and battery; up to two current alarms with their handling tips; a
// table of captions and values whose rows depend on the platform type; and a command bar
// (exclude / remove / cancel the exclusion, cancel the task or the trip to the charger, raise,
// lower, pause, continue, go to the charger, create a repair order, move to a cell). The
// details dialog manager holds the one instance; while shown it refreshes on every robot
// refresh of the element controller. GUI thread only.
//
// CControlMsg: robot and task commands. CControlMsg turns an operator's click
// into one command on one robot or task: remove a robot, exclude it or take it back, cancel
// its task or trip to the charger, end, issue at once or re-prioritise a platform task.
// Every command but the priority change asks first; the request then goes out on the
// commands' call thread and its outcome is shown as a toast. The one instance belongs to the
// details dialog manager. GUI thread only.

#include "Monitor/DeviceList/DeviceListSources.h"

#include "toolkit/Window/Dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <list>
#include <set>
#include <string>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class CElementControl;
class CTaskMgrControl;
struct AlarmInfo;
struct _ROBOT_TASK;

namespace QarvelGUIToolKit {
class CTableWidget;
class CoordinateEdit;
}

namespace Qarvel {

class CControlMsg : public QObject
{
    Q_OBJECT
public:
    explicit CControlMsg(QObject* parent = nullptr);
    ~CControlMsg() override;

    // True when a task platform's answer text reports success: it holds the word for
    // success (in the local code page, as the answer arrives) and does not negate it.
    static bool AnswerSaysSuccess(const QString& answer);

public slots:
    // iType 0 remove the robot, 1 exclude it (then offer a repair order), 2 cancel its
    // exclusion. These change the robot and need the operator's control right.
    void OnControlRobot(int iRobotId, int iType, QWidget* pParent = nullptr);
    // The robot's current task (bCharger: its trip to the charger).
    void OnCancelTask(int iRobotId, bool bCharger, QWidget* pParent = nullptr);
    // A task platform's task by its id; offers to re-execute it.
    void OnCancelTask(QString strTaskId, bool bCharger, QWidget* pParent = nullptr);
    void OnEndTask(QString strTaskId, QWidget* pParent = nullptr);
    void OnImmediatelyIssued(QString strTaskId, QWidget* pParent = nullptr);
    void OnSetTaskPriority(QString strTaskId, int iPriority, QWidget* pParent = nullptr);

    // True while a task request of this kind for this task is out (its answer not yet
    // shown); a second one is refused meanwhile.
    bool IsRequestOut(const QString& kind, const QString& strTaskId) const;

private:
    static QWidget* Resolve(QWidget* pParent);
    // False, with a prompt, when the operator may not change robots.
    static bool CheckControlRight(QWidget* pParent);
    // False (logged) when the same request is still out.
    bool MayRequest(const QString& key) const;
    // The toast of a robot command over the caller's window (the main window when it is gone).
    static std::function<void(bool)> ShowOutcome(QWidget* parent);
    // Runs the request on the commands' call thread (the task platform and the web service
    // answer slowly at times) and then(result) on the GUI thread with the parent the boxes
    // and toasts belong to (the main window when the caller's window is gone meanwhile).
    template <typename Work, typename Then>
    void Request(const QString& key, QWidget* parent, Work work, Then then);

    std::set<QString> m_requestsOut;
};

class CDetailsWidget;
class CLabelCopyWidget;

// Where the robot details dialog reads robots, tasks, alarms and rights. The program takes
// the controllers' singletons (Program); tests hand in their own functions.
struct CDeviceDetailsSources
{
    // robotInfo, deviceStatusText, platformType, posToCell, robotTaskId, controlRight and the
    // element controller whose SignalRobotInfo paces the refresh (may be null).
    CDeviceListSources robots;
    // 0 and the robot's task record, or -1 when it has none.
    std::function<int(int, _ROBOT_TASK&)> robotTask;
    // The robot kind of its attributes: 1 waybill robot, 2 rack robot.
    std::function<int(int)> robotKind;
    std::function<bool(std::list<AlarmInfo>&, int)> robotAlarms;
    // module, main type, sub type -> handling tip (empty: none)
    std::function<QString(int, int, int)> alarmTips;
    std::function<void(const QString&, QWidget*)> showTips;
    // 0 when (x, y) is a valid move target of the current map.
    std::function<int(int, int)> checkTargetCell;
    std::function<bool(int)> robotExcluded;
    // Sends the task platform's errors on priority changes; may be null.
    CTaskMgrControl* taskErrors = nullptr;

    static CDeviceDetailsSources Program();
};

class CDeviceDetailsWidget : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    explicit CDeviceDetailsWidget(int iRobotId, QWidget* parent = nullptr);
    CDeviceDetailsWidget(int iRobotId, QWidget* parent, CDeviceDetailsSources sources);
    ~CDeviceDetailsWidget() override;

    // Points the dialog at a robot and refreshes at once.
    void SetRobotId(int iRobotId);
    int GetRobotId() const { return m_iRobotId; }

    // Recomputes the command bar's captions and enabled states.
    void UpdateButtonState();
    void SetButtonsEnabled(bool b);

    // Resource paths of the title frame's two pictures.
    QString GetObjectPicture() const { return QString::fromStdString(m_strObjectPicture); }
    QString GetEnergyPicture() const { return QString::fromStdString(m_strEnergyPicture); }

    // Plugs the dialog into the details dialog manager: created on first use with the main
    // window as parent, pointed at the robot before each showing.
    static void RegisterWithManager();

public slots:
    void OnRobotInfo();

private slots:
    void OnBtnClicked();
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnAlarmTipClicked();
    void OnTpsTaskRspError(int iCode, const QString& strError);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupUi();
    void InitTable();
    void ApplyTableStyle();
    void SetCell(int row, int column, const QString& text);
    void SetDeviceState(int iState) { if (StoreChanged(m_iDeviceState, iState)) UpdateButtonState(); }
    void SetStatusCode(int iCode) { if (StoreChanged(m_iStatusCode, iCode)) UpdateButtonState(); }
    void SetActionCode(int iCode) { if (StoreChanged(m_iActionCode, iCode)) UpdateButtonState(); }
    void UpdateAlarmInfo();
    void FillAlarmRow(int index, const AlarmInfo& alarm);
    void SetPictures(const std::string& objectPicture, const std::string& energyPicture);
    QString CellText(int x, int y) const;
    int PlatformType() const;
    bool ControlRight() const;
    int ChargerAction() const;

    CDeviceDetailsSources m_sources;
    int m_iRobotId = -1;
    std::string m_strObjectPicture;
    std::string m_strEnergyPicture;
    int m_iDeviceState = 0;
    int m_iActionCode = 0;
    int m_iStatusCode = 0;
    std::string m_strTaskId;   // of the last refresh: the cancel button follows it
    int m_iPlatformType = 0;   // of the table's layout
    CLabelCopyWidget* m_pCopyTaskNo = nullptr;
    CLabelCopyWidget* m_pCopyWaybillNo = nullptr;
    CLabelCopyWidget* m_pCopyRaiseNo = nullptr;
    CLabelCopyWidget* m_pCopyLowerNo = nullptr;

    // The form.
    QGridLayout* gridLayout = nullptr;
    QWidget* m_pWidgetCentral = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    CDetailsWidget* m_pWidgetTitle = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QWidget* m_pWidgetAlarm[2] = {nullptr, nullptr};
    QLabel* m_pLabelAlarmModule[2] = {nullptr, nullptr};
    QLabel* m_pLabelAlarm[2] = {nullptr, nullptr};
    QPushButton* m_pBtnAlarmTip[2] = {nullptr, nullptr};
    QarvelGUIToolKit::CTableWidget* m_pTableWidget = nullptr;
    QWidget* m_pWidgetCoperation = nullptr;
    QPushButton* m_pBtnExclude = nullptr;
    QPushButton* m_pBtnTaskCancel = nullptr;
    QPushButton* m_pBtnRaise = nullptr;
    QPushButton* m_pBtnLower = nullptr;
    QPushButton* m_pBtnPause = nullptr;
    QPushButton* m_pBtnContinue = nullptr;
    QPushButton* m_pBtnGoCharger = nullptr;
    QPushButton* m_pBtnCreateMaintain = nullptr;
    QarvelGUIToolKit::CoordinateEdit* m_pWidgetMoveCoordinate = nullptr;
    QPushButton* m_pBtnMove = nullptr;
};

} // namespace Qarvel
