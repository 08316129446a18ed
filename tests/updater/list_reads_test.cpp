// The update's lists, its journal and its refusal are read only when they are regular files,
// without blocking and up to their cap: anything else is refused at once, left as it is, and
// the reason names it. The updater ends whatever lies in their place.

#include "HostileFiles.h"
#include "QtMessageCapture.h"
#include "UpdateScene.h"
#include "WaitUntil.h"

#include "UpdateInstaller.h"
#include "UpdateLists.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

using HostileFiles::Shape;

const QByteArray kList = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FileList source=\"d1\" phase=\"handed\" "
                         "reason=\"bad file\">\n  <FileName md5=\"0123\">lib/data.txt</FileName>\n</FileList>\n";

struct Reader
{
    const char* name;
    const char* file;
    // Reads the file in `folder`: what it read ("" when nothing), the error in `error`.
    std::function<QString(const QString& folder, QString* error)> read;
    QString readAtCap;
};

const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"a list", Update::kInstalledListName,
         [](const QString& folder, QString* error) {
             Update::FileList list;
             return Update::ReadUpdateList(folder + QLatin1Char('/') + QLatin1String(Update::kInstalledListName), list, error)
                        ? list.firstKey() + QLatin1Char(' ') + list.first()
                        : QString();
         },
         QStringLiteral("lib/data.txt 0123")},
        {"the journal", Update::kJournalName,
         [](const QString& folder, QString* error) {
             Update::Journal journal;
             return Update::ReadJournal(folder + QLatin1Char('/') + QLatin1String(Update::kJournalName), journal, error)
                        ? journal.source + QLatin1Char(' ') + journal.entries.value(0).name
                        : QString();
         },
         QStringLiteral("d1 lib/data.txt")},
        {"the refusal", Update::kRefusedListName,
         [](const QString& folder, QString*) {
             QString reason;
             return Update::IsRefusedUpdate(folder, QStringLiteral("d1"), &reason) ? reason : QString();
         },
         QStringLiteral("bad file")},
    };
    return readers;
}

QString FolderPath(const QTemporaryDir& dir)
{
    return QDir(dir.path()).canonicalPath();
}

} // namespace

TEST(UpdateListReads, EachIsRefusedAtOnceAndLeftAsItIs)
{
    for (const Reader& reader : Readers()) {
        for (const HostileFiles::Case& c : HostileFiles::kRefused) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            QTemporaryDir dir(QDir::current().filePath(QStringLiteral("lists-XXXXXX")));
            ASSERT_TRUE(dir.isValid());
            const QString folder = FolderPath(dir);
            const QString path = folder + QLatin1Char('/') + QLatin1String(reader.file);
            ASSERT_TRUE(HostileFiles::Make(c.shape, path, Update::kMaxListBytes, kList));
            const QString before = HostileFiles::Identity(path);

            QString read = QStringLiteral("not ended");
            QString error;
            ASSERT_TRUE(HostileFiles::Ends([&] { read = reader.read(folder, &error); }, path));
            EXPECT_TRUE(read.isEmpty()) << read.toStdString();
            if (reader.file != Update::kRefusedListName) {
                EXPECT_TRUE(error.contains(path)) << error.toStdString();
            }
            EXPECT_EQ(before, HostileFiles::Identity(path));
            EXPECT_EQ(QStringList{QLatin1String(reader.file)},
                      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
    }
}

TEST(UpdateListReads, EachTakesAFileOfExactlyItsCap)
{
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir dir(QDir::current().filePath(QStringLiteral("lists-XXXXXX")));
        ASSERT_TRUE(dir.isValid());
        const QString folder = FolderPath(dir);
        ASSERT_TRUE(HostileFiles::Make(Shape::AtCap, folder + QLatin1Char('/') + QLatin1String(reader.file),
                                       Update::kMaxListBytes, kList));
        QString error;
        EXPECT_EQ(reader.readAtCap, reader.read(folder, &error)) << error.toStdString();
    }
}

