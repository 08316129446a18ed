// Every window an operator opens, photographed at the desktop sizes the client is made for:
// 1920 x 1080 and 1366 x 768, the smallest it starts on without asking. The client runs as a
// process on a virtual X server against the simulator playing the full site and is driven
// with xdotool as an operator drives it: the login, the main window with each side tab, the
// map zoomed in and out with its legend, the robot list's card, the robot's details and its
// exclude dialog, the list switch, the alarm centre, the title bar's menu with the settings
// and the about box, the map bar's options and map list, the close question; then the player
// with a recording made in the run, its lists and its settings.
//
// The pictures go to "screenshots/windows-WxH" in the build folder, one per step; the test
// checks that each window came up and that the buttons it names show something.
#include "OperatorSite.h"

#include <QColor>
#include <QDirIterator>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace {

using E2e::Program;
using E2e::Shot;

const QStringList kClientWidgets = {
    QStringLiteral("m_pWidgetMonitor"),       QStringLiteral("m_pWidgetControl"),
    QStringLiteral("m_pWidgetDashboard"),     QStringLiteral("m_pWidgetMap"),
    QStringLiteral("EmapZoomInWndButton"),    QStringLiteral("EmapZoomOutWndButton"),
    QStringLiteral("EmapZoomRestoreWndButton"), QStringLiteral("EmapToolBarButton"),
    QStringLiteral("EmapToolBarElementWnd"),  QStringLiteral("m_pBtnShowAlarmCenter"),
    QStringLiteral("m_pBtnReset"),            QStringLiteral("m_pDialogCloseBtn"),
    QStringLiteral("m_pBtnMenu"),             QStringLiteral("CMenuWidget"),
    QStringLiteral("m_pBtnSetup"),            QStringLiteral("m_pBtnAbout"),
    QStringLiteral("m_pBtnMapOption"),        QStringLiteral("m_pBtnMapRecord"),
    QStringLiteral("m_pBtnEndVideo"),         QStringLiteral("m_pComboBoxMap"),
    QStringLiteral("m_pDeviceListWidget"),    QStringLiteral("CCommonListWidget"),
    QStringLiteral("UnfoldItem"),             QStringLiteral("m_pBtnMoreDetails"),
    QStringLiteral("m_pBtnExclude"),          QStringLiteral("CDeviceDetailsWidget"),
    QStringLiteral("m_pBtnClose"),
    QStringLiteral("m_pBtnSelect"),           QStringLiteral("m_pMenuListSwitch"),
    QStringLiteral("CWarnDialog"),            QStringLiteral("m_pBtnConfirm"),
    QStringLiteral("m_pBtnCancel"),           QStringLiteral("CParamSetup"),
    QStringLiteral("CAboutWindow"),           QStringLiteral("CAlarmCenterWindow")};

const QStringList kPlayerWidgets = {QStringLiteral("m_pBtnSelectFile"), QStringLiteral("m_pBtnStartPlay"),
                                    QStringLiteral("m_pBtnDevDetail"),  QStringLiteral("m_pBtnParamSet"),
                                    QStringLiteral("m_pBtnFileDetail"), QStringLiteral("m_pWidgetMap")};

