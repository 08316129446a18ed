// The player's Setting.ini, its settings and its played files are read only when they are
// regular files, without blocking and up to a cap: a FIFO, a link to /dev/zero, a folder or
// a file over the cap is refused at once, read as a missing file, left as it is by the save
// that would replace it, and said in the log once.

#include "HostileFiles.h"
#include "LogCapture.h"

#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/UI/MainWindow/StartFolder.h"
#include "base/MarkupSTL.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using HostileFiles::Shape;

// Describes one file the player reads. atCap is the seed content HostileFiles::Make uses to build
// a file of exactly the cap, and readAtCap is what read must answer for that file.
struct Reader
{
    const char* name;
    const char* file;
    qint64 cap;
    QByteArray atCap;
    std::string readAtCap;
    // Reads the file in `folder` afresh and tells what it read.
    std::function<std::string(const QString& folder)> read;
    // A save that reads the file first: true when the file then holds what it saved, the
    // reason it gives (if any) otherwise; null for a file the player only reads.
    std::function<bool(const QString& folder, std::string* reason)> save;
};

// Reads the history afresh and joins its items, each followed by ';'. Items a and b give "a;b;",
// and no items give an empty string.
std::string Played(const QString& folder)
{
    std::vector<std::string> list;
    CPlayParamOperate(folder.toStdString()).ReadHistoryFiles(list);
    std::string text;
    for (const std::string& item : list)
        text += item + ";";
    return text;
}

// Built once. It holds four readers: Setting.ini, the map options, the played files and the
// language; the language one has no save.
const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"start folder", "Setting.ini", Tovrel::kMaxSettingIniBytes, "[General]\nLastFilePath=/at/cap\n", "/at/cap",
         [](const QString& folder) {
             return Tovrel::ReadStartFolder(folder + QStringLiteral("/Setting.ini")).toStdString();
         },
         [](const QString& folder, std::string* reason) {
             QString error;
             Base::ReadOutcome read = Base::ReadOutcome::Read;
             const bool stored = Tovrel::StoreStartFolder(folder + QStringLiteral("/Setting.ini"), QStringLiteral("/new"),
                                                          &error, nullptr, &read);
             *reason = error.toStdString();
             // StoreStartFolder also reports whether it refused the file. The test expects a store
             // exactly when the read was not refused.
             EXPECT_EQ(stored, read != Base::ReadOutcome::Refused);
             return stored;
         }},
        {"map options", "tovrel_param_setup.xml", Base::CMarkupSTL::kMaxFileBytes,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BasicParam><ShowMapGrid>1</ShowMapGrid></BasicParam>\r\n",
         "grid 1",
         [](const QString& folder) {
             CPlayParamOperate settings(folder.toStdString());
             settings.ReadMapOption();
             // The option's bool prints as 0 or 1, so a set grid reads "grid 1".
             return "grid " + std::to_string(settings.GetMapOption(CPlayParamOperate::ShowMapGrid));
         },
         [](const QString& folder, std::string* reason) {
             return CPlayParamOperate(folder.toStdString()).SetMapOption(CPlayParamOperate::ShowMapPath, true, reason);
         }},
        {"played files", "HistoryFiles.xml", Base::CMarkupSTL::kMaxFileBytes,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<HistoryFilesInfo ItemEncoding=\"UTF-8\"><HistoryFilesItem>"
         "/rec/a.rcd</HistoryFilesItem></HistoryFilesInfo>\r\n",
         "/rec/a.rcd;", Played,
         // Its save says nothing but its log line.
         [](const QString& folder, std::string*) {
             CPlayParamOperate(folder.toStdString()).SaveHistoryFiles({"/rec/b.rcd"});
             // The result is whether a fresh read then finds only the new item.
             return Played(folder) == "/rec/b.rcd;";
         }},
        {"language", "param_setup.xml", Base::CMarkupSTL::kMaxFileBytes,
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<BasicParam><ParamSetup><Language>2</Language></ParamSetup>"
         "</BasicParam>\r\n",
         "language 2",
         [](const QString& folder) {
             return "language " + std::to_string(CPlayParamOperate(folder.toStdString()).GetLanguage());
         },
         nullptr},
    };
    return readers;
}

