// The one bounded reader of settings and side files, and the XML reader's load on it: only a
// regular file is read, opened without blocking, and only up to its cap.

#include "HostileFiles.h"

#include "base/FileRead.h"
#include "base/MarkupSTL.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <dirent.h>

namespace {

// Every read in these tests is limited to this many bytes; the over-cap shape holds one more,
// 4097.
constexpr qint64 kCap = 4096;
const QByteArray kDocument = "<?xml version=\"1.0\"?>\r\n<Setup><Language>2</Language></Setup>\r\n";

// A folder of the test's own in its program folder.
QTemporaryDir Folder()
{
    return QTemporaryDir(QDir::current().filePath(QStringLiteral("reads-XXXXXX")));
}

// Counts entries in /proc/self/fd, which include '.', '..' and the descriptor opendir itself
// holds; only before-and-after counts are compared, so those extras cancel and a leaked descriptor
// shows as one more.
int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
    }
    return count;
}

} // namespace

TEST(BaseFileRead, RefusesWhatIsNoRegularFileWithinItsCapAndLeavesItAsItIs)
{
    for (const HostileFiles::Case& c : HostileFiles::kRefused) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir = Folder();
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("setup.xml"));
        // Make builds the case's shape at path; the Identity taken next lets the end of the loop
        // show that the read changed nothing there.
        ASSERT_TRUE(HostileFiles::Make(c.shape, path, kCap, kDocument));
        const QString before = HostileFiles::Identity(path);
        const int descriptors = OpenDescriptors();

        // Both outputs start with values a refusal must overwrite, the outcome with Read and the
        // bytes with text, so an output left untouched fails the checks below.
        Base::ReadOutcome outcome = Base::ReadOutcome::Read;
        QByteArray bytes = "left over";
        QString reason;
        // The read runs inside HostileFiles::Ends, which must return true for this path before
        // anything else is checked.
        ASSERT_TRUE(HostileFiles::Ends([&] { outcome = Base::ReadBounded(path, kCap, &bytes, &reason); }, path));
        EXPECT_EQ(Base::ReadOutcome::Refused, outcome);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(reason.contains(path)) << reason.toStdString();

        Base::CMarkupSTL xml;
        Base::ReadOutcome read = Base::ReadOutcome::Read;
        QString why;
        ASSERT_TRUE(HostileFiles::Ends([&] { EXPECT_FALSE(xml.Load(path.toStdString(), &read, &why, kCap)); }, path));
        EXPECT_EQ(Base::ReadOutcome::Refused, read);
        // Load passes on the reason ReadBounded gives, word for word, and a refused load leaves no
        // element to find.
        EXPECT_EQ(reason, why);
        EXPECT_FALSE(xml.FindElem("Setup"));

        EXPECT_EQ(before, HostileFiles::Identity(path));
        // Equal counts show the refusal closed every descriptor it opened.
        EXPECT_EQ(descriptors, OpenDescriptors());
    }
}

TEST(BaseFileRead, SaysWhyItRefused)
{
    QTemporaryDir dir = Folder();
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        HostileFiles::Shape shape;
        const char* said;
    } cases[] = {
        {HostileFiles::Shape::Fifo, "is a FIFO, not a regular file"},
        {HostileFiles::Shape::LinkToDevZero, "is a character device, not a regular file"},
        {HostileFiles::Shape::Folder, "is a folder, not a regular file"},
        {HostileFiles::Shape::OverCap, "holds 4097 bytes, more than the 4096 it may"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // Each case gets its own name, file1 to file4, so one shape never stands in the way of the
        // next.
        const QString path = dir.filePath(QStringLiteral("file%1").arg(++n));
        ASSERT_TRUE(HostileFiles::Make(c.shape, path, kCap, kDocument));
        QByteArray bytes;
        QString reason;
        ASSERT_EQ(Base::ReadOutcome::Refused, Base::ReadBounded(path, kCap, &bytes, &reason));
        // The reason is the path, one space, then the text for the shape.
        EXPECT_EQ(path + QLatin1Char(' ') + QLatin1String(c.said), reason);
    }
}

// The cap itself still reads, through a link too; a missing file (a link that leads nowhere
// too) is told apart from a refused one.
TEST(BaseFileRead, ReadsAFileOfExactlyItsCapAndTellsAMissingOne)
{
    QTemporaryDir dir = Folder();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("setup.xml"));
    // AtCap pads the document to exactly kCap bytes, as Padded shows; a file of that size still
    // reads.
    ASSERT_TRUE(HostileFiles::Make(HostileFiles::Shape::AtCap, path, kCap, kDocument));
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    ASSERT_TRUE(QFile::link(path, link));

    for (const QString& name : {path, link}) {
        QByteArray bytes;
        QString reason;
        ASSERT_EQ(Base::ReadOutcome::Read, Base::ReadBounded(name, kCap, &bytes, &reason)) << reason.toStdString();
        EXPECT_EQ(HostileFiles::Padded(kDocument, kCap), bytes);
        Base::CMarkupSTL xml;
        // Preset to Refused so a Read afterwards must come from Load; a nullptr reason is
        // accepted.
        Base::ReadOutcome read = Base::ReadOutcome::Refused;
        ASSERT_TRUE(xml.Load(name.toStdString(), &read, nullptr, kCap));
        EXPECT_EQ(Base::ReadOutcome::Read, read);
        ASSERT_TRUE(xml.FindElem("Setup"));
        ASSERT_TRUE(xml.IntoElem());
        ASSERT_TRUE(xml.FindElem("Language"));
        EXPECT_EQ("2", xml.GetData());
    }

    const QString nowhere = dir.filePath(QStringLiteral("nowhere.xml"));
    // The link points at gone.xml, which is never made, so following it finds nothing, just as for
    // a missing file.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.xml")), nowhere));
    for (const QString& name : {dir.filePath(QStringLiteral("missing.xml")), nowhere}) {
        QByteArray bytes;
        QString reason;
        EXPECT_EQ(Base::ReadOutcome::Missing, Base::ReadBounded(name, kCap, &bytes, &reason));
        // A missing file gives no reason text, unlike a refused one.
        EXPECT_TRUE(reason.isEmpty());
        Base::CMarkupSTL xml;
        Base::ReadOutcome read = Base::ReadOutcome::Read;
        EXPECT_FALSE(xml.Load(name.toStdString(), &read));
        EXPECT_EQ(Base::ReadOutcome::Missing, read);
    }

    // Read but no document: the outcome says it was read.
    const QString text = dir.filePath(QStringLiteral("text.xml"));
    // Plain text: the bytes are read, so the outcome is Read, and only parsing fails, with its own
    // reason.
    ASSERT_TRUE(HostileFiles::WriteBytes(text, "no document"));
    Base::CMarkupSTL xml;
    Base::ReadOutcome read = Base::ReadOutcome::Refused;
    QString reason;
    EXPECT_FALSE(xml.Load(text.toStdString(), &read, &reason));
    EXPECT_EQ(Base::ReadOutcome::Read, read);
    EXPECT_EQ(text + QStringLiteral(" holds no well-formed document"), reason);
}