// A digest is taken of a regular file only: what is none has none, at once.
TEST(UpdateListReads, NoDigestOfWhatIsNoRegularFile)
{
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("lists-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const Shape shapes[] = {Shape::Fifo, Shape::LinkToDevZero, Shape::Folder};
    int n = 0;
    for (const Shape shape : shapes) {
        const QString path = dir.filePath(QStringLiteral("app.bin%1").arg(++n));
        ASSERT_TRUE(HostileFiles::Make(shape, path, 0, QByteArray()));
        QString digest = QStringLiteral("not ended");
        ASSERT_TRUE(HostileFiles::Ends([&] { digest = Update::FileMd5(path); }, path)) << n;
        EXPECT_TRUE(digest.isEmpty()) << n;
    }
    const QString plain = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(HostileFiles::WriteBytes(plain, "abc"));
    EXPECT_EQ(QStringLiteral("900150983cd24fb0d6963f7d28e17f72"), Update::FileMd5(plain));
}

// The updater program with a FIFO or a link to /dev/zero for each of its files: it ends,
// as it does when it can read them.
TEST(UpdateListReads, TheUpdaterEndsWhateverLiesInPlaceOfItsFiles)
{
    const char* files[] = {Update::kJournalName, Update::kInstalledListName, Update::kServerListName,
                           Update::kRefusedListName};
    for (const char* file : files) {
        for (const Shape shape : {Shape::Fifo, Shape::LinkToDevZero}) {
            SCOPED_TRACE(std::string(file) + (shape == Shape::Fifo ? ", a FIFO" : ", a link to /dev/zero"));
            update_scene::UpdaterTurn turn;
            QTemporaryDir dir(QDir::current().filePath(QStringLiteral("app-XXXXXX")));
            ASSERT_TRUE(dir.isValid());
            const QString app = FolderPath(dir);
            const QString path = app + QLatin1Char('/') + QLatin1String(file);
            ASSERT_TRUE(HostileFiles::Make(shape, path, 0, QByteArray()));
            ASSERT_TRUE(update_scene::Write(app + QStringLiteral("/Temp/lib/data.txt"), "new data"));
            int status = -1;
            ASSERT_TRUE(HostileFiles::Ends(
                [&] { status = update_scene::RunUpdater(app, QStringLiteral(UPDATER_PROGRAM_PATH)); }, path));
            EXPECT_EQ(0, status);
        }
    }
}

// A link in the journal's place that leads nowhere (dangling, or a loop) is a journal that
// cannot be read: the updater and the client's start both say so, as of any refused journal,
// rather than taking it for no journal at all.
TEST(UpdateListReads, AJournalLinkThatLeadsNowhereIsTold)
{
    struct LinkCase
    {
        const char* name;
        const char* to;   // relative to the program folder
        const char* told;
    };
    const LinkCase cases[] = {
        {"a dangling link", "gone.update", "which is not there"},
        {"a link loop", Update::kJournalName, "Too many levels of symbolic links"},
    };
    for (const LinkCase& c : cases) {
        for (const bool byUpdater : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byUpdater ? ", the updater" : ", the client's start"));
            QTemporaryDir dir(QDir::current().filePath(QStringLiteral("app-XXXXXX")));
            ASSERT_TRUE(dir.isValid());
            const QString app = FolderPath(dir);
            const QString journal = app + QLatin1Char('/') + QLatin1String(Update::kJournalName);
            ASSERT_EQ(0, ::symlink(c.to, QFile::encodeName(journal).constData()));
            QString told;
            if (byUpdater) {
                update_scene::UpdaterTurn turn;
                EXPECT_EQ(0, update_scene::RunUpdater(app, QStringLiteral(UPDATER_PROGRAM_PATH),
                                                      QProcessEnvironment::systemEnvironment(), &told));
            } else {
                const QtMessageCapture messages;
                Update::SettleLeftInstall(app);
                told = messages.Messages().join(QLatin1Char('\n'));
            }
            EXPECT_TRUE(told.contains(QStringLiteral("install journal refused"))) << told.toStdString();
            EXPECT_TRUE(told.contains(journal)) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
        }
    }
}
