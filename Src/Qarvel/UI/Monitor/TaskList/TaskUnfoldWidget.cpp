/*
 * Builds the task card's form and keeps it in step with the task controller's record. The
 * constructor settles what depends only on the platform type: the rack weight row, the waybill row
 * and the cancel button. The owning list calls SetRobotId on each refresh; it reads the task again
 * and sets the button captions and visibility by task state. OnBtnClicked then picks the command
 * by those captions, so the two must use the same translated words. SetRowVisible shows or hides
 * rows, and UpdateHeight turns the visible rows into the card's fixed height, which GetHeight
 * hands to the list.
 */
#include "Monitor/TaskList/TaskUnfoldWidget.h"

#include "Common/LabelCopyWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "TaskControl/TaskControl.h"

#include "ElementManage/ElementManage.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/XovRobot.h"

#include "toolkit/Input/Menu.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace Qarvel {

namespace {

// On this platform type the rack weight row appears, and SetRobotId may show the end, issue and
// priority buttons.
constexpr int kPlatformWithRackWeight = 1;
// On this platform type the waybill row shows, the cancel button hides, and the card height stays
// at 176.
constexpr int kPlatformWithWaybill = 3;
// These task states are compared in SetRobotId to pick the button captions and which buttons show.
constexpr int kStateWaitResend = 4;
constexpr int kStateWaitIssue = 3;
constexpr int kStateWaiting = 2;
// Grid rows of the rack weight, task number and waybill lines; rows 0 and 1 hold the start and
// target positions.
constexpr int kRowRackWeight = 2;
constexpr int kRowTaskNo = 3;
constexpr int kRowWaybill = 4;
// The minimum height of a shown row; a hidden row gets 0 so that it takes no space.
constexpr int kShownRowHeight = 20;

// The platform type is read from the login manager on each call and never cached.
int PlatformType() { return CLoginManage::Instance().GetPlatformType(); }

} // namespace

CTaskUnfoldWidget::CTaskUnfoldWidget(const QString& strTaskId, QWidget* parent)
    : QWidget(parent), m_strTaskId(strTaskId)
{
    BuildForm();
    // All four buttons share one slot, which tells them apart by sender.
    for (QPushButton* button : {m_pBtnCancelTask, m_pBtnDeviceDetails, m_pBtnEndTask, m_pBtnPriority})
        connect(button, &QPushButton::clicked, this, &CTaskUnfoldWidget::OnBtnClicked);
    InitTexts();
    const int platformType = PlatformType();
    SetRackWeightVisible(platformType == kPlatformWithRackWeight);
    // On the waybill platform the cancel button is hidden here once, and SetRobotId only changes
    // its caption, never its visibility.
    if (platformType == kPlatformWithWaybill) {
        SetRowVisible(kRowWaybill, true);
        m_pBtnCancelTask->hide();
    } else {
        SetRowVisible(kRowWaybill, false);
        m_pBtnCancelTask->show();
    }

    m_pMenuPriority = new QarvelGUIToolKit::CMenu(this);
    m_pMenuPriority->setObjectName(QStringLiteral("m_pMenuPriority"));
    m_pMenuPriority->setMinimumWidth(100);
    // Each menu entry carries its priority in the action's data: High 3, Middle 2, low 1.
    // QT_TR_NOOP only marks the words for translation, and tr translates them when the caption is
    // built.
    const struct
    {
        const char* level;
        int priority;
    } levels[] = {{QT_TR_NOOP("High"), 3}, {QT_TR_NOOP("Middle"), 2}, {QT_TR_NOOP("low"), 1}};
    for (const auto& level : levels) {
        QAction* action = m_pMenuPriority->addAction(tr("SetUp to") + tr(":") + tr(level.level));
        action->setData(level.priority);
    }
    m_pBtnPriority->setMenu(m_pMenuPriority);
    connect(m_pMenuPriority, &QMenu::triggered, this, [this](QAction* action) {
        if (!action)
            return;
        // The triggered action's data, read as an int, is the priority sent for this card's task;
        // the command object asks first and reports the outcome.
        CDetailsDialogMgr::Instance()->GetControlMsg()->OnSetTaskPriority(m_strTaskId, action->data().toInt(), nullptr);
    });
}

CTaskUnfoldWidget::~CTaskUnfoldWidget()
{
    // An open priority menu is hidden before the card goes away.
    if (m_pMenuPriority && m_pMenuPriority->isVisible())
        m_pMenuPriority->hide();
}

