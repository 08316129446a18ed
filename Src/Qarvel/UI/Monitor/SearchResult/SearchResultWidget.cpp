/*
 * Runs the search result panel. SetSearchParam fixes the search: type 0 finds a robot by number
 * and type 1 finds tasks by rack text. It drops the old cards, loads the new ones at once, and
 * keeps only the matching refresh signal connected. OnRobotInfo and OnTaskInfo create or update
 * cards keyed in m_mapInfoWidget and call LayoutCards when the set changes; LayoutCards re-adds
 * the cards in key order and selects the first. Cards report selection and their associated
 * element through OnSelected and OnAssociatedInfo, which fill the bottom area that OnTaskDetails
 * and OnCopy act on.
 */
#include "Monitor/SearchResult/SearchResultWidget.h"

#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/SearchResult/DeviceInfoWidget.h"
#include "Monitor/SearchResult/TaskInfoWidget.h"

#include "Controller/ElementControl.h"
#include "Controller/SignalControlMrg.h"
#include "Controller/TaskControl/TaskControl.h"

#include "toolkit/Button/StyleButtons.h"
#include "toolkit/Label/Label.h"
#include "toolkit/Scroll/ScrollArea.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <set>

namespace Qarvel {

// Without sources, the panel and its cards use the program's singletons.
CSearchResultWidget::CSearchResultWidget(QWidget* parent)
    : CSearchResultWidget(parent, CSearchResultSources::Program())
{
}

CSearchResultWidget::CSearchResultWidget(QWidget* parent, CSearchResultSources sources)
    : QWidget(parent), m_sources(std::move(sources))
{
    SetupUi();
    connect(m_pLabelClose, &QarvelGUIToolKit::CLabel::SignalMouseClicked, this, &CSearchResultWidget::SignalClose);
    // Without a signal relay, a map change neither clears nor closes the panel.
    if (m_sources.signalRelay)
        connect(m_sources.signalRelay, &CSignalControlMrg::SignalCurrentSelected, this,
                &CSearchResultWidget::OnMapChanged);
    connect(m_pBtnTaskDetails, &QPushButton::clicked, this, &CSearchResultWidget::OnTaskDetails);
    connect(m_pBtnCopy, &QPushButton::clicked, this, &CSearchResultWidget::OnCopy);
    m_pLabelClose->setText(tr("Close"));
    m_pBtnTaskDetails->setText(tr("Task Detail"));
    m_pLabelCoordinate->setText(tr("Coordinate"));
}

CSearchResultWidget::~CSearchResultWidget() = default;

void CSearchResultWidget::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CSearchResultWidget"));
    resize(511, 633);
    gridLayout_5 = new QGridLayout(this);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->setSpacing(0);
    gridLayout_5->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTop = new QWidget(this);
    m_pWidgetTop->setObjectName(QStringLiteral("m_pWidgetTop"));
    m_pWidgetTop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pWidgetTop->setFixedHeight(42);
    auto* gridLayout = new QGridLayout(m_pWidgetTop);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(20, 2, 5, 0);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    const QMargins hm = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(0, 0, hm.right(), hm.bottom());
    m_pLabelTitle = new QLabel(m_pWidgetTop);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelNo = new QLabel(m_pWidgetTop);
    m_pLabelNo->setObjectName(QStringLiteral("m_pLabelNo"));
    horizontalLayout->addWidget(m_pLabelTitle);
    horizontalLayout->addWidget(m_pLabelNo);
    gridLayout->addLayout(horizontalLayout, 0, 0);
    gridLayout->addItem(new QSpacerItem(660, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pLabelClose = new QarvelGUIToolKit::CLabel(m_pWidgetTop);
    m_pLabelClose->setObjectName(QStringLiteral("m_pLabelClose"));
    m_pLabelClose->setMinimumWidth(52);
    m_pLabelClose->setFixedHeight(26);
    m_pLabelClose->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(m_pLabelClose, 0, 2);
    gridLayout_5->addWidget(m_pWidgetTop, 0, 0);

    m_pScrollArea = new QarvelGUIToolKit::CScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("m_pScrollArea"));
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setFrameShadow(QFrame::Plain);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pScrollAreaWidgetContents = new QWidget();
    m_pScrollAreaWidgetContents->setObjectName(QStringLiteral("m_pScrollAreaWidgetContents"));
    m_pScrollAreaWidgetContents->setGeometry(0, 0, 511, 429);
    m_pScrollArea->setWidget(m_pScrollAreaWidgetContents);
    gridLayout_5->addWidget(m_pScrollArea, 1, 0);
    // Row 1, the card area, takes all extra height; the top bar (42) and bottom area (162) keep
    // fixed heights.
    gridLayout_5->setRowStretch(1, 1);

    m_pWidgetBottom = new QWidget(this);
    m_pWidgetBottom->setObjectName(QStringLiteral("m_pWidgetBottom"));
    m_pWidgetBottom->setFixedHeight(162);
    auto* gridLayout_4 = new QGridLayout(m_pWidgetBottom);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setSpacing(0);
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    m_pWidgetTop_2 = new QWidget(m_pWidgetBottom);
    m_pWidgetTop_2->setObjectName(QStringLiteral("m_pWidgetTop_2"));
    m_pWidgetTop_2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pWidgetTop_2->setFixedHeight(36);
    auto* gridLayout_2 = new QGridLayout(m_pWidgetTop_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    const QMargins h2 = horizontalLayout_2->contentsMargins();
    horizontalLayout_2->setContentsMargins(20, h2.top(), h2.right(), h2.bottom());
    m_pLabelBottomTitle = new QLabel(m_pWidgetTop_2);
    m_pLabelBottomTitle->setObjectName(QStringLiteral("m_pLabelBottomTitle"));
    horizontalLayout_2->addWidget(m_pLabelBottomTitle);
    gridLayout_2->addLayout(horizontalLayout_2, 0, 0);
    gridLayout_2->addItem(new QSpacerItem(670, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    gridLayout_4->addWidget(m_pWidgetTop_2, 0, 0);

    auto* verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(10);
    const QMargins vm = verticalLayout->contentsMargins();
    verticalLayout->setContentsMargins(25, 10, 20, vm.bottom());
    auto* gridLayout_3 = new QGridLayout();
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setHorizontalSpacing(6);
    gridLayout_3->setVerticalSpacing(0);
    auto label = [this](const char* name) {
        auto* l = new QLabel(m_pWidgetBottom);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_pLabelCoordinate = label("m_pLabelCoordinate");
    m_pLabelCoordinate->setMinimumWidth(80);
    m_pLabelCoordinate->setFixedHeight(20);
    m_pLabelCoordinateValue = label("m_pLabelCoordinateValue");
    m_pLabelTextNo = label("m_pLabelTextNo");
    m_pLabelTextNo->setMinimumWidth(80);
    m_pLabelTextNo->setFixedHeight(20);
    m_pLabelTextValue = label("m_pLabelTextValue");
    // OnAssociatedInfo shows this button only while a number is known.
    m_pBtnCopy = new QPushButton(m_pWidgetBottom);
    m_pBtnCopy->setObjectName(QStringLiteral("m_pBtnCopy"));
    m_pBtnCopy->setFixedSize(24, 24);
    gridLayout_3->addWidget(m_pLabelCoordinate, 0, 0);
    gridLayout_3->addWidget(m_pLabelCoordinateValue, 0, 1);
    gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    gridLayout_3->addWidget(m_pLabelTextNo, 1, 0);
    gridLayout_3->addWidget(m_pLabelTextValue, 1, 1);
    gridLayout_3->addWidget(m_pBtnCopy, 1, 2);
    gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    verticalLayout->addLayout(gridLayout_3);
    auto* horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    m_pBtnTaskDetails = new QarvelGUIToolKit::CBtn01(m_pWidgetBottom);
    m_pBtnTaskDetails->setObjectName(QStringLiteral("m_pBtnTaskDetails"));
    horizontalLayout_3->addWidget(m_pBtnTaskDetails);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_3);
    gridLayout_4->addLayout(verticalLayout, 1, 0);
    gridLayout_4->addItem(new QSpacerItem(508, 11, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    gridLayout_5->addWidget(m_pWidgetBottom, 2, 0);
}

void CSearchResultWidget::ConnectRobots(bool on)
{
    // Without a controller there is no refresh, and the panel shows only what SetSearchParam
    // loaded.
    if (!m_sources.elementControl)
        return;
    // UniqueConnection lets searches and show events call this repeatedly without doubling the
    // slot. Disconnecting with a null slot drops every connection from that signal to this panel.
    if (on)
        connect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, &CSearchResultWidget::OnRobotInfo,
                Qt::UniqueConnection);
    else
        disconnect(m_sources.elementControl, &CElementControl::SignalRobotInfo, this, nullptr);
}

void CSearchResultWidget::ConnectTasks(bool on)
{
    if (!m_sources.taskControl)
        return;
    if (on)
        connect(m_sources.taskControl, &CTaskControl::SignalTaskInfo, this, &CSearchResultWidget::OnTaskInfo,
                Qt::UniqueConnection);
    else
        disconnect(m_sources.taskControl, &CTaskControl::SignalTaskInfo, this, nullptr);
}

void CSearchResultWidget::SetSearchParam(int iType, const QString& strParam)
{
    // Only the text before the first comma counts, so "12,foo" searches for 12. A text made only
    // of commas, such as ",,", keeps the whole text as its key.
    const QStringList parts = strParam.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString key = parts.isEmpty() ? strParam : parts.first();
    // An empty and a null text compare equal: the same search.
    if (iType == m_iType && key == m_strParam)
        return;
    m_iType = iType;
    m_strParam = key;
    // The cards are dropped and laid out before the reload, so a new search never shows old
    // results and the bottom area resets to "--".
    DropAllCards();
    LayoutCards();
    // Each branch loads once immediately, then disconnects the other type's refresh and connects
    // its own.
    if (iType == 0) {
        m_pLabelTitle->setText(tr("Device No"));
        m_pLabelNo->setText(key);
        OnRobotInfo();
        ConnectTasks(false);
        ConnectRobots(true);
    } else if (iType == 1) {
        m_pLabelTitle->setText(tr("Rack No"));
        m_pLabelNo->setText(key);
        OnTaskInfo();
        ConnectRobots(false);
        ConnectTasks(true);
    }
}

void CSearchResultWidget::OnMapChanged(const std::string&)
{
    // Re-running the search with an empty key drops the cards unless the key was already empty.
    // The panel closes either way.
    SetSearchParam(m_iType, QString());
    emit SignalClose();
}

template <typename Card>
void CSearchResultWidget::Attach(Card* card)
{
    // Both card types reach these slots through the signals of their shared base.
    connect(card, &Card::SignalSelected, this, &CSearchResultWidget::OnSelected);
    connect(card, &Card::SignalAssociatedInfo, this, &CSearchResultWidget::OnAssociatedInfo);
}

void CSearchResultWidget::DropCard(const QString& key)
{
    // take removes the card from the map first, so later layouts and loops no longer see it.
    QWidget* card = m_mapInfoWidget.take(key);
    if (!card)
        return;
    card->hide();
    // hide removes the card from view at once, and deleteLater destroys it once control returns to
    // the event loop.
    card->deleteLater();
}

void CSearchResultWidget::DropAllCards()
{
    for (QWidget* card : m_mapInfoWidget) {
        card->hide();
        card->deleteLater();
    }
    m_mapInfoWidget.clear();
}

void CSearchResultWidget::OnRobotInfo()
{
    // before is the card count, so only a newly created card triggers a layout; a plain update
    // does not.
    const int before = m_mapInfoWidget.size();
    // A key that is not a number converts to 0 and so matches robot id 0.
    const int robotId = m_strParam.toInt();
    std::vector<RobotInfo> robots;
    if (m_sources.robotList)
        m_sources.robotList(robots);
    for (const RobotInfo& robot : robots) {
        if (robot.iRobotId != robotId)
            continue;
        // A robot card is keyed by the searched text, not the id, so a robot search holds at most
        // one card.
        auto it = m_mapInfoWidget.find(m_strParam);
        if (it == m_mapInfoWidget.end()) {
            auto* card = new CDeviceInfoWidget(robot, m_pScrollAreaWidgetContents, m_sources);
            m_mapInfoWidget.insert(m_strParam, card);
            Attach(card);
        } else if (auto* card = qobject_cast<CDeviceInfoWidget*>(it.value())) {
            card->SetRobotInfo(robot);
        }
        if (m_mapInfoWidget.size() != before)
            LayoutCards();
        // The loop returns at the first match; later robots with the same id are ignored.
        return;
    }
    // The robot is no longer in the list, so its card goes and the layout resets the bottom area.
    if (m_mapInfoWidget.contains(m_strParam)) {
        DropCard(m_strParam);
        LayoutCards();
    }
}

void CSearchResultWidget::OnTaskInfo()
{
    // Matching is a byte-wise substring test on the pod code in UTF-8: "A1" matches both "A12" and
    // "BA1".
    const std::string text = m_strParam.toUtf8().toStdString();
    std::vector<TaskInfo> tasks;
    if (m_sources.taskList)
        m_sources.taskList(tasks);
    // seen collects every matching sub task id, so cards of tasks that no longer match are dropped
    // after the loop.
    std::set<QString> seen;
    bool changed = false;
    for (const TaskInfo& task : tasks) {
        if (task.strPodCode.find(text) == std::string::npos)
            continue;
        // Tasks that share a sub task id share one card, which shows the last of them.
        seen.insert(task.strSubTaskId);
        auto it = m_mapInfoWidget.find(task.strSubTaskId);
        if (it == m_mapInfoWidget.end()) {
            auto* card = new CTaskInfoWidget(task, m_pScrollAreaWidgetContents, m_sources);
            m_mapInfoWidget.insert(task.strSubTaskId, card);
            Attach(card);
            changed = true;
        } else if (auto* card = qobject_cast<CTaskInfoWidget*>(it.value())) {
            card->SetTaskInfo(task);
        }
    }
    // keys() returns a copy, so DropCard can remove entries while the loop runs.
    for (const QString& key : m_mapInfoWidget.keys()) {
        if (seen.count(key) == 0) {
            DropCard(key);
            changed = true;
        }
    }
    if (changed)
        LayoutCards();
}

void CSearchResultWidget::LayoutCards()
{
    // The grid is made on the first call and reused on later calls.
    auto* grid = qobject_cast<QGridLayout*>(m_pScrollAreaWidgetContents->layout());
    if (!grid) {
        grid = new QGridLayout(m_pScrollAreaWidgetContents);
        grid->setSpacing(10);
        grid->setContentsMargins(15, 15, 15, 15);
    } else {
        // The cards stay alive: only their layout items and the spacer go.
        while (QLayoutItem* item = grid->takeAt(0))
            delete item;
    }
    int row = 0;
    // QMap iterates in key order, so cards appear sorted by key text; "10" comes before "9".
    for (QWidget* card : m_mapInfoWidget)
        grid->addWidget(card, row++, 0);
    // New cards created under the already visible contents stay hidden until shown, so every
    // placed card is shown here.
    for (QWidget* card : m_mapInfoWidget)
        card->show();
    if (m_mapInfoWidget.isEmpty()) {
        // Cards that come after every card went (another search, another map) start at the
        // first, as the lists' rows do: the area takes its new size only at its next layout.
        m_pScrollArea->verticalScrollBar()->setValue(0);
        OnAssociatedInfo(-1, QString(), 0, 0, QString());
    } else {
        // Each layout selects the first card by key. A robot card's associated element then
        // reaches the bottom area on that card's next refresh.
        OnSelected(m_mapInfoWidget.firstKey());
    }
    // The expanding spacer, added last, keeps the cards at the top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
}

void CSearchResultWidget::OnSelected(const QString& strParam)
{
    for (auto it = m_mapInfoWidget.begin(); it != m_mapInfoWidget.end(); ++it) {
        // Keys compare as text: the card whose key equals strParam is selected, and every other
        // card of the current type is cleared.
        if (m_iType == 0) {
            if (auto* card = qobject_cast<CDeviceInfoWidget*>(it.value()))
                card->SetSelected(it.key() == strParam);
        } else if (m_iType == 1) {
            if (auto* card = qobject_cast<CTaskInfoWidget*>(it.value()))
                card->SetSelected(it.key() == strParam);
        }
    }
}

void CSearchResultWidget::OnAssociatedInfo(int iType, const QString& strTmpTitle, int iX, int iY,
                                           const QString& strNo)
{
    m_pLabelBottomTitle->setText(strTmpTitle);
    m_pLabelCoordinateValue->setText(QStringLiteral("%1,%2").arg(iX).arg(iY));
    m_iAssociatedType = iType;
    // A kind outside 0..4, such as the -1 that LayoutCards sends, resets the bottom area and
    // disables Task Detail.
    if (iType < 0 || iType > 4) {
        m_iAssociatedType = -1;
        m_pLabelBottomTitle->setText(tr("--"));
        m_pLabelCoordinateValue->setText(tr("--"));
        m_pLabelTextNo->setText(tr("Number"));
        m_pLabelTextValue->setText(tr("--"));
    } else {
        // Only cargo ports get a number caption; the other kinds show "--" in its place.
        m_pLabelTextNo->setText(iType == 0 ? tr("Lower CargoPort No") : iType == 1 ? tr("Raise CargoPort No") : tr("--"));
        m_pLabelTextValue->setText(strNo.isEmpty() ? tr("--") : strNo);
    }
    // The copy button shows only when the value contains no "--".
    m_pBtnCopy->setVisible(!m_pLabelTextValue->text().contains(QStringLiteral("--")));
    m_pBtnTaskDetails->setEnabled(m_iAssociatedType != -1);
}

void CSearchResultWidget::OnTaskDetails()
{
    const QString cell = m_pLabelCoordinateValue->text();
    // Nothing opens while the coordinate is "--", which means no element is associated.
    if (cell.contains(QStringLiteral("--")))
        return;
    // The coordinate text "12,34" gives x 12 and y 34; a missing part gives 0.
    const QStringList parts = cell.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int x = parts.value(0).toInt();
    const int y = parts.value(1).toInt();
    CDetailsDialogMgr* manager = CDetailsDialogMgr::Instance();
    switch (m_iAssociatedType) {
    // A charging pile opens by its name, and only when the lookup finds it at the cell.
    case 2: {
        ChargingPileInfo pile;
        if (m_sources.findChargingPile && m_sources.findChargingPile(pile, x, y))
            manager->ShowChargingPileDetails(pile.strName);
        break;
    }
    // Workbenches open with 3; cargo ports and key points open with 4 (below). Both pass the cell.
    case 3:
        manager->ShowWorkbenchDetails(3, x, y);
        break;
    case 0:
    case 1:
    case 4:
        manager->ShowWorkbenchDetails(4, x, y);
        break;
    default:
        break;
    }
}

void CSearchResultWidget::OnCopy()
{
    // The copy button is shown only while the number is known.
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(m_pLabelTextValue->text());
}

void CSearchResultWidget::showEvent(QShowEvent* event)
{
    // The refresh of the current search type is connected only while the panel is shown, because
    // hideEvent disconnects it. Cards keep their last values while hidden.
    if (m_iType == 0)
        ConnectRobots(true);
    else if (m_iType == 1)
        ConnectTasks(true);
    QWidget::showEvent(event);
}

void CSearchResultWidget::hideEvent(QHideEvent* event)
{
    if (m_iType == 0)
        ConnectRobots(false);
    else if (m_iType == 1)
        ConnectTasks(false);
    QWidget::hideEvent(event);
}

} // namespace Qarvel
