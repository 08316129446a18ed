// The application's own services: tool-tip wrapping, folder emptying, the updater refresh,
// the skin search and the command-line login.
#include "Application/Application.h"
#include "Application/DirectLogin.h"
#include "Shell/SkinLoader.h"

#include "updater/UpdateLists.h"

#include "LogCapture.h"
#include "UpdateScene.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontMetrics>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

using Qarvel::CApplication;

namespace {

// Writes the bytes through a QFile that closes when the helper returns, so the data is on disk
// before the caller reads it back. A failed open ends only this helper, not the calling test.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The server list of the last update check, naming the updater with the MD5 of `updater`.
void ListUpdater(const QString& programFolder, const QByteArray& updater)
{
    // Hex MD5 of the given bytes, stored under the name "Update" in the program folder's
    // filelistTemp.update. The tests pass the same bytes they write to Temp/Update, so the listed
    // hash and the waiting updater agree.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(updater, QCryptographicHash::Md5).toHex());
    ASSERT_TRUE(Update::WriteUpdateList(programFolder + QStringLiteral("/filelistTemp.update"),
                                        {{QStringLiteral("Update"), md5}}));
}

} // namespace

// WrapText changes the string in place. A text narrower than 540 pixels stays as it is. A long one
// gets newlines, and each line but the last is the shortest prefix whose width reaches 540.
TEST(ShellServices, WrapTextBreaksIntoLinesThatJustReachTheWidth)
{
    const QFont font;
    const QFontMetrics metrics(font);
    QString shortText = QStringLiteral("short");
    CApplication::WrapText(shortText, font, 540);
    EXPECT_EQ(QStringLiteral("short"), shortText);

    // Three hundred 'm' characters are much wider than 540 pixels in the default font, so at least
    // one break is forced.
    const QString original = QString(300, QLatin1Char('m'));
    QString text = original;
    CApplication::WrapText(text, font, 540);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    // Joining the lines gives back the original, so wrapping only inserts newlines and drops no
    // characters.
    EXPECT_EQ(original, lines.join(QString()));
    // The last line holds the remainder and may be narrower, so only the lines before it are
    // checked. Each must reach 540, and must fall below 540 with its last character removed.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(metrics.horizontalAdvance(lines.at(i)), 540);
        EXPECT_LT(metrics.horizontalAdvance(lines.at(i).chopped(1)), 540);
    }
}

// With the listed updater waiting in Temp, RefreshUpdater copies it over the program folder's
// Update and returns true. Temp is then emptied of files and nested folders, but the folder itself
// stays.
TEST(ShellServices, EmptyFolderKeepsTheFolderAndRefreshUpdaterReplacesTheUpdater)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString temp = program.path() + QStringLiteral("/Temp");
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("/sub/deeper")));
    Write(temp + QStringLiteral("/Update"), "new updater");
    Write(temp + QStringLiteral("/sub/deeper/file.dll"), "x");
    Write(program.path() + QStringLiteral("/Update"), "old updater");
    ListUpdater(program.path(), "new updater");

    // Counts calls to the wait callback, which receives milliseconds. A copy that works on the
    // first try never waits.
    int pauses = 0;
    EXPECT_TRUE(CApplication::RefreshUpdater(program.path(), [&](int) { ++pauses; }));
    EXPECT_EQ(0, pauses);
    QFile installed(program.path() + QStringLiteral("/Update"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("new updater"), installed.readAll());
    EXPECT_TRUE(QDir(temp).exists());
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // Nothing waiting: nothing happens.
    EXPECT_FALSE(CApplication::RefreshUpdater(program.path(), [&](int) { ++pauses; }));
    // A folder that does not exist counts as empty, so EmptyFolder reports success.
    EXPECT_TRUE(CApplication::EmptyFolder(program.path() + QStringLiteral("/not-there")));
}

