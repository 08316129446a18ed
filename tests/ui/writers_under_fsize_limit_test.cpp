// Each kind of writer that replaces a file, run in a fresh process whose files may not grow
// past 1 KiB (qarvel_fsize_limit: a disk full at a known point, the write refused with
// EFBIG): the settings, a map picture, the spreadsheet export, a screenshot and a download.
// The former file stays byte for byte, nothing is left beside it, and the caller says the
// save failed, with the system's reason. And each once more where only the folder's sync
// after the rename fails (the fault point): the new file is in place, and the caller says it
// was saved but may not survive a power cut.

#include "ElementControl.h"
#include "LoginManage/LoginManage.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "Monitor/DeviceList/DeviceExportWidget.h"
#include "Monitor/DeviceList/DeviceListSources.h"
#include "NetworkAccessManager/NetworkAccessManager.h"
#include "Shell/ScreenshotTimer.h"
#include "maplib/MapUtil.h"
#include "toolkit/Button/PushButton.h"
#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Dialog/WarnDialog.h"

#include "LocalHttpServer.h"
#include "LogCapture.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The parent passes the writer's name and target path to the child process through these two
// environment variables.
const char kKindVariable[] = "QARVEL_LIMITED_WRITER";
const char kTargetVariable[] = "QARVEL_LIMITED_TARGET";
// The file size limit in bytes, handed to the limiting program as its first argument.
const int kLimitBytes = 1024;

