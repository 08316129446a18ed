#pragma once
// The "ReSend Task" dialog: re-executes a task that waits to be re-sent, from a start cell
// the operator may type or click on the map, to the task's target cell. It checks the start
// cell against the map, asks, and sends the re-execution through the task manager on the
// commands' call thread; the answer is shown when it arrives. One instance is kept by the
// details dialog manager. GUI thread only.

#include "toolkit/Dialog/BaseDialogWithBottom.h"

#include <QString>

class QGridLayout;
class QLabel;

namespace QarvelGUIToolKit {
class CoordinateEdit;
}

namespace Qarvel {

class CTaskResendWidget : public QarvelGUIToolKit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    CTaskResendWidget(const QString& strTaskId, QWidget* parent = nullptr);
    ~CTaskResendWidget() override;

    // Makes the details dialog manager create this dialog on first use and fill it with the
    // task on every opening.
    static void RegisterWithDetailsDialogMgr();

    // Shows the task: the start field takes the task's start cell.
    void SetTaskId(const QString& strTaskId);
    QString GetTaskId() const { return m_strTaskId; }

public slots:
    void OnTaskInfo();
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnBtnClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildForm();
    void InitTexts();

    QWidget* m_pForm = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* m_pLabelStartPosition = nullptr;
    QarvelGUIToolKit::CoordinateEdit* m_pLabelStartPositionValue = nullptr;
    QLabel* m_pLabelRackNo = nullptr;
    QLabel* m_pLabelRackNoValue = nullptr;
    QLabel* m_pLabelTargetPosition = nullptr;
    QLabel* m_pLabelTargetPositionValue = nullptr;
    QLabel* m_pLabelTaskType = nullptr;
    QLabel* m_pLabelTaskTypeValue = nullptr;
    QLabel* m_pLabelTaskStatus = nullptr;
    QLabel* m_pLabelTaskStatusValue = nullptr;

    QString m_strTaskId;
    bool m_bRequestOut = false;   // a re-execution is out: the confirm stays off
};

} // namespace Qarvel
