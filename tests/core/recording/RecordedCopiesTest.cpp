// The robots' last-recorded copies live as long as a recording: an ended recording leaves
// none behind, and the next recording starts from nothing recorded.

#include "RecorderFixture.h"

using RecordingTest::RcdReader;
using RecordingTest::Row;

namespace {

using Recorder = RecorderFixture;

int RobotsHoldingRecordedCopies()
{
    int held = 0;
    CRobotHash::Instance().do_something_to_all([&held](robot_unit& unit) {
        held += unit.robot->stRecorded.Held() ? 1 : 0;
        return 0;
    });
    return held;
}

} // namespace

TEST_F(Recorder, AnEndedRecordingLeavesNoCopiesAndTheNextOneStartsWhole)
{
    RecordingTest::PutRobot(2, kMap, 10, 20, 3, 2, "", "T2");
    RecordingTest::PutRobot(1, kMap, 11, 21);
    auto recorder = NewRecorder();
    EXPECT_EQ(0, RobotsHoldingRecordedCopies()) << "nothing recorded yet";
    Tick(*recorder, 12, 3, 0);   // opens ...1200
    Tick(*recorder, 12, 3, 1);
    EXPECT_EQ(2, RobotsHoldingRecordedCopies());
    recorder->StartOrStopVedio(false);
    EXPECT_EQ(0, RobotsHoldingRecordedCopies());

    // The next recording's snapshot that opens its file carries robot 2's path and boxes,
    // though neither changed since the ended recording wrote them.
    recorder->Start();
    Tick(*recorder, 12, 4, 0);   // opens ...1204: the slot's file exists
    recorder->Stop();
    RcdReader rcd(FilePath("1204"));
    EXPECT_EQ((std::vector<Row>{{"2", "10,20;11,20;12,20;", "1"}}), rcd.Rows("select * from path"));
    EXPECT_EQ((std::vector<Row>{{"2", "2", "B2-1,B2-2,", "1"}}), rcd.Rows("select * from box"));
}
