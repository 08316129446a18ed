// The update check over lists fetched from the simulator's update folder: the comparison
// table, refused names, fetched files checked against the listed MD5, the release notes.

#include "ServerFilesFixture.h"
#include "LogCapture.h"
#include "QtMessageCapture.h"

#include "update/UpdateManager.h"
#include "updater/UpdateLists.h"

namespace {

using Qarvel::CUpdateManager;

class UpdateCheck : public ServerFilesFixture
{
protected:
    void SetUp() override
    {
        ServerFilesFixture::SetUp();
        programFolder = folder.path().toStdString() + "/";
        fetchedList = programFolder + "filelistdown.update";
    }

    CUpdateManager Checker() const { return CUpdateManager(programFolder, fetchedList); }

    // The update window's first step: the server's list as "filelistTemp.update".
    void FetchServerList()
    {
        QString error;
        ASSERT_TRUE(Download("/update/monitor/bin/filelist.update",
                                             QString::fromStdString(programFolder + "filelistTemp.update"), error));
    }

    static std::string List(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FileList>\n";
        for (const auto& e : entries)
            text += "<FileName md5=\"" + e.second + "\">" + e.first + "</FileName>\n";
        return text + "</FileList>\n";
    }

    void WriteList(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        WriteAll(QString::fromStdString(path), List(entries));
    }

    std::string programFolder;
    std::string fetchedList;
};

std::string Md5(const std::string& bytes)
{
    return CSimFileService::Md5Hex(bytes);
}

// One server list against the installed list and the list of files already fetched:
//  - same MD5 as installed: nothing to do;
//  - fetched before with the listed MD5 and the fetched copy is that file: "DownLoad";
//  - fetched before, but the copy in Temp is not that file: fetched again (counted);
//  - unknown locally: fetched (counted);
//  - a name that leaves the program folder: refused, in no list.
TEST_F(UpdateCheck, ComparisonTable)
{
    const std::string same = Md5("same");
    Files().PutFile("same.dll", "same");
    Files().SetListed("same.dll");
    Files().PutFile("fetched.dll", "fetched v2");
    Files().SetListed("fetched.dll");
    Files().PutFile("stale.dll", "stale v2");
    Files().SetListed("stale.dll");
    Files().SetListed("../outside.so", Md5("x"));
    Files().SetListed("/etc/cron.d/job", Md5("x"));
    Files().SetListed("plugins/../../up.so", Md5("x"));
    FetchServerList();

    WriteList(programFolder + "filelist.update", {{"same.dll", same},
                                                  {"fetched.dll", Md5("fetched v1")},
                                                  {"stale.dll", Md5("stale v1")},
                                                  {"Qarvel", Md5("client build 1")}});
    WriteList(fetchedList, {{"fetched.dll", Md5("fetched v2")}, {"stale.dll", Md5("stale v2")}});
    WriteAll(QString::fromStdString(programFolder + "Temp/fetched.dll"), "fetched v2");
    WriteAll(QString::fromStdString(programFolder + "Temp/stale.dll"), "stale v2, cut sho");

    LogCapture log;
    CUpdateManager checker = Checker();
    ASSERT_TRUE(checker.CheckUpdate());
    const CUpdateManager::FileTable expected = {
        {"Qarvel", Md5("client build 2")},
        {"fetched.dll", "DownLoad"},
        {"libZandor.so", "00000000000000000000000000000000"},
        {"stale.dll", Md5("stale v2")},
        {"translations/qarvel_zh.qm", Md5("zh texts 2")},
    };
    EXPECT_EQ(checker.GetUpdateFileList(), expected);
    EXPECT_EQ(checker.GetUpdateFileCount(), 4);
    EXPECT_TRUE(checker.IsNeedUpdate());
    EXPECT_EQ(log.Count("File name refused"), 3);
    const CUpdateManager::FileTable server = checker.GetServerFileList();
    EXPECT_EQ(server.count("../outside.so"), 0u);
    EXPECT_EQ(server.count("same.dll"), 1u);
}

TEST_F(UpdateCheck, ServerListEqualToTheInstalledOneNeedsNothing)
{
    FetchServerList();
    QFile::copy(QString::fromStdString(programFolder + "filelistTemp.update"),
                QString::fromStdString(programFolder + "filelist.update"));
    CUpdateManager checker = Checker();
    checker.StartCheck();
    EXPECT_EQ(checker.GetUpdateFileCount(), 0);
    EXPECT_FALSE(checker.IsNeedUpdate());
    EXPECT_TRUE(checker.GetUpdateFileList().empty());
}

// The files an update fetches go into the log, a line each; with nothing to fetch the check
// writes nothing, on the console neither.
TEST_F(UpdateCheck, FilesToFetchAreLoggedAndNothingToFetchIsQuiet)
{
    // One check: the files it counts, its "update file" lines in the log, at INFO, and
    // nothing on the console.
    const auto check = [this](int files) {
        QtMessageCapture console;
        LogCapture log;
        CUpdateManager checker = Checker();
        checker.StartCheck();
        EXPECT_EQ(checker.GetUpdateFileCount(), files);
        EXPECT_EQ(log.Count("update file"), files);
        if (files > 0) {
            EXPECT_EQ(log.LevelOf("update file: "), "INFO");
        }
        EXPECT_TRUE(console.Messages().isEmpty()) << console.Messages().join('|').toStdString();
    };
    FetchServerList();
    check(3);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(programFolder + "filelistTemp.update"),
                            QString::fromStdString(programFolder + "filelist.update")));
    check(0);
}

