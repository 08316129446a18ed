// Files the client cannot read are kept aside, never overwritten; files are replaced
// through a temporary of a fresh name.

#include "LocalDataSupport.h"

#include "BasicParamManage/FileReplace.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "LoginManage/HistoryData.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// Files of the folder whose names start with prefix, sorted.
QStringList FilesStartingWith(const TempFolder& folder, const std::string& prefix)
{
    return QDir(QString::fromStdString(folder.Path()))
        .entryList({QString::fromStdString(prefix) + "*"}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

_CLIENT_POINT Point(int x, int y, int th)
{
    _CLIENT_POINT point;
    point.x = x;
    point.y = y;
    point.th = th;
    return point;
}

CameraItem Camera(const std::string& name)
{
    CameraItem camera;
    camera.strName = name;
    camera.strUser = "admin";
    camera.strPassword = "pw";
    camera.strIP = "10.1.1.1";
    return camera;
}

struct SaveCase
{
    const char* name;
    const char* file;                      // in the folder
    std::function<void(const TempFolder&)> save;
    std::function<bool(const TempFolder&)> savedReadsBack;
};

// One mistyped tag, a cut-off file and a document nested past any sane depth: each is
// kept aside whole and the save then writes a new file holding what was saved.
TEST(UnreadableFile, IsKeptAsideAndTheSaveWritesANewOne)
{
    std::string nested = "<KnockOffInfo>";
    for (int i = 0; i < 5000; ++i)
        nested += "<a>";
    for (int i = 0; i < 5000; ++i)
        nested += "</a>";
    nested += "</KnockOffInfo>";
    const std::vector<std::pair<const char*, std::string>> contents = {
        {"mistyped tag", "<?xml version=\"1.0\"?>\r\n<KnockOffInfo><KnockOffByMap><MapCode>M2</MapCod>"
                         "</KnockOffByMap></KnockOffInfo>\r\n"},
        {"cut off", "<CameraInfo><CameraItem><CameraName>gate"},
        {"too deep", nested},
    };
    const std::vector<SaveCase> saves = {
        {"knock-off points", "knock_off_info.xml",
         [](const TempFolder& folder) {
             CXmlParamOperate settings(folder.Path());
             settings.SetKnockOffInfo({{"M3", {Point(1, 2, 3)}}});
         },
         [](const TempFolder& folder) {
             CXmlParamOperate settings(folder.Path());
             settings.ReadKnockOffInfo();
             CXmlParamOperate::PointTable table;
             settings.GetKnockOffInfo(table);
             return table.size() == 1 && table["M3"].size() == 1 && table["M3"][0].y == 2;
         }},
        {"cameras", "camera_info_M1.xml",
         [](const TempFolder& folder) {
             CXmlParamOperate settings(folder.Path());
             settings.SetCameraInfo({{"M1", {Camera("dock")}}});
         },
         [](const TempFolder& folder) {
             CXmlParamOperate settings(folder.Path());
             settings.ReadCameraInfo();
             CXmlParamOperate::CameraTable table;
             settings.GetCameraInfo(table);
             return table["M1"].size() == 1 && table["M1"][0].strName == "dock";
         }},
        {"login history", "login.dat",
         [](const TempFolder& folder) {
             CHistoryData history;
             history.ParseFormFile(folder.File("login.dat"));
             history.AddCSHistory(2, "10.0.0.7", 8080);
             EXPECT_TRUE(history.WriteToFile());
         },
         [](const TempFolder& folder) {
             CHistoryData history;
             CHistoryData::CSTable servers;
             return history.ParseFormFile(folder.File("login.dat")) && history.GetCSHistory(2, servers) &&
                    servers.count("10.0.0.7") == 1;
         }},
    };
    for (const SaveCase& save : saves) {
        for (const auto& content : contents) {
            SCOPED_TRACE(std::string(save.name) + ", " + content.first);
            TempFolder folder;
            CurrentMapScope map("M1");
            WriteWholeFile(folder.File(save.file), content.second);

            save.save(folder);

            const QStringList aside = FilesStartingWith(folder, std::string(save.file) + ".unreadable-");
            ASSERT_EQ(1, aside.size()) << FilesStartingWith(folder, save.file).join(' ').toStdString();
            EXPECT_EQ(content.second, ReadWholeFile(folder.Path() + aside[0].toStdString()));
            EXPECT_TRUE(save.savedReadsBack(folder));
            // A second save reads the new file: nothing more is set aside.
            save.save(folder);
            EXPECT_EQ(1, FilesStartingWith(folder, std::string(save.file) + ".unreadable-").size());
        }
    }
}

// The settings file is a link to a file the client cannot read: what the link leads to
// stays as it was, and the save writes a new file in the link's place.
TEST(UnreadableFile, BehindALinkIsKeptWhole)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    const std::string kept = folder.File("shared_knock_off.xml");
    const std::string unreadable = "<KnockOffInfo><KnockOffByMap><MapCode>M2";
    WriteWholeFile(kept, unreadable);
    ASSERT_EQ(0, ::symlink(kept.c_str(), folder.File("knock_off_info.xml").c_str()));

    CXmlParamOperate settings(folder.Path());
    ASSERT_TRUE(settings.SetKnockOffInfo({{"M3", {Point(1, 2, 3)}}}));

    EXPECT_EQ(unreadable, ReadWholeFile(kept));
    EXPECT_EQ(1, FilesStartingWith(folder, "knock_off_info.xml.unreadable-").size());
    CXmlParamOperate reread(folder.Path());
    reread.ReadKnockOffInfo();
    CXmlParamOperate::PointTable table;
    reread.GetKnockOffInfo(table);
    EXPECT_EQ(1u, table["M3"].size());
}

TEST(UnreadableFile, MissingAndEmptyFilesAreSimplyWritten)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        TempFolder folder;
        CurrentMapScope map("M1");
        if (empty)
            WriteWholeFile(folder.File("knock_off_info.xml"), "");
        CXmlParamOperate settings(folder.Path());
        settings.SetKnockOffInfo({{"M1", {Point(1, 2, 3)}}});
        EXPECT_EQ(QStringList{"knock_off_info.xml"}, FilesStartingWith(folder, "knock_off_info.xml"));
    }
}

