/*
 * Implements the three-mode robot form (exclude, create a repair order, cancel the exclusion) and
 * the length-limited editor that takes its description. OnBtnClicked checks the input and builds
 * the record. CommitExclusion or CommitRepairOrder then chains the requests: each web-service call
 * goes through AskMaintenance onto the commands' call thread, and the next step starts from its
 * answer on the GUI thread. SetRequestOut locks Commit, Cancel and reject from the first request
 * until the chain ends, either with an error shown on the form or with accept. An exclusion change
 * that the robot control server could not be told of is rolled back by UndoExclusion, and each
 * completed operation ends with an operator-log entry from WriteOperLog.
 */
#include "Monitor/DeviceList/DeviceExcludeWidget.h"

#include "Common/RobotCommand.h"

#include "Controller/MaintainControl/MaintainControl.h"
#include "LoginManage/LoginManage.h"
#include "web/WebServerCall.h"
#include "zor/ZorObject.h"

#include "base/Log.h"
#include "base/NetUtil.h"
#include "base/StringUtil.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/HoverDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCursor>
#include <QVBoxLayout>

using QarvelGUIToolKit::CHoverDialog;

namespace Qarvel {

// ---- bounded editor ----------------------------------------------------------------------

MsgTextEdit::MsgTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("MsgTextEdit"));
    // The editor's own textChanged signal feeds the slot of the same name, so every edit, typed or
    // pasted, is checked against the limit.
    connect(this, SIGNAL(textChanged()), this, SLOT(textChanged()));
}

MsgTextEdit::~MsgTextEdit() = default;

// The overflow decides how much to drop. With the default limit of 0 every character is dropped,
// so SetMaxCount must be called before use (Init does it).
void MsgTextEdit::textChanged()
{
    const QString text = toPlainText();
    const int excess = text.size() - m_iMaxCount;
    if (excess <= 0)
        return;
    const int cursorAt = textCursor().position();
    // Example with limit 64: a paste leaves 70 characters with the cursor at 40, so excess is 6
    // and from is 34. The 6 characters at 34..39 are removed, leaving 64 with the cursor at 34.
    const int from = qMax(0, cursorAt - excess);
    const int removed = cursorAt - from;
    QString kept = text;
    // With the cursor at 3 instead, from is 0 and only 3 characters go, leaving 67, so the check
    // below cuts the last 3 as well.
    kept.remove(from, removed);
    if (kept.size() > m_iMaxCount)   // a cursor too near the start: cut the end instead
        kept.truncate(m_iMaxCount);
    // setPlainText raises textChanged again; the blocker keeps this slot from re-entering while
    // the text is replaced.
    const QSignalBlocker blocker(this);
    setPlainText(kept);
    QTextCursor cursor = textCursor();
    // setPlainText moves the cursor, so it is put back where the removed text began, bounded by
    // the new length.
    cursor.setPosition(qMin(from, kept.size()));
    setTextCursor(cursor);
}

// ---- dialog ------------------------------------------------------------------------------

CDeviceExcludeWidget::CDeviceExcludeWidget(int iMode, int iRobotId, QWidget* parent)
    : QarvelGUIToolKit::CBaseDialogWithBottom(parent), m_iRobotId(iRobotId), m_iMode(iMode)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CDeviceExcludeWidget"));
    SetupUi();
    setFixedSize(380, 286);
    // The base dialog's confirm button is routed to OnBtnClicked, which validates and commits
    // instead of closing at once.
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnBtnClicked()));
    // Init fills the texts for the given mode. SetRobotId and SetMode call it again, so it has to
    // tolerate repeated calls.
    Init();
}

CDeviceExcludeWidget::~CDeviceExcludeWidget() = default;