TEST_F(UpdateCheck, FreshInstallationFetchesEveryListedFile)
{
    FetchServerList();
    CUpdateManager checker = Checker();
    checker.StartCheck();
    EXPECT_EQ(checker.GetUpdateFileCount(), 3);
}

TEST_F(UpdateCheck, ListOfTheOldClientGenerationUpdatesNothing)
{
    Files().SetListed("bin/Qarvel_Client.exe.bak", Md5("old"));
    FetchServerList();
    LogCapture log;
    CUpdateManager checker = Checker();
    checker.StartCheck();
    EXPECT_FALSE(checker.IsNeedUpdate());
    EXPECT_TRUE(checker.GetUpdateFileList().empty());
    EXPECT_EQ(log.Count("Update is Old Client"), 1);
}

// A second check in the same process starts afresh: what the first one found and what was
// installed since does not linger.
TEST_F(UpdateCheck, SecondCheckForgetsTheFirst)
{
    FetchServerList();
    CUpdateManager checker = Checker();
    checker.StartCheck();
    ASSERT_EQ(checker.GetUpdateFileCount(), 3);

    QFile::rename(QString::fromStdString(programFolder + "filelistTemp.update"),
                  QString::fromStdString(programFolder + "filelist.update"));
    Files().PutFile("Qarvel", "client build 3");
    FetchServerList();
    checker.StartCheck();
    EXPECT_EQ(checker.GetUpdateFileList(), (CUpdateManager::FileTable{{"Qarvel", Md5("client build 3")}}));
    EXPECT_EQ(checker.GetUpdateFileCount(), 1);
}

// Every fetched file is checked against the list before it counts: a file whose bytes do
// not give the listed MD5 is refused.
TEST_F(UpdateCheck, FetchedFilesCountOnlyWithTheListedMd5)
{
    FetchServerList();
    CUpdateManager checker = Checker();
    checker.StartCheck();
    LogCapture log;
    for (const auto& entry : checker.GetUpdateFileList()) {
        QString error;
        const std::string local = checker.TempFilePath(entry.first);
        ASSERT_TRUE(Download(QString::fromStdString(CUpdateManager::ServerPath(entry.first)),
                                             QString::fromStdString(local), error))
            << entry.first;
        EXPECT_EQ(checker.VerifyFetchedFile(entry.first, local), entry.first != "libZandor.so") << entry.first;
    }
    EXPECT_EQ(log.Count("Fetched file libZandor.so refused"), 1);
    EXPECT_FALSE(checker.VerifyFetchedFile("not-listed", checker.TempFilePath("Qarvel")));
    EXPECT_FALSE(checker.VerifyFetchedFile("Qarvel", checker.TempFilePath("absent")));
}

