// Where recordings lie, as the player's window (offscreen, the map library behind it) meets
// it: a file the recorder named after a Chinese map under the GBK code page, the played-file
// list across a restart under GBK and how it shows long paths, and a recording left with a
// hot journal whose private copy finds no room in the temporary folder, also when its writer
// goes on meanwhile.

#include "MapLibraryTap.h"
#include "PaintedTexts.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"
#include "RecordingWriter.h"

#include "Shell/SkinLoader.h"
#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "base/CodePage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTextCodec>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using PlayerTest::MapLibraryTap;
using PlayerTest::RecMap;
using PlayerTest::RecRobot;
using PlayerTest::RecTick;
using Tovrel::CMainWindow;

namespace {

std::vector<RecTick> Walk(int ticks)
{
    std::vector<RecTick> list;
    for (int t = 0; t < ticks; ++t) {
        RecRobot robot;
        robot.id = 5;
        robot.x = 1000 * (t % 4);
        robot.y = 1000;
        list.push_back({robot});
    }
    return list;
}

// The recording's writer goes on at the moment the copy's room runs out: the limit on file
// sizes is lifted for the growth, then put back. Only the first time.
struct Growth
{
    char path[4096] = {};
    off_t to = 0;
    std::atomic<bool> done{false};
};
Growth g_growth;

extern "C" void GrowTheRecording(int)
{
    if (g_growth.done.exchange(true))
        return;
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t room = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = open(g_growth.path, O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        (void)ftruncate(fd, g_growth.to);
        close(fd);
    }
    limit.rlim_cur = room;
    setrlimit(RLIMIT_FSIZE, &limit);
}

long long CopyMB(const std::string& recording)
{
    const long long bytes =
        QFileInfo(QString::fromStdString(recording)).size() + QFileInfo(QString::fromStdString(recording + "-journal")).size();
    return (bytes + (1 << 20) - 1) >> 20;
}

class PlayerRecordingPaths : public PlayerTest::PlayerWindowFixture<MapLibraryTap>
{
protected:
    // Closes the window as the operator does (the played files are saved) and, after
    // `meanwhile`, starts the player's window again.
    void Restart(const std::function<void()>& meanwhile = {})
    {
        window->close();
        ASSERT_TRUE(WaitUntil([this] { return window->Controller().IsExiting(); }, 120000));
        window.reset();
        PlayerTest::TakeTheQuit();
        if (meanwhile)
            meanwhile();
        window = std::make_unique<CMainWindow>(nullptr, &calls, std::make_unique<PlayerTest::ManualPlayTimer>(clock));
    }
    QStringList PlayedFiles()
    {
        QStringList rows;
        auto* played = Find<QTableWidget>("m_pTbwFileName");
        for (int row = 0; row < played->rowCount(); ++row)
            rows << played->item(row, 0)->text();
        return rows;
    }
    // A recording of 6 ticks left with a hot journal.
    std::string HotRecording()
    {
        const std::string whole = PlayerTest::WriteRecording(dir.path().toStdString() + "/whole", RecMap(), Walk(6));
        EXPECT_FALSE(whole.empty());
        const std::string hot = dir.path().toStdString() + "/hot.rcd";
        PlayerTest::LeaveHotJournal(whole, hot);
        return hot;
    }
    // The temporary folder of the test's copies.
    QString TempFolder()
    {
        const QString temp = dir.path() + QStringLiteral("/tmp");
        EXPECT_TRUE(QDir().mkpath(temp));
        return temp;
    }
    // Opens `recording` with the files this process writes held to 64 KiB, as in a temporary
    // folder that has run out of room; `onFull` takes the signal a write beyond that raises.
    void OpenWithoutRoom(const std::string& recording, void (*onFull)(int))
    {
        chosen = QStringList{QString::fromStdString(recording)};
        struct rlimit saved;
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        const auto previous = std::signal(SIGXFSZ, onFull);
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
        Find<QPushButton>("m_pBtnSelectFile")->click();
        const bool ended = LoadEnded();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        ASSERT_TRUE(ended);
    }
    // With room again, the chosen recording opens and plays, and its copy goes.
    void ExpectItOpensWithRoom(const QString& temp)
    {
        prompts.clear();
        Find<QPushButton>("m_pBtnSelectFile")->click();
        ASSERT_TRUE(LoadEnded());
        ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
        EXPECT_EQ(6, window->Controller().GetLastSeq());
        EXPECT_TRUE(PlaysTheFirstTick());
        EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    // Plays the first tick and tells whether robot 5 is on the map.
    bool PlaysTheFirstTick()
    {
        Find<QPushButton>("m_pBtnStartPlay")->click();
        Advance(clock->period);
        window->OnSlotRobotStatusRcd(CMainWindow::kRobotRefreshCode);
        return calls.RobotsShown().count(5) == 1;
    }
};

// Sets the local code page for the test's life, as QARVEL_CODEPAGE does for a program.
class CodePage
{
public:
    explicit CodePage(const char* name)
    {
        qputenv("QARVEL_CODEPAGE", name);
        Base::SetLocalCodec(nullptr);
    }
    ~CodePage()
    {
        qunsetenv("QARVEL_CODEPAGE");
        Base::SetLocalCodec(nullptr);
    }
};

// The recorder names its files after the map, in a folder the settings give, both local
// text; the operator picks the file in the dialog. Under GBK both reach the same file, and
// the played-file list opens it again.
TEST_F(PlayerRecordingPaths, ARecordingNamedInChineseOpensUnderGBK)
{
    const CodePage gbk("GBK");
    ASSERT_EQ(QByteArray("GBK"), Base::LocalCodec()->name());
    RecMap map;
    map.code = Base::u82mb("一号仓");
    const std::string folder = Base::u82mb(dir.path().toStdString() + "/录像");
    const std::string written = PlayerTest::WriteRecording(folder, map, Walk(4));
    ASSERT_FALSE(written.empty());
    // As the file dialog names it.
    const QString path = QFile::decodeName(written.c_str());
    ASSERT_TRUE(path.contains(QStringLiteral("/录像/Map 一号仓--"))) << path.toStdString();
    ASSERT_TRUE(QFileInfo::exists(path));

    chosen << path;
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(4, window->Controller().GetLastSeq());
    EXPECT_EQ(QFileInfo(path).fileName(), Find<QLabel>("m_pLabel")->text());
    EXPECT_TRUE(PlaysTheFirstTick());

    auto* played = Find<QTableWidget>("m_pTbwFileName");
    ASSERT_GE(played->rowCount(), 1);
    ASSERT_EQ(path, played->item(0, 0)->text());
    Find<QPushButton>("m_pBtnExitRun")->click();
    ASSERT_EQ(0, window->Controller().GetLastSeq());
    window->OnDoubleSelectedItem(played->item(0, 0));
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(4, window->Controller().GetLastSeq());
}

// The played files are kept across a restart by their names on disk, whatever the code page
// holds of them: under GBK a name with a character GBK lacks comes back whole, and a list
// that an earlier player wrote in the code page is still read as it was shown.
TEST_F(PlayerRecordingPaths, PlayedFilesNamedBeyondGBKAreListedWholeAfterARestart)
{
    const CodePage gbk("GBK");
    const std::string history = CPlayParamOperate::Instance().HistoryPath();
    std::remove(history.c_str());
    const std::string folder = dir.path().toStdString() + "/录像";
    const std::string walk = PlayerTest::WriteRecording(Base::u82mb(folder), RecMap(), Walk(4));
    ASSERT_FALSE(walk.empty());
    const std::string beyond = folder + "/日本語é😀.rcd";
    const std::string earlier = folder + "/一号仓.rcd";
    ASSERT_EQ(0, std::rename(walk.c_str(), beyond.c_str()));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(beyond), QString::fromStdString(earlier)));
    const QString beyondText = QFile::decodeName(beyond.c_str());
    const QString earlierText = QFile::decodeName(earlier.c_str());
    ASSERT_NO_FATAL_FAILURE(Restart([&] {
        // An earlier player's list: its item in the local code page.
        std::ofstream file(history, std::ios::binary);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<HistoryFilesInfo><HistoryFilesItem>"
             << Base::u82mb(earlier) << "</HistoryFilesItem></HistoryFilesInfo>";
    }));
    ASSERT_EQ(QStringList{earlierText}, PlayedFiles());

