/*
 * Builds and drives the alarm strip. Alarms from the alarm manager first pass the current-map
 * check in OnAlarmInfo. DealAlarmInfo then filters them by tip mode, announces new ones and merges
 * them into three slots: the newest alarm, and the selected robot's device and server alarms.
 * ShowNewAlarm or ShowSelectedAlarm turn a slot into label texts, keys and tips, and UpdateStyle
 * and UpdateVisible must run afterwards because both read those back. The view is stored only as
 * the text of m_pBtnShowType, and styling works by changing object names, which the style sheet
 * selects on.
 */
#include "AlarmCenter/AlarmInfoWidget.h"

#include "AlarmCenter/AlarmCenterWindow.h"
#include "AlarmCenter/AlarmMapSelect.h"
#include "AlarmCenter/AlarmTips.h"
#include "AlarmCenter/TextSpeechManage.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementControl.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "SetupControl/SetupControl.h"

#include "toolkit/Core/TextCodec.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include <list>

namespace Qarvel {

namespace {

// Function-local static, so a source set by SetPlatformTypeSource outlives any widget. While it is
// empty, PlatformType asks the login manager.
std::function<int()>& PlatformSource()
{
    static std::function<int()> source;
    return source;
}

// Creates a named child label; the object name is what the style sheet rules select on.
QLabel* PlainLabel(QWidget* parent, const char* name)
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Server texts are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// True only when the widget exists, is shown, and the global cursor position mapped into its
// coordinates falls inside its rect.
bool Over(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

} // namespace

void CAlarmInfoWidget::SetPlatformTypeSource(std::function<int()> source)
{
    PlatformSource() = std::move(source);
}

int CAlarmInfoWidget::PlatformType()
{
    return PlatformSource() ? PlatformSource()() : CLoginManage::Instance().GetPlatformType();
}

// Changing the object name alone does not restyle a widget; unpolish then polish makes the style
// re-evaluate sheet selectors against the new name.
void CAlarmInfoWidget::Rename(QWidget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

CAlarmInfoWidget::CAlarmInfoWidget(QWidget* parent) : QWidget(parent)
{
    // The list has no parent here. OnShowTypeList reparents it to the main window so it can float
    // over other widgets, and the destroyed connection below nulls this pointer if that window
    // deletes it first.
    m_pListWidget = new QListWidget();
    // Parentless top-level window owned by this widget and deleted in the destructor.
    m_pAlarmCenterWindow = new CAlarmCenterWindow();
    // Once opened, the list is a child of the main window, which may go first.
    connect(m_pListWidget, &QObject::destroyed, this, [this] { m_pListWidget = nullptr; });
    BuildForm();
    setAttribute(Qt::WA_StyledBackground);

    // Reuses the existing announcer, or creates it with this widget as parent.
    CTextSpeechManage* speech = CTextSpeechManage::Instance();
    if (!speech)
        speech = CTextSpeechManage::CreateInstance(this);
    connect(this, &CAlarmInfoWidget::SignalAlarmSpeech, speech, &CTextSpeechManage::OnPlayAlarm);

    m_pListWidget->setObjectName(QStringLiteral("m_pListWidget"));
    m_pListWidget->addItem(tr("New alarm"));
    m_pListWidget->addItem(tr("Current Selected"));
    // The initial tip mode comes from the saved parameters; OnAlarmTip changes it later.
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    m_iAlarmTipMode = setup.iAlarmTip;
    // An ended slot counts as empty: MergeAlarmInfo accepts any new alarm into it, and the Show
    // methods skip it.
    m_struNewAlarm.bEnd = true;
    m_struDeviceAlarm.bEnd = true;
    m_struServerAlarm.bEnd = true;

    connect(m_pBtnShowType, &QPushButton::clicked, this, &CAlarmInfoWidget::OnShowTypeList);
    connect(m_pBtnDeviceAlarmTip, &QPushButton::clicked, this, &CAlarmInfoWidget::OnBtnTip);
    connect(m_pBtnServiceAlarmTip, &QPushButton::clicked, this, &CAlarmInfoWidget::OnBtnTip);
    connect(m_pBtnShowAlarmCenter, &QPushButton::clicked, this, &CAlarmInfoWidget::OnShowAlarmCenter);
    connect(m_pAlarmCenterWindow, &CAlarmCenterWindow::SignalCurrentRobotId, this, &CAlarmInfoWidget::OnSelectedDevice);
    connect(m_pAlarmCenterWindow, &CAlarmCenterWindow::SignalClearAlarm, this, &CAlarmInfoWidget::OnAlarmNumber);
    connect(m_pListWidget, &QListWidget::itemClicked, this, &CAlarmInfoWidget::OnClickedListWidget);
    connect(&CSetupControl::Instance(), &CSetupControl::SignalAlarmTip, this, &CAlarmInfoWidget::OnAlarmTip);
    connect(&CAlarmManager::Instance(), &CAlarmManager::SignalAlarmInfo, this, &CAlarmInfoWidget::OnAlarmInfo);
    connect(&CAlarmManager::Instance(), &CAlarmManager::SignalChangeMap, this,
            &CAlarmInfoWidget::OnClearAlarmInfoByChangeMap);

    // Mouse tracking on the strip and the children over it delivers move events without a button
    // held, so UpdateStyle can switch hover styling on and off as the pointer moves.
    setMouseTracking(true);
    for (QWidget* w : {m_pTitleWidget, static_cast<QWidget*>(m_pBtnShowType), static_cast<QWidget*>(m_pLabelDevice),
                       static_cast<QWidget*>(m_pLabelDeviceNum), static_cast<QWidget*>(m_pLabelPod),
                       static_cast<QWidget*>(m_pLabelPodNum), m_pWidgetDeviceAlarm, m_pWidgetServiceAlarm,
                       static_cast<QWidget*>(m_pLabelDeviceWarnInfo), static_cast<QWidget*>(m_pLabelServiceWarnInfo)})
        w->setMouseTracking(true);

    // Labels and keys are cleared before the count, texts and styles are set. UpdateVisible runs
    // last because it reads those texts and keys.
    ClearAlarmInfo();
    OnAlarmNumber();
    m_pLabelPod->setText(tr("Rack"));
    m_pLabelDevice->setText(tr("Device"));
    m_pLabelDeviceWarn->setText(tr("Device Alarm"));
    m_pLabelServiceWarn->setText(tr("Sever Alarm"));
    m_pLabelNotSelectedDeviceTip->setText(tr("Not Selected Device"));
    // This text is the view state that IsSelectedView reads; tip mode 0 starts in Current
    // Selected.
    m_pBtnShowType->setText(m_iAlarmTipMode != 0 ? tr("New alarm") : tr("Current Selected"));

    UpdateStyle();
    m_pBtnDeviceAlarmTip->setObjectName(QStringLiteral("m_pBtnTip"));
    m_pBtnServiceAlarmTip->setObjectName(QStringLiteral("m_pBtnTip"));
    // The count becomes a child of the alarm-centre button. setParent hides a widget, so it is
    // shown again.
    m_pLabelTotalNum->setParent(m_pBtnShowAlarmCenter);
    m_pLabelTotalNum->show();
    m_pLabelTotalNum->setEnabled(m_iAlarmTipMode != 0);
    Rename(m_pBtnShowType, m_iAlarmTipMode != 0 ? "m_pBtnShowType" : "m_pBtnShowTypeNoAlarm");

    UpdateVisible();
    m_pListWidget->hide();
}

CAlarmInfoWidget::~CAlarmInfoWidget()
{
    // Removes the application-wide filter that OnShowTypeList may have installed, so no further
    // events reach this object.
    if (qApp)
        qApp->removeEventFilter(this);
    delete m_pAlarmCenterWindow;
    m_pAlarmCenterWindow = nullptr;
    // m_pListWidget is already null here if the main window destroyed the list first.
    delete m_pListWidget;
    m_pListWidget = nullptr;
}

void CAlarmInfoWidget::BuildForm()
{
    // Builds the strip by hand. It is a 40 px title row holding the view button, the robot labels,
    // the device and server alarm groups, a stretch, and the alarm-centre button with its count.
    resize(911, 40);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CAlarmInfoWidget"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pTitleWidget = new QWidget(this);
    m_pTitleWidget->setObjectName(QStringLiteral("m_pTitleWidget"));
    m_pTitleWidget->setMinimumSize(0, 40);
    m_pTitleWidget->setMaximumSize(16777215, 40);
    verticalLayout->addWidget(m_pTitleWidget);

    auto* row = new QHBoxLayout(m_pTitleWidget);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_pBtnShowType = new QPushButton(m_pTitleWidget);
    m_pBtnShowType->setObjectName(QStringLiteral("m_pBtnShowType"));
    row->addWidget(m_pBtnShowType);

    auto* robot = new QHBoxLayout();
    robot->setObjectName(QStringLiteral("horizontalLayout"));
    robot->setSpacing(0);
    robot->setContentsMargins(0, robot->contentsMargins().top(), 0, robot->contentsMargins().bottom());
    m_pLabelNotSelectedDeviceTip = PlainLabel(m_pTitleWidget, "m_pLabelNotSelectedDeviceTip");
    m_pLabelDevice = PlainLabel(m_pTitleWidget, "m_pLabelDevice");
    m_pLabelDevice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelDeviceNum = PlainLabel(m_pTitleWidget, "m_pLabelDeviceNum");
    m_pLabelPod = PlainLabel(m_pTitleWidget, "m_pLabelPod");
    m_pLabelPod->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelPodNum = PlainLabel(m_pTitleWidget, "m_pLabelPodNum");
    m_pFrameAlarmVLine = new QFrame(m_pTitleWidget);
    m_pFrameAlarmVLine->setObjectName(QStringLiteral("m_pFrameAlarmVLine"));
    m_pFrameAlarmVLine->setFrameShape(QFrame::VLine);
    m_pFrameAlarmVLine->setFrameShadow(QFrame::Sunken);
    for (QWidget* w : {static_cast<QWidget*>(m_pLabelNotSelectedDeviceTip), static_cast<QWidget*>(m_pLabelDevice),
                       static_cast<QWidget*>(m_pLabelDeviceNum), static_cast<QWidget*>(m_pLabelPod),
                       static_cast<QWidget*>(m_pLabelPodNum), static_cast<QWidget*>(m_pFrameAlarmVLine)})
        robot->addWidget(w);
    row->addLayout(robot);

    auto* alarms = new QHBoxLayout();
    alarms->setObjectName(QStringLiteral("horizontalLayout_6"));
    alarms->setSpacing(22);
    // Builds one alarm group (warn prefix, alarm text, tip button) and writes the created pointers
    // back through the reference arguments.
    auto makeAlarm = [this](const char* widgetName, const char* layoutName, const char* warn, const char* info,
                            const char* tip, QLabel*& warnLabel, QLabel*& infoLabel, QPushButton*& tipButton) {
        QWidget* widget = new QWidget(m_pTitleWidget);
        widget->setObjectName(QString::fromLatin1(widgetName));
        auto* layout = new QHBoxLayout(widget);
        layout->setObjectName(QString::fromLatin1(layoutName));
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        warnLabel = PlainLabel(widget, warn);
        infoLabel = PlainLabel(widget, info);
        tipButton = new QPushButton(widget);
        tipButton->setObjectName(QString::fromLatin1(tip));
        layout->addWidget(warnLabel);
        layout->addWidget(infoLabel);
        layout->addWidget(tipButton);
        return widget;
    };
    m_pWidgetDeviceAlarm = makeAlarm("m_pWidgetDeviceAlarm", "horizontalLayout_4", "m_pLabelDeviceWarn",
                                     "m_pLabelDeviceWarnInfo", "m_pBtnDeviceAlarmTip", m_pLabelDeviceWarn,
                                     m_pLabelDeviceWarnInfo, m_pBtnDeviceAlarmTip);
    m_pWidgetServiceAlarm = makeAlarm("m_pWidgetServiceAlarm", "horizontalLayout_5", "m_pLabelServiceWarn",
                                      "m_pLabelServiceWarnInfo", "m_pBtnServiceAlarmTip", m_pLabelServiceWarn,
                                      m_pLabelServiceWarnInfo, m_pBtnServiceAlarmTip);
    alarms->addWidget(m_pWidgetDeviceAlarm);
    alarms->addWidget(m_pWidgetServiceAlarm);
    row->addLayout(alarms);
    row->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pFrameVLine = new QFrame(m_pTitleWidget);
    m_pFrameVLine->setObjectName(QStringLiteral("m_pFrameVLine"));
    m_pFrameVLine->setFrameShape(QFrame::VLine);
    m_pFrameVLine->setFrameShadow(QFrame::Sunken);
    m_pFrameVLine->setLineWidth(1);
    row->addWidget(m_pFrameVLine);
    auto* center = new QHBoxLayout();
    center->setObjectName(QStringLiteral("horizontalLayout_2"));
    center->setSpacing(0);
    m_pBtnShowAlarmCenter = new QPushButton(m_pTitleWidget);
    m_pBtnShowAlarmCenter->setObjectName(QStringLiteral("m_pBtnShowAlarmCenter"));
    m_pLabelTotalNum = PlainLabel(m_pTitleWidget, "m_pLabelTotalNum");
    m_pLabelTotalNum->setAlignment(Qt::AlignCenter);
    center->addWidget(m_pBtnShowAlarmCenter);
    center->addWidget(m_pLabelTotalNum);
    row->addLayout(center);
}

bool CAlarmInfoWidget::IsSelectedView() const
{
    // Any text set on m_pBtnShowType must be exactly one of the two translated view strings, or
    // the view test fails.
    return m_pBtnShowType->text() == tr("Current Selected");
}

QString CAlarmInfoWidget::PodOfRobot(const QString& robotText)
{
    // Only text that parses as a positive number is looked up. Empty or non-numeric text, or 0,
    // leaves info default-constructed, and its pod id is returned as is.
    bool ok = false;
    int id = robotText.toInt(&ok);
    if (!ok)
        id = 0;
    RobotInfo info;
    if (id > 0)
        CElementControl::Instance().GetRobotInfo(info, id);
    return QString::fromStdString(info.strPodId);
}

void CAlarmInfoWidget::ClearAlarmInfo()
{
    // Clears only what is shown, not the alarm slots; callers that change view or map set bEnd on
    // the slots themselves.
    m_strDeviceTips.clear();
    m_strServerTips.clear();
    m_strDeviceAlarmKey.clear();
    m_strServerAlarmKey.clear();
    m_pLabelPodNum->clear();
    m_pLabelDeviceNum->clear();
    m_pLabelDeviceWarnInfo->clear();
    m_pLabelServiceWarnInfo->clear();
}

// An end event replaces the slot only when its key matches the alarm held there, so ending another
// alarm leaves the slot alone. A start event replaces an empty slot or an older alarm, comparing
// times as strings: a slot holding "10:05" takes an alarm at "10:07" but keeps its own against
// "10:03".
void CAlarmInfoWidget::MergeAlarmInfo(AlarmInfo& slot, const AlarmInfo& info)
{
    if (info.bEnd) {
        if (info.strAlarmKey == slot.strAlarmKey)
            slot = info;
        return;
    }
    if (slot.bEnd || slot.strAlarmTime < info.strAlarmTime)
        slot = info;
}

void CAlarmInfoWidget::OnAlarmInfo(const AlarmInfo& struAlarmInfo)
{
    // Alarms of other maps are dropped before anything else, including the count refresh.
    if (struAlarmInfo.strMapCode.toStdString() != CMapInfoMgr::Instance().GetCurMapCode())
        return;
    OnAlarmNumber();
    // UpdateStyle and UpdateVisible follow because both read the keys and texts that DealAlarmInfo
    // sets.
    DealAlarmInfo(struAlarmInfo);
    UpdateStyle();
    UpdateVisible();
}

void CAlarmInfoWidget::DealAlarmInfo(const AlarmInfo& info)
{
    // Alarms the tip mode rejects change nothing.
    if (!AlarmTipLetsThrough(m_iAlarmTipMode, info))
        return;
    const bool selectedView = IsSelectedView();
    bool onView = false;
    // onView is true when the alarm's robot equals the shown robot. Server alarms (module 2) carry
    // the robot in strAlarmParam2 and device alarms (module 1) in strAlarmSource; other modules
    // never match.
    if (info.iAlarmModule == 2)
        onView = m_pLabelDeviceNum->text() == info.strAlarmParam2;
    else if (info.iAlarmModule == 1)
        onView = m_pLabelDeviceNum->text() == info.strAlarmSource;
    // Speech must come before the merge: PlayAlarmSpeech compares with the previous newest alarm,
    // and after the merge that slot would hold this very alarm, so nothing would be spoken.
    PlayAlarmSpeech(info);
    MergeAlarmInfo(m_struNewAlarm, info);
    // In New alarm view, the newest slot is redrawn. In Current Selected view, only alarms of the
    // shown robot are merged and redrawn; the rest only update the newest slot.
    if (!selectedView) {
        ShowNewAlarm();
    } else if (onView) {
        if (info.iAlarmModule == 1)
            MergeAlarmInfo(m_struDeviceAlarm, info);
        else
            MergeAlarmInfo(m_struServerAlarm, info);
        ShowSelectedAlarm();
    }
}

QString CAlarmInfoWidget::AlarmDetail(const AlarmInfo& info) const
{
    // Joins main type, subtype and first parameter with "; ". For example, main "A", empty sub and
    // param "B" give "A; B". If all three are empty, the translated unknown text is used.
    QString detail;
    if (!info.strMainTypeName.isEmpty())
        detail += info.strMainTypeName + QStringLiteral("; ");
    if (!info.strSubTypeName.isEmpty())
        detail += info.strSubTypeName + QStringLiteral("; ");
    if (!info.strAlarmParam1.isEmpty())
        detail += info.strAlarmParam1;
    if (detail.isEmpty())
        detail = tr("Unkown");
    return detail;
}

void CAlarmInfoWidget::PlayAlarmSpeech(const AlarmInfo& info)
{
    // End events, and alarms not newer than an ongoing newest alarm, are not spoken. This is the
    // same time check MergeAlarmInfo makes, so only alarms about to become the newest are
    // announced.
    if (info.bEnd)
        return;
    if (!m_struNewAlarm.bEnd && !(m_struNewAlarm.strAlarmTime < info.strAlarmTime))
        return;
    QString robot;
    QString kind;
    if (info.iAlarmModule == 1) {
        robot = info.strAlarmSource;
        kind = tr("Device Alarm");
    } else if (info.iAlarmModule == 2) {
        robot = info.strAlarmParam2;
        kind = tr("Sever Alarm");
    }
    const QString rack = PodOfRobot(robot);
    QString text;
    if (!robot.isEmpty())
        text += tr("Device") + robot + QStringLiteral(";");
    // The rack part is left out when PlatformType is 3, matching UpdateVisible, which hides the
    // rack labels there.
    if (PlatformType() != 3 && !rack.isEmpty())
        text += tr("Rack") + rack + QStringLiteral(";");
    if (!kind.isEmpty())
        text += kind + QStringLiteral(";");
    text += AlarmDetail(info) + QStringLiteral(";");
    emit SignalAlarmSpeech(text);
}

void CAlarmInfoWidget::ShowAlarm(const AlarmInfo& info, const QString& robot, QLabel* prefix, QLabel* textLabel,
                                 QString& key, QString& tips)
{
    // In New alarm view, UpdateVisible hides the prefix labels, so the prefix text goes in front
    // of the detail instead, e.g. "Device Alarm; " followed by the detail.
    const QString rack = PodOfRobot(robot);
    QString text = AlarmDetail(info);
    if (!IsSelectedView())
        text = prefix->text() + QStringLiteral("; ") + text;
    textLabel->setText(text);
    // This also overwrites the robot and rack labels, so when both slots are drawn, the server
    // alarm's robot is the one left on them.
    m_pLabelDeviceNum->setText(robot);
    m_pLabelPodNum->setText(rack);
    // A non-empty key marks the group as shown for UpdateVisible and UpdateStyle.
    key = info.strAlarmKey;
    tips = CAlarmTipsXML::Instance().GetTips(info.iAlarmModule, info.iMainType, info.iSubType);
}

void CAlarmInfoWidget::ShowDeviceAlarm(const AlarmInfo& info)
{
    ShowAlarm(info, info.strAlarmSource, m_pLabelDeviceWarn, m_pLabelDeviceWarnInfo, m_strDeviceAlarmKey,
              m_strDeviceTips);
}

void CAlarmInfoWidget::ShowServerAlarm(const AlarmInfo& info)
{
    ShowAlarm(info, info.strAlarmParam2, m_pLabelServiceWarn, m_pLabelServiceWarnInfo, m_strServerAlarmKey,
              m_strServerTips);
}

void CAlarmInfoWidget::ShowNewAlarm()
{
    // Only modules 1 and 2 are drawn; any other module leaves the strip cleared.
    ClearAlarmInfo();
    if (m_struNewAlarm.bEnd)
        return;
    if (m_struNewAlarm.iAlarmModule == 1)
        ShowDeviceAlarm(m_struNewAlarm);
    else if (m_struNewAlarm.iAlarmModule == 2)
        ShowServerAlarm(m_struNewAlarm);
}

void CAlarmInfoWidget::ShowSelectedAlarm()
{
    // Robot and rack are saved before clearing and restored when both slots are ended, so the
    // selected robot stays shown without alarms.
    const QString pod = m_pLabelPodNum->text();
    const QString device = m_pLabelDeviceNum->text();
    ClearAlarmInfo();
    if (!m_struDeviceAlarm.bEnd)
        ShowDeviceAlarm(m_struDeviceAlarm);
    if (!m_struServerAlarm.bEnd)
        ShowServerAlarm(m_struServerAlarm);
    if (m_struDeviceAlarm.bEnd && m_struServerAlarm.bEnd) {
        m_pLabelPodNum->setText(pod);
        m_pLabelDeviceNum->setText(device);
    }
}

void CAlarmInfoWidget::OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam)
{
    Q_UNUSED(wParam)
    if (uType != 2024)
        return;
    const int id = static_cast<int>(lParam);
    ClearAlarmInfo();
    // Selecting a robot drops the previous robot's alarms and switches to Current Selected view.
    m_struDeviceAlarm.bEnd = true;
    m_struServerAlarm.bEnd = true;
    m_pBtnShowType->setText(tr("Current Selected"));
    m_pLabelDeviceNum->setText(QString::number(id));
    m_pLabelPodNum->setText(PodOfRobot(QString::number(id)));
    UpdateStyle();
    UpdateVisible();
    std::list<AlarmInfo> alarms;
    // The robot's stored alarms are replayed through OnAlarmInfo. The device label now shows the
    // id, so each alarm that passes the map and tip-mode checks also passes onView in
    // DealAlarmInfo, and MergeAlarmInfo keeps the newest of each kind.
    if (CAlarmManager::Instance().GetRobotAlarms(alarms, id)) {
        for (const AlarmInfo& info : alarms)
            OnAlarmInfo(info);
    }
}

void CAlarmInfoWidget::OnSelectedDevice(int iRobotId)
{
    // Selection from the alarm centre takes the same path as a map selection event.
    OnMapEvent(2024, 0, iRobotId);
}

void CAlarmInfoWidget::OnSelectMapEle(int iRobotId)
{
    OnMapEvent(2024, 0, iRobotId);
}

bool CAlarmInfoWidget::MouseOverRobotArea() const
{
    for (const QWidget* w : {static_cast<const QWidget*>(m_pLabelPod), static_cast<const QWidget*>(m_pLabelDevice),
                             static_cast<const QWidget*>(m_pLabelPodNum), static_cast<const QWidget*>(m_pLabelDeviceNum),
                             static_cast<const QWidget*>(m_pWidgetDeviceAlarm),
                             static_cast<const QWidget*>(m_pWidgetServiceAlarm)})
        if (Over(w))
            return true;
    return false;
}

void CAlarmInfoWidget::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    if (!IsSelectedView() && MouseOverRobotArea())
        AlarmSelectRobotOnMap(m_pLabelDeviceNum->text().toInt(), true, true);
}

void CAlarmInfoWidget::mouseMoveEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    UpdateStyle();
}