// Pixels that no encoder squeezes under the limit.
QImage Noise(int width, int height)
{
    // The seed is fixed, so each run draws the same pixels. OR-ing in 0xff000000 makes every pixel
    // opaque. Random colours leave the PNG encoder little to compress, so a 64x64 picture goes
    // well past 1 KiB.
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

QByteArray Png(const QImage& image)
{
    // Encodes into memory, giving the bytes written as the former file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs in the parent with no limit, to write the former file. The ASSERTs end only this helper on
// failure. The test's own check that the former file is not empty catches it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as the "<unreadable>" marker. A missing target then never
    // equals real former contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What the caller told, as the parent reads it.
void Report(const QString& text)
{
    // Only lines with the "report: " prefix reach the parent's result, so other test output is
    // ignored. The flush puts the line into the pipe at once rather than leaving it buffered when
    // the child ends.
    std::printf("report: %s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

// Forwards each captured log line containing the given text as a report. This covers writers that
// tell only through the log.
void ReportLog(const LogCapture& log, const char* holding)
{
    for (const std::string& line : log.Lines())
        if (line.find(holding) != std::string::npos)
            Report(QString::fromLocal8Bit(line.c_str()));
}

// The target's absolute folder with a trailing slash: the folder string CXmlParamOperate is given.
std::string Folder(const QString& target)
{
    return QFileInfo(target).absolutePath().toLocal8Bit().toStdString() + "/";
}

// One writer under test. Its name selects it in the child, file names its target in the fresh
// folder, prepare runs in the parent and save runs in the child. told and warned are texts the
// reports must, or must not, hold.
struct Kind
{
    const char* name;
    const char* file;
    // The parent, without the limit: the former file.
    std::function<void(const QString& target)> prepare;
    // The child, under the limit: the save, and what its caller says.
    std::function<void(const QString& target)> save;
    // What the report holds besides the system's reason: a failure, a save not synced.
    const char* told;
    const char* warned;
};

const std::vector<Kind>& Kinds()
{
    // Built once per process. The parent and the child find the same writer by its name.
    static const std::vector<Kind> kinds = {
        {"settings", "param_setup.xml",
         [](const QString& target) {
             CXmlParamOperate settings(Folder(target));
             ParamSetupInfo info;
             info.strVedioSavePath = "/data/Video";
             settings.SetParamSetup(info);
             settings.SaveParamSetup();
         },
         [](const QString& target) {
             LogCapture log;
             CXmlParamOperate settings(Folder(target));
             settings.ReadParamSetup();
             ParamSetupInfo info;
             settings.GetParamSetup(info);
             // A path of 2000 characters pushes the settings XML past the 1 KiB limit.
             info.strVedioSavePath = "/data/" + std::string(2000, 'v');
             settings.SetParamSetup(info);
             QString reason;
             Report(settings.SaveParamSetup(&reason) ? QStringLiteral("saved") : reason);
             ReportLog(log, "Settings");
         },
         "Settings not saved", "Settings saved, but may not survive a power cut"},
        {"map picture", "Hall.png", [](const QString& target) { WriteFile(target, Png(Noise(4, 4))); },
         [](const QString& target) {
             QString error, warning;
             const bool saved = SaveImageFile(Noise(64, 64), target, &error, &warning);
             // Reports the error on failure. Otherwise it reports "saved", adding the warning
             // after "saved; " when one was given.
             Report(!saved ? error : warning.isEmpty() ? QStringLiteral("saved") : QStringLiteral("saved; ") + warning);
         },
         "cannot save", "saved; saved"},
        {"spreadsheet export", "Device List.xls",
         [](const QString& target) { WriteFile(target, "<Workbook>an earlier export</Workbook>\r\n"); },
         [](const QString& target) {
             // Three online robots, listed in full when the state filter is 0, give the export
             // something to write.
             std::vector<RobotInfo> robots(3);
             for (int i = 0; i < 3; ++i) {
                 robots[i].iRobotId = i + 1;
                 robots[i].iDeviceStatus = 1;
                 robots[i].strIp = QStringLiteral("10.0.0.%1").arg(i + 1);
             }
             Qarvel::CDeviceListSources sources;
             sources.robotList = [robots](std::vector<RobotInfo>& out, int state) {
                 out.clear();
                 for (const RobotInfo& r : robots)
                     if (state == 0 || r.iDeviceStatus == state)
                         out.push_back(r);
             };
             sources.deviceStatusText = [](int) { return QStringLiteral("Online"); };
             sources.robotStatusCount = [](int& on, int& ex, int& off, int& ab, int& ma) { on = 3, ex = off = ab = ma = 0; };
             sources.platformType = [] { return 1; };
             sources.serverAddress = [] { return QStringLiteral("127.0.0.1:8080"); };
             // saveFileName returns the target at once, so no file dialog opens.
             sources.saveFileName = [target](QWidget*, const QString&, const QString&, const QString&) { return target; };
             bool told = false;
             // The hook reports each warning box's title and text and accepts it. The wait below
             // ends when one arrives. The hook is cleared afterwards, so later dialogs are left
             // alone.
             QarvelGUIToolKit::CWarnDialog::SetAnswerHook([&told](QarvelGUIToolKit::CWarnDialog* box) {
                 Report(box->GetTitle() + QStringLiteral(": ") + box->GetText());
                 told = true;
                 box->accept();
             });
             Qarvel::CDeviceExportWidget dialog(nullptr, sources);
             dialog.show();
             dialog.StatusBox()->setCurrentIndex(0);
             dialog.FillTable();
             dialog.ExportButton()->click();
             WaitUntil([&told] { return told; }, 120000);
             QarvelGUIToolKit::CWarnDialog::SetAnswerHook({});
         },
         "Export failed", "Export Succ: The file may not survive a power cut"},
        {"screenshot", "shot-001.png", [](const QString& target) { WriteFile(target, Png(Noise(4, 4))); },
         [](const QString& target) {
             LogCapture log;
             QLabel window;
             window.setPixmap(QPixmap::fromImage(Noise(200, 150)));
             window.resize(200, 150);
             window.show();
             QApplication::processEvents();
             // The screenshot timer gets its folder, a one-second interval and its log through
             // arguments shaped like a command line. The wait ends on either log message, failure
             // or unsynced save.
             const QStringList arguments = {QStringLiteral("program"), QStringLiteral("--screenshots"),
                                            QFileInfo(target).absolutePath(), QStringLiteral("--screenshot-every"),
                                            QStringLiteral("1"), QStringLiteral("--screenshot-log")};
             Qarvel::CScreenshotTimer timer(&window, arguments, QStringLiteral("shot"));
             WaitUntil([&log] { return log.Contains("screenshot failed") || log.Contains("screenshot may not"); }, 120000);
             ReportLog(log, "screenshot");
         },
         "screenshot failed", "screenshot may not survive a power cut"},
        {"download", "camera_info_M1.xml",
         [](const QString& target) { WriteFile(target, "<CameraInfo><CameraItem/></CameraInfo>\n"); },
         [](const QString& target) {
             LogCapture log;
             LocalHttpServer server;
             // The served body is 4000 bytes, well past the limit, so writing it has to fail under
             // the limit.
             server.Put("/update/monitor/bin/camera_info_M1.xml", std::string(4000, 'c'));
             CLoginManage::Instance().SetServerIP("127.0.0.1");
             CLoginManage::Instance().SetServerPort(server.Port());
             QObject context;
             bool answered = false;
             Qarvel::CNetworkAccessManager::Instance().StartDownloadFiles(
                 QStringLiteral("/update/monitor/bin/camera_info_M1.xml"), target, &context,
                 [&answered](bool ok, const QString& error) {
                     Report(ok ? QStringLiteral("downloaded") : error);
                     answered = true;
                 });
             WaitUntil([&answered] { return answered; }, 120000);
             // The connection cache is cleared and the singleton destroyed before the child ends.
             // The answer handler has already reported.
             Qarvel::CNetworkAccessManager::Instance().clearConnectionCache();
             Qarvel::CNetworkAccessManager::DestroyInstance();
             ReportLog(log, "may not survive");
         },
         "The file was not saved", "downloaded, but may not survive a power cut"},
    };
    return kinds;
}

} // namespace

// Runs only in the processes WritersUnderAFileSizeLimit starts.
TEST(LimitedWriterChild, SavesOnce)
{
    // In a normal run neither variable is set, so this test skips. Only RunWriter's children,
    // which set both, run a save.
    const char* kind = std::getenv(kKindVariable);
    const char* target = std::getenv(kTargetVariable);
    if (!kind || !target)
        GTEST_SKIP() << "the writer of WritersUnderAFileSizeLimit.*";
    for (const Kind& k : Kinds())
        if (std::strcmp(k.name, kind) == 0)
            return k.save(QString::fromLocal8Bit(target));
    FAIL() << "no writer " << kind;
}

namespace {

// What the caller told in a fresh process that saves `kind` once over `target`.
QString RunWriter(const Kind& kind, const QString& target, const QString& program, const QStringList& arguments,
                  const QString& fault)
{
    // Runs the program with the writer's variables, plus QARVEL_FILE_FAULT when a fault is given.
    // It collects every "report: " line from the child's output.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kKindVariable), QString::fromLatin1(kind.name));
    env.insert(QString::fromLatin1(kTargetVariable), target);
    if (!fault.isEmpty())
        env.insert(QStringLiteral("QARVEL_FILE_FAULT"), fault);
    child.setProcessEnvironment(env);
    // The gtest filter makes the child run only LimitedWriterChild, whatever program sits in front
    // of the test binary.
    child.start(program, arguments + QStringList{QStringLiteral("--gtest_filter=LimitedWriterChild.*")});
    EXPECT_TRUE(child.waitForFinished(300000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(child.readAllStandardError()));
    QStringList reports;
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("report: ")))
            reports << line.mid(8);
    return reports.join(QLatin1Char('\n'));
}

QStringList EntriesOf(const QString& folder)
{
    // Hidden entries are listed too, so a dot-named file left next to the target shows up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(WritersUnderAFileSizeLimit, KeepTheFormerFileAndSayTheSaveFailed)
{
    // The system's text for EFBIG, in the local encoding, as the writers report it.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(QString::fromLatin1(kind.file));
        kind.prepare(target);
        const QByteArray former = ReadFile(target);
        // A non-empty former file makes the byte-for-byte comparison below meaningful.
        ASSERT_FALSE(former.isEmpty());
        const QStringList entries = EntriesOf(folder.path());

        // The limiting program gets the limit and this test binary, whose child then runs under
        // that limit.
        const QString told = RunWriter(kind, target, QStringLiteral(QARVEL_FSIZE_LIMIT_PATH),
                                       {QString::number(kLimitBytes), QCoreApplication::applicationFilePath()}, QString());
        EXPECT_TRUE(told.contains(QLatin1String(kind.told))) << qPrintable(told);
        EXPECT_TRUE(told.contains(reason)) << qPrintable(told);
        EXPECT_EQ(ReadFile(target), former);
        EXPECT_EQ(EntriesOf(folder.path()), entries);
    }
}

// The folder's sync fails through the file fault point: only in a build with the test hooks.
#ifdef QARVEL_TEST_HOOKS
TEST(WritersWhoseFolderIsNotSynced, SaveAndSayTheFileMayNotSurviveAPowerCut)
{
    // Here the child is this binary itself, with no size limit. The fault value makes only the
    // folder's sync fail, with EIO.
    const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(QString::fromLatin1(kind.file));
        kind.prepare(target);
        const QByteArray former = ReadFile(target);
        const QStringList entries = EntriesOf(folder.path());

        const QString told = RunWriter(kind, target, QCoreApplication::applicationFilePath(), {},
                                       QStringLiteral("foldersync:1:EIO"));
        EXPECT_TRUE(told.contains(QLatin1String(kind.warned))) << qPrintable(told);
        // The reason must be the exact sentence naming the folder and the EIO text, and the
        // failure text must be absent.
        EXPECT_TRUE(told.contains(QStringLiteral("cannot sync the folder %1: %2").arg(folder.path(), reason)))
            << qPrintable(told);
        EXPECT_FALSE(told.contains(QLatin1String(kind.told))) << qPrintable(told);
        const QByteArray now = ReadFile(target);
        // The file must have changed and be readable: the new file is in place despite the sync
        // failure.
        EXPECT_NE(now, former);
        EXPECT_NE(now, QByteArray("<unreadable>"));
        // Nothing left beside it (a screenshot may have taken its next picture meanwhile).
        const QStringList after = EntriesOf(folder.path());
        for (const QString& entry : entries)
            EXPECT_TRUE(after.contains(entry)) << qPrintable(entry);
        for (const QString& entry : after)
            EXPECT_FALSE(entry.endsWith(QLatin1String(".new"))) << qPrintable(entry);
    }
}
#endif
