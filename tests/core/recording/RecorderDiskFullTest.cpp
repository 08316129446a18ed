// The run recorder on a disk that is full when a file starts: a file whose tables or opening
// rows could not be written is not kept, and once there is room the next snapshot makes a
// whole file that the player can open.

#include "FullDiskVfs.h"
#include "RecorderFixture.h"
#include "LogCapture.h"
#include "SmallMap.h"

#include <QFileInfo>

using RecordingTest::FullDiskVfs;
using RecordingTest::RcdFiles;
using RecordingTest::RcdReader;
using RecordingTest::Row;

namespace {

class RecorderDiskFull : public RecorderFixture
{
protected:
    // What a playable file must hold: its settings, its map and the ticks written.
    void ExpectWholeFile(const std::string& path, const std::vector<std::string>& playTimes)
    {
        SCOPED_TRACE(path);
        RcdReader rcd(path);
        ASSERT_TRUE(rcd.IsOpen());
        EXPECT_EQ("500", rcd.Value("select value from config where name = 'interval'"));
        EXPECT_EQ(1, rcd.Count("mapconfig"));
        EXPECT_EQ(kMap, rcd.Value("select mapindex from mapconfig"));
        EXPECT_EQ(1, rcd.Count("MapPoint"));
        std::vector<std::string> times;
        for (const Row& row : rcd.Rows("select PalyTime from PalyTime order by seq"))
            times.push_back(row.at(0));
        EXPECT_EQ(playTimes, times);
        EXPECT_EQ(static_cast<long long>(playTimes.size()), rcd.Count("robot"));
        // The first tick after the file was made carries the robot's path.
        EXPECT_EQ(1, rcd.Count("path", "seq = 1"));
    }

    FullDiskVfs disk;
};

} // namespace

TEST_F(RecorderDiskFull, AFileWhoseTablesDidNotFitIsNotKeptAndTheNextSnapshotMakesIt)
{
    RecordingTest::PutRobot(1, kMap, 1, 1, 2);
    auto recorder = NewRecorder();
    disk.SetLimit(0);
    {
        LogCapture log;
        Tick(*recorder, 12, 0, 1);
        Tick(*recorder, 12, 0, 2);
        EXPECT_TRUE(log.Contains("CreatDB fail."));
    }
    EXPECT_GT(disk.Refused(), 0);
    EXPECT_EQ("", recorder->CurrentFilePath());
    EXPECT_TRUE(RcdFiles(folder).empty()) << "no empty file is left behind";

    disk.SetLimit(FullDiskVfs::kUnlimited);   // space freed
    Tick(*recorder, 12, 0, 3);
    Tick(*recorder, 12, 0, 4);
    EXPECT_EQ(FilePath("1200"), recorder->CurrentFilePath());
    recorder->Stop();
    ExpectWholeFile(FilePath("1200"), {"2026-03-01 12:00:03.0000", "2026-03-01 12:00:04.0000"});
}

TEST_F(RecorderDiskFull, AFileWhoseMapRecordDidNotFitIsNotKeptAndTheNextSnapshotMakesIt)
{
    // The tables fit; a large map record does not.
    WsMapInfo info;
    info.strZorIp = "127.0.0.1";
    info.strContent = "<Map><Row>4</Row><Col>4</Col>" + std::string(400 * 1024, ' ') + "</Map>";
    UseSmallMap(info, kMap, MapTypeGrid);
    RecordingTest::PutRobot(1, kMap, 1, 1, 2);
    auto recorder = NewRecorder();
    disk.SetLimit(160 * 1024);
    Tick(*recorder, 12, 0, 1);
    Tick(*recorder, 12, 0, 2);
    EXPECT_GT(disk.Refused(), 0);
    EXPECT_EQ("", recorder->CurrentFilePath());
    EXPECT_TRUE(RcdFiles(folder).empty()) << "no file without its map is left behind";

    disk.SetLimit(FullDiskVfs::kUnlimited);
    Tick(*recorder, 12, 0, 3);
    Tick(*recorder, 12, 0, 4);
    recorder->Stop();
    ExpectWholeFile(FilePath("1200"), {"2026-03-01 12:00:03.0000", "2026-03-01 12:00:04.0000"});
    EXPECT_EQ(info.strContent, RcdReader(FilePath("1200")).Value("select content from mapconfig"));
}

// A start within the minute of an earlier recording reopens its file: when the new opening
// rows cannot be written, the earlier recording stays, and the next snapshot reopens it.
TEST_F(RecorderDiskFull, AnEarlierRecordingIsKeptWhenItsReopeningFails)
{
    RecordingTest::PutRobot(1, kMap, 1, 1, 2);
    {
        auto first = NewRecorder();
        Tick(*first, 12, 0, 1);
        first->Stop();
    }
    auto again = NewRecorder();
    disk.SetLimit(0);
    Tick(*again, 12, 0, 2);   // the same minute: the file is reopened
    EXPECT_EQ("", again->CurrentFilePath());
    disk.SetLimit(FullDiskVfs::kUnlimited);
    Tick(*again, 12, 0, 3);
    EXPECT_EQ(FilePath("1200"), again->CurrentFilePath());
    again->Stop();
    RcdReader rcd(FilePath("1200"));
    EXPECT_EQ((std::vector<Row>{{"2026-03-01 12:00:01.0000"}, {"2026-03-01 12:00:03.0000"}}),
              rcd.Rows("select PalyTime from PalyTime order by seq"));
    EXPECT_EQ(2, rcd.Count("mapconfig")) << "the reopening wrote its opening rows once";
    EXPECT_EQ(2, rcd.Count("config", "name = 'interval'"));
}