void CDeviceExcludeWidget::SetupUi()
{
    QWidget* content = GetSetUpUiWidget();
    m_pGridLayout = new QGridLayout(content);
    m_pGridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pGridLayout->setSpacing(0);
    m_pGridLayout->setContentsMargins(0, 0, 0, 0);
    m_pVerticalLayout = new QVBoxLayout();
    m_pVerticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pVerticalLayout->setSpacing(0);
    m_pVerticalLayout->setContentsMargins(28, 0, 28, 0);
    m_pGridLayout->addLayout(m_pVerticalLayout, 0, 0);

    m_pVerticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pGridLayout2 = new QGridLayout();
    m_pGridLayout2->setObjectName(QStringLiteral("gridLayout_2"));
    m_pGridLayout2->setHorizontalSpacing(0);
    m_pGridLayout2->setVerticalSpacing(8);
    m_pGridLayout2->setContentsMargins(0, 0, 0, 0);
    auto label = [content](const char* name, int width, int height) {
        auto* l = new QLabel(content);
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(width, height);
        return l;
    };
    m_pLabelDeviceId = label("m_pLabelDeviceId", 158, 24);
    m_pLabelDeviceIdValue = label("m_pLabelDeviceIdValue", 194, 24);
    m_pLabelWarehouseManager = new QLabel(content);
    m_pLabelWarehouseManager->setObjectName(QStringLiteral("m_pLabelWarehouseManager"));
    m_pLabelWarehouseManager->setMinimumSize(158, 24);
    m_pLabelWarehouseManager->setMaximumSize(194, 24);
    m_pLabelWarehouseManagerValue = label("m_pLabelWarehouseManagerValue", 194, 24);
    m_pLabelExcludeDescription = label("m_pLabelExcludeDescription", 324, 24);
    m_pGridLayout2->addWidget(m_pLabelDeviceId, 0, 0);
    m_pGridLayout2->addWidget(m_pLabelDeviceIdValue, 0, 1);
    m_pGridLayout2->addWidget(m_pLabelWarehouseManager, 1, 0);
    m_pGridLayout2->addWidget(m_pLabelWarehouseManagerValue, 1, 1);
    // The description caption spans both columns of the grid.
    m_pGridLayout2->addWidget(m_pLabelExcludeDescription, 2, 0, 1, 2);
    m_pVerticalLayout->addLayout(m_pGridLayout2);
    m_pVerticalLayout->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_pHorizontalLayout = new QHBoxLayout();
    m_pHorizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pHorizontalLayout->setSpacing(0);
    m_pHorizontalLayout->setContentsMargins(0, 8, 0, 0);
    // This plain editor is created here, but Init hides it and inserts the bounded MsgTextEdit
    // after it in the same row.
    m_pTextEdit = new QPlainTextEdit(content);
    m_pTextEdit->setObjectName(QStringLiteral("m_pTextEdit"));
    m_pTextEdit->setFixedSize(324, 70);
    m_pHorizontalLayout->addWidget(m_pTextEdit);
    m_pVerticalLayout->addLayout(m_pHorizontalLayout);

    m_pHorizontalLayout2 = new QHBoxLayout();
    m_pHorizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pHorizontalLayout2->setSpacing(0);
    m_pHorizontalLayout2->setContentsMargins(0, 6, 0, 6);
    m_pLabelErrorMsg = label("m_pLabelErrorMsg", 324, 16);
    m_pHorizontalLayout2->addWidget(m_pLabelErrorMsg);
    m_pVerticalLayout->addLayout(m_pHorizontalLayout2);
}

void CDeviceExcludeWidget::SetRobotId(int iRobotId)
{
    m_iRobotId = iRobotId;
    Init();
}

void CDeviceExcludeWidget::SetMode(int iMode)
{
    m_iMode = iMode;
    Init();
}

QString CDeviceExcludeWidget::GetErrorText() const
{
    return m_pLabelErrorMsg->text();
}

void CDeviceExcludeWidget::InitTitle()
{
    SetConfirmBtnText(tr("Commit"));
    switch (m_iMode) {
    case 0: SetTitle(tr("Exclude Device")); break;
    case 1: SetTitle(tr("Create Reorder")); break;
    case 2: SetTitle(tr("Cancel Exclude")); break;
    default: break;
    }
    // Both stored records are reset on every Init, so a change of mode or robot starts from empty
    // records.
    m_stExclude = FINDAGVREPAIRE();
    m_stReorder = FINDAGVREPAIRE();
}

