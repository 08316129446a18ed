// The side panel at the smallest desktop the client starts on without asking (1366 x 768),
// in each language, and at 1920 x 1080, with the client's look, for each platform type:
// every control of every side tab and page (the Monitor tab's lists, the Control tab's
// command page and its operate pages, the dashboard) either lies inside the panel or in a
// scroll area that can scroll to it. A control cut at the panel's edge with no way to scroll
// is one the operator cannot reach. The Control tab's command page shows all its entries
// without scrolling.
#include "QuietDisk.h"
#include "ShippedLook.h"
#include "MainWindowSite.h"
#include "SimSiteSupport.h"
#include "ShippedTranslations.h"
#include "UiSite.h"
#include "WaitUntil.h"

#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/TabWidget.h"
#include "Monitor/MonitorWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapSwitch.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "toolkit/Button/SwitchButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QToolButton>

namespace {

bool InsideItemView(const QWidget* widget, const QWidget* panel)
{
    for (const QWidget* p = widget->parentWidget(); p && p != panel; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The controls an operator uses: buttons, switches, fields, lists and the labels that name them.
bool IsControl(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QarvelGUIToolKit::SwitchButton*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget);
}

// The part of the widget that the panel and the scroll areas it lies in leave visible, in
// the panel's coordinates. (Whether a caption fits the cell it is drawn in is another
// matter, for the caption tests.)
QRect VisibleInPanel(const QWidget* widget, const QWidget* panel)
{
    QRect visible(widget->mapTo(panel, QPoint(0, 0)), widget->size());
    for (const QWidget* p = widget->parentWidget(); p && p != panel; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            visible &= QRect(p->mapTo(panel, QPoint(0, 0)), p->size());
    return visible & panel->rect();
}

// Brings the control into view the way a scroll area can (innermost first) and tells what
// of it stays out of reach; empty when it can be seen. A list need only show its first rows:
// it scrolls its own rows.
QString Unreachable(QWidget* control, QWidget* panel)
{
    // An area scrolls only the ways it offers a scroll bar for.
    for (QWidget* p = control->parentWidget(); p && p != panel; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            if (area->widget() && area->widget()->isAncestorOf(control)) {
                area->ensureWidgetVisible(control, 0, 0);
                if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                    area->horizontalScrollBar()->setValue(0);
                if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                    area->verticalScrollBar()->setValue(0);
            }
    const QRect visible = VisibleInPanel(control, panel);
    QRect whole(control->mapTo(panel, QPoint(0, 0)), control->size());
    // A label is seen when its text is: the rest of it is empty.
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect text = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
        whole = text.translated(control->mapTo(panel, QPoint(0, 0))) & whole;
    }
    const QRect shown = visible & whole;
    const bool list = qobject_cast<QAbstractItemView*>(control) != nullptr;
    const bool seen = list ? shown.width() == whole.width() && shown.height() >= std::min(whole.height(), 80)
                           : shown == whole;
    if (seen)
        return QString();
    const QString text = control->property("text").toString();
    return QStringLiteral("%1%2 at %3,%4 %5x%6 shows %7x%8")
        .arg(control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                             : control->objectName(),
             text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text))
        .arg(whole.x()).arg(whole.y()).arg(whole.width()).arg(whole.height())
        .arg(shown.width()).arg(shown.height());
}

// Every shown control of the page that cannot be brought into view in the panel.
QStringList UnreachableControls(QWidget* page, QWidget* panel)
{
    QCoreApplication::processEvents();
    QStringList out;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(panel) || !IsControl(widget) || InsideItemView(widget, panel))
            continue;
        const QString fault = Unreachable(widget, panel);
        if (!fault.isEmpty())
            out << fault;
    }
    return out;
}

class SidePanelReach : public MainWindowSiteTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override { StartMainWindowSite(GetParam()); }
    void TearDown() override { StopMainWindowSite(); }
};

// The command page's vertical scroll range once its layout has settled.
int ScrollRange(Qarvel::CControlCenterWidget* control)
{
    auto* area = control->findChild<QScrollArea*>(QStringLiteral("m_pScrollArea"));
    QCoreApplication::processEvents();
    return area ? area->verticalScrollBar()->maximum() : -1;
}

// The distance between two rows of the other settings.
int RowPitch(Qarvel::CControlCenterWidget* control)
{
    QWidget* first = control->findChild<QWidget*>(QStringLiteral("m_pLabelEditCamera"));
    QWidget* second = control->findChild<QWidget*>(QStringLiteral("m_pLabelUpdateCamera"));
    return first && second ? second->mapTo(control, QPoint(0, 0)).y() - first->mapTo(control, QPoint(0, 0)).y() : -1;
}

