// The one way a file is replaced (CFileReplacement) and its checked primitives (FileOps): a
// step the system refuses, through the fault point, leaves the former file byte for byte and
// no temporary behind, and says why.

#include "base/FileOps.h"
#include "base/FileReplacement.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using Base::CFileReplacement;
namespace FileOps = Base::FileOps;

namespace {

// The text every target holds before a save; comparing against it afterwards shows a refused save
// left the file byte for byte.
const QByteArray kFormer = "former line one\nformer line two\n";

// Returns the marker "<unreadable>" when the file cannot be opened, so a missing file never
// matches an expected empty content.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes bytes, then sets mode with chmod, so the mode is exact whatever the umask; an ASSERT
// failing here returns from this helper only, and the test goes on.
void Write(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Keeps only the permission bits (07777 drops the file type) of what stat reaches through links,
// and gives 0 when stat fails.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Lists hidden entries too, so a temporary whose name starts with a dot shows, and sorts them for
// comparison with fixed lists.
QStringList Entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The system's text for an error number, which the messages under test are expected to contain.
QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// No fault is armed while a test runs (a build without the test hooks has none).
struct FaultsOff
{
#ifdef QARVEL_TEST_HOOKS
    // Disarming on entry and on exit keeps a fault armed by one test, even one stopped by a failed
    // ASSERT, from reaching another.
    FaultsOff() { FileOps::DisarmFaults(); }
    ~FaultsOff() { FileOps::DisarmFaults(); }
#else
    FaultsOff() {}
#endif
};

} // namespace

#ifdef QARVEL_TEST_HOOKS
TEST(BaseFileReplacement, EachRefusedStepKeepsTheFormerFileAndSaysWhy)
{
    FaultsOff off;
    // Former: Commit fails and the old bytes stay; New: the file is replaced but a warning is
    // given.
    enum class After { Former, New };
    const struct
    {
        const char* what;
        FileOps::Op op;
        // nth picks which call of that operation fails, counted from 1; error is the errno it
        // fails with.
        int nth;
        int error;
        const char* step;
        After after;
    } cases[] = {
        {"the first write", FileOps::Op::Write, 1, ENOSPC, "cannot write", After::Former},
        {"a later write", FileOps::Op::Write, 3, EROFS, "cannot write", After::Former},
        {"a write without permission", FileOps::Op::Write, 2, EACCES, "cannot write", After::Former},
        {"the data's sync", FileOps::Op::Sync, 1, EROFS, "cannot sync", After::Former},
        {"the data's sync, no room", FileOps::Op::Sync, 1, ENOSPC, "cannot sync", After::Former},
        {"the rename", FileOps::Op::Rename, 1, EACCES, "cannot rename", After::Former},
        {"the rename, read-only", FileOps::Op::Rename, 1, EROFS, "cannot rename", After::Former},
        // The file is in place by then: saved, with the warning that it may not be on disk.
        {"the folder's sync", FileOps::Op::Sync, 2, EROFS, "cannot sync the folder", After::New},
        {"the folder's sync alone", FileOps::Op::FolderSync, 1, EIO, "cannot sync the folder", After::New},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(QStringLiteral("settings.xml"));
        // A mode of 0640 is set so the checks below can see it kept, whether the save went through
        // or not.
        Write(target, kFormer, 0640);

        // Armed before the replacement is made, so its count includes every call the save makes.
        FileOps::ArmFault(c.op, c.nth, c.error);
        CFileReplacement file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        bool written = true;
        // The write is called before && is tested, so all three pieces are tried even after one
        // fails; written ends true only if each wrote all its bytes.
        for (const char* piece : {"<a>", "<b/>", "</a>\n"})
            written = file.write(piece) == qint64(std::strlen(piece)) && written;
        // Only a write fault shows while writing; sync and rename faults wait for Commit.
        EXPECT_EQ(written, c.op != FileOps::Op::Write);
        const bool saved = c.after == After::New;
        // Commit succeeds only for the folder-sync cases, where the new file is already in place.
        EXPECT_EQ(file.Commit(), saved);
        // Nothing stays armed once Commit is done, so the next case starts with no pending fault.
        FileOps::DisarmFaults();

        EXPECT_EQ(Read(target), saved ? QByteArray("<a><b/></a>\n") : kFormer);
        EXPECT_EQ(ModeOf(target), mode_t(0640));
        // The folder holds the target alone: no temporary is left either way.
        EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("settings.xml")});
        // A saved file reports in WarningText and a refused one in ErrorText; the other text stays
        // empty.
        const QString told = saved ? file.WarningText() : file.ErrorText();
        EXPECT_TRUE((saved ? file.ErrorText() : file.WarningText()).isEmpty());
        EXPECT_TRUE(told.contains(QLatin1String(c.step))) << qPrintable(told);
        EXPECT_TRUE(told.contains(Reason(c.error))) << qPrintable(told);
        EXPECT_TRUE(told.contains(target)) << qPrintable(told);
    }
}
#endif

