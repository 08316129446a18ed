/*
 * Tests the toolkit's text codec and locale setters and two core helpers, qWait and
 * CFile::ReadAll. InitGuiTextCodec sets one process-wide codec that Base's own conversions also
 * read. Each codec test therefore puts a GuiCodecGuard on the stack, which resets that codec when
 * the test ends. CFile::ReadAll reads one file or a list of files in a folder, and reports a file
 * it cannot open through qDebug. One test captures that line by swapping the message handler for
 * KeepDebugLine.
 */
#include "toolkit/Core/File.h"
#include "toolkit/Core/RuntimeUtil.h"
#include "toolkit/Core/TextCodec.h"

#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtDebug>

using namespace QarvelGUIToolKit;

namespace {

// Resets the codec to the rule-chosen default in its destructor, so it also runs when an ASSERT
// leaves the test early, and a codec set by one test never reaches the next.
struct GuiCodecGuard
{
    ~GuiCodecGuard() { InitGuiTextCodec(nullptr); }
};

// Global because a QtMessageHandler is a plain function pointer and cannot capture a local list.
QStringList g_debugLines;

void KeepDebugLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only debug messages are kept; warnings and other types are dropped.
    if (type == QtDebugMsg)
        g_debugLines << message;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(TextCodec, GuiCodecIsTheProcessCodecOfBase)
{
    GuiCodecGuard guard;
    // GBK encodes Chinese differently from UTF-8, so the round trips below show which codec was
    // actually used.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    ASSERT_NE(gbk, nullptr);
    InitGuiTextCodec(gbk);
    EXPECT_EQ(GetGuiTextCodec(), gbk);
    EXPECT_EQ(Base::LocalCodec(), gbk);

    const QString robot = QString::fromUtf8("机器人 7");
    const QByteArray local = ConvertFromUnicode(robot);
    EXPECT_EQ(local, gbk->fromUnicode(robot));
    EXPECT_EQ(ConvertToUnicode(local.constData()), robot);
    // Base's own conversions see the codec the toolkit set.
    EXPECT_EQ(Base::mb2u8(local.toStdString()), robot.toUtf8().toStdString());
    EXPECT_EQ(Base::u82mb(robot.toUtf8().toStdString()), local.toStdString());
}

TEST(TextCodec, ExplicitCodecWinsAndNullTextIsEmpty)
{
    GuiCodecGuard guard;
    InitGuiTextCodec(QTextCodec::codecForName("GBK"));
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const QByteArray bytes = QString::fromUtf8("仓库").toUtf8();
    EXPECT_EQ(ConvertToUnicode(bytes.constData(), utf8), QString::fromUtf8("仓库"));
    EXPECT_EQ(ConvertFromUnicode(QString::fromUtf8("仓库"), utf8), bytes);
    // A null pointer gives an empty string.
    EXPECT_TRUE(ConvertToUnicode(nullptr).isEmpty());
}

TEST(TextCodec, LocaleCodecKeepsBaseDefaultRule)
{
    GuiCodecGuard guard;
    InitGuiTextCodec(nullptr);
    QTextCodec* byRule = GetGuiTextCodec();
    // Passing the locale's codec must give the same codec that nullptr picks by Base's default
    // rule, not the locale codec taken as is.
    InitGuiTextCodec(QTextCodec::codecForLocale());
    EXPECT_EQ(GetGuiTextCodec(), byRule);
}

TEST(TextCodec, GuiLocaleIsKept)
{
    // Saved and restored by hand; an EXPECT failure does not return, so the restore still runs.
    const QLocale before = GetGuiLocale();
    InitGuiLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetGuiLocale().language(), QLocale::German);
    InitGuiLocale(before);
}

TEST(RuntimeUtil, WaitProcessesEventsOnceAndSleepsAtLeastTenMs)
{
    bool ran = false;
    // A zero-delay single shot runs only once events are processed, so `ran` shows that qWait(0)
    // processed them, and the clock shows that it still slept at least 10 ms.
    QTimer::singleShot(0, [&ran] { ran = true; });
    QElapsedTimer timer;
    timer.start();
    qWait(0);
    EXPECT_TRUE(ran);
    EXPECT_GE(timer.elapsed(), 10);
}

TEST(File, ReadAllStopsAtZeroByteAndTakesBytesAsLatin1)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The length 7 is given because the plain literal constructor would stop at the zero byte.
    WriteFile(dir.filePath("zero.txt"), QByteArray("abc\0def", 7));
    WriteFile(dir.filePath("high.txt"), QByteArray("\xE9\xFF", 2));
    EXPECT_EQ(CFile::ReadAll(dir.filePath("zero.txt")), QStringLiteral("abc"));
    // Bytes 0xE9 and 0xFF become U+00E9 and U+00FF, one character per byte, as Latin-1.
    EXPECT_EQ(CFile::ReadAll(dir.filePath("high.txt")), QString(QChar(0xE9)) + QChar(0xFF));
    EXPECT_TRUE(CFile::ReadAll(dir.filePath("missing.txt")).isEmpty());
}

TEST(File, ReadAllOfAFolderJoinsInListOrderWithOrWithoutSlash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("a.qss"), "A{}");
    WriteFile(dir.filePath("b.qss"), "B{}");
    const QStringList names = {"b.qss", "missing.qss", "a.qss"};
    // The order b, missing, a gives "B{}A{}": list order is kept, nothing is sorted, and the
    // missing file adds nothing. A trailing slash on the folder gives the same text.
    EXPECT_EQ(CFile::ReadAll(names, dir.path()), QStringLiteral("B{}A{}"));
    EXPECT_EQ(CFile::ReadAll(names, dir.path() + "/"), QStringLiteral("B{}A{}"));
    EXPECT_TRUE(CFile::ReadAll(QStringList(), dir.path()).isEmpty());
}

TEST(File, UnreadableFileLogsThePlainDebugLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("missing.qss");
    QFile probe(path);
    // Opening the missing file here yields the same errorString the toolkit will get, so the
    // expected line needs no fixed error text.
    probe.open(QIODevice::ReadOnly);
    const QString expected = QStringLiteral("Unable to open %1: %2").arg(path, probe.errorString());

    g_debugLines.clear();
    const QtMessageHandler before = qInstallMessageHandler(KeepDebugLine);
    CFile::ReadAll(path);
    // The old handler is restored before the check, so a failing expectation prints as usual.
    qInstallMessageHandler(before);
    EXPECT_EQ(g_debugLines, QStringList{expected});
}
