/*
 * Tests the login history in CHistoryData by filling one object, writing login.dat enciphered and
 * reading it back with a fresh object. FillHistory supplies the shared content, and writing needs
 * ParseFormFile to have named the file before WriteToFile is called. Further cases cover a missing
 * or unopenable file, passwords kept only for remembered users, a passphrase mismatch, enciphering
 * that fails, a document too large for its buffer, hand-written documents with odd entries, and
 * plain unenciphered XML.
 */
#include "LocalDataSupport.h"

#include "LogCapture.h"
#include "LoginManage/HistoryCipher.h"
#include "LoginManage/HistoryData.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

void FillHistory(CHistoryData& history)
{
    history.SetSelected(2, "10.0.0.7", "alice", 8080);
    history.AddCSHistory(2, "10.0.0.7", 8080);
    history.AddCSHistory(2, "10.0.0.8", 80);
    history.AddCSHistory(5, "172.16.0.1", 9000);
    history.AddUserHistory(2, "alice", "10.0.0.7", 8080, "alice-pw", true, true, false, true);
    history.AddUserHistory(2, "bob", "10.0.0.7", 8080, "bob-pw", false, false, true, false);
    history.AddUserHistory(5, "carol", "172.16.0.1", 9000, "carol-pw", true, false, true, true);
    history.SetMapCode(2, "alice", "10.0.0.7", "M7");
    history.SetShowLock(2, "alice", "10.0.0.7", true);
}

TEST(LoginHistory, WrittenHistoryReadsBack)
{
    TempFolder folder;
    const std::string file = folder.File("login.dat");
    {
        CHistoryData history;
        FillHistory(history);
        history.ParseFormFile(file);   // no file yet: only keeps the name
        ASSERT_TRUE(history.WriteToFile());
    }
    CHistoryData history;
    // A fresh object that has never seen the filled data, so every value below has to come from
    // the file.
    ASSERT_TRUE(history.ParseFormFile(file));

    int type = 0, port = 0;
    std::string address, user;
    history.GetSelected(type, address, port, user);
    EXPECT_EQ(2, type);
    EXPECT_EQ("10.0.0.7", address);
    EXPECT_EQ(8080, port);
    EXPECT_EQ("alice", user);

    // Carol is the only user of type 5, so the current system of type 5 gives her address, port
    // and name.
    ASSERT_TRUE(history.GetCurrentSystem(5, address, port, user));
    EXPECT_EQ("172.16.0.1", address);
    EXPECT_EQ(9000, port);
    EXPECT_EQ("carol", user);

    CHistoryData::CSTable servers;
    ASSERT_TRUE(history.GetCSHistory(2, servers));
    // The size is checked first because operator[] on the table would insert an empty entry for an
    // address that is missing.
    ASSERT_EQ(2u, servers.size());
    EXPECT_EQ(8080, servers["10.0.0.7"].iPort);
    EXPECT_EQ(80, servers["10.0.0.8"].iPort);
    // The same table is refilled for type 5 and only carol's server is checked.
    ASSERT_TRUE(history.GetCSHistory(5, servers));
    EXPECT_EQ(9000, servers["172.16.0.1"].iPort);

    UserHistoryInfo alice;
    ASSERT_TRUE(history.GetUserHistoryInfo(2, "10.0.0.7", "alice", alice));
    EXPECT_EQ("alice-pw", alice.strPassword);
    EXPECT_TRUE(alice.bRemember);
    EXPECT_TRUE(alice.bAutoLogin);
    EXPECT_FALSE(alice.bLoginEcs);
    EXPECT_EQ(8080, alice.iPort);
    CHistoryData::UserTable users;
    history.GetUserHistoryList(2, users);
    ASSERT_EQ(2u, users.size());
    EXPECT_EQ("M7", users["alice"].strMapCode);
    EXPECT_TRUE(users["alice"].bShowLock);
    EXPECT_TRUE(users["bob"].bLoginEcs);
}

