// Recordings that are no regular files, and recordings whose journal is none, opened through
// the player's window (offscreen): each load is refused at once with the reason in its box,
// nothing is copied into the temporary folder, and the window closes afterwards. Beneath the
// window, SQLite's own opens of such files end at once, and the private copy takes only
// regular files, no more than they held.

#include "HostileFiles.h"
#include "MapLibraryTap.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"
#include "WaitUntil.h"

#include "Recordings/PrivateCopy.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Kind { Fifo, LinkToDevZero, Folder, LinkLoop };

struct Case
{
    const char* name;
    Kind kind;
    bool journal;   // the journal beside a recording left with a hot one, not the recording
};

const Case kCases[] = {
    {"a FIFO as the recording", Kind::Fifo, false},
    {"a link to /dev/zero as the recording", Kind::LinkToDevZero, false},
    {"a folder as the recording", Kind::Folder, false},
    {"a link loop as the recording", Kind::LinkLoop, false},
    {"a FIFO as the journal", Kind::Fifo, true},
    {"a link to /dev/zero as the journal", Kind::LinkToDevZero, true},
};

bool Make(Kind kind, const std::string& path)
{
    switch (kind) {
    case Kind::Fifo:
        return HostileFiles::Make(HostileFiles::Shape::Fifo, QString::fromStdString(path), 0, {});
    case Kind::LinkToDevZero:
        return HostileFiles::Make(HostileFiles::Shape::LinkToDevZero, QString::fromStdString(path), 0, {});
    case Kind::Folder:
        return HostileFiles::Make(HostileFiles::Shape::Folder, QString::fromStdString(path), 0, {});
    case Kind::LinkLoop:
        return ::symlink(path.c_str(), path.c_str()) == 0;
    }
    return false;
}

// What the box says of each kind.
std::string Said(Kind kind)
{
    switch (kind) {
    case Kind::Fifo:
        return "is a FIFO, not a regular file";
    case Kind::LinkToDevZero:
        return "is a character device, not a regular file";
    case Kind::Folder:
        return "is a folder, not a regular file";
    case Kind::LinkLoop:
        return std::strerror(ELOOP);
    }
    return std::string();
}

// A reader held in the open of a FIFO is let go.
void LetGo(const std::string& fifo)
{
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

long long SizeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

class PlayerNotRegularRecording : public PlayerTest::PlayerWindowFixture<PlayerTest::MapLibraryTap>
{
protected:
    // A recording left with a hot journal; `journalBytes` the journal's size.
    std::string HotRecording(const std::string& name, long long* journalBytes)
    {
        const std::string whole = dir.path().toStdString() + "/whole-" + name;
        PlayerTest::HandRecording(whole, 1, PlayerTest::RobotRow(1, 1));
        const std::string hot = dir.path().toStdString() + "/" + name;
        PlayerTest::LeaveHotJournal(whole, hot);
        *journalBytes = SizeOf(hot + "-journal");
        return hot;
    }
};

TEST_F(PlayerNotRegularRecording, IsRefusedAtOnceWithTheReasonAndNothingIsCopied)
{
    const QString temp = dir.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    const PlayerTest::TemporaryFolder copies(QFile::encodeName(temp));
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string name = "case" + std::to_string(++n) + ".rcd";
        std::string recording = dir.path().toStdString() + "/" + name;
        long long journalBytes = 0;
        long long recordingBytes = 0;
        std::string refused = recording;
        if (c.journal) {
            recording = HotRecording(name, &journalBytes);
            ASSERT_GT(journalBytes, 0);
            recordingBytes = SizeOf(recording);
            refused = recording + "-journal";
            ASSERT_EQ(0, ::unlink(refused.c_str()));
        }
        ASSERT_TRUE(Make(c.kind, refused));

        if (!window) {
            window = std::make_unique<Tovrel::CMainWindow>(nullptr, &calls,
                                                           std::make_unique<PlayerTest::ManualPlayTimer>(clock));
        }
        window->show();
        prompts.clear();
        const long long before = PlayerTest::BytesWritten();
        chosen = QStringList{QString::fromStdString(recording)};
        Find<QPushButton>("m_pBtnSelectFile")->click();
        const bool ended = WaitUntil([this] { return !window->IsLoading(); }, 120000);
        if (!ended && c.kind == Kind::Fifo)
            LetGo(refused);
        ASSERT_TRUE(ended) << "the load did not end";
        const long long written = PlayerTest::BytesWritten() - before;

        ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
        const std::string box = prompts.first().toStdString();
        EXPECT_NE(std::string::npos, box.find(refused)) << "the box says: \"" << box << "\"";
        EXPECT_NE(std::string::npos, box.find(Said(c.kind))) << "the box says: \"" << box << "\"";
        EXPECT_FALSE(Tovrel::CDbModule::Instance().IsOpened());
        EXPECT_TRUE(HostileFiles::Entries(temp).isEmpty()) << "copied: " << HostileFiles::Entries(temp).join(' ').toStdString();
        // What the process wrote meanwhile (its log lines too) is less than a copy of what the
        // files held.
        EXPECT_LT(written, recordingBytes + journalBytes + (1 << 20));

        // The window still goes when it is closed.
        window->close();
        ASSERT_TRUE(WaitUntil([this] { return window->Controller().IsExiting(); }, 120000)) << "the window stayed";
        window.reset();
        PlayerTest::TakeTheQuit();
    }
}

