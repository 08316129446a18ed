#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The helpers meet in a runtime folder of this test only, as in a desktop session.
void Prepare(QProcess& process, const QTemporaryDir& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
}

QString HelperPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tst_toolkit_single_instance");
}

} // namespace

TEST(SingleApplication, SecondStartFindsTheFirstAndEndsWithItsMessage)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcess first;
    Prepare(first, runtime);
    first.start(HelperPath(), QStringList());
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(first.waitForReadyRead(10000));
    ASSERT_EQ(first.readLine().trimmed(), QByteArray("serving"));

    QProcess second;
    Prepare(second, runtime);
    second.start(HelperPath(), QStringList());
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_EQ(second.readAllStandardError(), QByteArray("tst_toolkit_single_instance already running.\n"));

    // The first one raises its window and, in this helper, ends on it.
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(first.readAllStandardOutput().contains("activated"));

    // The name is free again: a new start serves.
    QProcess third;
    Prepare(third, runtime);
    third.start(HelperPath(), QStringList());
    ASSERT_TRUE(third.waitForReadyRead(10000));
    EXPECT_EQ(third.readLine().trimmed(), QByteArray("serving"));
    third.terminate();
    third.waitForFinished(5000);
}