// Counts refusal lines that mention this path, and checks each one is logged as a warning.
int RefusalLines(const LogCapture& log, const QString& path)
{
    int count = 0;
    for (const std::string& line : log.Lines())
        if (line.find("not read, the file is left as it is") != std::string::npos &&
            line.find(path.toStdString()) != std::string::npos) {
            EXPECT_EQ("WARN", log.LevelOf(line)) << line;
            ++count;
        }
    return count;
}

// Links on the way to the temporary folder are resolved, so paths built here match those the code
// logs and reports.
QString Canonical(const QTemporaryDir& dir)
{
    return QDir(dir.path()).canonicalPath();
}

} // namespace

TEST(PlayerBoundedReads, EachReaderRefusesWhatIsNoFileWithinItsCapAsAMissingOneAndLeavesIt)
{
    for (const Reader& reader : Readers()) {
        std::string missing;
        {
            QTemporaryDir dir(QDir::current().filePath(QStringLiteral("reads-XXXXXX")));
            ASSERT_TRUE(dir.isValid());
            LogCapture log;
            // Reading a missing file gives the answer every refused file must also give. A save
            // into the empty folder must succeed, and no refusal is logged for it.
            missing = reader.read(Canonical(dir));
            std::string reason;
            if (reader.save) {
                EXPECT_TRUE(reader.save(Canonical(dir), &reason)) << reader.name << ": " << reason;
            }
            EXPECT_EQ(0, RefusalLines(log, Canonical(dir)));
        }
        // Runs each hostile shape in HostileFiles::kRefused, built fresh in its own folder at the
        // reader's file name.
        for (const HostileFiles::Case& c : HostileFiles::kRefused) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            QTemporaryDir dir(QDir::current().filePath(QStringLiteral("reads-XXXXXX")));
            ASSERT_TRUE(dir.isValid());
            const QString folder = Canonical(dir);
            const QString path = folder + QLatin1Char('/') + QLatin1String(reader.file);
            ASSERT_TRUE(HostileFiles::Make(c.shape, path, reader.cap, reader.atCap));
            // The file's identity and the folder's entries are taken first, so the test can show
            // the reads and the save changed neither.
            const QString before = HostileFiles::Identity(path);
            const QStringList entries = HostileFiles::Entries(folder);
            LogCapture log;

            std::string read = "not ended";
            // Each call runs through HostileFiles::Ends and must be reported as ended, so a read
            // that hangs on the hostile file fails the test here.
            ASSERT_TRUE(HostileFiles::Ends([&] { read = reader.read(folder); }, path));
            EXPECT_EQ(missing, read);
            if (reader.save) {
                bool saved = true;
                std::string reason;
                ASSERT_TRUE(HostileFiles::Ends([&] { saved = reader.save(folder, &reason); }, path));
                EXPECT_FALSE(saved);
                // A save may give no reason, but any reason it gives must name the file's path.
                EXPECT_TRUE(reason.empty() || reason.find(path.toStdString()) != std::string::npos) << reason;
            }
            // Reading again after the refused save still answers as for a missing file.
            ASSERT_TRUE(HostileFiles::Ends([&] { read = reader.read(folder); }, path));
            EXPECT_EQ(missing, read);

            EXPECT_EQ(before, HostileFiles::Identity(path));
            EXPECT_EQ(entries, HostileFiles::Entries(folder));
            // Two reads and a save touched the file, yet exactly one refusal line may name it.
            EXPECT_EQ(1, RefusalLines(log, path)) << "the log says it once";
        }
    }
}

TEST(PlayerBoundedReads, EachReaderTakesAFileOfExactlyItsCap)
{
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir dir(QDir::current().filePath(QStringLiteral("reads-XXXXXX")));
        ASSERT_TRUE(dir.isValid());
        const QString path = Canonical(dir) + QLatin1Char('/') + QLatin1String(reader.file);
        // A file of exactly the cap must be taken as a normal file: read gives readAtCap and no
        // refusal is logged.
        ASSERT_TRUE(HostileFiles::Make(Shape::AtCap, path, reader.cap, reader.atCap));
        LogCapture log;
        EXPECT_EQ(reader.readAtCap, reader.read(Canonical(dir)));
        EXPECT_EQ(0, RefusalLines(log, path));
    }
}
