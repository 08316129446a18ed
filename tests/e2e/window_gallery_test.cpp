// Every window an operator opens, photographed at the desktop sizes the client is made for:
// 1920 x 1080 and 1366 x 768, the smallest it starts on without asking. The client runs as a
// process on a virtual X server against the simulator playing the full site and is driven
// with xdotool as an operator drives it: the login, the main window with each side tab, the
// map zoomed in and out with its legend, the four lists of the Monitor tab, the robot list's
// card, the robot's details, its exclude dialog, the list export and the search result panel,
// the alarm centre, the Control tab's operate pages, the title bar's menu with the settings,
// the about box and the screen lock, the map bar's options and map list, the recording, the
// close question, a map switch's loading dialog over light and dark parts of the window; a
// second client logged in to a ZOR-C platform for the Control pages only it offers; a third
// whose server offers an update, for the update window; then the player with a recording
// made in the run, its lists and its settings.
//
// The virtual display is a free one, or the one QARVEL_XVFB_DISPLAY names (a number, as for
// scripts/run-demo); a chosen display that is taken fails the test rather than another one
// being taken. The pictures go to "screenshots/windows-WxH" in the build folder, one per step. Each is
// taken once what it shows has painted: the window's area stays the same between two looks
// (robots move elsewhere on the map), or the program has announced a picture of its own taken
// after the step. The test checks that each window came up and that the buttons it names show
// something.
#include "OperatorSite.h"
#include "SimWebService.h"
#include "TextContrast.h"

#include <QColor>
#include <QDirIterator>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using E2e::Program;
using E2e::Shot;

const QStringList kClientWidgets = {
    QStringLiteral("m_pWidgetMonitor"),       QStringLiteral("m_pWidgetControl"),
    QStringLiteral("m_pWidgetDashboard"),     QStringLiteral("m_pWidgetMap"),
    QStringLiteral("m_pTabWidget"),           QStringLiteral("m_pWidgetLeft"),
    QStringLiteral("EmapZoomInWndButton"),    QStringLiteral("EmapZoomOutWndButton"),
    QStringLiteral("EmapZoomRestoreWndButton"), QStringLiteral("EmapToolBarButton"),
    QStringLiteral("EmapToolBarElementWnd"),  QStringLiteral("m_pBtnShowAlarmCenter"),
    QStringLiteral("m_pBtnReset"),            QStringLiteral("m_pDialogCloseBtn"),
    QStringLiteral("m_pBtnMenu"),             QStringLiteral("CMenuWidget"),
    QStringLiteral("m_pWidgetLock"),          QStringLiteral("CLockWindow"),
    QStringLiteral("m_pLineEditPassword"),    QStringLiteral("m_pBtnUnLock"),
    QStringLiteral("m_pBtnSetup"),            QStringLiteral("m_pBtnAbout"),
    QStringLiteral("m_pBtnMapOption"),        QStringLiteral("m_pBtnMapRecord"),
    QStringLiteral("CMapOptionWidget"),       QStringLiteral("CVideoRecordWidget"),
    QStringLiteral("m_pBtnEndVideo"),         QStringLiteral("m_pComboBoxMap"),
    QStringLiteral("m_pEdtMapSearchInfo"),    QStringLiteral("m_pBtnMapSearch"),
    QStringLiteral("m_pSearchResultWidget"),  QStringLiteral("m_pLabelClose"),
    QStringLiteral("m_pDeviceListWidget"),    QStringLiteral("m_pTaskListWidget"),
    QStringLiteral("m_pChargingPileListWidget"), QStringLiteral("m_pKeyPointListWidget"),
    QStringLiteral("CCommonListWidget"),      QStringLiteral("m_pBtnDeviceListExport"),
    QStringLiteral("m_pTableWidgetExport"),   QStringLiteral("CBaseDialogClass"),
    QStringLiteral("UnfoldItem"),             QStringLiteral("m_pBtnMoreDetails"),
    QStringLiteral("m_pBtnExclude"),          QStringLiteral("CDeviceDetailsWidget"),
    QStringLiteral("m_pBtnClose"),
    QStringLiteral("m_pBtnSelect"),           QStringLiteral("m_pMenuListSwitch"),
    QStringLiteral("CWarnDialog"),            QStringLiteral("m_pBtnConfirm"),
    QStringLiteral("m_pBtnCancel"),           QStringLiteral("CParamSetup"),
    QStringLiteral("CAboutWindow"),           QStringLiteral("CAlarmCenterWindow"),
    QStringLiteral("m_pPageControlCenter"),   QStringLiteral("m_pPageOperate"),
    QStringLiteral("m_pPageDashboard"),
    QStringLiteral("m_pBtnGoback"),           QStringLiteral("m_pBtnKnockOffEdit"),
    QStringLiteral("m_pBtnCameraEdit"),       QStringLiteral("m_pBtnBookBootEdit"),
    QStringLiteral("m_pBtnPickingOrificeSwitchEdit"), QStringLiteral("m_pBtnRuningParamEdit"),
    QStringLiteral("m_pBtnSynchronize"),      QStringLiteral("m_pBtnUpdateCamera"),
    QStringLiteral("m_pBtnPause"),            QStringLiteral("m_pBtnContinue"),
    QStringLiteral("CHoverDialog"),           QStringLiteral("m_pLabelText"),
    QStringLiteral("CLoadingDialog")};

const QStringList kPlayerWidgets = {QStringLiteral("m_pBtnSelectFile"), QStringLiteral("m_pBtnStartPlay"),
                                    QStringLiteral("m_pBtnDevDetail"),  QStringLiteral("m_pBtnParamSet"),
                                    QStringLiteral("m_pBtnFileDetail"), QStringLiteral("m_pWidgetMap")};

// The Monitor tab's lists, one shown at a time.
const QStringList kLists = {QStringLiteral("m_pDeviceListWidget"), QStringLiteral("m_pTaskListWidget"),
                            QStringLiteral("m_pChargingPileListWidget"), QStringLiteral("m_pKeyPointListWidget")};

// Which of the named widgets a picture shows, for a failure message.
std::string ShownOf(const Shot& shot, const QStringList& names)
{
    if (shot.path.isEmpty())
        return "(no picture)";
    QStringList shown;
    for (const QString& name : names)
        if (shot.Shows(name))
            shown << name;
    return (shown.isEmpty() ? QStringLiteral("none of ") + names.join(QStringLiteral(", "))
                            : shown.join(QStringLiteral(", ")))
        .toStdString();
}

const char* const kPassword = "admin123";
const char* const kDisplayVariable = "QARVEL_XVFB_DISPLAY";

