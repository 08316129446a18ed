// Settings files edited by hand: what the forward-searching reader makes of them, and a
// save into a section that lacks some of its elements.
#include "LocalDataSupport.h"

#include "BasicParamManage/XmlParamOperate.h"

#include <gtest/gtest.h>

namespace {

struct HandEditedCase
{
    const char* name;
    const char* paramSetup;   // the children of ParamSetup
    int alarmTip;
    int alarmSound;
    int language;
    int port;
    float scale;
    float posX;
};

TEST(SettingsFile, HandEditedSectionsReadAsTheElementOrderAllows)
{
    const HandEditedCase cases[] = {
        // Language before AlarmTip is not seen; AlarmTip and what follows it are.
        {"out of order", "<Language>2</Language><AlarmTip>1</AlarmTip><AlarmSound>2</AlarmSound>", 1, 2, 0, 0, 1.0f,
         0.0f},
        // A CurMap with only some attributes reads the others as 0, not as the defaults.
        {"partial CurMap", "<CurMap IP=\"10.0.0.5\" MapCode=\"M1\"/>", 2, 0, 0, 0, 0.0f, 0.0f},
        {"no CurMap", "<AlarmTip>0</AlarmTip>", 0, 0, 0, 0, 1.0f, 0.0f},
        {"texts that are no numbers", "<AlarmTip>x</AlarmTip><Language>2a</Language>"
                                      "<CurMap Port=\"p\" MapScale=\"1.5\" MapPosX=\"-0.25\"/>",
         0, 0, 2, 0, 1.5f, -0.25f},
    };
    for (const HandEditedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        CXmlParamOperate settings(folder.Path());
        WriteWholeFile(settings.SettingsFilePath(),
                       std::string("<BasicParam><ParamSetup>") + c.paramSetup + "</ParamSetup></BasicParam>");
        settings.ReadParamSetup();
        ParamSetupInfo info;
        settings.GetParamSetup(info);
        EXPECT_EQ(c.alarmTip, info.iAlarmTip);
        EXPECT_EQ(c.alarmSound, info.iAlarmSound);
        EXPECT_EQ(c.language, info.iLanguage);
        EXPECT_EQ(c.port, info.curMap.iPort);
        EXPECT_FLOAT_EQ(c.scale, info.curMap.fMapScale);
        EXPECT_FLOAT_EQ(c.posX, info.curMap.fMapPosX);
    }
}

TEST(SettingsFile, FileWithoutRecordingFolderIsNotRewrittenAtStartUp)
{
    TempFolder folder;
    CXmlParamOperate settings(folder.Path());
    const std::string text = "<BasicParam><ParamSetup><AlarmTip>1</AlarmTip></ParamSetup></BasicParam>";
    WriteWholeFile(settings.SettingsFilePath(), text);
    settings.ReadParamSetup();
    EXPECT_EQ("", settings.GetVedioSavePath());
    EXPECT_EQ(text, ReadWholeFile(settings.SettingsFilePath()));
}

// A missing element is added after the one before it (the first one first in its
// section), so the next start reads every value, nothing is written twice and the other
// maps' server-mode entries stay.
TEST(SettingsFile, SaveAddsMissingElementsWhereTheReaderLooks)
{
    const char* const sections[] = {
        "<ScreenAutoLock Switch=\"0\" WaitTime=\"0\"/><AlarmTip>2</AlarmTip>"
        "<Language>0</Language><Platforms><Plat MapCode=\"A\"/></Platforms>",
        // Without the first element.
        "<AlarmTip>2</AlarmTip><Language>0</Language><Platforms><Plat MapCode=\"A\"/></Platforms>",
    };
    for (const char* section : sections) {
        SCOPED_TRACE(section);
        TempFolder folder;
        CurrentMapScope map("M1");
        CXmlParamOperate settings(folder.Path());
        WriteWholeFile(settings.SettingsFilePath(), std::string("<BasicParam><ParamSetup>") + section +
                                                        "</ParamSetup><MapOption><ShowCamera>1</ShowCamera>"
                                                        "</MapOption></BasicParam>");
        ParamSetupInfo info;
        info.iAutoLockSwitch = 1;
        info.iAutoLockWaitTime = 5;
        info.iAlarmTip = 1;
        info.iAlarmSound = 2;
        info.strVedioSavePath = "/rec";
        info.iLanguage = 2;
        info.curMap.strMapCode = "M1";
        info.curMap.fMapScale = 3.0f;
        info.curMap.iTab = 2;
        settings.SetParamSetup(info);
        settings.SaveParamSetup();

        const std::string saved = ReadWholeFile(settings.SettingsFilePath());
        for (const char* element : {"<ScreenAutoLock", "<AlarmTip", "<Language", "<Platforms", "<CurMap"}) {
            const size_t first = saved.find(element);
            EXPECT_NE(std::string::npos, first) << element;
            EXPECT_EQ(std::string::npos, saved.find(element, first + 1)) << element << " written twice";
        }

        CXmlParamOperate restarted(folder.Path());
        restarted.ReadParamSetup();
        restarted.ReadMapOption();
        ParamSetupInfo read;
        restarted.GetParamSetup(read);
        EXPECT_EQ(1, read.iAutoLockSwitch);
        EXPECT_EQ(5, read.iAutoLockWaitTime);
        EXPECT_EQ(1, read.iAlarmTip);
        EXPECT_EQ(2, read.iAlarmSound);
        EXPECT_EQ("/rec", read.strVedioSavePath);
        EXPECT_EQ(2, read.iLanguage);
        EXPECT_EQ(std::vector<std::string>{"A"}, read.vecPlatMapCodes);
        EXPECT_EQ("M1", read.curMap.strMapCode);
        EXPECT_FLOAT_EQ(3.0f, read.curMap.fMapScale);
        EXPECT_EQ(2, read.curMap.iTab);
        EXPECT_TRUE(restarted.GetMapOption(MapOption_ShowCamera));
    }
}

} // namespace