void CAlarmInfoWidget::enterEvent(QEvent* event)
{
    Q_UNUSED(event)
    UpdateStyle();
}

void CAlarmInfoWidget::leaveEvent(QEvent* event)
{
    Q_UNUSED(event)
    UpdateStyle();
}

void CAlarmInfoWidget::OnAlarmNumber()
{
    QString text = QStringLiteral("0");
    // With tips off, the count stays "0". Otherwise n serious alarms on the current map show as n
    // up to 99 and as "99+" from 100; 120, for example, gives "99+" and the object name
    // m_pLabelTotalNumMore.
    if (m_iAlarmTipMode != 0 && m_pAlarmCenterWindow) {
        const QString name = QarvelGUIToolKit::ConvertToUnicode(CMapInfoMgr::Instance().GetCurMapName().c_str());
        const int n = m_pAlarmCenterWindow->GetSeriousAlarmCount(name);
        text = n < 100 ? QString::number(n) : QStringLiteral("99+");
    }
    m_pLabelTotalNum->setText(text);
    Rename(m_pLabelTotalNum, text == QLatin1String("99+") ? "m_pLabelTotalNumMore" : "m_pLabelTotalNum");
    // A zero count is shown disabled.
    m_pLabelTotalNum->setEnabled(text != QLatin1String("0"));
}

