/*
 * CControlMsg sends robot and task commands for several details dialogs. Most entry points check
 * their input, the control right or an outstanding request, ask for confirmation and then hand the
 * work to RunRobotCommand or CWebServerCall::Run. The outcome shows against the calling widget, or
 * against the main window once that widget is gone. CDeviceDetailsWidget shows one robot, reading
 * everything through a CDeviceDetailsSources callback table that Program() fills from the
 * application's singletons. It refreshes on the element controller's robot signal only while
 * shown. The platform type, read once in the constructor, shapes its table, captions and pictures.
 */
#include "Monitor/DeviceList/DeviceDetailsWidget.h"

#include "AlarmCenter/AlarmTips.h"
#include "Common/LabelCopyWidget.h"
#include "Common/RobotCommand.h"
#include "MapView/MapEventMrg.h"
#include "Monitor/DeviceList/DeviceExcludeWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"

#include "Controller/AlarmManager/AlarmManager.h"
#include "Controller/TaskControl/TaskMgrControl.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/RobotAttr.h"
#include "BasicParamManage/ClientPoint.h"
#include "robot/robot_hash/XovRobot.h"

#include "Controller/ElementControl.h"
#include "Controller/TaskControl/TaskControl.h"
#include "ElementManage/ElementManage.h"
#include "LoginManage/LoginManage.h"
#include "task/TaskMgr.h"
#include "tools/RequestLog.h"
#include "web/WebServerCall.h"
#include "zor/ZorObject.h"

#include "base/Log.h"
#include "base/StringUtil.h"
#include "toolkit/Input/CoordinateEdit.h"
#include "toolkit/Scroll/TableWidget.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <QWidget>

using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace Qarvel {

CControlMsg::CControlMsg(QObject* parent) : QObject(parent) {}

CControlMsg::~CControlMsg() = default;

// A null parent is replaced by the main window, so every dialog and toast has an owner.
QWidget* CControlMsg::Resolve(QWidget* pParent)
{
    return pParent ? pParent : CDetailsDialogMgr::MainWindow();
}

// Without the control right, the refusal is logged and the operator is told; callers return on
// false.
bool CControlMsg::CheckControlRight(QWidget* pParent)
{
    if (CLoginManage::Instance().HasControlRight())
        return true;
    QLOG_REQUEST_REFUSED("robot command: the operator has no control right");
    CWarnDialog::ShowPromptInfo(tr("No right to control robots."), pParent);
    return false;
}

// Reads a free-text answer. It returns false when the answer lacks the `success` text, contains
// the third marker anywhere, or has any `success` occurrence directly after one of the `negations`
// characters. Every occurrence is checked, so one plain hit cannot outweigh a negated one; an
// occurrence at index 0 has nothing before it to negate.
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

// iType picks the command. 0 takes the robot offline after confirmation; 1 runs the exclude dialog
// and may follow with the maintenance dialog; 2 runs the cancel-exclude dialog, but only for an
// excluded robot. Other values return before the right check, so they prompt nothing.
void CControlMsg::OnControlRobot(int iRobotId, int iType, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (iType < 0 || iType > 2)
        return;
    if (!CheckControlRight(parent))
        return;
    if (iType == 0) {
        const QString key = QStringLiteral("take offline %1").arg(iRobotId);
        if (!MayRunRobotCommand(key) || !CWarnDialog::ShowInquiryInfo(tr("make sure Remove robot?"), parent))
            return;
        RunRobotCommand(this, key, [iRobotId](CZorObject& zor) { return zor.TakeOffline(iRobotId); },
                        ShowOutcome(parent));
        return;
    }
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    if (iType == 1) {
        CDeviceExcludeWidget* dialog = manager->GetDeviceExcludeWidget(0, iRobotId);
        if (dialog->exec() != QDialog::Accepted)
            return;
        // On the ZorC platform an accepted exclusion ends here, without the maintenance question.
        if (CLoginManage::Instance().GetPlatformType() == PlatformType_ZorC)
            return;
        if (!CWarnDialog::ShowInquiryInfo(tr("Robot has been Excluded, whether to create a maintenance list?"),
                                          dialog))
            return;
        manager->GetDeviceExcludeWidget(1, iRobotId)->exec();
        return;
    }
    if (!CElementControl::Instance().IsRobotExcluded(iRobotId)) {
        QLOG_WARN("Qarvel", "The robot is not excluded. Please exclude the equipment first.");
        CWarnDialog::ShowPromptInfo(tr("The robot is not excluded. Please exclude the equipment first."), parent);
        return;
    }
    manager->GetDeviceExcludeWidget(2, iRobotId)->exec();
}

// A robot without a task id returns silently. On any platform but ZorC, task ids containing _ECS
// or _TPS are cancelled through the platform by the QString overload. All others need the control
// right, the key and confirmation, and then go to the robot service with robot and task id.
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
    const QString key = QStringLiteral("cancel task %1 of %2").arg(QString::fromStdString(taskId)).arg(iRobotId);
    if (!MayRunRobotCommand(key) ||
        !CWarnDialog::ShowInquiryInfo(bCharger ? tr("make sure Cancel Charger?") : tr("make sure Cancel Task?"), parent))
        return;
    RunRobotCommand(this, key, [iRobotId, taskId](CZorObject& zor) { return zor.CancelTask(iRobotId, taskId); },
                    ShowOutcome(parent));
}

// The parent is held by QPointer: if it is destroyed before the answer arrives, the outcome shows
// against the main window instead.
std::function<void(bool)> CControlMsg::ShowOutcome(QWidget* parent)
{
    return [caller = QPointer<QWidget>(parent)](bool sent) {
        CHoverDialog::ShowInfoOperate(sent, caller ? caller.data() : Resolve(nullptr));
    };
}

// Builds the same kind:id key the request methods use; kind "end" and task T1 give "end:T1".
// Callers can use it to ask whether that request is still out.
bool CControlMsg::IsRequestOut(const QString& kind, const QString& strTaskId) const
{
    return m_requestsOut.count(kind + QLatin1Char(':') + strTaskId) > 0;
}

// Refuses, with a log line, any key still in m_requestsOut.
bool CControlMsg::MayRequest(const QString& key) const
{
    if (m_requestsOut.count(key) == 0)
        return true;
    QLOG_REQUEST_REFUSED("task request %s: the same request is still out", key.toStdString().c_str());
    return false;
}

