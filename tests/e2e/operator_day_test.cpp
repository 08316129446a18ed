// The operator's day end to end, against the simulator playing the full site (a grid map and
// a point map, 440 robots, chargers, shelves, tasks over the task platform and the broker,
// alarms): the client as a process on a virtual X server, driven with xdotool; it logs in
// through its login window, shows the robots moving, switches maps, opens a robot's card in
// the robot list, shows an alarm in the strip that the operator confirms in the alarm
// centre, records, and the player opens the recording and plays it at 4x. A second run kills
// the robot control server in the middle: the robots show offline and come back by
// themselves, and the recording has no gap longer than the outage.
//
// Screenshots of the whole screen at each step go to "screenshots/e2e-day" and
// "screenshots/e2e-outage" in the build folder, the programs' own pictures beside them.
// QARVEL_E2E_RECORD_SECONDS sets the recording time of the first run (20 s unless given;
// 60 for the full minute).
#include "OperatorSite.h"
#include "ProgramFolder.h"
#include "SimRobotServer.h"

#include <QColor>
#include <QDateTime>
#include <QDirIterator>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace {

using E2e::ChangedPixels;
using E2e::Program;
using E2e::Shot;

const QStringList kClientWidgets = {
    QStringLiteral("m_pComboBoxMap"),        QStringLiteral("m_pBtnMapOption"),   QStringLiteral("m_pBtnMapRecord"),
    QStringLiteral("m_pBtnEndVideo"),        QStringLiteral("m_pWidgetMap"),      QStringLiteral("m_pDeviceListWidget"),
    QStringLiteral("CCommonListWidget"),     QStringLiteral("UnfoldItem"),        QStringLiteral("m_pWidgetAlarmInfo"),
    QStringLiteral("m_pBtnShowAlarmCenter"), QStringLiteral("m_pBtnReset"),        QStringLiteral("m_pBtnConfirm"),
    QStringLiteral("m_pBtnClose"),           QStringLiteral("CWarnDialog"),       QStringLiteral("m_pDialogCloseBtn"),
    QStringLiteral("m_pBtnMoreDetails"),     QStringLiteral("CDeviceDetailsWidget"), QStringLiteral("m_pBtnPause"),
    QStringLiteral("CHoverDialog")};

const QStringList kPlayerWidgets = {QStringLiteral("m_pBtnSelectFile"), QStringLiteral("m_pBtnStartPlay"),
                                    QStringLiteral("m_pCbxSpeed")};

const char* const kPassword = "admin123";

QPoint Centre(const QRect& r)
{
    return r.center();
}

// The first rect of a name that lies inside another widget's rect.
QRect Inside(const Shot& shot, const QString& name, const QRect& within)
{
    for (const QRect& r : shot.widgets.value(name))
        if (within.contains(r.center()))
            return r;
    return QRect();
}

// How many pixels of `area` the colour test takes.
int Pixels(const QImage& image, const QRect& area, bool (*take)(const QColor&))
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += take(QColor(image.pixel(x, y)));
    return count;
}

int RedPixels(const QImage& image, const QRect& area)
{
    return Pixels(image, area, [](const QColor& c) { return c.red() > 170 && c.green() < 100 && c.blue() < 100; });
}

int GreenPixels(const QImage& image, const QRect& area)
{
    return Pixels(image, area, [](const QColor& c) { return c.green() > 140 && c.red() < 100 && c.blue() < 140; });
}

// What a result toast on the screen says, as the operator reads its icon: the green tick of
// "Operate success" (1), the red cross of "Operate failed" (0), or neither to be seen (-1).
int ToastSays(const QImage& screen, const QRect& toast)
{
    const int green = GreenPixels(screen, toast), red = RedPixels(screen, toast);
    if (green >= 20 && green > red)
        return 1;
    if (red >= 20)
        return 0;
    return -1;
}

// What a recording file holds, read with SQLite.
struct Recording
{
    std::vector<qint64> tickMs;              // PalyTime of each tick, in order of seq
    std::map<int, int> robotsPerSeq;         // seq -> robot rows
    std::map<int, int> offlinePerSeq;        // seq -> rows with device status offline (2)
    std::map<int, qint64> seqTime;           // seq -> its PalyTime
    std::string error;