TEST(BaseFileReplacement, ASavedFileKeepsItsModeAndItsLink)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A mask of 022 is set so the 0644 expected for a new file does not depend on the mask the
    // test run started with; the former mask is put back at the end.
    const mode_t formerMask = ::umask(022);

    // A new file takes the usual mode.
    const QString fresh = folder.filePath(QStringLiteral("new.dat"));
    QString error;
    ASSERT_TRUE(Base::ReplaceFile(fresh, "fresh", &error)) << qPrintable(error);
    EXPECT_EQ(Read(fresh), QByteArray("fresh"));
    EXPECT_EQ(ModeOf(fresh), mode_t(0644));

    // An existing one keeps its own.
    const QString secret = folder.filePath(QStringLiteral("login.dat"));
    // 0600 differs from the 0644 a new file gets, so keeping it shows the existing mode is carried
    // over.
    Write(secret, kFormer, 0600);
    ASSERT_TRUE(Base::ReplaceFile(secret, "enciphered", &error)) << qPrintable(error);
    EXPECT_EQ(Read(secret), QByteArray("enciphered"));
    EXPECT_EQ(ModeOf(secret), mode_t(0600));

    // Unless told: a file holding secrets is its owner's alone, whatever it was.
    const QString cameras = folder.filePath(QStringLiteral("camera_info_M1.xml"));
    Write(cameras, kFormer, 0644);
    CFileReplacement ownerOnly(cameras);
    // SetMode before open asks for 0600 whatever the existing file has; here it replaces 0644.
    ownerOnly.SetMode(0600);
    ASSERT_TRUE(ownerOnly.open(QIODevice::WriteOnly));
    ASSERT_EQ(ownerOnly.write("passwords"), 9);
    ASSERT_TRUE(ownerOnly.Commit()) << qPrintable(ownerOnly.ErrorText());
    EXPECT_EQ(ModeOf(cameras), mode_t(0600));

    // A link stays a link; the file it names is replaced.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("real")));
    const QString real = folder.filePath(QStringLiteral("real/param_setup.xml"));
    Write(real, kFormer, 0644);
    const QString link = folder.filePath(QStringLiteral("param_setup.xml"));
    // The link's text is relative, so it resolves from the folder the link lies in.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/param_setup.xml"), link));
    ASSERT_TRUE(Base::ReplaceFile(link, "through the link", &error)) << qPrintable(error);
    // The path given stays a symbolic link after the save, and the new bytes land in
    // real/param_setup.xml.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(real), QByteArray("through the link"));
    // No temporary is left in the real folder.
    EXPECT_EQ(Entries(folder.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("param_setup.xml")});
    ::umask(formerMask);
}

TEST(BaseFileReplacement, WhatIsNotCommittedLeavesNothing)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("HistoryFiles.xml"));
    Write(target, kFormer, 0644);
    {
        // Destroyed without Commit at the end of this block: the former file must stay.
        CFileReplacement dropped(target);
        ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
        ASSERT_EQ(dropped.write("half"), 4);
        // While open, the folder holds the target and one temporary beside it.
        EXPECT_EQ(Entries(folder.path()).size(), 2);
    }
    CFileReplacement cancelled(target);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly | QIODevice::Text));
    ASSERT_EQ(cancelled.write("half"), 4);
    // After Cancel, Commit refuses and the former bytes stay.
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Commit());
    EXPECT_EQ(Read(target), kFormer);
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("HistoryFiles.xml")});

    // Only a whole write replaces: reading, appending or a folder in the way are refused.
    EXPECT_FALSE(CFileReplacement(target).open(QIODevice::ReadWrite));
    EXPECT_FALSE(CFileReplacement(target).open(QIODevice::WriteOnly | QIODevice::Append));
    // A target that is a folder fails at open with the system's EISDIR text, and one whose parent
    // folder is missing fails with ENOENT's.
    CFileReplacement onFolder(folder.path());
    EXPECT_FALSE(onFolder.open(QIODevice::WriteOnly));
    EXPECT_TRUE(onFolder.ErrorText().contains(Reason(EISDIR))) << qPrintable(onFolder.ErrorText());
    CFileReplacement nowhere(folder.filePath(QStringLiteral("missing/file.xml")));
    EXPECT_FALSE(nowhere.open(QIODevice::WriteOnly));
    EXPECT_TRUE(nowhere.ErrorText().contains(Reason(ENOENT))) << qPrintable(nowhere.ErrorText());
}

