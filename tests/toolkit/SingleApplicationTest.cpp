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

// Each step waits far beyond its normal time: a machine busy with other builds was seen to
// need more than ten seconds for a start under the sanitizers.
constexpr int kStepMs = 120000;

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
    ASSERT_TRUE(first.waitForStarted(kStepMs));
    ASSERT_TRUE(first.waitForReadyRead(kStepMs));
    ASSERT_EQ(first.readLine().trimmed(), QByteArray("serving"));

    QProcess second;
    Prepare(second, runtime);
    second.start(HelperPath(), QStringList());
    ASSERT_TRUE(second.waitForFinished(kStepMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_EQ(second.readAllStandardError(), QByteArray("tst_toolkit_single_instance already running.\n"));

    // The first one raises its window and, in this helper, ends on it.
    ASSERT_TRUE(first.waitForFinished(kStepMs));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(first.readAllStandardOutput().contains("activated"));

    // The name is free again: a new start serves.
    QProcess third;
    Prepare(third, runtime);
    third.start(HelperPath(), QStringList());
    ASSERT_TRUE(third.waitForReadyRead(kStepMs));
    EXPECT_EQ(third.readLine().trimmed(), QByteArray("serving"));
    third.terminate();
    third.waitForFinished(kStepMs);
}