// The updater refused the update this server list offers (recorded with the list's digest):
// the check offers nothing, so the client does not fetch it again at every start; a new list
// from the server is checked as usual.
TEST_F(UpdateCheck, ListWhoseUpdateTheUpdaterRefusedIsNotFetchedAgain)
{
    FetchServerList();
    const QString listDigest = Update::FileMd5(QString::fromStdString(programFolder + "filelistTemp.update"));
    Update::RecordRefusal(folder.path(), listDigest, "MD5 of Qarvel does not match the update list");
    LogCapture log;
    CUpdateManager checker = Checker();
    checker.StartCheck();
    EXPECT_FALSE(checker.IsNeedUpdate());
    EXPECT_TRUE(checker.GetUpdateFileList().empty());
    EXPECT_EQ(log.Count("Update refused earlier, not fetched again: MD5 of Qarvel does not match the update list"), 1);

    Files().PutFile("Qarvel", "client build 3");
    FetchServerList();
    checker.StartCheck();
    EXPECT_TRUE(checker.IsNeedUpdate());
    EXPECT_EQ(checker.GetServerListDigest(),
              Update::FileMd5(QString::fromStdString(programFolder + "filelistTemp.update")).toStdString());
}

// A list is read whole: one longer than the bound is no list (and offers nothing).
TEST_F(UpdateCheck, ListLongerThanTheBoundIsNoList)
{
    std::string text = "<FileList>\n";
    for (int i = 0; text.size() <= static_cast<size_t>(Update::kMaxListBytes); ++i)
        text += "<FileName md5=\"00000000000000000000000000000000\">f" + std::to_string(i) + ".dat</FileName>\n";
    text += "</FileList>\n";
    WriteAll(QString::fromStdString(programFolder + "filelistTemp.update"), text);
    LogCapture log;
    CUpdateManager checker = Checker();
    checker.StartCheck();
    EXPECT_FALSE(checker.IsNeedUpdate());
    EXPECT_EQ(log.Count("Update list not read, the file is left as it is: "), 1);
    EXPECT_EQ(log.LevelOf("Update list not read"), "WARN");
}

TEST_F(UpdateCheck, NamesTheListsMayUse)
{
    for (const char* name : {"Qarvel", "translations/qarvel_zh.qm", "a.b/c..d", "Update"})
        EXPECT_TRUE(CUpdateManager::IsSafeFileName(name)) << name;
    // Hidden and settings files are no part of an update either: the updater installs
    // neither, so fetching them would only fetch them again at the next start.
    for (const char* name : {"", "/abs", "../up", "a/../../b", "a/..", "./x", "a//b", "a\\b", "C:evil", "a\nb", "dir/",
                             "..hidden", "maps/.x", "param_setup.xml", "x/tovrel_param_setup.xml"})
        EXPECT_FALSE(CUpdateManager::IsSafeFileName(name)) << name;
}

TEST_F(UpdateCheck, ReleaseNotesAreReadAsGbk)
{
    const QString path = QString::fromStdString(programFolder + "UpdateInfo.txt");
    QString error;
    ASSERT_TRUE(Download("/update/monitor/bin/UpdateInfo.txt", path, error));
    const std::string raw = ReadAll(path);
    EXPECT_NE(raw.find("\xd0\xde\xb8\xb4"), std::string::npos) << "GBK bytes of 修复 on the wire";
    QStringList notes;
    ASSERT_TRUE(CUpdateManager::ReadUpdateInfo(path.toStdString(), notes));
    // One note a line, its line end kept ("\r\n" read as text gives "\n").
    EXPECT_EQ(notes, (QStringList{QString::fromUtf8("1. 修复了地图刷新\n"), "2. Faster lists\n"}));
}

TEST_F(UpdateCheck, ReleaseNotesThatAreTheServers404PageAreNone)
{
    const QString path = QString::fromStdString(programFolder + "UpdateInfo.txt");
    WriteAll(path, "first note\r\n<h1>HTTP Status 404 - Not Found</h1>\r\nlast\r\n");
    LogCapture log;
    QStringList notes{"stale"};
    EXPECT_FALSE(CUpdateManager::ReadUpdateInfo(path.toStdString(), notes));
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_EQ(log.Count("DownLoad UpdateInfo.txt Err, Sever has not UpdateInfo.txt"), 1);
}

} // namespace