const char* const kPassword = "admin123";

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
    WindowGallery() : screen(GetParam()) {}

    void SetUp() override
    {
        ASSERT_TRUE(site.started) << "the simulator did not start";
        ASSERT_FALSE(screen.display.isEmpty()) << screen.error;
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(E2e::MakeProgramFolder(work.path(), programs, 2));
        // A compositing manager, as on an operator's desktop, so that shadows and round
        // corners show what lies under them.
        screen.StartCompositor();
        m_folder = QStringLiteral(QARVEL_SCREENSHOT_DIR "/windows-%1x%2").arg(GetParam().width()).arg(GetParam().height());
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

    // The whole screen once what was asked for had time to paint.
    void Capture(const QString& step, int settleMs = 800)
    {
        QThread::msleep(settleMs);
        EXPECT_TRUE(screen.Save(m_folder + QStringLiteral("/") + step + QStringLiteral(".png")))
            << "no capture for " << step.toStdString();
        std::fprintf(stderr, "captured %s\n", qPrintable(step));
    }

    Shot Await(Program& program, const QString& name, int timeoutMs = 15000)
    {
        return program.Next([&name](const Shot& s) { return s.Shows(name); }, timeoutMs);
    }
    Shot AwaitGone(Program& program, const QString& name, int timeoutMs = 15000)
    {
        return program.Next([&name](const Shot& s) { return !s.Shows(name); }, timeoutMs);
    }

    // A click on the window title bar's empty middle closes an open popup, as an operator does.
    void ClickAway()
    {
        screen.Click(QPoint(GetParam().width() / 2, 6));
        QThread::msleep(400);
    }

    // The close button of the window that came last: the one lowest right of the title bar.
    void CloseDialog(Program& program, const QString& window)
    {
        const Shot shot = Await(program, window);
        if (shot.path.isEmpty())
            return;
        // The close button nearest the window's top right corner, the main title bar's aside.
        const QPoint corner = shot.Widget(window).topRight();
        QRect close;
        int best = 1 << 30;
        for (const char* name : {"m_pDialogCloseBtn", "m_pBtnClose"})
            for (const QRect& r : shot.widgets.value(QString::fromLatin1(name))) {
                const int distance = (r.center() - corner).manhattanLength();
                if (distance < best && distance < 200)
                    close = r, best = distance;
            }
        if (close.isEmpty()) {
            screen.Key(QStringLiteral("Escape"));
        } else {
            screen.Click(close.center());
        }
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

    E2e::Site site;
    E2e::Screen screen;
    QTemporaryDir work;
    E2e::ProgramFolder programs;
    QString m_folder;
};

TEST_P(WindowGallery, EveryWindowAnOperatorOpens)
{
    Program client(screen, programs.client, m_folder + QStringLiteral("/client"), kClientWidgets);
    ASSERT_TRUE(client.Start({QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QString::number(site.WebPort()), QStringLiteral("--user"), QStringLiteral("admin"),
                              QStringLiteral("--platform-type"), QStringLiteral("2")},
                             work.path()));

    // The login window.
    QString login;
    QElapsedTimer waited;
    waited.start();
    while (login.isEmpty() && waited.elapsed() < 60000 && client.Running()) {
        login = screen.Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                            QStringLiteral("^Login")})
                    .split('\n')
                    .last();
        if (login.isEmpty())
            QThread::msleep(200);
    }
    ASSERT_FALSE(login.isEmpty()) << "no login window: " << client.Errors();
    Capture(QStringLiteral("01-login"), 1500);
    screen.Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), login});
    QThread::msleep(300);
    screen.Type(QString::fromLatin1(kPassword));
    Capture(QStringLiteral("02-login-password-typed"), 300);
    screen.Key(QStringLiteral("Return"));
    const int robots = site.RobotCount("G1");
    const Shot shown =
        client.Next([robots](const Shot& s) { return s.map == QLatin1String("G1") && s.online >= robots * 9 / 10; },
                    120000);
    ASSERT_FALSE(shown.path.isEmpty()) << "the grid map's robots never showed online: " << client.Errors();

    // The main window with each side tab.
    Capture(QStringLiteral("03-main-monitor"), 2000);
    const Shot tabs = Await(client, QStringLiteral("m_pWidgetControl"));
    ExpectDrawn(tabs, QStringLiteral("m_pBtnSelect"));
    ExpectDrawn(tabs, QStringLiteral("m_pBtnMenu"));
    screen.Click(tabs.Widget(QStringLiteral("m_pWidgetControl")).center());
    Capture(QStringLiteral("04-main-control"), 1500);
    screen.Click(tabs.Widget(QStringLiteral("m_pWidgetDashboard")).center());
    Capture(QStringLiteral("05-main-dashboard"), 2500);
    screen.Click(tabs.Widget(QStringLiteral("m_pWidgetMonitor")).center());
    QThread::msleep(800);

    // The map: its buttons, zoomed in, zoomed out, the legend.
    {
        const Shot shot = Await(client, QStringLiteral("EmapZoomInWndButton"));
        ASSERT_FALSE(shot.path.isEmpty()) << "no zoom buttons on the map";
        for (const char* name : {"EmapZoomInWndButton", "EmapZoomOutWndButton", "EmapZoomRestoreWndButton",
                                 "EmapToolBarButton"})
            ExpectDrawn(shot, QString::fromLatin1(name));
        auto hold = [this](const QRect& button, int ms) {
            screen.Xdo({QStringLiteral("mousemove"), QString::number(button.center().x()),
                        QString::number(button.center().y())});
            QThread::msleep(150);
            screen.Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
            QThread::msleep(ms);
            screen.Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        };
        hold(shot.Widget(QStringLiteral("EmapZoomInWndButton")), 1500);
        Capture(QStringLiteral("06-map-zoomed-in"), 1500);
        hold(shot.Widget(QStringLiteral("EmapZoomOutWndButton")), 2500);
        Capture(QStringLiteral("07-map-zoomed-out"), 1500);
        screen.Click(shot.Widget(QStringLiteral("EmapZoomRestoreWndButton")).center());
        screen.Click(shot.Widget(QStringLiteral("EmapToolBarButton")).center());
        Capture(QStringLiteral("08-map-legend"), 2000);
        screen.Click(shot.Widget(QStringLiteral("EmapToolBarButton")).center());
    }

    // The robot list: the list switch, a robot's card, its details and its exclude dialog.
    {
        const Shot shot = Await(client, QStringLiteral("m_pBtnSelect"));
        screen.Click(shot.Widget(QStringLiteral("m_pBtnSelect")).center());
        EXPECT_FALSE(Await(client, QStringLiteral("m_pMenuListSwitch")).path.isEmpty()) << "no list switch";
        Capture(QStringLiteral("09-list-switch"));
        ClickAway();

        const QRect list =
            Await(client, QStringLiteral("CCommonListWidget")).Widget(QStringLiteral("m_pDeviceListWidget"));
        ASSERT_FALSE(list.isEmpty()) << "no robot list";
        screen.Click(QPoint(list.left() + 40, list.top() + 140));
        const Shot card = Await(client, QStringLiteral("UnfoldItem"));
        EXPECT_FALSE(card.path.isEmpty()) << "no card under the clicked robot";
        Capture(QStringLiteral("10-robot-card"));
        const QRect details = card.Widget(QStringLiteral("m_pBtnMoreDetails"));
        if (!details.isEmpty()) {
            screen.Click(details.center());
            EXPECT_FALSE(Await(client, QStringLiteral("CDeviceDetailsWidget")).path.isEmpty())
                << "no robot details dialog";
            Capture(QStringLiteral("11-robot-details"), 1500);
            CloseDialog(client, QStringLiteral("CDeviceDetailsWidget"));
        }
        const QRect exclude = Await(client, QStringLiteral("UnfoldItem")).Widget(QStringLiteral("m_pBtnExclude"));
        if (!exclude.isEmpty()) {
            screen.Click(exclude.center());
            // The exclude dialog: a base dialog whose title bar holds the one close button.
            const Shot asked = Await(client, QStringLiteral("m_pDialogCloseBtn"));
            EXPECT_FALSE(asked.path.isEmpty()) << "no exclude dialog";
            Capture(QStringLiteral("12-robot-exclude"));
            if (!asked.path.isEmpty()) {
                screen.Click(asked.Widget(QStringLiteral("m_pDialogCloseBtn")).center());
                EXPECT_FALSE(AwaitGone(client, QStringLiteral("m_pDialogCloseBtn")).path.isEmpty())
                    << "the exclude dialog stayed open";
            }
        }
    }

    // The alarm centre.
    {
        const Shot shot = Await(client, QStringLiteral("m_pBtnShowAlarmCenter"));
        ExpectDrawn(shot, QStringLiteral("m_pBtnShowAlarmCenter"));
        screen.Click(shot.Widget(QStringLiteral("m_pBtnShowAlarmCenter")).center());
        EXPECT_FALSE(Await(client, QStringLiteral("m_pBtnReset")).path.isEmpty()) << "no alarm centre";
        Capture(QStringLiteral("13-alarm-centre"), 1500);
        const Shot open = Await(client, QStringLiteral("m_pDialogCloseBtn"));
        ExpectDrawn(open, QStringLiteral("m_pDialogCloseBtn"));
        screen.Click(open.Widget(QStringLiteral("m_pDialogCloseBtn")).center());
        EXPECT_FALSE(AwaitGone(client, QStringLiteral("m_pBtnReset")).path.isEmpty()) << "the alarm centre stayed";
    }

    // The title bar's menu, the settings, the about box.
    {
        const Shot shot = Await(client, QStringLiteral("m_pBtnMenu"));
        screen.Click(shot.Widget(QStringLiteral("m_pBtnMenu")).center());
        const Shot menu = Await(client, QStringLiteral("m_pBtnSetup"));
        EXPECT_FALSE(menu.path.isEmpty()) << "no title bar menu";
        Capture(QStringLiteral("14-title-menu"));
        ExpectDrawn(menu, QStringLiteral("m_pBtnSetup"));
        if (!menu.path.isEmpty()) {
            screen.Click(menu.Widget(QStringLiteral("m_pBtnSetup")).center());
            EXPECT_FALSE(Await(client, QStringLiteral("CParamSetup")).path.isEmpty()) << "no settings dialog";
            Capture(QStringLiteral("15-settings"), 1500);
            CloseDialog(client, QStringLiteral("CParamSetup"));
        }
        screen.Click(Await(client, QStringLiteral("m_pBtnMenu")).Widget(QStringLiteral("m_pBtnMenu")).center());
        const Shot again = Await(client, QStringLiteral("m_pBtnAbout"));
        if (!again.path.isEmpty()) {
            screen.Click(again.Widget(QStringLiteral("m_pBtnAbout")).center());
            EXPECT_FALSE(Await(client, QStringLiteral("CAboutWindow")).path.isEmpty()) << "no about box";
            Capture(QStringLiteral("16-about"), 1500);
            CloseDialog(client, QStringLiteral("CAboutWindow"));
        }
    }

    // The map bar: map options and the map list.
    {
        const Shot shot = Await(client, QStringLiteral("m_pBtnMapOption"));
        screen.Click(shot.Widget(QStringLiteral("m_pBtnMapOption")).center());
        EXPECT_FALSE(Await(client, QStringLiteral("m_pBtnMapRecord")).path.isEmpty()) << "no map options";
        Capture(QStringLiteral("17-map-options"));
        ClickAway();
        screen.Click(Await(client, QStringLiteral("m_pComboBoxMap")).Widget(QStringLiteral("m_pComboBoxMap")).center());
        Capture(QStringLiteral("18-map-list"));
        screen.Key(QStringLiteral("Escape"));
        ClickAway();
    }

    // A short recording for the player.
    QString recordFolder;
    {
        screen.Click(Await(client, QStringLiteral("m_pBtnMapOption")).Widget(QStringLiteral("m_pBtnMapOption")).center());
        const Shot menu = Await(client, QStringLiteral("m_pBtnMapRecord"));
        ASSERT_FALSE(menu.path.isEmpty()) << "no map options";
        screen.Click(menu.Widget(QStringLiteral("m_pBtnMapRecord")).center());
        const Shot recording = client.Next([](const Shot& s) { return s.recording == 1; }, 15000);
        ASSERT_FALSE(recording.path.isEmpty()) << "the recording did not start";
        recordFolder = recording.folder;
        Capture(QStringLiteral("19-recording"), 6000);
        const Shot end = Await(client, QStringLiteral("m_pBtnEndVideo"));
        screen.Click(end.Widget(QStringLiteral("m_pBtnEndVideo")).center());
        ASSERT_FALSE(client.Next([](const Shot& s) { return s.recording == 0; }, 15000).path.isEmpty())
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
        Capture(QStringLiteral("20-close-question"));
        const QRect dialog = asked.Widget(QStringLiteral("CWarnDialog"));
        for (const QRect& r : asked.widgets.value(QStringLiteral("m_pBtnCancel")))
            if (dialog.contains(r.center()))
                screen.Click(r.center());
        EXPECT_FALSE(AwaitGone(client, QStringLiteral("CWarnDialog")).path.isEmpty()) << "the question stayed";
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
        const Shot first = Await(player, QStringLiteral("m_pBtnSelectFile"), 30000);
        ASSERT_FALSE(first.path.isEmpty()) << player.Errors();
        Capture(QStringLiteral("21-player"), 1000);
        screen.Click(first.Widget(QStringLiteral("m_pBtnSelectFile")).center());
        waited.restart();
        while (screen.WindowsOf(player.process.processId()).size() < 2 && waited.elapsed() < 10000)
            QThread::msleep(200);
        Capture(QStringLiteral("22-player-open-file"), 500);
        screen.Type(files.last());
        screen.Key(QStringLiteral("Return"));
        const Shot opened = player.Next([](const Shot& s) { return s.seq == 0; }, 30000);
        ASSERT_FALSE(opened.path.isEmpty()) << "the recording did not open: " << player.Errors();
        Capture(QStringLiteral("23-player-opened"), 1500);
        screen.Click(opened.Widget(QStringLiteral("m_pBtnStartPlay")).center());
        Capture(QStringLiteral("24-player-playing"), 2000);
        for (const auto& [name, step] : {std::make_pair("m_pBtnDevDetail", "25-player-robots"),
                                         std::make_pair("m_pBtnFileDetail", "26-player-files"),
                                         std::make_pair("m_pBtnParamSet", "27-player-settings")}) {
            const QRect button = player.NextAny().Widget(QString::fromLatin1(name));
            if (button.isEmpty())
                continue;
            screen.Click(button.center());
            Capture(QString::fromLatin1(step), 1200);
            screen.Click(button.center());
            QThread::msleep(500);
        }
        player.process.terminate();
        EXPECT_TRUE(player.process.waitForFinished(15000)) << "the player did not end";
    }
    client.Kill();
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowGallery, ::testing::Values(QSize(1920, 1080), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