// Before the first login there is no login.dat, which is no warning; a file that cannot be
// opened is one, naming the file and why.
TEST(LoginHistory, MissingFileIsNoWarningAnUnopenableOneNamesItself)
{
    TempFolder folder;
    LogCapture log;
    CHistoryData history;
    // The missing file makes the parse return false, and every line logged for it must be at DEBUG
    // or INFO.
    EXPECT_FALSE(history.ParseFormFile(folder.File("login.dat")));
    for (const std::string& line : log.Lines()) {
        const std::string level = log.LevelOf(line);
        EXPECT_TRUE(level == "DEBUG" || level == "INFO") << level << " " << line;
    }

    QFile plain(QString::fromStdString(folder.File("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path under a regular file fails to open with ENOTDIR, whose system message is the "Not a
    // directory" expected below.
    const std::string unopenable = folder.File("plain") + "/login.dat";   // under a file, not a folder
    EXPECT_FALSE(history.ParseFormFile(unopenable));
    EXPECT_EQ(log.LevelOf("Login history not read, the file is left as it is: cannot open " + unopenable +
                          ": Not a directory"),
              "WARN");
}

TEST(LoginHistory, PasswordIsKeptOnlyForUsersWhoAskedToBeRemembered)
{
    TempFolder folder;
    const std::string file = folder.File("login.dat");
    {
        CHistoryData history;
        FillHistory(history);
        history.ParseFormFile(file);
        ASSERT_TRUE(history.WriteToFile());
    }
    CHistoryData history;
    ASSERT_TRUE(history.ParseFormFile(file));
    std::string password = "unchanged";
    bool remember = true, autoLogin = true, loginEcs = false;
    // Bob was added with "bob-pw" but without remember, so his password reads back empty, while
    // his login-ECS flag is still kept.
    ASSERT_TRUE(history.GetUserPassword(2, "bob", "10.0.0.7", password, remember, autoLogin, loginEcs));
    EXPECT_EQ("", password);
    EXPECT_FALSE(remember);
    EXPECT_TRUE(loginEcs);
    ASSERT_TRUE(history.GetUserPassword(5, "carol", "172.16.0.1", password, remember, autoLogin, loginEcs));
    EXPECT_EQ("carol-pw", password);
    EXPECT_TRUE(remember);

    // Neither a user name nor the root element's name appears in the raw bytes, which shows that
    // the file is enciphered and not stored as plain XML.
    const std::string bytes = ReadWholeFile(file);
    EXPECT_EQ(std::string::npos, bytes.find("carol"));   // enciphered as a whole
    EXPECT_EQ(std::string::npos, bytes.find("LarkmoorData"));
}

TEST(LoginHistory, FileOfAnotherPassphraseDoesNotDecipher)
{
    TempFolder folder;
    const std::string file = folder.File("login.dat");
    {
        CHistoryData history;
        // The file is written under a non-default passphrase. An object on the default passphrase
        // then fails to parse it and holds no users, while one given the same passphrase reads
        // both type-2 users.
        history.SetPassphrase("the site's own key");
        FillHistory(history);
        history.ParseFormFile(file);
        ASSERT_TRUE(history.WriteToFile());
    }
    CHistoryData withDefault;
    EXPECT_FALSE(withDefault.ParseFormFile(file));
    CHistoryData::UserTable users;
    withDefault.GetUserHistoryList(2, users);
    EXPECT_TRUE(users.empty());

    CHistoryData withSetting;
    withSetting.SetPassphrase("the site's own key");
    EXPECT_TRUE(withSetting.ParseFormFile(file));
    withSetting.GetUserHistoryList(2, users);
    EXPECT_EQ(2u, users.size());
}

TEST(LoginHistory, FailedEncipheringWritesNothingAndSaysSo)
{
    TempFolder folder;
    CHistoryData history;
    // With an empty passphrase the enciphering fails, so WriteToFile returns false and login.dat
    // is never created.
    history.SetPassphrase("");   // no key
    FillHistory(history);
    history.ParseFormFile(folder.File("login.dat"));
    EXPECT_FALSE(history.WriteToFile());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.File("login.dat"))));
}

TEST(LoginHistory, DocumentOverItsBufferIsRefused)
{
    TempFolder folder;
    const std::string file = folder.File("login.dat");
    CHistoryData history;
    FillHistory(history);
    history.ParseFormFile(file);
    ASSERT_TRUE(history.WriteToFile());
    const std::string before = ReadWholeFile(file);

    // A thousand more type-3 users push the document past its buffer. The write is refused, and
    // the bytes written earlier stay exactly as they were.
    for (int i = 0; i < 1000; ++i)
        history.AddUserHistory(3, "user" + std::to_string(i), "10.1.1.1", 80, "pw", true, false, false, false);
    EXPECT_FALSE(history.WriteToFile());
    EXPECT_EQ(before, ReadWholeFile(file));
}

