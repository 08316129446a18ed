#include "Monitor/DeviceList/DeviceDetailsWidget.h"

#include "Monitor/DeviceList/DeviceExcludeWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "Controller/ElementControl.h"
#include "Controller/TaskControl/TaskControl.h"
#include "ElementManage/ElementManage.h"
#include "LoginManage/LoginManage.h"
#include "task/TaskMgr.h"
#include "zor/ZorFactory.h"
#include "zor/ZorObject.h"

#include "base/Log.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QDialog>
#include <QWidget>

using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace Qarvel {

CControlMsg::CControlMsg(QObject* parent) : QObject(parent) {}

CControlMsg::~CControlMsg() = default;

QWidget* CControlMsg::Resolve(QWidget* pParent)
{
    return pParent ? pParent : CDetailsDialogMgr::MainWindow();
}

bool CControlMsg::CheckControlRight(QWidget* pParent)
{
    if (CLoginManage::Instance().HasControlRight())
        return true;
    QLOG_WARN("Qarvel", "robot command refused: the operator has no control right");
    CWarnDialog::ShowPromptInfo(tr("No right to control robots."), pParent);
    return false;
}

bool CControlMsg::AnswerSaysSuccess(const QString& answer)
{
    static const QString success = QString::fromUtf8(u8"成功");
    static const QString negations = QString::fromUtf8(u8"不未没非");
    int at = answer.indexOf(success);
    if (at < 0)
        return false;
    if (answer.contains(QString::fromUtf8(u8"失败")))
        return false;
    while (at >= 0) {
        if (at > 0 && negations.contains(answer.at(at - 1)))
            return false;
        at = answer.indexOf(success, at + success.size());
    }
    return true;
}

void CControlMsg::OnControlRobot(int iRobotId, int iType, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (iType < 0 || iType > 2)
        return;
    if (!CheckControlRight(parent))
        return;
    if (iType == 0) {
        if (!CWarnDialog::ShowInquiryInfo(tr("make sure Remove robot?"), parent))
            return;
        const std::shared_ptr<CZorObject> zor = GetZorObject();
        const int result = zor ? zor->TakeOffline(iRobotId) : -1;
        CHoverDialog::ShowInfoOperate(result == 0, parent);
        return;
    }
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    if (iType == 1) {
        CDeviceExcludeWidget* dialog = manager->GetDeviceExcludeWidget(0, iRobotId);
        if (dialog->exec() != QDialog::Accepted)
            return;
        if (CLoginManage::Instance().GetPlatformType() == PlatformType_ZorC)
            return;
        if (!CWarnDialog::ShowInquiryInfo(tr("Robot has been Excluded, whether to create a maintenance list?"),
                                          dialog))
            return;
        manager->GetDeviceExcludeWidget(1, iRobotId)->exec();
        return;
    }
    if (!CElementControl::Instance().IsRobotExcluded(iRobotId)) {
        QLOG_ERROR("Qarvel", "The robot is not excluded. Please exclude the equipment first.");
        CWarnDialog::ShowPromptInfo(tr("The robot is not excluded. Please exclude the equipment first."), parent);
        return;
    }
    manager->GetDeviceExcludeWidget(2, iRobotId)->exec();
}

void CControlMsg::OnCancelTask(int iRobotId, bool bCharger, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    const std::string taskId = CElementManage::Instance().GetRobotTaskId(iRobotId);
    if (taskId.empty())
        return;
    if ((taskId.find("_ECS") != std::string::npos || taskId.find("_TPS") != std::string::npos) &&
        CLoginManage::Instance().GetPlatformType() != PlatformType_ZorC) {
        OnCancelTask(QString::fromStdString(taskId), bCharger, pParent);
        return;
    }
    if (!CheckControlRight(parent))
        return;
    if (!CWarnDialog::ShowInquiryInfo(bCharger ? tr("make sure Cancel Charger?") : tr("make sure Cancel Task?"), parent))
        return;
    const std::shared_ptr<CZorObject> zor = GetZorObject();
    const int result = zor ? zor->CancelTask(iRobotId, taskId) : -1;
    CHoverDialog::ShowInfoOperate(result == 0, parent);
}

void CControlMsg::OnCancelTask(QString strTaskId, bool bCharger, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (!CWarnDialog::ShowInquiryInfo(bCharger ? tr("make sure Cancel Charger?") : tr("make sure Cancel Task?"), parent))
        return;
    const std::string taskId = strTaskId.toStdString();
    TaskInfo task;
    CTaskControl::Instance().GetTaskInfo(task, taskId);
    const std::string podCode = task.strPodCode;
    std::string errorText;
    const int result = CTaskMgr::Instance().CancelPlatTask(taskId, podCode, errorText);

    bool reExecute = false;
    if (errorText.empty()) {
        if (result != 0) {
            CHoverDialog::ShowInfoOperate(false, parent);
            return;
        }
        reExecute = CWarnDialog::ShowInquiryInfo(tr("Cancel Task Success, ReExcuting Task?"), parent);
    } else {
        // The answer comes in the local code page; it is read as text, not as bytes.
        const QString answer = QarvelGUIToolKit::ConvertToUnicode(errorText.c_str());
        if (result != 0 && !AnswerSaysSuccess(answer)) {
            CHoverDialog::ShowInfoFail(answer, parent);
            return;
        }
        reExecute = CWarnDialog::ShowInquiryInfo(tr("Cancel Task Success, ReExcuting Task?"), nullptr);
    }
    if (!reExecute)
        return;
    CDetailsDialogMgr::Instance()->SetPosition(QPoint());
    CDetailsDialogMgr::Instance()->ShowTaskResend(strTaskId);
}

void CControlMsg::OnEndTask(QString strTaskId, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (strTaskId.isEmpty()) {
        QLOG_ERROR("Qarvel", "OnEndTask faild, strTaskId is null!");
        return;
    }
    if (!CWarnDialog::ShowInquiryInfo(tr("make sure end task?"), parent))
        return;
    CHoverDialog::ShowInfoOperate(CTaskMgr::Instance().EndPlatTask(strTaskId.toStdString()), parent);
}

void CControlMsg::OnImmediatelyIssued(QString strTaskId, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (strTaskId.isEmpty()) {
        QLOG_ERROR("Qarvel", "OnImmediatelyIssued faild, strTaskId is null!");
        return;
    }
    if (!CWarnDialog::ShowInquiryInfo(tr("make sure Immediately Issued?"), parent))
        return;
    CHoverDialog::ShowInfoOperate(CTaskMgr::Instance().ImmediatelyIssued(strTaskId.toStdString()), parent);
}

void CControlMsg::OnSetTaskPriority(QString strTaskId, int iPriority, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (strTaskId.isEmpty()) {
        QLOG_ERROR("Qarvel", "OnSetTaskPriority faild, strTaskId is null!");
        return;
    }
    CHoverDialog::ShowInfoOperate(CTaskMgr::Instance().SetTpsTaskPriority(strTaskId.toStdString(), iPriority), parent);
}

} // namespace Qarvel