// How many distinct colours a widget's face shows: a blank button shows one or two.
int Colours(const QImage& image, const QRect& area)
{
    QSet<QRgb> seen;
    const QRect inside = area.adjusted(2, 2, -2, -2).intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            seen.insert(image.pixel(x, y) & 0xF0F0F0);
    return seen.size();
}

class WindowGallery : public ::testing::TestWithParam<QSize>
{
protected:
    WindowGallery() : screen(GetParam(), m_displayNumber) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_displayError.empty()) << m_displayError;
        ASSERT_TRUE(site.started) << "the simulator did not start";
        ASSERT_FALSE(screen.display.isEmpty())
            << screen.error << (m_displayNumber >= 0 ? std::string(" (") + kDisplayVariable + " chose it)" : "");
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(E2e::MakeProgramFolder(work.path(), programs, 2));
        const QStringList missing = E2e::MissingLookPlugins(programs.folder);
        ASSERT_TRUE(missing.isEmpty()) << "the programs' folder lacks " << missing.join(QStringLiteral(" and ")).toStdString()
                                       << ": build the targets QarvelStyle and Lavendra, without which every window"
                                          " shows Qt's plain look (tst_e2e depends on them)";
        // A compositing manager, as on an operator's desktop, so that shadows and round
        // corners show what lies under them.
        screen.StartCompositor();
        m_folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/windows-%1x%2").arg(GetParam().width()).arg(GetParam().height());
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

    QRect Whole() const { return QRect(QPoint(0, 0), GetParam()); }

    // Waits until the area stays the same between two looks a fifth of a second apart, which
    // tells that what was asked for has painted; true when it did within the deadline. Only
    // what must rest is looked at: the live parts (a list of moving robots, the dashboard's
    // figures) are left out, and a text field's blinking caret (a change at most 3 pixels
    // wide) is no unrest. A loaded machine takes long over each look: the deadline leaves
    // room for many tries.
    bool Settle(const QRect& area, const QList<QRect>& live = {}, int timeoutMs = 90000)
    {
        QElapsedTimer waited;
        waited.start();
        QImage before = screen.Capture();
        while (waited.elapsed() < timeoutMs) {
            QThread::msleep(200);
            const QImage now = screen.Capture();
            if (!before.isNull() && !now.isNull() && before.size() == now.size()) {
                const QRect changed = ChangedArea(before, now, area, live);
                if (changed.isEmpty() || changed.width() <= 3)
                    return true;
            }
            before = now;
        }
        return false;
    }

    // Where two pictures differ inside the area, outside the live parts: the bounding box.
    static QRect ChangedArea(const QImage& a, const QImage& b, const QRect& area, const QList<QRect>& live)
    {
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        const QRect inside = area.intersected(a.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (left[x] != right[x] &&
                    std::none_of(live.begin(), live.end(), [x, y](const QRect& r) { return r.contains(x, y); })) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
        return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
    }

    // The live part of the Monitor tab's lists: the rows under each table's header (32 pixels
    // high), whose robots, tasks and piles change as the site works.
    static QList<QRect> Rows(const Shot& shot)
    {
        QList<QRect> rows;
        for (const QRect& table : shot.widgets.value(QStringLiteral("CCommonListWidget")))
            rows << table.adjusted(0, 32, 0, 0);
        return rows;
    }

    // A picture of the program's own, taken after everything the test did so far: the program
    // has handled the input and painted since (used where the map moves under the step).
    Shot Fresh(Program& program)
    {
        program.Drain();
        return program.NextAny(120000);
    }

    // The whole screen once the area (where the step's window lies) has settled, its live
    // parts left out.
    void Capture(const QString& step, const QRect& area, const QList<QRect>& live = {})
    {
        EXPECT_TRUE(Settle(area, live)) << step.toStdString() << ": the window did not come to rest";
        Save(step);
    }
    void Save(const QString& step)
    {
        EXPECT_TRUE(screen.Save(m_folder + QStringLiteral("/") + step + QStringLiteral(".png")))
            << "no capture for " << step.toStdString();
        std::fprintf(stderr, "captured %s\n", qPrintable(step));
    }

    Shot Await(Program& program, const QString& name, int timeoutMs = 120000)
    {
        return program.Next([&name](const Shot& s) { return s.Shows(name); }, timeoutMs);
    }
    Shot AwaitGone(Program& program, const QString& name, int timeoutMs = 120000)
    {
        return program.Next([&name](const Shot& s) { return !s.Shows(name); }, timeoutMs);
    }

    // A click on the window title bar's empty middle closes an open popup, as an operator does.
    void ClickAway(Program& program, const QString& popup)
    {
        screen.Click(QPoint(GetParam().width() / 2, 6));
        if (!popup.isEmpty()) {
            EXPECT_FALSE(AwaitGone(program, popup).path.isEmpty()) << popup.toStdString() << " stayed open";
        }
    }

    // The close button of the window that came last: the one nearest its top right corner.
    void CloseDialog(Program& program, const QString& window)
    {
        const Shot shot = Await(program, window);
        if (shot.path.isEmpty())
            return;
        const QPoint corner = shot.Widget(window).topRight();
        QRect close;
        int best = 1 << 30;
        for (const char* name : {"m_pDialogCloseBtn", "m_pBtnClose"})
            for (const QRect& r : shot.widgets.value(QString::fromLatin1(name))) {
                const int distance = (r.center() - corner).manhattanLength();
                if (distance < best && distance < 200)
                    close = r, best = distance;
            }
        if (close.isEmpty())
            screen.Key(QStringLiteral("Escape"));
        else
            screen.Click(close.center());
        EXPECT_FALSE(AwaitGone(program, window).path.isEmpty()) << window.toStdString() << " stayed open";
    }

    // The button shows a picture or a text, not one flat colour.
    void ExpectDrawn(const Shot& shot, const QString& name)
    {
        const QImage image = screen.Capture();
        for (const QRect& r : shot.widgets.value(name))
            EXPECT_GE(Colours(image, r), 3) << name.toStdString() << " at " << r.x() << "," << r.y()
                                            << " is blank";
    }

    // The visible window whose title matches, once the program shows it; empty when it never
    // came. A sanitized program started beside many others on a busy machine takes long.
    QString AwaitWindow(Program& program, const QString& title, int timeoutMs = 180000)
    {
        QString window;
        QElapsedTimer waited;
        waited.start();
        while (window.isEmpty() && waited.elapsed() < timeoutMs && program.Running()) {
            window = screen.Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                         .split('\n')
                         .last();
            if (window.isEmpty())
                QThread::msleep(200);
        }
        return window;
    }

    // Starts a client for the platform type and logs it in; false when its window never came.
    bool LogIn(Program& client, int platformType, bool photograph)
    {
        if (!client.Start({QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                           QString::number(site.WebPort()), QStringLiteral("--user"), QStringLiteral("admin"),
                           QStringLiteral("--platform-type"), QString::number(platformType)},
                          work.path()))
            return false;
        const QString login = AwaitWindow(client, QStringLiteral("^Login"));
        if (login.isEmpty())
            return false;
        QRect window;
        for (const QRect& r : screen.WindowsOf(client.process.processId()))
            window = window.united(r);
        if (photograph)
            Capture(QStringLiteral("01-login"), window.isEmpty() ? Whole() : window);
        screen.Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), login});
        screen.Type(QString::fromLatin1(kPassword));
        if (photograph)
            Capture(QStringLiteral("02-login-password-typed"), window.isEmpty() ? Whole() : window);
        screen.Key(QStringLiteral("Return"));
        return true;
    }

    // Opens an entry of the robot list's switch menu: the menu's keyboard picks the n-th entry.
    // The keys go once a picture shows the menu open: the client reads its input in order, so
    // they reach the menu, each once (the display repeats no key). With a step named, the open
    // menu is photographed first.
    Shot SwitchList(Program& client, int entry, const QString& list, const QString& step = QString())
    {
        const QString menuName = QStringLiteral("m_pMenuListSwitch");
        const Shot shot = Await(client, QStringLiteral("m_pBtnSelect"));
        screen.Click(shot.Widget(QStringLiteral("m_pBtnSelect")).center());
        const Shot menu = Await(client, menuName);
        if (menu.path.isEmpty()) {
            ADD_FAILURE() << "no list switch after a click on m_pBtnSelect; the last picture shows "
                          << ShownOf(client.last, QStringList{menuName} + kLists);
            return Shot();
        }
        if (!step.isEmpty())
            Capture(step, menu.Widget(menuName));
        for (int i = 0; i < entry; ++i)
            screen.Key(QStringLiteral("Down"));
        screen.Key(QStringLiteral("Return"));
        const Shot shown = Await(client, list);
        EXPECT_FALSE(shown.path.isEmpty()) << list.toStdString() << " did not show after " << entry
                                           << " Down and Return; the last picture shows "
                                           << ShownOf(client.last, QStringList{menuName} + kLists);
        return shown;
    }

    // Waits for the widget just asked for, photographs it and closes it with its close control.
    void PhotographAndClose(Program& client, const QString& shown, const QString& step, const QString& closer)
    {
        const Shot open = Await(client, shown);
        EXPECT_FALSE(open.path.isEmpty()) << shown.toStdString() << " did not show";
        if (open.path.isEmpty())
            return;
        Capture(step, open.Widget(shown));
        screen.Click(open.Widget(closer).center());
        EXPECT_FALSE(AwaitGone(client, shown).path.isEmpty()) << shown.toStdString() << " stayed open";
    }

    // The site's robots shown online in a picture newer than anything the test did so far. A
    // loaded machine can hold the simulator silent for longer than the client waits for robot
    // states; the client then shows the robots offline until their states come again.
    void AwaitSiteLive(Program& client)
    {
        const int robots = m_robots;
        client.Drain();
        EXPECT_FALSE(client.Next([robots](const Shot& s) { return s.online >= robots * 9 / 10; }, 120000).path.isEmpty())
            << "the robots did not come back online";
    }

    // Unfolds the robot's card at the row of the robot list. A click that comes while the client
    // builds the list anew lands on no row, so the row is clicked again once the robots are back.
    Shot UnfoldCard(Program& client, const QPoint& row)
    {
        for (int tries = 0; tries < 4; ++tries) {
            AwaitSiteLive(client);
            screen.Click(row);
            const Shot card = Await(client, QStringLiteral("UnfoldItem"), 60000);
            if (!card.path.isEmpty())
                return card;
        }
        return Shot();
    }

    // Clicks a button of the robot's card in the robot list and returns the first picture that
    // shows what it opens. When the robots go offline and come back, the client builds the list
    // anew: the card folds and the rows move. So each try takes the button from a picture newer
    // than the last click, and unfolds the card at the row again when it is gone.
    Shot FromCard(Program& client, const QPoint& row, const QString& button, const QString& opens)
    {
        for (int tries = 0; tries < 4; ++tries) {
            Shot card = Fresh(client);
            if (!card.Shows(QStringLiteral("UnfoldItem")))
                card = UnfoldCard(client, row);
            const QRect at = card.Widget(button);
            if (at.isEmpty())
                continue;
            screen.Click(at.center());
            const Shot opened = Await(client, opens, 60000);
            if (!opened.path.isEmpty())
                return opened;
        }
        return Shot();
    }

    // Looks a robot up in the map bar until the search result panel shows. A robot the client
    // shows offline for the moment is not found; the prompt that says so is confirmed and the
    // search asked again once the robots are back online.
    Shot SearchRobot(Program& client, const QString& robot)
    {
        const QString result = QStringLiteral("m_pSearchResultWidget");
        const QString prompt = QStringLiteral("CWarnDialog");
        for (int tries = 0; tries < 4; ++tries) {
            AwaitSiteLive(client);
            const Shot bar = Await(client, QStringLiteral("m_pEdtMapSearchInfo"));
            screen.Click(bar.Widget(QStringLiteral("m_pEdtMapSearchInfo")).center());
            screen.Key(QStringLiteral("ctrl+a"));
            screen.Type(robot);
            screen.Click(bar.Widget(QStringLiteral("m_pBtnMapSearch")).center());
            const Shot answer =
                client.Next([&](const Shot& s) { return s.Shows(result) || s.Shows(prompt); }, 120000);
            if (answer.path.isEmpty() || answer.Shows(result))
                return answer;
            const QRect dialog = answer.Widget(prompt);
            for (const QRect& r : answer.widgets.value(QStringLiteral("m_pBtnConfirm")))
                if (dialog.contains(r.center()))
                    screen.Click(r.center());
            EXPECT_FALSE(AwaitGone(client, prompt).path.isEmpty()) << "the search's prompt stayed open";
        }
        return Shot();
    }

    // Opens an operate page of the Control tab with its button, photographs it and goes back.
    void OperatePage(Program& client, const QString& button, const QString& step)
    {
        const Shot shot = Await(client, button);
        ASSERT_FALSE(shot.path.isEmpty()) << "no " << button.toStdString() << " on the Control page";
        ExpectDrawn(shot, button);
        screen.Click(shot.Widget(button).center());
        const Shot page = Await(client, QStringLiteral("m_pBtnGoback"));
        ASSERT_FALSE(page.path.isEmpty()) << button.toStdString() << " opened no operate page";
        Capture(step, page.Widget(QStringLiteral("m_pPageOperate")));
        ExpectDrawn(page, QStringLiteral("m_pBtnGoback"));
        screen.Click(page.Widget(QStringLiteral("m_pBtnGoback")).center());
        EXPECT_FALSE(AwaitGone(client, QStringLiteral("m_pBtnGoback")).path.isEmpty()) << "the page stayed";
    }

    // A visible window of the program that was not among `known` and whose place `wanted`
    // accepts, once the X server shows it; its id, or an empty one when none came.
    QString AwaitNewWindow(Program& program, const QStringList& known, const std::function<bool(const QRect&)>& wanted,
                           int timeoutMs = 120000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && program.Running()) {
            for (const QString& id : screen.WindowIdsOf(program.process.processId()))
                if (!known.contains(id) && wanted(screen.Geometry(id)))
                    return id;
            QThread::msleep(100);
        }
        return QString();
    }

    // Waits until the window is no longer shown; whether it went within the deadline.
    bool AwaitWindowGone(Program& program, const QString& window, int timeoutMs = 120000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && program.Running()) {
            if (!screen.WindowIdsOf(program.process.processId()).contains(window))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The toast that tells a command's outcome, over the robot's details dialog and its light
    // table: the robot paused from its details, then set going again. A toast lasts seconds,
    // and a loaded machine announces its pictures seldom: each toast is caught by its window,
    // and the pointer holds it (its time stands still while the pointer is over it) until a
    // picture reports it. The first shows where toasts over the dialog come; the pointer waits
    // there for the second, which holds from its start, and is photographed whole. Its text
    // stands out from what lies under it at least 4.5:1, as WCAG asks of normal text.
    void PhotographToast(Program& client, const QString& step)
    {
        const QString hover = QStringLiteral("CHoverDialog");
        const Shot shown = Await(client, QStringLiteral("CDeviceDetailsWidget"));
        const QRect dialog = shown.Widget(QStringLiteral("CDeviceDetailsWidget"));
        const auto inside = [](const Shot& shot, const QString& name, const QRect& area) {
            for (const QRect& r : shot.widgets.value(name))
                if (area.contains(r.center()))
                    return r;
            return QRect();
        };
        const auto pointAt = [this](const QPoint& p) {
            screen.Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        };
        // The pointer's tip at a toast's lower left corner, its arrow away from the text.
        const auto tipOf = [](const QRect& toast) { return toast.bottomLeft() + QPoint(6, -6); };
        const auto heldAt = [&](const QPoint& tip) {
            return client.Next([&](const Shot& s) { return s.Widget(hover).contains(tip); }, 120000);
        };
        const QRect pause = inside(shown, QStringLiteral("m_pBtnPause"), dialog);
        const QRect resume = inside(shown, QStringLiteral("m_pBtnContinue"), dialog);
        ASSERT_FALSE(pause.isEmpty() || resume.isEmpty()) << "no Pause and Continue in the robot's details";
        const qint64 pid = client.process.processId();

        // The first toast: the pointer goes to it once its window shows. When it went before
        // the pointer came (a stalled machine), Pause is asked again.
        QRect first;
        for (int tries = 0; tries < 4 && first.isEmpty(); ++tries) {
            const QStringList known = screen.WindowIdsOf(pid);
            screen.Click(pause.center());
            const QString window = AwaitNewWindow(client, known, [](const QRect&) { return true; }, 60000);
            if (window.isEmpty())
                continue;
            const QPoint tip = tipOf(screen.Geometry(window));
            pointAt(tip);
            first = heldAt(tip).Widget(hover);
        }
        ASSERT_FALSE(first.isEmpty()) << "no toast after Pause";
        const QImage under = [&] {
            pointAt(dialog.topLeft() + QPoint(20, 10));   // the toast fades and goes
            AwaitGone(client, hover);
            Fresh(client);
            return screen.Capture();
        }();

        // The second: Continue clicked and the pointer moved to the first toast's place in one
        // run of xdotool, long before the client hears back from the robot's server.
        const QPoint tip = tipOf(first);
        const QStringList known = screen.WindowIdsOf(pid);
        screen.Xdo({QStringLiteral("mousemove"), QString::number(resume.center().x()),
                    QString::number(resume.center().y()), QStringLiteral("sleep"), QStringLiteral("0.15"),
                    QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                    QString::number(tip.x()), QString::number(tip.y())});
        const QString window = AwaitNewWindow(client, known, [&tip](const QRect& r) { return r.contains(tip); });
        ASSERT_FALSE(window.isEmpty()) << "no toast after Continue over " << tip.x() << "," << tip.y();
        pointAt(tip + QPoint(1, 0));   // a move inside tells the client the pointer is there
        const Shot toast = heldAt(tip);
        ASSERT_FALSE(toast.path.isEmpty()) << "the toast after Continue did not stay under the pointer";
        const QRect box = toast.Widget(hover);
        const QRect text = inside(toast, QStringLiteral("m_pLabelText"), box);
        ASSERT_FALSE(text.isEmpty()) << "the toast shows no text";
        EXPECT_TRUE(Settle(text)) << step.toStdString() << ": the toast's text did not come to rest";
        const QImage picture = screen.Capture();
        EXPECT_TRUE(!picture.isNull() && picture.save(m_folder + QStringLiteral("/") + step + QStringLiteral(".png")))
            << "no capture for " << step.toStdString();
        std::fprintf(stderr, "captured %s\n", qPrintable(step));
        EXPECT_GT(MeanLuminance(under, box), 0.5)
            << "the toast at " << box.x() << "," << box.y() << " does not lie over the light table";
        const TextOnBackdrop measured = MeasureText(picture, text);
        std::fprintf(stderr, "toast text %s on %s: %.1f:1\n", qPrintable(ColourName(measured.text)),
                     qPrintable(ColourName(measured.backdrop)), measured.ratio);
        EXPECT_GE(measured.ratio, 4.5) << "the toast's text " << ColourName(measured.text).toStdString() << " on "
                                       << ColourName(measured.backdrop).toStdString() << ": " << measured.ratio
                                       << ":1";
        pointAt(dialog.topLeft() + QPoint(20, 10));   // the toast fades and goes
    }

    // The loading dialog of a map switch, over the lightest and over the darkest part of the
    // main window. The switch's preparation waits for the web service, which holds its answers
    // back meanwhile; the dialog, shown where it comes, is moved there (no window manager:
    // xdotool moves it) and photographed at each. Its text stands out from what lies under it
    // at least 4.5:1 at both; then the answers go and the switch ends.
    void PhotographMapLoading(Program& client, const QString& step)
    {
        const QImage under = [&] {
            Fresh(client);
            return screen.Capture();
        }();
        const QRect maps = Await(client, QStringLiteral("m_pComboBoxMap")).Widget(QStringLiteral("m_pComboBoxMap"));
        ASSERT_FALSE(maps.isEmpty()) << "no map list";
        site.sim->SetAnswerDelay(600000);
        struct Release
        {
            E2e::Site& site;
            ~Release() { site.sim->SetAnswerDelay(0); }
        } release{site};
        // The list opens as a window of its own; the keys go to it.
        const QStringList known = screen.WindowIdsOf(client.process.processId());
        screen.Click(maps.center());
        ASSERT_FALSE(AwaitNewWindow(client, known, [](const QRect&) { return true; }).isEmpty())
            << "the map list did not open";
        screen.Key(QStringLiteral("Down"));
        screen.Key(QStringLiteral("Return"));
        const Shot loading = Await(client, QStringLiteral("CLoadingDialog"), 120000);
        ASSERT_FALSE(loading.path.isEmpty()) << "no loading dialog on a map switch";
        const QRect shown = loading.Widget(QStringLiteral("CLoadingDialog"));
        QString window;
        for (const QString& id : screen.WindowIdsOf(client.process.processId()))
            if (screen.Geometry(id) == shown)
                window = id;
        ASSERT_FALSE(window.isEmpty()) << "the loading dialog's window is not found at " << shown.x() << ","
                                       << shown.y();
        const std::pair<QPoint, QPoint> places = LightestAndDarkest(under, shown.size());
        for (const bool light : {true, false}) {
            const QPoint place = light ? places.first : places.second;
            const QString name = step + (light ? QStringLiteral("-over-light") : QStringLiteral("-over-dark"));
            screen.Xdo({QStringLiteral("windowmove"), window, QString::number(place.x()), QString::number(place.y())});
            const Shot moved = client.Next(
                [&place](const Shot& s) { return s.Widget(QStringLiteral("CLoadingDialog")).topLeft() == place; }, 60000);
            ASSERT_FALSE(moved.path.isEmpty()) << "the loading dialog did not move to " << place.x() << "," << place.y();
            const QRect box = moved.Widget(QStringLiteral("CLoadingDialog"));
            QRect text;
            for (const QRect& r : moved.widgets.value(QStringLiteral("m_pLabelText")))
                if (box.contains(r.center()))
                    text = r;
            ASSERT_FALSE(text.isEmpty()) << "the loading dialog shows no text";
            Fresh(client);
            const QImage picture = screen.Capture();
            EXPECT_TRUE(!picture.isNull() && picture.save(m_folder + QStringLiteral("/") + name + QStringLiteral(".png")))
                << "no capture for " << name.toStdString();
            std::fprintf(stderr, "captured %s\n", qPrintable(name));
            const double luminance = MeanLuminance(under, box);
            if (light)
                EXPECT_GT(luminance, 0.5) << "the lightest part of the window is not light: " << luminance;
            else
                EXPECT_LT(luminance, 0.2) << "the darkest part of the window is not dark: " << luminance;
            const TextOnBackdrop measured = MeasureText(picture, text);
            std::fprintf(stderr, "loading text %s on %s over %s: %.1f:1\n", qPrintable(ColourName(measured.text)),
                         qPrintable(ColourName(measured.backdrop)), light ? "light" : "dark", measured.ratio);
            EXPECT_GE(measured.ratio, 4.5) << "the loading dialog's text " << ColourName(measured.text).toStdString()
                                           << " on " << ColourName(measured.backdrop).toStdString() << " over the "
                                           << (light ? "light" : "dark") << " part: " << measured.ratio << ":1";
        }
    }

    // The places of an area of the given size on the picture whose mean luminance is highest
    // and lowest, on a grid of 4 pixels.
    static std::pair<QPoint, QPoint> LightestAndDarkest(const QImage& picture, const QSize& size)
    {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        const int w = image.width(), h = image.height();
        // Sums of the luminance above and left of each pixel.
        std::vector<double> sums(size_t(w + 1) * (h + 1), 0.0);
        const auto at = [w](int x, int y) { return size_t(y) * (w + 1) + x; };
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            double row = 0.0;
            for (int x = 0; x < w; ++x) {
                row += RelativeLuminance(line[x]);
                sums[at(x + 1, y + 1)] = sums[at(x + 1, y)] + row;
            }
        }
        QPoint lightest, darkest;
        double most = -1.0, least = 1e300;
        for (int y = 0; y + size.height() <= h; y += 4)
            for (int x = 0; x + size.width() <= w; x += 4) {
                const int r = x + size.width(), b = y + size.height();
                const double sum = sums[at(r, b)] - sums[at(x, b)] - sums[at(r, y)] + sums[at(x, y)];
                if (sum > most)
                    most = sum, lightest = QPoint(x, y);
                if (sum < least)
                    least = sum, darkest = QPoint(x, y);
            }
        return {lightest, darkest};
    }

    std::string m_displayError;
    const int m_displayNumber = CVirtualDisplay::ChosenNumber(kDisplayVariable, m_displayError);
    E2e::Site site;
    E2e::Screen screen;
    QTemporaryDir work;
    E2e::ProgramFolder programs;
    QString m_folder;
    int m_robots = 0;   // the grid map's robots
};

