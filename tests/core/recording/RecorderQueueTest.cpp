// The recorder behind a file another connection holds locked: the queue of snapshots stays
// within its bound, what is dropped is logged, and the snapshot after a drop or after a
// snapshot that could not be written carries full lists, so the file plays right.

#include "RecorderFixture.h"
#include "LogCapture.h"
#include "WaitUntil.h"

#include <QFileInfo>

using RecordingTest::RcdReader;
using RecordingTest::Row;

namespace {

using RecorderQueue = RecorderFixture;
using RecorderQueueThreads = RecorderFixture;

} // namespace

TEST_F(RecorderQueueThreads, ASlowFileBoundsTheQueueAndTheSnapshotAfterTheDropIsFull)
{
    RecordingTest::PutRobot(1, kMap, 1, 1, 2, 0, "", "T1");
    clock = RecordingTest::ClockForStamp(2026, 3, 1, 12, 0, 1);
    auto recorder = NewRecorder();
    recorder->Start();
    recorder->TakeSnapshot();
    ASSERT_TRUE(WaitUntil([&] {
        return QFileInfo::exists(QString::fromStdString(FilePath("1200")))
            && RcdReader(FilePath("1200")).Value("select count(*) from PalyTime", true) == "1";
    }));

    RcdReader other(FilePath("1200"));
    ASSERT_EQ(SQLITE_OK, other.Exec("begin exclusive"));   // every statement of the recorder now waits
    RecordingTest::PutRobot(1, kMap, 2, 1, 2, 0, "", "T2");
    LogCapture log;
    for (int i = 0; i < 60; ++i) {
        recorder->TakeSnapshot();
        EXPECT_LE(recorder->GetQueueSize(), 20) << "snapshot " << i;
    }
    EXPECT_TRUE(log.Contains("Recording falls behind"));
    ASSERT_EQ(SQLITE_OK, other.Exec("rollback"));

    ASSERT_TRUE(WaitUntil([&] { return recorder->GetQueueSize() == 0; }, 60000));
    recorder->TakeSnapshot();   // the first one taken after the drops
    EXPECT_TRUE(log.Contains("snapshots were dropped"));
    ASSERT_TRUE(WaitUntil([&] { return recorder->GetQueueSize() == 0; }, 60000));
    recorder->Stop();

    RcdReader rcd(FilePath("1200"));
    EXPECT_EQ("ok", rcd.Value("PRAGMA integrity_check"));
    const long long last = std::stoll(rcd.Value("select value from config where name='seq'"));
    EXPECT_EQ(last, rcd.Count("PalyTime"));
    EXPECT_EQ(last, rcd.Count("robot"));
    EXPECT_LE(last, 1 + 1 + 20 + 1) << "only the snapshots queued or being written were written";
    // The path has not changed since the first tick; the full snapshot carries it again.
    EXPECT_EQ(1, rcd.Count("path", "seq = " + std::to_string(last)));
    // Every task once: the full snapshot writes no task the file holds already.
    EXPECT_EQ((std::vector<Row>{{"T1", "1"}, {"T2", "2"}}), rcd.Rows("select taskid, seq from Task order by seq"));
}

TEST_F(RecorderQueue, ASnapshotThatCouldNotBeWrittenIsMadeGoodByTheNext)
{
    RecordingTest::PutRobot(1, kMap, 1, 1, 2, 1, "", "T1");
    auto recorder = NewRecorder();
    Tick(*recorder, 12, 0, 1);
    {
        RcdReader other(FilePath("1200"));
        ASSERT_EQ(SQLITE_OK, other.Exec("begin exclusive"));
        // The robot puts its box down and takes another task while the file is locked.
        RecordingTest::PutRobot(1, kMap, 1, 1, 2, 0, "", "T9");
        LogCapture log;
        Tick(*recorder, 12, 0, 2);   // waits out the lock, then gives the tick up
        EXPECT_TRUE(log.Contains("was not written whole"));
        ASSERT_EQ(SQLITE_OK, other.Exec("rollback"));
    }
    Tick(*recorder, 12, 0, 3);
    recorder->Stop();

    RcdReader rcd(FilePath("1200"));
    EXPECT_EQ((std::vector<Row>{{"1", "2026-03-01 12:00:01.0000"}, {"2", "2026-03-01 12:00:03.0000"}}),
              rcd.Rows("select * from PalyTime order by seq"));
    EXPECT_EQ((std::vector<Row>{{"1", "1", "1"}, {"1", "0", "2"}}),
              rcd.Rows("select robotid, count, seq from box order by seq"))
        << "the box set down while the file was locked is recorded";
    EXPECT_EQ((std::vector<Row>{{"T1", "1"}, {"T9", "2"}}), rcd.Rows("select taskid, seq from Task order by seq"));
    EXPECT_EQ(1, rcd.Count("path", "seq = 2"));
}
