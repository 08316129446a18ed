// Recordings that name other files, opened through the player's window (offscreen) with the
// real reader: a recording left with a hot journal whose super-journal record names a file
// elsewhere, another recording beside it, a large file, a FIFO or a path that is not there,
// and recordings kept in WAL mode. The file named is never opened, read, changed or removed,
// nothing is made beside the recording, and each load ends with the recording as it was before
// its interrupted write, or with the reason it is not read. Beneath the window, SQLite's own
// rollback shows what a super-journal record does, and the reader's file layer what it does
// not; above it, the player program plays such a recording on a virtual display.

#include "HostileFiles.h"
#include "HotJournal.h"
#include "MapLibraryTap.h"
#include "PlayerOnXvfb.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"
#include "ProgramFolder.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"

#include "Recordings/ConfinedFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTicks = 10;

enum class Case
{
    NamesFileElsewhere,
    NamesRecordingBeside,
    NamesLargeFile,
    NamesFifo,
    NamesMissingPath,
    WalMode,
    WalModeWithLog,
};

struct Row
{
    const char* name;
    Case kind;
    // Empty: the recording is read as it was before its interrupted write; else what its box says.
    const char* refused;
};

const Row kRows[] = {
    {"names a file in another folder", Case::NamesFileElsewhere, ""},
    {"names another recording beside it", Case::NamesRecordingBeside, ""},
    {"names a file of 100 MiB", Case::NamesLargeFile, ""},
    {"names a FIFO nobody writes", Case::NamesFifo, ""},
    {"names a path that does not exist", Case::NamesMissingPath, ""},
    {"kept in WAL mode", Case::WalMode, ""},
    {"kept in WAL mode with a log beside it", Case::WalModeWithLog,
     "-wal holds writes that are not in the recording itself (a write-ahead log, which is not read)"},
};

bool NamesAFile(Case kind)
{
    return kind != Case::WalMode && kind != Case::WalModeWithLog;
}

// `kTicks` ticks of robot 1.
std::string Ticks()
{
    std::string rows;
    for (int tick = 1; tick <= kTicks; ++tick)
        rows += PlayerTest::RobotRow(1, tick, tick * 1000, 1000);
    return rows;
}

// A recording of `kTicks` ticks (its last tick `lastSeq`) left with a hot journal whose record
// names `named`.
void HotRecordingNaming(const std::string& made, const std::string& recording, const std::string& named,
                        int lastSeq = kTicks)
{
    PlayerTest::HandRecording(made, lastSeq, Ticks());
    PlayerTest::LeaveHotJournal(made, recording);
    HotJournal::AppendSuperJournal(recording + "-journal", named);
}

// The same recording kept in WAL mode; with `withLog`, a log beside it holds a further tick.
void WalRecording(const std::string& made, const std::string& recording, bool withLog)
{
    PlayerTest::HandRecording(made, kTicks, Ticks());
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(made.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "pragma journal_mode = wal; pragma wal_autocheckpoint = 0;", nullptr,
                                      nullptr, nullptr));
    if (withLog) {
        const std::string tick = "update config set value = value + 1 where name = 'seq';"
            + PlayerTest::RobotRow(1, kTicks + 1);
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, tick.c_str(), nullptr, nullptr, nullptr));
    }
    // Copied while the writer is open: its log is not yet checkpointed.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(made), QString::fromStdString(recording)));
    if (withLog) {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(made + "-wal"), QString::fromStdString(recording + "-wal")));
    }
    sqlite3_close(db);
}

bool IsFifo(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// What happens to the file of one name in its folder, as the kernel tells it (inotify): any
// open, read, write, change, creation, removal or move; a look at it (stat) is no event.
class NameWatch
{
public:
    explicit NameWatch(const std::string& path)
        : m_folder(path.substr(0, path.rfind('/'))), m_leaf(path.substr(path.rfind('/') + 1)),
          m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, m_folder.c_str(),
                                          IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE | IN_CREATE
                                              | IN_DELETE | IN_MOVE);
    }
    ~NameWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NameWatch(const NameWatch&) = delete;
    NameWatch& operator=(const NameWatch&) = delete;

    bool Watching() const { return m_watch >= 0; }
    // The events of the name so far (and "lost" when the kernel dropped some).
    std::vector<std::string> Events()
    {
        std::vector<std::string> seen;
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        ssize_t got;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW)
                    seen.push_back("lost");
                else if (event->len > 0 && m_leaf == event->name)
                    seen.push_back(Said(event->mask));
            }
        }
        return seen;
    }

