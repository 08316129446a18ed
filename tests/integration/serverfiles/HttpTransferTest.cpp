// File transfer with the server of the login, against the simulator's HTTP server:
// downloads (bytes, the 404 page, silence, slow but steady transfers), the multipart
// upload as the server receives it, and the paths that are refused.

#include "AddressSanitizer.h"
#include "ServerFilesFixture.h"
#include "LogCapture.h"

#include "LocalHttpServer.h"

#include <QTest>
#include <QTimer>

namespace {

using HttpTransfer = ServerFilesFixture;

TEST_F(HttpTransfer, DownloadWritesTheServerFileByteForByteIntoNewFolders)
{
    const std::string expected("\x00\x01\x02\xfd\xfe\xff\r\n\r\n\x00", 11);
    LogCapture log;
    QString error;
    const QString target = Local("deep/er/data.bin");
    ASSERT_TRUE(Download("/update/monitor/bin/bin/data.bin", target, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(ReadAll(target), expected);
    EXPECT_EQ(QDir(Local("deep/er")).entryList(QDir::Files), QStringList{"data.bin"}) << "no temporary left";
    EXPECT_EQ(FileRequests(), std::vector<std::string>{"GET bin/data.bin"});
    EXPECT_EQ(log.Count("start download"), 1);
    EXPECT_EQ(log.Count("download succ"), 1);
    // A download that works is an event, not an error.
    EXPECT_EQ(log.LevelOf("start download"), "INFO");
    EXPECT_EQ(log.LevelOf("download succ"), "INFO");
}

TEST_F(HttpTransfer, DownloadReplacesAnExistingCopy)
{
    const QString target = Local("MapBK/Background_A1.xml");
    WriteAll(target, "an old background that is much longer than the new one");
    QString error;
    ASSERT_TRUE(Download("/update/monitor/bin/MapBK/Background_A1.xml", target, error));
    EXPECT_EQ(ReadAll(target), "<Background code=\"A1\"/>");
}

// The server answers a missing file with its 404 page: the operator reads why, and the
// copy on disk is the one that worked before.
TEST_F(HttpTransfer, MissingFileGivesTheNotFoundTextAndKeepsTheOldCopy)
{
    const QString target = Local("MapBK/Background_B7.xml");
    WriteAll(target, "<Background code=\"B7\" good=\"1\"/>");
    LogCapture log;
    QString error;
    EXPECT_FALSE(Download("/update/monitor/bin/MapBK/Background_B7.xml", target, error));
    EXPECT_EQ(error, "Server does not find file");
    EXPECT_EQ(ReadAll(target), "<Background code=\"B7\" good=\"1\"/>");
    EXPECT_EQ(QDir(Local("MapBK")).entryList(QDir::Files), QStringList{"Background_B7.xml"});
    EXPECT_EQ(log.Count("Request failed!, errorString is:[203]"), 1);
    EXPECT_EQ(log.Count("download succ"), 0) << "no success after a failure";
}

TEST_F(HttpTransfer, MissingFileWithoutAnOldCopyLeavesNothing)
{
    QString error;
    EXPECT_FALSE(Download("/update/monitor/bin/nothing.dll", Local("nothing.dll"), error));
    EXPECT_EQ(error, "Server does not find file");
    EXPECT_FALSE(QFile::exists(Local("nothing.dll")));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// A server that takes the request and never answers: the transfer ends after the idle
// limit of 5000 ms, fails without a text for the operator, and keeps the old copy.
TEST_F(HttpTransfer, SilentServerEndsTheDownloadAfterTheIdleLimit)
{
    Files().SetSilent("Qarvel", true);
    const QString target = Local("Qarvel");
    WriteAll(target, "client build 1");
    LogCapture log;
    QString error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Download("/update/monitor/bin/Qarvel", target, error));
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, 4500);
    EXPECT_LT(waited, 30000);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(ReadAll(target), "client build 1");
    EXPECT_EQ(log.Count("Request failed!"), 1);
}

// The limit is on silence, not on the whole transfer: a file that arrives in pieces keeps
// the transfer alive although it takes longer than the limit. The pauses stay far below the
// limit, also when a loaded machine stretches them.
TEST_F(HttpTransfer, SlowButSteadyDownloadIsNotCutOff)
{
    std::string bytes(64 * 1024, 'x');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    Files().PutFile("big.dat", bytes);
    Files().SetDribble("big.dat", 12, 500);
    Net().SetIdleLimit(3000);
    QString error;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Download("/update/monitor/bin/big.dat", Local("big.dat"), error));
    EXPECT_GT(clock.elapsed(), 3000) << "the whole transfer took longer than the limit";
    EXPECT_EQ(ReadAll(Local("big.dat")), bytes);
}

TEST_F(HttpTransfer, PauseLongerThanTheLimitEndsTheDownload)
{
    Files().PutFile("stalls.dat", std::string(4096, 's'));
    Files().SetDribble("stalls.dat", 2, 4000);
    Net().SetIdleLimit(1000);
    QString error;
    EXPECT_FALSE(Download("/update/monitor/bin/stalls.dat", Local("stalls.dat"), error));
    EXPECT_FALSE(QFile::exists(Local("stalls.dat")));
}

// While a transfer is out, another caller asks for the same local file: refused, and the
// first transfer still ends as its own; another file goes through meanwhile.
TEST_F(HttpTransfer, SecondTransferOfTheSameLocalFileIsRefused)
{
    Files().SetSilent("Qarvel", true);
    Net().SetIdleLimit(1500);
    const QString target = Local("Qarvel");
    QObject context;
    Answer first;
    Net().StartDownloadFiles("/update/monitor/bin/Qarvel", target, &context, Into(first));
    EXPECT_FALSE(first.bDone) << "a transfer answers later, never inside the call";
    ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) { return r.strDetail == "Qarvel"; }, 10000));
    Answer second;
    Net().StartDownloadFiles("/update/monitor/bin/Qarvel", target, &context, Into(second));
    Answer other;
    Net().StartDownloadFiles("/update/monitor/bin/bin/data.bin", Local("other.bin"), &context, Into(other));
    ASSERT_TRUE(Await(second));
    EXPECT_FALSE(second.bOk);
    ASSERT_TRUE(Await(other));
    EXPECT_TRUE(other.bOk) << "another file goes through while the first is out";
    EXPECT_FALSE(first.bDone);
    ASSERT_TRUE(Await(first));
    EXPECT_FALSE(first.bOk);
    QString again;
    Files().SetSilent("Qarvel", false);
    EXPECT_TRUE(Download("/update/monitor/bin/Qarvel", target, again)) << "free again afterwards";
}