void CAlarmInfoWidget::OnAlarmTip(bool bOpen, bool bAllAlarm)
{
    // Tips closed give AlarmTipOff, open with all alarms AlarmTipAll, and open otherwise
    // AlarmTipSerious. An unchanged mode returns without touching the strip.
    const int mode = !bOpen ? AlarmTipOff : bAllAlarm ? AlarmTipAll : AlarmTipSerious;
    if (mode == m_iAlarmTipMode)
        return;
    m_iAlarmTipMode = mode;
    m_pBtnShowType->setText(mode == 0 ? tr("Current Selected") : tr("New alarm"));
    OnAlarmNumber();
    // Any mode change empties every slot, since they were filled under the old mode.
    m_struNewAlarm.bEnd = true;
    m_struDeviceAlarm.bEnd = true;
    m_struServerAlarm.bEnd = true;
    ClearAlarmInfo();
    UpdateStyle();
    UpdateVisible();
}

void CAlarmInfoWidget::OnClearAlarmInfoByChangeMap(const std::string& strMapCode)
{
    // The new map code is not used; any map change empties the slots and refreshes the count for
    // the current map.
    Q_UNUSED(strMapCode)
    m_struNewAlarm.bEnd = true;
    m_struDeviceAlarm.bEnd = true;
    m_struServerAlarm.bEnd = true;
    ClearAlarmInfo();
    OnAlarmNumber();
    UpdateStyle();
    UpdateVisible();
}

