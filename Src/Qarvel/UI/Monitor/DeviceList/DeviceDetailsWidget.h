#pragma once
// Robot and task commands of the monitor windows. CControlMsg turns an operator's click
// into one command on one robot or task: remove a robot, exclude it or take it back, cancel
// its task or trip to the charger, end, issue at once or re-prioritise a platform task.
// Every command but the priority change asks first; the outcome is shown as a toast. The
// one instance belongs to the details dialog manager. GUI thread only.

#include <QObject>
#include <QString>

class QWidget;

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

private:
    static QWidget* Resolve(QWidget* pParent);
    // False, with a prompt, when the operator may not change robots.
    static bool CheckControlRight(QWidget* pParent);
};

} // namespace Qarvel