// Uses the default passphrase, the one a CHistoryData object with no passphrase set reads with.
void WriteEnciphered(const std::string& file, std::string xml)
{
    ASSERT_TRUE(CHistoryCipher(CHistoryCipher::kDefaultPassphrase).Encrypt(xml));
    WriteWholeFile(file, xml);
}

TEST(LoginHistory, HandWrittenFileEdgeCases)
{
    TempFolder folder;
    const std::string file = folder.File("login.dat");
    WriteEnciphered(file,
                    "<?xml version=\"1.0\"?>\r\n<LarkmoorData><Database/>"
                    "<SelSystem>2</SelSystem><SelIP>10.0.0.9</SelIP><SelUser>zed</SelUser>"
                    "<Login><UserHistory><SystemMode SysMode=\"3\">"
                    "<CurrentSysIP>0.0.0.0</CurrentSysIP><CurrentPort>81</CurrentPort><CurrentSysUser>x</CurrentSysUser>"
                    "<IpAddress Address=\"b.host\"><Username Name=\"yuri\"><Password/><Port>82</Port></Username></IpAddress>"
                    "<IpAddress Address=\"a.host\"><Username Name=\"zoe\"><Port>83</Port></Username>"
                    "<Username Name=\"amy\"><Remember>1</Remember><Password>p</Password><Port>84</Port></Username>"
                    "<Username><Port>85</Port></Username></IpAddress>"
                    "<IpAddress><Username Name=\"ghost\"/></IpAddress>"
                    "</SystemMode></UserHistory></Login>"
                    "<CenterServer><CS_History/><SystemMode SysMode=\"2\">"
                    "<IpAddress>10.0.0.9</IpAddress><Port>8080</Port><EcsMode>5</EcsMode></SystemMode></CenterServer>"
                    "</LarkmoorData>");
    CHistoryData history;
    ASSERT_TRUE(history.ParseFormFile(file));

    int type = 0, port = 0;
    std::string address, user;
    history.GetSelected(type, address, port, user);
    EXPECT_EQ("10.0.0.9", address);
    EXPECT_EQ(80, port);   // SelIP without a port keeps the default

    EXPECT_FALSE(history.GetCurrentSystem(3, address, port, user));   // "0.0.0.0" is not taken
    // "a.host" sorts before "b.host" and "amy" before "zoe", so the current login falls to amy at
    // a.host with her own port, 84.
    ASSERT_TRUE(history.GetCurrentLogin(3, address, port, user));     // first address and user by byte order
    EXPECT_EQ("a.host", address);
    EXPECT_EQ("amy", user);
    EXPECT_EQ(84, port);

    CHistoryData::UserTable users;
    history.GetUserHistoryList(3, users);
    // The three users are yuri, zoe and amy. The nameless Username under a.host and ghost, whose
    // IpAddress has no address, are dropped.
    EXPECT_EQ(3u, users.size());   // nameless and address-less entries are skipped
    EXPECT_EQ(0u, users.count("ghost"));

    CHistoryData::CSTable servers;
    EXPECT_FALSE(history.GetCSHistory(2, servers));
    ASSERT_TRUE(history.GetCSHistory(5, servers));   // the triple's own type counts
    EXPECT_EQ(8080, servers["10.0.0.9"].iPort);
}

TEST(LoginHistory, PlainXmlFileLeavesTheHistoryEmpty)
{
    TempFolder folder;
    const std::string file = folder.File("login.dat");
    WriteWholeFile(file, "<?xml version=\"1.0\"?>\r\n<LarkmoorData><Database/><SelSystem>2</SelSystem></LarkmoorData>");
    CHistoryData history;
    // The same XML without enciphering is not accepted, so SelSystem 2 is ignored and the platform
    // type stays 0.
    EXPECT_FALSE(history.ParseFormFile(file));
    EXPECT_EQ(0, history.GetPlatformType());
}

} // namespace