private:
    static std::string Said(std::uint32_t mask)
    {
        if (mask & IN_OPEN)
            return "opened";
        if (mask & IN_ACCESS)
            return "read";
        if (mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE))
            return "changed";
        if (mask & IN_CREATE)
            return "created";
        if (mask & (IN_DELETE | IN_MOVE))
            return "removed or moved";
        return "closed";
    }

    std::string m_folder;
    std::string m_leaf;
    int m_fd;
    int m_watch = -1;
};

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

class PlayerSuperJournal : public PlayerTest::PlayerWindowFixture<PlayerTest::MapLibraryTap>
{
protected:
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // Makes the file the row names (its folder exists); its path.
    std::string MakeNamed(Case kind, const std::string& folder)
    {
        switch (kind) {
        case Case::NamesFileElsewhere: {
            const std::string path = Path("elsewhere/notes.txt");
            std::ofstream(path) << "an operator's notes\n";
            return path;
        }
        case Case::NamesRecordingBeside: {
            const std::string path = folder + "/beside.rcd";
            PlayerTest::HandRecording(path, 1, PlayerTest::RobotRow(2, 1));
            return path;
        }
        case Case::NamesLargeFile: {
            const std::string path = Path("elsewhere/large.bin");
            std::ofstream out(path, std::ios::binary);
            const std::string piece(1 << 20, 'L');
            for (int i = 0; i < 100; ++i)
                out << piece;
            return path;
        }
        case Case::NamesFifo: {
            const std::string path = Path("elsewhere/pipe");
            EXPECT_EQ(0, ::mkfifo(path.c_str(), 0600)) << std::strerror(errno);
            return path;
        }
        case Case::NamesMissingPath:
            return Path("elsewhere/absent.rcd");
        case Case::WalMode:
        case Case::WalModeWithLog:
            break;
        }
        return std::string();
    }
};

} // namespace