// The key is recorded before the work is handed over, and erased in the callback before `then`
// runs; the same request is refused for that span. `then` receives the result together with the
// caller widget, or the main window once the caller is gone.
template <class Work, class Then>
void CControlMsg::Request(const QString& key, QWidget* parent, Work work, Then then)
{
    m_requestsOut.insert(key);
    QPointer<QWidget> caller(parent);
    CWebServerCall::Run(
        this, std::move(work),
        [this, key, caller, then = std::move(then)](auto result) mutable {
            m_requestsOut.erase(key);
            then(std::move(result), caller ? caller.data() : Resolve(nullptr));
        },
        CWebServerCall::Lane::Commands);
}

void CControlMsg::OnCancelTask(QString strTaskId, bool bCharger, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    // The key is checked both before and after the confirmation, so a request under the same key
    // that went out while the question was open is refused.
    const QString key = QStringLiteral("cancel:") + strTaskId;
    if (!MayRequest(key))
        return;
    if (!CWarnDialog::ShowInquiryInfo(bCharger ? tr("make sure Cancel Charger?") : tr("make sure Cancel Task?"), parent))
        return;
    if (!MayRequest(key))
        return;
    const std::string taskId = strTaskId.toStdString();
    TaskInfo task;
    CTaskControl::Instance().GetTaskInfo(task, taskId);
    // The pod code comes from the locally known task info and is sent with the cancel.
    const std::string podCode = task.strPodCode;
    struct Answer
    {
        int result = -1;
        std::string errorText;
    };
    Request(
        key, parent,
        [taskId, podCode] {
            Answer answer;
            answer.result = CTaskMgr::Instance().CancelPlatTask(taskId, podCode, answer.errorText);
            return answer;
        },
        [strTaskId](Answer answer, QWidget* parent) {
            // Without error text, result 0 counts as success and anything else fails with a plain
            // toast. With error text, a nonzero result still counts as success when
            // AnswerSaysSuccess accepts the text; otherwise the text itself is shown. After a
            // success, the operator may re-execute the task through the task resend dialog.
            bool reExecute = false;
            if (answer.errorText.empty()) {
                if (answer.result != 0) {
                    CHoverDialog::ShowInfoOperate(false, parent);
                    return;
                }
                reExecute = CWarnDialog::ShowInquiryInfo(tr("Cancel Task Success, ReExcuting Task?"), parent);
            } else {
                // The answer comes in the local code page; it is read as text, not as bytes.
                const QString text = QarvelGUIToolKit::ConvertToUnicode(answer.errorText.c_str());
                if (answer.result != 0 && !AnswerSaysSuccess(text)) {
                    CHoverDialog::ShowInfoFail(text, parent);
                    return;
                }
                reExecute = CWarnDialog::ShowInquiryInfo(tr("Cancel Task Success, ReExcuting Task?"), nullptr);
            }
            if (!reExecute)
                return;
            CDetailsDialogMgr::Instance()->SetPosition(QPoint());
            CDetailsDialogMgr::Instance()->ShowTaskResend(strTaskId);
        });
}

// Follows the platform cancel's pattern: a non-empty id and a free "end:" key checked before and
// after confirmation, then the work's bool result as a toast.
void CControlMsg::OnEndTask(QString strTaskId, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (strTaskId.isEmpty()) {
        QLOG_REQUEST_REFUSED_ERROR("OnEndTask faild, strTaskId is null!");
        return;
    }
    const QString key = QStringLiteral("end:") + strTaskId;
    if (!MayRequest(key))
        return;
    if (!CWarnDialog::ShowInquiryInfo(tr("make sure end task?"), parent) || !MayRequest(key))
        return;
    const std::string taskId = strTaskId.toStdString();
    Request(
        key, parent, [taskId] { return CTaskMgr::Instance().EndPlatTask(taskId); },
        [](bool ok, QWidget* parent) { CHoverDialog::ShowInfoOperate(ok, parent); });
}

// Works like OnEndTask, under an "issue:" key.
void CControlMsg::OnImmediatelyIssued(QString strTaskId, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (strTaskId.isEmpty()) {
        QLOG_REQUEST_REFUSED_ERROR("OnImmediatelyIssued faild, strTaskId is null!");
        return;
    }
    const QString key = QStringLiteral("issue:") + strTaskId;
    if (!MayRequest(key))
        return;
    if (!CWarnDialog::ShowInquiryInfo(tr("make sure Immediately Issued?"), parent) || !MayRequest(key))
        return;
    const std::string taskId = strTaskId.toStdString();
    Request(
        key, parent, [taskId] { return CTaskMgr::Instance().ImmediatelyIssued(taskId); },
        [](bool ok, QWidget* parent) { CHoverDialog::ShowInfoOperate(ok, parent); });
}

// Unlike the other task requests it has no key and no confirmation; an empty id is only logged.
void CControlMsg::OnSetTaskPriority(QString strTaskId, int iPriority, QWidget* pParent)
{
    QWidget* parent = Resolve(pParent);
    if (strTaskId.isEmpty()) {
        QLOG_REQUEST_REFUSED_ERROR("request refused: task priority: no task id given");
        return;
    }
    // A priority change while the last one is out waits its turn behind it: the operator's
    // last choice is the one that stays.
    const std::string taskId = strTaskId.toStdString();
    CWebServerCall::Run(
        this, [taskId, iPriority] { return CTaskMgr::Instance().SetTpsTaskPriority(taskId, iPriority); },
        [caller = QPointer<QWidget>(parent)](bool ok) {
            CHoverDialog::ShowInfoOperate(ok, caller ? caller.data() : Resolve(nullptr));
        },
        CWebServerCall::Lane::Commands);
}

// ---- robot details dialog --------------------------------------------------------------

