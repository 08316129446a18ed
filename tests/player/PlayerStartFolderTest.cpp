// The folder the player's open dialogs start in ("./Setting.ini", LastFilePath): written by
// the one way a file is replaced, not by QSettings, yet read back by QSettings exactly; every
// other line of the file stays as it was. Under a file-size limit (a full disk) the player's
// settings files keep their former bytes and the player logs why they were not saved.

#include "ManualPlayTimer.h"
#include "MapLibraryTap.h"
#include "PlayerWindowFixture.h"
#include "WaitUntil.h"
#include "LogCapture.h"
#include "HostileFiles.h"

#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/Public/robot/robot_hash.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"
#include "Tovrel/UI/MainWindow/StartFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Names the kind a child process saves; only the two parent tests below set it, so SavesOnce skips
// in an ordinary run.
const char kKindVariable[] = "QARVEL_LIMITED_PLAYER_WRITER";

// Returns "<unreadable>" instead of failing, so a missing file compares unequal to any expected
// bytes rather than stopping the test.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// As gtest's fatal assertions do, a failed ASSERT here ends only this helper; the caller carries
// on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A new QSettings on each call reads the file as it is on disk at that moment.
QString ReadBack(const QString& ini, const QString& key)
{
    QSettings settings(ini, QSettings::IniFormat);
    return settings.value(key).toString();
}

// Each line gets the "report: " prefix the parent filters on and is flushed at once, so it reaches
// the parent's stdout even if the child fails afterwards.
void Report(const QString& text)
{
    std::printf("report: %s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

// Index 3 after splitting on '\n' is the [General] LastFilePath the writer replaces; the comment,
// the blanks around "spaced", and the same key in [Other] must stay as they are.
const QByteArray kOthers = "; kept as it is\n"
                           "[General]\n"
                           "good=1\n"
                           "LastFilePath=/old\n"
                           " spaced = kept  \n"
                           "\n"
                           "[Other]\n"
                           "LastFilePath=/not/this/one\n"
                           "x=1\n";

} // namespace

TEST(PlayerStartFolder, QSettingsReadsEveryFolderBackExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Setting.ini"));
    // The folders include non-Latin text, characters QSettings escapes or treats specially (';',
    // ',', '=', quotes, edge blanks, backslashes, a leading '@', control characters), a character
    // outside the Basic Multilingual Plane, and the empty string.
    const QString folders[] = {
        QStringLiteral("/home/op/Video"),
        QString::fromUtf8("/data/录像/车间 1"),
        QString::fromUtf8("/data/é1abc/ü0F"),   // hex digits right after an escape
        QStringLiteral("/a;b,c=d"),
        QStringLiteral("/x/\"quoted\"/y'"),
        QStringLiteral("  /leading and trailing  "),
        QStringLiteral("C:\\Users\\op\\Video\\"),
        QStringLiteral("@at/first"),
        QStringLiteral("/tab\there\nnew\x01line"),
        QString::fromUtf8("/emoji/\xF0\x9F\x98\x80/x"),
        QString(),
    };
    const QList<QByteArray> before = kOthers.split('\n');
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        // WithStartFolder returns the whole file with only the key's line replaced; StartFolderIn
        // is the player's own reader and must return what QSettings returns.
        const QByteArray written = Tovrel::WithStartFolder(kOthers, folder);
        WriteFile(ini, written);
        EXPECT_EQ(ReadBack(ini, QStringLiteral("LastFilePath")), folder) << written.constData();
        EXPECT_EQ(Tovrel::StartFolderIn(written), folder) << written.constData();
        EXPECT_EQ(ReadBack(ini, QStringLiteral("good")), QStringLiteral("1"));
        EXPECT_EQ(ReadBack(ini, QStringLiteral("spaced")), QStringLiteral("kept"));
        EXPECT_EQ(ReadBack(ini, QStringLiteral("Other/LastFilePath")), QStringLiteral("/not/this/one"));
        // Only the one line differs.
        const QList<QByteArray> after = written.split('\n');
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            if (i != 3) {
                EXPECT_EQ(after[i], before[i]) << "line " << i;
            }
        }
    }
}

