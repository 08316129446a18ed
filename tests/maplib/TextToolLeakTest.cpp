// A text begun with the text tool of the background editing mode and never finished belongs
// to the map until the map's content goes: a map change or the end of the map window frees
// it. The scenario runs in a child process of this program under the leak checker
// (liblsan; in an AddressSanitizer build its own), which reports at the child's end every
// block nobody holds any more.
#include "AddressSanitizer.h"
#include "maplib/EMapCtrl30.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

const char kChildVariable[] = "QARVEL_TEXT_TOOL_LEAK_CHILD";


QString LeakCheckerLibrary()
{
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/liblsan.so.0", "/usr/lib64/liblsan.so.0",
                             "/usr/lib/liblsan.so.0", "/usr/lib/aarch64-linux-gnu/liblsan.so.0"})
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    return QString();
}

// Loads a 12 x 8 grid map; true when the library took it.
bool LoadGrid(const char* name)
{
    if (Emap_AddMap(name, 0) <= 0 || Emap_SetMaxValue(12, 8, 0) != 0)
        return false;
    const std::vector<int> values(96, 16);
    return Emap_SetMapValue(values.data(), 96, 1000, 1000, 1) == 0;
}

} // namespace

// The child's part: a text begun on the first map, the map changed; a text begun on the
// second map, the map window closed.
TEST(TextToolLeakChild, UnfinishedTextsThenMapChangeAndEnd)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "run by TextToolLeak";
    QWidget host;
    host.resize(800, 600);
    ASSERT_NE(0, Emap_Init(&host));
    ASSERT_EQ(0, Emap_MoveWindow(0, 0, 800, 600));
    host.show();
    for (const char* map : {"first", "second"}) {
        ASSERT_TRUE(LoadGrid(map)) << map;
        ASSERT_EQ(0, Emap_SetMapMode(6));
        ASSERT_EQ(0, Emap_SetMapOperMode(6));
        CEMapCtrl30* ctrl = EmapDialog()->MapCtrl();
        // The first press of the tool begins a text; a press while one waits drops it.
        for (int press = 0; press < 2 && ctrl->TextInPlacement() == nullptr; ++press)
            QTest::mouseClick(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(120, 100));
        ASSERT_NE(nullptr, ctrl->TextInPlacement()) << map;
        std::printf("text begun on %s\n", map);
    }
    ASSERT_EQ(0, Emap_Fin());
    std::fflush(stdout);
}

TEST(TextToolLeak, UnfinishedTextIsFreedWithTheMapContent)
{
    // AddressSanitizer carries the leak checker already; liblsan cannot join it.
    const QString checker = kAddressSanitizer ? QString() : LeakCheckerLibrary();
    if (!kAddressSanitizer && checker.isEmpty())
        GTEST_SKIP() << "liblsan is not installed";
    QTemporaryDir folder;
    QProcess child;
    child.setWorkingDirectory(folder.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!checker.isEmpty())
        env.insert(QStringLiteral("LD_PRELOAD"), checker);
    // Full stacks (the library is not built with frame pointers); the report names the
    // place each lost block was allocated.
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("fast_unwind_on_malloc=0:malloc_context_size=30"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TextToolLeakChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString report = QString::fromLocal8Bit(child.readAllStandardError());
    ASSERT_TRUE(out.contains(QStringLiteral("text begun on first")) && out.contains(QStringLiteral("text begun on second")))
        << out.toStdString() << report.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("OnTextToolPress"))) << report.toStdString();
}