// A caller that goes while its transfer is out gets no answer (nothing runs on what is
// gone) and its transfer stops: the same file can be fetched again at once.
TEST_F(HttpTransfer, CallerThatGoesStopsItsTransferAndHearsNothing)
{
    Files().SetSilent("Qarvel", true);
    Net().SetIdleLimit(120000);
    const QString target = Local("Qarvel");
    WriteAll(target, "client build 1");
    bool answered = false;
    {
        QObject caller;
        Net().StartDownloadFiles("/update/monitor/bin/Qarvel", target, &caller, [&answered](bool, const QString&) { answered = true; });
        ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) { return r.strDetail == "Qarvel"; }, 10000));
    }
    Files().SetSilent("Qarvel", false);
    QString error;
    EXPECT_TRUE(Download("/update/monitor/bin/Qarvel", target, error)) << "the first transfer no longer holds the file";
    EXPECT_EQ(ReadAll(target), "client build 2");
    QTest::qWait(200);
    EXPECT_FALSE(answered);
    Files().Release();
}

// A download longer than its bound is refused and keeps the old copy, whether the server
// says the length first or not.
TEST_F(HttpTransfer, DownloadLongerThanItsBoundIsRefused)
{
    const QString target = Local("Qarvel");
    WriteAll(target, "client build 1");
    CNetworkAccessManager::DownloadOptions options;
    options.maxBytes = 10;   // "client build 2" has 14
    LogCapture log;
    QString error;
    EXPECT_FALSE(Download("/update/monitor/bin/Qarvel", target, error, options));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(ReadAll(target), "client build 1");
    EXPECT_EQ(log.Count("refused: longer than 10 bytes"), 1);
    options.maxBytes = 14;
    EXPECT_TRUE(Download("/update/monitor/bin/Qarvel", target, error, options));
    EXPECT_EQ(ReadAll(target), "client build 2");

    LocalHttpServer server;
    server.PutMadeUp("/big.bin", 3 * 1024 * 1024, true);
    CLoginManage::Instance().SetServerPort(server.Port());
    options.maxBytes = 1024 * 1024;
    EXPECT_FALSE(Download("/big.bin", Local("big.bin"), error, options));
    EXPECT_FALSE(QFile::exists(Local("big.bin")));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).contains("Qarvel"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1) << "no partial file left";
}