TEST(BaseFileReplacement, ASeekRewritesInPlace)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("picture.tif"));
    CFileReplacement file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("header-0000-body"), 16);
    // "header-" is 7 bytes, so seek(7) reaches the first '0', and writing "1234" over the four
    // zeros leaves the size at 16.
    ASSERT_TRUE(file.seek(7));
    ASSERT_EQ(file.write("1234"), 4);
    EXPECT_EQ(file.size(), 16);
    ASSERT_TRUE(file.Commit()) << qPrintable(file.ErrorText());
    EXPECT_EQ(Read(target), QByteArray("header-1234-body"));
}

TEST(BaseFileOps, ACopyThatFailsLeavesNoPartialTarget)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("app.bin"));
    QByteArray bytes;
    // 200000 bytes in a pattern that repeats every 256 bytes; the second-write case below counts
    // on the copy writing more than once.
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i * 31));
    // Mode 0755 lets the check below show the copy takes the source's mode.
    Write(source, bytes, 0755);
    const QString copy = folder.filePath(QStringLiteral(".app.bin.update-new"));

    QString error;
    ASSERT_TRUE(FileOps::CopyFile(source, copy, &error)) << qPrintable(error);
    EXPECT_EQ(Read(copy), bytes);
    EXPECT_EQ(ModeOf(copy), ModeOf(source));
    // Removed so each failing case below starts with no copy in place.
    ASSERT_TRUE(QFile::remove(copy));

#ifdef QARVEL_TEST_HOOKS
    const struct
    {
        FileOps::Op op;
        int nth;
        int error;
    } cases[] = {{FileOps::Op::Write, 2, ENOSPC}, {FileOps::Op::Sync, 1, EROFS}};
    for (const auto& c : cases) {
        FileOps::ArmFault(c.op, c.nth, c.error);
        error.clear();
        EXPECT_FALSE(FileOps::CopyFile(source, copy, &error));
        // CopyFile leaves errno at the armed error as well as putting its text in the message.
        EXPECT_EQ(errno, c.error);
        FileOps::DisarmFaults();
        EXPECT_TRUE(error.contains(Reason(c.error))) << qPrintable(error);
        // No partial copy is left under the target name.
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
#endif
    // A missing source fails too and creates no target.
    EXPECT_FALSE(FileOps::CopyFile(folder.filePath(QStringLiteral("none")), copy, &error));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

#ifdef QARVEL_TEST_HOOKS
// Runs only in the process FileFaultFromTheEnvironment starts.
TEST(FileFaultChild, SavesFourTimes)
{
    // Without the folder variable this is the ordinary test run, not the child, so it skips.
    const char* folder = std::getenv("QARVEL_FILE_FAULT_FOLDER");
    if (!folder)
        GTEST_SKIP() << "the child of BaseFileOps.FaultsComeFromTheEnvironment";
    for (int i = 1; i <= 4; ++i) {
        const Base::SaveOutcome outcome =
            Base::SaveFile(QString::fromLocal8Bit(folder) + QStringLiteral("/file%1").arg(i), "bytes");
        // Prints one line per save: the error, "ok", or "ok, " and the warning, which the parent
        // test matches.
        std::printf("save %d %s\n", i,
                    qPrintable(!outcome.saved                ? outcome.error
                               : outcome.warning.isEmpty() ? QStringLiteral("ok")
                                                           : QStringLiteral("ok, ") + outcome.warning));
    }
    // Flushed so the parent reads every line once the child ends.
    std::fflush(stdout);
}

TEST(BaseFileOps, FaultsComeFromTheEnvironment)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QARVEL_FILE_FAULT_FOLDER"), folder.path());
    // Each save writes once, syncs the file and the folder and renames once.
    env.insert(QStringLiteral("QARVEL_FILE_FAULT"), QStringLiteral("write:2:ENOSPC,rename:2:EACCES,bogus,sync:5:EROFS"));
    child.setProcessEnvironment(env);
    // Runs this same test binary, filtered to the child test, with the fault variable in its
    // environment.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FileFaultChild.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_TRUE(out.contains(QStringLiteral("save 1 ok"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("save 2 cannot save %1/file2: cannot write: %2").arg(folder.path(), Reason(ENOSPC))))
        << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("save 3 cannot save %1/file3: cannot rename").arg(folder.path())) &&
                out.contains(Reason(EACCES)))
        << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("save 4 ok, saved %1/file4, but cannot sync the folder").arg(folder.path())) &&
                out.contains(Reason(EROFS)))
        << qPrintable(out);
    EXPECT_TRUE(err.contains(QStringLiteral("\"bogus\""))) << qPrintable(err);
    // Only the two saves that got through leave a file; the others leave no temporary.
    EXPECT_EQ(Entries(folder.path()), (QStringList{QStringLiteral("file1"), QStringLiteral("file4")}));
}