void CAlarmInfoWidget::OnShowTypeList()
{
    // Does nothing with tips off or after the list has been destroyed.
    if (m_iAlarmTipMode == 0 || !m_pListWidget)
        return;
    QWidget* mainWindow = window();
    // The list becomes a child of the top-level window on first use, or again after this widget
    // has moved to another window, so it can be placed anywhere over it.
    if (m_pListWidget->parentWidget() != mainWindow) {
        m_pListWidget->setParent(mainWindow);
        m_pListWidget->hide();
    }
    // Places the list just above the strip in main-window coordinates. With the strip's top at y
    // 700 and a list 60 px high, the list's top goes to y 636.
    const QPoint pos = mapToGlobal(QPoint(0, 0)) - mainWindow->mapToGlobal(QPoint(0, 0)) -
                       QPoint(0, m_pListWidget->height() + 4);
    m_pListWidget->move(pos);
    // The application-wide filter lets eventFilter close the list on a press anywhere outside it.
    qApp->installEventFilter(this);
    // Toggles: shows the list when hidden and hides it when shown.
    SetTypeListVisible(m_pListWidget->isHidden());
}

void CAlarmInfoWidget::SetTypeListVisible(bool show)
{
    if (!m_pListWidget)
        show = false;
    else if (show) {
        m_pListWidget->show();
        m_pListWidget->raise();
    } else {
        m_pListWidget->hide();
    }
    // The button's object name follows the list state, so the style sheet can mark the button
    // open.
    Rename(m_pBtnShowType, show ? "m_pBtnShowTypeOn" : "m_pBtnShowType");
}