void CDeviceExcludeWidget::Init()
{
    InitTitle();
    m_pLabelDeviceId->setText(tr("Device No"));
    m_pLabelDeviceIdValue->setText(QString::number(m_iRobotId));
    m_pLabelWarehouseManagerValue->setText(
        QarvelGUIToolKit::ConvertToUnicode(CLoginManage::Instance().GetUserName().c_str()));
    m_pTextEdit->clear();
    m_pTextEdit->hide();
    m_pLabelErrorMsg->clear();

    // The bounded editor is created once and reused by every later Init. The layout check keeps
    // repeated Init calls from inserting it twice.
    if (!m_pMsgTextEdit)
        m_pMsgTextEdit = new MsgTextEdit(this);
    m_pMsgTextEdit->clear();
    // The limit is set after clear and equals the 64 that OnBtnClicked checks again.
    m_pMsgTextEdit->SetMaxCount(kMaxDescription);
    if (m_pHorizontalLayout->indexOf(m_pMsgTextEdit) < 0)
        m_pHorizontalLayout->insertWidget(1, m_pMsgTextEdit);
    setStyleSheet(QStringLiteral("MsgTextEdit { font: 30px; background-color:transparent;border:0}"));

    switch (m_iMode) {
    case 0:
        m_pLabelExcludeDescription->setText(tr("Exclude Description"));
        m_pLabelWarehouseManager->setText(tr("operater"));
        break;
    case 1:
        m_pLabelExcludeDescription->setText(tr("Breakdown Description"));
        m_pLabelWarehouseManager->setText(tr("Create Person"));
        break;
    case 2:
        m_pLabelExcludeDescription->setText(tr("Cancel Exclude Description"));
        m_pLabelWarehouseManager->setText(tr("operater"));
        break;
    default:
        break;
    }
}

void CDeviceExcludeWidget::ShowError(const QString& text)
{
    m_pLabelErrorMsg->setText(text);
}

void CDeviceExcludeWidget::OnBtnClicked()
{
    if (m_bRequestOut)
        return;   // the commit already sent is waiting for its answers
    // A mode outside 0..2 has no operation, so Commit just closes the dialog.
    if (m_iMode < 0 || m_iMode > 2) {
        accept();
        return;
    }
    // Texts for the web service are in the local code page.
    const std::string operatorName =
        QarvelGUIToolKit::ConvertFromUnicode(m_pLabelWarehouseManagerValue->text()).toStdString();
    const QString description = m_pMsgTextEdit->GetText();
    const std::string localDescription = QarvelGUIToolKit::ConvertFromUnicode(description).toStdString();

    if (description.isEmpty()) {
        // The message is picked by mode, which the range check above keeps within 0..2.
        static const char* const empty[] = {QT_TR_NOOP("Please Input Exclude Description."),
                                            QT_TR_NOOP("Please Input Breakdown Description."),
                                            QT_TR_NOOP("Please Input Cancle Exclude Description.")};
        ShowError(tr(empty[m_iMode]));
        return;
    }
    if (description.size() > kMaxDescription) {
        ShowError(tr("The input size can not greater than 64."));
        return;
    }
    // Special characters are checked on the local-code-page text, the form the web service
    // receives.
    if (!Base::g_CheckLegalityAndProcesEx(localDescription)) {
        ShowError(tr("Cann't input special characters."));
        return;
    }

    FINDAGVREPAIRE record;
    record.strDevice = operatorName;
    record.strDescription = localDescription;
    record.iRobotId = m_iRobotId;
    // A repair order is sent without the control-right check below; only exclusion and readmission
    // need it.
    if (m_iMode == 1) {
        m_stReorder = record;
        CommitRepairOrder(m_stReorder);
        return;
    }
    // The state sent is 2 for an exclusion and 1 for its cancellation; UndoExclusion sends the
    // opposite one to roll back.
    record.iState = m_iMode == 0 ? 2 : 1;
    m_stExclude = record;
    if (!CLoginManage::Instance().HasControlRight()) {
        // Exclusion and readmission change what the robot control server lets the robot do.
        QLOG_WARN("Qarvel", "robot %d: exclusion change refused, no control right", m_iRobotId);
        ShowError(tr("No right to control robots."));
        return;
    }
    CommitExclusion(m_iMode == 0, m_stExclude);
}