void CTaskUnfoldWidget::BuildForm()
{
    setObjectName(QStringLiteral("CTaskUnfoldWidget"));
    resize(320, 189);
    setMinimumSize(320, 0);
    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 18, 16, 0);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(10);
    gridLayout->setVerticalSpacing(8);
    const QMargins m = gridLayout->contentsMargins();
    // Only the bottom margin changes, to 16; the other margins keep the layout's defaults.
    gridLayout->setContentsMargins(m.left(), m.top(), m.right(), 16);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_pLabelCurrentPosition = label("m_pLabelCurrentPosition");
    m_pLabelCurrentPositionValue = label("m_pLabelCurrentPositionValue");
    m_pLabelTargetPosition = label("m_pLabelTargetPosition");
    m_pLabelTargetPositionValue = label("m_pLabelTargetPositionValue");
    m_pLabelRackWeight = label("m_pLabelRackWeight");
    m_pLabelRackWeightValue = label("m_pLabelRackWeightValue");
    m_pLabelTaskNo = label("m_pLabelTaskNo");
    // The task and waybill numbers use CLabelCopyWidget; the other values are plain labels.
    m_pTaskNoValue = new CLabelCopyWidget(this);
    m_pTaskNoValue->setObjectName(QStringLiteral("m_pTaskNoValue"));
    m_pLabelWaybillNo = label("m_pLabelWaybillNo");
    m_pWaybillNoValue = new CLabelCopyWidget(this);
    m_pWaybillNoValue->setObjectName(QStringLiteral("m_pWaybillNoValue"));

    gridLayout->addWidget(m_pLabelCurrentPosition, 0, 0);
    gridLayout->addWidget(m_pLabelCurrentPositionValue, 0, 1);
    gridLayout->addWidget(m_pLabelTargetPosition, 1, 0);
    gridLayout->addWidget(m_pLabelTargetPositionValue, 1, 1);
    // Rows sit at the same numbers that SetRowVisible is later called with, so moving a row means
    // changing its constant.
    gridLayout->addWidget(m_pLabelRackWeight, kRowRackWeight, 0);
    gridLayout->addWidget(m_pLabelRackWeightValue, kRowRackWeight, 1);
    gridLayout->addWidget(m_pLabelTaskNo, kRowTaskNo, 0);
    gridLayout->addWidget(m_pTaskNoValue, kRowTaskNo, 1);
    gridLayout->addWidget(m_pLabelWaybillNo, kRowWaybill, 0);
    gridLayout->addWidget(m_pWaybillNoValue, kRowWaybill, 1);
    gridLayout_2->addLayout(gridLayout, 0, 0);

    m_pWidgetBtn = new QWidget(this);
    m_pWidgetBtn->setObjectName(QStringLiteral("m_pWidgetBtn"));
    horizontalLayout = new QHBoxLayout(m_pWidgetBtn);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(0, 0, 38, 14);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(m_pWidgetBtn);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_pBtnCancelTask = button("m_pBtnCancelTask");
    m_pBtnEndTask = button("m_pBtnEndTask");
    m_pBtnEndTask->setFocusPolicy(Qt::NoFocus);
    m_pBtnDeviceDetails = button("m_pBtnDeviceDetails");
    m_pBtnPriority = button("m_pBtnPriority");
    m_pBtnPriority->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(m_pBtnCancelTask);
    horizontalLayout->addWidget(m_pBtnEndTask);
    horizontalLayout->addWidget(m_pBtnDeviceDetails);
    // The spacer pushes the priority button to the right end of the button row.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(m_pBtnPriority);
    gridLayout_2->addWidget(m_pWidgetBtn, 1, 0);
}

void CTaskUnfoldWidget::InitTexts()
{
    m_pLabelCurrentPosition->setText(tr("Start Position"));
    m_pLabelTargetPosition->setText(tr("Target Position"));
    m_pLabelRackWeight->setText(tr("Rack Weight") + QStringLiteral("(kg)"));
    m_pLabelTaskNo->setText(tr("Task No"));
    m_pLabelWaybillNo->setText(tr("Waybill No"));
    m_pBtnCancelTask->setText(tr("Cancel Task"));
    m_pBtnDeviceDetails->setText(tr("Device Details"));
    m_pBtnPriority->setText(tr("Priority"));
    // The task number is written once, from the id given at construction.
    m_pTaskNoValue->SetText(m_strTaskId);
    // Cancel follows the control right and priority follows the priority right; the end button's
    // enabled state is set in SetRobotId instead.
    m_pBtnCancelTask->setEnabled(CLoginManage::Instance().HasControlRight());
    m_pBtnPriority->setEnabled(CLoginManage::Instance().HasPriorityRight());
}

void CTaskUnfoldWidget::SetRowVisible(int iRow, bool bVisible)
{
    // Both widgets of the row are hidden or shown. The grid keeps the row itself, so its minimum
    // height is also zeroed to close the gap.
    for (int column = 0; column < 2; ++column)
        if (QLayoutItem* item = gridLayout->itemAtPosition(iRow, column))
            if (QWidget* widget = item->widget())
                widget->setVisible(bVisible);
    gridLayout->setRowMinimumHeight(iRow, bVisible ? kShownRowHeight : 0);
}

void CTaskUnfoldWidget::SetRackWeightVisible(bool bVisible)
{
    // The flags remember the row states for UpdateHeight, which does not inspect the grid.
    m_bRackWeightVisible = bVisible;
    SetRowVisible(kRowRackWeight, bVisible);
    UpdateHeight();
}

void CTaskUnfoldWidget::SetTaskNoVisible(bool bVisible)
{
    m_bTaskNoVisible = bVisible;
    SetRowVisible(kRowTaskNo, bVisible);
    UpdateHeight();
}