TEST(PlayerStartFolder, TheLineGoesWhereQSettingsLooksForIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Setting.ini"));
    // Each case pairs a file with the exact bytes the writer must produce for the folder "/f".
    const struct
    {
        const char* what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"no file yet", "", "[General]\nLastFilePath=/f\n"},
        {"another section only, no final line end", "[Other]\nx=1", "[Other]\nx=1\n[General]\nLastFilePath=/f\n"},
        {"[General] without the key, CR LF", "[General]\r\ngood=1\r\n", "[General]\r\nLastFilePath=/f\r\ngood=1\r\n"},
        {"the key before any section", "LastFilePath=/old\n[Other]\nLastFilePath=/keep\n",
         "LastFilePath=/f\n[Other]\nLastFilePath=/keep\n"},
        {"a lower-case section, blanks round the key", "[general]\n  LastFilePath = /old\n",
         "[general]\nLastFilePath=/f\n"},
        {"a comment naming the key", "; LastFilePath=/comment\n[General]\n",
         "; LastFilePath=/comment\n[General]\nLastFilePath=/f\n"},
    };
    // Examples: with no [General], the section and key are appended, after a line end is added
    // when the file lacks one; in an existing [General] the key goes right after the header in the
    // file's own CR LF; a key before any section counts as General and is replaced there;
    // "[general]" matches whatever its case and the key is rewritten without blanks; a comment
    // naming the key is ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray written = Tovrel::WithStartFolder(c.before, QStringLiteral("/f"));
        EXPECT_EQ(written, c.after);
        WriteFile(ini, written);
        EXPECT_EQ(ReadBack(ini, QStringLiteral("LastFilePath")), QStringLiteral("/f"));
        EXPECT_EQ(Tovrel::StartFolderIn(written), QStringLiteral("/f"));
    }
}

// Files the player did not write: its reader finds the folder QSettings finds, wherever the
// writer would put it.
TEST(PlayerStartFolder, TheReaderReadsWhatQSettingsReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Setting.ini"));
    // The lines cover blanks, quotes, comments after the value, comma lists, C escapes, octal and
    // hex escapes (some malformed), '@' types, bytes that are not UTF-8, an empty value, a key
    // with no '=' and a commented key. The expected result is always what QSettings reads, never a
    // fixed text.
    const QByteArray lines[] = {
        "LastFilePath=/plain",
        "LastFilePath =   /blanks round it  \t ",
        "LastFilePath=\"  quoted blanks  \"",
        "LastFilePath=\"a\" b  ",
        "LastFilePath=a\\x20  ",
        "LastFilePath=/comment ; after it",
        "LastFilePath=\"/in;quotes\" ; not this",
        "LastFilePath=/list,of,parts",
        "LastFilePath=\"/quoted,comma\"",
        "LastFilePath=/escapes\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\",
        "LastFilePath=/octal\\101\\0x\\7777",
        "LastFilePath=/hex\\x41\\x4e2d\\xZ\\x",
        "LastFilePath=/unknown\\q\\;escape",
        "LastFilePath=@String(/typed)",
        "LastFilePath=@@/at",
        "LastFilePath=@Invalid()",
        "LastFilePath=@ByteArray(/bytes\\xe9)",
        "LastFilePath=@Size(1 2)",
        "LastFilePath=@other",
        "LastFilePath=\xe9t\xe9",
        "LastFilePath=",
        "LastFilePath",
        "; LastFilePath=/commented",
    };
    for (const QByteArray& line : lines) {
        // Each line is placed four ways: alone in [General]; in a lower-case [general] between
        // other sections with CR LF; before any section, followed by another section's key; and
        // after an earlier LastFilePath in the same section, so the reader must pick the same
        // duplicate that QSettings picks.
        for (const QByteArray& shape : {QByteArray("[General]\n") + line + "\n",
                                        QByteArray("[Other]\nx=1\n[general]\n") + line + "\r\n[Other]\ny=2\n",
                                        line + "\n[Other]\nLastFilePath=/not/this\n",
                                        "[General]\nLastFilePath=/first\n" + line + "\n"}) {
            SCOPED_TRACE(shape.toStdString());
            WriteFile(ini, shape);
            EXPECT_EQ(Tovrel::StartFolderIn(shape), ReadBack(ini, QStringLiteral("LastFilePath")));
        }
    }
}