namespace {

// Map event types that OnMapEvent reacts to; every other type is ignored.
constexpr unsigned kMsgElementClicked = 2024;
constexpr unsigned kMsgMapClicked = 2027;
const char* const kImages = ":/Qarvel/Monitor/Images/Qarvel/Monitor/";

std::string Picture(const char* name)
{
    return std::string(kImages) + name;
}

// Picks a picture by range: below 5 (negatives included), exactly 5, 6-19, 20-49, 50-59, 60-79,
// 80-99, and 100 or more. So 4 gives pic_battery0.png, 57 gives pic_battery50-59.png and 120 gives
// pic_battery100.png.
const char* BatteryPicture(int level)
{
    if (level < 5)
        return "pic_battery0.png";
    if (level == 5)
        return "pic_battery5.png";
    if (level < 20)
        return "pic_battery6-19.png";
    if (level < 50)
        return "pic_battery20-49.png";
    if (level < 60)
        return "pic_battery50-59.png";
    if (level < 80)
        return "pic_battery60-79.png";
    if (level < 100)
        return "pic_battery80-99.png";
    return "pic_battery100.png";
}

// series: "pod", "sort" or "parking" (which says execute where the others say carry).
std::string ObjectPicture(const char* series, int state, bool charging, bool carrying)
{
    const std::string prefix = std::string("pic_") + series;
    const bool parking = std::string(series) == "parking";
    std::string name;
    // State 2 picks the _off_line picture whatever else holds, state 3 the _exception variants,
    // and any other state the plain ones; charging wins over carrying. So ("parking", 1, false,
    // true) gives pic_parking_execute.png and ("pod", 3, false, false) gives
    // pic_pod_empty_exception.png.
    if (state == 2)
        name = prefix + "_off_line.png";
    else if (state == 3)
        name = prefix + (charging ? "_charging_exception.png"
                                  : carrying ? (parking ? "_execute_exception.png" : "_carry_exception.png")
                                             : "_empty_exception.png");
    else
        name = prefix + (charging ? "_charging.png" : carrying ? (parking ? "_execute.png" : "_carry.png")
                                                               : "_empty.png");
    return std::string(kImages) + name;
}

QString OrDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// Back-end byte text, such as station names and ids, passes through ConvertToUnicode instead of
// being read as UTF-8.
QString Local(const std::string& text)
{
    return QarvelGUIToolKit::ConvertToUnicode(text.c_str());
}

} // namespace

// Wires each source to the application's singletons. A different table can be passed to the
// three-argument constructor instead. taskErrors is a plain pointer to the task manager control
// singleton.
CDeviceDetailsSources CDeviceDetailsSources::Program()
{
    CDeviceDetailsSources s;
    s.robots = CDeviceListSources::Program();
    s.robotTask = [](int id, _ROBOT_TASK& task) { return CElementManage::Instance().GetRobotTask(id, task); };
    s.robotKind = [](int id) {
        _ROBOT_ATTR attr;
        CElementManage::Instance().GetRobotAttr(attr, id);
        return attr.iRobotKind;
    };
    s.robotAlarms = [](std::list<AlarmInfo>& alarms, int id) {
        return CAlarmManager::Instance().GetRobotAlarms(alarms, id);
    };
    s.alarmTips = [](int module, int mainType, int subType) {
        return CAlarmTipsXML::Instance().GetTips(module, mainType, subType);
    };
    s.showTips = [](const QString& tips, QWidget* parent) { CAlarmTipsDialog::ShowTips(tips, parent); };
    s.checkTargetCell = [](int x, int y) { return CMapInfoMgr::Instance().CheckTargetCell(x, y); };
    s.robotExcluded = [](int id) { return CElementControl::Instance().IsRobotExcluded(id); };
    s.taskErrors = &CTaskMgrControl::Instance();
    return s;
}

// The manager gets a factory that creates the dialog with no robot (-1) and a refill callback that
// switches it to a robot. The cast skips any widget that is not this dialog.
void CDeviceDetailsWidget::RegisterWithManager()
{
    CDetailsDialogMgr::Instance()->SetDeviceDetailsDialog(
        [](QWidget* parent) -> QWidget* { return new CDeviceDetailsWidget(-1, parent); },
        [](QWidget* dialog, int iRobotId) {
            if (auto* details = qobject_cast<CDeviceDetailsWidget*>(dialog))
                details->SetRobotId(iRobotId);
        });
}

CDeviceDetailsWidget::CDeviceDetailsWidget(int iRobotId, QWidget* parent)
    : CDeviceDetailsWidget(iRobotId, parent, CDeviceDetailsSources::Program())
{
}

// SetupUi must come first, because everything after it uses its widgets. The platform type is read
// before the row count and InitTable, which both depend on it. InitTable creates the items that
// ApplyTableStyle then styles. Platform 3 gets 9 rows and the others 6.
CDeviceDetailsWidget::CDeviceDetailsWidget(int iRobotId, QWidget* parent, CDeviceDetailsSources sources)
    : QarvelGUIToolKit::CDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      m_sources(std::move(sources)), m_iRobotId(iRobotId)
{
    SetupUi();
    setWindowTitle(tr("Device Details"));

    // The copy labels start hidden; InitTable puts the ones the platform uses into value cells.
    m_pCopyTaskNo = new CLabelCopyWidget(this);
    m_pCopyWaybillNo = new CLabelCopyWidget(this);
    m_pCopyRaiseNo = new CLabelCopyWidget(this);
    m_pCopyLowerNo = new CLabelCopyWidget(this);
    m_pCopyTaskNo->setObjectName(QStringLiteral("m_pCopyTaskNo"));
    m_pCopyWaybillNo->setObjectName(QStringLiteral("m_pCopyWaybillNo"));
    m_pCopyRaiseNo->setObjectName(QStringLiteral("m_pCopyRaiseNo"));
    m_pCopyLowerNo->setObjectName(QStringLiteral("m_pCopyLowerNo"));
    for (CLabelCopyWidget* label : {m_pCopyTaskNo, m_pCopyWaybillNo, m_pCopyRaiseNo, m_pCopyLowerNo})
        label->hide();

    // The title's close button accepts the dialog.
    connect(m_pWidgetTitle, &CDetailsWidget::SignalCloseClicked, this, &QDialog::accept);
    if (CMapEventMrg* relay = CMapEventMrg::Instance())
        connect(relay, &CMapEventMrg::SignalMapEvent, this, &CDeviceDetailsWidget::OnMapEvent);
    // Without a taskErrors source, this dialog never shows priority errors.
    if (m_sources.taskErrors)
        connect(m_sources.taskErrors, &CTaskMgrControl::SignalTpsTaskRspError, this,
                &CDeviceDetailsWidget::OnTpsTaskRspError);
    for (QPushButton* tip : m_pBtnAlarmTip)
        connect(tip, &QPushButton::clicked, this, &CDeviceDetailsWidget::OnAlarmTipClicked);
    for (QPushButton* button : {m_pBtnExclude, m_pBtnTaskCancel, m_pBtnRaise, m_pBtnLower, m_pBtnPause,
                                m_pBtnContinue, m_pBtnGoCharger, m_pBtnCreateMaintain, m_pBtnMove})
        connect(button, &QPushButton::clicked, this, &CDeviceDetailsWidget::OnBtnClicked);

    m_iPlatformType = PlatformType();
    m_pTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidget->horizontalHeader()->setStretchLastSection(true);
    m_pTableWidget->horizontalHeader()->hide();
    m_pTableWidget->verticalHeader()->hide();
    m_pTableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableWidget->setAlternatingRowColors(true);
    m_pTableWidget->setColumnCount(4);
    m_pTableWidget->setRowCount(m_iPlatformType == 3 ? 9 : 6);

    setFixedSize(586, 482);
    m_pWidgetCentral->setFixedSize(566, 462);

    InitTable();
    CastDetailsShadows(m_pWidgetTitle, m_pWidgetCentral);
    setAttribute(Qt::WA_TranslucentBackground);

    ApplyTableStyle();
    // Placeholder pictures until the first OnRobotInfo; after that SetPictures reloads only names
    // that change.
    SetPictures(Picture("pic_pod_empty.png"), Picture("pic_battery0.png"));
    m_pWidgetAlarm[0]->hide();
    m_pWidgetAlarm[1]->hide();
}

