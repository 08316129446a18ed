// The player's code texts and display records.

#include "Tovrel/Controller/ElementControl.h"

#include <gtest/gtest.h>

TEST(PlayerCodeTexts, StatusActionAndFaultTexts)
{
    // The singleton's conversions are called through a const reference, so the test needs them to
    // be const members.
    const Tovrel::CElementControl& control = Tovrel::CElementControl::Instance();
    // One record is reused for every case, so each expectation also shows that each call
    // overwrites the text left by the previous case, including the empty result for code 0.
    RobotInfo info;
    struct Case
    {
        int code;
        const char* text;
    };
    for (const Case& c : {Case{14, "pod identified"}, Case{11, "pod identified"}, Case{246, "Unkown"}, Case{0, ""},
                          Case{250, "battery level too low"}, Case{-1, "Unkown"}}) {
        control.RobotStatusConvert(c.code, info);
        EXPECT_EQ(c.text, info.strStatus.toStdString()) << c.code;
    }
    for (const Case& c : {Case{199, ""}, Case{66, "req passport"}, Case{10, "Unkown"}, Case{37, "slef check"}}) {
        control.RobotActionConvert(c.code, info);
        EXPECT_EQ(c.text, info.strAction.toStdString()) << c.code;
    }
    // Fault codes are compared to their exact texts, trailing space included.
    for (const Case& c : {Case{0x5, "main control energy "}, Case{0, "nomarl"}, Case{0x8000, ""},
                          Case{0x4001, "main control line laser calib err "}}) {
        control.FaultModuleConvert(c.code, info);
        EXPECT_EQ(c.text, info.strFaultModule.toStdString()) << c.code;
    }
}

TEST(PlayerCodeTexts, StatusRecordsBecomeDisplayRecordsInOrder)
{
    std::vector<_ROBOT_DATA> in(3);
    in[1].iRobotId = 8;
    in[1].iXpos = 12;
    in[1].strIp = "10.0.0.8";
    in[1].strPodId = "P1";
    in[1].iStatus = 7;
    in[1].iAction = 4;
    in[1].iFaultModule = 0x2;
    in[2].iRobotId = 9;
    // Five stale entries go in and three come out, so the output is sized to the input and not
    // appended to.
    std::vector<RobotInfo> out(5);
    Tovrel::CElementControl::Instance().ConvertRobotInfo(out, in);
    ASSERT_EQ(3u, out.size());
    // A default-built input record gives empty status and action, "nomarl" and offline.
    EXPECT_EQ("", out[0].strAction.toStdString());
    EXPECT_EQ("", out[0].strStatus.toStdString());
    EXPECT_EQ("nomarl", out[0].strFaultModule.toStdString());
    EXPECT_EQ(0, out[0].iOnline);
    EXPECT_EQ(8, out[1].iRobotId);
    EXPECT_EQ(12, out[1].iPosX);
    EXPECT_EQ("10.0.0.8", out[1].strIp.toStdString());
    EXPECT_EQ("P1", out[1].strPodCode);
    EXPECT_EQ("Charging", out[1].strStatus.toStdString());
    EXPECT_EQ("lift up", out[1].strAction.toStdString());
    EXPECT_EQ("motion control ", out[1].strFaultModule.toStdString());
    // The map element id is -1 even though no input field was set for it.
    EXPECT_EQ(-1, out[1].iMapEleId);
    EXPECT_EQ(9, out[2].iRobotId);
}