void CTaskUnfoldWidget::SetRobotId(int iRobotId)
{
    m_iRobotId = iRobotId;
    // A robot id below 1 means no robot, and the details button hides.
    m_pBtnDeviceDetails->setVisible(iRobotId >= 1);

    TaskInfo task;
    CTaskControl::Instance().GetTaskInfo(task, m_strTaskId.toStdString());
    // The caption carries the choice: OnBtnClicked cancels for "Cancel Task" and opens the re-send
    // dialog for any other caption.
    m_pBtnCancelTask->setText(task.iTaskState == kStateWaitResend ? tr("ReSend") : tr("Cancel Task"));
    // The end and priority buttons start hidden on every call and are shown below only for a
    // matching state, so a state change drops a stale button.
    m_pBtnEndTask->hide();
    m_pBtnPriority->hide();

    const int platformType = PlatformType();
    if (platformType == kPlatformWithRackWeight) {
        // On the rack weight platform, a task waiting to be re-sent shows End Task under the
        // control right. A task waiting to be issued shows Immediately Issued under the priority
        // right. A waiting task shows the priority button, and other states show neither.
        if (task.iTaskState == kStateWaitResend) {
            m_pBtnEndTask->setText(tr("End Task"));
            m_pBtnEndTask->setEnabled(CLoginManage::Instance().HasControlRight());
            m_pBtnEndTask->show();
        } else if (task.iTaskState == kStateWaitIssue) {
            m_pBtnEndTask->setText(tr("Immediately Issued"));
            m_pBtnEndTask->setEnabled(CLoginManage::Instance().HasPriorityRight());
            m_pBtnEndTask->show();
        } else if (task.iTaskState == kStateWaiting) {
            m_pBtnPriority->show();
        }
    } else if (platformType == kPlatformWithWaybill) {
        _ROBOT_TASK robotTask;
        // The waybill is taken from the robot's current task only when a robot is set and
        // GetRobotTask returns 0; otherwise the field is cleared.
        const bool has = iRobotId >= 1 && CElementManage::Instance().GetRobotTask(iRobotId, robotTask) == 0;
        m_pWaybillNoValue->SetText(has ? QString::fromStdString(robotTask.strWayBillNo) : QString());
    }

    // The task's start cell is what the card shows as its start position.
    SetCurrentPosition(task.iStartX, task.iStartY);
    SetTargetPosition(task.iStopX, task.iStopY);
    SetRackWeight(task.strPodWeight);
    UpdateHeight();
}

void CTaskUnfoldWidget::SetCurrentPosition(int iX, int iY)
{
    m_pLabelCurrentPositionValue->setText(QStringLiteral("%1,%2").arg(iX).arg(iY));
}

void CTaskUnfoldWidget::SetTargetPosition(int iX, int iY)
{
    m_pLabelTargetPositionValue->setText(QStringLiteral("%1,%2").arg(iX).arg(iY));
}

void CTaskUnfoldWidget::SetRackWeight(const QString& strWeight)
{
    m_pLabelRackWeightValue->setText(strWeight.isEmpty() ? tr("--") : strWeight);
}

void CTaskUnfoldWidget::UpdateHeight()
{
    // Example off the waybill platform: with the rack weight and the task number both hidden, the
    // height is 148 minus 20, which is 128; with both shown it is 176.
    int height = 176;
    if (PlatformType() != kPlatformWithWaybill) {
        height = m_bRackWeightVisible ? 176 : 148;
        if (!m_bTaskNoVisible)
            height -= 20;
    }
    setFixedHeight(height);
}

int CTaskUnfoldWidget::GetHeight()
{
    // The waybill platform answers 176 without touching the widget's height.
    if (PlatformType() == kPlatformWithWaybill)
        return 176;
    // The height is recomputed before it is read, so the list gets the value for the rows as they
    // are now.
    UpdateHeight();
    updateGeometry();
    return height();
}

void CTaskUnfoldWidget::OnBtnClicked()
{
    // Only clicks from a QPushButton are handled; any other sender does nothing.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    if (button == m_pBtnCancelTask) {
        // The caption set by SetRobotId decides the command: Cancel Task cancels through the
        // command object, and ReSend opens the manager's re-send dialog for this task.
        if (button->text() == tr("Cancel Task")) {
            manager->GetControlMsg()->OnCancelTask(m_strTaskId, false, nullptr);
        } else {
            manager->SetPosition(QPoint());
            manager->ShowTaskResend(m_strTaskId);
        }
    } else if (button == m_pBtnDeviceDetails) {
        manager->SetPosition(QPoint());
        manager->ShowDeviceDetails(m_iRobotId);
    } else if (button == m_pBtnEndTask) {
        // Likewise, End Task ends the task, and any other caption issues it at once.
        if (button->text() == tr("End Task"))
            manager->GetControlMsg()->OnEndTask(m_strTaskId, nullptr);
        else
            manager->GetControlMsg()->OnImmediatelyIssued(m_strTaskId, nullptr);
    }
}

} // namespace Qarvel