CDeviceDetailsWidget::~CDeviceDetailsWidget() = default;

// Builds a fixed widget tree. It has a title, two alarm rows, the info table and the command area.
// Each alarm row holds a module label, a text label and a tip button. The command area has six
// buttons in one row, and go-charger, reorder, a coordinate edit and move in the next.
void CDeviceDetailsWidget::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CDeviceDetailsWidget"));
    resize(789, 704);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(10, 10, 10, 10);
    m_pWidgetCentral = new QWidget(this);
    m_pWidgetCentral->setObjectName(QStringLiteral("m_pWidgetCentral"));
    m_pWidgetCentral->setAttribute(Qt::WA_StyledBackground);
    gridLayout->addWidget(m_pWidgetCentral, 0, 0);

    verticalLayout_2 = new QVBoxLayout(m_pWidgetCentral);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 26);
    m_pWidgetTitle = new CDetailsWidget(m_pWidgetCentral);
    m_pWidgetTitle->setObjectName(QStringLiteral("m_pWidgetTitle"));
    m_pWidgetTitle->setFixedHeight(150);
    verticalLayout_2->addWidget(m_pWidgetTitle);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    const QMargins margins = verticalLayout->contentsMargins();
    verticalLayout->setContentsMargins(30, margins.top(), 30, 0);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        QWidget* row = new QWidget(m_pWidgetCentral);
        row->setObjectName(QStringLiteral("m_pWidgetAlarm") + n);
        auto* outer = new QHBoxLayout(row);
        outer->setObjectName(i == 0 ? QStringLiteral("horizontalLayout_5") : QStringLiteral("horizontalLayout_4"));
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* inner = new QHBoxLayout();
        inner->setObjectName(i == 0 ? QStringLiteral("horizontalLayout_6") : QStringLiteral("horizontalLayout_7"));
        inner->setSpacing(12);
        inner->setContentsMargins(0, 0, 6, 0);
        m_pLabelAlarmModule[i] = new QLabel(row);
        m_pLabelAlarmModule[i]->setObjectName(QStringLiteral("m_pLabelAlarmModule") + n);
        m_pLabelAlarm[i] = new QLabel(row);
        m_pLabelAlarm[i]->setObjectName(QStringLiteral("m_pLabelAlarm") + n);
        inner->addWidget(m_pLabelAlarmModule[i]);
        inner->addWidget(m_pLabelAlarm[i]);
        outer->addLayout(inner);
        m_pBtnAlarmTip[i] = new QPushButton(row);
        m_pBtnAlarmTip[i]->setObjectName(QStringLiteral("m_pBtnAlarmTip") + n);
        outer->addWidget(m_pBtnAlarmTip[i]);
        outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_4->addWidget(row);
        m_pWidgetAlarm[i] = row;
    }
    verticalLayout->addLayout(verticalLayout_4);

    m_pTableWidget = new QarvelGUIToolKit::CTableWidget(m_pWidgetCentral);
    m_pTableWidget->setObjectName(QStringLiteral("m_pTableWidget"));
    verticalLayout->addWidget(m_pTableWidget);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));

    m_pWidgetCoperation = new QWidget(m_pWidgetCentral);
    m_pWidgetCoperation->setObjectName(QStringLiteral("m_pWidgetCoperation"));
    auto* verticalLayout_3 = new QVBoxLayout(m_pWidgetCoperation);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(10);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(10);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(m_pWidgetCoperation);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_pBtnExclude = button("m_pBtnExclude");
    m_pBtnTaskCancel = button("m_pBtnTaskCancel");
    m_pBtnRaise = button("m_pBtnRaise");
    m_pBtnLower = button("m_pBtnLower");
    m_pBtnPause = button("m_pBtnPause");
    m_pBtnContinue = button("m_pBtnContinue");
    for (QPushButton* b : {m_pBtnExclude, m_pBtnTaskCancel, m_pBtnRaise, m_pBtnLower, m_pBtnPause, m_pBtnContinue}) {
        b->setFixedHeight(26);
        horizontalLayout_2->addWidget(b);
    }
    verticalLayout_3->addLayout(horizontalLayout_2);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    m_pBtnGoCharger = button("m_pBtnGoCharger");
    m_pBtnCreateMaintain = button("m_pBtnCreateMaintain");
    m_pWidgetMoveCoordinate = new QarvelGUIToolKit::CoordinateEdit(m_pWidgetCoperation);
    m_pWidgetMoveCoordinate->setObjectName(QStringLiteral("m_pWidgetMoveCoordinate"));
    m_pWidgetMoveCoordinate->setFixedSize(120, 26);
    m_pBtnMove = button("m_pBtnMove");
    m_pBtnGoCharger->setFixedSize(76, 26);
    m_pBtnCreateMaintain->setFixedSize(76, 26);
    m_pBtnMove->setFixedSize(76, 26);
    horizontalLayout->addWidget(m_pBtnGoCharger);
    horizontalLayout->addWidget(m_pBtnCreateMaintain);
    horizontalLayout->addWidget(m_pWidgetMoveCoordinate);
    horizontalLayout->addWidget(m_pBtnMove);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_3->addLayout(horizontalLayout);
    verticalLayout->addWidget(m_pWidgetCoperation);
    verticalLayout_2->addLayout(verticalLayout);
}

