/*
 * Builds the dashboard page and keeps its figures current. A scroll area holds four titled
 * sections (warehouse, order, device and task counts), whose captions and visibility depend on a
 * platform type read once at construction. Figures arrive through the sources bundle.
 * Display-board signals fill the warehouse, order and device-task figures, and task-control
 * signals refresh the platform task bars. The robot-info signal, connected only while the page is
 * shown, recounts the robots and redraws the ring. The ring graph and its legend bars mirror each
 * other's hover, each bar's place in LegendBars matching a ring sector and a colour pair.
 */
#include "ControlCenter/Dashboard/DashboardWidget.h"

#include "DisplayBoardControl.h"
#include "ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "LoginManage/LoginManage.h"
#include "TaskControl/TaskControl.h"
#include "task/TaskMgr.h"

#include "toolkit/Scroll/ScrollArea.h"

#include <QApplication>
#include <QConicalGradient>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace Qarvel {

namespace {

// Same parsing as the blocks' helper: trimmed decimal text, 0 when it is empty or not a number.
int Number(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Creates a T under parent with the given object name, which the skin's style sheet can select by.
template <typename T>
T* Named(QWidget* parent, const char* name)
{
    T* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

CDashboardBarGraph* Bar(const char* name)
{
    // The layout the bar goes into adopts it.
    auto* bar = new CDashboardBarGraph(nullptr);
    bar->setObjectName(QString::fromLatin1(name));
    return bar;
}

struct RingColours
{
    QColor start;
    QColor end;
};

// Start and end colour for each ring sector, indexed in LegendBars order. MakeRingBrush reads at
// most as many counts as there are entries here.
const RingColours kRingColours[5] = {
    {QColor(13, 167, 255), QColor(28, 223, 239)},   // online
    {QColor(254, 188, 65), QColor(255, 166, 0)},    // offline
    {QColor(255, 90, 36), QColor(214, 56, 59)},     // abnormal
    {QColor(149, 70, 0), QColor(130, 62, 1)},       // exclude
    {QColor(106, 182, 60), QColor(48, 128, 0)},     // maintain
};

} // namespace

// Wires the dashboard to the program's singletons: the element, task and display-board controls
// for their signals. It also supplies functions that read robot status counts, task counts and the
// login's platform type.
CDashboardSources CDashboardSources::Program()
{
    CDashboardSources sources;
    sources.elementControl = &CElementControl::Instance();
    sources.taskControl = &CTaskControl::Instance();
    sources.displayBoard = &CDisplayBoardControl::Instance();
    sources.robotStatusCount = [](int& online, int& exclude, int& offline, int& abnormal, int& maintain) {
        CElementManage::Instance().GetRobotStatusCount(online, exclude, offline, abnormal, maintain);
    };
    sources.taskCount = [](int* a, int* b, int* c, int* d) { CTaskMgr::Instance().GetTaskCount(a, b, c, d); };
    sources.platformType = [] { return CLoginManage::Instance().GetPlatformType(); };
    return sources;
}

// Delegates to the two-argument constructor with the program's own sources.
CDashboardWidget::CDashboardWidget(QWidget* parent) : CDashboardWidget(parent, CDashboardSources::Program()) {}

// Any member of sources may be empty. A missing control leaves its signals unconnected, and a
// missing count function leaves the figures at 0. A missing platform function gives type 0, which
// hides all four sections.
CDashboardWidget::CDashboardWidget(QWidget* parent, CDashboardSources sources)
    : QWidget(parent), m_sources(std::move(sources))
{
    m_iPlatformType = m_sources.platformType ? m_sources.platformType() : 0;
    // BuildForm must run first, because the later steps all use the widgets it creates and
    // SetTexts moves each section's content into its title widget.
    BuildForm();
    // The style sheet is kept as text and applied to the energy block only on platform 2.
    m_strEnergyStyleSheet = std::string("QLabel#m_pLabelIcon{margin-left: 44px;}") + " \t\t\t\t\t\t\t\t " +
                            "QLabel#m_pLabelNum{margin-top: 20px; margin-right: 44px;}" + " \t\t\t\t\t\t\t\t " +
                            "QLabel#m_pLabelName{margin-top: 0px; margin-right: 44px;}";
    // No legend bar is hovered at start. OnSetHoverNum and OnSetHoverLeave test this pointer to
    // decide whether a Leave must be sent.
    m_pHoverBar = nullptr;
    SetTexts();
    SetVisibility();
    SetBlocks();
    Connect();
}

CDashboardWidget::~CDashboardWidget() = default;

void CDashboardWidget::BuildForm()
{
    setObjectName(QStringLiteral("CDashboardWidget"));
    auto* page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout_8"));
    page->setSpacing(26);
    page->setContentsMargins(10, 12, 10, 20);
    // The scroll area scrolls only vertically and sizes its contents to its own width.
    m_pScrollArea = Named<QarvelGUIToolKit::CScrollArea>(this, "m_pScrollArea");
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setFrameShadow(QFrame::Plain);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page->addWidget(m_pScrollArea);
    // The contents widget has no parent until setWidget, at the end of BuildForm, hands it to the
    // scroll area.
    m_pSAreaWidgetContents = new QWidget();
    m_pSAreaWidgetContents->setObjectName(QStringLiteral("m_pSAreaWidgetContents"));
    auto* grid = new QGridLayout(m_pSAreaWidgetContents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    // warehouse property
    m_pWidgetWarehouse = Named<CDashboardTitleWidget>(m_pSAreaWidgetContents, "m_pWidgetWarehouse");
    grid->addWidget(m_pWidgetWarehouse, 0, 0);
    // Each section's content widget is first parented to the scroll contents. SetTexts later moves
    // it into its title widget through SetContentWidget.
    m_pWidgetWarehouseContent = Named<QWidget>(m_pSAreaWidgetContents, "m_pWidgetWarehouseContent");
    m_pWidgetWarehouseContent->setFixedHeight(148);
    auto* warehouse = new QHBoxLayout(m_pWidgetWarehouseContent);
    warehouse->setObjectName(QStringLiteral("horizontalLayout_2"));
    warehouse->setSpacing(2);
    warehouse->setContentsMargins(0, 0, 0, 0);
    m_pWidgetEnergy = Named<CDashboardNumWidget>(m_pWidgetWarehouseContent, "m_pWidgetEnergy");
    warehouse->addWidget(m_pWidgetEnergy);
    m_pWidgetBin = Named<QWidget>(m_pWidgetWarehouseContent, "m_pWidgetBin");
    warehouse->addWidget(m_pWidgetBin);
    auto* bin = new QHBoxLayout(m_pWidgetBin);
    bin->setObjectName(QStringLiteral("horizontalLayout_3"));
    bin->setSpacing(9);
    // Narrow sides: a ZOR-C site's hole counts and order row must fit the side panel's width.
    bin->setContentsMargins(8, 20, 8, 20);
    auto* binText = new QVBoxLayout();
    binText->setObjectName(QStringLiteral("verticalLayout_3"));
    binText->setSpacing(0);
    const QMargins d = binText->contentsMargins();
    // Keeps the layout's default top and right margins and zeroes the left and bottom ones.
    binText->setContentsMargins(0, d.top(), d.right(), 0);
    auto* total = new QHBoxLayout();
    total->setObjectName(QStringLiteral("horizontalLayout"));
    total->setSpacing(5);
    m_pLabelTotalBinName = Named<QLabel>(m_pWidgetBin, "m_pLabelTotalBinName");
    m_pLabelTotalBinName->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_pLabelTotalBinNum = Named<QLabel>(m_pWidgetBin, "m_pLabelTotalBinNum");
    m_pLabelTotalBinNum->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    total->addWidget(m_pLabelTotalBinName);
    total->addWidget(m_pLabelTotalBinNum);
    binText->addLayout(total);
    m_pWidgetUsableBin = Named<CDashboardNumWidget>(m_pWidgetBin, "m_pWidgetUsableBin");
    m_pWidgetUsableBin->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    binText->addWidget(m_pWidgetUsableBin);
    bin->addLayout(binText);
    // This disabled vertical slider shows bins in use: OnSetTotalBin sets its maximum and
    // OnSetUsableBin its value.
    m_pSliderBarGraph = Named<QSlider>(m_pWidgetBin, "m_pSliderBarGraph");
    m_pSliderBarGraph->setOrientation(Qt::Vertical);
    m_pSliderBarGraph->setEnabled(false);
    bin->addWidget(m_pSliderBarGraph);

    // order count
    m_pWidgetOrder = Named<CDashboardTitleWidget>(m_pSAreaWidgetContents, "m_pWidgetOrder");
    grid->addWidget(m_pWidgetOrder, 1, 0);
    m_pWidgetOrderContent = Named<QWidget>(m_pSAreaWidgetContents, "m_pWidgetOrderContent");
    auto* order = new QHBoxLayout(m_pWidgetOrderContent);
    order->setObjectName(QStringLiteral("horizontalLayout_5"));
    order->setSpacing(12);
    order->setContentsMargins(0, 8, 8, 0);
    auto* orderBars = new QVBoxLayout();
    orderBars->setObjectName(QStringLiteral("verticalLayout_7"));
    orderBars->setSpacing(5);
    // Shows the order task number against the order total, and SetBlocks disables it so it cannot
    // be dragged.
    m_pSliderOrderBarGraph = Named<QSlider>(m_pWidgetOrderContent, "m_pSliderOrderBarGraph");
    m_pSliderOrderBarGraph->setOrientation(Qt::Horizontal);
    orderBars->addWidget(m_pSliderOrderBarGraph);
    auto* orderNums = new QHBoxLayout();
    orderNums->setObjectName(QStringLiteral("horizontalLayout_4"));
    orderNums->setSpacing(8);
    const QMargins o = orderNums->contentsMargins();
    orderNums->setContentsMargins(10, o.top(), o.right(), o.bottom());
    m_pWidgetTaskNum = Bar("m_pWidgetTaskNum");
    m_pWidgetAbnormityOrder = Bar("m_pWidgetAbnormityOrder");
    orderNums->addWidget(m_pWidgetTaskNum);
    orderNums->addWidget(m_pWidgetAbnormityOrder);
    orderBars->addLayout(orderNums);
    order->addLayout(orderBars);
    m_pWidgetTotalOrder = Named<CDashboardNumWidget>(m_pWidgetOrderContent, "m_pWidgetTotalOrder");
    order->addWidget(m_pWidgetTotalOrder);

    // device count
    m_pWidgetDevice = Named<CDashboardTitleWidget>(m_pSAreaWidgetContents, "m_pWidgetDevice");
    grid->addWidget(m_pWidgetDevice, 2, 0);
    m_pWidgetDeviceContent = Named<QWidget>(m_pSAreaWidgetContents, "m_pWidgetDeviceContent");
    auto* device = new QHBoxLayout(m_pWidgetDeviceContent);
    device->setObjectName(QStringLiteral("horizontalLayout_6"));
    device->setSpacing(54);
    device->setContentsMargins(14, 8, 0, 0);
    // A 118 px square with the ring's 6 px hover margin gives a resting radius of 53 and a hovered
    // radius of 59.
    m_pWidgetRingGraph = new CDashboardRingGraph(m_pWidgetDeviceContent);
    m_pWidgetRingGraph->setObjectName(QStringLiteral("m_pWidgetRingGraph"));
    m_pWidgetRingGraph->setFixedSize(118, 118);
    device->addWidget(m_pWidgetRingGraph);
    // Added to the row here, but SetBlocks takes it out of the row so it can float over the ring.
    m_pWidgetTotalDev = Named<CDashboardNumWidget>(m_pWidgetDeviceContent, "m_pWidgetTotalDev");
    device->addWidget(m_pWidgetTotalDev);
    auto* legend = new QVBoxLayout();
    legend->setObjectName(QStringLiteral("verticalLayout"));
    legend->setSpacing(0);
    m_pWidgetOnlineDev = Bar("m_pWidgetOnlineDev");
    m_pWidgetOfflineDev = Bar("m_pWidgetOfflineDev");
    m_pWidgetAbnormalDev = Bar("m_pWidgetAbnormalDev");
    m_pWidgetExcludeDev = Bar("m_pWidgetExcludeDev");
    m_pWidgetMaintainDev = Bar("m_pWidgetMaintainDev");
    // The legend's top-to-bottom order is the order of LegendBars, which is also the ring's sector
    // order.
    for (CDashboardBarGraph* b : LegendBars())
        legend->addWidget(b);
    device->addLayout(legend);

    // task count
    m_pWidgetTask = Named<CDashboardTitleWidget>(m_pSAreaWidgetContents, "m_pWidgetTask");
    grid->addWidget(m_pWidgetTask, 3, 0);
    m_pWidgetTaskContent = Named<QWidget>(m_pSAreaWidgetContents, "m_pWidgetTaskContent");
    auto* task = new QVBoxLayout(m_pWidgetTaskContent);
    task->setObjectName(QStringLiteral("verticalLayout_5"));
    task->setSpacing(6);
    task->setContentsMargins(0, 0, 0, 0);
    m_pWidgetTaskPlatform = Named<QWidget>(m_pWidgetTaskContent, "m_pWidgetTaskPlatform");
    m_pWidgetTaskDevice = Named<QWidget>(m_pWidgetTaskContent, "m_pWidgetTaskDevice");
    task->addWidget(m_pWidgetTaskPlatform);
    task->addWidget(m_pWidgetTaskDevice);
    auto* platform = new QVBoxLayout(m_pWidgetTaskPlatform);
    platform->setObjectName(QStringLiteral("verticalLayout_4"));
    platform->setSpacing(3);
    platform->setContentsMargins(6, 0, 0, 0);
    m_pLabelPlatform = Named<QLabel>(m_pWidgetTaskPlatform, "m_pLabelPlatform");
    platform->addWidget(m_pLabelPlatform);
    m_pWidgetExecuteTask = Bar("m_pWidgetExecuteTask");
    m_pWidgetWaitExecuteTask = Bar("m_pWidgetWaitExecuteTask");
    m_pWidgetWaitIssuedTask = Bar("m_pWidgetWaitIssuedTask");
    m_pWidgetWaitRetransmissionTask = Bar("m_pWidgetWaitRetransmissionTask");
    for (CDashboardBarGraph* b : {m_pWidgetExecuteTask, m_pWidgetWaitExecuteTask, m_pWidgetWaitIssuedTask,
                                  m_pWidgetWaitRetransmissionTask})
        platform->addWidget(b);
    auto* devices = new QVBoxLayout(m_pWidgetTaskDevice);
    devices->setObjectName(QStringLiteral("verticalLayout_2"));
    devices->setSpacing(3);
    devices->setContentsMargins(6, 0, 0, 0);
    m_pLabelDevice = Named<QLabel>(m_pWidgetTaskDevice, "m_pLabelDevice");
    devices->addWidget(m_pLabelDevice);
    m_pWidgetDevExecute = Bar("m_pWidgetDevExecute");
    m_pWidgetDevCharge = Bar("m_pWidgetDevCharge");
    m_pWidgetDevWait = Bar("m_pWidgetDevWait");
    for (CDashboardBarGraph* b : {m_pWidgetDevExecute, m_pWidgetDevCharge, m_pWidgetDevWait})
        devices->addWidget(b);

    // The expanding spacer in the last row pushes the four sections to the top when they are
    // shorter than the view.
    grid->addItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    m_pScrollArea->setWidget(m_pSAreaWidgetContents);
}

// The order is online, offline, abnormal, exclude, maintain. Index i here is ring sector i and
// colour pair i in kRingColours, and the hover slots translate between a hover index and a bar by
// this order.
std::vector<CDashboardBarGraph*> CDashboardWidget::LegendBars() const
{
    return {m_pWidgetOnlineDev, m_pWidgetOfflineDev, m_pWidgetAbnormalDev, m_pWidgetExcludeDev, m_pWidgetMaintainDev};
}

// Sets the captions and starting zeros, then hands each section's content widget to its title
// widget.
void CDashboardWidget::SetTexts()
{
    const QString zero = QStringLiteral("0");
    // task
    m_pWidgetTask->SetTitle(tr("Task Count"));
    m_pLabelPlatform->setText(tr("Platform"));
    m_pWidgetExecuteTask->OnSetName(tr("ExecuteTask"));
    m_pWidgetWaitExecuteTask->OnSetName(tr("Wait Execute"));
    m_pWidgetWaitIssuedTask->OnSetName(tr("Wait Issue"));
    m_pWidgetWaitRetransmissionTask->OnSetName(tr("Wait Resend"));
    m_pLabelDevice->setText(tr("Device"));
    m_pWidgetDevExecute->OnSetName(tr("Executing"));
    m_pWidgetDevCharge->OnSetName(tr("Charging"));
    m_pWidgetDevWait->OnSetName(tr("DevWait"));
    m_pWidgetTask->SetContentWidget(m_pWidgetTaskContent);
    // warehouse
    m_pWidgetWarehouse->SetTitle(tr("Warehouse Property"));
    m_pWidgetEnergy->OnSetNum(tr("Average Energy"), QStringLiteral("0%"));
    QString totalName;
    QString usableName;
    // Types 1, 3 and 5 name bins, holes and parking places. Any other type leaves both captions
    // empty.
    if (m_iPlatformType == 1) {
        totalName = tr("Total Bin");
        usableName = tr("Usable Bin");
    } else if (m_iPlatformType == 3) {
        totalName = tr("Hole Number");
        usableName = tr("Usable Hole Number");
    } else if (m_iPlatformType == 5) {
        totalName = tr("Total Parking Number");
        usableName = tr("Usable Parking Number");
    }
    m_pLabelTotalBinName->setText(totalName);
    m_pLabelTotalBinNum->setText(zero);
    m_pWidgetUsableBin->OnSetNum(usableName, zero);
    m_pWidgetWarehouse->SetContentWidget(m_pWidgetWarehouseContent);
    // order
    m_pWidgetOrder->SetTitle(tr("Order Count"));
    m_pWidgetTaskNum->OnSetName(tr("Task Num"));
    m_pWidgetTaskNum->OnSetNum(zero);
    m_pWidgetTotalOrder->OnSetNum(tr("Order Total"), zero);
    m_pWidgetAbnormityOrder->OnSetName(tr("Abnormity Order"));
    m_pWidgetAbnormityOrder->OnSetNum(zero);
    m_pWidgetOrder->SetContentWidget(m_pWidgetOrderContent);
    // device
    m_pWidgetDevice->SetTitle(tr("Device Count"));
    m_pWidgetTotalDev->OnSetName(tr("Robots Number"));
    m_pWidgetOnlineDev->OnSetName(tr("Online"));
    m_pWidgetOfflineDev->OnSetName(tr("Offline"));
    m_pWidgetAbnormalDev->OnSetName(tr("Abnormal"));
    m_pWidgetExcludeDev->OnSetName(tr("Exclude"));
    m_pWidgetMaintainDev->OnSetName(tr("Maintain"));
    m_pWidgetDevice->SetContentWidget(m_pWidgetDeviceContent);
}

// Type 2 hides the bin counts, and only type 3 shows the order section. Type 3 hides the maintain
// bar and the platform task group, and only types 1 and 7 show the wait-issue bar. A type outside
// 1, 2, 3, 5 and 7, including 0 from a missing source, hides all four sections.
void CDashboardWidget::SetVisibility()
{
    const int t = m_iPlatformType;
    m_pWidgetBin->setVisible(t != 2);
    m_pWidgetOrder->setVisible(t == 3);
    m_pWidgetMaintainDev->setVisible(t != 3);
    m_pWidgetTaskPlatform->setVisible(t != 3);
    m_pWidgetWaitIssuedTask->setVisible(t == 1 || t == 7);
    if (t != 1 && t != 2 && t != 3 && t != 5 && t != 7) {
        m_pWidgetWarehouse->hide();
        m_pWidgetOrder->hide();
        m_pWidgetDevice->hide();
        m_pWidgetTask->hide();
    }
}

// Sets the bars' spacing and hover, the captions' wrapping and the energy block's margins, then
// turns the robot total into an overlay on the ring.
void CDashboardWidget::SetBlocks()
{
    // The platform and device task bars take bold fonts on hover, like the legend bars.
    for (CDashboardBarGraph* b : {m_pWidgetExecuteTask, m_pWidgetWaitExecuteTask, m_pWidgetWaitIssuedTask,
                                  m_pWidgetWaitRetransmissionTask, m_pWidgetDevExecute, m_pWidgetDevCharge,
                                  m_pWidgetDevWait}) {
        b->OnSetSpacing(8);
        b->SetHoverEnabled(true);
    }
    m_pWidgetUsableBin->OnShowIcon(false);
    // The warehouse and order rows share the side panel's width with their counts, whose
    // widths come with the site's figures (and the energy's battery with its first value):
    // their captions take a second line rather than push a row past the panel's edge.
    for (CDashboardNumWidget* n : {m_pWidgetEnergy, m_pWidgetUsableBin, m_pWidgetTotalOrder})
        n->SetNameWraps(true);
    m_pLabelTotalBinName->setWordWrap(true);
    // Beside the bin counts (every platform but 2) the energy keeps narrow sides.
    const int side = m_iPlatformType == 2 ? 20 : 8;
    m_pWidgetEnergy->setContentsMargins(side, 20, side, 20);
    if (m_iPlatformType == 2)
        m_pWidgetEnergy->setStyleSheet(QString::fromStdString(m_strEnergyStyleSheet));
    for (CDashboardBarGraph* b : {m_pWidgetTaskNum, m_pWidgetAbnormityOrder}) {
        b->OnShowIcon(false);
        b->OnSetSpacing(8);
    }
    m_pWidgetTotalOrder->OnShowIcon(false);
    m_pSliderOrderBarGraph->setEnabled(false);
    for (CDashboardBarGraph* b : LegendBars()) {
        b->OnSetSpacing(8);
        b->SetHoverEnabled(true);
    }
    // Floats over the ring graph, placed by OnSetToltalDevPosition.
    m_pWidgetTotalDev->setParent(nullptr);
    m_pWidgetTotalDev->OnShowIcon(false);
    m_pWidgetTotalDev->setParent(m_pWidgetDeviceContent);
    m_pWidgetTotalDev->setFixedSize(70, 70);
    m_pWidgetTotalDev->show();
    m_pWidgetTotalDev->raise();
}

// Each source connection is made only when that source is present. The ring and legend connections
// are always made.
void CDashboardWidget::Connect()
{
    if (m_sources.taskControl)
        connect(m_sources.taskControl, &CTaskControl::SignalTaskInfo, this, &CDashboardWidget::OnTaskInfo);
    if (CDisplayBoardControl* board = m_sources.displayBoard) {
        connect(board, &CDisplayBoardControl::SignalSetTotalBinInfo, this, &CDashboardWidget::OnSetTotalBin);
        connect(board, &CDisplayBoardControl::SignalSetEnergyInfo, this, &CDashboardWidget::OnSetEnergyValue);
        connect(board, &CDisplayBoardControl::SignalSetUsableBinInfo, this, &CDashboardWidget::OnSetUsableBin);
        connect(board, &CDisplayBoardControl::SignalSetTotalOrderInfo, this, &CDashboardWidget::OnSetTotalOrder);
        connect(board, &CDisplayBoardControl::SignalSetTaskNumInfo, this, &CDashboardWidget::OnSetOrderTaskNum);
        connect(board, &CDisplayBoardControl::SignalSetDevExecute, this, &CDashboardWidget::OnSetDevExecute);
        connect(board, &CDisplayBoardControl::SignalSetDevWait, this, &CDashboardWidget::OnSetDevWait);
        connect(board, &CDisplayBoardControl::SignalSetDevCharge, this, &CDashboardWidget::OnSetDevCharge);
    }
    connect(m_pWidgetRingGraph, &CDashboardRingGraph::SignalHoverLeave, this, &CDashboardWidget::OnSetHoverLeave);
    connect(m_pWidgetRingGraph, &CDashboardRingGraph::SignalHover, this, &CDashboardWidget::OnSetHoverNum);
    connect(m_pWidgetRingGraph, &CDashboardRingGraph::SignalMoveWidget, this,
            &CDashboardWidget::OnSetToltalDevPosition);
    // The legend bars report their hover so the ring can enlarge the matching sector.
    for (CDashboardBarGraph* b : LegendBars())
        connect(b, &CDashboardBarGraph::SignalHoverEvent, this, &CDashboardWidget::OnSetRingHover);
}

// Robot status is followed only while the page is visible. UniqueConnection keeps repeated shows
// from connecting the slot twice.
void CDashboardWidget::showEvent(QShowEvent* event)
{
    if (m_sources.elementControl)
        connect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, &CDashboardWidget::OnRobotInfo,
                Qt::UniqueConnection);
    QWidget::showEvent(event);
}

// Drops every connection from the robot-info signal to this widget, so a hidden page does no
// recounting. After the page is shown again, the figures stay as last shown until the next signal.
void CDashboardWidget::hideEvent(QHideEvent* event)
{
    if (m_sources.elementControl)
        disconnect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, nullptr);
    QWidget::hideEvent(event);
}

// The total adds all five counts, maintain included, on every platform. On type 3 the maintain bar
// is hidden and never filled, so its empty text counts as 0 when the ring is rebuilt from the
// bars.
void CDashboardWidget::OnRobotInfo()
{
    int online = 0, exclude = 0, offline = 0, abnormal = 0, maintain = 0;
    if (m_sources.robotStatusCount)
        m_sources.robotStatusCount(online, exclude, offline, abnormal, maintain);
    m_pWidgetTotalDev->OnSetValue(QString::number(online + exclude + offline + abnormal + maintain));
    m_pWidgetOnlineDev->OnSetNum(QString::number(online));
    m_pWidgetOfflineDev->OnSetNum(QString::number(offline));
    m_pWidgetAbnormalDev->OnSetNum(QString::number(abnormal));
    m_pWidgetExcludeDev->OnSetNum(QString::number(exclude));
    if (m_iPlatformType != 3)
        m_pWidgetMaintainDev->OnSetNum(QString::number(maintain));
    UpdateRingGraph();
}

// Gives each count its share of 360°. Counts {3, 1, 0, 0, 0} sum to 4 and give spans {270, 90, 0,
// 0, 0}. All zeros give zero spans rather than a division by zero.
std::vector<double> CDashboardWidget::MakeRingAngles(const std::vector<int>& counts)
{
    double sum = 0;
    for (int c : counts)
        sum += c;
    std::vector<double> spans;
    for (int c : counts)
        spans.push_back(sum > 0 ? double(c) / sum * 360.0 : 0.0);
    return spans;
}

// Builds one conical gradient for the whole ring, giving each non-zero count a band in its own
// colour pair, from its start fraction to just before its end. For {3, 1, 0, 0, 0}, online runs
// from 0 to 0.74 and offline from 0.75 to 0.99. Zero counts add no stops.
QBrush CDashboardWidget::MakeRingBrush(const std::vector<int>& counts)
{
    double sum = 0;
    for (int c : counts)
        sum += c;
    QConicalGradient gradient(0, 0, 0);
    double p = 0.0;
    for (std::size_t i = 0; i < counts.size() && i < 5; ++i) {
        if (counts[i] == 0 || sum <= 0)
            continue;
        gradient.setColorAt(p, kRingColours[i].start);
        p += double(counts[i]) / sum;
        // The end stop sits 0.01 before the band's end, so each band finishes on its own end
        // colour before the next band's start colour. The position is kept within [0, 1].
        gradient.setColorAt(std::max(0.0, std::min(1.0, p - 0.01)), kRingColours[i].end);
    }
    return QBrush(gradient);
}

// Reads the counts back from the legend bars' texts rather than from the sources. Every sector
// gets the same brush, and its bands line up with the spans because both use the same fractions
// from angle 0. When all counts are 0 it returns early, and the ring keeps its previous sectors
// (the four default ones before any robots are counted).
void CDashboardWidget::UpdateRingGraph()
{
    std::vector<int> counts;
    int sum = 0;
    for (CDashboardBarGraph* b : LegendBars()) {
        counts.push_back(Number(b->GetNumText()));
        sum += counts.back();
    }
    if (sum <= 0)
        return;
    const QBrush brush = MakeRingBrush(counts);
    const std::vector<double> spans = MakeRingAngles(counts);
    m_pWidgetRingGraph->ClearSectors();
    for (double span : spans)
        m_pWidgetRingGraph->AddSector(span, brush);
    m_pWidgetRingGraph->update();
}

// The count function's four outputs go, in order, to executing, wait-execute, wait-issue and
// wait-resend.
void CDashboardWidget::OnTaskInfo()
{
    int first = 0, second = 0, third = 0, fourth = 0;
    if (m_sources.taskCount)
        m_sources.taskCount(&first, &second, &third, &fourth);
    m_pWidgetExecuteTask->OnSetNum(QString::number(first));
    m_pWidgetWaitIssuedTask->OnSetNum(QString::number(third));
    m_pWidgetWaitExecuteTask->OnSetNum(QString::number(second));
    m_pWidgetWaitRetransmissionTask->OnSetNum(QString::number(fourth));
    UpdateTaskBarRange();
}

// Gives every bar in the group the group's total as its maximum, then sets each number again. A
// value set earlier was clamped to the old maximum, so setting it again places it against the new
// one. For example, executing 30 under an old maximum of 20 sits at 20 until the total of 40
// becomes the maximum. A total of 0 leaves every bar at 0.
void CDashboardWidget::UpdateTaskBarRange()
{
    const std::vector<CDashboardBarGraph*> bars = {m_pWidgetExecuteTask, m_pWidgetWaitExecuteTask,
                                                   m_pWidgetWaitIssuedTask, m_pWidgetWaitRetransmissionTask};
    int sum = 0;
    for (CDashboardBarGraph* b : bars)
        sum += Number(b->GetNumText());
    for (CDashboardBarGraph* b : bars)
        b->OnSetMaxNum(QString::number(sum));
    for (CDashboardBarGraph* b : bars)
        b->OnSetNum(b->GetNumText());
}

void CDashboardWidget::OnSetDevExecute(const QString& strText)
{
    m_pWidgetDevExecute->OnSetNum(strText);
    UpdateDevBarRange();
}

void CDashboardWidget::OnSetDevWait(const QString& strText)
{
    m_pWidgetDevWait->OnSetNum(strText);
    UpdateDevBarRange();
}

void CDashboardWidget::OnSetDevCharge(const QString& strText)
{
    m_pWidgetDevCharge->OnSetNum(strText);
    UpdateDevBarRange();
}

// Works like UpdateTaskBarRange for the three device task bars. Whichever count changed, all three
// are rescaled.
void CDashboardWidget::UpdateDevBarRange()
{
    const std::vector<CDashboardBarGraph*> bars = {m_pWidgetDevWait, m_pWidgetDevCharge, m_pWidgetDevExecute};
    int sum = 0;
    for (CDashboardBarGraph* b : bars)
        sum += Number(b->GetNumText());
    for (CDashboardBarGraph* b : bars)
        b->OnSetMaxNum(QString::number(sum));
    for (CDashboardBarGraph* b : bars)
        b->OnSetNum(b->GetNumText());
}

// Picks a battery image by level band: "37" gives 20-49.png, exactly 5 gives 5.png and 100 or more
// gives 100.png. Empty or non-numeric text reads as 0 and gives 0.png. Type 2 uses the carry set,
// and every other type the storage set.
QString CDashboardWidget::BatteryIconPath(int platformType, const QString& text)
{
    const int level = Number(text);
    const char* file = level < 5 ? "0.png"
                       : level == 5 ? "5.png"
                       : level < 20 ? "6-19.png"
                       : level < 50 ? "20-49.png"
                       : level < 60 ? "50-59.png"
                       : level < 80 ? "60-79.png"
                       : level < 100 ? "80-99.png"
                                     : "100.png";
    return QStringLiteral(":/Qarvel/DashBoard/Images/Qarvel/Dashboard/statistics_battery_") +
           (platformType == 2 ? QStringLiteral("carry_") : QStringLiteral("storage_")) + QString::fromLatin1(file);
}

// An image that fails to load leaves the current icon in place.
void CDashboardWidget::SetBatteryIcon(int platformType, const QString& text)
{
    const QPixmap pixmap(BatteryIconPath(platformType, text));
    if (!pixmap.isNull())
        m_pWidgetEnergy->OnSetIcon(pixmap);
}

// Shows the value with a percent sign, and the same text picks the battery icon.
void CDashboardWidget::OnSetEnergyValue(const QString& strValue)
{
    m_pWidgetEnergy->OnSetValue(strValue + QStringLiteral("%"));
    SetBatteryIcon(m_iPlatformType, strValue);
}

// Non-numeric or negative totals give a maximum of 0.
void CDashboardWidget::OnSetTotalBin(const QString& strValue)
{
    m_pLabelTotalBinNum->setText(strValue);
    m_pSliderBarGraph->setMinimum(0);
    m_pSliderBarGraph->setMaximum(std::max(0, Number(strValue)));
}

// The slider shows bins in use, total minus usable: a total of 200 with 150 usable puts it at 50.
// It uses the maximum already set, so it relies on the total having arrived first. A usable count
// above the total gives 0.
void CDashboardWidget::OnSetUsableBin(const QString& strValue)
{
    m_pWidgetUsableBin->OnSetValue(strValue);
    m_pSliderBarGraph->setValue(std::max(0, m_pSliderBarGraph->maximum() - Number(strValue)));
}

void CDashboardWidget::OnSetTotalOrder(const QString& strValue)
{
    m_pWidgetTotalOrder->OnSetValue(strValue);
    m_pSliderOrderBarGraph->setMaximum(Number(strValue));
}

// The slider clamps this value to the order total set by OnSetTotalOrder.
void CDashboardWidget::OnSetOrderTaskNum(const QString& strValue)
{
    m_pWidgetTaskNum->OnSetNum(strValue);
    m_pSliderOrderBarGraph->setValue(Number(strValue));
}

// Carries ring hover to the legend: a synthetic Leave goes to the previously hovered bar and an
// Enter to the bar at index, reaching their enter and leave handlers. Those handlers emit
// SignalHoverEvent back to OnSetRingHover, which sets the ring index to -1 on the Leave and to
// index on the Enter. The ring's OnSetHoverNum emits nothing, so the exchange stops there.
void CDashboardWidget::OnSetHoverNum(int index)
{
    if (m_pHoverBar) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_pHoverBar, &leave);
    }
    const std::vector<CDashboardBarGraph*> bars = LegendBars();
    // An index outside the legend, such as -1, leaves no bar hovered.
    m_pHoverBar = index >= 0 && index < static_cast<int>(bars.size()) ? bars[index] : nullptr;
    if (m_pHoverBar) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(m_pHoverBar, &enter);
    }
}