// Resident memory in kB of this process: now ("VmRSS") or its peak ("VmHWM").
long StatusKb(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(static_cast<int>(strlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A file far larger than what a transfer holds in memory streams to disk: the process's
// peak grows by a bounded amount, not by the file.
TEST_F(HttpTransfer, LargeDownloadStreamsToDiskWithBoundedMemory)
{
    LocalHttpServer server;
    const qint64 size = 192 * 1024 * 1024;
    server.PutMadeUp("/huge.bin", static_cast<size_t>(size), true);
    CLoginManage::Instance().SetServerPort(server.Port());
    CNetworkAccessManager::DownloadOptions options;
    options.maxBytes = size;
    QString error;
    Download("/absent", Local("warm-up"), error);   // the transfer thread and its buffers exist
    const long before = StatusKb("VmRSS:");
    {
        QFile reset("/proc/self/clear_refs");   // the peak starts again from here
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
    }
    ASSERT_TRUE(Download("/huge.bin", Local("huge.bin"), error, options));
    const long peak = StatusKb("VmHWM:");
    ASSERT_GT(before, 0);
    // AddressSanitizer keeps freed memory aside for a while: the peak says nothing there.
    if (!kAddressSanitizer) {
        EXPECT_LT(peak - before, 64 * 1024) << "peak " << peak << " kB, before " << before << " kB";
    }
    QFile file(Local("huge.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), size);
    for (qint64 offset : {qint64(0), size / 3, size - 1}) {
        file.seek(offset);
        EXPECT_EQ(file.read(1).at(0), LocalHttpServer::MadeUpByte(static_cast<size_t>(offset))) << offset;
    }
}

// A file that does not have the MD5 the caller expects is refused whole.
TEST_F(HttpTransfer, DownloadWithoutTheExpectedMd5IsRefused)
{
    const QString target = Local("Qarvel");
    CNetworkAccessManager::DownloadOptions options;
    options.md5 = QString::fromStdString(CSimFileService::Md5Hex("client build 1"));
    QString error;
    EXPECT_FALSE(Download("/update/monitor/bin/Qarvel", target, error, options));
    EXPECT_FALSE(QFile::exists(target));
    options.md5 = QString::fromStdString(CSimFileService::Md5Hex("client build 2")).toUpper();
    EXPECT_TRUE(Download("/update/monitor/bin/Qarvel", target, error, options));
    EXPECT_EQ(ReadAll(target), "client build 2");
}

// The peer's wire form: saveLocation is the Windows folder between double quotes, the file
// part carries the peer's own header texts, the file's bytes follow unchanged.
TEST_F(HttpTransfer, UploadBodyIsWhatTheServerExpects)
{
    const std::string content("<CameraInfo>\r\n  <Camera Name=\"gate\"/>\r\n</CameraInfo>\r\n\x00\xff", 57);
    WriteAll(Local("camera_info_M1.xml"), content);
    QString error;
    ASSERT_TRUE(Upload("/update/monitor/bin/camera_info_M1.xml", Local("camera_info_M1.xml"), error))
        << error.toStdString();
    const std::vector<SimUpload> uploads = Files().Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const SimUpload& up = uploads[0];
    EXPECT_EQ(up.strContentType.rfind("multipart/form-data; boundary=", 0), 0u) << up.strContentType;
    ASSERT_EQ(up.parts.size(), 2u) << up.strBody;
    EXPECT_EQ(up.parts[0].strHeaders, "Content-Disposition: form-data; name=\"saveLocation\"");
    EXPECT_EQ(up.parts[0].strBody, "\"\\update\\monitor\\bin\"");
    EXPECT_EQ(up.parts[1].strHeaders,
              "Content-Type: Content-Type: text/plain;charset=UTF-8\r\n"
              "Content-Disposition: multipart/form-data; name=\"targetFile\"; filename=\"camera_info_M1.xml\"");
    EXPECT_EQ(up.parts[1].strBody, content);
    EXPECT_EQ(up.strStoredAs, "camera_info_M1.xml");

    // Another client fetches what this one sent.
    ASSERT_TRUE(Download("/update/monitor/bin/camera_info_M1.xml", Local("back/camera_info_M1.xml"), error));
    EXPECT_EQ(ReadAll(Local("back/camera_info_M1.xml")), content);
}

TEST_F(HttpTransfer, UploadIntoASubfolderNamesItWithBackslashes)
{
    WriteAll(Local("Background_M1.xml"), "<Background/>");
    QString error;
    ASSERT_TRUE(Upload("/update/monitor/bin/MapBK/Background_M1.xml", Local("Background_M1.xml"), error));
    const std::vector<SimUpload> uploads = Files().Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].parts.size(), 2u);
    EXPECT_EQ(uploads[0].parts[0].strBody, "\"\\update\\monitor\\bin\\MapBK\"");
    EXPECT_EQ(uploads[0].strStoredAs, "MapBK/Background_M1.xml");
}

TEST_F(HttpTransfer, ServerWithoutTheUploadServiceSaysSo)
{
    Files().SetUploadEnabled(false);
    WriteAll(Local("camera_info_M1.xml"), "<CameraInfo/>");
    LogCapture log;
    QString error;
    EXPECT_FALSE(Upload("/update/monitor/bin/camera_info_M1.xml", Local("camera_info_M1.xml"), error));
    EXPECT_EQ(error, "Server does not support uploading");
    EXPECT_EQ(log.Count("server replied: Not Found"), 1);
}

TEST_F(HttpTransfer, UploadOfAMissingLocalFileSendsNothing)
{
    QString error;
    EXPECT_FALSE(Upload("/update/monitor/bin/camera_info_M1.xml", Local("absent.xml"), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(FileRequests().empty());
}

TEST_F(HttpTransfer, SilentUploadEndsAfterTheIdleLimit)
{
    Files().SetSilent(CSimFileService::kUploadPath, true);
    WriteAll(Local("camera_info_M1.xml"), "<CameraInfo/>");
    Net().SetIdleLimit(1000);
    QString error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Upload("/update/monitor/bin/camera_info_M1.xml", Local("camera_info_M1.xml"), error));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(HttpTransfer, ServerThatIsGoneFailsAtOnce)
{
    WriteAll(Local("camera_info_M1.xml"), "<CameraInfo/>");
    sim->Stop();
    // Waiting for silence would take two minutes: far beyond the failure at once.
    Net().SetIdleLimit(60000);
    QString error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Upload("/update/monitor/bin/camera_info_M1.xml", Local("camera_info_M1.xml"), error));
    EXPECT_FALSE(Download("/update/monitor/bin/Qarvel", Local("Qarvel"), error));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(error.isEmpty());
}

// Server paths and local files built from outside text stay where they belong.
TEST_F(HttpTransfer, PathsThatLeaveTheirFolderAreRefused)
{
    struct Case
    {
        const char* serverPath;
        const char* localName;
    };
    const Case downloads[] = {
        {"/update/monitor/bin/../../../etc/passwd", "passwd"},
        {"/update/monitor/bin/..", "up"},
        {"/update/monitor/bin/a\\..\\b", "b"},
        {"/update/monitor/bin/Qarvel", "sub/../../escaped"},
        {"update/monitor/bin/Qarvel", "relative"},
        {"/update/monitor/bin/a\"b", "quote"},
        {"/update/monitor/bin/a\r\nX-Injected: 1", "crlf"},
    };
    for (const Case& c : downloads) {
        QString error;
        EXPECT_FALSE(Download(QString::fromLatin1(c.serverPath), Local(c.localName), error)) << c.serverPath;
    }
    WriteAll(Local("camera.xml"), "<CameraInfo/>");
    for (const char* remote : {"/update/monitor/bin/../camera.xml", "/update/monitor/bin/x\".xml", "camera.xml"}) {
        QString error;
        EXPECT_FALSE(Upload(QString::fromLatin1(remote), Local("camera.xml"), error)) << remote;
    }
    EXPECT_TRUE(FileRequests().empty());
    EXPECT_FALSE(QFile::exists(Local("escaped")));
}

} // namespace