// Without a platformType source the type is 0, so the platform 3 and 5 layouts and pictures are
// never chosen.
int CDeviceDetailsWidget::PlatformType() const
{
    return m_sources.robots.platformType ? m_sources.robots.platformType() : 0;
}

// A missing source counts as no right, which disables every command control except
// create-maintain.
bool CDeviceDetailsWidget::ControlRight() const
{
    return m_sources.robots.controlRight && m_sources.robots.controlRight();
}

// The action code compared against m_iActionCode for the charger case: 2 on platform 3 and 1
// elsewhere. It also decides whether the cancel button reads Cancel Charger.
int CDeviceDetailsWidget::ChargerAction() const
{
    return PlatformType() == 3 ? 2 : 1;
}

// Cells without an item are skipped, such as row 8 on the six-row layout.
void CDeviceDetailsWidget::SetCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = m_pTableWidget->item(row, column))
        item->setText(text);
}

// UpdateButtonState runs first, so the exclude and cancel captions and enabled states exist before
// the fixed captions. Captions go into even columns, each with a "--" value item to its right. On
// platform 3 the waybill, task, raise and lower numbers sit in copy labels over their value cells;
// elsewhere only the task number does.
void CDeviceDetailsWidget::InitTable()
{
    UpdateButtonState();
    m_pBtnExclude->setText(tr("Exclude"));
    m_pBtnRaise->setText(m_iPlatformType == 3 ? tr("Flip") : tr("Raise"));
    m_pBtnLower->setText(m_iPlatformType == 3 ? tr("Goods Zero") : tr("Lower"));
    m_pBtnPause->setText(tr("Pause"));
    m_pBtnContinue->setText(tr("Continue"));
    m_pBtnGoCharger->setText(tr("Go Charger"));
    m_pBtnCreateMaintain->setText(tr("Create Reorder"));
    m_pBtnCreateMaintain->setVisible(m_iPlatformType != 3);
    m_pBtnMove->setText(tr("Move"));

    auto caption = [this](int row, int column, const QString& text) {
        m_pTableWidget->setItem(row, column, new QTableWidgetItem(text));
    };
    auto value = [this](int row, int column) { m_pTableWidget->setItem(row, column, new QTableWidgetItem(tr("--"))); };
    auto pair = [&](int row, int column, const QString& text) {
        caption(row, column, text);
        value(row, column + 1);
    };
    if (m_iPlatformType == 3) {
        pair(0, 0, tr("Device IP"));
        pair(0, 2, tr("Run Status"));
        pair(1, 0, tr("Device Name"));
        pair(1, 2, tr("Extra Status"));
        pair(2, 0, tr("Current Position"));
        pair(2, 2, tr("Target Position"));
        pair(3, 0, tr("Device Direction"));
        pair(3, 2, tr("Waybill No"));
        pair(4, 0, tr("Enabled"));
        pair(4, 2, tr("Task No"));
        pair(5, 0, tr("Battery Temperature"));
        pair(5, 2, tr("Waybill Time") + QStringLiteral("(s)"));
        pair(6, 0, tr("Raise CargoPort Name"));
        pair(6, 2, tr("Raise CargoPort No"));
        pair(7, 0, tr("Lower CargoPort Name"));
        pair(7, 2, tr("Lower CargoPort No"));
        pair(8, 0, tr("Rack Direction"));
        m_pTableWidget->setCellWidget(3, 3, m_pCopyWaybillNo);
        m_pTableWidget->setCellWidget(4, 3, m_pCopyTaskNo);
        m_pTableWidget->setCellWidget(6, 3, m_pCopyRaiseNo);
        m_pTableWidget->setCellWidget(7, 3, m_pCopyLowerNo);
    } else {
        pair(0, 0, tr("Device IP"));
        pair(0, 2, tr("Run Status"));
        pair(1, 0, tr("Device Name"));
        pair(1, 2, tr("Rack No"));
        pair(2, 0, tr("Current Position"));
        pair(2, 2, tr("Target Position"));
        pair(3, 0, tr("Device Direction"));
        pair(3, 2, tr("Rack Direction"));
        pair(4, 0, tr("Enabled"));
        pair(4, 2, tr("Task No"));
        pair(5, 0, tr("Lift Height"));
        m_pTableWidget->setCellWidget(4, 3, m_pCopyTaskNo);
        m_pCopyWaybillNo->hide();
    }
}

// Even columns get the caption font and colour, odd ones the value font and colour, and item-less
// cells such as the right half of row 8 are skipped. Column widths alternate 96 and 146, 484 in
// all.
void CDeviceDetailsWidget::ApplyTableStyle()
{
    QFont captionFont(QStringLiteral("Microsoft YaHei"));
    captionFont.setPixelSize(13);
    captionFont.setWeight(50);
    QFont valueFont(QStringLiteral("Helvetica"));
    valueFont.setPixelSize(15);
    valueFont.setWeight(75);
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
        m_pTableWidget->setRowHeight(row, 34);
        for (int column = 0; column < m_pTableWidget->columnCount(); ++column) {
            QTableWidgetItem* item = m_pTableWidget->item(row, column);
            if (!item)
                continue;
            const bool isCaption = column % 2 == 0;
            item->setFont(isCaption ? captionFont : valueFont);
            item->setForeground(isCaption ? QColor(90, 90, 90) : QColor(65, 71, 82));
        }
    }
    for (int column = 0; column < 4; ++column)
        m_pTableWidget->setColumnWidth(column, column % 2 == 0 ? 96 : 146);
    for (CLabelCopyWidget* label : {m_pCopyTaskNo, m_pCopyWaybillNo, m_pCopyRaiseNo, m_pCopyLowerNo}) {
        label->SetTextFont(valueFont);
        label->SetContentsMargins(5, 0, 0, 0);
    }
}

void CDeviceDetailsWidget::SetPictures(const std::string& objectPicture, const std::string& energyPicture)
{
    // The pictures are loaded only when their names change, not on every paint.
    if (objectPicture != m_strObjectPicture) {
        m_strObjectPicture = objectPicture;
        m_pWidgetTitle->OnSetObjectIcon(QPixmap(QString::fromStdString(objectPicture)));
    }
    if (energyPicture != m_strEnergyPicture) {
        m_strEnergyPicture = energyPicture;
        m_pWidgetTitle->OnSetEnergyIcon(QPixmap(QString::fromStdString(energyPicture)));
    }
}

