/*
 * Round-trip and edge-case tests for the settings file that CXmlParamOperate keeps in a temporary
 * folder. Most tests write through one CXmlParamOperate object and then read through a fresh one,
 * often via ReadBack, so only what reached the file counts. Tests whose results depend on map M1,
 * such as the Platforms list, open a CurrentMapScope("M1") first. The checks cover the exact
 * layout of a newly created file, switches appended in any order, a damaged file left untouched,
 * and an empty recording folder written back on read.
 */
#include "LocalDataSupport.h"

#include "BasicParamManage/XmlParamOperate.h"

#include <gtest/gtest.h>

namespace {

// Gives most fields values that differ from the defaults the fresh-file test shows being written
// (AlarmTip 2, AlarmSound 0, Language 0, MapScale 1.0), so a field that fails to round-trip shows
// up as a mismatch; the path holds non-ASCII text so its encoding is checked too.
ParamSetupInfo EveryFieldSet()
{
    ParamSetupInfo info;
    info.iAutoLockSwitch = 1;
    info.iAutoLockWaitTime = 15;
    info.iAlarmTip = 1;
    info.iAlarmSound = 2;
    info.iLanguage = 2;
    info.bCurMapPlatMode = true;
    info.strVedioSavePath = "/data/录像";
    info.curMap.strIP = "10.0.0.5";
    info.curMap.iPort = 8080;
    info.curMap.strMapCode = "M1";
    info.curMap.fMapScale = 2.5f;
    info.curMap.fMapPosX = 0.25f;
    info.curMap.fMapPosY = 0.75f;
    info.curMap.iTab = 2;
    return info;
}

// Uses a new object so values cached in the writer cannot hide what the file holds; ReadParamSetup
// has to run before GetParamSetup copies the parsed values out.
ParamSetupInfo ReadBack(const TempFolder& folder)
{
    CXmlParamOperate settings(folder.Path());
    settings.ReadParamSetup();
    ParamSetupInfo info;
    settings.GetParamSetup(info);
    return info;
}

TEST(SettingsFile, EveryFieldSurvivesSaveAndRead)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    {
        // Scoped so the writing object is destroyed before the reads below, which then depend on
        // the file alone.
        CXmlParamOperate settings(folder.Path());
        settings.SetParamSetup(EveryFieldSet());
        // No save call follows the SetMapOption calls, yet the fresh reader below sees every
        // switch, so each toggle reaches the file on its own.
        settings.SaveParamSetup();
        const std::pair<enumMapOption, bool> switches[] = {
            {MapOption_ShowCamera, true},     {MapOption_ShowMapGrid, false},   {MapOption_ShowMapPath, true},
            {MapOption_ShowDeviceInfo, true}, {MapOption_ShowTaskInfo, false},  {MapOption_EnableSimpleness, true},
            {MapOption_ShowKeyPointInfo, true}};
        for (const auto& option : switches)
            settings.SetMapOption(option);
    }

    const ParamSetupInfo expected = EveryFieldSet();
    const ParamSetupInfo info = ReadBack(folder);
    EXPECT_EQ(expected.iAutoLockSwitch, info.iAutoLockSwitch);
    EXPECT_EQ(expected.iAutoLockWaitTime, info.iAutoLockWaitTime);
    EXPECT_EQ(expected.iAlarmTip, info.iAlarmTip);
    EXPECT_EQ(expected.iAlarmSound, info.iAlarmSound);
    EXPECT_EQ(expected.iLanguage, info.iLanguage);
    // Server mode with current map M1 is expected to put M1 into Platforms, so the list is checked
    // against {"M1"} and not against a field of expected.
    EXPECT_EQ(std::vector<std::string>{"M1"}, info.vecPlatMapCodes);
    EXPECT_EQ(expected.strVedioSavePath, info.strVedioSavePath);
    EXPECT_EQ(expected.curMap.strIP, info.curMap.strIP);
    EXPECT_EQ(expected.curMap.iPort, info.curMap.iPort);
    EXPECT_EQ(expected.curMap.strMapCode, info.curMap.strMapCode);
    EXPECT_FLOAT_EQ(expected.curMap.fMapScale, info.curMap.fMapScale);
    EXPECT_FLOAT_EQ(expected.curMap.fMapPosX, info.curMap.fMapPosX);
    EXPECT_FLOAT_EQ(expected.curMap.fMapPosY, info.curMap.fMapPosY);
    EXPECT_EQ(expected.curMap.iTab, info.curMap.iTab);