class PlayerStartFolderWindow : public PlayerTest::PlayerWindowFixture<PlayerTest::MapLibraryTap>
{
};

TEST_F(PlayerStartFolderWindow, TheChosenRecordingsFolderIsWhereTheDialogsStartNextTime)
{
    // kSettingIni names the player's own file in the working directory, which is why it is removed
    // at the end.
    const QString ini = QString::fromLatin1(Tovrel::kSettingIni);
    WriteFile(ini, "[General]\ngood=1\n");
    // Non-Latin text, a blank and a ';' test the escaping end to end through the window.
    const QString folder = QString::fromUtf8("/data/录像/Grid Hall;1");
    chosen = QStringList{folder + QStringLiteral("/Grid Hall--202612161540.rcd")};
    // Adding a recording saves the folder it was chosen from; the file is polled for up to 60 s
    // until the key appears.
    Find<QPushButton>("m_pBtnAddFile")->click();
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(ini).contains("LastFilePath"); }, 60000));
    EXPECT_EQ(ReadBack(ini, QStringLiteral("LastFilePath")), folder);
    // The key is inserted right after the header, so the file still starts with it and still ends
    // with the former line.
    EXPECT_TRUE(ReadFile(ini).startsWith("[General]\n"));
    EXPECT_TRUE(ReadFile(ini).endsWith("good=1\n"));
    QFile::remove(ini);
}

// A Setting.ini at its reader's cap or near it: what the player saves is what it reads at its
// next start, or the file is left as it is and the log says why.
TEST_F(PlayerStartFolderWindow, NeverWritesMoreThanItsReaderTakes)
{
    const QString ini = QString::fromLatin1(Tovrel::kSettingIni);
    const qint64 cap = Tovrel::kMaxSettingIniBytes;
    const QByteArray lines = "[General]\ngood=1\nLastFilePath=/old\n";
    const struct
    {
        const char* what;
        qint64 size;
        QString folder;
        bool saved;
    } cases[] = {
        {"at the cap, a folder as long as the last", cap, QStringLiteral("/new"), true},
        {"at the cap, a longer folder", cap, QStringLiteral("/newer"), false},
        {"two bytes under the cap, a folder three longer", cap - 2, QStringLiteral("/oldest"), false},
        {"two bytes under the cap, a folder two longer", cap - 2, QStringLiteral("/older"), true},
        {"a hundred bytes under the cap", cap - 100, QStringLiteral("/data/hall 2"), true},
    };
    // Worked sizes: the padded file holds "/old" (4 characters). At the cap, "/new" keeps the size
    // and is saved, while "/newer" adds two bytes and is refused; at cap - 2, "/older" adds two
    // and lands exactly on the cap, while "/oldest" adds three and goes one over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray former = HostileFiles::Padded(lines, c.size);
        WriteFile(ini, former);
        // A new capture for each case, so lines logged by earlier cases are not counted.
        LogCapture log;
        chosen = QStringList{c.folder + QStringLiteral("/a.rcd")};
        Find<QPushButton>("m_pBtnAddFile")->click();
        if (c.saved) {
            ASSERT_TRUE(WaitUntil([&] { return Tovrel::StartFolderIn(ReadFile(ini)) == c.folder; }, 120000));
            EXPECT_LE(QFileInfo(ini).size(), cap);
        } else {
            // A refused save leaves the former bytes and logs a warning that names the cap in
            // bytes.
            ASSERT_TRUE(WaitUntil([&log] { return log.Contains("not remembered"); }, 120000));
            EXPECT_EQ(ReadFile(ini), former);
            EXPECT_TRUE(log.Contains("more than the " + std::to_string(cap))) << log.Lines().back();
            EXPECT_EQ("WARN", log.LevelOf("not remembered"));
        }
        // What the next start reads.
        Base::ReadOutcome read;
        // Either way the next start reads the file with the outcome Read: the new folder when
        // saved, otherwise "/old" from the untouched file.
        EXPECT_EQ(Tovrel::ReadStartFolder(ini, &read), c.saved ? c.folder : QStringLiteral("/old"));
        EXPECT_EQ(read, Base::ReadOutcome::Read);
    }
    QFile::remove(ini);
}