// Robot kind 1 captions row 3's right side as waybill and hides row 8; kind 2 relabels it and
// shows row 8; other kinds leave both as they were. The view refreshes at once instead of waiting
// for the next signal.
void CDeviceDetailsWidget::SetRobotId(int iRobotId)
{
    m_iRobotId = iRobotId;
    const int kind = m_sources.robotKind ? m_sources.robotKind(iRobotId) : 0;
    if (kind == 1) {
        SetCell(3, 2, tr("Waybill No"));
        m_pTableWidget->setRowHidden(8, true);
    } else if (kind == 2) {
        SetCell(3, 2, tr("Pod Infomation"));
        m_pTableWidget->setRowHidden(8, false);
    }
    OnRobotInfo();
}

// Converts a position to cell coordinates through posToCell and passes them through GetLatestInt;
// without the source both start at -1.
QString CDeviceDetailsWidget::CellText(int x, int y) const
{
    float cx = -1.0f;
    float cy = -1.0f;
    if (m_sources.robots.posToCell)
        m_sources.robots.posToCell(x, y, cx, cy);
    return QStringLiteral("%1,%2").arg(Base::GetLatestInt(cx)).arg(Base::GetLatestInt(cy));
}

// Fetches the robot's info and task and fills the title, state, status and action. It then fills
// the table by platform, and finally the pictures and alarms. A failed task lookup (-1) leaves the
// task at its defaults.
void CDeviceDetailsWidget::OnRobotInfo()
{
    RobotInfo info;
    if (m_sources.robots.robotInfo)
        m_sources.robots.robotInfo(info, m_iRobotId);
    _ROBOT_TASK task;
    if (!m_sources.robotTask || m_sources.robotTask(m_iRobotId, task) == -1)
        task = _ROBOT_TASK();

    m_pWidgetTitle->OnSetObject(OrDash(info.strAction), QString::number(info.iRobotId));
    // Device status 2 shows "--" instead of a battery percentage.
    m_pWidgetTitle->OnSetEnergy(tr("Energy Status"), info.iDeviceStatus == 2
                                                         ? QStringLiteral("--")
                                                         : QString::number(info.iBattery) + QStringLiteral("%"));
    const std::string energyPicture = Picture(BatteryPicture(info.iBattery));
    m_pWidgetTitle->SetTitleState(info.iDeviceStatus);
    m_pWidgetTitle->update();

    SetDeviceState(info.iDeviceStatus);
    SetStatusCode(info.iStatus);
    SetActionCode(info.iAction);
    // A robot can get or lose its task while state, status and action stay: the cancel
    // button follows the task too.
    const std::string taskId = m_sources.robots.robotTaskId ? m_sources.robots.robotTaskId(m_iRobotId) : task.strTaskId;
    // When the id changes, UpdateButtonState re-reads it and rebuilds the buttons. It also stores
    // m_strTaskId, so the next call compares against the same value.
    if (taskId != m_strTaskId) {
        m_strTaskId = taskId;
        UpdateButtonState();
    }

    SetCell(0, 1, OrDash(info.strIp));
    SetCell(0, 3, OrDash(info.strStatus));
    SetCell(1, 1, OrDash(info.strRobotName));
    const QString du = tr("du");
    const bool offline = m_iDeviceState == 2;
    const bool enabled = info.iDeviceStatus == 1 || info.iDeviceStatus == 3;
    std::string objectPicture;
    if (m_iPlatformType == 3) {
        SetCell(1, 3, OrDash(info.strFaultModule));
        if (offline) {
            SetCell(2, 1, QStringLiteral("--"));
            SetCell(2, 3, QStringLiteral("--"));
            SetCell(3, 1, QStringLiteral("--"));
        } else {
            SetCell(2, 1, CellText(info.iXpos, info.iYpos));
            SetCell(2, 3, CellText(task.iTarget_X, task.iTarget_Y));
            SetCell(3, 1, QString::number(info.iDirection) + du);
        }
        // The kind decides whether row 3's copy label shows the pod id (2) or the task's waybill
        // (1); any other kind leaves the label as it was.
        const int kind = m_sources.robotKind ? m_sources.robotKind(m_iRobotId) : 0;
        if (kind == 2) {
            m_pCopyWaybillNo->SetText(QString::fromStdString(info.strPodId));
            SetCell(8, 1, QString::number(info.iPodDirection) + du);
        } else if (kind == 1) {
            m_pCopyWaybillNo->SetText(QString::fromStdString(task.strWayBillNo));
        }
        m_pCopyTaskNo->SetText(QString::fromStdString(task.strTaskId));
        SetCell(4, 1, enabled ? tr("Yes") : tr("No"));
        // A negative battery temperature shows as "--".
        SetCell(5, 1, info.fBatteryTemp < 0 ? QStringLiteral("--")
                                            : QString::number(double(info.fBatteryTemp), 'g', 6) + tr("wendu"));
        SetCell(5, 3, task.iRunTime < 0 ? QStringLiteral("--") : QString::number(task.iRunTime));
        SetCell(6, 1, OrDash(Local(task.strStationName)));
        m_pCopyRaiseNo->SetText(Local(task.strStationId));
        SetCell(7, 1, OrDash(Local(task.strTargetName)));
        m_pCopyLowerNo->SetText(Local(task.strTargetId));
        // Sort robots count as carrying only when their action text equals the translated "waybill
        // task"; charging means status 7.
        objectPicture = ObjectPicture("sort", info.iDeviceStatus, info.iStatus == 7,
                                      !info.strAction.isEmpty() && info.strAction == tr("waybill task"));
    } else {
        SetCell(1, 3, OrDash(QString::fromStdString(info.strPodId)));
        if (offline) {
            for (auto cell : {std::make_pair(2, 1), std::make_pair(2, 3), std::make_pair(3, 1), std::make_pair(3, 3)})
                SetCell(cell.first, cell.second, QStringLiteral("--"));
        } else {
            SetCell(2, 1, CellText(info.iXpos, info.iYpos));
            // On these platforms the target is divided by 1000 for display, so 12000,3000 shows as
            // 12,3, whereas platform 3 goes through CellText.
            SetCell(2, 3, QStringLiteral("%1,%2").arg(task.iTarget_X / 1000).arg(task.iTarget_Y / 1000));
            SetCell(3, 1, QString::number(info.iDirection) + du);
            SetCell(3, 3, QString::number(info.iPodDirection) + du);
        }
        SetCell(4, 1, enabled ? tr("Yes") : tr("No"));
        SetCell(5, 1, QStringLiteral("%1").arg(info.iLiftHeight));
        const QString taskText = QString::fromStdString(task.strTaskId);
        m_pCopyTaskNo->SetText(taskText);
        // With a group id, the task number's tooltip shows task and group on two lines, on both
        // the copy label and the caption cell; without one the tooltip is cleared.
        const QString tip = task.strGroupId.empty()
                                ? QString()
                                : taskText + QStringLiteral("\n") + QString::fromStdString(task.strGroupId);
        m_pCopyTaskNo->setToolTip(tip);
        if (QTableWidgetItem* item = m_pTableWidget->item(4, 2))
            item->setToolTip(tip);
        // Platform 5 uses the parking pictures, and a robot counts as carrying when it reports a
        // pod id.
        objectPicture = ObjectPicture(m_iPlatformType == 5 ? "parking" : "pod", info.iDeviceStatus, info.iStatus == 7,
                                      !info.strPodId.empty());
    }
    SetPictures(objectPicture, energyPicture);
    UpdateAlarmInfo();
}