    qint64 LongestGapMs() const
    {
        qint64 longest = 0;
        for (std::size_t i = 1; i < tickMs.size(); ++i)
            longest = std::max(longest, tickMs[i] - tickMs[i - 1]);
        return longest;
    }
};

qint64 PlayTimeMs(const QString& text)
{
    // "yyyy-MM-dd hh:mm:ss.ffff", the fraction in units of 100 microseconds.
    QDateTime at = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    at.setTimeSpec(Qt::UTC);
    return at.toMSecsSinceEpoch() + text.mid(20, 4).toInt() / 10;
}

Recording ReadRecordings(const QStringList& files)
{
    Recording out;
    for (const QString& file : files) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            out.error = "cannot open " + file.toStdString();
            sqlite3_close(db);
            return out;
        }
        auto each = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
                out.error = std::string(sql) + ": " + sqlite3_errmsg(db);
                return;
            }
            while (sqlite3_step(stmt) == SQLITE_ROW)
                row(stmt);
            sqlite3_finalize(stmt);
        };
        // Sequence numbers start over in each file: key them apart by the file's place.
        const int base = static_cast<int>(files.indexOf(file)) * 1000000;
        each("SELECT seq, PalyTime FROM PalyTime ORDER BY seq", [&](sqlite3_stmt* s) {
            const qint64 ms = PlayTimeMs(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))));
            out.tickMs.push_back(ms);
            out.seqTime[base + sqlite3_column_int(s, 0)] = ms;
        });
        each("SELECT seq, COUNT(*), SUM(devicestatus = 2) FROM robot GROUP BY seq", [&](sqlite3_stmt* s) {
            out.robotsPerSeq[base + sqlite3_column_int(s, 0)] = sqlite3_column_int(s, 1);
            out.offlinePerSeq[base + sqlite3_column_int(s, 0)] = sqlite3_column_int(s, 2);
        });
        sqlite3_close(db);
    }
    std::sort(out.tickMs.begin(), out.tickMs.end());
    return out;
}

// The longest time in which this machine ran nothing of ours: a thread that wakes every
// 100 ms and measures by the wall clock, as the recorder stamps its ticks. A virtual machine
// that the host holds still (a snapshot) stops every process for as long; a gap that long in
// a recording is the machine's, not the recorder's.
class MachineStallWatch
{
public:
    MachineStallWatch()
        : m_thread([this] {
              qint64 last = QDateTime::currentMSecsSinceEpoch();
              while (!m_stop.load()) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  const qint64 now = QDateTime::currentMSecsSinceEpoch();
                  const qint64 stall = now - last - 100;
                  if (stall > m_longestMs.load())
                      m_longestMs.store(stall);
                  last = now;
              }
          })
    {
    }
    ~MachineStallWatch()
    {
        m_stop.store(true);
        m_thread.join();
    }
    qint64 LongestMs() const { return m_longestMs.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_longestMs{0};
    std::thread m_thread;
};

class OperatorRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.started) << "the simulator did not start";
        ASSERT_FALSE(screen.display.isEmpty()) << screen.error;
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(MakeProgramFolder());
        if (!site.broker)
            std::fprintf(stderr, "No AMQP broker named (QARVEL_TEST_AMQP_HOST/PORT): the site runs without ECS task rows.\n");
    }

    // The programs run from a folder of their own, as an installation does, so that their
    // settings, logs and recordings are this run's; they show the source texts (English).
    bool MakeProgramFolder()
    {
        E2e::ProgramFolder folder;
        if (!E2e::MakeProgramFolder(work.path(), folder))
            return false;
        m_programFolder = folder.folder;
        m_clientPath = folder.client;
        m_playerPath = folder.player;
        return true;
    }

    QString Folder(const char* name) const { return QStringLiteral(QARVEL_SCREENSHOT_DIR "/") + QString::fromLatin1(name); }

    // The screen once the area differs from `earlier` in at least 300 pixels (a loaded machine
    // draws late), or as it stands after two minutes.
    QImage ScreenUnlike(const QImage& earlier, const QRect& area)
    {
        QImage now = screen.Capture();
        QElapsedTimer waited;
        waited.start();
        while (ChangedPixels(earlier, now, area) < 300 && waited.elapsed() < 120000) {
            QThread::msleep(500);
            now = screen.Capture();
        }
        return now;
    }

    // A capture of the whole screen, kept under the run's folder.
    void Capture(const QString& step)
    {
        const QString path = m_folder + QStringLiteral("/") + step + QStringLiteral(".png");
        EXPECT_TRUE(screen.Save(path)) << "no capture of the screen for " << step.toStdString();
    }

    // Starts the client with its login window filled in for the site, types the password
    // and waits for the first map's robots.
    void LogIn(const char* folder)
    {
        m_folder = Folder(folder);
        QDir(m_folder).removeRecursively();
        // What the servers were asked from here on, beside the pictures.
        QDir().mkpath(m_folder);
        EXPECT_TRUE(site.sim->RequestLog().OpenFile((m_folder + QStringLiteral("/sitesim-requests.log")).toStdString()));
        client = std::make_unique<Program>(screen, m_clientPath, m_folder + QStringLiteral("/client"),
                                           kClientWidgets);
        ASSERT_TRUE(client->Start({QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                   QString::number(site.WebPort()), QStringLiteral("--user"), QStringLiteral("admin"),
                                   QStringLiteral("--platform-type"), QStringLiteral("2")},
                                  work.path()));
        QString window;
        QElapsedTimer waited;
        waited.start();
        while (window.isEmpty() && waited.elapsed() < 180000 && client->Running()) {
            window = screen.Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^Login")})
                         .split('\n')
                         .last();
            if (window.isEmpty())
                QThread::msleep(200);
        }
        ASSERT_FALSE(window.isEmpty()) << "no login window: " << client->Errors();
        Capture(QStringLiteral("00-login"));
        screen.Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QThread::msleep(300);
        screen.Type(QString::fromLatin1(kPassword));
        screen.Key(QStringLiteral("Return"));

        const int robots = site.RobotCount("G1");
        const Shot shown = client->Next(
            [robots](const Shot& s) { return s.map == QLatin1String("G1") && s.online >= robots * 9 / 10; }, 120000);
        ASSERT_FALSE(shown.path.isEmpty()) << "the grid map's robots never showed online (last: map "
                                           << client->last.map.toStdString() << ", " << client->last.online
                                           << " online): " << client->Errors();
    }

    // Picks a map from the map choice in the title bar, as the operator does.
    void SwitchTo(const QString& code)
    {
        const Shot before = client->NextAny();
        const QRect combo = before.Widget(QStringLiteral("m_pComboBoxMap"));
        ASSERT_FALSE(combo.isEmpty()) << "no map choice shown";
        screen.Click(Centre(combo));
        // The list opens as a window of its own over the choice, the maps in the site's order.
        QRect list;
        QElapsedTimer waited;
        waited.start();
        while (list.isEmpty() && waited.elapsed() < 120000) {
            for (const QRect& r : screen.WindowsOf(client->process.processId()))
                if (r.width() < 1000 && r.contains(Centre(combo)))
                    list = r;
            if (list.isEmpty())
                QThread::msleep(200);
        }
        ASSERT_FALSE(list.isEmpty()) << "the map list did not open";
        Capture(QStringLiteral("map-list-") + code);
        int index = 0, count = static_cast<int>(site.scenario.vecMaps.size());
        for (int i = 0; i < count; ++i)
            if (site.scenario.vecMaps[static_cast<std::size_t>(i)].strCode == code.toStdString())
                index = i;
        screen.Click(QPoint(list.center().x(), list.top() + list.height() * (2 * index + 1) / (2 * count)));
        const Shot after = client->Next([&code](const Shot& s) { return s.map == code && s.online > 0; }, 120000);
        ASSERT_FALSE(after.path.isEmpty()) << "the map did not change to " << code.toStdString() << " (last: "
                                           << client->last.map.toStdString() << ")";
    }

    // Map option menu, "Map Record".
    void StartRecording()
    {
        const Shot shot = client->NextAny();
        ASSERT_TRUE(shot.Shows(QStringLiteral("m_pBtnMapOption")));
        screen.Click(Centre(shot.Widget(QStringLiteral("m_pBtnMapOption"))));
        const Shot menu = client->Next([](const Shot& s) { return s.Shows(QStringLiteral("m_pBtnMapRecord")); }, 120000);
        ASSERT_FALSE(menu.path.isEmpty()) << "the map option menu did not open";
        screen.Click(Centre(menu.Widget(QStringLiteral("m_pBtnMapRecord"))));
        const Shot recording = client->Next([](const Shot& s) { return s.recording == 1; }, 120000);
        ASSERT_FALSE(recording.path.isEmpty()) << "the recording did not start";
        m_recordFolder = recording.folder;
        m_recordStart = QDateTime::currentDateTimeUtc().addSecs(-2);
    }

    // The stop button of the recording indicator over the map.
    void StopRecording()
    {
        const Shot shot = client->Next([](const Shot& s) { return s.Shows(QStringLiteral("m_pBtnEndVideo")); }, 120000);
        ASSERT_FALSE(shot.path.isEmpty()) << "no recording indicator over the map";
        screen.Click(Centre(shot.Widget(QStringLiteral("m_pBtnEndVideo"))));
        const Shot stopped = client->Next([](const Shot& s) { return s.recording == 0; }, 120000);
        ASSERT_FALSE(stopped.path.isEmpty()) << "the recording did not stop";
    }

    // The grid map's recording files of this run, oldest first.
    QStringList RecordingFiles() const
    {
        QStringList files;
        QDirIterator it(m_recordFolder, {QStringLiteral("Grid Hall--*.rcd")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (QFileInfo(file).lastModified().toUTC() >= m_recordStart)
                files << file;
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The grid map's robots are shown online: the robot list (online robots) has its rows and
    // a robot's commands are on. A silent robot server (a busy machine starves the
    // simulator too) shows them offline for a while: the rows go, the card with them, and
    // the details dialog turns its commands off until they are back.
    bool RobotsShowOnline(const Shot& s) const { return s.online >= site.RobotCount("G1") * 9 / 10; }

    // Unfolds the card of the first robot in the robot list and opens its details dialog
    // with the card's button, as an operator does: on rows that stand still, again when the
    // card went before its button was pressed.
    void OpenRobotDetails()
    {
        const auto firstRow = [this](const Shot& s) {
            const QRect list =
                Inside(s, QStringLiteral("CCommonListWidget"), s.Widget(QStringLiteral("m_pDeviceListWidget")));
            return RobotsShowOnline(s) && !list.isEmpty() ? QRect(list.left() + 40, list.top() + 58, 1, 1) : QRect();
        };
        const auto cardShown = [](const Shot& s) { return s.Shows(QStringLiteral("UnfoldItem")); };
        const auto detailsButton = [](const Shot& s) {
            return Inside(s, QStringLiteral("m_pBtnMoreDetails"), s.Widget(QStringLiteral("m_pDeviceListWidget")));
        };
        const auto dialogShown = [](const Shot& s) { return s.Shows(QStringLiteral("CDeviceDetailsWidget")); };
        Shot dialog;
        for (int attempt = 0; attempt < 3 && dialog.path.isEmpty(); ++attempt) {
            const Shot card = ClickUntil(screen, *client, firstRow, cardShown);
            ASSERT_FALSE(card.path.isEmpty()) << "no card under the clicked robot (last: " << client->last.online
                                              << " robots online)";
            if (attempt == 0)
                Capture(QStringLiteral("07-robot-card"));
            dialog = ClickUntil(screen, *client, detailsButton, dialogShown, 2);
        }
        ASSERT_FALSE(dialog.path.isEmpty()) << "the robot details dialog did not open";
    }

    // Pause in the robot details dialog, pressed as an operator does: on the dialog of a
    // robot shown online, once no earlier answer is up. The server answers, so the press is
    // answered "Operate success" and reaches the server: an answer "Operate failed" fails the
    // run, it is no reason to press again. Only a click that brought neither an answer nor a
    // request found the button off (its robot showed offline meanwhile) and is made again.
    void PauseTheRobot()
    {
        const CSimRequestLog& requests = site.sim->RequestLog();
        const auto isStop = [](const SimRequest& r) { return r.strServer.rfind("zor", 0) == 0 && r.strName == "STOP_ROBOT_REQ"; };
        const auto reached = [&] { return requests.WaitFor(isStop, 0); };
        const auto pause = [this](const Shot& s) {
            if (!RobotsShowOnline(s) || s.Shows(QStringLiteral("CHoverDialog")))
                return QRect();
            return Inside(s, QStringLiteral("m_pBtnPause"), s.Widget(QStringLiteral("CDeviceDetailsWidget")));
        };
        int said = -1;
        for (int click = 0; click < 4 && said == -1 && !reached(); ++click) {
            if (click > 0)
                std::fprintf(stderr, "Pause clicked again: the last click brought no answer (the button was off)\n");
            const Shot ready = Steady(*client, pause);
            ASSERT_FALSE(ready.path.isEmpty()) << "the robot details dialog was not shown with its robots online (last: "
                                               << client->last.online << " online)";
            if (click == 0)
                Capture(QStringLiteral("07b-robot-details"));
            screen.Click(Centre(pause(ready)));
            client->Next(
                [&](const Shot& s) {
                    if (s.Shows(QStringLiteral("CHoverDialog")))
                        said = ToastSays(screen.Capture(), s.Widget(QStringLiteral("CHoverDialog")));
                    return said != -1 || reached();
                },
                60000);
        }
        ASSERT_NE(0, said) << "the client answered \"Operate failed\" to a server that answers";
        if (said == -1 && reached())
            std::fprintf(stderr, "the Pause reached the server; its toast was not seen on a screenshot\n");
        // Commands go to the control endpoint the robot servers hand out at registration.
        const bool arrived = requests.WaitFor(isStop, 120000);
        std::string seen;
        for (const SimRequest& r : requests.Snapshot())
            if (r.strServer.rfind("zor", 0) == 0 && r.strName != "REGISTER")
                seen += r.strServer + " " + r.strName + " " + r.strDetail + "; ";
        EXPECT_TRUE(arrived) << (said == 1 ? "the client answered \"Operate success\" but " : "")
                             << "the Pause of the details dialog never reached the robot server; it saw: " << seen;
    }

    // Closes the client as the operator does: the title bar's close button, then "Confirm".
    void CloseClient()
    {
        const Shot shot = client->NextAny();
        QRect close;
        for (const QRect& r : shot.widgets.value(QStringLiteral("m_pBtnClose")))
            if (r.top() < 60 && r.left() > close.left())
                close = r;
        ASSERT_FALSE(close.isEmpty()) << "no close button in the title bar";
        screen.Click(Centre(close));
        const Shot asked = client->Next([](const Shot& s) { return s.Shows(QStringLiteral("CWarnDialog")); }, 120000);
        ASSERT_FALSE(asked.path.isEmpty()) << "the close question did not come";
        Capture(QStringLiteral("99-close-question"));
        const QRect confirm =
            Inside(asked, QStringLiteral("m_pBtnConfirm"), asked.Widget(QStringLiteral("CWarnDialog")));
        ASSERT_FALSE(confirm.isEmpty());
        screen.Click(Centre(confirm));
        EXPECT_TRUE(client->process.waitForFinished(180000)) << "the client did not end";
        EXPECT_EQ(QProcess::NormalExit, client->process.exitStatus());
        EXPECT_EQ(0, client->process.exitCode());
    }

    E2e::Site site;
    E2e::Screen screen;
    QTemporaryDir work;
    std::unique_ptr<Program> client;
    QString m_folder;
    QString m_programFolder;
    QString m_clientPath;
    QString m_playerPath;
    QString m_recordFolder;
    QDateTime m_recordStart;
};

TEST_F(OperatorRun, LogsInWatchesSwitchesMapsConfirmsAnAlarmRecordsAndPlaysTheRecordingBack)
{
    ASSERT_NO_FATAL_FAILURE(LogIn("e2e-day"));
    Capture(QStringLiteral("01-logged-in"));

    // The robots move: a later capture of the map differs from the first.
    {
        const Shot shot = client->NextAny();
        const QRect map = shot.Widget(QStringLiteral("m_pWidgetMap"));
        ASSERT_GE(map.width(), 800) << "the map area is not shown";
        const QImage first = screen.Capture();
        int changed = 0;
        QElapsedTimer waited;
        waited.start();
        while (changed < 300 && waited.elapsed() < 120000) {
            QThread::msleep(500);
            changed = ChangedPixels(first, screen.Capture(), map);
        }
        EXPECT_GE(changed, 300) << "no robot moved on the map within a minute";
        Capture(QStringLiteral("02-robots-moving"));
    }

    // Maps: to the point map and back; each switch subscribes to that map's robot server.
    ASSERT_NO_FATAL_FAILURE(SwitchTo(QStringLiteral("P1")));
    EXPECT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "zor:P1" && r.strName == "REGISTER"; }, 120000))
        << "the client never subscribed to the point map's robot server";
    {
        const Shot shot = client->Next([this](const Shot& s) { return s.online >= site.RobotCount("P1") * 9 / 10; }, 120000);
        EXPECT_FALSE(shot.path.isEmpty()) << "the point map's robots did not show online (last "
                                          << client->last.online << ")";
    }
    Capture(QStringLiteral("03-point-map"));
    ASSERT_NO_FATAL_FAILURE(SwitchTo(QStringLiteral("G1")));
    Capture(QStringLiteral("04-grid-map-again"));

    // An alarm in the strip under the map, confirmed in the alarm centre.
    {
        const Shot shot = client->NextAny();
        const QRect button = shot.Widget(QStringLiteral("m_pBtnShowAlarmCenter"));
        ASSERT_FALSE(button.isEmpty()) << "no alarm centre button";
        // The strip's text, left of the alarm centre button (whose triangle is red too).
        QRect strip = shot.Widget(QStringLiteral("m_pWidgetAlarmInfo"));
        ASSERT_FALSE(strip.isEmpty()) << "no alarm strip";
        strip.setRight(button.left() - 1);
        int red = 0;
        QElapsedTimer waited;
        waited.start();
        while (red < 20 && waited.elapsed() < 120000) {
            red = RedPixels(screen.Capture(), strip);
            if (red < 20)
                QThread::msleep(500);
        }
        EXPECT_GE(red, 20) << "no alarm shown in the strip within a minute";
        Capture(QStringLiteral("05-alarm-in-strip"));
        screen.Click(Centre(button));
        // The alarm centre's filter row: Confirm stands left of Reset.
        const Shot centre = client->Next([](const Shot& s) { return s.Shows(QStringLiteral("m_pBtnReset")); }, 120000);
        ASSERT_FALSE(centre.path.isEmpty()) << "the alarm centre did not open";
        const QRect reset = centre.Widget(QStringLiteral("m_pBtnReset"));
        QRect confirm;
        for (const QRect& r : centre.widgets.value(QStringLiteral("m_pBtnConfirm")))
            if (qAbs(r.center().y() - reset.center().y()) < 10 && r.right() < reset.left())
                confirm = r;
        ASSERT_FALSE(confirm.isEmpty()) << "no Confirm button in the alarm centre";
        screen.Click(Centre(confirm));
        // A picture of the client's own taken after the click: it has handled it and painted.
        client->Drain();
        client->NextAny();
        Capture(QStringLiteral("06-alarm-centre-confirmed"));
        // Closed with its title bar's close button.
        const Shot open = client->Next([](const Shot& s) { return s.Shows(QStringLiteral("m_pDialogCloseBtn")); }, 120000);
        ASSERT_FALSE(open.path.isEmpty()) << "no close button on the alarm centre";
        screen.Click(Centre(open.Widget(QStringLiteral("m_pDialogCloseBtn"))));
        const Shot closed =
            client->Next([](const Shot& s) { return !s.Shows(QStringLiteral("m_pBtnReset")); }, 120000);
        EXPECT_FALSE(closed.path.isEmpty()) << "the alarm centre stayed open";
    }

    // The robot list: a click on a robot's row unfolds its card under the row; its details
    // button opens the robot's dialog, whose Pause reaches the simulator's robot server as a
    // stop request; the dialog's own button closes it.
    ASSERT_NO_FATAL_FAILURE(OpenRobotDetails());
    ASSERT_NO_FATAL_FAILURE(PauseTheRobot());
    Capture(QStringLiteral("07c-robot-paused"));
    {
        const auto close = [](const Shot& s) {
            return Inside(s, QStringLiteral("m_pBtnClose"), s.Widget(QStringLiteral("CDeviceDetailsWidget")));
        };
        const Shot closed = ClickUntil(screen, *client, close, [](const Shot& s) {
            return !s.Shows(QStringLiteral("CDeviceDetailsWidget"));
        });
        EXPECT_FALSE(closed.path.isEmpty()) << "the robot details dialog stayed open";
    }

    // Recording until the file holds the ticks of some seconds (two a second on an idle
    // machine), then the recording file as SQLite reads it. How fast the recorder ticks is
    // bench_krt_timer's and bench_recorder's figure.
    const int ticks = 2 * std::max(5, qEnvironmentVariableIntValue("QARVEL_E2E_RECORD_SECONDS") > 0
                                          ? qEnvironmentVariableIntValue("QARVEL_E2E_RECORD_SECONDS")
                                          : 20);
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    Capture(QStringLiteral("08-recording"));
    {
        QElapsedTimer waited;
        waited.start();
        while (ReadRecordings(RecordingFiles()).tickMs.size() < std::size_t(ticks) && waited.elapsed() < 300000)
            QThread::msleep(1000);
    }
    ASSERT_NO_FATAL_FAILURE(StopRecording());
    Capture(QStringLiteral("09-recording-stopped"));
    const QStringList files = RecordingFiles();
    ASSERT_FALSE(files.isEmpty()) << "no recording of the grid map in " << m_recordFolder.toStdString();
    const Recording recorded = ReadRecordings(files);
    ASSERT_TRUE(recorded.error.empty()) << recorded.error;
    EXPECT_GE(static_cast<int>(recorded.tickMs.size()), ticks) << "the recorder stopped ticking";
    ASSERT_FALSE(recorded.robotsPerSeq.empty());
    EXPECT_GE(recorded.robotsPerSeq.rbegin()->second, site.RobotCount("G1") * 9 / 10) << "robots missing from a tick";

    // The player opens the recording and plays it at 4x.
    {
        Program player(screen, m_playerPath, m_folder + QStringLiteral("/player"), kPlayerWidgets);
        ASSERT_TRUE(player.Start({}, work.path()));
        const Shot first = player.Next([](const Shot& s) { return s.Shows(QStringLiteral("m_pBtnSelectFile")); }, 120000);
        ASSERT_FALSE(first.path.isEmpty()) << player.Errors();
        bool dialog = false;
        const bool chosen = ChooseFile(screen, player, Centre(first.Widget(QStringLiteral("m_pBtnSelectFile"))),
                                       files.first(), [this, &dialog](const QRect&) {
                                           dialog = true;
                                           Capture(QStringLiteral("10-player-open-file"));
                                       });
        ASSERT_TRUE(dialog) << "no file dialog";
        ASSERT_TRUE(chosen) << "the file dialog did not take " << files.first().toStdString();
        const Shot opened = player.Next([](const Shot& s) { return s.seq == 0; }, 120000);
        ASSERT_FALSE(opened.path.isEmpty()) << "the recording did not open: " << player.Errors();
        Capture(QStringLiteral("11-player-opened"));

        // The speed list: two steps up from 1.0 X is 4.0 X. It opens as a window of its own
        // over the choice; the keys go to it.
        const QStringList known = screen.WindowIdsOf(player.process.processId());
        screen.Click(Centre(opened.Widget(QStringLiteral("m_pCbxSpeed"))));
        bool listed = false;
        QElapsedTimer waited;
        waited.start();
        while (!listed && waited.elapsed() < 120000) {
            for (const QString& window : screen.WindowIdsOf(player.process.processId()))
                listed = listed || !known.contains(window);
            if (!listed)
                QThread::msleep(200);
        }
        ASSERT_TRUE(listed) << "the speed list did not open";
        screen.Key(QStringLiteral("Up"));
        screen.Key(QStringLiteral("Up"));
        screen.Key(QStringLiteral("Return"));
        const Shot a =
            ClickUntil(screen, player, QStringLiteral("m_pBtnStartPlay"), [](const Shot& s) { return s.seq > 0; });
        ASSERT_FALSE(a.path.isEmpty()) << "the replay did not start";
        // The replay runs on from there: a later tick, or its end (the player goes back to
        // tick 0), which a loaded machine may reach before it announces another picture. How
        // fast it plays is bench_player's figure, not this test's.
        Shot b;
        const Shot onwards = player.Next([&a, &b](const Shot& s) {
            if (s.seq > a.seq)
                b = s;
            return s.seq > a.seq || s.seq == 0;
        }, 120000);
        ASSERT_FALSE(onwards.path.isEmpty()) << "the replay stopped at tick " << a.seq;
        Capture(QStringLiteral("12-player-4x"));
        if (!b.path.isEmpty() && b.atMs > a.atMs)
            std::fprintf(stderr, "replay: %.1f ticks a second\n", (b.seq - a.seq) * 1000.0 / double(b.atMs - a.atMs));
        player.process.terminate();
        EXPECT_TRUE(player.process.waitForFinished(120000)) << "the player did not end";
    }

    ASSERT_NO_FATAL_FAILURE(CloseClient());
}