bool CAlarmInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Runs for every object while installed. A press over the list or the view button does not
    // close the list, so the button's own click can toggle it. A press elsewhere, or the list
    // itself being hidden, closes it and removes the filter.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool hide = event->type() == QEvent::Hide;
    if ((press || hide) && m_pListWidget) {
        const bool outside = m_pListWidget->isVisible() && !Over(m_pListWidget) && !Over(m_pBtnShowType);
        if (outside || (watched == m_pListWidget && hide)) {
            qApp->removeEventFilter(this);
            SetTypeListVisible(false);
        }
    }
    // Never consumes the event.
    return QWidget::eventFilter(watched, event);
}

void CAlarmInfoWidget::OnClickedListWidget(QListWidgetItem* item)
{
    if (!item)
        return;
    // differs is computed before the button text changes; picking the current view again only
    // closes the list.
    const bool toNew = item->text() == tr("New alarm");
    const bool differs = item->text() != m_pBtnShowType->text();
    m_pBtnShowType->setText(item->text());
    if (differs) {
        // A real view change drops the selected robot's alarms. Switching to New alarm redraws the
        // newest slot; switching to Current Selected leaves the strip empty until a robot is
        // selected.
        m_struDeviceAlarm.bEnd = true;
        m_struServerAlarm.bEnd = true;
        ClearAlarmInfo();
        if (toNew)
            ShowNewAlarm();
        UpdateStyle();
        UpdateVisible();
    }
    // The list is visible here, so this call hides it.
    OnShowTypeList();
}