// Writers on several threads count against one fault point: the n-th write of the process
// fails, once, whichever thread makes it.
TEST(BaseFileOpsThreads, AFaultFiresOnceAcrossThreads)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int kThreads = 4;
    constexpr int kSaves = 25;
    // Each save writes once, so the 100 saves make 100 writes and only the 40th, from whichever
    // thread, fails.
    FileOps::ArmFault(FileOps::Op::Write, 40, ENOSPC);
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kSaves; ++i) {
                const QString path = folder.filePath(QStringLiteral("t%1-%2").arg(t).arg(i));
                QString error;
                if (!Base::ReplaceFile(path, "bytes", &error)) {
                    ++failed;
                    EXPECT_TRUE(error.contains(Reason(ENOSPC))) << qPrintable(error);
                    EXPECT_FALSE(QFileInfo::exists(path));
                }
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    // One failed save, and 99 files from the rest.
    EXPECT_EQ(failed.load(), 1);
    EXPECT_EQ(Entries(folder.path()).size(), kThreads * kSaves - 1);
}
#endif

namespace {

// An entry made before a save: a file holding kFormer, or a symbolic link whose text is
// `link` ("%1" stands for the test's folder).
struct Entry
{
    // Relative to the test's folder; parent folders are made as needed.
    const char* path;
    // nullptr for a plain file.
    const char* link;
};

void Make(const QString& root, const Entry& entry)
{
    const QString path = root + QLatin1Char('/') + QLatin1String(entry.path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // The link is made with symlink as given, even when what it names does not exist.
    if (entry.link)
        ASSERT_EQ(::symlink(QFile::encodeName(QString::fromLatin1(entry.link).arg(root)).constData(),
                            QFile::encodeName(path).constData()),
                  0);
    else
        Write(path, kFormer, 0644);
}

// Reads a link's own text without following it; readlink adds no terminating NUL, so only length
// bytes are kept, and a failed read gives an empty string.
QString LinkText(const QString& path)
{
    QByteArray text(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    return length < 0 ? QString() : QFile::decodeName(text.left(int(length)));
}

// Every name under `folder` (links not followed), relative to it.
QStringList Tree(const QString& folder)
{
    QStringList names;
    // Without FollowSymlinks, QDirIterator lists a linked folder as one name and does not enter
    // it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

} // namespace

// A link is read as the system reads it: relative to the real folder it lies in, whatever
// links led there; the save replaces (or makes) the file a write through the path reaches,
// and nothing else.
TEST(BaseFileReplacement, ASaveThroughLinksReachesTheFileTheSystemWould)
{
    FaultsOff off;
    // In the first case prog/settings.xml is real/prog/settings.xml, whose text
    // ../conf/settings.xml is read from real/prog and so reaches real/conf/settings.xml; joining
    // the texts as strings, prog/../conf, would reach conf/settings.xml instead, which must keep
    // its former bytes.
    const struct
    {
        const char* what;
        std::vector<Entry> entries;
        const char* saved;   // the path given
        const char* written; // the file that gets the new bytes; nullptr when refused
        // The errno whose text the error must contain when the save is refused; 0 otherwise.
        int refused;
    } cases[] = {
        {"\"..\" in a link inside a linked folder",
         {{"real/prog/settings.xml", "../conf/settings.xml"},
          {"real/conf/settings.xml", nullptr},
          {"prog", "real/prog"},
          {"conf/settings.xml", nullptr}},
         "prog/settings.xml",
         "real/conf/settings.xml",
         0},
        {"a chain of links, relative and absolute",
         {{"first.xml", "links/second.xml"},
          {"links/second.xml", "%1/data/third.xml"},
          {"data/third.xml", "../kept/fourth.xml"},
          {"kept/fourth.xml", nullptr}},
         "first.xml",
         "kept/fourth.xml",
         0},
        {"a link naming no file yet", {{"settings.xml", "conf/made.xml"}, {"conf/other.xml", nullptr}}, "settings.xml",
         "conf/made.xml", 0},
        {"a loop", {{"a.xml", "b.xml"}, {"b.xml", "a.xml"}}, "a.xml", nullptr, ELOOP},
        {"a link into a folder that is not there", {{"settings.xml", "gone/settings.xml"}}, "settings.xml", nullptr, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString root = folder.path();
        for (const Entry& entry : c.entries)
            Make(root, entry);
        // The tree before the save, with links listed but not followed, for comparison with the
        // tree after.
        const QStringList before = Tree(root);

        const QString given = root + QLatin1Char('/') + QLatin1String(c.saved);
        const Base::SaveOutcome outcome = Base::SaveFile(given, "new bytes");
        EXPECT_EQ(outcome.saved, c.written != nullptr) << qPrintable(outcome.error);
        if (c.written) {
            EXPECT_EQ(Read(root + QLatin1Char('/') + QLatin1String(c.written)), QByteArray("new bytes"));
            // Reading the given path through its links also finds the new bytes.
            EXPECT_EQ(Read(given), QByteArray("new bytes"));
        } else {
            EXPECT_TRUE(outcome.error.contains(Reason(c.refused))) << qPrintable(outcome.error);
        }
        // Every other file as it was, every link still the same link, nothing left beside.
        for (const Entry& entry : c.entries) {
            const QString path = root + QLatin1Char('/') + QLatin1String(entry.path);
            if (entry.link) {
                EXPECT_EQ(LinkText(path), QString::fromLatin1(entry.link).arg(root)) << entry.path;
            } else if (!c.written || std::strcmp(entry.path, c.written) != 0) {
                EXPECT_EQ(Read(path), kFormer) << entry.path;
            }
        }
        QStringList after = before;
        // A save through a link naming no file yet adds that one file to the tree; nothing else
        // may appear.
        if (c.written && !after.contains(QLatin1String(c.written))) {
            after << QLatin1String(c.written);
            after.sort();
        }
        EXPECT_EQ(Tree(root), after);
    }
}

// Any name the folder takes can be saved, however many bytes its characters take; while it
// is written, its temporary's name fits too and tells whose it is.
TEST(BaseFileReplacement, ALongNameIsSavedAndItsTemporaryTellsWhose)
{
    FaultsOff off;
    // Seven CJK characters; in UTF-8 each takes 3 bytes, so 85 of them make 255 bytes.
    const QString cjk = QString::fromUtf8(u8"仓库机器人设置");
    const struct
    {
        const char* what;
        QString name;
    } cases[] = {
        {"255 bytes of CJK", cjk.repeated(13).left(85)},
        {"252 bytes of CJK and a suffix", cjk.repeated(12).left(82) + QStringLiteral(".xml")},
        {"255 bytes of ASCII", QString(251, QLatin1Char('a')) + QStringLiteral(".xml")},
        {"241 bytes of ASCII", QString(237, QLatin1Char('b')) + QStringLiteral(".xml")},
        {"a short name", QStringLiteral("param_setup.xml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray name = QFile::encodeName(c.name);
        // Each case is at most 255 bytes as encodeName gives it.
        ASSERT_LE(name.size(), 255);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(c.name);
        // One more name that differs from it only at its end.
        const QString sibling = folder.filePath(c.name.chopped(1) + QStringLiteral("z"));
        QString error;
        // The target exists before its own save, while the sibling is first made by its save.
        ASSERT_TRUE(Base::ReplaceFile(target, kFormer, &error)) << qPrintable(error);

        QStringList temporaries;
        for (const QString& path : {target, sibling}) {
            CFileReplacement file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(file.ErrorText());
            ASSERT_EQ(file.write("new"), 3);
            // Temporaries are collected while each save is open, the only time one exists.
            for (const QString& entry : Entries(folder.path()))
                if (entry.endsWith(QLatin1String(".new")) && !temporaries.contains(entry))
                    temporaries << entry;
            ASSERT_TRUE(file.Commit()) << qPrintable(file.ErrorText());
            EXPECT_EQ(Read(path), QByteArray("new"));
        }
        ASSERT_EQ(temporaries.size(), 2);
        // With the last two dot-separated parts cut off each temporary's name, what remains must
        // differ between target and sibling.
        EXPECT_NE(temporaries[0].section(QLatin1Char('.'), 0, -3), temporaries[1].section(QLatin1Char('.'), 0, -3));
        for (const QString& temporary : temporaries) {
            const QByteArray bytes = QFile::encodeName(temporary);
            EXPECT_LE(bytes.size(), 255);
            // Whole characters of the target's name begin it.
            EXPECT_FALSE(temporary.contains(QChar::ReplacementCharacter)) << qPrintable(temporary);
            // Each begins with a dot and the first min(size - 1, 60) characters of the name: 14
            // for param_setup.xml, 60 for the 85 CJK characters.
            EXPECT_TRUE(temporary.startsWith(QLatin1Char('.') + c.name.left(qMin(c.name.size() - 1, 60))))
                << qPrintable(temporary);
        }
        // Only target and sibling remain.
        EXPECT_EQ(Entries(folder.path()).size(), 2);
    }
}

// Runs only in the processes BaseFileReplacement.ALeftTemporaryGoesAtTheNextSave starts: a save
// opened, written and held, committed when told so on standard input.
TEST(FileReplacementChild, HoldsASave)
{
    const char* target = std::getenv("QARVEL_HELD_SAVE");
    if (!target)
        GTEST_SKIP() << "the child of BaseFileReplacement.ALeftTemporaryGoesAtTheNextSave";
    CFileReplacement file(QString::fromLocal8Bit(target));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(file.ErrorText());
    ASSERT_EQ(file.write("held save\n"), 10);
    // Printed once the temporary exists, so the parent can act on it.
    std::printf("holding\n");
    std::fflush(stdout);
    char line[64] = "";
    // Anything but a line starting with commit, or the end of input, returns without committing.
    if (!std::fgets(line, sizeof line, stdin) || std::strncmp(line, "commit", 6) != 0)
        return;
    // The parent waits for "committed" and then checks for "ok".
    std::printf("committed %s\n", file.Commit() ? "ok" : qPrintable(file.ErrorText()));
    std::fflush(stdout);
}

namespace {

// A process holding a save of `target` open, once it said so.
class HeldSave
{
public:
    // Starts this test binary filtered to the child test, with the target in its environment; the
    // child announces itself on standard output.
    explicit HeldSave(const QString& target)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QARVEL_HELD_SAVE"), target);
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FileReplacementChild.*")});
    }
    // Kills the child if it still runs, so no held save outlives the test.
    ~HeldSave()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(60000);
        }
    }
    // Gathers standard output until text appears, for up to 120 seconds, stopping early once the
    // child has ended and nothing is left to read; the output stays in m_out for Out.
    bool WaitFor(const QByteArray& text)
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_out.contains(text) && waited.elapsed() < 120000) {
            m_process.waitForReadyRead(1000);
            m_out += m_process.readAllStandardOutput();
            if (m_process.state() == QProcess::NotRunning && !m_process.bytesAvailable())
                break;
        }
        return m_out.contains(text);
    }
    QByteArray Out() const { return m_out; }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_out;
};

} // namespace

// A save that was killed leaves its temporary; the next save of the same target removes it,
// but never the temporary of a save still running in another process, which then goes on.
TEST(BaseFileReplacement, ALeftTemporaryGoesAtTheNextSave)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("param_setup.xml"));
    Write(target, kFormer, 0644);
    // Not this target's: another's temporary, a name alike that no save makes, a link.
    for (const char* other : {".other.xml.k3j9x.new", ".param_setup.xml.NOTOURS.new", "param_setup.xml.k3j9x.new"})
        Write(folder.filePath(QLatin1String(other)), "other", 0644);
    // A symbolic link named like this target's temporary and pointing at the target must also stay
    // as it is.
    ASSERT_TRUE(QFile::link(QStringLiteral("param_setup.xml"), folder.filePath(QStringLiteral(".param_setup.xml.zz.new"))));
    const QStringList before = Entries(folder.path());

    {
        HeldSave killed(target);
        // Killed once it says it holds the save, so its temporary is in the folder.
        ASSERT_TRUE(killed.WaitFor("holding")) << killed.Out().constData();
        killed.Process().kill();
        ASSERT_TRUE(killed.Process().waitForFinished(60000));
    }
    const QStringList afterKill = Entries(folder.path());
    // The killed save left exactly one entry, its temporary.
    ASSERT_EQ(afterKill.size(), before.size() + 1);

    HeldSave running(target);
    ASSERT_TRUE(running.WaitFor("holding")) << running.Out().constData();
    // The expected folder after the next save: the former entries plus the running save's
    // temporary, found as the one entry not there after the kill; the killed save's temporary is
    // not in it.
    QStringList expected = before;
    for (const QString& entry : Entries(folder.path()))
        if (!afterKill.contains(entry))
            expected << entry; // the running save's
    expected.sort();
    ASSERT_EQ(expected.size(), before.size() + 1);

    QString error;
    ASSERT_TRUE(Base::ReplaceFile(target, "this save", &error)) << qPrintable(error);
    EXPECT_EQ(Read(target), QByteArray("this save"));
    // The killed save's temporary is gone, while the running one's and every other entry stay.
    EXPECT_EQ(Entries(folder.path()), expected);

    running.Process().write("commit\n");
    ASSERT_TRUE(running.WaitFor("committed")) << running.Out().constData();
    EXPECT_TRUE(running.Out().contains("committed ok")) << running.Out().constData();
    // The held save commits after this one, so its bytes are what the target keeps.
    EXPECT_EQ(Read(target), QByteArray("held save\n"));
    // Its temporary went into place, so the folder is back to the entries it began with.
    EXPECT_EQ(Entries(folder.path()), before);
}

