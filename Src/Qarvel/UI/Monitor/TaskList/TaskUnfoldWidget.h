#pragma once
// The card a Monitor list unfolds under a task's row (or, on the key point list, under a
// robot's row): where the task starts and goes, the pod weight, the task and waybill
// numbers, and the task's commands: cancel or re-send, end or issue at once, change the
// priority, open the robot's details. The commands run in the details dialog manager's
// command object, which asks first and reports the outcome. The card holds no timer: its
// list calls SetRobotId on every refresh. GUI thread only.

#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace QarvelGUIToolKit {
class CMenu;
}

namespace Qarvel {

class CLabelCopyWidget;

class CTaskUnfoldWidget : public QWidget
{
    Q_OBJECT
public:
    CTaskUnfoldWidget(const QString& strTaskId, QWidget* parent = nullptr);
    ~CTaskUnfoldWidget() override;

    // Stores the robot of the row and refreshes the whole card from the task record.
    void SetRobotId(int iRobotId);
    void SetTaskNoVisible(bool bVisible);
    // The height the owning list gives the card's row.
    int GetHeight();

    QString GetTaskId() const { return m_strTaskId; }
    int GetRobotId() const { return m_iRobotId; }
    QarvelGUIToolKit::CMenu* PriorityMenu() const { return m_pMenuPriority; }

public slots:
    void OnBtnClicked();

private:
    void BuildForm();
    void InitTexts();
    void SetRackWeightVisible(bool bVisible);
    void SetCurrentPosition(int iX, int iY);
    void SetTargetPosition(int iX, int iY);
    void SetRackWeight(const QString& strWeight);
    void UpdateHeight();
    void SetRowVisible(int iRow, bool bVisible);

    // form
    QGridLayout* gridLayout_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* m_pLabelCurrentPosition = nullptr;
    QLabel* m_pLabelCurrentPositionValue = nullptr;
    QLabel* m_pLabelTargetPosition = nullptr;
    QLabel* m_pLabelTargetPositionValue = nullptr;
    QLabel* m_pLabelRackWeight = nullptr;
    QLabel* m_pLabelRackWeightValue = nullptr;
    QLabel* m_pLabelTaskNo = nullptr;
    CLabelCopyWidget* m_pTaskNoValue = nullptr;
    QLabel* m_pLabelWaybillNo = nullptr;
    CLabelCopyWidget* m_pWaybillNoValue = nullptr;
    QWidget* m_pWidgetBtn = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pBtnCancelTask = nullptr;
    QPushButton* m_pBtnEndTask = nullptr;
    QPushButton* m_pBtnDeviceDetails = nullptr;
    QPushButton* m_pBtnPriority = nullptr;
    QarvelGUIToolKit::CMenu* m_pMenuPriority = nullptr;

    int m_iRobotId = -1;
    QString m_strTaskId;
    bool m_bRackWeightVisible = false;
    bool m_bTaskNoVisible = true;
};

} // namespace Qarvel
