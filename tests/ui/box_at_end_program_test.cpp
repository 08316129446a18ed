// The client asked to end (SIGTERM, as the updater and a session's end send it; the display
// lost) while a box or dialog runs its own event loop over one of its windows: it ends as
// usual, with no crash report, a recording under way closed, and nothing that the box held
// up goes on afterwards (after the login-history box no login reaches the site and no main
// window opens). Each case leaves a picture of the screen with the box up in
// "<build>/screenshots/ui-box-at-end".
#include "AnnouncedPictures.h"
#include "XvfbScreenFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

#if defined(QARVEL_PROGRAM_NAME) && defined(QARVEL_SCREENSHOT_DIR) && defined(QARVEL_FSIZE_LIMIT_PATH)

namespace {

// Where Xvfb keeps its screen for this test program.
QString ScreenFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// What a recording file that was closed properly shows: no journal left beside it, intact,
// with its ticks. Empty when it is so.
std::string NotClosedProperly(const QString& file)
{
    for (const char* left : {"-journal", "-wal"})
        if (QFileInfo::exists(file + QLatin1String(left)) && QFileInfo(file + QLatin1String(left)).size() > 0)
            return "a " + std::string(left + 1) + " is left beside it";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "it does not open";
    }
    std::string verdict = "it holds no tick";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) != "ok")
        verdict = "its integrity check fails";
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (verdict == "it holds no tick" && sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM PalyTime", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0)
        verdict.clear();
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return verdict;
}

} // namespace

enum class Ending { Terminated, DisplayLost };

class BoxAtEnd;

// One case: where the box opens, how, and how the end comes.
struct BoxCase
{
    const char* name;
    bool historyUnwritable;         // the program runs with no room for its files
    bool loggedIn;                  // the box opens over the main window (a recording runs)
    void (BoxAtEnd::*open)();       // opens the box and waits until it is up
    Ending ending;
    bool afterLogin = false;        // the box comes once the login has gone to the site
};

class BoxAtEnd : public ProgramAnnouncingPictures, public ::testing::WithParamInterface<BoxCase>
{
public:
    BoxAtEnd() : ProgramAnnouncingPictures(UiScenarioText(), {QStringLiteral("-fbdir"), ScreenFolder()}) {}

    // ---- the ways the boxes open ----------------------------------------------------------

    // The login-history box of the login window: the login is sent with no room to save it.
    void LoginHistoryBox()
    {
        Start(Announcing(LoginArguments()));
        ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret"))) << Errors();
        ASSERT_TRUE(WaitForClientWindows(2)) << "no box over the login window: " << Errors();
    }

    // The platform-type window of a first start.
    void PlatformTypeWindow()
    {
        Start(FirstStartArguments());
        ASSERT_TRUE(WaitForWindows(QStringLiteral("^Qarvel Client$"), 1)) << "no platform choice: " << Errors();
    }