    chosen << beyondText;
    Find<QPushButton>("m_pBtnSelectFile")->click();
    ASSERT_TRUE(LoadEnded());
    ASSERT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
    ASSERT_EQ((QStringList{beyondText, earlierText}), PlayedFiles());

    ASSERT_NO_FATAL_FAILURE(Restart([&] {
        // Both names as they are on disk.
        std::ifstream file(history, std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, saved.find(beyond)) << saved;
        EXPECT_NE(std::string::npos, saved.find(earlier)) << saved;
    }));
    ASSERT_EQ((QStringList{beyondText, earlierText}), PlayedFiles())
        << PlayedFiles().join(QLatin1Char(';')).toStdString();
    auto* played = Find<QTableWidget>("m_pTbwFileName");
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        window->OnDoubleSelectedItem(played->item(row, 0));
        ASSERT_TRUE(LoadEnded());
        EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
        EXPECT_EQ(4, window->Controller().GetLastSeq());
        EXPECT_EQ(QFileInfo(played->item(row, 0)->text()).fileName(), Find<QLabel>("m_pLabel")->text());
    }
    window->close();
    ASSERT_TRUE(WaitUntil([this] { return window->Controller().IsExiting(); }, 120000));
    std::remove(history.c_str());
}

// A recording left with a hot journal is read from a private copy in the temporary folder.
// The folder's room runs out in the middle of the copy; a limit on the size of the files the
// process writes (RLIMIT_FSIZE) does that for a test that may not mount a small file system:
// the write fails part-way, as on a full disk. The box says why; nothing of the copy stays;
// with room again the recording opens.
TEST_F(PlayerRecordingPaths, AHotJournalWithoutRoomForItsCopySaysWhy)
{
    const std::string hot = HotRecording();
    ASSERT_GT(QFileInfo(QString::fromStdString(hot)).size(), 256 * 1024);
    const QString temp = TempFolder();
    const PlayerTest::TemporaryFolder copies(QFile::encodeName(temp));

    ASSERT_NO_FATAL_FAILURE(OpenWithoutRoom(hot, SIG_IGN));
    ASSERT_EQ(1, prompts.size());
    const QString box = prompts.first();
    EXPECT_TRUE(box.contains(QStringLiteral("Not enough room"))) << box.toStdString();
    EXPECT_TRUE(box.contains(temp)) << box.toStdString();
    EXPECT_FALSE(Tovrel::CDbModule::Instance().IsOpened());
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "a part of the copy stayed";

    ExpectItOpensWithRoom(temp);
}

