/*
 * Sets up a recorder test: a temporary folder, the process-wide robot store cleared before and
 * after each test, map RC1 made current, and an element manager loaded through stubbed web calls
 * that answer only for RC1. The recorder reads the time and the folder through the callables in
 * sources, so a test steers it by assigning clock or folder. Tick sets the clock and writes one
 * snapshot on the calling thread. FilePath gives the name the recorder makes for RC1, whose map
 * name is Map RC1, from the hour and minute in the name.
 */
#pragma once
// A recorder over a test folder, a clock the test sets and an element manager of its own;
// the robots live in the process-wide robot store on a map of the test's own.

#include "RecordingSupport.h"
#include "zor/ZorTestSupport.h"

#include "DbModule/DbModule.h"
#include "ElementManage/ElementManage.h"

#include <atomic>
#include <memory>

class RecorderFixture : public ::testing::Test
{
protected:
    static constexpr const char* kMap = "RC1";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString() + "/rec";
        CRobotHash::Instance().Init();
        UseMap(kMap);
        CMapInfoMgr::Instance().SetDisplayBizEleTyp("1,2");
        CLoginManage::Instance().SetPlatformType(2);
        CElementWebCalls calls;
        // The quotes in P'1 and POD'7 show that texts reach the file unchanged. Any other map gets
        // an empty list and a return of 0.
        calls.getMapDateInfo = [](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
            if (mapCode == kMap) {
                out.push_back(Element(1, 2, "P'1", "POD'7"));
                out.push_back(Element(3, 4, "M2", ""));
            }
            return 0;
        };
        calls.getAllHole = [](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
            if (mapCode == kMap)
                out.push_back(Element(7, 7, "H1", ""));
            return 0;
        };
        calls.getAllSpace = [](std::string, std::vector<_ELEMENT_INFO_DEF>&) { return 0; };
        calls.getAllLiftLinkPoint = [](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
            if (mapCode == kMap)
                out.push_back(Element(9, 9, "L1", ""));
            return 0;
        };
        elements.SetWebCalls(calls);
        elements.LoadMapDateInfo(kMap);
        elements.LoadHoles(kMap);
        elements.LoadSpaces(kMap);
        elements.LoadLiftLinkPoints();
        // Robot 1's sizes become its RobotData row 1.5,2, while a robot without attributes gets
        // 0,0.
        _ROBOT_INFO_DEF attr;
        attr.iRobotId = 1;
        attr.strMapCode = kMap;
        attr.fSize1 = 1.5f;
        attr.fSize2 = 2.0f;
        elements.SetAllRobots({{1, attr}});

        sources.clock = [this] { return clock.load(); };
        sources.recordingFolder = [this] { return folder; };
        sources.elements = &elements;
    }

    // The store is process-wide, so it is cleared again for the next test.
    void TearDown() override { CRobotHash::Instance().Init(); }

    static _ELEMENT_INFO_DEF Element(int x, int y, const std::string& name, const std::string& podCode)
    {
        _ELEMENT_INFO_DEF record;
        record.iX = x;
        record.iY = y;
        record.strName = name;
        record.strMapCode = kMap;
        record.strPodCode = podCode;
        record.strText3 = "car";
        record.strText4 = "al";
        return record;
    }

    std::unique_ptr<Qarvel::CDbModule> NewRecorder() { return std::make_unique<Qarvel::CDbModule>(sources); }

    // One snapshot taken and written at the given recording stamp, on this thread.
    void Tick(Qarvel::CDbModule& recorder, int hour, int minute, int second, int micros = 0)
    {
        clock = RecordingTest::ClockForStamp(2026, 3, 1, hour, minute, second, micros);
        recorder.InsertLetter(recorder.BuildLetter());
    }

    std::string FilePath(const std::string& stampText) const
    {
        return folder + "/Map RC1--20260301" + stampText + ".rcd";
    }

    QTemporaryDir dir;
    std::string folder;
    // Atomic because the recorder reads it through sources.clock on its insert thread while the
    // test thread sets it.
    std::atomic<KRT_TIME> clock{0};
    Qarvel::CElementManage elements;
    Qarvel::CDbModuleSources sources;
};