TEST_P(WindowGallery, EveryWindowAnOperatorOpens)
{
    Program client(screen, programs.client, m_folder + QStringLiteral("/client"), kClientWidgets);
    ASSERT_TRUE(LogIn(client, 2, true)) << "no login window: " << client.Errors();
    const int robots = site.RobotCount("G1");
    m_robots = robots;
    const Shot shown =
        client.Next([robots](const Shot& s) { return s.map == QLatin1String("G1") && s.online >= robots * 9 / 10; },
                    120000);
    ASSERT_FALSE(shown.path.isEmpty()) << "the grid map's robots never showed online: " << client.Errors();

    // The main window with each side tab.
    const Shot tabs = Await(client, QStringLiteral("m_pWidgetControl"));
    const QRect panel = tabs.Widget(QStringLiteral("m_pTabWidget"));
    Capture(QStringLiteral("03-main-monitor"), panel, Rows(tabs));
    ExpectDrawn(tabs, QStringLiteral("m_pBtnSelect"));
    ExpectDrawn(tabs, QStringLiteral("m_pBtnMenu"));
    ExpectDrawn(tabs, QStringLiteral("m_pBtnDeviceListExport"));
    screen.Click(tabs.Widget(QStringLiteral("m_pWidgetControl")).center());
    Await(client, QStringLiteral("m_pBtnSynchronize"));
    Capture(QStringLiteral("04-main-control"), panel);
    screen.Click(tabs.Widget(QStringLiteral("m_pWidgetDashboard")).center());
    AwaitGone(client, QStringLiteral("m_pBtnSynchronize"));
    Capture(QStringLiteral("05-main-dashboard"), panel,
            {Await(client, QStringLiteral("m_pPageDashboard")).Widget(QStringLiteral("m_pPageDashboard"))});
    screen.Click(tabs.Widget(QStringLiteral("m_pWidgetMonitor")).center());
    Await(client, QStringLiteral("m_pDeviceListWidget"));

    // The map: its buttons, zoomed in, zoomed out, the legend.
    {
        const Shot shot = Await(client, QStringLiteral("EmapZoomInWndButton"));
        ASSERT_FALSE(shot.path.isEmpty()) << "no zoom buttons on the map";
        for (const char* name : {"EmapZoomInWndButton", "EmapZoomOutWndButton", "EmapZoomRestoreWndButton",
                                 "EmapToolBarButton"})
            ExpectDrawn(shot, QString::fromLatin1(name));
        // The buttons zoom while held down; a held button is pressed for a while on purpose.
        auto hold = [this](const QRect& button, int ms) {
            screen.Xdo({QStringLiteral("mousemove"), QString::number(button.center().x()),
                        QString::number(button.center().y())});
            screen.Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
            QThread::msleep(ms);
            screen.Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        };
        hold(shot.Widget(QStringLiteral("EmapZoomInWndButton")), 1500);
        Fresh(client);
        Save(QStringLiteral("06-map-zoomed-in"));
        hold(shot.Widget(QStringLiteral("EmapZoomOutWndButton")), 2500);
        Fresh(client);
        Save(QStringLiteral("07-map-zoomed-out"));
        screen.Click(shot.Widget(QStringLiteral("EmapZoomRestoreWndButton")).center());
        screen.Click(shot.Widget(QStringLiteral("EmapToolBarButton")).center());
        const Shot legend = Await(client, QStringLiteral("EmapToolBarElementWnd"));
        EXPECT_FALSE(legend.path.isEmpty()) << "no legend";
        Capture(QStringLiteral("08-map-legend"), legend.Widget(QStringLiteral("EmapToolBarElementWnd")));
        screen.Click(shot.Widget(QStringLiteral("EmapToolBarButton")).center());
        AwaitGone(client, QStringLiteral("EmapToolBarElementWnd"));
    }

    // The Monitor tab's lists: the switch, the tasks, the charging piles, the key points.
    {
        const Shot tasks = SwitchList(client, 2, QStringLiteral("m_pTaskListWidget"), QStringLiteral("09-list-switch"));
        Capture(QStringLiteral("10-task-list"), panel, Rows(tasks));
        const Shot piles = SwitchList(client, 3, QStringLiteral("m_pChargingPileListWidget"));
        Capture(QStringLiteral("11-charging-pile-list"), panel, Rows(piles));
        const Shot points = SwitchList(client, 4, QStringLiteral("m_pKeyPointListWidget"));
        Capture(QStringLiteral("12-key-point-list"), panel, Rows(points));
        SwitchList(client, 1, QStringLiteral("m_pDeviceListWidget"));
    }

    // The robot list: a robot's card, its details, its exclude dialog, the export.
    {
        const QRect list =
            Await(client, QStringLiteral("CCommonListWidget")).Widget(QStringLiteral("m_pDeviceListWidget"));
        ASSERT_FALSE(list.isEmpty()) << "no robot list";
        const QPoint row(list.left() + 40, list.top() + 140);
        const Shot card = UnfoldCard(client, row);
        EXPECT_FALSE(card.path.isEmpty()) << "no card under the clicked robot";
        Capture(QStringLiteral("13-robot-card"), panel, Rows(card));
        if (card.Shows(QStringLiteral("m_pBtnMoreDetails"))) {
            const Shot dialog = FromCard(client, row, QStringLiteral("m_pBtnMoreDetails"),
                                         QStringLiteral("CDeviceDetailsWidget"));
            EXPECT_FALSE(dialog.path.isEmpty()) << "no robot details dialog";
            // Its figures follow the robot: the command bar and the head's frame settle.
            Fresh(client);
            Save(QStringLiteral("14-robot-details"));
            if (!dialog.path.isEmpty())
                PhotographToast(client, QStringLiteral("14-robot-details-toast"));
            CloseDialog(client, QStringLiteral("CDeviceDetailsWidget"));
        }
        if (card.Shows(QStringLiteral("m_pBtnExclude"))) {
            // The exclude dialog: a base dialog whose title bar holds the one close button.
            const Shot asked =
                FromCard(client, row, QStringLiteral("m_pBtnExclude"), QStringLiteral("m_pDialogCloseBtn"));
            EXPECT_FALSE(asked.path.isEmpty()) << "no exclude dialog";
            if (!asked.path.isEmpty()) {
                const QRect close = asked.Widget(QStringLiteral("m_pDialogCloseBtn"));
                QRect dialog = close;
                for (const QRect& r : asked.widgets.value(QStringLiteral("CBaseDialogClass")))
                    if (r.contains(close.center()))
                        dialog = r;
                Capture(QStringLiteral("15-robot-exclude"), dialog);
                ExpectDrawn(asked, QStringLiteral("m_pDialogCloseBtn"));
                screen.Click(close.center());
                EXPECT_FALSE(AwaitGone(client, QStringLiteral("m_pDialogCloseBtn")).path.isEmpty())
                    << "the exclude dialog stayed open";
            }
        }
        const Shot head = Await(client, QStringLiteral("m_pBtnDeviceListExport"));
        screen.Click(head.Widget(QStringLiteral("m_pBtnDeviceListExport")).center());
        PhotographAndClose(client, QStringLiteral("m_pTableWidgetExport"), QStringLiteral("16-list-export"),
                           QStringLiteral("m_pDialogCloseBtn"));
    }

    // The search result panel: a robot looked up in the map bar.
    {
        EXPECT_FALSE(SearchRobot(client, QStringLiteral("12")).path.isEmpty()) << "no search result";
        PhotographAndClose(client, QStringLiteral("m_pSearchResultWidget"), QStringLiteral("17-search-result"),
                           QStringLiteral("m_pLabelClose"));
    }

    // The alarm centre.
    {
        const Shot shot = Await(client, QStringLiteral("m_pBtnShowAlarmCenter"));
        ExpectDrawn(shot, QStringLiteral("m_pBtnShowAlarmCenter"));
        screen.Click(shot.Widget(QStringLiteral("m_pBtnShowAlarmCenter")).center());
        EXPECT_FALSE(Await(client, QStringLiteral("m_pBtnReset")).path.isEmpty()) << "no alarm centre";
        const Shot open = Await(client, QStringLiteral("m_pDialogCloseBtn"));
        Capture(QStringLiteral("18-alarm-centre"), open.Widget(QStringLiteral("CAlarmCenterWindow")));
        ExpectDrawn(open, QStringLiteral("m_pDialogCloseBtn"));
        screen.Click(open.Widget(QStringLiteral("m_pDialogCloseBtn")).center());
        EXPECT_FALSE(AwaitGone(client, QStringLiteral("m_pBtnReset")).path.isEmpty()) << "the alarm centre stayed";
    }

    // The Control tab's operate pages this platform offers.
    {
        screen.Click(tabs.Widget(QStringLiteral("m_pWidgetControl")).center());
        ASSERT_FALSE(Await(client, QStringLiteral("m_pBtnKnockOffEdit")).path.isEmpty()) << "no Control page";
        OperatePage(client, QStringLiteral("m_pBtnKnockOffEdit"), QStringLiteral("19-control-knock-off"));
        OperatePage(client, QStringLiteral("m_pBtnCameraEdit"), QStringLiteral("20-control-camera"));
        screen.Click(tabs.Widget(QStringLiteral("m_pWidgetMonitor")).center());
        Await(client, QStringLiteral("m_pDeviceListWidget"));
    }

    // The title bar's menu, the settings, the about box, the screen lock.
    {
        const Shot shot = Await(client, QStringLiteral("m_pBtnMenu"));
        screen.Click(shot.Widget(QStringLiteral("m_pBtnMenu")).center());
        const Shot menu = Await(client, QStringLiteral("m_pBtnSetup"));
        EXPECT_FALSE(menu.path.isEmpty()) << "no title bar menu";
        Capture(QStringLiteral("21-title-menu"), menu.Widget(QStringLiteral("CMenuWidget")));
        ExpectDrawn(menu, QStringLiteral("m_pBtnSetup"));
        if (!menu.path.isEmpty()) {
            screen.Click(menu.Widget(QStringLiteral("m_pBtnSetup")).center());
            const Shot setup = Await(client, QStringLiteral("CParamSetup"));
            EXPECT_FALSE(setup.path.isEmpty()) << "no settings dialog";
            Capture(QStringLiteral("22-settings"), setup.Widget(QStringLiteral("CParamSetup")));
            CloseDialog(client, QStringLiteral("CParamSetup"));
        }
        screen.Click(Await(client, QStringLiteral("m_pBtnMenu")).Widget(QStringLiteral("m_pBtnMenu")).center());
        const Shot again = Await(client, QStringLiteral("m_pBtnAbout"));
        if (!again.path.isEmpty()) {
            screen.Click(again.Widget(QStringLiteral("m_pBtnAbout")).center());
            const Shot about = Await(client, QStringLiteral("CAboutWindow"));
            EXPECT_FALSE(about.path.isEmpty()) << "no about box";
            Capture(QStringLiteral("23-about"), about.Widget(QStringLiteral("CAboutWindow")));
            CloseDialog(client, QStringLiteral("CAboutWindow"));
        }
        screen.Click(Await(client, QStringLiteral("m_pBtnMenu")).Widget(QStringLiteral("m_pBtnMenu")).center());
        const Shot third = Await(client, QStringLiteral("m_pWidgetLock"));
        if (!third.path.isEmpty()) {
            screen.Click(third.Widget(QStringLiteral("m_pWidgetLock")).center());
            AwaitGone(client, QStringLiteral("CMenuWidget"));
            // Locked: the next click wakes the client and asks for the password.
            screen.Click(QPoint(GetParam().width() / 2, GetParam().height() / 2));
            const Shot lock = Await(client, QStringLiteral("CLockWindow"));
            EXPECT_FALSE(lock.path.isEmpty()) << "no screen lock";
            if (!lock.path.isEmpty()) {
                // The password field's caret blinks: the window never stays the same between
                // two slow looks, so the picture waits for one of the client's own instead.
                Fresh(client);
                Save(QStringLiteral("24-screen-lock"));
                ExpectDrawn(lock, QStringLiteral("m_pBtnUnLock"));
                screen.Click(lock.Widget(QStringLiteral("m_pLineEditPassword")).center());
                screen.Type(QString::fromLatin1(kPassword));
                screen.Key(QStringLiteral("Return"));
                EXPECT_FALSE(AwaitGone(client, QStringLiteral("CLockWindow")).path.isEmpty()) << "still locked";
            }
        }
    }

    // The map bar: map options and the map list.
    {
        const Shot options = ClickUntil(screen, client, QStringLiteral("m_pBtnMapOption"),
                                        [](const Shot& s) { return s.Shows(QStringLiteral("CMapOptionWidget")); });
        EXPECT_FALSE(options.path.isEmpty()) << "no map options";
        Capture(QStringLiteral("25-map-options"), options.Widget(QStringLiteral("CMapOptionWidget")));
        ClickAway(client, QStringLiteral("CMapOptionWidget"));
        // The list opens as a window of its own over the choice; Escape closes it.
        const QRect maps = Await(client, QStringLiteral("m_pComboBoxMap")).Widget(QStringLiteral("m_pComboBoxMap"));
        const QStringList known = screen.WindowIdsOf(client.process.processId());
        screen.Click(maps.center());
        const QString list =
            AwaitNewWindow(client, known, [&maps](const QRect& r) { return r.width() < 1000 && r.contains(maps.center()); });
        EXPECT_FALSE(list.isEmpty()) << "the map list did not open";
        if (!list.isEmpty()) {
            Capture(QStringLiteral("26-map-list"), screen.Geometry(list));
            screen.Key(QStringLiteral("Escape"));
            AwaitWindowGone(client, list);
        }
    }

    // A short recording for the player.
    QString recordFolder;
    {
        // The map list's popup may still be open when its Escape was lost: then the first click
        // only closes it.
        const Shot menu = ClickUntil(screen, client, QStringLiteral("m_pBtnMapOption"),
                                     [](const Shot& s) { return s.Shows(QStringLiteral("m_pBtnMapRecord")); });
        ASSERT_FALSE(menu.path.isEmpty()) << "no map options";
        screen.Click(menu.Widget(QStringLiteral("m_pBtnMapRecord")).center());
        const Shot recording = client.Next([](const Shot& s) { return s.recording == 1; }, 120000);
        ASSERT_FALSE(recording.path.isEmpty()) << "the recording did not start";
        recordFolder = recording.folder;
        // A few seconds of robots for the player; the indicator counts them.
        const Shot counted = client.Next(
            [&recording](const Shot& s) { return s.atMs - recording.atMs >= 5000 && s.Shows(QStringLiteral("CVideoRecordWidget")); },
            120000);
        EXPECT_FALSE(counted.path.isEmpty()) << "no recording indicator";
        Save(QStringLiteral("27-recording"));
        ExpectDrawn(counted, QStringLiteral("m_pBtnEndVideo"));
        const Shot end = Await(client, QStringLiteral("m_pBtnEndVideo"));
        screen.Click(end.Widget(QStringLiteral("m_pBtnEndVideo")).center());
        ASSERT_FALSE(client.Next([](const Shot& s) { return s.recording == 0; }, 120000).path.isEmpty())
            << "the recording did not stop";
    }

    // The close question, answered with Cancel.
    {
        const Shot shot = client.NextAny();
        QRect close;
        for (const QRect& r : shot.widgets.value(QStringLiteral("m_pBtnClose")))
            if (r.top() < 60 && r.left() > close.left())
                close = r;
        ASSERT_FALSE(close.isEmpty()) << "no close button in the title bar";
        screen.Click(close.center());
        const Shot asked = Await(client, QStringLiteral("CWarnDialog"));
        EXPECT_FALSE(asked.path.isEmpty()) << "no close question";
        const QRect dialog = asked.Widget(QStringLiteral("CWarnDialog"));
        Capture(QStringLiteral("28-close-question"), dialog);
        for (const QRect& r : asked.widgets.value(QStringLiteral("m_pBtnClose")))
            if (dialog.contains(r.center()))
                ExpectDrawn(asked, QStringLiteral("m_pBtnClose"));
        for (const QRect& r : asked.widgets.value(QStringLiteral("m_pBtnCancel")))
            if (dialog.contains(r.center()))
                screen.Click(r.center());
        EXPECT_FALSE(AwaitGone(client, QStringLiteral("CWarnDialog")).path.isEmpty()) << "the question stayed";
    }

    // The loading dialog of a map switch.
    PhotographMapLoading(client, QStringLiteral("28-map-loading"));
    client.Kill();

    // The Control pages a ZOR-C platform offers: timed boot, picking orifices, running parameters.
    {
        Program zorC(screen, programs.client, m_folder + QStringLiteral("/client-zor-c"), kClientWidgets);
        ASSERT_TRUE(LogIn(zorC, 3, false)) << "no login window: " << zorC.Errors();
        const Shot tabsC = Await(zorC, QStringLiteral("m_pWidgetControl"), 120000);
        ASSERT_FALSE(tabsC.path.isEmpty()) << "the ZOR-C client's main window never came: " << zorC.Errors();
        screen.Click(tabsC.Widget(QStringLiteral("m_pWidgetControl")).center());
        ASSERT_FALSE(Await(zorC, QStringLiteral("m_pBtnBookBootEdit")).path.isEmpty()) << "no ZOR-C Control page";
        Capture(QStringLiteral("29-control-zor-c"), tabsC.Widget(QStringLiteral("m_pTabWidget")));
        OperatePage(zorC, QStringLiteral("m_pBtnBookBootEdit"), QStringLiteral("30-control-book-boot"));
        OperatePage(zorC, QStringLiteral("m_pBtnPickingOrificeSwitchEdit"), QStringLiteral("31-control-picking-orifice"));
        OperatePage(zorC, QStringLiteral("m_pBtnRuningParamEdit"), QStringLiteral("32-control-running-parameters"));
        zorC.Kill();
    }

    // The self-update window: the server offers a file the installation lacks, sent slowly
    // enough that the window shows its notes and progress for a while.
    {
        // The folder's programs are hard links to the build's: a new file, never one
        // written through the link.
        QFile updater(QDir(programs.folder).filePath(QStringLiteral("Update")));
        QFile::remove(updater.fileName());
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
        updater.close();
        CSimFileService& files = site.sim->Web().Files();
        files.PutFile("UpdateInfo.txt", "Shelf rows drawn as storage\r\nChargers listed by wall\r\n");
        files.PutFile("readme.txt", std::string(4096, 'q'));
        files.SetListed("readme.txt");
        files.SetDribble("readme.txt", 120, 500);
        Program updating(screen, programs.client, m_folder + QStringLiteral("/client-update"), kClientWidgets);
        ASSERT_TRUE(LogIn(updating, 2, false)) << "no login window: " << updating.Errors();
        const QString window = AwaitWindow(updating, QStringLiteral("^Update$"));
        EXPECT_FALSE(window.isEmpty()) << "no update window: " << updating.Errors();
        if (!window.isEmpty())
            Capture(QStringLiteral("33-update"), screen.Geometry(window));
        updating.Kill();
        files.RemoveFile("readme.txt");
        QFile::remove(updater.fileName());
    }

    // The player with the recording.
    QStringList files;
    QDirIterator it(recordFolder, {QStringLiteral("*.rcd")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.isEmpty()) << "no recording in " << recordFolder.toStdString();
    {
        Program player(screen, programs.player, m_folder + QStringLiteral("/player"), kPlayerWidgets);
        ASSERT_TRUE(player.Start({}, work.path()));
        const Shot first = Await(player, QStringLiteral("m_pBtnSelectFile"), 120000);
        ASSERT_FALSE(first.path.isEmpty()) << player.Errors();
        QRect windows;
        for (const QRect& r : screen.WindowsOf(player.process.processId()))
            windows |= r;
        Capture(QStringLiteral("34-player"), windows.isEmpty() ? Whole() : windows);
        const bool chosen =
            ChooseFile(screen, player, first.Widget(QStringLiteral("m_pBtnSelectFile")).center(), files.last(),
                       [this](const QRect& chooser) { Capture(QStringLiteral("35-player-open-file"), chooser); });
        ASSERT_TRUE(chosen) << "the file dialog did not take " << files.last().toStdString();
        const Shot opened = player.Next([](const Shot& s) { return s.seq == 0; }, 120000);
        ASSERT_FALSE(opened.path.isEmpty()) << "the recording did not open: " << player.Errors();
        Capture(QStringLiteral("36-player-opened"), opened.Widget(QStringLiteral("m_pWidgetMap")));
        ClickUntil(screen, player, QStringLiteral("m_pBtnStartPlay"), [](const Shot& s) { return s.seq > 0; });
        Fresh(player);
        Save(QStringLiteral("37-player-playing"));
        for (const auto& [name, step] : {std::make_pair("m_pBtnDevDetail", "38-player-robots"),
                                         std::make_pair("m_pBtnFileDetail", "39-player-files"),
                                         std::make_pair("m_pBtnParamSet", "40-player-settings")}) {
            const QRect button = player.NextAny().Widget(QString::fromLatin1(name));
            if (button.isEmpty())
                continue;
            screen.Click(button.center());
            Fresh(player);
            Save(QString::fromLatin1(step));
            screen.Click(button.center());
            Fresh(player);
        }
        player.process.terminate();
        EXPECT_TRUE(player.process.waitForFinished(120000)) << "the player did not end";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowGallery, ::testing::Values(QSize(1920, 1080), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