// Shows at most the first two alarms. The table height is 148 with two alarm rows and 172 with one
// or none. A failed lookup counts as no alarms.
void CDeviceDetailsWidget::UpdateAlarmInfo()
{
    std::list<AlarmInfo> alarms;
    const bool ok = m_sources.robotAlarms && m_sources.robotAlarms(alarms, m_iRobotId);
    if (!ok || alarms.empty()) {
        m_pWidgetAlarm[0]->hide();
        m_pWidgetAlarm[1]->hide();
        m_pTableWidget->setFixedHeight(172);
        return;
    }
    auto it = alarms.begin();
    FillAlarmRow(0, *it);
    if (++it != alarms.end()) {
        FillAlarmRow(1, *it);
        m_pTableWidget->setFixedHeight(148);
    } else {
        m_pWidgetAlarm[1]->hide();
        m_pTableWidget->setFixedHeight(172);
    }
}

// An alarm without main type, sub type or parameter text shows only its module, with no tip.
// Otherwise the three parts are joined with ";" and the ids go into the tip button's properties
// for OnAlarmTipClicked. The button shows only when tips text exists for those ids.
void CDeviceDetailsWidget::FillAlarmRow(int index, const AlarmInfo& alarm)
{
    m_pWidgetAlarm[index]->show();
    m_pLabelAlarmModule[index]->setText(alarm.strAlarmType + tr(":"));
    QPushButton* tip = m_pBtnAlarmTip[index];
    if (alarm.strMainTypeName.isEmpty() && alarm.strSubTypeName.isEmpty() && alarm.strAlarmParam1.isEmpty()) {
        m_pLabelAlarm[index]->clear();
        tip->hide();
        return;
    }
    m_pLabelAlarm[index]->setText(alarm.strMainTypeName + tr(";") + alarm.strSubTypeName + tr(";") +
                                  alarm.strAlarmParam1);
    tip->setProperty("SubType", QString::number(alarm.iSubType));
    tip->setProperty("MainType", QString::number(alarm.iMainType));
    tip->setProperty("Module", QString::number(alarm.iAlarmModule));
    const QString tips =
        m_sources.alarmTips ? m_sources.alarmTips(alarm.iAlarmModule, alarm.iMainType, alarm.iSubType) : QString();
    tip->setVisible(!tips.isEmpty());
}

// Looks the tips up again from the sender's stored ids instead of caching the text.
void CDeviceDetailsWidget::OnAlarmTipClicked()
{
    QWidget* button = qobject_cast<QWidget*>(sender());
    if (!button || !m_sources.alarmTips)
        return;
    const QString tips = m_sources.alarmTips(button->property("Module").toInt(), button->property("MainType").toInt(),
                                             button->property("SubType").toInt());
    if (m_sources.showTips)
        m_sources.showTips(tips, this);
}

// An element click switches the robot id without a refresh, and the next robot signal shows the
// new robot. A map click writes the cell into the move coordinate edit.
void CDeviceDetailsWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    if (uType == kMsgElementClicked)
        m_iRobotId = static_cast<int>(lParam);
    else if (uType == kMsgMapClicked)
        m_pWidgetMoveCoordinate->setText(QStringLiteral("%1,%2").arg(qint64(wParam)).arg(qint64(lParam)), false);
}

// Shown only for code 1 with a message, against the main window.
void CDeviceDetailsWidget::OnTpsTaskRspError(int iCode, const QString& strError)
{
    if (strError.isEmpty() || iCode != 1)
        return;
    CWarnDialog::ShowPromptInfo(tr("Task priority setup faild"), strError, CDetailsDialogMgr::MainWindow());
}

// Robot refreshes are taken only while visible. UniqueConnection keeps repeated shows from
// connecting twice, and hideEvent drops the connection.
void CDeviceDetailsWidget::showEvent(QShowEvent* event)
{
    if (CElementControl* control = m_sources.robots.elementControl)
        connect(control, &CElementControl::SignalRobotInfo, this, &CDeviceDetailsWidget::OnRobotInfo,
                Qt::UniqueConnection);
    QarvelGUIToolKit::CDialog::showEvent(event);
}

void CDeviceDetailsWidget::hideEvent(QHideEvent* event)
{
    if (CElementControl* control = m_sources.robots.elementControl)
        disconnect(control, &CElementControl::SignalRobotInfo, this, nullptr);
    QarvelGUIToolKit::CDialog::hideEvent(event);
}