// A recording whose writer went on while it was copied: the box names the room the copy
// needed when the temporary folder ran out, not what the recording held when the copy began.
TEST_F(PlayerRecordingPaths, AHotJournalThatGrowsDuringItsCopyNamesTheRoomItNeeded)
{
    const std::string hot = HotRecording();
    const long long before = CopyMB(hot);
    const QString temp = TempFolder();
    const PlayerTest::TemporaryFolder copies(QFile::encodeName(temp));

    ASSERT_LT(hot.size(), sizeof(g_growth.path));
    std::strcpy(g_growth.path, hot.c_str());
    g_growth.to = QFileInfo(QString::fromStdString(hot)).size() + (8 << 20);
    g_growth.done = false;
    ASSERT_NO_FATAL_FAILURE(OpenWithoutRoom(hot, &GrowTheRecording));
    ASSERT_TRUE(g_growth.done) << "the room never ran out";
    const long long grown = CopyMB(hot);
    ASSERT_GE(grown, before + 8);

    ASSERT_EQ(1, prompts.size());
    const QString box = prompts.first();
    const QString needed = QStringLiteral("the recording needs a copy of %1 MB.").arg(grown);
    EXPECT_TRUE(box.contains(QStringLiteral("Not enough room")) && box.contains(temp) && box.contains(needed))
        << box.toStdString() << " (" << before << " MB when the copy began, " << grown << " MB when it failed)";
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "a part of the copy stayed";

    // What the writer added beyond the interrupted tick goes with the journal's roll-back.
    ExpectItOpensWithRoom(temp);
}