TEST_P(SidePanelReach, EveryControlOfEverySideTabCanBeBroughtIntoView)
{
    ShippedLook look;
    ASSERT_TRUE(look.skinLoaded && look.styleLoaded);
    struct Desk { QSize size; const char* language; };
    const Desk desks[] = {{QSize(1366, 768), "en"}, {QSize(1366, 768), "zh_cn"}, {QSize(1366, 768), "zh_tw"},
                          {QSize(1920, 1080), "en"}};
    for (const Desk& desk : desks) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(desk.size.width()).arg(desk.size.height())
                         .arg(QLatin1String(desk.language)).toStdString());
        shipped_translations::InstalledTranslators translators(
            shipped_translations::ClientFiles(QString::fromLatin1(desk.language)));
        Qarvel::CMainWindow window(nullptr, QuietDisk());
        ASSERT_TRUE(ShowAtDeskSize(window, desk.size));
        ASSERT_EQ(desk.size, window.size());
        auto* tabs = window.findChild<Qarvel::CTabWidget*>(QStringLiteral("m_pTabWidget"));
        ASSERT_NE(nullptr, tabs);
        QWidget* panel = tabs->parentWidget();   // the right-hand panel's stack
        QStringList faults;
        const auto lookAt = [&](const QString& where) {
            for (int i = 0; i < 3; ++i)
                if (tabs->Page(i)->isVisibleTo(panel))
                    for (const QString& fault : UnreachableControls(tabs->Page(i), panel))
                        faults << where + QStringLiteral(": ") + fault;
        };

        // The Monitor tab, each list it offers.
        tabs->SetCurrentTab(0);
        auto* monitor = qobject_cast<Qarvel::CMonitorWidget*>(tabs->Page(0));
        ASSERT_NE(nullptr, monitor);
        for (const auto& list : monitor->Lists()) {
            monitor->OnSelectedType(list.first);
            lookAt(QStringLiteral("Monitor, list %1").arg(int(list.first)));
        }

        // The Control tab: its command page shows every entry without scrolling, with the
        // rows' gaps as built where the desktop is tall enough; then each operate page.
        tabs->SetCurrentTab(1);
        auto* control = qobject_cast<Qarvel::CControlCenterWidget*>(tabs->Page(1));
        ASSERT_NE(nullptr, control);
        EXPECT_TRUE(WaitUntil([&] { return ScrollRange(control) == 0; }, 5000))
            << "the command page scrolls by " << ScrollRange(control) << " px";
        if (desk.size.height() >= 1080) {
            EXPECT_EQ(36, RowPitch(control));
        }
        lookAt(QStringLiteral("Control"));
        int pages = 0;
        for (const char* editor : {"m_pBtnKnockOffEdit", "m_pBtnBookBootEdit", "m_pBtnPickingOrificeSwitchEdit",
                                   "m_pBtnRuningParamEdit", "m_pBtnCameraEdit"}) {
            auto* button = control->findChild<QPushButton*>(QString::fromLatin1(editor));
            ASSERT_NE(nullptr, button) << editor;
            if (!button->isVisibleTo(control) || !button->isEnabled())
                continue;
            button->click();
            ++pages;
            lookAt(QStringLiteral("Control, the page of %1").arg(QLatin1String(editor)));
            auto* back = control->findChild<QPushButton*>(QStringLiteral("m_pBtnGoback"));
            ASSERT_NE(nullptr, back);
            back->click();
        }
        EXPECT_GE(pages, 2);

        // The dashboard, once the site's first figures are in: the energy's battery and the
        // counts come with them and widen their rows.
        tabs->SetCurrentTab(2);
        if (auto* energy = tabs->Page(2)->findChild<QWidget*>(QStringLiteral("m_pWidgetEnergy"));
            energy && energy->isVisibleTo(panel)) {
            auto* battery = energy->findChild<QLabel*>(QStringLiteral("m_pLabelIcon"));
            ASSERT_NE(nullptr, battery);
            EXPECT_TRUE(WaitUntil([&] { return !battery->pixmap(Qt::ReturnByValue).isNull(); }, 30000))
                << "the dashboard's first figures never came";
        }
        lookAt(QStringLiteral("Dashboard"));

        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " controls out of reach:\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
        Qarvel::CMapSwitch::LeaveMap();
    }
}

// Every platform type the client knows a side panel for; ZOR-C (3) shows every row of the
// Control tab and the dashboard's order count.
INSTANTIATE_TEST_SUITE_P(Platforms, SidePanelReach, ::testing::Values(1, 2, 3, 4));

// The Control tab's command buttons at both desktop sizes: each shows its icon beside its
// text as its neighbours do, and none sits on a section's dividing line.
TEST_P(SidePanelReach, CommandButtonsMatchAndKeepOffTheDividers)
{
    ShippedLook look;
    for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        Qarvel::CMainWindow window(nullptr, QuietDisk());
        ASSERT_TRUE(ShowAtDeskSize(window, size));
        auto* tabs = window.findChild<Qarvel::CTabWidget*>(QStringLiteral("m_pTabWidget"));
        ASSERT_NE(nullptr, tabs);
        tabs->SetCurrentTab(1);
        QWidget* page = tabs->Page(1);
        QTest::qWait(50);
        QCoreApplication::processEvents();

        QStringList faults;
        const QList<QToolButton*> commands = page->findChildren<QToolButton*>();
        for (QToolButton* button : commands)
            if (button->isVisibleTo(page) && button->toolButtonStyle() != Qt::ToolButtonTextBesideIcon)
                faults << QStringLiteral("%1 \"%2\" does not show its icon beside its text")
                              .arg(button->objectName(), button->text());
        for (const char* name : {"m_pLineRobotBottom", "m_pLineChargeBottom", "m_pLinePickBottom"}) {
            QWidget* line = page->findChild<QWidget*>(QString::fromLatin1(name));
            if (!line || !line->isVisibleTo(page))
                continue;
            const QRect divider(line->mapTo(page, QPoint(0, 0)), line->size());
            for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(page))
                    continue;
                // A button keeps at least a few pixels of the page's background off the line.
                const QRect around = QRect(button->mapTo(page, QPoint(0, 0)), button->size()).adjusted(0, -4, 0, 4);
                if (around.intersects(divider))
                    faults << QStringLiteral("%1 \"%2\" sits on %3").arg(button->objectName(), button->text(),
                                                                        QLatin1String(name));
            }
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        Qarvel::CMapSwitch::LeaveMap();
    }
}

} // namespace