TEST_F(PlayerSuperJournal, NoFileARecordingNamesIsTouchedAndTheLoadEndsWithItsOutcome)
{
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/elsewhere"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/made"));
    const QString temp = dir.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    const PlayerTest::TemporaryFolder copies(QFile::encodeName(temp));
    int n = 0;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::string folder = Path("rec" + std::to_string(++n));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        const std::string recording = folder + "/recording.rcd";
        const std::string made = Path("made/" + std::to_string(n) + ".rcd");
        const std::string named = MakeNamed(row.kind, folder);
        if (NamesAFile(row.kind))
            HotRecordingNaming(made, recording, named);
        else
            WalRecording(made, recording, row.kind == Case::WalModeWithLog);
        if (HasFatalFailure())
            return;

        const std::string beside = HostileFiles::Entries(QString::fromStdString(folder)).join(' ').toStdString();
        std::vector<std::pair<std::string, std::string>> sums;
        for (const QString& entry : HostileFiles::Entries(QString::fromStdString(folder))) {
            const std::string path = folder + "/" + entry.toStdString();
            sums.emplace_back(path, HostileFiles::Sha256(path));
        }
        const bool regular = NamesAFile(row.kind) && Exists(named) && !IsFifo(named);
        const std::string namedSum = regular ? HostileFiles::Sha256(named) : std::string();
        std::unique_ptr<NameWatch> watch;
        if (NamesAFile(row.kind)) {
            watch = std::make_unique<NameWatch>(named);
            ASSERT_TRUE(watch->Watching()) << std::strerror(errno);
        }

        if (!window) {
            window = std::make_unique<Tovrel::CMainWindow>(nullptr, &calls,
                                                           std::make_unique<PlayerTest::ManualPlayTimer>(clock));
        }
        window->show();
        prompts.clear();
        chosen = QStringList{QString::fromStdString(recording)};
        QElapsedTimer took;
        took.start();
        Find<QPushButton>("m_pBtnSelectFile")->click();
        const bool ended = LoadEnded();
        RecordProperty("load_ms_row_" + std::to_string(n), static_cast<int>(took.elapsed()));
        if (!ended && row.kind == Case::NamesFifo) {
            const int fd = ::open(named.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        ASSERT_TRUE(ended) << "the load did not end";

        // The file named: never opened, read, changed or removed.
        if (watch) {
            EXPECT_EQ("", Joined(watch->Events())) << named;
        }
        switch (row.kind) {
        case Case::NamesFifo:
            EXPECT_TRUE(IsFifo(named));
            break;
        case Case::NamesMissingPath:
            EXPECT_FALSE(Exists(named));
            break;
        case Case::WalMode:
        case Case::WalModeWithLog:
            break;
        default:
            EXPECT_FALSE(namedSum.empty());
            EXPECT_EQ(namedSum, HostileFiles::Sha256(named)) << named;
        }
        // Nothing made beside the recording, nothing there changed.
        EXPECT_EQ(beside, HostileFiles::Entries(QString::fromStdString(folder)).join(' ').toStdString());
        for (const auto& [path, sum] : sums)
            EXPECT_EQ(sum, HostileFiles::Sha256(path)) << path;

        Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();
        if (*row.refused == '\0') {
            // Read as it was before the interrupted write: its ticks, one row each.
            EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
            EXPECT_TRUE(reader.IsOpened());
            EXPECT_EQ(kTicks, reader.GetLastSeq());
            EXPECT_EQ(static_cast<std::size_t>(kTicks), reader.TickCount());
            EXPECT_EQ(static_cast<std::size_t>(kTicks), reader.RobotRowCount());
        } else {
            ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
            const std::string box = prompts.first().toStdString();
            EXPECT_NE(std::string::npos, box.find("The recording is not opened: " + recording + row.refused))
                << "the box says: \"" << box << "\"";
            EXPECT_FALSE(reader.IsOpened());
        }
        EXPECT_EQ("", HostileFiles::Entries(temp).join(' ').toStdString()) << "left in the temporary folder";

        window->close();
        ASSERT_TRUE(WaitUntil([this] { return window->Controller().IsExiting(); }, 120000)) << "the window stayed";
        window.reset();
        PlayerTest::TakeTheQuit();
        // The large file goes with its row.
        if (row.kind == Case::NamesLargeFile)
            ::unlink(named.c_str());
    }
}

// Beneath the reader: SQLite's own rollback of a journal that names a file deletes that file;
// through the reader's file layer for a copy's folder, the same rollback leaves it alone and
// takes the journal as stale (the file named counts as not there); through the layer for a
// recording where it lies, SQLite only reads the recording and its journal.
TEST(RecordingFilesOfSqlite, AFileAJournalNamesIsLeftAloneByTheReadersFileLayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    for (const char* folder : {"/made", "/plain", "/confined", "/elsewhere"})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + folder)));
    const std::string named = root + "/elsewhere/notes.txt";
    const auto hotIn = [&](const std::string& folder) {
        std::ofstream(named) << "an operator's notes\n";
        const std::string recording = root + "/" + folder + "/recording.rcd";
        HotRecordingNaming(root + "/made/" + folder + ".rcd", recording, named);
        return recording;
    };
    const auto lastSeq = [](sqlite3* db) {
        sqlite3_stmt* stmt = nullptr;
        int seq = -1;
        if (sqlite3_prepare_v2(db, "select value from config where name = 'seq'", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            seq = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return seq;
    };

    {
        // SQLite alone: the rollback deletes the file named.
        const std::string plain = hotIn("plain");
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(plain.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr));
        EXPECT_EQ(kTicks, lastSeq(db));
        sqlite3_close(db);
        EXPECT_FALSE(Exists(named)) << "SQLite's rollback left the file its journal names";
    }
    {
        const std::string confined = hotIn("confined");
        const std::string sum = HostileFiles::Sha256(named);
        const std::string file = HostileFiles::Sha256(confined);
        const std::string journal = HostileFiles::Sha256(confined + "-journal");
        std::string layer;
        {
            // Where it lies: read-only, the hot journal is found and not played.
            const auto files = Recordings::CConfinedFiles::ForRecording(confined);
            ASSERT_TRUE(files);
            layer = files->Name();
            NameWatch watch(named);
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(confined.c_str(), &db, SQLITE_OPEN_READONLY, files->Name()));
            EXPECT_EQ(-1, lastSeq(db));
            EXPECT_EQ(SQLITE_READONLY_ROLLBACK, sqlite3_extended_errcode(db));
            sqlite3_close(db);
            EXPECT_EQ("", Joined(watch.Events()));
            EXPECT_EQ(file, HostileFiles::Sha256(confined));
            EXPECT_EQ(journal, HostileFiles::Sha256(confined + "-journal"));
        }
        EXPECT_EQ(nullptr, sqlite3_vfs_find(layer.c_str())) << "the layer stays registered";
        {
            // In its folder: the journal is stale, the file taken as it stands.
            const auto files = Recordings::CConfinedFiles::InFolder(root + "/confined");
            ASSERT_TRUE(files);
            NameWatch watch(named);
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(confined.c_str(), &db, SQLITE_OPEN_READWRITE, files->Name()));
            EXPECT_NE(kTicks, lastSeq(db));
            sqlite3_close(db);
            EXPECT_EQ("", Joined(watch.Events()));
            EXPECT_EQ(sum, HostileFiles::Sha256(named));
            EXPECT_EQ(file, HostileFiles::Sha256(confined)) << "rolled back";
            EXPECT_FALSE(Exists(confined + "-journal"));
        }
    }
}