// What cannot be removed is said, with the system's reason, and the rest goes all the same;
// the updater refresh that empties Temp logs it.
TEST(ShellServices, EmptyFolderSaysWhatItCouldNotRemove)
{
    // Locks one subfolder read-only. Its file cannot be unlinked, since removing an entry needs
    // write permission on the folder holding it. The rest of Temp must still go, and the failure
    // text must reach the log and the reason out-parameter.
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString temp = program.path() + QStringLiteral("/Temp");
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("/locked")));
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("/open/deeper")));
    Write(temp + QStringLiteral("/Update"), "new updater");
    Write(temp + QStringLiteral("/locked/lib0.so"), "x");
    Write(temp + QStringLiteral("/open/deeper/lib1.so"), "y");
    Write(program.path() + QStringLiteral("/Update"), "old updater");
    ListUpdater(program.path(), "new updater");
    const QString locked = temp + QStringLiteral("/locked/lib0.so");
    // The expected reason is "cannot remove <path>: " followed by the system's text for EACCES,
    // built the same way the code under test is expected to build it.
    const QString why = QStringLiteral("cannot remove %1: %2").arg(locked, QString::fromLocal8Bit(std::strerror(EACCES)));
    ASSERT_EQ(::chmod(qPrintable(temp + QStringLiteral("/locked")), 0555), 0);
    {
        // Stays in force, together with the log capture, only for this block.
        const update_scene::WithoutWriteOverride noOverride;
        LogCapture log;
        EXPECT_TRUE(CApplication::RefreshUpdater(program.path(), [](int) {}));
        // The refresh still returns true, and the log line is "Temp not emptied: " followed by the
        // same reason that EmptyFolder gives.
        EXPECT_TRUE(log.Contains("Temp not emptied: " + why.toStdString()));
        QStringList left;
        // Walks what is left in Temp, including hidden entries and subfolders. Only the locked
        // folder and its file may remain, so Update and open/deeper/lib1.so were removed despite
        // the earlier failure.
        for (QDirIterator it(temp, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            left << QDir(temp).relativeFilePath(it.next());
        left.sort();
        EXPECT_EQ(left, (QStringList{QStringLiteral("locked"), QStringLiteral("locked/lib0.so")}));

        QString reason;
        // On failure EmptyFolder returns false and writes the reason to the optional
        // out-parameter.
        EXPECT_FALSE(CApplication::EmptyFolder(temp, &reason));
        EXPECT_EQ(reason, why);
    }
    // Restores write permission so the final EmptyFolder can succeed and QTemporaryDir can delete
    // the tree on exit.
    ASSERT_EQ(::chmod(qPrintable(temp + QStringLiteral("/locked")), 0755), 0);
    QString reason;
    EXPECT_TRUE(CApplication::EmptyFolder(temp, &reason)) << qPrintable(reason);
    EXPECT_TRUE(QDir(temp).exists());
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// When the copy keeps failing, the wait callback is called five times with 1000 ms and
// RefreshUpdater returns false. The waiting updater is left in Temp.
TEST(ShellServices, UpdaterThatCannotBeCopiedIsTriedFiveTimes)
{
    QTemporaryDir program;
    const QString temp = program.path() + QStringLiteral("/Temp");
    ASSERT_TRUE(QDir().mkpath(temp));
    Write(temp + QStringLiteral("/Update"), "new updater");
    ListUpdater(program.path(), "new updater");
    // A folder of that name in the program folder can be neither removed as a file nor overwritten.
    ASSERT_TRUE(QDir().mkpath(program.path() + QStringLiteral("/Update/locked")));
    int pauses = 0;
    EXPECT_FALSE(CApplication::RefreshUpdater(program.path(), [&](int ms) {
        EXPECT_EQ(1000, ms);
        ++pauses;
    }));
    EXPECT_EQ(5, pauses);
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/Update")));
}

// LoadSkinPlugin returns null both for a folder holding only a file named like a shared library
// that is not one, and for a folder that does not exist.
TEST(ShellServices, SkinSearchSkipsFilesThatAreNoSkin)
{
    QTemporaryDir folder;
    Write(folder.path() + QStringLiteral("/libnot-a-plugin.so"), "garbage");
    EXPECT_EQ(nullptr, Qarvel::LoadSkinPlugin(QStringLiteral("Lavendra"), folder.path()));
    EXPECT_EQ(nullptr, Qarvel::LoadSkinPlugin(QStringLiteral("Lavendra"), folder.path() + "/missing"));
}

// The password is never read from the argument list. It arrives as a separate parameter, and the
// parsed request carries it.
TEST(ShellServices, DirectLoginTakesThePasswordOnlyFromTheEnvironment)
{
    Qarvel::CDirectLoginRequest request;
    QString error;
    // The first entry stands where argv[0], the program name, would be. Port and platform type are
    // parsed into integers.
    const QStringList good{QStringLiteral("Qarvel"), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port"), QStringLiteral("8090"), QStringLiteral("--user"),
                           QStringLiteral("admin"), QStringLiteral("--platform-type"), QStringLiteral("5")};
    ASSERT_TRUE(Qarvel::ParseDirectLogin(good, "pw", request, error)) << error.toStdString();
    EXPECT_EQ(8090, request.port);
    EXPECT_EQ(5, request.platformType);
    EXPECT_EQ(QStringLiteral("pw"), request.password);

    struct Case
    {
        QStringList arguments;
        const char* reason;
    };
    // Each bad list must fail, and the error must contain the given text. A missing --user gives
    // "No login given". Port 70000 is above the TCP maximum of 65535. Platform type 4 is rejected,
    // while 5 passed above.
    const Case bad[] = {
        {{QStringLiteral("--server"), QStringLiteral("h")}, "No login given"},
        {{QStringLiteral("--server"), QStringLiteral("h"), QStringLiteral("--user"), QStringLiteral("u"),
          QStringLiteral("--port"), QStringLiteral("70000")},
         "not a port"},
        {{QStringLiteral("--server"), QStringLiteral("h"), QStringLiteral("--user"), QStringLiteral("u"),
          QStringLiteral("--platform-type"), QStringLiteral("4")},
         "platform type"},
    };
    for (const Case& c : bad) {
        // Labels any failure in this pass with the case's expected text.
        SCOPED_TRACE(c.reason);
        EXPECT_FALSE(Qarvel::ParseDirectLogin(c.arguments, "pw", request, error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
    }
}
