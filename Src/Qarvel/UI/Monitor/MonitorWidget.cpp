/*
 * Hosts the Monitor page: a fixed-height top bar with the current list's title, a list-switch
 * button, an export button and a stack of head bars, above a stack of list widgets. ListKinds is
 * the table of known lists. CreateLists builds the ones the platform type offers into m_mapList,
 * keyed by list type. The constructor then adds one page per list to both stacks in the map's
 * order, so a list and its head, or a blank placeholder, share an index. The switch menu is
 * rebuilt on each click, and a pick goes through OnSelectedType, which changes both stacks, the
 * title and the export button's visibility.
 */
#include "Monitor/MonitorWidget.h"

#include "Monitor/ChargingPileList/ChargingPileListWidget.h"
#include "Monitor/DeviceList/DeviceExportWidget.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/KeyPointList/KeyPointListWidget.h"
#include "Monitor/TaskList/TaskListWidget.h"
#include "Monitor/WorkbenchList/WorkbenchListWidget.h"

#include "LoginManage/LoginManage.h"

#include "toolkit/Input/Menu.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>

#include <algorithm>

namespace Qarvel {

namespace {

// The top bar is pinned at this height, being both its minimum and maximum.
constexpr int kTopHeight = 116;
constexpr int kMenuMinWidth = 104;
// Pixels between the switch button's bottom and the menu's top.
constexpr int kMenuGap = 14;

// The offered test for lists built on every platform type.
bool Always(int) { return true; }

} // namespace

// Built once, on first call; its order is the menu's order. Each entry gives the type, menu text
// marked for translation under this class's context so tr() finds it later, an offered test on the
// platform type, and a factory.
const std::vector<CMonitorWidget::ListKind>& CMonitorWidget::ListKinds()
{
    // One line per kind of list; a kind whose list is not built into the program yet has
    // no line and so neither a page nor a menu entry.
    static const std::vector<ListKind> kinds = {
        {CAbstractList::Device, QT_TRANSLATE_NOOP("Qarvel::CMonitorWidget", "Device"), Always,
         [](QWidget* parent, int) -> CAbstractList* {
             auto* list = new CDeviceListWidget(parent);
             list->setObjectName(QStringLiteral("m_pDeviceListWidget"));
             return list;
         }},
        {CAbstractList::Task, QT_TRANSLATE_NOOP("Qarvel::CMonitorWidget", "Task"), [](int type) { return type != 3; },
         [](QWidget* parent, int) -> CAbstractList* {
             auto* list = new CTaskListWidget(parent);
             list->setObjectName(QStringLiteral("m_pTaskListWidget"));
             return list;
         }},
        {CAbstractList::ChargingPile, QT_TRANSLATE_NOOP("Qarvel::CMonitorWidget", "Charging Pile"), Always,
         [](QWidget* parent, int) -> CAbstractList* {
             auto* list = new CChargingPileListWidget(parent);
             list->setObjectName(QStringLiteral("m_pChargingPileListWidget"));
             return list;
         }},
        {CAbstractList::Workbench, QT_TRANSLATE_NOOP("Qarvel::CMonitorWidget", "Workbench"),
         [](int type) { return type == 1; },
         [](QWidget* parent, int) -> CAbstractList* {
             auto* list = new CWorkbenchListWidget(parent);
             list->setObjectName(QStringLiteral("m_pWorkbenchListWidget"));
             return list;
         }},
        {CAbstractList::KeyPoint, QT_TRANSLATE_NOOP("Qarvel::CMonitorWidget", "Key Point"), Always,
         [](QWidget* parent, int type) -> CAbstractList* {
             // Platform type 3 lists the robots heading to a cell; the others the tasks at it.
             if (type == 3) {
                 auto* list = new CKeyPointListWidget(parent);
                 list->setObjectName(QStringLiteral("m_pKeyPointListWidget"));
                 return list;
             }
             auto* list = new CWorkbenchListWidget(parent);
             list->setObjectName(QStringLiteral("m_pKeyPointListWidget"));
             // The list's type is set before it is returned, as CreateLists keys m_mapList by
             // GetListType.
             list->SetListType(4);
             return list;
         }},
    };
    return kinds;
}

CMonitorWidget::CMonitorWidget(QWidget* parent) : QWidget(parent)
{
    m_pDeviceExportWidget = new CDeviceExportWidget(this);
    // The stacks must exist before the constructor adds pages, so the form is built first.
    BuildForm();
    CreateLists();
    for (const auto& entry : m_mapList) {
        m_pStackedWidgetList->addWidget(entry.second->GetListWidget());
        // A list without a head still gets a blank page, which keeps the head stack aligned index
        // for index with the list stack; OnSelectedType relies on this.
        if (QWidget* head = entry.second->GetHeadWidget())
            m_pStackedWidgetHead->addWidget(head);
        else
            m_pStackedWidgetHead->addWidget(new QWidget(m_pStackedWidgetHead));
    }
    connect(m_pBtnSelect, &QPushButton::clicked, this, &CMonitorWidget::OnBtnSelect);
    connect(m_pBtnDeviceListExport, &QPushButton::clicked, this, &CMonitorWidget::OnBtnExport);
    m_pBtnDeviceListExport->setToolTip(tr("Export"));
    m_pBtnSelect->setToolTip(tr("List Switch"));
    // Set only when the stack's first page is itself a CAbstractList; OnSelectedType below sets
    // the title again when a Device list exists.
    if (auto* list = dynamic_cast<CAbstractList*>(m_pStackedWidgetList->currentWidget()))
        m_pLabelListName->setText(list->GetListTitle());
    // The image is loaded on each paint from this resource path.
    m_strShadowImage = QStringLiteral(":/Qarvel/Monitor/Images/Qarvel/Monitor/list_shadow.png");
    // The Device list is shown first. Without one, OnSelectedType returns and the first page
    // stays.
    OnSelectedType(CAbstractList::Device);
}

CMonitorWidget::~CMonitorWidget() = default;

void CMonitorWidget::BuildForm()
{
    setObjectName(QStringLiteral("CMonitorWidget"));
    resize(583, 576);
    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    // Fourteen pixels between the top bar and the list stack.
    gridLayout_2->setVerticalSpacing(14);

    m_pWidgetTop = new QWidget(this);
    m_pWidgetTop->setObjectName(QStringLiteral("m_pWidgetTop"));
    m_pWidgetTop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pWidgetTop->setMinimumHeight(kTopHeight);
    m_pWidgetTop->setMaximumHeight(kTopHeight);
    gridLayout_2->addWidget(m_pWidgetTop, 0, 0);

    gridLayout = new QGridLayout(m_pWidgetTop);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(16, 12, 9, 0);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    const QMargins m = horizontalLayout->contentsMargins();
    // Only the left margin changes to 4; the others keep the layout's defaults.
    horizontalLayout->setContentsMargins(4, m.top(), m.right(), m.bottom());
    m_pLabelListName = new QLabel(m_pWidgetTop);
    m_pLabelListName->setObjectName(QStringLiteral("m_pLabelListName"));
    horizontalLayout->addWidget(m_pLabelListName);
    m_pBtnSelect = new QPushButton(m_pWidgetTop);
    m_pBtnSelect->setObjectName(QStringLiteral("m_pBtnSelect"));
    horizontalLayout->addWidget(m_pBtnSelect);
    horizontalLayout_2->addLayout(horizontalLayout);
    // The expanding spacer pushes the export button to the bar's right edge.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnDeviceListExport = new QPushButton(m_pWidgetTop);
    m_pBtnDeviceListExport->setObjectName(QStringLiteral("m_pBtnDeviceListExport"));
    horizontalLayout_2->addWidget(m_pBtnDeviceListExport);
    gridLayout->addLayout(horizontalLayout_2, 0, 0);

    m_pStackedWidgetHead = new QStackedWidget(m_pWidgetTop);
    m_pStackedWidgetHead->setObjectName(QStringLiteral("m_pStackedWidgetHead"));
    m_pStackedWidgetHead->setFocusPolicy(Qt::StrongFocus);
    gridLayout->addWidget(m_pStackedWidgetHead, 1, 0);

    m_pStackedWidgetList = new QStackedWidget(this);
    m_pStackedWidgetList->setObjectName(QStringLiteral("m_pStackedWidgetList"));
    gridLayout_2->addWidget(m_pStackedWidgetList, 1, 0);
    // The list stack takes all the height beyond the fixed top bar.
    gridLayout_2->setRowStretch(1, 1);
}

void CMonitorWidget::CreateLists()
{
    for (const ListKind& kind : ListKinds()) {
        // The platform type is read at each test, as the login may change it.
        const int platformType = CLoginManage::Instance().GetPlatformType();
        if (!kind.offered(platformType))
            continue;
        CAbstractList* list = kind.make(this, platformType);
        // A factory that returns null adds nothing.
        if (!list)
            continue;
        m_mapList[list->GetListType()] = list;
    }
}

CAbstractList* CMonitorWidget::GetList(CAbstractList::enumMonitorType eType) const
{
    const auto found = m_mapList.find(eType);
    return found == m_mapList.end() ? nullptr : found->second;
}

QMenu* CMonitorWidget::CreateSelectMenu()
{
    auto* menu = new QarvelGUIToolKit::CMenu(this);
    menu->setObjectName(QStringLiteral("m_pMenuListSwitch"));
    menu->setMinimumWidth(kMenuMinWidth);
    bool first = true;
    for (const ListKind& kind : ListKinds()) {
        // Only lists that were built get an entry, with separators between entries and none before
        // the first.
        if (m_mapList.count(kind.eType) == 0)
            continue;
        if (!first)
            menu->addSeparator();
        first = false;
        QAction* action = menu->addAction(tr(kind.pMenuText));
        // The type travels as an int in the action's data and is cast back in the handler.
        action->setData(static_cast<int>(kind.eType));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
        // Actions with no type data are ignored.
        if (!action || !action->data().isValid())
            return;
        OnSelectedType(static_cast<CAbstractList::enumMonitorType>(action->data().toInt()));
    });
    return menu;
}

