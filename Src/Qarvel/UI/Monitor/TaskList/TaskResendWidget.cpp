/*
 * Builds the re-send form, fills it from the task controller's record for one task and sends the
 * re-execution. SetTaskId clears the start field and calls OnTaskInfo. OnTaskInfo fills that field
 * only while it is empty, so a cell the operator typed or clicked on the map (OnMapEvent) survives
 * later refreshes. While the dialog is shown, SignalTaskInfo drives OnTaskInfo; hiding clears the
 * start field and cuts that link. OnBtnClicked checks the start cell, asks, and hands the call to
 * CWebServerCall on the commands lane, while m_bRequestOut keeps one call out at a time and holds
 * the confirm button off until the answer arrives.
 */
#include "Monitor/TaskList/TaskResendWidget.h"

#include "MapView/MapEventMrg.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "TaskControl/TaskControl.h"

#include "ElementManage/MapInfoMgr.h"
#include "task/TaskMgr.h"
#include "web/WebServerCall.h"

#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Input/CoordinateEdit.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace Qarvel {

using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace {

// OnMapEvent reads only map events of this type and takes their two parameters as the x and y of a
// cell.
constexpr unsigned kMsgMapClicked = 2027;
// The only task state in which OnTaskInfo may enable the confirm button; any other state keeps it
// off.
constexpr int kStateWaitResend = 4;
// The heading given to both the start and the stop point sent with the re-execution.
constexpr int kNoHeading = -1000;

// The first two comma-separated parts as integers; a part that is not a number reads 0.
void ReadPoint(const QString& text, int& x, int& y)
{
    // Example: the target label's "12,7,90du" gives x 12 and y 7, and the third part is ignored;
    // "abc,5" gives 0 and 5, because toInt returns 0 when the text is not a number.
    const QStringList parts = text.split(QLatin1Char(','));
    x = parts.size() > 0 ? parts[0].trimmed().toInt() : 0;
    y = parts.size() > 1 ? parts[1].trimmed().toInt() : 0;
}

} // namespace

// The task id may be empty, because the manager's factory creates the dialog that way and loads
// the task later through SetTaskId.
CTaskResendWidget::CTaskResendWidget(const QString& strTaskId, QWidget* parent)
    : QarvelGUIToolKit::CBaseDialogWithBottom(parent), m_strTaskId(strTaskId)
{
    BuildForm();
    setFixedSize(380, 272);
    SetTitle(tr("ReSend Task"));
    SetConfirmBtnText(tr("ReSend"));
    // The map link lasts for the dialog's whole life, not just while it is shown, so a click made
    // while it is closed also lands in the start field; SetTaskId clears it on the next opening.
    if (CMapEventMrg* events = CMapEventMrg::Instance())
        connect(events, &CMapEventMrg::SignalMapEvent, this, &CTaskResendWidget::OnMapEvent);
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnBtnClicked()));
    // The confirm button stays off until OnTaskInfo finds the task in kStateWaitResend with no
    // request out.
    GetConfirmBtn()->setEnabled(false);
    InitTexts();
}

CTaskResendWidget::~CTaskResendWidget() = default;

void CTaskResendWidget::RegisterWithDetailsDialogMgr()
{
    // The factory makes one dialog with no task, and the second function runs on each opening to
    // load the given task; a widget of any other class is left alone.
    CDetailsDialogMgr::Instance()->SetTaskResendDialog(
        [](QWidget* parent) -> QWidget* { return new CTaskResendWidget(QString(), parent); },
        [](QWidget* dialog, QString strTaskId) {
            if (auto* resend = qobject_cast<CTaskResendWidget*>(dialog))
                resend->SetTaskId(strTaskId);
        });
}