// A run the recorder spread over several files leaves them in one folder, named after the map
// and the time: in the play list each row holds the whole path, and where the path is longer
// than its column, what the row shows still ends with the file's name, so the rows read apart.
TEST_F(PlayerRecordingPaths, TheFilesOfOneRunReadApartInThePlayList)
{
    const QString folder = dir.path() + QStringLiteral("/Video/Grid warehouse north hall/night shift of the 16th/");
    const QStringList run = {folder + QStringLiteral("Map Grid--202612160140.rcd"),
                             folder + QStringLiteral("Map Grid--202612160150.rcd"),
                             folder + QStringLiteral("Map Grid--202612160200.rcd")};
    window->show();
    Find<QPushButton>("m_pBtnFileDetail")->click();
    chosen = run;
    Find<QPushButton>("m_pBtnAddFile")->click();
    auto* played = Find<QTableWidget>("m_pTbwFileName");
    ASSERT_TRUE(played->isVisible());
    ASSERT_EQ(3, played->rowCount());

    const PlayerTest::PaintedTexts painted(played->viewport());
    QStringList shown;
    for (int row = 0; row < played->rowCount(); ++row) {
        const QString path = played->item(row, 0)->text();
        EXPECT_TRUE(run.contains(path)) << path.toStdString();
        const QRect cell = played->visualRect(played->model()->index(row, 0));
        QString text;
        qreal right = 0;
        for (const PlayerTest::PaintedText& piece : painted.Texts())
            if (cell.contains(piece.at.toPoint())) {
                text += piece.text;
                right = std::max(right, piece.at.x() + piece.width);
            }
        SCOPED_TRACE(path.toStdString() + " shows \"" + text.toStdString() + "\"");
        EXPECT_NE(path, text) << "the path fits its column: the test shows nothing";
        EXPECT_TRUE(text.endsWith(QFileInfo(path).fileName()));
        EXPECT_LE(right, played->viewport()->width()) << "the end of the text lies beyond the list's edge";
        shown << text;
    }
    EXPECT_EQ(3, QSet<QString>(shown.begin(), shown.end()).size()) << shown.join(QLatin1Char('|')).toStdString();
}

