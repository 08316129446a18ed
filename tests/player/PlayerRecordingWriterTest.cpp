// A recording that another program writes, opened in the player's window (offscreen, the
// map library behind it). The writer is a process of its own that holds the file as it
// leaves it: a writer that holds it locked past the player's wait is named in the box; one
// that commits within the wait (a slow commit of the recorder) is waited out; one whose lock
// lets readers in leaves a recording that opens with what was committed.

#include "MapLibraryTap.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowFixture.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

const char kFileVariable[] = "QARVEL_WRITER_RECORDING";
const char kSqlVariable[] = "QARVEL_WRITER_SQL";
const char kCommitVariable[] = "QARVEL_WRITER_COMMIT_MS";

// The writer: another program with the recording open, in the state its statements leave.
class WriterProcess
{
public:
    // `commitAfter`: the writer commits that long after it began holding the file; never when
    // zero.
    WriterProcess(const std::string& recording, const std::string& sql, std::chrono::milliseconds commitAfter)
        : m_held(recording + ".held")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFileVariable), QString::fromStdString(recording));
        env.insert(QString::fromLatin1(kSqlVariable), QString::fromStdString(sql));
        if (commitAfter.count() > 0)
            env.insert(QString::fromLatin1(kCommitVariable), QString::number(commitAfter.count()));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=RecordingWriterChild.HoldsTheRecordingUntilKilled")});
    }
    ~WriterProcess()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    // True once the writer holds the file as its statements leave it.
    bool Holds()
    {
        return WaitUntil(
            [this] { return QFileInfo::exists(QString::fromStdString(m_held)) || m_process.state() == QProcess::NotRunning; },
            120000)
            && m_process.state() == QProcess::Running;
    }

private:
    std::string m_held;
    QProcess m_process;
};

class PlayerRecordingWriter : public PlayerTest::PlayerWindowFixture<PlayerTest::MapLibraryTap>
{
};

// Runs only in the writer process of the tests below.
TEST(RecordingWriterChild, HoldsTheRecordingUntilKilled)
{
    const char* recording = std::getenv(kFileVariable);
    const char* sql = std::getenv(kSqlVariable);
    if (!recording || !sql)
        GTEST_SKIP() << "the writer of PlayerRecordingWriter.*";
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(recording, &db));
    char* error = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, &error)) << (error ? error : "");
    std::ofstream(std::string(recording) + ".held") << "held";
    if (const char* commitAfter = std::getenv(kCommitVariable)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(commitAfter)));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "commit", nullptr, nullptr, &error)) << (error ? error : "");
    }
    for (int i = 0; i < 1200; ++i)   // ten minutes at most
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    FAIL() << "was not killed";
}

TEST_F(PlayerRecordingWriter, AWriterHoldingTheFilePastTheWaitIsNamedAndAnyOtherIsRead)
{
    const std::string tick = "insert into PalyTime values (2, 'uncommitted');";
    using std::chrono::milliseconds;
    struct Case
    {
        const char* writer;
        std::string sql;
        milliseconds commitAfter;   // zero: holds the file until it is killed
        bool holds;                 // the box names the writer; else the committed tick opens
    };
    const Case cases[] = {
        {"writing a tick in the file itself", "begin exclusive;" + tick, milliseconds(0), true},
        {"committing a tick for 1.5 s", "begin exclusive;" + tick, milliseconds(1500), false},
        {"in a transaction that has not written yet", "begin immediate;" + tick, milliseconds(0), false},
        {"in write-ahead mode, holding the file to itself",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL; begin exclusive;" + tick, milliseconds(0),
         true},
        {"in write-ahead mode, in a transaction", "PRAGMA journal_mode = WAL; begin immediate;" + tick,
         milliseconds(0), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        const std::string recording = dir.path().toStdString() + "/written-" + std::to_string(++n) + ".rcd";
        PlayerTest::HandRecording(recording, 1, PlayerTest::RobotRow(1, 1) + "insert into PalyTime values (1, 'one');");
        WriterProcess writer(recording, c.sql, c.commitAfter);
        ASSERT_TRUE(writer.Holds());

        prompts.clear();
        chosen = QStringList{QString::fromStdString(recording)};
        Find<QPushButton>("m_pBtnSelectFile")->click();
        ASSERT_TRUE(LoadEnded());
        if (c.holds) {
            ASSERT_EQ(1, prompts.size()) << prompts.join(QLatin1Char(';')).toStdString();
            EXPECT_TRUE(prompts.first().contains(QStringLiteral("Another program is writing the recording")))
                << "the box says: \"" << prompts.first().toStdString() << "\"";
            EXPECT_FALSE(Tovrel::CDbModule::Instance().IsOpened());
        } else {
            EXPECT_TRUE(prompts.isEmpty()) << prompts.join(QLatin1Char(';')).toStdString();
            EXPECT_TRUE(Tovrel::CDbModule::Instance().IsOpened());
            EXPECT_EQ(1, window->Controller().GetLastSeq());
        }
    }
}

} // namespace