#ifdef TOVREL_PROGRAM_NAME
// The player program on a virtual display, as an operator opens and plays a recording whose
// journal names another recording beside it: it plays, and the other recording stays as it was.
TEST(PlayerSuperJournalProgram, PlaysARecordingWhoseJournalNamesAnotherAndLeavesThatOneAlone)
{
    CVirtualDisplay display;
    if (display.display.isEmpty())
        GTEST_SKIP() << display.error;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const QString temp = dir.path() + QStringLiteral("/tmp");
    for (const QString& folder : {QStringLiteral("/made"), QStringLiteral("/rec"), QStringLiteral("/tmp")})
        ASSERT_TRUE(QDir().mkpath(dir.path() + folder));
    const std::string other = root + "/rec/other.rcd";
    PlayerTest::HandRecording(other, 1, PlayerTest::RobotRow(2, 1));
    const std::string recording = root + "/rec/recording.rcd";
    HotRecordingNaming(root + "/made/recording.rcd", recording, other, PlayerTest::kTicksOutlastingTheTest);
    const std::string beside = HostileFiles::Entries(dir.path() + QStringLiteral("/rec")).join(' ').toStdString();
    const std::string sum = HostileFiles::Sha256(other);
    NameWatch watch(other);
    ASSERT_TRUE(watch.Watching()) << std::strerror(errno);
    const QString shots = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/player-super-journal");
    QDir(shots).removeRecursively();

    PlayerTest::PlayerOnXvfb run(display.display);
    run.env.insert(QStringLiteral("TMPDIR"), temp);
    ASSERT_EQ("", run.Start(QString::fromStdString(ProgramFolder::ProgramPath(TOVREL_PROGRAM_NAME)),
                            {QStringLiteral("--screenshots"), shots, QStringLiteral("--screenshot-every"),
                             QStringLiteral("1")}));
    ASSERT_EQ("", run.OpenThroughDialog(run.main, run.first.at.value("open"), recording));
    run.Click(run.main.topLeft() + run.first.at.value("play"));
    const PlayerTest::Shot playing = run.NextShot([](const PlayerTest::Shot& shot) { return shot.seq > 0; }, 120000);
    EXPECT_FALSE(playing.path.isEmpty()) << "the recording did not play";
    EXPECT_EQ(QProcess::Running, run.player.state());

    EXPECT_EQ("", Joined(watch.Events())) << other;
    EXPECT_EQ(sum, HostileFiles::Sha256(other));
    EXPECT_EQ(beside, HostileFiles::Entries(dir.path() + QStringLiteral("/rec")).join(' ').toStdString());
    EXPECT_EQ("", HostileFiles::Entries(temp).join(' ').toStdString()) << "left in the temporary folder";
}
#endif
