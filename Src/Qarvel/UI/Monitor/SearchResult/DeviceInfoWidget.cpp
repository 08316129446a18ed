/*
 * Fills the robot card. The constructor picks one of two table layouts by the platform type it
 * reads once from the sources. SetRobotInfo refreshes every value cell from the robot record and
 * its task, and on the shorter layout also from the platform task. While the card is selected,
 * SetRobotInfo also works out the map element at the task's target cell and reports it through
 * SignalAssociatedInfo. The command button sends a cancel for this robot through the details
 * dialog manager, and its own text decides between a task cancel and a charger cancel.
 */
#include "Monitor/SearchResult/DeviceInfoWidget.h"

#include "Common/LabelCopyWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include "Controller/TaskControl/TaskControl.h"
#include "robot/robot_hash/XovRobot.h"

#include "base/StringUtil.h"
#include "toolkit/Button/StyleButtons.h"
#include "toolkit/Core/TextCodec.h"
#include "toolkit/Scroll/TableWidget.h"

namespace Qarvel {

namespace {

// Task names and station ids go through ConvertToUnicode, while waybill and task numbers use
// fromStdString.
QString Local(const std::string& text)
{
    return QarvelGUIToolKit::ConvertToUnicode(text.c_str());
}

} // namespace

// Without sources, the card reads from the program's controller singletons.
CDeviceInfoWidget::CDeviceInfoWidget(const RobotInfo& info, QWidget* parent)
    : CDeviceInfoWidget(info, parent, CSearchResultSources::Program())
{
}

CDeviceInfoWidget::CDeviceInfoWidget(const RobotInfo& info, QWidget* parent, CSearchResultSources sources)
    : CSearchResultCard(parent, std::move(sources)), m_info(info)
{
    // WA_StyledBackground lets the style sheet paint the card background, which SetSelected
    // switches by object name.
    setAttribute(Qt::WA_StyledBackground);
    SetSelected(false);
    // All four copy labels are made on every platform type and stay hidden until AddCopyRow places
    // them. On the shorter layout three of them are never placed but are still styled.
    m_pCopyTaskNo = new CLabelCopyWidget(this);
    m_pCopyWaybillNo = new CLabelCopyWidget(this);
    m_pCopyRaiseNo = new CLabelCopyWidget(this);
    m_pCopyLowerNo = new CLabelCopyWidget(this);
    for (CLabelCopyWidget* label : {m_pCopyTaskNo, m_pCopyWaybillNo, m_pCopyRaiseNo, m_pCopyLowerNo})
        label->hide();
    // BuildCard must come first because it creates m_pTableWidget and m_pBtn, which every
    // following step uses.
    BuildCard();
    connect(m_pBtn, &QPushButton::clicked, this, &CDeviceInfoWidget::OnBtnClicked);

    // Read only once, so a later change of platform type does not rebuild the rows. Without a
    // source the type is 0, which gives the shorter layout.
    m_iPlatformType = m_sources.platformType ? m_sources.platformType() : 0;
    // Platform type 3 uses nine rows. Its fixed height of 352 is 9 rows of 34, plus the 44-pixel
    // command bar, plus 2 pixels of card margin.
    if (m_iPlatformType == 3) {
        m_pTableWidget->setRowCount(9);
        setFixedHeight(352);
        AddPair(0, 0, tr("Energy"));
        AddPair(0, 2, tr("Device IP"));
        AddPair(1, 0, tr("Device Task"));
        AddPair(1, 2, tr("Run Status"));
        AddPair(2, 0, tr("Waybill Time") + QStringLiteral("(s)"));
        AddPair(2, 2, tr("Extra Status"));
        AddPair(3, 0, tr("Raise CargoPort Name"));
        AddPair(3, 2, tr("Lower CargoPort Name"));
        AddPair(4, 0, tr("Start Position"));
        AddPair(4, 2, tr("Target Position"));
        AddCopyRow(5, tr("Raise CargoPort No"), m_pCopyRaiseNo);
        AddCopyRow(6, tr("Lower CargoPort No"), m_pCopyLowerNo);
        AddCopyRow(7, tr("Waybill No"), m_pCopyWaybillNo);
        AddCopyRow(8, tr("Task No"), m_pCopyTaskNo);
    } else {
        m_pTableWidget->setRowCount(6);
        setFixedHeight(252);
        AddPair(0, 0, tr("Energy"));
        AddPair(0, 2, tr("Device IP"));
        AddPair(1, 0, tr("Device Task"));
        AddPair(1, 2, tr("Run Status"));
        AddPair(2, 0, tr("Start Position"));
        AddPair(2, 2, tr("Target Position"));
        AddPair(3, 0, tr("plat task"));
        AddPair(3, 2, tr("Rack No"));
        AddPair(4, 0, tr("Rack Weight"));
        // Row 4 holds a single pair, so the empty value area spans columns 2 and 3.
        m_pTableWidget->setSpan(4, 2, 1, 2);
        AddCopyRow(5, tr("Task No"), m_pCopyTaskNo);
    }
    // StyleCells must run after every row is in, because it styles only items that already exist.
    StyleCells({m_pCopyTaskNo, m_pCopyWaybillNo, m_pCopyRaiseNo, m_pCopyLowerNo});
}

CDeviceInfoWidget::~CDeviceInfoWidget() = default;

QString CDeviceInfoWidget::SelectionKey() const
{
    return QString::number(m_info.iRobotId);
}

QString CDeviceInfoWidget::CellText(int x, int y) const
{
    // Without a posToCell source, both coordinates stay -1 before they go through GetLatestInt.
    float cx = -1.0f;
    float cy = -1.0f;
    if (m_sources.posToCell)
        m_sources.posToCell(x, y, cx, cy);
    return QStringLiteral("%1,%2").arg(Base::GetLatestInt(cx)).arg(Base::GetLatestInt(cy));
}

void CDeviceInfoWidget::SetRobotInfo(const RobotInfo& info)
{
    // The passed record is stored first and then re-read through robotInfo. For a robot not on the
    // current map, robotInfo leaves it unchanged, so the passed values remain.
    m_info = info;
    if (m_sources.robotInfo)
        m_sources.robotInfo(m_info, m_info.iRobotId);
    // Without a robotTask source, the task keeps its default values.
    _ROBOT_TASK task;
    if (m_sources.robotTask)
        m_sources.robotTask(m_info.iRobotId, task);
    // Device status 2 turns the battery and both positions into "--".
    const bool offline = m_info.iDeviceStatus == 2;

    // The battery shows only within 0..100: 85 gives "85%", while 120 or -1 gives "--".
    SetCell(0, 1, offline || m_info.iBattery < 0 || m_info.iBattery > 100
                      ? QStringLiteral("--")
                      : QString::number(m_info.iBattery) + QStringLiteral("%"));
    SetCell(0, 3, OrDash(m_info.strIp));
    SetCell(1, 1, OrDash(m_info.strAction));
    SetCell(1, 3, OrDash(m_info.strStatus));
    // The target uses the raw task coordinates, while the current position goes through CellText's
    // conversion.
    const QString target = QStringLiteral("%1,%2").arg(task.iTarget_X).arg(task.iTarget_Y);
    bool charger = false;
    if (m_iPlatformType == 3) {
        SetCell(2, 1, task.iRunTime < 0 ? QStringLiteral("--") : QString::number(task.iRunTime));
        SetCell(2, 3, OrDash(m_info.strFaultModule));
        SetCell(3, 1, OrDash(Local(task.strStationName)));
        SetCell(3, 3, OrDash(Local(task.strTargetName)));
        SetCell(4, 1, offline ? QStringLiteral("--") : CellText(m_info.iXpos, m_info.iYpos));
        SetCell(4, 3, offline ? QStringLiteral("--") : target);
        m_pCopyRaiseNo->SetText(Local(task.strStationId));
        m_pCopyLowerNo->SetText(Local(task.strTargetId));
        m_pCopyWaybillNo->SetText(QString::fromStdString(task.strWayBillNo));
        m_pCopyTaskNo->SetText(QString::fromStdString(task.strTaskId));
        charger = m_info.iAction == 2;
    } else {
        SetCell(2, 1, offline ? QStringLiteral("--") : CellText(m_info.iXpos, m_info.iYpos));
        SetCell(2, 3, offline ? QStringLiteral("--") : target);
        TaskInfo platTask;
        // The platform task is looked up by the robot task's id. Without a source it stays
        // default, and its cells show "--".
        if (m_sources.taskInfo)
            m_sources.taskInfo(platTask, task.strTaskId);
        SetCell(3, 1, OrDash(platTask.strTypeText));
        SetCell(3, 3, OrDash(QString::fromStdString(m_info.strPodId)));
        SetCell(4, 1, platTask.strPodWeight.isEmpty() ? QStringLiteral("--") : platTask.strPodWeight + QStringLiteral("(kg)"));
        m_pCopyTaskNo->SetText(QString::fromStdString(task.strTaskId));
        charger = m_info.iAction == 1;
    }
    // The cancel kind follows iAction (2 on platform type 3, 1 otherwise). OnBtnClicked reads this
    // text back to choose it.
    m_pBtn->setText(charger ? tr("Cancel Charger") : tr("Cancel Task"));
    const bool right = m_sources.controlRight && m_sources.controlRight();
    // The button is enabled only when the robot has a task id and the login has control right.
    m_pBtn->setEnabled(!task.strTaskId.empty() && right);

    // Only the selected card reports its associated element, so the panel's bottom area follows
    // the selected robot.
    if (!m_bSelected)
        return;
    const int x = task.iTarget_X;
    const int y = task.iTarget_Y;
    CAssociatedElement found;
    // Hole and space are tested here before the shared search because their numbers come from the
    // robot task. Kind 0 takes the target fields and kind 1 takes the station fields.
    if (m_sources.isHole && m_sources.isHole(x, y)) {
        found.iType = 0;
        found.strTitle = tr("Associated LowerCargoPort");
        if (!task.strTargetName.empty())
            found.strTitle += QStringLiteral("(") + Local(task.strTargetName) + QStringLiteral(")");
        found.strNo = QString::fromStdString(task.strTargetId);
    } else if (m_sources.isSpace && m_sources.isSpace(x, y)) {
        found.iType = 1;
        found.strTitle = tr("Associated RaiseCargoPort");
        if (!task.strStationName.empty())
            found.strTitle += QStringLiteral("(") + Local(task.strStationName) + QStringLiteral(")");
        found.strNo = Local(task.strStationId);
    } else {
        // Otherwise this finds a charging pile, workbench or key point, or returns kind -1 with an
        // empty title.
        found = FindAssociatedElement(m_sources, x, y);
    }
    emit SignalAssociatedInfo(found.iType, found.strTitle, x, y, found.strNo);
}

void CDeviceInfoWidget::OnBtnClicked()
{
    // The text is compared with the translated "Cancel Task" that BuildForm and SetRobotInfo set.
    // Any other text sends the charger cancel.
    const bool charger = m_pBtn->text() != tr("Cancel Task");
    // Nothing is sent when the manager has no control message object.
    if (CControlMsg* commands = CDetailsDialogMgr::Instance()->GetControlMsg())
        commands->OnCancelTask(m_info.iRobotId, charger, nullptr);
}

} // namespace Qarvel