void CTaskResendWidget::BuildForm()
{
    QWidget* body = GetSetUpUiWidget();
    m_pForm = new QWidget(body);
    m_pForm->setObjectName(QStringLiteral("CTaskResendWidget"));
    m_pForm->resize(509, 251);
    auto* bodyLayout = new QGridLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_pForm, 0, 0);

    gridLayout_2 = new QGridLayout(m_pForm);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    const QMargins m = gridLayout_2->contentsMargins();
    // Only the side and top margins are set; the bottom margin keeps the layout's default.
    gridLayout_2->setContentsMargins(28, 20, 28, m.bottom());
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(10);
    gridLayout->setVerticalSpacing(8);
    // Column 0 holds the captions and is at least 120 pixels wide; column 1 holds the values.
    gridLayout->setColumnMinimumWidth(0, 120);
    gridLayout_2->addLayout(gridLayout, 0, 0);

    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    auto label = [this, &bold](const char* name, int row) {
        auto* l = new QLabel(m_pForm);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(bold);
        gridLayout->addWidget(l, row, 0);
        return l;
    };
    auto value = [this](const char* name, int row) {
        auto* l = new QLabel(m_pForm);
        l->setObjectName(QString::fromLatin1(name));
        gridLayout->addWidget(l, row, 1);
        return l;
    };
    m_pLabelStartPosition = label("m_pLabelStartPosition", 0);
    // The start position is the only editable value, a CoordinateEdit that the operator may type
    // into or a map click may fill; rows 1 to 4 hold plain labels.
    m_pLabelStartPositionValue = new QarvelGUIToolKit::CoordinateEdit(m_pForm);
    m_pLabelStartPositionValue->setObjectName(QStringLiteral("m_pLabelStartPositionValue"));
    gridLayout->addWidget(m_pLabelStartPositionValue, 0, 1);
    m_pLabelRackNo = label("m_pLabelRackNo", 1);
    m_pLabelRackNoValue = value("m_pLabelRackNoValue", 1);
    m_pLabelTargetPosition = label("m_pLabelTargetPosition", 2);
    m_pLabelTargetPositionValue = value("m_pLabelTargetPositionValue", 2);
    m_pLabelTaskType = label("m_pLabelTaskType", 3);
    m_pLabelTaskTypeValue = value("m_pLabelTaskTypeValue", 3);
    m_pLabelTaskStatus = label("m_pLabelTaskStatus", 4);
    m_pLabelTaskStatusValue = value("m_pLabelTaskStatusValue", 4);
}

void CTaskResendWidget::InitTexts()
{
    m_pLabelStartPosition->setText(tr("Start Position"));
    m_pLabelRackNo->setText(tr("Rack No"));
    m_pLabelTargetPosition->setText(tr("Target Position"));
    m_pLabelTaskType->setText(tr("Task Type"));
    m_pLabelTaskStatus->setText(tr("Task Status"));
    // These placeholders show until OnTaskInfo reads the task record.
    m_pLabelRackNoValue->setText(tr("--"));
    m_pLabelTargetPositionValue->setText(tr("--"));
    m_pLabelTaskTypeValue->setText(tr("--"));
    m_pLabelTaskStatusValue->setText(tr("--"));
}

void CTaskResendWidget::SetTaskId(const QString& strTaskId)
{
    m_strTaskId = strTaskId;
    // Every opening starts from the task's own start cell, not from a cell clicked on the
    // map for an earlier task or while the dialog was closed.
    m_pLabelStartPositionValue->setText(QString());
    // OnTaskInfo then refills the now empty start field from the record and sets the confirm
    // button's state.
    OnTaskInfo();
}

void CTaskResendWidget::OnTaskInfo()
{
    TaskInfo task;
    // The record is looked up by the sub task id held in m_strTaskId.
    CTaskControl::Instance().GetTaskInfo(task, m_strTaskId.toStdString());
    // The field is filled only when empty, so a typed or clicked start cell is not overwritten by
    // the next refresh.
    if (m_pLabelStartPositionValue->IsNull())
        m_pLabelStartPositionValue->setText(QStringLiteral("%1,%2").arg(task.iStartX).arg(task.iStartY));
    m_pLabelTargetPositionValue->setText(
        QStringLiteral("%1,%2,%3").arg(task.iStopX).arg(task.iStopY).arg(task.iStopDir) + tr("du"));
    m_pLabelRackNoValue->setText(task.strPodCode.empty() ? tr("--") : QString::fromStdString(task.strPodCode));
    m_pLabelTaskTypeValue->setText(task.strTypeText);
    m_pLabelTaskStatusValue->setText(task.strStatusText);
    // The button needs both conditions: the task must wait to be re-sent, and no earlier
    // re-execution may still be waiting for its answer.
    GetConfirmBtn()->setEnabled(task.iTaskState == kStateWaitResend && !m_bRequestOut);
}

void CTaskResendWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    if (uType != kMsgMapClicked)
        return;
    // The cell travels in the message's parameters as signed values.
    const long long x = static_cast<long long>(static_cast<qintptr>(wParam));
    const long long y = static_cast<long long>(lParam);
    // x goes through qintptr so that an unsigned wParam holding a negative value reads back
    // negative; lParam is already signed. Example: a click at 15,-3 makes the field read "15,-3".
    m_pLabelStartPositionValue->setText(QStringLiteral("%1,%2").arg(x).arg(y));
}

void CTaskResendWidget::OnBtnClicked()
{
    if (m_bRequestOut)
        return;   // the re-execution already sent is still waiting for its answer
    int startX = 0;
    int startY = 0;
    // The start cell is read from the field's text, and a part that is not a number becomes 0
    // before CheckTargetCell judges the cell.
    ReadPoint(m_pLabelStartPositionValue->text(), startX, startY);
    // Any nonzero result from the map check rejects the start cell, and nothing is sent.
    if (CMapInfoMgr::Instance().CheckTargetCell(startX, startY) != 0) {
        CWarnDialog::ShowPromptInfo(tr("start point is invalid!"), this);
        return;
    }
    int stopX = 0;
    int stopY = 0;
    ReadPoint(m_pLabelTargetPositionValue->text(), stopX, stopY);
    // Declining the question sends nothing. The flag is tested again so that a request set out
    // while the question was open is not sent twice.
    if (!CWarnDialog::ShowInquiryInfo(tr("make sure reexecuting task?"), this) || m_bRequestOut)
        return;

    _CLIENT_POINT start;
    start.x = startX;
    start.y = startY;
    start.th = kNoHeading;
    _CLIENT_POINT stop;
    stop.x = stopX;
    stop.y = stopY;
    stop.th = kNoHeading;
    // The task id and pod code are copied into the work, so the call on the other thread never
    // reads the dialog's widgets.
    const QString taskId = m_strTaskId;
    const std::string podCode = m_pLabelRackNoValue->text().toStdString();
    // The flag and the disabled button both hold until the answer callback clears the flag.
    m_bRequestOut = true;
    GetConfirmBtn()->setEnabled(false);
    struct Answer
    {
        int result = -1;
        std::string reply;
    };
    // The task platform or the web service answers on the commands' call thread.
    CWebServerCall::Run(
        this,
        [taskId, podCode, start, stop] {
            Answer answer;
            answer.result =
                CTaskMgr::Instance().ReExcludeTask(taskId.toStdString(), podCode, start, stop, answer.reply);
            return answer;
        },
        [this, taskId](Answer answer) {
            // This runs back on the GUI thread. The flag is cleared first so that OnTaskInfo can
            // enable the confirm button again if the task still waits to be re-sent.
            m_bRequestOut = false;
            OnTaskInfo();
            // A nonzero result shows the failure hover and leaves the dialog open.
            if (answer.result != 0) {
                CHoverDialog::ShowInfoOperate(false, this);
                return;
            }
            // With result 0, an empty reply shows nothing, and a reply without the success word is
            // shown as a prompt; in both cases the dialog still closes below.
            if (!answer.reply.empty()) {
                // The reply comes in the local code page; it is read as text before the
                // success word is looked for.
                const QString text = QarvelGUIToolKit::ConvertToUnicode(answer.reply.c_str());
                if (CControlMsg::AnswerSaysSuccess(text))
                    CHoverDialog::ShowInfoOperate(true, this);
                else
                    CWarnDialog::ShowPromptInfo(text, this);
            }
            // Closed or shown for another task meanwhile: that showing stays.
            if (isVisible() && taskId == m_strTaskId)
                accept();
        },
        CWebServerCall::Lane::Commands);
}

void CTaskResendWidget::showEvent(QShowEvent* event)
{
    // UniqueConnection keeps repeated shows from connecting the refresh twice.
    connect(&CTaskControl::Instance(), &CTaskControl::SignalTaskInfo, this, &CTaskResendWidget::OnTaskInfo,
            Qt::UniqueConnection);
    QarvelGUIToolKit::CBaseDialogWithBottom::showEvent(event);
}

void CTaskResendWidget::hideEvent(QHideEvent* event)
{
    // Clearing the start field lets the next opening take the task's own start cell, and cutting
    // the link stops a hidden dialog from following the controller.
    m_pLabelStartPositionValue->setText(QString());
    disconnect(&CTaskControl::Instance(), &CTaskControl::SignalTaskInfo, this, nullptr);
    QarvelGUIToolKit::CBaseDialogWithBottom::hideEvent(event);
}

} // namespace Qarvel