namespace {

// One settings file the player saves: its name, the bytes put there before the child runs, how the
// child saves it, and the texts expected from a failed save (told) and from a save whose folder
// was not synced (warned).
struct Kind
{
    const char* name;
    const char* file;
    QByteArray former;
    // The child, under the limit, in the file's folder: the save, and what the player says.
    std::function<void(const QString& folder)> save;
    // What the player says: a failure, a save not synced.
    const char* told;
    const char* warned;
};

const std::vector<Kind>& Kinds()
{
    // Two kinds: Setting.ini, saved through the window's add-file button, and the map options
    // file, saved through CPlayParamOperate.
    static const std::vector<Kind> kinds = {
        {"start folder", "Setting.ini", "[General]\ngood=1\nLastFilePath=/old\n",
         [](const QString&) {
             LogCapture log;
             CRobotHash::Instance().Init();
             // A folder whose escaped name does not fit under the limit.
             const QString chosen = QStringLiteral("/data/") + QString(300, QChar(0x5f55)) + QStringLiteral("/a.rcd");
             // The chooser returns this path without showing a dialog; it is cleared once the
             // window is gone.
             Tovrel::CMainWindow::SetFileChooser([chosen](bool) { return QStringList{chosen}; });
             PlayerTest::MapLibraryTap calls;
             auto clock = std::make_shared<PlayerTest::ManualPlayTimer::Clock>();
             auto window =
                 std::make_unique<Tovrel::CMainWindow>(nullptr, &calls, std::make_unique<PlayerTest::ManualPlayTimer>(clock));
             window->findChild<QPushButton*>(QStringLiteral("m_pBtnAddFile"))->click();
             // "remembered" matches both "not remembered" and the power-cut warning. The wait's
             // result is not checked: if no line was logged, the parent simply finds no report.
             WaitUntil([&log] { return log.Contains("remembered"); }, 120000);
             for (const std::string& line : log.Lines())
                 if (line.find("remembered") != std::string::npos)
                     Report(QString::fromLocal8Bit(line.c_str()));
             window.reset();
             Tovrel::CMainWindow::SetFileChooser(nullptr);
         },
         "not remembered", "remembered, but may not survive a power cut"},
        {"map options", "tovrel_param_setup.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BasicParam><ShowMapGrid>0</ShowMapGrid><Note>" +
             QByteArray(1500, 'n') + "</Note></BasicParam>\r\n",
         [](const QString& folder) {
             LogCapture log;
             CPlayParamOperate settings(folder.toStdString());
             settings.SetMapOption(CPlayParamOperate::ShowMapGrid, true);
             // Setting the option saves at once; every line containing "saved" (so "not saved" and
             // the power-cut warning) is reported to the parent.
             for (const std::string& line : log.Lines())
                 if (line.find("saved") != std::string::npos)
                     Report(QString::fromLocal8Bit(line.c_str()));
         },
         "not saved", "Map options saved, but may not survive a power cut"},
    };
    return kinds;
}

} // namespace