TEST(UnreadableFile, SecondUnreadableFileInTheSameSecondGetsItsOwnName)
{
    TempFolder folder;
    const std::string path = folder.File("knock_off_info.xml");
    WriteWholeFile(path, "first");
    const std::string first = FileReplace::KeepAside(path, "test");
    WriteWholeFile(path, "second");
    const std::string second = FileReplace::KeepAside(path, "test");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ("first", ReadWholeFile(first));
    EXPECT_EQ("second", ReadWholeFile(second));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// A link planted where a fixed temporary name would be is neither followed nor replaced,
// and no temporary is left behind.
TEST(FileReplace, PlantedLinkBesideTheFileIsNotFollowed)
{
    TempFolder folder;
    const std::string path = folder.File("login.dat");
    const std::string victim = folder.File("victim");
    WriteWholeFile(victim, "precious");
    ASSERT_EQ(0, ::symlink(victim.c_str(), (path + ".tmp").c_str()));

    ASSERT_TRUE(FileReplace::WriteWhole(path, "new bytes", true));

    EXPECT_EQ("precious", ReadWholeFile(victim));
    EXPECT_EQ("new bytes", ReadWholeFile(path));
    EXPECT_EQ((QStringList{"login.dat", "login.dat.tmp"}), FilesStartingWith(folder, "login.dat"));
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser,
              QFile::permissions(QString::fromStdString(path)));
}

TEST(FileReplace, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder;
    const std::string path = folder.File("param_setup.xml");
    WriteWholeFile(path, "old");
    EXPECT_FALSE(FileReplace::WriteWhole(folder.File("no/such/folder/file.xml"), "x", false));
    EXPECT_FALSE(FileReplace::WriteWhole(folder.Path(), "x", false));
    EXPECT_EQ("old", ReadWholeFile(path));
    EXPECT_EQ(QStringList{"param_setup.xml"}, FilesStartingWith(folder, ""));
}

} // namespace

namespace {

// A settings file nested far past any sane depth, with an empty recording folder, which
// makes the start-up read rewrite the file: it is neither rewritten nor a crash.
TEST(UnreadableFile, DeeplyNestedSettingsFileIsLeftAsItIs)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    CXmlParamOperate settings(folder.Path());
    std::string text = "<?xml version=\"1.0\"?>\r\n<BasicParam><ParamSetup><VedioSavePath></VedioSavePath>";
    for (int i = 0; i < 80000; ++i)
        text += "<a>";
    for (int i = 0; i < 80000; ++i)
        text += "</a>";
    text += "</ParamSetup></BasicParam>\r\n";
    WriteWholeFile(settings.SettingsFilePath(), text);

    settings.ReadParamSetup();
    settings.SaveParamSetup();
    settings.SetMapOption({MapOption_ShowCamera, true});

    EXPECT_EQ(text, ReadWholeFile(settings.SettingsFilePath()));
}

} // namespace
