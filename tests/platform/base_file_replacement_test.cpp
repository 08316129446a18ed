// The one way a file is replaced (CFileReplacement) and its checked primitives (FileOps): a
// step the system refuses, through the fault point, leaves the former file byte for byte and
// no temporary behind, and says why.

#include "base/FileOps.h"
#include "base/FileReplacement.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using Base::CFileReplacement;
namespace FileOps = Base::FileOps;

namespace {

const QByteArray kFormer = "former line one\nformer line two\n";

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Write(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// No fault is armed while a test runs (a build without the test hooks has none).
struct FaultsOff
{
#ifdef QARVEL_TEST_HOOKS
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
    enum class After { Former, New };
    const struct
    {
        const char* what;
        FileOps::Op op;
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
        // The file is in place by then; the caller still learns its folder may not be on disk.
        {"the folder's sync", FileOps::Op::Sync, 2, EROFS, "cannot sync the folder", After::New},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath(QStringLiteral("settings.xml"));
        Write(target, kFormer, 0640);

        FileOps::ArmFault(c.op, c.nth, c.error);
        CFileReplacement file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        bool written = true;
        for (const char* piece : {"<a>", "<b/>", "</a>\n"})
            written = file.write(piece) == qint64(std::strlen(piece)) && written;
        EXPECT_EQ(written, c.op != FileOps::Op::Write);
        EXPECT_FALSE(file.Commit());
        FileOps::DisarmFaults();

        EXPECT_EQ(Read(target), c.after == After::Former ? kFormer : QByteArray("<a><b/></a>\n"));
        EXPECT_EQ(ModeOf(target), mode_t(0640));
        EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("settings.xml")});
        EXPECT_TRUE(file.ErrorText().contains(QLatin1String(c.step))) << qPrintable(file.ErrorText());
        EXPECT_TRUE(file.ErrorText().contains(Reason(c.error))) << qPrintable(file.ErrorText());
        EXPECT_TRUE(file.ErrorText().contains(target)) << qPrintable(file.ErrorText());
    }
}
#endif

TEST(BaseFileReplacement, ASavedFileKeepsItsModeAndItsLink)
{
    FaultsOff off;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const mode_t formerMask = ::umask(022);

    // A new file takes the usual mode.
    const QString fresh = folder.filePath(QStringLiteral("new.dat"));
    QString error;
    ASSERT_TRUE(Base::ReplaceFile(fresh, "fresh", &error)) << qPrintable(error);
    EXPECT_EQ(Read(fresh), QByteArray("fresh"));
    EXPECT_EQ(ModeOf(fresh), mode_t(0644));

    // An existing one keeps its own.
    const QString secret = folder.filePath(QStringLiteral("login.dat"));
    Write(secret, kFormer, 0600);
    ASSERT_TRUE(Base::ReplaceFile(secret, "enciphered", &error)) << qPrintable(error);
    EXPECT_EQ(Read(secret), QByteArray("enciphered"));
    EXPECT_EQ(ModeOf(secret), mode_t(0600));

    // Unless told: a file holding secrets is its owner's alone, whatever it was.
    const QString cameras = folder.filePath(QStringLiteral("camera_info_M1.xml"));
    Write(cameras, kFormer, 0644);
    CFileReplacement ownerOnly(cameras);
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
    ASSERT_TRUE(QFile::link(QStringLiteral("real/param_setup.xml"), link));
    ASSERT_TRUE(Base::ReplaceFile(link, "through the link", &error)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(real), QByteArray("through the link"));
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
        CFileReplacement dropped(target);
        ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
        ASSERT_EQ(dropped.write("half"), 4);
        EXPECT_EQ(Entries(folder.path()).size(), 2);
    }
    CFileReplacement cancelled(target);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly | QIODevice::Text));
    ASSERT_EQ(cancelled.write("half"), 4);
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Commit());
    EXPECT_EQ(Read(target), kFormer);
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("HistoryFiles.xml")});

    // Only a whole write replaces: reading, appending or a folder in the way are refused.
    EXPECT_FALSE(CFileReplacement(target).open(QIODevice::ReadWrite));
    EXPECT_FALSE(CFileReplacement(target).open(QIODevice::WriteOnly | QIODevice::Append));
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
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i * 31));
    Write(source, bytes, 0755);
    const QString copy = folder.filePath(QStringLiteral(".app.bin.update-new"));

    QString error;
    ASSERT_TRUE(FileOps::CopyFile(source, copy, &error)) << qPrintable(error);
    EXPECT_EQ(Read(copy), bytes);
    EXPECT_EQ(ModeOf(copy), ModeOf(source));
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
        EXPECT_EQ(errno, c.error);
        FileOps::DisarmFaults();
        EXPECT_TRUE(error.contains(Reason(c.error))) << qPrintable(error);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
#endif
    EXPECT_FALSE(FileOps::CopyFile(folder.filePath(QStringLiteral("none")), copy, &error));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

#ifdef QARVEL_TEST_HOOKS
// Runs only in the process FileFaultFromTheEnvironment starts.
TEST(FileFaultChild, SavesFourTimes)
{
    const char* folder = std::getenv("QARVEL_FILE_FAULT_FOLDER");
    if (!folder)
        GTEST_SKIP() << "the child of BaseFileOps.FaultsComeFromTheEnvironment";
    for (int i = 1; i <= 4; ++i) {
        QString error;
        const bool ok = Base::ReplaceFile(QString::fromLocal8Bit(folder) + QStringLiteral("/file%1").arg(i), "bytes", &error);
        std::printf("save %d %s\n", i, ok ? "ok" : qPrintable(error));
    }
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
    EXPECT_TRUE(out.contains(QStringLiteral("save 4 saved %1/file4, but cannot sync the folder").arg(folder.path())) &&
                out.contains(Reason(EROFS)))
        << qPrintable(out);
    EXPECT_TRUE(err.contains(QStringLiteral("\"bogus\""))) << qPrintable(err);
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
    EXPECT_EQ(failed.load(), 1);
    EXPECT_EQ(Entries(folder.path()).size(), kThreads * kSaves - 1);
}
#endif