    CXmlParamOperate settings(folder.Path());
    settings.ReadMapOption();
    // Checked for values 0 to 6, the seven switches set above; GetMapOption takes a plain int
    // here.
    const bool expectedSwitches[] = {true, false, true, true, false, true, true};   // by enum value
    for (int option = 0; option < 7; ++option)
        EXPECT_EQ(expectedSwitches[option], settings.GetMapOption(option)) << "option " << option;
}

TEST(SettingsFile, FirstSaveCreatesTheWholeFile)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    // Starts with no file at all, so the save has to build the whole document.
    CXmlParamOperate settings(folder.Path());
    ParamSetupInfo info;
    info.bCurMapPlatMode = true;
    info.strVedioSavePath = "/data/Video";
    info.curMap.strIP = "10.0.0.5";
    info.curMap.iPort = 8080;
    info.curMap.strMapCode = "M1";
    info.curMap.iTab = 2;
    settings.SetParamSetup(info);
    settings.SaveParamSetup();

    // Exact match: CRLF line ends, floats with six decimals, unset fields at their defaults, all
    // seven switches as 0 even though none was set, and EnableSimpleness before ShowTaskInfo; any
    // change of order or spacing fails here.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
              "<BasicParam>\r\n"
              "<ParamSetup>\r\n"
              "<ScreenAutoLock Switch=\"0\" WaitTime=\"0\"/>\r\n"
              "<AlarmTip>2</AlarmTip>\r\n"
              "<AlarmSound>0</AlarmSound>\r\n"
              "<VedioSavePath>/data/Video</VedioSavePath>\r\n"
              "<Language>0</Language>\r\n"
              "<Platforms>\r\n"
              "<Plat MapCode=\"M1\"/>\r\n"
              "</Platforms>\r\n"
              "<CurMap IP=\"10.0.0.5\" Port=\"8080\" MapCode=\"M1\" MapScale=\"1.000000\" MapPosX=\"0.000000\" "
              "MapPosY=\"0.000000\" Tab=\"2\"/>\r\n"
              "</ParamSetup>\r\n"
              "<MapOption>\r\n"
              "<ShowCamera>0</ShowCamera>\r\n"
              "<ShowMapGrid>0</ShowMapGrid>\r\n"
              "<ShowMapPath>0</ShowMapPath>\r\n"
              "<ShowDeviceInfo>0</ShowDeviceInfo>\r\n"
              "<EnableSimpleness>0</EnableSimpleness>\r\n"
              "<ShowTaskInfo>0</ShowTaskInfo>\r\n"
              "<ShowKeyPointInfo>0</ShowKeyPointInfo>\r\n"
              "</MapOption>\r\n"
              "</BasicParam>\r\n",
              ReadWholeFile(settings.SettingsFilePath()));
}

TEST(SettingsFile, FirstSwitchToggleCreatesTheWholeFile)
{
    TempFolder folder;
    {
        CXmlParamOperate settings(folder.Path());
        // Only a switch is set, with no ParamSetup save, yet the whole file is expected to appear,
        // so the ParamSetup read below finds a CurMap.
        settings.SetMapOption({MapOption_ShowMapGrid, true});
    }
    CXmlParamOperate settings(folder.Path());
    settings.ReadMapOption();
    settings.ReadParamSetup();
    EXPECT_TRUE(settings.GetMapOption(MapOption_ShowMapGrid));
    ParamSetupInfo info;
    settings.GetParamSetup(info);
    EXPECT_EQ(1.0f, info.curMap.fMapScale);   // CurMap was written with the defaults
}

// A file without the section the save edits gets the whole section, and the current map
// is not switched to the platform server mode nobody asked for.
TEST(SettingsFile, SaveIntoFileWithoutSectionKeepsServerModeOff)
{
    // Neither file has a ParamSetup section: one has another root element, the other a BasicParam
    // that holds only MapOption.
    const char* files[] = {
        "<?xml version=\"1.0\"?>\r\n<Other/>\r\n",
        "<?xml version=\"1.0\"?>\r\n<BasicParam><MapOption><ShowCamera>1</ShowCamera></MapOption></BasicParam>\r\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        TempFolder folder;
        CurrentMapScope map("M1");
        CXmlParamOperate settings(folder.Path());
        WriteWholeFile(settings.SettingsFilePath(), text);
        ParamSetupInfo info;
        info.curMap.strMapCode = "M1";
        info.curMap.iTab = 2;
        // bCurMapPlatMode is left false, so adding the section must not put M1 into Platforms; the
        // empty vecPlatMapCodes check confirms it.
        settings.SetParamSetup(info);
        settings.SaveParamSetup();

        const ParamSetupInfo read = ReadBack(folder);
        EXPECT_TRUE(read.vecPlatMapCodes.empty());
        EXPECT_EQ("M1", read.curMap.strMapCode);
        EXPECT_EQ(2, read.curMap.iTab);
    }
}