TEST_F(OperatorRun, RobotControlServerOutageShowsRobotsOfflineAndTheyComeBackWithoutAGapInTheRecording)
{
    ASSERT_NO_FATAL_FAILURE(LogIn("e2e-outage"));
    const int robots = site.RobotCount("G1");
    const MachineStallWatch machine;
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    const qint64 settled = client->Now() + 3000;
    client->Next([settled](const Shot& s) { return s.atMs >= settled; }, 120000);
    Capture(QStringLiteral("01-before-outage"));
    const QRect map = client->NextAny().Widget(QStringLiteral("m_pWidgetMap"));
    ASSERT_GE(map.width(), 800) << "the map area is not shown";
    const QImage beforeOutage = screen.Capture();

    CSimRobotServer& server = site.sim->Robots();
    const int pub = server.PubPort(), ctrl = server.CtrlPort();
    const qint64 killedAt = client->Now();
    server.Stop();
    const Shot offline = client->Next([robots](const Shot& s) { return s.offline >= robots * 9 / 10; }, 120000);
    ASSERT_FALSE(offline.path.isEmpty()) << "the robots never showed offline (last: " << client->last.online
                                         << " online, " << client->last.offline << " offline)";
    const qint64 offlineAfter = offline.atMs - killedAt;
    std::fprintf(stderr, "robots offline %lld ms after the server went\n", static_cast<long long>(offlineAfter));
    // How soon (the goal is 13 s) is a figure for the eye: a loaded machine stretches it.
    // The operator sees it: the map's robots are drawn otherwise than before.
    const QImage duringOutage = ScreenUnlike(beforeOutage, map);
    Capture(QStringLiteral("02-robots-offline"));
    EXPECT_GE(ChangedPixels(beforeOutage, duringOutage, map), 300) << "the map still shows the robots as before";

    ASSERT_TRUE(server.Start(pub, ctrl)) << "the robot control server did not start again on its ports";
    const qint64 restartedAt = client->Now();
    const Shot back = client->Next([robots](const Shot& s) { return s.online >= robots * 9 / 10; }, 120000);
    ASSERT_FALSE(back.path.isEmpty()) << "the robots did not come back (last: " << client->last.online << " online)";
    std::fprintf(stderr, "robots back %lld ms after the server restarted\n",
                 static_cast<long long>(back.atMs - restartedAt));
    const QImage afterOutage = ScreenUnlike(duringOutage, map);
    Capture(QStringLiteral("03-robots-back"));
    EXPECT_GE(ChangedPixels(duringOutage, afterOutage, map), 300) << "the robots are not drawn on the map again";
    const qint64 outageMs = restartedAt - killedAt;

    const qint64 after = client->Now() + 2000;
    client->Next([after](const Shot& s) { return s.atMs >= after; }, 120000);
    ASSERT_NO_FATAL_FAILURE(StopRecording());
    const QStringList files = RecordingFiles();
    ASSERT_FALSE(files.isEmpty()) << "no recording of the grid map in " << m_recordFolder.toStdString();
    const Recording recorded = ReadRecordings(files);
    ASSERT_TRUE(recorded.error.empty()) << recorded.error;
    // The recorder may pause while the robots are away; no longer, unless the whole machine
    // stood still.
    EXPECT_LE(recorded.LongestGapMs(), outageMs + machine.LongestMs())
        << "the recording has a gap longer than the outage (the machine stood still at most "
        << machine.LongestMs() << " ms)";
    // The recording shows the robots offline during the outage and back after it.
    bool sawOffline = false, sawBack = false;
    for (const auto& [seq, count] : recorded.offlinePerSeq) {
        const int rows = recorded.robotsPerSeq.at(seq);
        if (!sawOffline && rows > 0 && count >= rows * 9 / 10)
            sawOffline = true;
        else if (sawOffline && rows >= robots * 9 / 10 && count == 0)
            sawBack = true;
    }
    EXPECT_TRUE(sawOffline) << "no tick of the recording has the robots offline";
    EXPECT_TRUE(sawBack) << "no tick after the outage has the robots online again";
    ASSERT_NO_FATAL_FAILURE(CloseClient());
}

} // namespace