void CMonitorWidget::OnBtnSelect()
{
    // A title changed just before may not have moved the button yet.
    gridLayout->activate();
    // Rebuilt on each click, so the menu always matches m_mapList and the current translation.
    QMenu* menu = CreateSelectMenu();
    menu->ensurePolished();   // the skin's style decides the width
    // With a size hint of 90 the width is 104, the minimum.
    const int width = std::max(menu->sizeHint().width(), menu->minimumWidth());
    // Right-aligns the menu with the button. Button x 200, width 24 and menu width 104 give x 120;
    // a button 30 high gives y 44. The button's coordinates are relative to the top bar, which
    // sits at this widget's corner since gridLayout_2 has no margins.
    const QPoint local(m_pBtnSelect->x() + m_pBtnSelect->width() - width, m_pBtnSelect->height() + kMenuGap);
    // exec blocks until the menu closes, and a pick is handled inside it, so the menu and its
    // connection can be deleted right after.
    menu->exec(mapToGlobal(local));
    delete menu;
}

void CMonitorWidget::OnBtnExport()
{
    if (m_pDeviceExportWidget)
        m_pDeviceExportWidget->ShowExportDialog();
}

void CMonitorWidget::OnSelectedType(CAbstractList::enumMonitorType eType)
{
    CAbstractList* list = GetList(eType);
    if (!list)
        return;
    // The same index addresses the placeholder head when a list has no head of its own.
    const int index = m_pStackedWidgetList->indexOf(list->GetListWidget());
    m_pStackedWidgetList->setCurrentIndex(index);
    if (QWidget* head = list->GetHeadWidget())
        m_pStackedWidgetHead->setCurrentWidget(head);
    else
        m_pStackedWidgetHead->setCurrentIndex(index);
    m_pLabelListName->setText(list->GetListTitle());
    // The export button shows only while the Device list is current.
    m_pBtnDeviceListExport->setVisible(eType == CAbstractList::Device);
}

void CMonitorWidget::paintEvent(QPaintEvent* event)
{
    // The shadow is painted after the base paint, so it lies over the background.
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QPixmap shadow(m_strShadowImage);
    // A missing image draws nothing.
    if (shadow.isNull())
        return;
    // The shadow covers the top bar inset 12 pixels on each side and reaches 16 pixels below it. A
    // bar at (0,0), 583 by 116, gives the rect (12,0) sized 559 by 132.
    const QRect target(m_pWidgetTop->x() + 12, m_pWidgetTop->y(), m_pWidgetTop->width() - 24,
                       m_pWidgetTop->height() + 16);
    painter.drawPixmap(target, shadow);
}

} // namespace Qarvel