void CAlarmInfoWidget::OnBtnTip()
{
    // Both tip buttons share this slot; sender tells which tip text to show.
    const QString tip = sender() == m_pBtnDeviceAlarmTip ? m_strDeviceTips : m_strServerTips;
    CAlarmTipsDialog::ShowTips(tip, this);
}

void CAlarmInfoWidget::OnShowAlarmCenter()
{
    if (!m_pAlarmCenterWindow)
        return;
    m_pAlarmCenterWindow->show();
    // Brings the alarm centre to the front as the active window.
    QApplication::setActiveWindow(m_pAlarmCenterWindow);
}

void CAlarmInfoWidget::UpdateVisible()
{
    // Visibility is derived only from label texts, keys and tips, so this must run after any
    // change to them. Rack labels need a robot, a rack and a platform type other than 3. Warn
    // prefixes show only in Current Selected view, because New alarm view puts the prefix into the
    // text.
    const bool robot = !m_pLabelDeviceNum->text().isEmpty();
    const bool rack = !m_pLabelPodNum->text().isEmpty();
    const bool dev = !m_strDeviceAlarmKey.isEmpty();
    const bool srv = !m_strServerAlarmKey.isEmpty();
    const bool devTip = !m_strDeviceTips.isEmpty();
    const bool srvTip = !m_strServerTips.isEmpty();
    const bool sel = IsSelectedView();
    const bool genC = PlatformType() == 3;
    m_pLabelDevice->setVisible(robot);
    m_pLabelDeviceNum->setVisible(robot);
    m_pLabelPod->setVisible(robot && rack && !genC);
    m_pLabelPodNum->setVisible(robot && rack && !genC);
    m_pWidgetDeviceAlarm->setVisible(dev);
    m_pWidgetServiceAlarm->setVisible(srv);
    m_pFrameAlarmVLine->setVisible(dev || srv);
    m_pLabelDeviceWarn->setVisible(sel && dev);
    m_pLabelServiceWarn->setVisible(sel && srv);
    m_pBtnDeviceAlarmTip->setVisible(dev && devTip);
    m_pBtnServiceAlarmTip->setVisible(srv && srvTip);
    m_pLabelNotSelectedDeviceTip->setVisible(sel && !robot);
}