// Beneath the reader's own look at the files: SQLite opens what it opens for a recording
// without blocking, and only a regular file, so a file that changed into a FIFO or a device
// after that look fails at once.
TEST(RecordingFilesOfSqlite, AreOpenedOnlyWhenRegularAndNeverBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string name = dir.path().toStdString() + "/case" + std::to_string(++n) + ".rcd";
        std::string refused = name;
        if (c.journal) {
            PlayerTest::HandRecording(name + ".whole", 1, PlayerTest::RobotRow(1, 1));
            PlayerTest::LeaveHotJournal(name + ".whole", name);
            refused = name + "-journal";
            ASSERT_EQ(0, ::unlink(refused.c_str()));
        }
        ASSERT_TRUE(Make(c.kind, refused));
        int rc = SQLITE_OK;
        const bool ended = HostileFiles::Ends(
            [&name, &rc] {
                sqlite3* db = nullptr;
                rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
                if (rc == SQLITE_OK)
                    rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            },
            c.kind == Kind::Fifo ? QString::fromStdString(refused) : QString());
        EXPECT_TRUE(ended) << "SQLite's open did not end";
        EXPECT_NE(SQLITE_OK, rc);
    }
}

TEST(RecordingPrivateCopy, TakesOnlyRegularFilesAndNoMoreThanTheyHeld)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    Recordings::CPrivateCopyFolder copy;
    int error = 0;
    ASSERT_TRUE(copy.Make(folder, &error)) << std::strerror(error);

    for (const Kind kind : {Kind::Fifo, Kind::LinkToDevZero, Kind::Folder}) {
        const std::string from = folder + "/source" + std::to_string(static_cast<int>(kind));
        ASSERT_TRUE(Make(kind, from));
        bool copied = true;
        error = 0;
        const bool ended = HostileFiles::Ends([&] { copied = copy.CopyIn(from, "recording.rcd-journal", &error); },
                                              kind == Kind::Fifo ? QString::fromStdString(from) : QString());
        EXPECT_TRUE(ended) << from;
        EXPECT_FALSE(copied) << from;
        EXPECT_EQ(EINVAL, error) << from << ": " << std::strerror(error);
        EXPECT_EQ(-1, SizeOf(copy.Path() + "/recording.rcd-journal")) << from;
        ::unlink((copy.Path() + "/recording.rcd-journal").c_str());
    }

    // A regular file: at most the bytes asked for.
    const std::string regular = folder + "/regular";
    ASSERT_TRUE(HostileFiles::WriteBytes(QString::fromStdString(regular), QByteArray(3 << 20, 'r')));
    ASSERT_TRUE(copy.CopyIn(regular, "recording.rcd", &error, {}, (1 << 20) + 5)) << std::strerror(error);
    EXPECT_EQ((1 << 20) + 5, SizeOf(copy.CopyPath()));
}

} // namespace