namespace {

// A maintenance request's outcome, as the call thread hands it back.
struct MaintainAnswer
{
    int result = -1;
    QString errorText;
};

// Runs one request of the maintenance controller on the commands' call thread, then done()
// with its outcome on the GUI thread (not when the dialog is gone).
void AskMaintenance(QObject* dialog, std::function<int(CMaintainControl&, QString&)> request,
                    std::function<void(const MaintainAnswer&)> done)
{
    // The controller singleton is looked up on the GUI thread. Only the request itself runs on the
    // call thread, and it writes any failure reason into the answer's errorText.
    CMaintainControl* controller = &CMaintainControl::Instance();
    CWebServerCall::Run(
        dialog,
        [controller, request = std::move(request)] {
            MaintainAnswer answer;
            answer.result = request(*controller, answer.errorText);
            return answer;
        },
        [done = std::move(done)](MaintainAnswer answer) { done(answer); }, CWebServerCall::Lane::Commands);
}

} // namespace

void CDeviceExcludeWidget::SetRequestOut(bool out)
{
    m_bRequestOut = out;
    // Both buttons stay disabled until the chain of answers ends, so a second Commit cannot start
    // another chain.
    GetConfirmBtn()->setEnabled(!out);
    GetCancelBtn()->setEnabled(!out);
}

void CDeviceExcludeWidget::reject()
{
    // Closing through Cancel, Escape or the close box is refused while requests are out; the
    // pending answers still write to this dialog and close it themselves.
    if (m_bRequestOut)
        return;
    QarvelGUIToolKit::CBaseDialogWithBottom::reject();
}

void CDeviceExcludeWidget::CommitExclusion(bool exclude, const FINDAGVREPAIRE& record)
{
    const QString failure = exclude ? tr("Exclude Robot Fail") : tr("Cancel Exclude Robot Fail");
    const int robotId = m_iRobotId;
    SetRequestOut(true);
    AskMaintenance(
        this, [record](CMaintainControl& maintain, QString& error) { return maintain.UpdateDeviceState(record, error); },
        [this, exclude, record, failure, robotId](const MaintainAnswer& answer) {
            // A refused state change ends the chain here with nothing else changed, and the web
            // service's reason is shown in brackets.
            if (answer.result != 0) {
                SetRequestOut(false);
                ShowError(failure + QStringLiteral("(") + answer.errorText + QStringLiteral(")"));
                return;
            }
            CMaintainControl& maintain = CMaintainControl::Instance();
            // The robot's entry in the controller's excluded list is read before it is changed, so
            // that UndoExclusion can put back exactly that entry.
            FINDAGVREPAIRE before;
            const bool wasRemoved = maintain.GetRemoveAgv(robotId, before);
            if (exclude)
                maintain.AddRemoveAgv(robotId, record);
            else
                maintain.DelRemoveAgv(robotId);

            // The robot control server gets flag 1 to take the robot out of service and 0 to
            // readmit it.
            const int flag = exclude ? 1 : 0;
            RunRobotCommand(
                this, QString(), [robotId, flag](CZorObject& zor) { return zor.RemoveRobot(robotId, flag); },
                [this, exclude, record, failure, wasRemoved, before](bool sent) {
                    // If the command was not sent, the web service already holds the new state, so
                    // it is rolled back before the failure is shown.
                    if (!sent) {
                        UndoExclusion(exclude, record, failure, wasRemoved, before);
                        return;
                    }
                    // Operator-log code 903 marks an exclusion and 904 its cancellation. The
                    // dialog closes once the log request is answered, whatever its outcome.
                    WriteOperLog(exclude ? "903" : "904", record, [this, exclude] {
                        SetRequestOut(false);
                        // A cancellation always gets a success toast. An exclusion gets one only
                        // on the ZorC platform; otherwise the dialog closes without a toast.
                        if (!exclude || CLoginManage::Instance().GetPlatformType() == PlatformType_ZorC) {
                            m_pLabelErrorMsg->clear();
                            CHoverDialog::ShowInfo(exclude ? tr("Exclude Robot success")
                                                           : tr("Cancel Exclude Robot success"),
                                                   true, this);
                        }
                        accept();
                    });
                });
        });
}