void CAlarmInfoWidget::UpdateStyle()
{
    // Picks one style set: no-alarm when tips are off, hover or alarm when an alarm is shown,
    // normal otherwise. Hover applies only in New alarm view with the pointer over the area a
    // click would select on the map.
    if (m_iAlarmTipMode == 0) {
        SetNoAlarmStyle();
    } else if (!m_strDeviceAlarmKey.isEmpty() || !m_strServerAlarmKey.isEmpty()) {
        if (!IsSelectedView() && MouseOverRobotArea())
            SetHoverStyle();
        else
            SetAlarmStyle();
    } else {
        SetNormalStyle();
    }
}

void CAlarmInfoWidget::SetNormalStyle()
{
    Rename(m_pLabelPod, "m_pLabelPod");
    Rename(m_pLabelPodNum, "m_pLabelPodNum");
    Rename(m_pLabelDevice, "m_pLabelDevice");
    Rename(m_pLabelDeviceNum, "m_pLabelDeviceNum");
    // Keeps the open marker while the list is visible.
    Rename(m_pBtnShowType, m_pListWidget && m_pListWidget->isVisible() ? "m_pBtnShowTypeOn" : "m_pBtnShowType");
    const QString count = m_pLabelTotalNum->text();
    Rename(m_pLabelTotalNum, count == QLatin1String("99+") ? "m_pLabelTotalNumMore" : "m_pLabelTotalNum");
    m_pLabelTotalNum->setEnabled(count != QLatin1String("0"));
}