TEST(SettingsFile, DamagedFileIsNeverOverwritten)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    CXmlParamOperate settings(folder.Path());
    // Never closed, so it does not parse; both the ParamSetup save and the switch toggle below
    // must leave these bytes as they are.
    const std::string damaged = "<BasicParam><ParamSetup><AlarmTip>1</AlarmTip>";
    WriteWholeFile(settings.SettingsFilePath(), damaged);

    settings.SaveParamSetup();
    settings.SetMapOption({MapOption_ShowCamera, true});

    EXPECT_EQ(damaged, ReadWholeFile(settings.SettingsFilePath()));
}

// Switches are appended in the order the operator toggles them; each is read wherever it
// stands.
TEST(SettingsFile, SwitchesWrittenInAnyOrderSurviveARestart)
{
    TempFolder folder;
    {
        CXmlParamOperate settings(folder.Path());
        // MapOption starts empty, so each toggle below adds its own element, in an order that
        // differs from a freshly written file.
        WriteWholeFile(settings.SettingsFilePath(), "<BasicParam><MapOption/></BasicParam>");
        settings.SetMapOption({MapOption_ShowKeyPointInfo, true});
        settings.SetMapOption({MapOption_ShowTaskInfo, true});
        settings.SetMapOption({MapOption_ShowCamera, true});
    }
    CXmlParamOperate settings(folder.Path());
    settings.ReadMapOption();
    EXPECT_TRUE(settings.GetMapOption(MapOption_ShowKeyPointInfo));
    EXPECT_TRUE(settings.GetMapOption(MapOption_ShowTaskInfo));
    EXPECT_TRUE(settings.GetMapOption(MapOption_ShowCamera));
    // ShowMapGrid was never written, so it reads as false.
    EXPECT_FALSE(settings.GetMapOption(MapOption_ShowMapGrid));
}

TEST(SettingsFile, ServerModeAddsTheCurrentMapOnceAndRemovesOnlyIt)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    CXmlParamOperate settings(folder.Path());
    // Platforms already lists A, an entry for another map; M1 comes from the current map.
    WriteWholeFile(settings.SettingsFilePath(),
                   "<BasicParam><ParamSetup><ScreenAutoLock Switch=\"0\" WaitTime=\"0\"/><AlarmTip>2</AlarmTip>"
                   "<AlarmSound>0</AlarmSound><VedioSavePath>/v</VedioSavePath><Language>0</Language>"
                   "<Platforms><Plat MapCode=\"A\"/></Platforms><CurMap/></ParamSetup></BasicParam>");
    ParamSetupInfo info;
    info.bCurMapPlatMode = true;
    settings.SetParamSetup(info);
    settings.SaveParamSetup();
    // Saving twice with server mode on must not add M1 a second time, so the list stays {A, M1}.
    settings.SaveParamSetup();
    EXPECT_EQ((std::vector<std::string>{"A", "M1"}), ReadBack(folder).vecPlatMapCodes);

    info.bCurMapPlatMode = false;
    settings.SetParamSetup(info);
    // Turning server mode off removes M1 but keeps A.
    settings.SaveParamSetup();
    EXPECT_EQ(std::vector<std::string>{"A"}, ReadBack(folder).vecPlatMapCodes);
}

TEST(SettingsFile, EmptyRecordingFolderBecomesTheProgramsVideoFolder)
{
    TempFolder folder;
    CXmlParamOperate settings(folder.Path());
    WriteWholeFile(settings.SettingsFilePath(),
                   "<BasicParam><ParamSetup><VedioSavePath></VedioSavePath></ParamSetup></BasicParam>");
    settings.ReadParamSetup();

    // folder.Path() ends in a separator, so Video is appended directly.
    const std::string video = folder.Path() + "Video";
    EXPECT_EQ(video, settings.GetVedioSavePath());
    EXPECT_EQ(video, ReadBack(folder).strVedioSavePath);   // written back at once
}

TEST(SettingsFile, HistoryPassphraseIsReadWhereverItStands)
{
    TempFolder folder;
    CXmlParamOperate settings(folder.Path());
    EXPECT_EQ("", settings.GetHistoryPassphrase());
    // HistoryPassphrase is put ahead of AlarmTip to show that it is found in that position too.
    WriteWholeFile(settings.SettingsFilePath(), "<BasicParam><ParamSetup><HistoryPassphrase>site key</HistoryPassphrase>"
                                                "<AlarmTip>1</AlarmTip></ParamSetup></BasicParam>");
    settings.ReadParamSetup();
    EXPECT_EQ("site key", settings.GetHistoryPassphrase());
}

} // namespace