// When the pointer leaves the ring, the hovered bar gets a Leave and is forgotten.
void CDashboardWidget::OnSetHoverLeave()
{
    if (m_pHoverBar) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_pHoverBar, &leave);
        m_pHoverBar = nullptr;
    }
}

// Carries legend hover to the ring: sender() identifies the bar that emitted, and its place in
// LegendBars becomes the sector index. A Leave, a null event or a sender outside the legend gives
// -1, which removes the enlargement.
void CDashboardWidget::OnSetRingHover(QEvent* event)
{
    int index = -1;
    if (event && event->type() == QEvent::Enter) {
        const std::vector<CDashboardBarGraph*> bars = LegendBars();
        auto it = std::find(bars.begin(), bars.end(), sender());
        if (it != bars.end())
            index = static_cast<int>(it - bars.begin());
    }
    m_pWidgetRingGraph->OnSetHoverNum(index);
}

// Centres the robot total on the ring; both are children of the device content, so their
// coordinates agree. With the ring at (14, 8), 118 px square, and a 70 px total, the offset is
// (118 − 70) / 2 = 24 and the position (38, 32).
void CDashboardWidget::OnSetToltalDevPosition()
{
    const QPoint pos = m_pWidgetRingGraph->pos() +
                       QPoint((m_pWidgetRingGraph->width() - m_pWidgetTotalDev->width()) >> 1,
                              (m_pWidgetRingGraph->height() - m_pWidgetTotalDev->height()) >> 1);
    m_pWidgetTotalDev->move(pos);
}

} // namespace Qarvel