// Runs only in the processes BaseFileReplacement.SavesOfOneTargetFromSeveralProcesses starts.
TEST(FileReplacementChild, SavesAgainAndAgain)
{
    const char* target = std::getenv("QARVEL_SAVES_OF");
    if (!target)
        GTEST_SKIP() << "the child of BaseFileReplacement.SavesOfOneTargetFromSeveralProcesses";
    // Each process writes its own line, with its process id, 200 times, so a file mixing two saves
    // can be told apart.
    const QByteArray bytes = QByteArray("save of process ") + QByteArray::number(qint64(::getpid())) + '\n';
    int failed = 0;
    for (int i = 0; i < 150; ++i) {
        QString error;
        if (!Base::ReplaceFile(QString::fromLocal8Bit(target), bytes.repeated(200), &error)) {
            ++failed;
            std::printf("failed: %s\n", qPrintable(error));
        }
    }
    std::printf("failed %d\n", failed);
    std::fflush(stdout);
}

// Every save of each process cleans the others' temporaries away: none is taken from a save
// that is under way, so each succeeds, and none is left.
TEST(BaseFileReplacement, SavesOfOneTargetFromSeveralProcesses)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("HistoryFiles.xml"));
    std::vector<std::unique_ptr<QProcess>> savers;
    // Three children start at once and each saves the same target 150 times.
    for (int i = 0; i < 3; ++i) {
        auto saver = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QARVEL_SAVES_OF"), target);
        saver->setProcessEnvironment(env);
        saver->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FileReplacementChild.*")});
        savers.push_back(std::move(saver));
    }
    for (auto& saver : savers) {
        ASSERT_TRUE(saver->waitForFinished(300000));
        const QByteArray out = saver->readAllStandardOutput();
        EXPECT_EQ(saver->exitCode(), 0) << out.constData();
        EXPECT_TRUE(out.contains("failed 0\n")) << out.constData();
    }
    // No temporary of any process is left beside the target.
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("HistoryFiles.xml")});
    const QByteArray last = Read(target);
    // The last save is whole: its first line repeated 200 times gives the entire file, so no two
    // saves mixed.
    EXPECT_EQ(last, last.left(last.indexOf('\n') + 1).repeated(200));
}
