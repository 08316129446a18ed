/*
 * Checks the base helpers against fixed inputs: digests and Base64 against known outputs, UUID
 * texts for shape and uniqueness, IPv4 text checks and the local address, the program folder and
 * disk space, string splitting, name checks and rounding. The crash handler is tested last: it
 * runs in a child process, and its report files are then read back from a temporary folder.
 */
#include "base/Base64.h"
#include "base/Digest.h"
#include "base/DumpUtil.h"
#include "base/FileUtil.h"
#include "base/NetUtil.h"
#include "base/StringUtil.h"
#include "base/UuidUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <cstring>
#include <cmath>
#include <csignal>
#include <set>

TEST(BaseDigest, KnownVectors)
{
    EXPECT_EQ(Base::MD5Encode(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Base::MD5Encode("abc"), "900150983cd24fb0d6963f7d28e17f72");

    char out[65];
    std::memset(out, 'x', sizeof out);
    // Only the first 3 bytes, "abc", are hashed. out then holds 64 hex digits and a terminator,
    // and its 'x' fill shows that the terminator is written at index 64.
    EXPECT_EQ(Base::StrSHA256("abcdef", 3, out), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_STREQ(out, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A null output buffer still yields the digest as the return value.
    EXPECT_EQ(Base::StrSHA256("", 0, nullptr), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(BaseBase64, KnownVectorsAndLongInput)
{
    const struct
    {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base::base64_encode(c.plain), c.encoded);
        EXPECT_EQ(Base::base64_decode(c.encoded), c.plain);
    }
    std::string bytes;
    // i * 7 wraps in a char. Since 7 and 256 share no factor, the 1000 values pass through every
    // byte value.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    const std::string encoded = Base::base64_encode(bytes);
    // Four characters are written per started group of three bytes: 1000 bytes make 334 groups,
    // and 334 * 4 = 1336.
    EXPECT_EQ(encoded.size(), 1336u);
    EXPECT_EQ(Base::base64_decode(encoded), bytes);
    const std::string password = "a camera password well past seventeen bytes";
    EXPECT_EQ(Base::base64_decode(Base::base64_encode(password)), password);
}

TEST(BaseUuid, EveryCallGivesANewText)
{
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string cls = Base::UuidUtil::CreateClsUuid();
        const std::string plain = Base::UuidUtil::CreateUuid();
        // This is the 36 characters of the plain form plus the two braces.
        EXPECT_EQ(cls.size(), 38u);
        EXPECT_EQ(cls.front(), '{');
        EXPECT_EQ(plain.size(), 36u);
        seen.insert(cls);
        seen.insert(plain);
    }
    // 500 rounds give two texts each, so the set holds 1000 only if no text repeats, within either
    // kind or across them.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(BaseNet, CheckInputIP)
{
    const struct
    {
        const char* address;
        int result;
    } cases[] = {
        {"127.0.0.1", 0}, {"192.168.10.255", 0}, {"0.0.0.0", 0},    {"256.1.1.1", -1},
        {"1.2.3", -1},    {"1.2.3.4.5", -1},     {"1.2.3.4 ", -1},  {"a.b.c.d", -1},
        {"1..3.4", -1},   {"", -1},              {"1.2.3.0004", -1}, {nullptr, -1},
    };
    // 0 means accepted and -1 refused. A trailing space, an empty octet, a four-digit octet and
    // null are all refused.
    for (const auto& c : cases)
        EXPECT_EQ(Base::CheckInputIP(c.address), c.result) << (c.address ? c.address : "(null)");
}

TEST(BaseNet, LocalHostIPIsADottedAddress)
{
    const std::string address = Base::g_GetLocalHostIP();
    EXPECT_EQ(Base::CheckInputIP(address.c_str()), 0) << address;
    if (address.rfind("127.", 0) == 0) {
        EXPECT_EQ(address, "127.0.0.1");
    }
}

TEST(BaseFile, ProgramFolderAndDiskSpace)
{
    const std::string folder = Base::FileUtil::GetCurExeDir();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The folder must be the one that holds the running test binary, tst_platform.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "tst_platform")).isExecutable()) << folder;

    uint64_t total = 0;
    uint64_t available = 0;
    EXPECT_EQ(Base::DiskDriveUtil::GetLocalDriveSpace(folder.c_str(), total, available), 0);
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
    // A path that does not exist gives -1.
    EXPECT_EQ(Base::DiskDriveUtil::GetLocalDriveSpace("/no/such/folder", total, available), -1);
}

TEST(BaseString, SplitAndChecks)
{
    auto pieces = Base::split("a,,b", ",");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "a");
    // Adjacent separators keep the empty field between them, while empty input gives no pieces at
    // all.
    EXPECT_EQ(pieces[1], "");
    EXPECT_EQ(pieces[2], "b");
    EXPECT_TRUE(Base::split("", ",").empty());
    EXPECT_EQ(Base::split("one", ",").at(0), "one");

    EXPECT_TRUE(Base::g_CheckLegalityAndProcesEx("Map 1_a-b.c"));
    for (const char* bad : {"a*b", "a|b", "a\\b", "a/b", "a:b", "a?b", "a\"b", "a<b", "a>b", "a\tb"})
        EXPECT_FALSE(Base::g_CheckLegalityAndProcesEx(bad)) << bad;

    // A name holding one of the listed characters passes; one holding none of them fails.
    EXPECT_TRUE(Base::g_IsVaildNameEx(L"user@x", L"@#"));
    EXPECT_FALSE(Base::g_IsVaildNameEx(L"user", L"@#"));
}

TEST(BaseString, GetLatestIntRounding)
{
    const struct
    {
        double value;
        int result;
    } cases[] = {{2.4, 2}, {2.5, 3}, {-2.5, -3}, {-2.4, -2}, {0.0, 0}, {1e12, INT_MAX}, {-1e12, INT_MIN}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Base::GetLatestInt(c.value), c.result) << c.value;
}

TEST(BaseDumpDeathTest, FatalSignalWritesABacktrace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The doubled trailing slash shows that the path is taken with extra separators. client_dump
    // is not made here, so the dump setup has to create it before the report is written.
    const std::string folder = dir.filePath("client_dump").toStdString() + "//";
    // EXPECT_EXIT runs the block in a child process, so the handler and the raised signal never
    // touch this process. The child must still end by SIGSEGV: the handler writes its report and
    // then lets the signal kill the process.
    EXPECT_EXIT(
        {
            Base::DumpUtil::RunCrashHandler();
            Base::DumpUtil::SetDumpPath(folder);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    const QStringList reports = QDir(dir.filePath("client_dump")).entryList({"crash_*.txt"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile report(dir.filePath("client_dump/" + reports[0]));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The report begins with the signal's number, which is 11 for SIGSEGV on Linux.
    EXPECT_TRUE(report.readAll().startsWith("signal 11\n"));

    // A limit of 2 leaves room for one more report.
    for (const char* name : {"crash_1_1.txt", "crash_2_1.txt"}) {
        QFile extra(dir.filePath(QString("client_dump/") + name));
        ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    }
    // With the two empty files there are three reports. The limit takes effect when the path is
    // set next, and the check below expects that step to leave one report.
    Base::DumpUtil::SetDumpNumber(true, 2);
    Base::DumpUtil::SetDumpPath(folder);
    EXPECT_EQ(QDir(dir.filePath("client_dump")).entryList({"crash_*.txt"}, QDir::Files).size(), 1);
    // Turns the limit back off, so later tests in this process see no cap.
    Base::DumpUtil::SetDumpNumber(false, 0);
}