void CDeviceExcludeWidget::UndoExclusion(bool exclude, const FINDAGVREPAIRE& record, const QString& failure,
                                         bool wasRemoved, const FINDAGVREPAIRE& before)
{
    // The robot control server was not told: put the web service and the list back, so that
    // what is shown stays what is stored.
    const int robotId = record.iRobotId;
    FINDAGVREPAIRE undo = record;
    // The rollback sends the state opposite to the one just stored: 1 after a failed exclusion, 2
    // after a failed cancellation.
    undo.iState = exclude ? 1 : 2;
    AskMaintenance(
        this, [undo](CMaintainControl& maintain, QString& error) { return maintain.UpdateDeviceState(undo, error); },
        [this, failure, robotId, wasRemoved, before](const MaintainAnswer& restored) {
            CMaintainControl& maintain = CMaintainControl::Instance();
            // The excluded list is restored only if the web service accepted the rollback: the
            // prior record is re-added if the robot was listed, otherwise the robot is removed. If
            // the rollback failed, the list keeps the change and the mismatch is only logged.
            if (restored.result == 0) {
                if (wasRemoved)
                    maintain.AddRemoveAgv(robotId, before);
                else
                    maintain.DelRemoveAgv(robotId);
            } else {
                QLOG_ERROR("Qarvel", "robot %d: the device state could not be restored after a failed request",
                           robotId);
            }
            SetRequestOut(false);
            // This failure text carries no reason, because the robot command reports only whether
            // it was sent.
            ShowError(failure);
        });
}

void CDeviceExcludeWidget::CommitRepairOrder(const FINDAGVREPAIRE& record)
{
    const int robotId = m_iRobotId;
    SetRequestOut(true);
    AskMaintenance(
        this, [record](CMaintainControl& maintain, QString& error) { return maintain.CreateReOrder(record, error); },
        [this, record, robotId](const MaintainAnswer& answer) {
            if (answer.result != 0) {
                SetRequestOut(false);
                ShowError(tr("Create Reorder Device fail.") + QStringLiteral("(") + answer.errorText +
                          QStringLiteral(")"));
                return;
            }
            // On success the robot joins the controller's in-repair list before the 905 log entry
            // is written.
            CMaintainControl::Instance().AddAgvInRepair(robotId, record);
            WriteOperLog("905", record, [this] {
                SetRequestOut(false);
                m_pLabelErrorMsg->clear();
                CHoverDialog::ShowInfo(tr("Create Reorder Device success"), true, this);
                accept();
            });
        });
}

void CDeviceExcludeWidget::WriteOperLog(const char* operCode, const FINDAGVREPAIRE& record, std::function<void()> done)
{
    _stClientOperLogInfo_def entry;
    entry.strHostIp = Base::g_GetLocalHostIP();
    entry.strUserName = CLoginManage::Instance().GetUserName();
    entry.strOperCode = operCode;
    // The logged object is the dialog's current robot id, not the record's iRobotId.
    entry.strObject = std::to_string(m_iRobotId);
    entry.strText5 = record.strDevice;
    entry.strText6 = record.strDescription;
    // Its outcome is not the operator's concern; the dialog goes on once it is answered.
    AskMaintenance(
        this, [entry](CMaintainControl& maintain, QString& error) { return maintain.InsertClientOperLog(entry, error); },
        [done = std::move(done)](const MaintainAnswer&) { done(); });
}

} // namespace Qarvel