void CAlarmInfoWidget::SetNoAlarmStyle()
{
    SetNormalStyle();
    // Overrides the view button name set by SetNormalStyle; other widgets keep the normal styling.
    Rename(m_pBtnShowType, "m_pBtnShowTypeNoAlarm");
}

void CAlarmInfoWidget::SetAlarmStyle()
{
    Rename(m_pLabelPod, "m_pLabelPodAlarm");
    Rename(m_pLabelPodNum, "m_pLabelPodNumAlarm");
    Rename(m_pLabelDevice, "m_pLabelDeviceAlarm");
    Rename(m_pLabelDeviceNum, "m_pLabelDeviceNumAlarm");
    Rename(m_pLabelDeviceWarnInfo, "m_pLabelDeviceWarnInfo");
    Rename(m_pLabelServiceWarnInfo, "m_pLabelServiceWarnInfo");
    Rename(m_pBtnShowType, m_pListWidget && m_pListWidget->isVisible() ? "m_pBtnShowTypeOn" : "m_pBtnShowType");
    const QString count = m_pLabelTotalNum->text();
    Rename(m_pLabelTotalNum, count == QLatin1String("99+") ? "m_pLabelTotalNumMore" : "m_pLabelTotalNum");
    m_pLabelTotalNum->setEnabled(count != QLatin1String("0"));
}

void CAlarmInfoWidget::SetHoverStyle()
{
    // Only renames labels; the view button and count keep the names from the last other style
    // call.
    Rename(m_pLabelPod, "m_pLabelPodAlarmHover");
    Rename(m_pLabelPodNum, "m_pLabelPodNumAlarmHover");
    Rename(m_pLabelDevice, "m_pLabelDeviceAlarmHover");
    Rename(m_pLabelDeviceNum, "m_pLabelDeviceNumAlarmHover");
    Rename(m_pLabelDeviceWarnInfo, "m_pLabelDeviceWarnInfoHover");
    Rename(m_pLabelServiceWarnInfo, "m_pLabelServiceWarnInfoHover");
}

} // namespace Qarvel