// True enables all ten controls and then, without the control right, disables all but
// create-maintain; false disables all of them.
void CDeviceDetailsWidget::SetButtonsEnabled(bool b)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_pBtnExclude, m_pBtnTaskCancel, m_pBtnRaise, m_pBtnLower,
                                                     m_pBtnPause, m_pBtnContinue, m_pBtnGoCharger,
                                                     m_pBtnCreateMaintain, m_pBtnMove, m_pWidgetMoveCoordinate})
        w->setEnabled(b);
    if (b && !ControlRight()) {
        // Everything that moves or changes the robot needs the control right; the repair
        // order only files a record.
        for (QWidget* w : std::initializer_list<QWidget*>{m_pBtnExclude, m_pBtnTaskCancel, m_pBtnRaise, m_pBtnLower,
                                                         m_pBtnPause, m_pBtnContinue, m_pBtnGoCharger, m_pBtnMove,
                                                         m_pWidgetMoveCoordinate})
            w->setEnabled(false);
    }
}

// Order matters here. Buttons are first enabled according to the right. Go-charger and raise are
// then turned off under the charger action or in state 2, and the captions follow state and
// action. State 2 finally disables everything again except exclude. OnBtnClicked reads the exclude
// caption set here to choose its command.
void CDeviceDetailsWidget::UpdateButtonState()
{
    SetButtonsEnabled(true);
    const bool right = ControlRight();
    const int charger = ChargerAction();
    if (right) {
        const bool canMove = m_iActionCode != charger && m_iDeviceState != 2;
        m_pBtnGoCharger->setEnabled(canMove);
        m_pBtnRaise->setEnabled(canMove);
    }
    // State 5 shows Cancel Exclude but disabled, 4 offers Cancel Exclude, 2 offers ReMove, and any
    // other state offers Exclude.
    switch (m_iDeviceState) {
    case 5:
        m_pBtnExclude->setText(tr("Cancel Exclude"));
        m_pBtnExclude->setEnabled(false);
        break;
    case 2:
        m_pBtnExclude->setText(tr("ReMove"));
        break;
    case 4:
        m_pBtnExclude->setText(tr("Cancel Exclude"));
        break;
    default:
        m_pBtnExclude->setText(tr("Exclude"));
        break;
    }
    m_pBtnTaskCancel->setText(m_iActionCode == charger ? tr("Cancel Charger") : tr("Cancel Task"));
    const std::string taskId = m_sources.robots.robotTaskId ? m_sources.robots.robotTaskId(m_iRobotId) : std::string();
    m_strTaskId = taskId;
    // Cancel is enabled only with both a task id and the control right.
    m_pBtnTaskCancel->setEnabled(!taskId.empty() && right);

    // The title names only states 1 to 5; any other state clears it.
    const bool known = m_iDeviceState >= 1 && m_iDeviceState <= 5;
    m_pWidgetTitle->OnSetTitleName(known && m_sources.robots.deviceStatusText
                                       ? m_sources.robots.deviceStatusText(m_iDeviceState)
                                       : QString());
    if (m_iDeviceState == 2) {
        SetButtonsEnabled(false);
        // An offline robot can only be removed.
        m_pBtnExclude->setEnabled(right);
    }
}

// The exclude caption picks CControlMsg's command type: ReMove 0, Exclude 1, Cancel Exclude 2.
// Task cancel passes whether its caption reads Cancel Charger. Create-maintain does nothing on
// platform 3, and opens the maintenance dialog only for an excluded robot.
void CDeviceDetailsWidget::OnBtnClicked()
{
    QObject* from = sender();
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    CControlMsg* commands = manager->GetControlMsg();
    const int id = m_iRobotId;
    if (from == m_pBtnExclude) {
        const QString caption = m_pBtnExclude->text();
        if (caption == tr("ReMove"))
            commands->OnControlRobot(id, 0, this);
        else if (caption == tr("Cancel Exclude"))
            commands->OnControlRobot(id, 2, this);
        else if (caption == tr("Exclude"))
            commands->OnControlRobot(id, 1, this);
        return;
    }
    if (from == m_pBtnTaskCancel) {
        commands->OnCancelTask(id, m_pBtnTaskCancel->text() == tr("Cancel Charger"), this);
        return;
    }
    if (from == m_pBtnCreateMaintain) {
        if (PlatformType() == 3)
            return;
        if (m_sources.robotExcluded && m_sources.robotExcluded(id)) {
            manager->GetDeviceExcludeWidget(1, id)->exec();
            return;
        }
        QLOG_WARN("Qarvel", "The robot is not excluded, Please exclude the equipment first.");
        CWarnDialog::ShowPromptInfo(tr("The robot is not create maintain"), tr("Please exclude the equipment first"),
                                    this);
        return;
    }
    // The rest move or stop the robot: refused without the control right even if a button
    // was left enabled.
    if (!ControlRight()) {
        QLOG_REQUEST_REFUSED("robot command: the operator has no control right");
        return;
    }
    // Each command's key is its name followed by the robot id, such as "raise 12", and the outcome
    // is toasted on this dialog.
    auto send = [this, id](const char* command, RobotRequest request) {
        RunRobotCommand(this, QStringLiteral("%1 %2").arg(QLatin1String(command)).arg(id), std::move(request),
                        ToastOutcome(this));
    };
    if (from == m_pBtnRaise) {
        send("raise", [id](CZorObject& z) { return z.MoveRobotDirect(id, 1); });
    } else if (from == m_pBtnLower) {
        send("lower", [id](CZorObject& z) { return z.MoveRobotDirect(id, 2); });
    } else if (from == m_pBtnPause) {
        send("pause", [id](CZorObject& z) { return z.StopRobot(id); });
    } else if (from == m_pBtnContinue) {
        send("resume", [id](CZorObject& z) { return z.ResumeRobot(id); });
    } else if (from == m_pBtnGoCharger) {
        send("go charge", [id](CZorObject& z) { return z.ChargeRobot(id); });
    } else if (from == m_pBtnMove) {
        // The edit's "x,y" text is parsed, so a missing or bad part reads 0, and th is set to
        // -1000. checkTargetCell must answer 0; any other answer, including -1 when there is no
        // source, refuses the move with a prompt.
        const QStringList parts = m_pWidgetMoveCoordinate->text().split(QLatin1Char(','));
        _CLIENT_POINT point;
        point.x = parts.value(0).toInt();
        point.y = parts.value(1).toInt();
        point.th = -1000;
        const int valid = m_sources.checkTargetCell ? m_sources.checkTargetCell(point.x, point.y) : -1;
        if (valid != 0) {
            CWarnDialog::ShowPromptInfo(tr("target point is invalid!"), QString(), this);
            return;
        }
        send("move", [id, point](CZorObject& z) { return z.MoveRobot(id, point); });
    }
}

} // namespace Qarvel