    // The login-history box over the platform-type window: a type chosen with no room to save it.
    void PlatformHistoryBox()
    {
        ASSERT_NO_FATAL_FAILURE(PlatformTypeWindow());
        const QString window = WindowTitled(QStringLiteral("Qarvel Client$"));
        // A double click on the second tile: the tiles share the width between 40 px margins.
        const int tileWidth = (915 - 80 - 3 * 5) / 4;
        XdoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number(40 + tileWidth + 5 + tileWidth / 2), QStringLiteral("180")});
        XdoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
        ASSERT_TRUE(WaitForClientWindows(2)) << "no box over the platform choice: " << Errors();
    }

    // The wait box of the start-up, over the client's initialisation after the login: held
    // open by the test hook for as long as the hold file exists.
    void WaitBox()
    {
        const QString hold = Folder() + QStringLiteral("/hold-wait-box");
        QFile file(hold);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("QARVEL_TEST_HOLD_WAIT_BOX", hold.toLocal8Bit());
        Start(Announcing(LoginArguments()));
        ASSERT_TRUE(LogInThroughWindow(QStringLiteral("secret"))) << Errors();
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(hold + QStringLiteral(".held")) && waited.elapsed() < 180000 &&
               client.state() == QProcess::Running)
            client.waitForFinished(200);
        ASSERT_TRUE(QFileInfo::exists(hold + QStringLiteral(".held"))) << "no wait box: " << Errors();
    }

    // The question of the main window's close button.
    void CloseQuestion()
    {
        const QRect close = TitleButton(last, "m_pBtnClose");
        ASSERT_FALSE(close.isEmpty()) << "no close button in the title bar";
        Click(close.center());
        ASSERT_FALSE(Next([](const Announced& s) { return s.widgets.contains("m_pBtnConfirm"); }).path.isEmpty())
            << "the close question did not come: " << Errors();
    }

    // The setup dialog, from the main window's menu.
    void SetupDialog()
    {
        ASSERT_NO_FATAL_FAILURE(FromMenu("m_pBtnSetup"));
        ASSERT_TRUE(WaitForWindows(QStringLiteral("^Setup"), 1)) << "no setup dialog: " << Errors();
    }

    // The screen lock's password prompt: locked from the menu, woken by a click.
    void LockPrompt()
    {
        ASSERT_NO_FATAL_FAILURE(FromMenu("m_pWidgetLock"));
        QElapsedTimer waited;
        waited.start();
        while (WindowTitled(QStringLiteral("UnLock")).isEmpty() && waited.elapsed() < 90000 &&
               client.state() == QProcess::Running) {
            Click(QPoint(700, 400));
            client.waitForFinished(1000);
        }
        ASSERT_FALSE(WindowTitled(QStringLiteral("UnLock")).isEmpty()) << "no unlock prompt: " << Errors();
    }

    // The robot list's export dialog, from the button over the list.
    void ExportDialog()
    {
        ASSERT_NO_FATAL_FAILURE(ClickThenWaitFor("m_pBtnDeviceListExport", "m_pTableWidgetExport"));
    }

    // The exclude dialog: a robot's row in the list unfolded, then its Exclude button.
    void ExcludeDialog()
    {
        const Announced listed = Next([](const Announced& s) { return !FirstRow(s).isNull(); });
        ASSERT_FALSE(listed.path.isEmpty()) << "no robot list: " << Errors();
        Click(FirstRow(listed));
        ASSERT_NO_FATAL_FAILURE(ClickThenWaitFor("m_pBtnExclude", "m_pLabelWarehouseManager"));
    }

    // The colour dialog of the map background's editor: a text placed on the map from the
    // Control tab, picked in pan mode, then its attributes asked for.
    void ColourDialog()
    {
        ASSERT_NO_FATAL_FAILURE(ClickThenWaitFor("m_pWidgetControl", "m_pBtnBackGroundEdit"));
        ASSERT_NO_FATAL_FAILURE(ClickThenWaitFor("m_pBtnBackGroundEdit", "m_pBtnTextMode"));
        ASSERT_NO_FATAL_FAILURE(ClickThenWaitFor("m_pBtnTextMode", "m_pEdtMapWordInfo"));
        // An empty part of the map, away from the robots in its middle.
        const QPoint text = last.widgets.value("m_pBtnTextMode").bottomLeft() + QPoint(0, 250);
        Click(text);   // the text's box
        Click(last.widgets.value("m_pEdtMapWordInfo").center());
        XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("Dock")});
        Click(text + QPoint(0, 200));   // the text is placed
        ASSERT_NO_FATAL_FAILURE(ClickThenWaitFor("m_pBtnFreeMode", "m_pBtnReviseAttr"));
        Click(text + QPoint(20, 8));   // and picked
        ASSERT_NO_FATAL_FAILURE(ClickThenWaitFor("m_pBtnReviseAttr", "m_pColorPreview"));
    }

    // ---- the steps around them ----------------------------------------------------------

    // Clicks the widget `button` once a picture shows it, then waits for the widget `shown`.
    void ClickThenWaitFor(const QByteArray& button, const QByteArray& shown)
    {
        const Announced before = Next([&button](const Announced& s) { return !s.widgets.value(button).isEmpty(); });
        ASSERT_FALSE(before.path.isEmpty()) << "no " << button.constData() << ": " << Errors();
        Click(before.widgets.value(button).center());
        ASSERT_FALSE(Next([&shown](const Announced& s) { return s.widgets.contains(shown); }).path.isEmpty())
            << "no " << shown.constData() << " after a click on " << button.constData() << ": " << Errors();
    }

    // A point on the robot list's first row: the top of the list's viewport, under its header.
    static QPoint FirstRow(const Announced& shot)
    {
        const QRect list = shot.widgets.value("CCommonListWidget");
        for (const QRect& viewport : shot.widgets.values("qt_scrollarea_viewport"))
            if (!list.isEmpty() && list.contains(viewport) && viewport.top() > list.top())
                return QPoint(viewport.left() + 60, viewport.top() + 12);
        return QPoint();
    }

    QStringList FirstStartArguments() const
    {
        QStringList arguments = LoginArguments();
        const int at = arguments.indexOf(QStringLiteral("--platform-type"));
        arguments.erase(arguments.begin() + at, arguments.begin() + at + 2);
        return Announcing(arguments);
    }

    // The arguments and those with which a main window, were one to open, announces itself.
    QStringList Announcing(QStringList arguments) const
    {
        return arguments << QStringLiteral("--screenshots") << Folder() + QStringLiteral("/main")
                         << QStringLiteral("--screenshot-every") << QStringLiteral("1");
    }

    QString Folder() const
    {
        return QStringLiteral(QARVEL_SCREENSHOT_DIR "/ui-box-at-end/") + QLatin1String(GetParam().name);
    }

    // Waits until `count` windows titled as `pattern` (a regular expression) are shown.
    bool WaitForWindows(const QString& pattern, int count)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 180000 && client.state() == QProcess::Running) {
            const QString found = XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), pattern});
            if (!found.isEmpty() && found.split(QLatin1Char('\n')).size() >= count)
                return true;
            client.waitForFinished(300);
        }
        return false;
    }

    // Waits until the client shows `count` windows (a box has no title of its own to find it by).
    bool WaitForClientWindows(int count)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 180000 && client.state() == QProcess::Running) {
            const QString found = XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                           QString::number(client.processId())});
            if (!found.isEmpty() && found.split(QLatin1Char('\n')).size() >= count)
                return true;
            client.waitForFinished(300);
        }
        return false;
    }

    void FromMenu(const QByteArray& item)
    {
        ASSERT_FALSE(last.widgets.value("m_pBtnMenu").isEmpty()) << "no menu button";
        Click(last.widgets.value("m_pBtnMenu").center());
        const Announced menu = Next([&item](const Announced& s) { return s.widgets.contains(item); });
        ASSERT_FALSE(menu.path.isEmpty()) << "the menu did not open: " << Errors();
        Click(menu.widgets.value(item).center());
    }

    // Logged in, robots on the map and a recording under way.
    void LogInAndRecord()
    {
        ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(
            QStringLiteral("ui-box-at-end/") + QLatin1String(GetParam().name) + QStringLiteral("/main"),
            {QStringLiteral("--report-state"), QStringLiteral("--report-widgets"),
             QStringLiteral("m_pBtnClose,m_pBtnConfirm,m_pBtnMenu,m_pBtnSetup,m_pWidgetLock,m_pBtnMapOption,"
                            "m_pBtnMapRecord,m_pBtnDeviceListExport,m_pTableWidgetExport,CCommonListWidget,"
                            "qt_scrollarea_viewport,m_pBtnExclude,m_pLabelWarehouseManager,m_pWidgetControl,"
                            "m_pBtnBackGroundEdit,m_pBtnTextMode,m_pEdtMapWordInfo,m_pBtnFreeMode,m_pBtnReviseAttr,"
                            "m_pColorPreview")}));
        const Announced live =
            Next([](const Announced& s) { return s.online > 0 && s.widgets.contains("m_pBtnMapOption"); });
        ASSERT_FALSE(live.path.isEmpty()) << "no robot online: " << Errors();
        Click(live.widgets.value("m_pBtnMapOption").center());
        const Announced menu = Next([](const Announced& s) { return s.widgets.contains("m_pBtnMapRecord"); });
        ASSERT_FALSE(menu.path.isEmpty()) << "the map option menu did not open: " << Errors();
        Click(menu.widgets.value("m_pBtnMapRecord").center());
        const Announced recording = Next([](const Announced& s) { return s.recording == 1; });
        ASSERT_FALSE(recording.path.isEmpty()) << "the recording did not start: " << Errors();
        m_recordFolder = recording.folder;
        // A few ticks are in before the box opens.
        ASSERT_FALSE(Next([](const Announced& s) { return s.recording == 1; }).path.isEmpty());
        ASSERT_FALSE(Next([](const Announced& s) { return s.recording == 1; }).path.isEmpty());
    }

    QStringList RecordingFiles() const
    {
        QStringList files;
        QDirIterator it(m_recordFolder, {QStringLiteral("*.rcd")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    QString m_recordFolder;
};

TEST_P(BoxAtEnd, EndsAsUsualAndNothingGoesOn)
{
    const BoxCase& box = GetParam();
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    if (box.historyUnwritable)
        launcher = QStringList{QStringLiteral(QARVEL_FSIZE_LIMIT_PATH), QStringLiteral("0")};
    if (box.loggedIn) {
        ASSERT_NO_FATAL_FAILURE(LogInAndRecord());
    }
    ASSERT_NO_FATAL_FAILURE((this->*box.open)());
    // The box is drawn before the end comes.
    QThread::msleep(1000);
    const QImage screen = XvfbScreenOf(ScreenFolder());
    EXPECT_TRUE(!screen.isNull() && screen.save(Folder() + QStringLiteral("/box.png"))) << "no picture of the screen";
    const qint64 pid = client.processId();

    if (box.ending == Ending::Terminated)
        client.terminate();   // SIGTERM
    else
        xvfb.Kill();
    // A wait box's work, held open by the test, ends as work does.
    QFile::remove(Folder() + QStringLiteral("/hold-wait-box"));
    const bool finished = client.waitForFinished(120000);
    const std::string told = Errors();
    const QByteArray out = client.readAllStandardOutput();
    if (!finished) {
        client.kill();
        client.waitForFinished(5000);
    }
    ASSERT_TRUE(finished) << "the client hung: " << told;
    EXPECT_EQ(QProcess::NormalExit, client.exitStatus()) << told;
    // A lost display ends with the status Qt gives it.
    EXPECT_EQ(box.ending == Ending::Terminated ? 0 : 1, client.exitCode()) << told;
    EXPECT_TRUE(CrashReportsOf(pid).isEmpty()) << CrashReportsOf(pid).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QString::fromStdString(told).contains(QStringLiteral("ERROR: AddressSanitizer"))) << told;
    EXPECT_FALSE(QString::fromStdString(told).contains(QStringLiteral("runtime error:"))) << told;

    if (box.loggedIn) {
        const QStringList files = RecordingFiles();
        EXPECT_FALSE(files.isEmpty()) << "no recording in " << m_recordFolder.toStdString();
        for (const QString& file : files)
            EXPECT_EQ("", NotClosedProperly(file)) << file.toStdString();
    } else {
        // What the box held up never went on: no login asked the site (a box before it), no
        // main window showed.
        for (const SimRequest& r : site.sim->RequestLog().Snapshot())
            EXPECT_FALSE(!box.afterLogin && r.strServer == "web" && r.strName.rfind("Login", 0) == 0) << r.strName;
        EXPECT_FALSE(out.contains("screenshot ")) << out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxAtEnd,
    ::testing::Values(BoxCase{"login_history_box", true, false, &BoxAtEnd::LoginHistoryBox, Ending::Terminated},
                      BoxCase{"platform_type_window", false, false, &BoxAtEnd::PlatformTypeWindow, Ending::Terminated},
                      BoxCase{"platform_history_box", true, false, &BoxAtEnd::PlatformHistoryBox, Ending::Terminated},
                      BoxCase{"close_question", false, true, &BoxAtEnd::CloseQuestion, Ending::Terminated},
                      BoxCase{"setup_dialog", false, true, &BoxAtEnd::SetupDialog, Ending::Terminated},
                      BoxCase{"lock_prompt", false, true, &BoxAtEnd::LockPrompt, Ending::Terminated},
                      BoxCase{"export_dialog", false, true, &BoxAtEnd::ExportDialog, Ending::Terminated},
                      BoxCase{"exclude_dialog", false, true, &BoxAtEnd::ExcludeDialog, Ending::Terminated},
                      BoxCase{"colour_dialog", false, true, &BoxAtEnd::ColourDialog, Ending::Terminated},
                      BoxCase{"wait_box", false, false, &BoxAtEnd::WaitBox, Ending::Terminated, true},
                      BoxCase{"login_history_box_display_lost", true, false, &BoxAtEnd::LoginHistoryBox,
                              Ending::DisplayLost},
                      BoxCase{"setup_dialog_display_lost", false, true, &BoxAtEnd::SetupDialog, Ending::DisplayLost}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

#endif