// Runs only in the processes PlayerWritersUnderAFileSizeLimit starts.
TEST(PlayerLimitedWriterChild, SavesOnce)
{
    // Without the variable this is an ordinary test run, and the test skips.
    const char* kind = std::getenv(kKindVariable);
    if (!kind)
        GTEST_SKIP() << "the writer of PlayerWritersUnderAFileSizeLimit.*";
    // Runs the named kind's save in the working directory the parent chose; a name with no kind
    // fails.
    for (const Kind& k : Kinds())
        if (std::strcmp(k.name, kind) == 0)
            return k.save(QDir::currentPath());
    FAIL() << "no writer " << kind;
}

TEST(PlayerWritersUnderAFileSizeLimit, KeepTheFormerFileAndSayTheSaveFailed)
{
    // EFBIG's text is what a write past the size limit fails with; the reported lines must contain
    // it.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(QString::fromLatin1(kind.file));
        WriteFile(target, kind.former);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKindVariable), QString::fromLatin1(kind.name));
        child.setProcessEnvironment(env);
        // The player's "./Setting.ini" is the one in this folder.
        child.setWorkingDirectory(folder.path());
        // The program given by QARVEL_FSIZE_LIMIT_PATH gets "1024" followed by this binary and a
        // filter, so the child runs only SavesOnce.
        child.start(QStringLiteral(QARVEL_FSIZE_LIMIT_PATH),
                    {QStringLiteral("1024"), QCoreApplication::applicationFilePath(),
                     QStringLiteral("--gtest_filter=PlayerLimitedWriterChild.*")});
        // Waits up to five minutes; exit code 0 means the child's own assertions passed.
        ASSERT_TRUE(child.waitForFinished(300000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(child.readAllStandardError()));
        QStringList reports;
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("report: ")))
                reports << line.mid(8);
        const QString told = reports.join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains(QLatin1String(kind.told))) << qPrintable(out);
        EXPECT_TRUE(told.contains(reason)) << qPrintable(out);
        // The target keeps its former bytes and is the folder's only entry, so no temporary or
        // partial file is left beside it.
        EXPECT_EQ(ReadFile(target), kind.former);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromLatin1(kind.file)});
    }
}

// The folder's sync fails through the file fault point: only in a build with the test hooks.
#ifdef QARVEL_TEST_HOOKS
// Where only the folder's sync after the rename fails (the fault point, on every folder the
// process syncs first), the new file is in place and the player says it may not survive a
// power cut.
TEST(PlayerWritersWhoseFolderIsNotSynced, SaveAndSayTheFileMayNotSurviveAPowerCut)
{
    // EIO is the error the fault points inject; its text must appear in the reported lines.
    const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(QString::fromLatin1(kind.file));
        WriteFile(target, kind.former);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKindVariable), QString::fromLatin1(kind.name));
        // One entry for each of the child's first three folder syncs, so whichever of them follows
        // the rename fails.
        env.insert(QStringLiteral("QARVEL_FILE_FAULT"), QStringLiteral("foldersync:1:EIO,foldersync:2:EIO,foldersync:3:EIO"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(folder.path());
        // Started directly, with no size limit, so the write and the rename succeed and only the
        // folder sync fails.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PlayerLimitedWriterChild.*")});
        ASSERT_TRUE(child.waitForFinished(300000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(child.readAllStandardError()));
        QStringList reports;
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("report: ")))
                reports << line.mid(8);
        const QString told = reports.join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains(QLatin1String(kind.warned))) << qPrintable(out);
        EXPECT_TRUE(told.contains(QStringLiteral("cannot sync the folder"))) << qPrintable(out);
        EXPECT_TRUE(told.contains(reason)) << qPrintable(out);
        EXPECT_FALSE(told.contains(QLatin1String(kind.told))) << qPrintable(out);
        // The file has changed, so the rename took place; no ".new" file may be left in the
        // folder, and the failed-save text must not appear.
        EXPECT_NE(ReadFile(target), kind.former);
        for (const QString& entry : QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(entry.endsWith(QLatin1String(".new"))) << qPrintable(entry);
    }
}
#endif