// The player's look as its start-up gives it: the fonts put in for the ones the looks name,
// the program's font, the skin's pictures and style sheets and the style plug-in.
class PlayerLook
{
public:
    PlayerLook()
    {
        for (const char* name : {"微软雅黑", "Microsoft YaHei", "宋体"})
            QFont::insertSubstitution(QString::fromUtf8(name), QStringLiteral("Noto Sans CJK SC"));
        m_font = QApplication::font();
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPointSizeF(10.0);
        font.setKerning(false);
        font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
        QApplication::setFont(font);
        worn = Qarvel::LoadSkinPlugin(QStringLiteral("Lavendra"),
                                      QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/skins/")) != nullptr;
        QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
        m_style = qApp->style()->objectName();
        QStyle* style = QStyleFactory::create(QStringLiteral("QarvelStyle"));
        worn = worn && style;
        if (style)
            QApplication::setStyle(style);
        m_sheet = qApp->styleSheet();
        QString sheets;
        for (const QString& folder : {QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/"),
                                      QStringLiteral(":/Tovrel/Qss/Qss/Tovrel/")})
            for (const QString& name : QDir(folder).entryList(QDir::Files)) {
                QFile file(folder + name);
                if (file.open(QIODevice::ReadOnly))
                    sheets += QString::fromUtf8(file.readAll());
            }
        worn = worn && !sheets.isEmpty();
        qApp->setStyleSheet(sheets);
    }
    ~PlayerLook()
    {
        qApp->setStyleSheet(m_sheet);
        if (QStyle* style = QStyleFactory::create(m_style))
            QApplication::setStyle(style);
        QApplication::setFont(m_font);
    }
    PlayerLook(const PlayerLook&) = delete;
    PlayerLook& operator=(const PlayerLook&) = delete;

    bool worn = false;

private:
    QFont m_font;
    QString m_style;
    QString m_sheet;
};

// The play list as the player shows it: a path longer than its row loses letters of its
// folder only, the file's name (the map's and the time) stays whole, at every width of the
// list; a name wider than the list keeps its whole width and the list scrolls to it; the
// whole path is the row's tooltip.
TEST_F(PlayerRecordingPaths, APlayedFileKeepsItsWholeNameAndOnlyItsFolderIsCut)
{
    PlayerLook look;
    ASSERT_TRUE(look.worn) << "the skin, its style sheets or the style plug-in is missing";
    const QString folder = QStringLiteral("/home/operator/qarvel/site north/build/bin/Video/");
    const QStringList names = {QStringLiteral("Grid Hall--202612161540.rcd"),
                               QStringLiteral("Grid Hall of the north wing--202612161550.rcd"),
                               QStringLiteral("Grid Hall of the north wing, aisles one to forty--202612161600.rcd")};
    QStringList paths;
    for (const QString& name : names)
        paths << folder + name;
    window->resize(1366, 768);
    window->show();
    Find<QPushButton>("m_pBtnFileDetail")->click();
    chosen = paths;
    Find<QPushButton>("m_pBtnAddFile")->click();
    auto* played = Find<QTableWidget>("m_pTbwFileName");
    ASSERT_TRUE(played->isVisible());
    ASSERT_EQ(names.size(), played->rowCount());
    const QChar ellipsis(0x2026);

    for (int width = 200; width <= 330; width += 3) {
        played->setFixedWidth(width);
        QApplication::processEvents();
        const PlayerTest::PaintedTexts painted(played->viewport());
        const int sectionEnd = played->horizontalHeader()->sectionViewportPosition(0) + played->columnWidth(0);
        for (int row = 0; row < played->rowCount(); ++row) {
            const QString path = played->item(row, 0)->text();
            const QString name = QFileInfo(path).fileName();
            const QRect cell = played->visualRect(played->model()->index(row, 0));
            QString text;
            qreal right = 0;
            for (const PlayerTest::PaintedText& piece : painted.Texts())
                if (piece.at.y() >= cell.top() && piece.at.y() <= cell.bottom()) {
                    text += piece.text;
                    right = std::max(right, piece.at.x() + piece.width);
                }
            SCOPED_TRACE("list " + std::to_string(width) + " px: \"" + text.toStdString() + "\"");
            ASSERT_TRUE(text.endsWith(name)) << "the file's name is cut";
            const QString shownFolder = text.left(text.size() - name.size());
            EXPECT_LE(shownFolder.count(ellipsis), 1);
            if (shownFolder.contains(ellipsis)) {
                EXPECT_TRUE(folder.startsWith(shownFolder.section(ellipsis, 0, 0)));
                EXPECT_TRUE(folder.endsWith(shownFolder.section(ellipsis, 1)));
            } else {
                EXPECT_EQ(folder, shownFolder);
            }
            // A name that fits the list ends within it; a wider one keeps its column wide.
            const bool least = shownFolder == QString(ellipsis) + QLatin1Char('/');
            EXPECT_LE(right, (least ? sectionEnd : played->viewport()->width()) + 1) << "the text runs past the list";
        }
    }

    // Scrolled to its end, the list shows the end of the widest name, and the other names end
    // there too.
    played->horizontalScrollBar()->setValue(played->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const PlayerTest::PaintedTexts scrolled(played->viewport());
    for (int row = 0; row < played->rowCount(); ++row) {
        const QRect cell = played->visualRect(played->model()->index(row, 0));
        QString text;
        qreal right = 0;
        for (const PlayerTest::PaintedText& piece : scrolled.Texts())
            if (piece.at.y() >= cell.top() && piece.at.y() <= cell.bottom()) {
                text += piece.text;
                right = std::max(right, piece.at.x() + piece.width);
            }
        SCOPED_TRACE("scrolled: \"" + text.toStdString() + "\"");
        EXPECT_TRUE(text.endsWith(QFileInfo(played->item(row, 0)->text()).fileName()));
        EXPECT_LE(right, played->viewport()->width() + 1);
    }

    // The whole path shows where the pointer rests on a row.
    const QRect first = played->visualRect(played->model()->index(0, 0));
    QTest::mouseMove(played->viewport(), first.center());
    EXPECT_TRUE(WaitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == paths.last(); }, 5000))
        << QToolTip::text().toStdString();
}

} // namespace
